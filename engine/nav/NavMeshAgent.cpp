/*
 * Steers an object over a surface by holding a slot in that surface's Detour crowd. TryPlace or
 * Warp joins a surface, PlanPath installs a route in the slot's corridor, and the crowd then moves
 * the agent. BeforeCrowdUpdate belongs ahead of the crowd step, to pick up an object moved from
 * outside, and AfterCrowdUpdate behind it, to refresh the path state and write the transform. The
 * cached path is tied to _pathVersion, so code that changes the position or the route has to raise
 * that number.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

// NearestPoint hands polygon references over as 64-bit integers; a wider dtPolyRef would lose bits
// on the way.
static_assert(sizeof(dtPolyRef) <= sizeof(std::uint64_t));

// findPath cuts a longer route off at this many polygons. Its last polygon is then not the
// destination's, so PlanPath treats it as a partial path.
constexpr int kMaxPathPolygons = 256;
// Below this the agent counts as being at the end of its path even with no stopping distance: the crowd
// slows agents down towards the end, so they would otherwise creep on for ever.
constexpr float kArrivalDistance = 0.05f;

Vector3 ToVector(const float* p) { return {p[0], p[1], p[2]}; }

// Puts the slot in the state Detour reaches after a finished path request, so the crowd follows
// the corridor without queueing a search of its own. The corridor must already lead to this
// polygon and position.
void SetCrowdTarget(dtCrowdAgent* ag, dtPolyRef ref, const float* position, bool partial) {
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, position);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->partial = partial;
}

}  // namespace

void NavMeshAgent::Declare(Declaration<NavMeshAgent>& d) {
    d.Field("_radius", &NavMeshAgent::_radius)
        .Range(0.0, NavBuildSettings::kMaxAgentRadius)
        .Field("_height", &NavMeshAgent::_height)
        .Field("_speed", &NavMeshAgent::_speed)
        .Field("_angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("_acceleration", &NavMeshAgent::_acceleration)
        .Field("_stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("_updatePosition", &NavMeshAgent::_updatePosition)
        .Field("_updateRotation", &NavMeshAgent::_updateRotation)
        .Field("_avoidanceQuality", &NavMeshAgent::_avoidanceQuality)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
}

// The agent is registered with the system even if TryPlace finds no surface yet. Clearing the flag
// allows one new warning each time the component is enabled.
void NavMeshAgent::OnEnable() {
    Scene* s = scene();
    if (!s) return;
    s->System<NavMeshSystem>().AddAgent(*this);
    _warnedOffMesh = false;
    TryPlace();
}

// The path is cleared while the slot still exists, because resetting the crowd's target needs it.
void NavMeshAgent::OnDisable() {
    ClearPath();
    _hasDestination = false;
    LeaveSurface();
    if (Scene* s = scene()) {
        if (auto* system = s->FindSystem<NavMeshSystem>()) system->RemoveAgent(*this);
    }
}

dtCrowdAgent* NavMeshAgent::CrowdAgent() const {
    NavMeshSurface* surface = _surface.Get();
    if (!surface || _slot < 0 || !surface->_crowd) return nullptr;
    return surface->_crowd->Agent(_slot);
}

void NavMeshAgent::FillParams(dtCrowdAgentParams& params) const {
    // A stopped agent keeps its corridor and target and just gets a top speed of zero, so it can
    // carry on without a new search.
    const float speed = _isStopped ? 0.0f : std::max(_speed, 0.0f);
    // Whatever a script sets: a huge radius would stall the crowd's proximity grid, NaN would poison it.
    params.radius = _radius >= 0.01f ? std::min(_radius, NavBuildSettings::kMaxAgentRadius) : 0.01f;
    params.height = std::max(_height, 0.01f);
    params.maxAcceleration = std::max(_acceleration, 0.0f);
    params.maxSpeed = speed;
    // A radius of 0.5 looks for neighbours and walls within 6 units and for shortcuts within 15.
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance samples velocities up to the speed: a standing agent has nothing to sample. Near the end of its
    // path an agent stops avoiding, because avoidance keeps it a radius away from the surface's edge and it
    // could never reach an end that lies there.
    if (_avoidanceQuality != AvoidanceQuality::None && speed > 0.0f && !_nearEnd) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Low is 1 and uses parameter set 0, High is 4 and uses set 3; None never gets here.
        params.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(_avoidanceQuality) - 1);
    }
    // Filter 0 is the one NavCrowd::Init sets up with its include and exclude flags.
    params.queryFilterType = 0;
    params.userData = nullptr;
}

void NavMeshAgent::PushParams() {
    NavMeshSurface* surface = _surface.Get();
    if (!surface || _slot < 0 || !surface->_crowd) return;
    dtCrowdAgentParams params{};
    FillParams(params);
    surface->_crowd->raw()->updateAgentParameters(_slot, &params);
}

void NavMeshAgent::SetStopped(bool stopped) {
    _isStopped = stopped;
    PushParams();
}
void NavMeshAgent::SetSpeed(float speed) {
    _speed = speed;
    PushParams();
}
void NavMeshAgent::SetAcceleration(float acceleration) {
    _acceleration = acceleration;
    PushParams();
}
void NavMeshAgent::SetRadius(float radius) {
    _radius = radius;
    PushParams();
}
void NavMeshAgent::SetHeight(float height) {
    _height = height;
    PushParams();
}
void NavMeshAgent::SetAvoidanceQuality(AvoidanceQuality type) {
    // Detour keeps one parameter set per quality: a number past High would index beyond it.
    const int highest = static_cast<int>(AvoidanceQuality::High);
    _avoidanceQuality = static_cast<AvoidanceQuality>(std::clamp(static_cast<int>(type), 0, highest));
    PushParams();
}

bool NavMeshAgent::TryPlace() {
    if (_surface) return true;
    Scene* s = scene();
    if (!s || !isActiveAndEnabled()) return false;
    NavMeshSystem& system = s->System<NavMeshSystem>();
    Vector3 point;
    NavMeshSurface* surface = system.FindSurface(transform().position(), NavMeshSystem::QueryHalfExtents(), &point);
    if (!surface) {
        // Stays quiet while there are no surfaces at all, and otherwise warns once until the
        // component is enabled again.
        if (!_warnedOffMesh && !system.surfaces().empty()) {
            const Vector3 p = transform().position();
            Log::Warning("NavMeshAgent on '{}' is not near a navigation surface at ({}, {}, {})", gameObject().Path(),
                         p.x, p.y, p.z);
            _warnedOffMesh = true;
        }
        return false;
    }
    const float p[3] = {point.x, point.y, point.z};
    if (!surface->Join(*this, p)) return false;
    ++_pathVersion;
    WriteTransform(0.0f);
    return true;
}

// The NaN makes BeforeCrowdUpdate ignore the object's position until WriteTransform has stored one
// from the next surface. Without it, the old position would look like a move from outside.
void NavMeshAgent::LeaveSurface() {
    if (NavMeshSurface* surface = _surface.Get()) surface->Leave(*this);
    _surface = nullptr;
    _slot = -1;
    _lastWritten = Vector3(std::numeric_limits<float>::quiet_NaN());
    ++_pathVersion;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isActiveAndEnabled()) return false;
    if (!_surface && !TryPlace()) return false;
    _surface->EnsureUpToDate();
    // Checked again because bringing the surface up to date may have taken the agent off it.
    if (!_surface) return false;
    return PlanPath(target);
}

// Finds the mesh point nearest to the target, then either shifts the end of the current corridor
// or searches a new route. It returns true for a partial path too; _status tells the two apart.
// FollowObject and Reseat call it again with the stored destination.
bool NavMeshAgent::PlanPath(const Vector3& target) {
    dtCrowdAgent* ag = CrowdAgent();
    NavMeshSurface* surface = _surface.Get();
    if (!ag || !surface) return false;
    NavMeshData& data = *surface->_data;
    dtNavMeshQuery* query = data.query();
    const dtQueryFilter* filter = &data.filter();
    ++_pathVersion;

    const Vector3 extents = NavMeshSystem::QueryHalfExtents();
    const float want[3] = {target.x, target.y, target.z};
    const float ext[3] = {extents.x, extents.y, extents.z};
    dtPolyRef endRef = 0;
    float endPos[3];
    // Game code sets the same destination frame after frame: the mesh has not changed, nor has its nearest point.
    bool found = false;
    if (_lookedUpVersion == data.version() && target == _lookedUp) {
        endRef = static_cast<dtPolyRef>(_lookedUpPolygon);
        dtVcopy(endPos, _lookedUpPoint.data());
        found = true;
    } else if (dtStatusSucceed(query->findNearestPoly(want, ext, filter, &endRef, endPos)) && endRef) {
        _lookedUp = target;
        _lookedUpVersion = data.version();
        _lookedUpPolygon = endRef;
        dtVcopy(_lookedUpPoint.data(), endPos);
        found = true;
    }
    // An agent that is not walking on a valid polygon has no start for a search. The destination
    // is dropped as well, so destination() falls back to the agent's own position.
    if (!found || ag->state != DT_CROWDAGENT_STATE_WALKING || !ag->corridor.getFirstPoly()) {
        ClearPath();
        _hasDestination = false;
        return false;
    }
    _destination = target;
    _hasDestination = true;
    _destinationPolygon = endRef;

    // A destination that moved a little along the surface from the end of a complete path: move the end of
    // the corridor there instead of searching again.
    if (_hasPath && !_arrived && _status == NavMeshPathStatus::PathComplete &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
        ag->corridor.moveTargetPosition(endPos, query, filter)) {
        // moveTargetPosition slides along the surface and can stop at a wall, so the shift counts
        // only if it ended in the wanted polygon and within 0.001 units of the wanted point.
        // Otherwise the full search below replaces the corridor.
        if (ag->corridor.getLastPoly() == endRef && dtVdistSqr(ag->corridor.getTarget(), endPos) < 1e-6f) {
            SetCrowdTarget(ag, endRef, endPos, false);
            _pathEnd = ToVector(endPos);
            CheckArrival();
            return true;
        }
    }

    dtPolyRef polys[kMaxPathPolygons];
    int count = 0;
    const dtStatus status =
        query->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos, endPos, filter, polys, &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) {
        ClearPath();
        return false;
    }
    const bool partial = polys[count - 1] != endRef;
    float pathEnd[3];
    dtVcopy(pathEnd, endPos);
    // The wanted point lies outside the last polygon reached, so the path ends at the closest
    // point on that polygon instead.
    if (partial) {
        bool over = false;
        float closest[3];
        if (dtStatusSucceed(query->closestPointOnPoly(polys[count - 1], endPos, closest, &over)))
            dtVcopy(pathEnd, closest);
    }
    ag->corridor.setCorridor(pathEnd, polys, count);
    ag->boundary.reset();
    // The crowd's own re-planning aims at the end of the path found, so a partial path stays as it is.
    SetCrowdTarget(ag, polys[count - 1], pathEnd, partial);
    _hasPath = true;
    _arrived = false;
    _status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    _pathEnd = ToVector(pathEnd);
    // A destination already within the stopping distance does not set the agent going.
    CheckArrival();
    return true;
}

// Leaves _hasDestination alone, which callers clear themselves when the destination is to be
// forgotten too. Works without a slot.
void NavMeshAgent::ClearPath() {
    if (CrowdAgent()) _surface->_crowd->raw()->resetMoveTarget(_slot);
    _hasPath = false;
    _arrived = false;
    _status = NavMeshPathStatus::PathInvalid;
    ++_pathVersion;
}

void NavMeshAgent::ResetPath() {
    ClearPath();
    _hasDestination = false;
}

// The lookup comes first, so a position with no surface nearby leaves the agent and its path
// untouched. After that the old slot is given up, even on the same surface, and a failed Join
// leaves the agent on none.
bool NavMeshAgent::Warp(const Vector3& position) {
    Scene* s = scene();
    if (!s || !isActiveAndEnabled()) return false;
    Vector3 point;
    NavMeshSurface* surface =
        s->System<NavMeshSystem>().FindSurface(position, NavMeshSystem::QueryHalfExtents(), &point);
    if (!surface) return false;
    ClearPath();
    _hasDestination = false;
    LeaveSurface();
    const float p[3] = {point.x, point.y, point.z};
    if (!surface->Join(*this, p)) return false;
    WriteTransform(0.0f);
    return true;
}

Vector3 NavMeshAgent::destination() const { return _hasDestination ? _destination : nextPosition(); }

// The path getters call this before they read anything, since an update of the surface can replan
// or drop the path.
void NavMeshAgent::Refresh() {
    if (NavMeshSurface* surface = _surface.Get()) surface->EnsureUpToDate();
}

bool NavMeshAgent::hasPath() {
    Refresh();
    return _hasPath;
}

// PlanPath marks its target as valid at once, so these states appear when the crowd is planning
// again by itself.
bool NavMeshAgent::pathPending() {
    Refresh();
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::pathStatus() {
    Refresh();
    return _hasPath ? _status : NavMeshPathStatus::PathInvalid;
}

// Rebuilds the corners when _pathVersion has moved on since the last call. The result refers to
// the agent's own cache, so a later call can change its contents.
const NavMeshPath& NavMeshAgent::path() {
    Refresh();
    if (_cachedVersion == _pathVersion) return _cachedPath;
    _cachedVersion = _pathVersion;
    _cachedPath.Clear();
    if (!_hasPath) return _cachedPath;
    _cachedPath.status = _status;
    dtCrowdAgent* ag = CrowdAgent();
    if (!ag || _arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0) {
        // Arrived (or waiting for the crowd): the rest of the way is the straight line to the end.
        _cachedPath.corners = {nextPosition(), _pathEnd};
        return _cachedPath;
    }
    NavMeshData& data = *_surface->_data;
    float corners[kMaxPathPolygons * 3];
    int count = 0;
    data.query()->findStraightPath(ag->corridor.getPos(), ag->corridor.getTarget(), ag->corridor.getPath(),
                                   ag->corridor.getPathCount(), corners, nullptr, nullptr, &count, kMaxPathPolygons, 0);
    for (int i = 0; i < count; ++i) _cachedPath.corners.push_back(ToVector(&corners[i * 3]));
    return _cachedPath;
}

Vector3 NavMeshAgent::steeringTarget() {
    const NavMeshPath& p = path();
    // Corner 0 is where the agent stands, so corner 1 is the next turn or the end.
    if (p.corners.size() >= 2) return p.corners[1];
    if (p.corners.size() == 1) return p.corners[0];
    return nextPosition();
}

float NavMeshAgent::remainingDistance() {
    if (!_hasPath) return 0.0f;
    if (pathPending()) return std::numeric_limits<float>::infinity();
    return path().Length();
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag ? ToVector(ag->vel) : Vector3(0.0f);
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag ? ToVector(ag->npos) : transform().position();
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

// Moves the crowd's agent to where the object was put. The velocities are zeroed so that motion
// from the old place does not carry over, and a path still under way is planned again from the new
// place.
void NavMeshAgent::FollowObject() {
    dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return;
    Vector3 point;
    std::uint64_t polygon = 0;
    if (!_surface->NearestPoint(transform().position(), NavMeshSystem::QueryHalfExtents(), point, &polygon)) {
        // Taken off the surface: wait until the object is near one again.
        ClearPath();
        LeaveSurface();
        return;
    }
    const float p[3] = {point.x, point.y, point.z};
    ag->corridor.reset(static_cast<dtPolyRef>(polygon), p);
    dtVcopy(ag->npos, p);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    ag->boundary.reset();
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    if (_hasPath && !_arrived && _hasDestination) {
        PlanPath(_destination);
    } else if (_hasPath) {
        // After arrival the path is not resumed: the agent stays where it was put.
        _surface->_crowd->raw()->resetMoveTarget(_slot);
    }
    ++_pathVersion;
    WriteTransform(0.0f);
}

// Finds the agent's polygon again from its crowd position, as the old reference may no longer fit
// the mesh. Unlike FollowObject it keeps the velocity, so a walking agent does not halt.
void NavMeshAgent::Reseat() {
    dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return;
    Vector3 point;
    std::uint64_t polygon = 0;
    if (!_surface->NearestPoint(ToVector(ag->npos), NavMeshSystem::QueryHalfExtents(), point, &polygon)) {
        ClearPath();
        LeaveSurface();
        return;
    }
    const float p[3] = {point.x, point.y, point.z};
    ag->corridor.reset(static_cast<dtPolyRef>(polygon), p);
    dtVcopy(ag->npos, p);
    ag->boundary.reset();
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    // Also after arriving: the way to a destination that could not be reached may have opened.
    if (_hasPath && _hasDestination) {
        PlanPath(_destination);
    } else {
        _surface->_crowd->raw()->resetMoveTarget(_slot);
    }
    ++_pathVersion;
    WriteTransform(0.0f);
}

void NavMeshAgent::BeforeCrowdUpdate() {
    if (!_updatePosition || std::isnan(_lastWritten.x)) return;
    // The limit is a squared distance, so shifts up to 0.001 units are ignored as rounding.
    if (SqrMagnitude(transform().position() - _lastWritten) > 1e-6f) FollowObject();
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return;
    ++_pathVersion;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        ClearPath();
    } else if (_hasPath && !_arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
               ag->corridor.getPathCount() > 0) {
        // The crowd may have changed the corridor during its step, so completeness is judged
        // afresh by the polygon it now ends in.
        _status = ag->corridor.getLastPoly() == static_cast<dtPolyRef>(_destinationPolygon)
                      ? NavMeshPathStatus::PathComplete
                      : NavMeshPathStatus::PathPartial;
        CheckArrival();
    } else {
        SetNearEnd(false);
    }
    WriteTransform(dt);
}

void NavMeshAgent::CheckArrival() {
    dtCrowdAgent* ag = CrowdAgent();
    if (!ag || !_hasPath || _arrived || ag->corridor.getPathCount() == 0) return;
    // The end of the path is among the next few corners and no farther than the stopping distance.
    NavMeshData& data = *_surface->_data;
    float corners[4 * 3];
    unsigned char flags[4];
    dtPolyRef polys[4];
    const int n = ag->corridor.findCorners(corners, flags, polys, 4, data.query(), &data.filter());
    // If the last corner returned is not the end, the path has more turns than the four asked for,
    // and the agent is treated as still far off.
    if (n > 0 && !(flags[n - 1] & DT_STRAIGHTPATH_END)) {
        SetNearEnd(false);
        return;
    }
    float rest = 0.0f;
    const float* previous = ag->npos;
    for (int i = 0; i < n; ++i) {
        rest += dtVdist(previous, &corners[i * 3]);
        previous = &corners[i * 3];
    }
    // With a stopping distance of 0 the limit is 0.05. No corners means the agent is practically
    // on the end: rest stays 0 and it has arrived.
    if (rest <= std::max(_stoppingDistance, kArrivalDistance)) {
        _arrived = true;
        _surface->_crowd->raw()->resetMoveTarget(_slot);
    }
    // Within two radii of the end, 1 unit for a radius of 0.5, FillParams leaves avoidance out.
    SetNearEnd(rest < _radius * 2.0f);
}

void NavMeshAgent::SetNearEnd(bool nearEnd) {
    if (nearEnd == _nearEnd) return;
    _nearEnd = nearEnd;
    PushParams();
}

void NavMeshAgent::WriteTransform(float dt) {
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return;
    if (_updatePosition) {
        transform().SetPosition(ToVector(ag->npos));
        // Read back rather than copied from npos, so rounding inside the transform is not taken
        // for an outside move next time.
        _lastWritten = transform().position();
    }
    if (_updateRotation && dt > 0.0f) {
        const Vector3 heading(ag->vel[0], 0.0f, ag->vel[2]);
        // Below a speed of 0.01 the direction means little, so the object keeps its facing. Height
        // is left out of the heading to keep it upright on slopes.
        if (SqrMagnitude(heading) > 1e-4f) {
            transform().SetRotation(RotateTowards(transform().rotation(), LookRotation(heading), _angularSpeed * dt));
        }
    }
}

}  // namespace ik
