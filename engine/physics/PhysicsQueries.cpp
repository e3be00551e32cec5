// Ray, shape and overlap queries of PhysicsWorld.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Box2D wants a finite segment.
constexpr float kLongest = 1e5f;

// The filter shared by the queries here. The layer is read from the game object at the time of the
// query, so a changed layer counts at once, without waiting for the next step to refilter
// contacts.
bool Accepts(const b2Fixture* f, std::uint32_t mask, bool triggers) {
    if (f->IsSensor() && !triggers) return false;
    if (!f->GetBody()->IsEnabled()) return false;
    return (LayerBit(ColliderOf(f)->gameObject().layer) & mask) != 0;
}

// The fraction is relative to the length actually cast, not to the distance asked for: a fraction
// of 0.25 on a length of 10 gives a distance of 2.5.
RaycastHit2D MakeHit(b2Fixture* f, Vector2 point, Vector2 normal, float fraction, float length) {
    RaycastHit2D h;
    h.collider = ColliderOf(f);
    h.rigidbody = h.collider->attachedRigidbody();
    h.point = point;
    h.normal = normal;
    h.fraction = fraction;
    h.distance = fraction * length;
    return h;
}

// Adapts a callable to Box2D's callback interface. The callable's result is handed straight back
// to Box2D: true goes on to the next fixture, false ends the query.
template <class F>
struct QueryFn final : b2QueryCallback {
    F f;
    explicit QueryFn(F fn) : f(fn) {}
    bool ReportFixture(b2Fixture* fixture) override { return f(fixture); }
};

template <class F>
void Query(const b2World& world, b2AABB box, F&& f) {
    // Instantiated with a reference, so the caller's lambda is used in place and not copied; it
    // only has to live until QueryAABB returns.
    QueryFn<F&> q(f);
    world.QueryAABB(&q, box);
}

// Collects either the nearest hit or all of them, depending on the flag. The fields without
// initializers must be set before the cast, and out as well when all hits are wanted.
struct RayFn final : b2RayCastCallback {
    std::uint32_t mask;
    bool triggers;
    bool all;
    float length;
    RaycastHit2D closest;
    std::vector<RaycastHit2D>* out = nullptr;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        // For Box2D, -1 means to ignore this fixture and carry on with the ray unchanged.
        if (!Accepts(f, mask, triggers)) return -1.f;
        RaycastHit2D h = MakeHit(f, FromB2(p), FromB2(n), fraction, length);
        if (all) {
            out->push_back(h);
            // Returning 1 keeps the ray at full length, so fixtures behind this one are reported
            // too, in no particular order.
            return 1.f;
        }
        // No comparison is needed: returning the fraction clips the ray here, so a later report
        // can only be nearer.
        closest = h;
        return fraction;
    }
};

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                   std::uint32_t layerMask) const {
    const Vector2 d = direction.normalized();
    // Written as a negated comparison so that a NaN distance is turned away along with negative
    // ones.
    if (d == Vector2{} || !(distance >= 0.f)) return {};
    // An infinite distance, the default in Physics2D, becomes 1e5 here, and fractions are then
    // relative to that.
    const float length = std::min(distance, kLongest);
    // A Box2D ray does not report a shape it starts inside, so the origin is tested separately
    // first. Such a hit has distance 0 and a normal facing back along the ray.
    if (queriesStartInColliders) {
        RaycastHit2D inside;
        Query(impl_->world, b2AABB{ToB2(origin), ToB2(origin)}, [&](b2Fixture* f) {
            if (!Accepts(f, layerMask, queriesHitTriggers) || !f->TestPoint(ToB2(origin)))
                return true;
            inside = MakeHit(f, origin, -d, 0.f, length);
            return false;
        });
        if (inside) return inside;
    }
    // A distance of 0 can still find a collider around the origin above, but Box2D cannot cast a
    // ray without length.
    if (length <= 0.f) return {};
    RayFn fn;
    fn.mask = layerMask;
    fn.triggers = queriesHitTriggers;
    fn.all = false;
    fn.length = length;
    impl_->world.RayCast(&fn, ToB2(origin), ToB2(origin + d * length));
    return fn.closest;
}

int PhysicsWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                             std::uint32_t layerMask, std::vector<RaycastHit2D>& out) const {
    out.clear();
    const Vector2 d = direction.normalized();
    if (d == Vector2{} || !(distance >= 0.f)) return 0;
    const float length = std::min(distance, kLongest);
    if (queriesStartInColliders) {
        Query(impl_->world, b2AABB{ToB2(origin), ToB2(origin)}, [&](b2Fixture* f) {
            if (Accepts(f, layerMask, queriesHitTriggers) && f->TestPoint(ToB2(origin)))
                out.push_back(MakeHit(f, origin, -d, 0.f, length));
            return true;
        });
    }
    // The first hits in the list, up to this count, are those around the origin; the ray's own
    // hits are appended after them.
    const std::size_t inside = out.size();
    if (length > 0.f) {
        RayFn fn;
        fn.mask = layerMask;
        fn.triggers = queriesHitTriggers;
        fn.all = true;
        fn.length = length;
        fn.out = &out;
        impl_->world.RayCast(&fn, ToB2(origin), ToB2(origin + d * length));
    }
    // A collider the ray starts in is reported once, at distance 0.
    auto startsInside = [&](const RaycastHit2D& h) {
        for (std::size_t i = 0; i < inside; ++i)
            if (out[i].collider == h.collider) return true;
        return false;
    };
    // Only the ray's part of the list is compacted, so the front entries that startsInside reads
    // stay in place meanwhile.
    out.erase(
        std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(inside), out.end(), startsInside),
        out.end());
    // Box2D reports hits in tree order, hence the sort. Being stable, it keeps hits with equal
    // fractions in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.fraction < b.fraction;
    });
    return static_cast<int>(out.size());
}

RaycastHit2D PhysicsWorld::CircleCast(Vector2 origin, float radius, Vector2 direction,
                                      float distance, std::uint32_t layerMask) const {
    const Vector2 d = direction.normalized();
    if (d == Vector2{} || !(distance >= 0.f) || !(radius > 0.f)) return {};
    const float length = std::min(distance, kLongest);
    const Vector2 end = origin + d * length;
    // The box covers the whole sweep: radius 0.5 cast from (0,0) along x for 5 units spans
    // (-0.5,-0.5) to (5.5,0.5). It only picks candidates; the shape cast below decides.
    b2AABB box;
    box.lowerBound = {std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
    box.upperBound = {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};
    b2CircleShape circle;
    circle.m_radius = radius;
    RaycastHit2D best;
    Query(impl_->world, box, [&](b2Fixture* f) {
        if (!Accepts(f, layerMask, queriesHitTriggers)) return true;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        in.transformA = f->GetBody()->GetTransform();
        in.proxyB.Set(&circle, 0);
        in.transformB.Set(ToB2(origin), 0.f);
        // The circle gets the whole sweep as its translation, so lambda runs from 0 to 1 along it
        // and serves directly as the hit's fraction.
        in.translationB = ToB2(d * length);
        b2ShapeCastOutput o;
        if (!b2ShapeCast(&o, &in)) return true;
        // Candidates come in no order of distance, so each is compared with the best so far; on a
        // tie the earlier one stays.
        if (best && o.lambda >= best.fraction) return true;
        Vector2 normal = FromB2(o.normal);
        // A hit without any travel takes the reversed cast direction as its normal, as the inside
        // hits of Raycast do.
        if (o.lambda <= 0.f) normal = -d;
        best = MakeHit(f, FromB2(o.point), normal, o.lambda, length);
        return true;
    });
    return best;
}

int PhysicsWorld::OverlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask,
                                   std::vector<Collider2D*>& out) const {
    out.clear();
    if (!(radius >= 0.f)) return 0;
    b2CircleShape circle;
    // A radius of 0 is allowed and acts as a tiny circle, close to a point test.
    circle.m_radius = std::max(radius, 1e-4f);
    b2Transform at;
    at.Set(ToB2(centre), 0.f);
    b2AABB box{ToB2(centre - Vector2{radius, radius}), ToB2(centre + Vector2{radius, radius})};
    // The query yields fixtures whose boxes overlap, so the real shapes are tested before a
    // collider is listed.
    Query(impl_->world, box, [&](b2Fixture* f) {
        if (Accepts(f, layerMask, queriesHitTriggers) &&
            b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform()))
            out.push_back(ColliderOf(f));
        return true;
    });
    return static_cast<int>(out.size());
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 centre, float radius,
                                        std::uint32_t layerMask) const {
    if (!(radius >= 0.f)) return nullptr;
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 1e-4f);
    b2Transform at;
    at.Set(ToB2(centre), 0.f);
    b2AABB box{ToB2(centre - Vector2{radius, radius}), ToB2(centre + Vector2{radius, radius})};
    Collider2D* found = nullptr;
    Query(impl_->world, box, [&](b2Fixture* f) {
        if (Accepts(f, layerMask, queriesHitTriggers) &&
            b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())) {
            found = ColliderOf(f);
            // Ends the query at the first match. When several colliders overlap, which one is
            // returned depends on Box2D's tree order, not on distance.
            return false;
        }
        return true;
    });
    return found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, std::uint32_t layerMask) const {
    Collider2D* found = nullptr;
    Query(impl_->world, b2AABB{ToB2(point), ToB2(point)}, [&](b2Fixture* f) {
        // The box query is only a coarse filter; TestPoint checks the shape itself.
        if (Accepts(f, layerMask, queriesHitTriggers) && f->TestPoint(ToB2(point))) {
            found = ColliderOf(f);
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace engine
