/*
 * Runs a Box2D world for one scene and keeps Rigidbody2D and Collider2D components matched to its
 * bodies and fixtures. A collider hangs on the body of a rigidbody found above it, or on a static
 * body of its own. Each FixedStep first carries transform changes into Box2D, then steps, writes
 * the results back and lastly tells the behaviours. Contact callbacks only record events; the list
 * of touching pairs decides which enters and exits are sent, so a pair gets one enter and one
 * exit.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// Compares element by element with a tolerance of 1e-4, because ToBody goes through an inverse and
// a product whose rounding changes as a body moves. An offset that differs by 0.00005 counts as
// equal, one by 0.001 causes a rebuild.
bool NearlyEqual(const Affine2& x, const Affine2& y) {
    constexpr float e = 1e-4f;
    return std::fabs(x.a - y.a) < e && std::fabs(x.b - y.b) < e && std::fabs(x.c - y.c) < e &&
           std::fabs(x.d - y.d) < e && std::fabs(x.tx - y.tx) < e && std::fabs(x.ty - y.ty) < e;
}

// Lets a lambda serve as a Box2D query callback; returning false would end the query early.
template <class F>
struct QueryFn final : b2QueryCallback {
    F f;
    explicit QueryFn(F fn) : f(fn) {}
    bool ReportFixture(b2Fixture* fixture) override { return f(fixture); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), world(b2Vec2(0.f, -9.81f)) {
    // Box2D calls back into this object: ShouldCollide as the filter, BeginContact and EndContact
    // as the listener.
    world.SetContactListener(this);
    world.SetContactFilter(this);
    // Starting from the current version spares the first step a pointless refilter of every shape.
    layersVersion = PhysicsLayers::version();
    events.reserve(64);
    deferred.reserve(16);
    processing.reserve(16);
    touching.reserve(64);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered belong to objects moved to another scene (kept
    // across a scene load): they forget this world and go on in their new scene's.
    Impl& m = *impl_;
    // Copies, because the member lists are emptied before the components are handed on below.
    const std::vector<Rigidbody2D*> bodies = m.bodies;
    const std::vector<Collider2D*> colliders = m.colliders;
    for (Rigidbody2D* rb : bodies) {
        // The velocities are read while the body is still set and kept in the component, where
        // AddBody of the next world picks them up.
        rb->velocity_ = rb->velocity();
        rb->angularVelocity_ = rb->angularVelocity();
        rb->body_ = nullptr;
        rb->world_ = nullptr;
    }
    for (Collider2D* c : colliders) {
        c->fixture_ = nullptr;
        c->staticBody_ = nullptr;
        c->rigidbody_ = nullptr;
        c->world_ = nullptr;
    }
    m.bodies.clear();
    m.colliders.clear();
    m.touching.clear();
    // Bodies join before colliders, so that AddCollider finds a rigidbody that already has its
    // body in the new world.
    for (Rigidbody2D* rb : bodies)
        if (rb->isActiveAndEnabled() && &rb->gameObject().scene() != m.scene)
            PhysicsWorld::For(rb->gameObject().scene()).AddBody(*rb);
    for (Collider2D* c : colliders)
        if (c->isActiveAndEnabled() && &c->gameObject().scene() != m.scene)
            PhysicsWorld::For(c->gameObject().scene()).AddCollider(*c);
}

// Finds or creates the scene's world. The scene pointer is set here because the constructor does
// not get it; until then MoveLeavers has nothing to compare with.
PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    PhysicsWorld* w = scene.GetModule<PhysicsWorld>();
    if (!w) w = scene.AddModule<PhysicsWorld>();
    w->impl_->scene = &scene;
    return *w;
}

Vector2 PhysicsWorld::gravity() const {
    return FromB2(impl_->world.GetGravity());
}
void PhysicsWorld::SetGravity(Vector2 g) {
    impl_->world.SetGravity(engine::ToB2(g));
}

int PhysicsWorld::bodyCount() const {
    return impl_->world.GetBodyCount();
}
// Counts only colliders that have a shape now; a removed one stays registered without a fixture
// until it is forgotten.
int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (Collider2D* c : impl_->colliders)
        if (c->fixture_) ++n;
    return n;
}
int PhysicsWorld::touchingCount() const {
    return static_cast<int>(impl_->touching.size());
}

// ---------------------------------------------------------------------------
// Bodies

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    Impl& m = *impl_;
    rb.world_ = this;
    // A body that RemoveBody only disabled is still there: it is switched on again with its
    // shapes, and not built anew.
    if (rb.body_) {
        rb.body_->SetEnabled(rb.simulated_);
        rb.synced_ = false;  // the object may have moved while it was off
        rb.syncedStamp_ = 0;
        return;
    }
    Transform& t = rb.transform();
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    def.position = engine::ToB2(t.position());
    // The components hold degrees, Box2D radians: 90 becomes about 1.5708.
    def.angle = t.rotation() * kDeg2Rad;
    def.linearVelocity = engine::ToB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
    def.gravityScale = rb.gravityScale_;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.fixedRotation = rb.freezeRotation_;
    def.awake = rb.awake_;
    def.enabled = rb.simulated_;
    // The way back from a Box2D body to its component, so the component must not move in memory
    // while the body exists.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = m.world.CreateBody(&def);
    rb.syncedPosition_ = t.position();
    rb.syncedRotation_ = t.rotation();
    rb.synced_ = true;
    rb.syncedStamp_ = 0;
    if (std::find(m.bodies.begin(), m.bodies.end(), &rb) == m.bodies.end()) m.bodies.push_back(&rb);
    // Colliders below this object that were built before the body existed sit on static bodies or
    // on a body further up; they move over now.
    ReattachColliders(rb);
    rb.ApplyMass();
}

// With destroy the Box2D body goes and the component leaves this world; otherwise the body is only
// disabled and keeps its shapes for a later AddBody. Either way its contacts end, with exit calls
// unless quiet is set.
void PhysicsWorld::RemoveBody(Rigidbody2D& rb, bool destroy, bool quiet) {
    Impl& m = *impl_;
    b2Body* body = rb.body_;
    std::vector<Collider2D*> attached;
    if (body) {
        // Gathered first, since destroying the body also frees its fixtures and the list that
        // leads to them.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            attached.push_back(ColliderOf(f));
        for (Collider2D* c : attached) m.MarkEventsDead(*c);
        // Box2D reports the lost contacts from inside these calls. They are ignored while suppress
        // is raised, as EndContactsOf below sends the exits from the touching list.
        ++m.suppress;
        if (destroy) {
            m.shapedStale = true;
            for (Collider2D* c : attached) {
                c->fixture_ = nullptr;
                c->rigidbody_ = nullptr;
            }
            m.world.DestroyBody(body);
            rb.body_ = nullptr;
        } else {
            body->SetEnabled(false);
        }
        --m.suppress;
    }
    if (destroy) {
        m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), &rb), m.bodies.end());
        rb.world_ = nullptr;
    }
    // Runs after the body and component are in their final state, because the exit handlers are
    // game code and may call back into this world.
    for (Collider2D* c : attached) m.EndContactsOf(*c, quiet);
    if (!destroy) return;
    // Colliders that stay (the body went, they did not) become static.
    for (Collider2D* c : attached)
        if (c->world_ == this && c->isActiveAndEnabled() && !c->gameObject().destroying())
            AddCollider(*c);
}

// ---------------------------------------------------------------------------
// Colliders

Affine2 Collider2D::ToBody() const {
    // The placement of the shape in its body's space. When the body stands at the collider's own
    // object, or is the collider's static body, it already carries position and rotation, so only
    // the scale remains.
    const Transform& t = transform();
    if (!rigidbody_ || &rigidbody_->gameObject() == &gameObject())
        return Affine2::TRS({}, 0.f, t.lossyScale());
    const Transform& bt = rigidbody_->transform();
    // The body's scale is left out of the inverse, since Box2D bodies have none; it ends up in the
    // shape. A child at (12,0) under an unrotated body at (10,0) gets an offset of (2,0).
    return Affine2::TRS(bt.position(), bt.rotation(), {1.f, 1.f}).Inverse() * t.localToWorld();
}

void PhysicsWorld::AddCollider(Collider2D& c) {
    Impl& m = *impl_;
    c.world_ = this;
    // Registered once, with an id that lasts through disabling and rebuilding; only a collider
    // that was forgotten gets a new one.
    if (std::find(m.colliders.begin(), m.colliders.end(), &c) == m.colliders.end()) {
        m.colliders.push_back(&c);
        m.shapedStale = true;
        c.id_ = m.nextId++;
    }
    if (c.fixture_) return;
    Rigidbody2D* rb = c.gameObject().GetComponentInParent<Rigidbody2D>();
    // A rigidbody without a body in this world cannot carry the shape. The collider becomes static
    // for now, and ReattachColliders moves it when the body arrives.
    if (rb && (!rb->body_ || rb->world_ != this)) rb = nullptr;
    c.rigidbody_ = rb;
    b2Body* body = nullptr;
    if (rb) {
        body = rb->body_;
    } else {
        const Transform& t = c.transform();
        b2BodyDef def;
        def.type = b2_staticBody;
        c.staticPosition_ = t.position();
        c.staticRotation_ = t.rotation();
        def.position = engine::ToB2(c.staticPosition_);
        def.angle = c.staticRotation_ * kDeg2Rad;
        // This body belongs to the collider alone, so destroying it takes the fixture along.
        c.staticBody_ = body = m.world.CreateBody(&def);
    }
    b2FixtureDef def;
    def.friction = c.material_.friction;
    def.restitution = c.material_.bounciness;
    def.restitutionThreshold = bounceThreshold;
    def.density = c.density_;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // PreStep compares these records with the current state to see whether the shape must be
    // refiltered or rebuilt. A stamp of 0 makes it check at least once.
    c.builtLayer_ = c.gameObject().layer;
    c.builtToBody_ = c.ToBody();
    c.checkedStamp_ = 0;
    c.fixture_ = c.CreateFixture(*body, def, c.builtToBody_);
    m.shapedStale = true;
    // One more shape changes the body's mass, so it is worked out again.
    if (rb) rb->ApplyMass();
}

// Takes the shape out but leaves the collider registered, so that AddCollider can give it a new
// one. Queued events that name it are dropped, and its current contacts end here.
void PhysicsWorld::RemoveCollider(Collider2D& c, bool quiet) {
    Impl& m = *impl_;
    if (c.fixture_) {
        m.MarkEventsDead(c);
        ++m.suppress;
        // A static body is the collider's own and goes as a whole; a rigidbody's body stays and
        // loses just this fixture.
        if (c.staticBody_) {
            m.world.DestroyBody(c.staticBody_);
        } else {
            c.fixture_->GetBody()->DestroyFixture(c.fixture_);
        }
        --m.suppress;
        c.staticBody_ = nullptr;
        c.fixture_ = nullptr;
        m.shapedStale = true;
        // After the fixture is gone, so that the mass no longer includes it.
        if (Rigidbody2D* rb = c.rigidbody_) rb->ApplyMass();
        c.rigidbody_ = nullptr;
    }
    // Shapes of a disabled body have no contacts left but may still be listed.
    m.EndContactsOf(c, quiet);
}

// Unlike RemoveCollider, this also drops the registration. It is for colliders that are destroyed
// or go to another scene's world.
void PhysicsWorld::ForgetCollider(Collider2D& c, bool quiet) {
    RemoveCollider(c, quiet);
    Impl& m = *impl_;
    m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), &c), m.colliders.end());
    m.shapedStale = true;
    c.world_ = nullptr;
}

void PhysicsWorld::RebuildCollider(Collider2D& c) {
    if (!c.fixture_) return;
    // Box2D reports the ends of the old shape's contacts; they are held until the
    // next step, where the new shape's beginnings cancel those that go on.
    Impl& m = *impl_;
    // Kept because AddCollider looks for the rigidbody afresh and may settle on another one.
    Rigidbody2D* rb = c.rigidbody_;
    if (c.staticBody_) {
        m.world.DestroyBody(c.staticBody_);
        c.staticBody_ = nullptr;
    } else {
        c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    }
    c.fixture_ = nullptr;
    c.rigidbody_ = nullptr;
    m.shapedStale = true;
    AddCollider(c);
    // AddCollider updates the mass of the new body only; the one that lost the shape is updated
    // here.
    if (rb && rb != c.rigidbody_) rb->ApplyMass();
}

// Rebuilds those shapes under this object that belong on its body but sit elsewhere. Colliders
// without a shape are skipped, since AddCollider picks the body when they get one.
void PhysicsWorld::ReattachColliders(Rigidbody2D& rb) {
    std::vector<Collider2D*> list;
    rb.gameObject().GetComponentsInChildren<Collider2D>(list, true);
    for (Collider2D* c : list) {
        if (!c->fixture_ || c->world_ != this || c->rigidbody_ == &rb) continue;
        // A collider below a nested rigidbody belongs to that one and stays there.
        if (c->gameObject().GetComponentInParent<Rigidbody2D>() != &rb) continue;
        RebuildCollider(*c);
    }
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    // Behaviours normally leave in OnDestroy; this catches any that did not. (An empty
    // world, as at the end of a scene, has nothing to look for.)
    if (impl_->colliders.empty() && impl_->bodies.empty()) return;
    // Colliders go first, so that removing the body finds no shape of this object left to turn
    // static. Both run quietly: no handler is called while the object is being destroyed.
    for (auto& comp : object.components()) {
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->world_ == this)
            ForgetCollider(*c, true);
    }
    for (auto& comp : object.components()) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->world_ == this)
            RemoveBody(*rb, true, true);
    }
}

// ---------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.lastDt = dt;
    m.PreStep(dt);
    // Tells the contact callbacks that their events belong to this step; ends reported at other
    // times are put off to the next delivery.
    m.inStep = true;
    m.world.Step(dt, velocityIterations, positionIterations);
    m.inStep = false;
    m.PostStep();
    m.FindKinematicTriggers();
    // Handlers run last, when Box2D is no longer stepping: its world is locked during Step, and a
    // handler may well create or destroy bodies and shapes.
    m.DeliverAll();
}

// Hands components whose object changed scene over to that scene's world. A collider arrives
// before its rigidbody and is static there at first; AddBody in the second loop then draws it onto
// the body.
void PhysicsWorld::Impl::MoveLeavers() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        if (scene && &c->gameObject().scene() != scene) {
            owner.ForgetCollider(*c, false);
            // The call above erased element i, so the next one now has its index. At 0 the
            // unsigned counter wraps round and the loop's increment brings it back to 0.
            --i;
            if (c->isActiveAndEnabled()) PhysicsWorld::For(c->gameObject().scene()).AddCollider(*c);
        }
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody2D* rb = bodies[i];
        if (scene && &rb->gameObject().scene() != scene) {
            owner.RemoveBody(*rb, true);
            --i;
            if (rb->isActiveAndEnabled()) PhysicsWorld::For(rb->gameObject().scene()).AddBody(*rb);
        }
    }
}

void PhysicsWorld::Impl::PreStep(float dt) {
    // Objects moved to another scene (kept across scene loads) join its world; with no
    // move since the last look, every object is where it was.
    if (Scene::movesMade() != movesSeen) {
        // Noted before the move, so that a scene change made by an exit handler meanwhile is seen
        // at the next step.
        movesSeen = Scene::movesMade();
        MoveLeavers();
    }

    // One changed matrix entry can affect any pair, so every shape is refiltered then; otherwise
    // only shapes whose own layer changed.
    const bool relayer = PhysicsLayers::version() != layersVersion;
    layersVersion = PhysicsLayers::version();
    // A rebuild below makes the collider's shape again in its place: the list holds.
    const std::vector<Collider2D*>& withShape = Shaped();
    for (std::size_t i = 0; i < withShape.size(); ++i) {
        Collider2D* c = withShape[i];
        if (!c->fixture_) continue;
        const int layer = c->gameObject().layer;
        if (relayer || layer != c->builtLayer_) {
            c->builtLayer_ = layer;
            // Makes Box2D ask ShouldCollide again for the contacts this fixture already has.
            c->fixture_->Refilter();
        }
        // Nothing above the collider (its body included) moved since the last check:
        // its shape and placement still hold.
        std::uint64_t moved = c->transform().worldChangeStamp();
        // The later of the two changes counts: with the last check at 40, a collider stamped 38
        // under a body stamped 45 is checked again.
        if (c->rigidbody_) moved = std::max(moved, c->rigidbody_->transform().worldChangeStamp());
        if (c->checkedStamp_ != 0 && moved <= c->checkedStamp_) continue;
        // A child that merely travels with its body keeps its place relative to it and is not
        // rebuilt; a changed scale or local offset does need a new shape.
        if (!NearlyEqual(c->ToBody(), c->builtToBody_)) owner.RebuildCollider(*c);
        if (c->staticBody_) {
            const Transform& t = c->transform();
            Vector2 p = t.position();
            float r = t.rotation();
            // A static collider that only moved or turned keeps its shape; its body is put in the
            // new place instead.
            if (p != c->staticPosition_ || r != c->staticRotation_) {
                c->staticBody_->SetTransform(engine::ToB2(p), r * kDeg2Rad);
                c->staticPosition_ = p;
                c->staticRotation_ = r;
            }
        }
        c->checkedStamp_ = Transform::changeClock();
    }
    for (Rigidbody2D* rb : bodies) {
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled()) continue;
        const Transform& t = rb->transform();
        // A transform unchanged since the body was last synced with it needs no sync.
        if (!rb->synced_ || rb->syncedStamp_ == 0 || t.worldChangeStamp() > rb->syncedStamp_) {
            Vector2 p = t.position();
            float r = t.rotation();
            // PostStep stores what it wrote to the transform, so only a move made by other code
            // differs here and is taken over as a jump to the new place.
            if (!rb->synced_ || p != rb->syncedPosition_ || r != rb->syncedRotation_) {
                b->SetTransform(engine::ToB2(p), r * kDeg2Rad);
                // SetTransform does not wake a body; one that was asleep would hang where it was
                // put.
                if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
                rb->syncedPosition_ = p;
                rb->syncedRotation_ = r;
                rb->synced_ = true;
            }
            rb->syncedStamp_ = Transform::changeClock();
        }
        // A requested move is done by velocity, so that the body sweeps along and meets others on
        // the way. The old velocities are kept for PostStep to bring back.
        if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
            rb->velocityBeforeMove_ = FromB2(b->GetLinearVelocity());
            rb->angularVelocityBeforeMove_ = b->GetAngularVelocity();
            // The speed that covers the gap in one step: from x = 1 to x = 2 with a dt of 0.02 is
            // 50 units per second. This needs a dt above 0.
            if (rb->hasMovePosition_)
                b->SetLinearVelocity(
                    engine::ToB2((rb->movePosition_ - FromB2(b->GetPosition())) / dt));
            if (rb->hasMoveRotation_)
                b->SetAngularVelocity((rb->moveRotation_ * kDeg2Rad - b->GetAngle()) / dt);
            b->SetAwake(true);
        }
    }
}

// Lists the colliders that have a shape, built again only after a change has marked it stale. The
// reference shows new contents after such a rebuild, so callers that walk it must still check
// fixture_.
const std::vector<Collider2D*>& PhysicsWorld::Impl::Shaped() {
    if (shapedStale) {
        shaped.clear();
        for (Collider2D* c : colliders)
            if (c->fixture_) shaped.push_back(c);
        shapedStale = false;
    }
    return shaped;
}

void PhysicsWorld::Impl::PostStep() {
    for (Rigidbody2D* rb : bodies) {
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        const bool moved = rb->hasMovePosition_ || rb->hasMoveRotation_;
        // A sleeping body has not moved. Leaving its transform alone also keeps the change stamp
        // old, so the next PreStep can skip it.
        if (b->IsAwake() || moved) {
            Transform& t = rb->transform();
            t.SetPosition(FromB2(b->GetPosition()));
            t.SetRotation(b->GetAngle() * kRad2Deg);
            // Read back from the transform and not from the body, because PreStep compares exactly
            // and the transform may return slightly different numbers than it was given.
            rb->syncedPosition_ = t.position();
            rb->syncedRotation_ = t.rotation();
            rb->syncedStamp_ = Transform::changeClock();
        }
        // The velocity used for the move lasts one step only: the body is set on its target and
        // gets back the velocity it had before.
        if (moved) {
            if (rb->hasMovePosition_) {
                b->SetTransform(engine::ToB2(rb->movePosition_), b->GetAngle());
                b->SetLinearVelocity(engine::ToB2(rb->velocityBeforeMove_));
            }
            if (rb->hasMoveRotation_) b->SetAngularVelocity(rb->angularVelocityBeforeMove_);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        }
    }
}

// ---------------------------------------------------------------------------
// Contacts

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Box2D asks this for possible contact pairs, and FindKinematicTriggers for its own. It stands
    // in for Box2D's default filter, so the layer matrix alone decides.
    return PhysicsLayers::GetCollision(ColliderOf(fa)->gameObject().layer,
                                       ColliderOf(fb)->gameObject().layer);
}

// Copies out all that a handler may need, since the contact belongs to Box2D and may be gone by
// the time events are delivered.
PhysicsWorld::Impl::Event PhysicsWorld::Impl::MakeEvent(b2Contact* contact, bool begin) const {
    Event e;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    e.a = ColliderOf(fa);
    e.b = ColliderOf(fb);
    e.begin = begin;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    // Points and normal exist only for a solid contact that begins; sensors have no manifold.
    if (begin && !e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < e.pointCount; ++i) {
            e.points[i] = wm.points[i];
            e.separations[i] = wm.separations[i];
        }
        e.normal = wm.normal;
    }
    // Taken during the callback, as later solving can change the velocities before the event is
    // delivered.
    e.velocityA = fa->GetBody()->GetLinearVelocity();
    e.velocityB = fb->GetBody()->GetLinearVelocity();
    return e;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    if (inStep) events.push_back(MakeEvent(contact, true));
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    // Whoever raised suppress ends these contacts itself; recording them here would repeat the
    // work.
    if (suppress > 0) return;
    if (inStep)
        events.push_back(MakeEvent(contact, false));
    else
        deferred.push_back(MakeEvent(contact, false));
}

// Finds a pair in either order, because the two colliders may come as a and b or swapped. Gives
// its index, or -1 when they do not touch.
int PhysicsWorld::Impl::FindTouch(const Collider2D* a, const Collider2D* b) const {
    for (std::size_t i = 0; i < touching.size(); ++i) {
        const Touch& t = touching[i];
        if ((t.a == a && t.b == b) || (t.a == b && t.b == a)) return static_cast<int>(i);
    }
    return -1;
}

// Marks events and does not erase them, because DeliverAll may be walking these very lists when a
// handler removes a collider.
void PhysicsWorld::Impl::MarkEventsDead(const Collider2D& c) {
    for (auto* list : {&events, &deferred, &processing})
        for (Event& e : *list)
            if (e.a == &c || e.b == &c) e.dead = true;
}

void PhysicsWorld::Impl::EndContactsOf(Collider2D& c, bool quiet) {
    // One pair at a time: a handler may end or begin other contacts meanwhile.
    for (;;) {
        auto it = std::find_if(touching.begin(), touching.end(),
                               [&c](const Touch& t) { return t.a == &c || t.b == &c; });
        if (it == touching.end()) return;
        Touch t = *it;
        // Erased before the handlers run, so that a nested call does not find the pair and send
        // its exit twice.
        touching.erase(it);
        if (quiet) continue;
        Event e;
        e.a = t.a;
        e.b = t.b;
        // A side without a rigidbody keeps the event's default velocity.
        if (Rigidbody2D* rb = t.a->attachedRigidbody()) e.velocityA = engine::ToB2(rb->velocity());
        if (Rigidbody2D* rb = t.b->attachedRigidbody()) e.velocityB = engine::ToB2(rb->velocity());
        Notify(e, false, t.trigger);
    }
}

void PhysicsWorld::Impl::FindKinematicTriggers() {
    // Box2D makes no contacts between two bodies that are not dynamic; a trigger
    // moved by code must still see static and kinematic shapes, so those pairs
    // are tested here.
    ++stamp;
    const std::vector<Collider2D*>& withShape = Shaped();
    for (std::size_t i = 0; i < withShape.size(); ++i) {
        Collider2D* s = withShape[i];
        b2Fixture* sf = s->fixture_;
        if (!sf || !sf->IsSensor()) continue;
        b2Body* sb = sf->GetBody();
        // Pairs with a dynamic body are left to Box2D, which makes contacts for them itself;
        // taking them here would report them twice.
        if (!sb->IsEnabled() || sb->GetType() == b2_dynamicBody) continue;
        auto visit = [&](b2Fixture* gf) {
            b2Body* gb = gf->GetBody();
            if (gb == sb || gb->GetType() == b2_dynamicBody) return true;
            // Two static shapes are not reported, even when they overlap.
            if (gb->GetType() == b2_staticBody && sb->GetType() == b2_staticBody) return true;
            Collider2D* g = ColliderOf(gf);
            if (!ShouldCollide(sf, gf)) return true;
            // The box query finds only candidates, so the shapes themselves are tested for
            // overlap.
            if (!b2TestOverlap(sf->GetShape(), 0, gf->GetShape(), 0, sb->GetTransform(),
                               gb->GetTransform()))
                return true;
            int t = FindTouch(s, g);
            if (t >= 0) {
                // Marks the pair as still overlapping in this pass; the loop at the end looks for
                // pairs without the mark.
                touching[static_cast<std::size_t>(t)].stamp = stamp;
                return true;
            }
            // If both shapes are triggers, the pair comes up once from each side. The second visit
            // finds the begin that the first one queued.
            for (const Event& e : events)
                if (e.begin && ((e.a == s && e.b == g) || (e.a == g && e.b == s))) return true;
            Event e;
            e.a = s;
            e.b = g;
            e.begin = true;
            e.trigger = true;
            e.velocityA = sb->GetLinearVelocity();
            e.velocityB = gb->GetLinearVelocity();
            // Carried into the touching list, where it shows that the end of this pair must be
            // found here and will not come from Box2D.
            e.manual = true;
            events.push_back(e);
            return true;
        };
        QueryFn<decltype(visit)> query(visit);
        world.QueryAABB(&query, sf->GetAABB(0));
    }
    for (const Touch& t : touching) {
        // In pass 8 a pair stamped 8 still overlaps, while one left at 7 was not found again and
        // ends. Pairs that Box2D tracks are passed over.
        if (!t.manual || t.stamp == stamp) continue;
        Event e;
        e.a = t.a;
        e.b = t.b;
        e.begin = false;
        e.trigger = true;
        events.push_back(e);
    }
}

void PhysicsWorld::Impl::DeliverAll() {
    // Ends reported outside the step (a shape rebuilt, a body type changed) stand
    // unless the step began the same pair again.
    processing.swap(deferred);
    for (Event& d : processing) {
        for (Event& e : events) {
            if (e.dead || !e.begin) continue;
            if ((e.a == d.a && e.b == d.b) || (e.a == d.b && e.b == d.a)) {
                // The pair goes on: both events are dropped, it stays in the touching list and no
                // handler hears of the rebuild. The break lets one end cancel one begin only.
                e.dead = d.dead = true;
                break;
            }
        }
    }
    // Held ends go out before the events of this step. An end that a handler causes now is put in
    // the emptied deferred list and waits for the next step.
    for (std::size_t i = 0; i < processing.size(); ++i) Deliver(processing[i]);
    processing.clear();
    for (std::size_t i = 0; i < events.size(); ++i) Deliver(events[i]);
    events.clear();
}

// Turns an event into a change of the touching list plus calls to both sides. Events that do not
// change the list, such as a begin for a pair already touching, are dropped.
void PhysicsWorld::Impl::Deliver(Event& ev) {
    if (ev.dead) return;
    Event e = ev;  // handlers may mark the buffered copy dead
    if (e.begin) {
        // An earlier handler may have switched off one of the two since the event was recorded.
        if (!e.a->inSimulation() || !e.b->inSimulation()) return;
        if (FindTouch(e.a, e.b) >= 0) return;
        // Listed before the handlers run, so that one which disables a collider makes
        // EndContactsOf find the pair and send its exit.
        touching.push_back({e.a, e.b, e.trigger, e.manual, stamp});
        Notify(e, true, e.trigger);
    } else {
        int i = FindTouch(e.a, e.b);
        if (i < 0) return;
        // Taken from the stored pair and not from the event, so that the exit is of the same kind
        // as the enter, even if the trigger setting changed in between.
        const bool trigger = touching[static_cast<std::size_t>(i)].trigger;
        touching.erase(touching.begin() + i);
        Notify(e, false, trigger);
    }
}

void PhysicsWorld::Impl::Notify(const Event& e, bool enter, bool trigger) {
    NotifySide(*e.a, *e.b, e, true, enter, trigger);
    // Side a's handler may have ended the contact; side b then already had its exit.
    if (enter && FindTouch(e.a, e.b) < 0) return;
    NotifySide(*e.b, *e.a, e, false, enter, trigger);
}

namespace {

// Asked again before each behaviour, so the calls stop once a handler deactivates or destroys the
// object.
bool Receives(const GameObject& o) {
    return o.activeInHierarchy() && !o.destroying();
}

template <class F>
void ForEachBehaviour(GameObject& o, F&& f) {
    // By index: a handler may add components.
    for (std::size_t i = 0; i < o.components().size() && Receives(o); ++i)
        if (Behaviour& b = *o.components()[i]; b.isActiveAndEnabled()) f(b);
}

}  // namespace

// Calls the behaviours of one side: those on the collider's object, then those on its rigidbody's
// object. The arguments self and other are as this side sees them, while the event keeps its own
// order, hence selfIsA.
void PhysicsWorld::Impl::NotifySide(Collider2D& self, Collider2D& other, const Event& e,
                                    bool selfIsA, bool enter, bool trigger) {
    GameObject& obj = self.gameObject();
    Rigidbody2D* selfRb = self.attachedRigidbody();
    // Null when the rigidbody sits on the collider's own object, which would otherwise be called
    // twice.
    GameObject* bodyObj = selfRb && &selfRb->gameObject() != &obj ? &selfRb->gameObject() : nullptr;
    if (!Receives(obj) && !(bodyObj && Receives(*bodyObj))) return;

    if (trigger) {
        auto call = [&](Behaviour& b) {
            if (enter)
                b.OnTriggerEnter2D(other);
            else
                b.OnTriggerExit2D(other);
        };
        ForEachBehaviour(obj, call);
        if (bodyObj) ForEachBehaviour(*bodyObj, call);
        return;
    }
    Collision2D c;
    c.collider = &other;
    c.otherCollider = &self;
    c.rigidbody = other.attachedRigidbody();
    c.otherRigidbody = selfRb;
    const b2Vec2 vSelf = selfIsA ? e.velocityA : e.velocityB;
    const b2Vec2 vOther = selfIsA ? e.velocityB : e.velocityA;
    // The other's motion as seen from this side: at (3,0) against something at rest it is (-3,0).
    c.relativeVelocity = FromB2(vOther - vSelf);
    c.contactCount = e.pointCount;
    // Box2D's normal points from a to b, while each side is given the one pointing towards itself.
    // For a ball a landing on ground b the normal is (0,-1), and the ball receives (0,1).
    const float sign = selfIsA ? -1.f : 1.f;
    for (int i = 0; i < e.pointCount; ++i) {
        c.contacts[static_cast<std::size_t>(i)] = {FromB2(e.points[i]), FromB2(e.normal) * sign,
                                                   e.separations[i]};
    }
    auto call = [&](Behaviour& b) {
        if (enter)
            b.OnCollisionEnter2D(c);
        else
            b.OnCollisionExit2D(c);
    };
    ForEachBehaviour(obj, call);
    if (bodyObj) ForEachBehaviour(*bodyObj, call);
}

}  // namespace engine
