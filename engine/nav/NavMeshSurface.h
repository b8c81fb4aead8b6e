#pragma once
// A navigation surface: the walkable area of a level, built (Recast, in tiles) from the NavMeshSource boxes
// that count for it, with the agent size and voxel settings from the scene file. Agents on it move in one
// Detour crowd; carving obstacles cut it while they are enabled.
//
// The mesh is built the first time something needs it (an agent being placed, a query, the frame update) or
// when BuildNavMesh is called. Carve changes are built in before the next query or crowd update.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class NavCrowd;
class NavMeshAgent;
class NavMeshData;
class NavMeshObstacle;
class NavMeshSource;
class NavMeshSystem;

/// The walkable surface of a level.
class NavMeshSurface : public Component {
public:
    /// Which source boxes a build gathers (always filtered by the layer mask too).
    enum class CollectObjects {
        All,      ///< every source in the scene
        Children  ///< the sources on this object and below it
    };

    /// A surface with the default settings, built when first needed.
    NavMeshSurface();
    ~NavMeshSurface() override;

    /// Designer fields: "_agentRadius", "_agentHeight", "_agentMaxClimb", "_agentMaxSlope", "_cellSize",
    /// "_cellHeight", "_tileSize", "_minRegionArea", "_layerMask", "_collectObjects"; operation "BuildNavMesh".
    static void Declare(Declaration<NavMeshSurface>& d);

    /// Joins the scene's navigation (catching up with obstacles that changed while it was off).
    void OnEnable() override;
    /// Leaves it; its agents wait for a surface.
    void OnDisable() override;

    /// The build settings (applied by the next BuildNavMesh).
    NavBuildSettings settings() const;
    void SetSettings(const NavBuildSettings& settings);
    /// Layers whose sources count (bit n for layer n; -1 for all).
    int layerMask() const { return _layerMask; }
    void SetLayerMask(int mask) { _layerMask = mask; }
    CollectObjects collectObjects() const { return _collectObjects; }
    void SetCollectObjects(CollectObjects c) { _collectObjects = c; }

    /// Builds the mesh from the sources that count now; agents on it are put back onto the new mesh.
    /// Returns false (and logs) when the build had a fault; what could be built is kept.
    bool BuildNavMesh();
    /// Scene-event form of BuildNavMesh.
    void BuildNavMeshOperation() { BuildNavMesh(); }
    /// True once a build ran.
    bool isBuilt() const { return _built; }
    /// Builds if needed and rebuilds the tiles that carve changes touched. Every query calls this first.
    void EnsureUpToDate();

    /// The nearest point of the surface within maxDistance of `position`.
    bool SamplePosition(const Vector3& position, float maxDistance, NavMeshHit& hit);
    /// A path between two points (each first moved onto the surface). False when it is invalid.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    /// Walks a straight line over the surface from `from` towards `to`; true (with the stop point) when an
    /// edge of the surface is in the way.
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit);

    /// Tiles with polygons, and polygons, of the current mesh.
    int tileCount() const;
    int polygonCount() const;
    /// The built mesh (null before the first build).
    NavMeshData* data() const { return _data.get(); }
    /// The agents moving on this surface, in the order they joined.
    const std::vector<NavMeshAgent*>& agents() const { return _agents; }

private:
    friend class NavMeshAgent;
    friend class NavMeshSystem;

    bool Counts(const NavMeshSource& source) const;
    /// Puts an agent into the crowd at a point on this surface; returns false when no slot could be made.
    bool Join(NavMeshAgent& agent, const float* position);
    void Leave(NavMeshAgent& agent);
    void GrowCrowd();
    /// The moving part of a frame: parameters and outside moves in, crowd update, positions out.
    void StepAgents(float dt);
    /// After tiles changed: every agent and obstacle stand-in gets its polygon again; paths are planned anew.
    void ReseatAll();
    /// An obstacle changed, appeared or went away (carve or stand-in in the crowd).
    void ApplyObstacle(NavMeshObstacle& obstacle);
    void DropObstacle(std::uint64_t key);
    bool NearestPoint(const Vector3& position, const Vector3& halfExtents, Vector3& nearest,
                      std::uint64_t* polygon = nullptr) const;

    float _agentRadius = 0.5f;
    float _agentHeight = 2.0f;
    float _agentMaxClimb = 0.4f;
    float _agentMaxSlope = 45.0f;
    float _cellSize = 0.0f;
    float _cellHeight = 0.0f;
    int _tileSize = 64;
    float _minRegionArea = 2.0f;
    int _layerMask = -1;
    CollectObjects _collectObjects = CollectObjects::All;

    bool _built = false;
    bool _reseating = false;
    std::unique_ptr<NavMeshData> _data;
    std::unique_ptr<NavCrowd> _crowd;
    std::vector<NavMeshAgent*> _agents;
    std::vector<NavMeshAgent*> _agentSnapshot;
    // Obstacles that do not carve stand in the crowd as agents that never move, so others steer around them.
    struct StandIn {
        int slot = -1;
        std::array<float, 3> position{};
        std::uint64_t polygon = 0;
    };
    std::map<std::uint64_t, StandIn> _standIns;
};

template <>
struct EnumNames<NavMeshSurface::CollectObjects> {
    static constexpr std::array names{"All", "Children"};
};

}  // namespace ik
