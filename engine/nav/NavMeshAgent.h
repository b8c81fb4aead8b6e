#pragma once
// A navigation agent: walks its object over a navigation surface towards a destination.
//
// - The surface's crowd owns the agent's position; each frame (after Update) the crowd moves every agent and
//   the object follows (position on the surface, so it rises and falls with ramps and tower tops; rotation
//   towards the walking direction when updateRotation is set). Speed and other settings given during a frame
//   are used by that frame's crowd update.
// - SetDestination plans the path at once: afterwards path(), steeringTarget() and remainingDistance() answer
//   for the new path. A destination that cannot be reached gives a partial path to the nearest reachable
//   point; one that is nowhere near the surface gives no path (PathInvalid) and returns false.
// - The agent stops steering once the rest of its path is no longer than stoppingDistance (it then brakes
//   with its acceleration); the path stays until ResetPath or a new destination.
// - Disabling the agent takes it out of the crowd and drops its path: it no longer moves. Enabling it (again)
//   places it onto the nearest point of a surface, and the object is moved there.
// - Moving the object from outside while the agent is enabled (and updatePosition is set) puts the agent at
//   the nearest surface point of the new position; its destination is kept.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Object.h"

struct dtCrowdAgentParams;
struct dtCrowdAgent;

namespace ik {

/// Walks its object over a navigation surface.
class NavMeshAgent : public Component {
public:
    /// Designer fields: "_radius", "_height", "_speed", "_angularSpeed", "_acceleration", "_stoppingDistance",
    /// "_updatePosition", "_updateRotation", "_avoidanceQuality"; operation "ResetPath".
    static void Declare(Declaration<NavMeshAgent>& d);

    /// Puts the agent onto the nearest surface point.
    void OnEnable() override;
    /// Takes the agent out of the crowd and drops its path.
    void OnDisable() override;

    /// Plans a path to `target` at once. False when the agent is not on a surface or the target is nowhere
    /// near one (the path is then dropped).
    bool SetDestination(const Vector3& target);
    /// The destination last given (the agent's position when it has none).
    Vector3 destination() const;
    /// Drops the path; the agent brakes to a stop.
    void ResetPath();
    /// Moves the agent (and its object) to the surface point nearest to `position`; drops the path. False
    /// when the agent is disabled or there is no surface near that point.
    bool Warp(const Vector3& position);

    // The path queries below first build in any change of the surface (an obstacle switched, say), so they
    // answer for the surface as it is now.

    /// True while it has a path (complete or partial), also after arriving.
    bool hasPath();
    /// True while a path is being planned over several frames (only after the surface changed under it).
    bool pathPending();
    /// The state of the current path (PathInvalid without one).
    NavMeshPathStatus pathStatus();
    /// The current path: the agent's position, then every corner up to the end of the path.
    const NavMeshPath& path();
    /// The next corner the agent is heading for (its position when it has no path).
    Vector3 steeringTarget();
    /// Distance along the path to its end: 0 without a path, infinity while pending.
    float remainingDistance();
    /// The crowd's velocity of the agent (zero when not on a surface).
    Vector3 velocity() const;
    /// The agent's position as the crowd has it (the object's position when not on a surface).
    Vector3 nextPosition() const;
    /// True while the agent is placed on a surface.
    bool isOnNavMesh() const;
    /// The surface the agent stands on, or null.
    NavMeshSurface* surface() const { return _surface.Get(); }

    /// Stopped agents keep their path but brake and stand.
    bool isStopped() const { return _isStopped; }
    void SetStopped(bool stopped);
    /// Top walking speed in units per second.
    float speed() const { return _speed; }
    void SetSpeed(float speed);
    /// How fast it speeds up and brakes, in units per second squared.
    float acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    /// Turning speed in degrees per second (with updateRotation).
    float angularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    /// It stops steering once the rest of its path is this short.
    float stoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    /// Its size for keeping clear of other agents.
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    /// Whether the object's position follows the agent.
    bool updatePosition() const { return _updatePosition; }
    void SetUpdatePosition(bool update) { _updatePosition = update; }
    /// Whether the object turns towards the walking direction.
    bool updateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }
    /// How carefully it steers round other agents.
    AvoidanceQuality avoidanceQuality() const { return _avoidanceQuality; }
    void SetAvoidanceQuality(AvoidanceQuality type);

private:
    friend class NavMeshSurface;
    friend class NavMeshSystem;

    dtCrowdAgent* CrowdAgent() const;
    /// Builds in pending changes of the surface.
    void Refresh();
    void FillParams(dtCrowdAgentParams& params) const;
    void PushParams();
    /// Finds a surface near the object and joins its crowd there.
    bool TryPlace();
    void LeaveSurface();
    bool PlanPath(const Vector3& target);
    void ClearPath();
    /// The object was moved from outside: stand on the surface at its new position.
    void FollowObject();
    void BeforeCrowdUpdate();
    void AfterCrowdUpdate(float dt);
    /// Stops steering once the rest of the path is within the stopping distance.
    void CheckArrival();
    /// Near the end of its path an agent stops avoiding others (see FillParams).
    void SetNearEnd(bool nearEnd);
    /// The tiles under the agent changed: find its polygon again and plan its path anew.
    void Reseat();
    void WriteTransform(float dt);

    float _radius = 0.5f;
    float _height = 2.0f;
    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    bool _updatePosition = true;
    bool _updateRotation = true;
    AvoidanceQuality _avoidanceQuality = AvoidanceQuality::High;
    bool _isStopped = false;

    Ref<NavMeshSurface> _surface;
    int _slot = -1;
    bool _hasPath = false;
    bool _hasDestination = false;
    bool _arrived = false;
    bool _nearEnd = false;
    bool _warnedOffMesh = false;
    NavMeshPathStatus _status = NavMeshPathStatus::PathInvalid;
    Vector3 _destination{0.0f};
    Vector3 _pathEnd{0.0f};
    std::uint64_t _destinationPolygon = 0;
    // The surface point last found for a destination, valid while the mesh stays at that version.
    Vector3 _lookedUp{std::numeric_limits<float>::quiet_NaN()};
    std::uint64_t _lookedUpVersion = 0;
    std::uint64_t _lookedUpPolygon = 0;
    std::array<float, 3> _lookedUpPoint{};
    Vector3 _lastWritten{std::numeric_limits<float>::quiet_NaN()};
    std::uint64_t _pathVersion = 1;
    std::uint64_t _cachedVersion = 0;
    NavMeshPath _cachedPath;
};

template <>
struct EnumNames<AvoidanceQuality> {
    static constexpr std::array names{"None", "Low", "Medium", "Good", "High"};
};

}  // namespace ik
