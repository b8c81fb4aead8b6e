#include "engine/nav/NavMeshSurface.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

// Caps the polygons of a path, its corners and the polygons a ray visits. A path that needs more
// is cut off at the cap and comes out as partial, because its last polygon is not the
// destination's.
constexpr int kMaxPathPolygons = 256;
constexpr int kFirstCrowdCapacity = 64;

Vector3 ToVector(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::Declare(Declaration<NavMeshSurface>& d) {
    d.Field("_agentRadius", &NavMeshSurface::_agentRadius)
        .Range(0.0, NavBuildSettings::kMaxAgentRadius)
        .Field("_agentHeight", &NavMeshSurface::_agentHeight)
        .Field("_agentMaxClimb", &NavMeshSurface::_agentMaxClimb)
        .Field("_agentMaxSlope", &NavMeshSurface::_agentMaxSlope)
        .Field("_cellSize", &NavMeshSurface::_cellSize)
        .Field("_cellHeight", &NavMeshSurface::_cellHeight)
        .Field("_tileSize", &NavMeshSurface::_tileSize)
        .Field("_minRegionArea", &NavMeshSurface::_minRegionArea)
        .Field("_layerMask", &NavMeshSurface::_layerMask)
        .Field("_collectObjects", &NavMeshSurface::_collectObjects)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMeshOperation);
}

void NavMeshSurface::OnEnable() {
    Scene* s = scene();
    if (!s) return;
    NavMeshSystem& system = s->System<NavMeshSystem>();
    system.AddSurface(*this);
    // Before the first build there is nothing to compare: BuildNavMesh() reads the obstacles
    // itself.
    if (!_built || !_data) return;
    // Obstacles may have changed while this surface was off: drop what is gone, apply what is there.
    std::set<std::uint64_t> current;
    for (NavMeshObstacle* obstacle : system.obstacles()) current.insert(obstacle->Key());
    for (std::uint64_t key : _data->carveKeys()) {
        if (!current.contains(key)) DropObstacle(key);
    }
    // The keys are copied first because DropObstacle() erases from _standIns, which would break a
    // loop running over the map.
    std::vector<std::uint64_t> standIns;
    for (const auto& [key, standIn] : _standIns) standIns.push_back(key);
    for (std::uint64_t key : standIns) {
        if (!current.contains(key)) DropObstacle(key);
    }
    for (NavMeshObstacle* obstacle : system.obstacles()) ApplyObstacle(*obstacle);
}

// Walks a copy of the list because Leave() erases from _agents. The mesh and the crowd are kept,
// so enabling again only has to bring the obstacles up to date.
void NavMeshSurface::OnDisable() {
    // Agents on this surface wait for another one (or for this one to come back).
    for (NavMeshAgent* agent : std::vector<NavMeshAgent*>(_agents)) {
        agent->ClearPath();
        agent->LeaveSurface();
    }
    if (Scene* s = scene()) {
        if (auto* system = s->FindSystem<NavMeshSystem>()) system->RemoveSurface(*this);
    }
}

NavBuildSettings NavMeshSurface::settings() const {
    NavBuildSettings s;
    s.agentRadius = _agentRadius;
    s.agentHeight = _agentHeight;
    s.agentMaxClimb = _agentMaxClimb;
    s.agentMaxSlope = _agentMaxSlope;
    s.cellSize = _cellSize;
    s.cellHeight = _cellHeight;
    s.tileSize = _tileSize;
    s.minRegionArea = _minRegionArea;
    return s;
}

// Only stores the values: a mesh that is already built keeps its old settings until BuildNavMesh()
// runs again.
void NavMeshSurface::SetSettings(const NavBuildSettings& s) {
    _agentRadius = s.agentRadius;
    _agentHeight = s.agentHeight;
    _agentMaxClimb = s.agentMaxClimb;
    _agentMaxSlope = s.agentMaxSlope;
    _cellSize = s.cellSize;
    _cellHeight = s.cellHeight;
    _tileSize = s.tileSize;
    _minRegionArea = s.minRegionArea;
}

// A source counts when it is active, its layer's bit is set in the mask and, unless all objects
// are collected, it belongs under this object. A mask of 5 (binary 101) lets layers 0 and 2
// through. The cast to unsigned makes the shift fill with zeros for a negative mask such as -1.
bool NavMeshSurface::Counts(const NavMeshSource& source) const {
    if (!source.isActiveAndEnabled()) return false;
    const int layer = source.gameObject().layer();
    if (((static_cast<unsigned>(_layerMask) >> layer) & 1u) == 0) return false;
    return _collectObjects == CollectObjects::All || source.transform().IsChildOf(transform());
}

bool NavMeshSurface::BuildNavMesh() {
    Scene* s = scene();
    if (!s) return false;
    NavBuildSettings st = settings();
    std::string problem;
    // The radius test is a negated range so that a NaN fails it too. One bad value swaps the whole
    // set for the defaults, for this build only; the component's fields stay as they are.
    if (!(st.agentRadius >= 0.0f && st.agentRadius <= NavBuildSettings::kMaxAgentRadius) || st.agentHeight <= 0.0f ||
        st.agentMaxClimb < 0.0f || st.tileSize < 8 || st.agentMaxSlope < 0.0f || st.agentMaxSlope >= 90.0f) {
        Log::Warning(
            "NavMeshSurface on '{}': settings out of range (radius {}, height {}, climb {}, slope {}, "
            "tile size {}); using the defaults",
            gameObject().Path(), st.agentRadius, st.agentHeight, st.agentMaxClimb, st.agentMaxSlope, st.tileSize);
        st = NavBuildSettings{};
    }

    NavInputGeometry geometry;
    int sources = 0;
    for (NavMeshSource* source : s->FindObjectsOfType<NavMeshSource>()) {
        if (!Counts(*source)) continue;
        source->AppendTo(geometry, st.agentMaxSlope);
        ++sources;
    }

    // Agents leave the old crowd and come back onto the new mesh where they stood, keeping their destination.
    struct Keep {
        NavMeshAgent* agent;
        Vector3 position;
    };
    // Positions are read before anyone leaves, while the agents still have their places in the old
    // crowd.
    std::vector<Keep> keep;
    for (NavMeshAgent* agent : _agents) keep.push_back({agent, agent->nextPosition()});
    for (const Keep& k : keep) {
        k.agent->ClearPath();
        k.agent->LeaveSurface();
    }
    _standIns.clear();
    // The crowd was set up on the old data's mesh, so it has to go before _data is replaced below.
    _crowd.reset();

    _data = std::make_unique<NavMeshData>();
    auto* system = s->FindSystem<NavMeshSystem>();
    if (system) {
        for (NavMeshObstacle* obstacle : system->obstacles()) {
            // Carves go in before Build() so that the first mesh already has the holes. Obstacles
            // that do not carve now need the crowd and follow once it exists.
            if (obstacle->carvesNow()) _data->SetCarve(obstacle->Key(), obstacle->WorldShape());
        }
    }
    std::string error;
    bool ok = _data->Build(st, std::move(geometry), error);
    // Set even when the build failed; otherwise EnsureUpToDate() would try a full build again at
    // every query and every step.
    _built = true;
    if (!ok) Log::Warning("NavMeshSurface on '{}': {}", gameObject().Path(), error);
    if (sources == 0) Log::Warning("NavMeshSurface on '{}': no walkable source counts for it", gameObject().Path());

    if (_data->built()) {
        _crowd = std::make_unique<NavCrowd>();
        // Room for twice the returning agents, but at least 64 slots: 10 agents get 64, 40 agents
        // get 80.
        const int capacity = std::max(kFirstCrowdCapacity, static_cast<int>(keep.size()) * 2);
        // An agent radius of 0 passes the check above, so the floor of 0.1 keeps the crowd's
        // largest radius above zero.
        if (!_crowd->Init(_data->navMesh(), capacity, std::max(st.agentRadius, 0.1f))) {
            Log::Error("NavMeshSurface on '{}': the crowd could not be made", gameObject().Path());
            _crowd.reset();
            ok = false;
        }
    }
    if (system) {
        for (NavMeshObstacle* obstacle : system->obstacles()) {
            if (!obstacle->carvesNow()) ApplyObstacle(*obstacle);
        }
    }
    for (const Keep& k : keep) {
        Vector3 point;
        // An agent with no mesh near its old place is left without a surface.
        if (!NearestPoint(k.position, NavMeshSystem::QueryHalfExtents(), point)) continue;
        const float p[3] = {point.x, point.y, point.z};
        if (!Join(*k.agent, p)) continue;
        k.agent->WriteTransform(0.0f);
        if (k.agent->_hasDestination) k.agent->PlanPath(k.agent->_destination);
    }
    return ok;
}

// ReseatAll() must follow a rebuild because Detour's references to polygons in a replaced tile are
// no longer valid. _reseating keeps a query made by an agent during that pass from starting
// another rebuild.
void NavMeshSurface::EnsureUpToDate() {
    if (!_built) BuildNavMesh();
    if (_data && _data->dirty() && !_reseating) {
        if (_data->RebuildDirtyTiles() > 0) ReseatAll();
    }
}

// Reads the mesh as it is, without EnsureUpToDate(). The search covers a box, not a sphere, and on
// failure both outputs keep their old values.
bool NavMeshSurface::NearestPoint(const Vector3& position, const Vector3& halfExtents, Vector3& nearest,
                                  std::uint64_t* polygon) const {
    if (!_data || !_data->built()) return false;
    const float center[3] = {position.x, position.y, position.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float point[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both must be
    // checked.
    if (dtStatusFailed(_data->query()->findNearestPoly(center, extents, &_data->filter(), &ref, point)) || !ref)
        return false;
    nearest = ToVector(point);
    if (polygon) *polygon = ref;
    return true;
}

bool NavMeshSurface::SamplePosition(const Vector3& position, float maxDistance, NavMeshHit& hit) {
    EnsureUpToDate();
    hit = NavMeshHit{};
    Vector3 point;
    if (maxDistance <= 0.0f || !NearestPoint(position, Vector3(maxDistance), point)) return false;
    const float d = Distance(point, position);
    // The search box reaches further at its corners than maxDistance: with 2, a point offset by
    // 1.5 in x and 1.5 in z lies in the box but is 2.12 away, and is turned down.
    if (d > maxDistance) return false;
    hit.position = point;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it straight
// into corners. A partial path also returns true, so callers that must arrive have to look at the
// status. On false the path is empty and invalid.
bool NavMeshSurface::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    EnsureUpToDate();
    path.Clear();
    std::uint64_t startPoly = 0;
    std::uint64_t endPoly = 0;
    Vector3 start;
    Vector3 end;
    const Vector3 extents = NavMeshSystem::QueryHalfExtents();
    if (!NearestPoint(from, extents, start, &startPoly) || !NearestPoint(to, extents, end, &endPoly)) return false;
    dtNavMeshQuery* query = _data->query();
    const float s[3] = {start.x, start.y, start.z};
    float e[3] = {end.x, end.y, end.z};
    dtPolyRef polys[kMaxPathPolygons];
    int count = 0;
    const dtStatus status = query->findPath(static_cast<dtPolyRef>(startPoly), static_cast<dtPolyRef>(endPoly), s, e,
                                            &_data->filter(), polys, &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return false;
    // When the destination cannot be reached, findPath ends at the polygon it found nearest to it.
    // The end point is then moved onto that polygon, so that the last corner lies on the mesh.
    const bool partial = polys[count - 1] != static_cast<dtPolyRef>(endPoly);
    if (partial) {
        float closest[3];
        bool over = false;
        if (dtStatusSucceed(query->closestPointOnPoly(polys[count - 1], e, closest, &over))) dtVcopy(e, closest);
    }
    float corners[kMaxPathPolygons * 3];
    int cornerCount = 0;
    query->findStraightPath(s, e, polys, count, corners, nullptr, nullptr, &cornerCount, kMaxPathPolygons, 0);
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&corners[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// Returns true when the way is blocked, false when the ray gets through. Distances are measured
// from the snapped start, not from the point passed in.
bool NavMeshSurface::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) {
    EnsureUpToDate();
    hit = NavMeshHit{};
    std::uint64_t startPoly = 0;
    Vector3 start;
    if (!NearestPoint(from, NavMeshSystem::QueryHalfExtents(), start, &startPoly)) {
        // Not on the surface at all: blocked where it starts.
        hit.position = from;
        hit.hit = true;
        return true;
    }
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {to.x, to.y, to.z};
    float t = 0.0f;
    float normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolygons];
    int count = 0;
    _data->query()->raycast(static_cast<dtPolyRef>(startPoly), s, e, &_data->filter(), &t, normal, polys, &count,
                            kMaxPathPolygons);
    // Detour gives t as the fraction of the way to the edge, and a huge value when no edge was
    // met. For a ray from x 0 to x 10, t 0.25 stops at x 2.5.
    if (t > 1.0f) {
        hit.position = to;
        hit.distance = Distance(start, to);
        return false;
    }
    hit.position = start + (to - start) * t;
    float h = hit.position.y;
    const float p[3] = {hit.position.x, hit.position.y, hit.position.z};
    // The ray is traced in the ground plane, so the height on the straight line may be off the
    // mesh; the last polygon visited gives the real one.
    if (count > 0 && dtStatusSucceed(_data->query()->getPolyHeight(polys[count - 1], p, &h))) hit.position.y = h;
    hit.normal = ToVector(normal);
    hit.distance = Distance(start, hit.position);
    hit.hit = true;
    return true;
}

int NavMeshSurface::tileCount() const { return _data ? _data->tileCount() : 0; }
int NavMeshSurface::polygonCount() const { return _data ? _data->polygonCount() : 0; }

// Puts the agent into the crowd, growing it once when it is full. The agent's slot and surface are
// set only on success, so a failed join leaves them untouched.
bool NavMeshSurface::Join(NavMeshAgent& agent, const float* position) {
    if (!_crowd) return false;
    dtCrowdAgentParams params{};
    agent.FillParams(params);
    int slot = _crowd->Add(position, params);
    if (slot < 0) {
        GrowCrowd();
        slot = _crowd ? _crowd->Add(position, params) : -1;
    }
    if (slot < 0) return false;
    agent._slot = slot;
    agent._surface = this;
    _agents.push_back(&agent);
    return true;
}

// Must run while the crowd that gave out the slot is still in place, since the number means
// nothing in another one. Without a slot only the links are cleared.
void NavMeshSurface::Leave(NavMeshAgent& agent) {
    if (_crowd && agent._slot >= 0) _crowd->Remove(agent._slot);
    std::erase(_agents, &agent);
    agent._slot = -1;
    agent._surface = nullptr;
}

void NavMeshSurface::GrowCrowd() {
    if (!_crowd || !_data) return;
    // A new crowd with twice the slots; everyone moves over where they stand, moving as fast as they did.
    struct Moved {
        NavMeshAgent* agent;
        float position[3];
        float velocity[3];
    };
    // Positions and velocities are copied out because the crowd agents they come from are
    // destroyed with the old crowd.
    std::vector<Moved> moved;
    for (NavMeshAgent* agent : _agents) {
        Moved m{agent, {}, {}};
        if (const dtCrowdAgent* ag = agent->CrowdAgent()) {
            dtVcopy(m.position, ag->npos);
            dtVcopy(m.velocity, ag->vel);
        }
        moved.push_back(m);
    }
    auto crowd = std::make_unique<NavCrowd>();
    // The new crowd is made aside, so a failure leaves the old one running with everybody in it.
    // Growth doubles the slots: 64, 128, 256.
    if (!crowd->Init(_data->navMesh(), _crowd->capacity() * 2, std::max(_data->settings().agentRadius, 0.1f))) {
        Log::Error("NavMeshSurface on '{}': the crowd could not grow past {} agents", gameObject().Path(),
                   _crowd->capacity());
        return;
    }
    _crowd = std::move(crowd);
    // Join() appends each agent again, so the list has to start empty.
    _agents.clear();
    for (Moved& m : moved) {
        // The old slot went with the old crowd, so it is cleared by hand; Leave() would remove
        // whoever holds that number in the new one.
        m.agent->_slot = -1;
        m.agent->_surface = nullptr;
        if (!Join(*m.agent, m.position)) continue;
        // A newly added agent starts at rest, so the velocity can only be put back after Join().
        if (dtCrowdAgent* ag = m.agent->CrowdAgent()) dtVcopy(ag->vel, m.velocity);
        // The new crowd knows no paths. Only agents still on their way plan again; the others lose
        // their path mark.
        if (m.agent->_hasPath && !m.agent->_arrived && m.agent->_hasDestination) {
            m.agent->PlanPath(m.agent->_destination);
        } else {
            m.agent->_hasPath = false;
        }
    }
    // Stand-ins are made again from the obstacles.
    _standIns.clear();
    if (Scene* s = scene()) {
        if (auto* system = s->FindSystem<NavMeshSystem>()) {
            for (NavMeshObstacle* obstacle : system->obstacles()) {
                if (!obstacle->carvesNow()) ApplyObstacle(*obstacle);
            }
        }
    }
}

void NavMeshSurface::ApplyObstacle(NavMeshObstacle& obstacle) {
    if (!_data || !_data->built()) return;
    const std::uint64_t key = obstacle.Key();
    const NavCarveShape shape = obstacle.WorldShape();
    if (obstacle.carvesNow()) {
        if (auto it = _standIns.find(key); it != _standIns.end()) {
            if (_crowd) _crowd->Remove(it->second.slot);
            _standIns.erase(it);
        }
        _data->SetCarve(key, shape);
        return;
    }
    _data->RemoveCarve(key);
    if (!_crowd || shape.footprint.empty()) return;
    if (auto it = _standIns.find(key); it != _standIns.end()) {
        _crowd->Remove(it->second.slot);
        _standIns.erase(it);
    }
    // The stand-in is a circle around the footprint, standing on the surface below the obstacle's middle.
    Vector2 centre(0.0f);
    for (const Vector2& p : shape.footprint) centre += p;
    centre /= static_cast<float>(shape.footprint.size());
    float radius = 0.0f;
    // The farthest corner sets the radius, so the circle covers the whole footprint: a square of 2
    // by 2 gets about 1.41.
    for (const Vector2& p : shape.footprint) radius = std::max(radius, Distance(p, centre));
    const float height = std::max(shape.top - shape.bottom, 0.1f);
    Vector3 point;
    std::uint64_t polygon = 0;
    // The footprint is flat, and its y is the world's z.
    const Vector3 probe(centre.x, shape.bottom, centre.y);
    if (!NearestPoint(probe, Vector3(radius + 1.0f, height + 1.0f, radius + 1.0f), point, &polygon)) return;
    dtCrowdAgentParams params{};
    params.radius = radius;
    params.height = height;
    params.maxAcceleration = 0.0f;
    params.maxSpeed = 0.0f;
    params.collisionQueryRange = radius;
    params.pathOptimizationRange = radius;
    params.updateFlags = 0;
    StandIn standIn;
    standIn.position = {point.x, point.y, point.z};
    standIn.polygon = polygon;
    standIn.slot = _crowd->Add(standIn.position.data(), params);
    if (standIn.slot < 0) {
        GrowCrowd();  // the grown crowd makes every stand-in again, this one included
        return;
    }
    _standIns[key] = standIn;
}

// Works from the key alone, so it also serves for obstacles that are no longer registered.
void NavMeshSurface::DropObstacle(std::uint64_t key) {
    if (_data) _data->RemoveCarve(key);
    if (auto it = _standIns.find(key); it != _standIns.end()) {
        if (_crowd) _crowd->Remove(it->second.slot);
        _standIns.erase(it);
    }
}

void NavMeshSurface::ReseatAll() {
    _reseating = true;
    for (auto& [key, standIn] : _standIns) {
        dtCrowdAgent* ag = _crowd ? _crowd->Agent(standIn.slot) : nullptr;
        if (!ag) continue;
        Vector3 point;
        std::uint64_t polygon = 0;
        const Vector3 at = ToVector(standIn.position.data());
        if (NearestPoint(at, NavMeshSystem::QueryHalfExtents(), point, &polygon)) {
            standIn.position = {point.x, point.y, point.z};
            standIn.polygon = polygon;
        } else {
            standIn.polygon = 0;
        }
    }
    for (NavMeshAgent* agent : std::vector<NavMeshAgent*>(_agents)) agent->Reseat();
    _reseating = false;
}

// Runs one frame: mesh first, then the agents' preparation, the crowd's move and the agents'
// follow-up. The mesh has to come first so that the crowd does not walk on polygons about to be
// replaced.
void NavMeshSurface::StepAgents(float dt) {
    EnsureUpToDate();
    if (!_crowd) return;
    // A snapshot in a kept buffer: agents that join or leave meanwhile count from the next frame.
    _agentSnapshot.assign(_agents.begin(), _agents.end());
    for (NavMeshAgent* agent : _agentSnapshot) agent->BeforeCrowdUpdate();
    // Stand-ins never move: they are put back where they stand before and after the crowd moves.
    auto holdStandIns = [&] {
        for (auto& [key, standIn] : _standIns) {
            dtCrowdAgent* ag = _crowd->Agent(standIn.slot);
            if (!ag) continue;
            dtVcopy(ag->npos, standIn.position.data());
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            // The corridor is set back as well, since it holds the polygon and position the crowd
            // works from.
            ag->corridor.reset(static_cast<dtPolyRef>(standIn.polygon), standIn.position.data());
            // Polygon 0 means no ground was found, and Detour does not steer an agent in the
            // invalid state.
            ag->state = standIn.polygon ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
        }
    };
    holdStandIns();
    _crowd->Update(dt);
    holdStandIns();
    // Taken afresh, so an agent that left during the first pass is not visited in the second.
    _agentSnapshot.assign(_agents.begin(), _agents.end());
    for (NavMeshAgent* agent : _agentSnapshot) agent->AfterCrowdUpdate(dt);
}

}  // namespace ik
