// Behaviour: game logic attached to an object, with the lifecycle the game relies
// on: Awake once when created, OnEnable/OnDisable, Start once before its first
// update, Update and LateUpdate every tick, OnDestroy; and the routines it owns.
#pragma once

#include <cstdint>

#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;

/// Kinds of behaviour that the interface looks for on many objects every tick (hit
/// tests, layout, fades). A behaviour of such a kind says so through `kinds()`, and an
/// object keeps the union of its behaviours' kinds, so that asking an object that has
/// none of a kind needs no search of its behaviours.
namespace kind {
inline constexpr std::uint32_t kCanvas = 1u << 0;
inline constexpr std::uint32_t kFadeGroup = 1u << 1;
inline constexpr std::uint32_t kGraphic = 1u << 2;
inline constexpr std::uint32_t kButton = 1u << 3;
}  // namespace kind
struct Collision2D;

class Behaviour {
public:
    Behaviour() = default;
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }
    /// Whether the scene calls Update each tick while the behaviour is live (it does by
    /// default). One that has nothing to do for a while leaves the pass, and comes back
    /// in its place in the update order.
    void SetUpdating(bool updating);
    bool updating() const { return !updatePaused_; }

    /// Runs the routine up to its first wait now; it then belongs to this behaviour
    /// and is stopped when the behaviour is disabled or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    /// The kinds (above) this behaviour is of; a class of a kind declares `kKind` and
    /// returns it here.
    virtual std::uint32_t kinds() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that this kind has none, so that the scene stops
    // calling it every tick; an override never calls them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics notices, delivered after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;
    void UpdateLive();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool queuedForStart_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool updatePaused_ = false;
    int routineCount_ = 0;
    std::uint64_t updateOrder_ = 0;  // place in its scene's update order
};

}  // namespace engine
