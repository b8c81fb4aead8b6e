#pragma once
// The navigation part of a scene's frame. After Update: obstacles that moved are cut again (or lift their cut
// while they move, and cut once they stand still), surfaces build what changed, agents still waiting for a
// surface are placed, then every surface's crowd moves its agents and the objects follow.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/SceneSystem.h"

namespace ik {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class Scene;

/// Per-scene registry of the enabled surfaces, agents and obstacles.
class NavMeshSystem : public SceneSystem {
public:
    /// Agents move after Update.
    static constexpr FramePhase kPhases[] = {FramePhase::AfterUpdate};

    /// Made by Scene::System on first use.
    explicit NavMeshSystem(Scene& scene);
    /// Runs the navigation step of the frame.
    void RunPhase(FramePhase phase, Scene& scene) override;

    /// The half size of the box searched when a point (an agent, a destination) is put onto a surface.
    static Vector3 QueryHalfExtents() { return {2.0f, 4.0f, 2.0f}; }
    /// The enabled surface with the point nearest to `position` inside the box of `halfExtents` around it
    /// (building surfaces that were not built yet); null when none has such a point.
    NavMeshSurface* FindSurface(const Vector3& position, const Vector3& halfExtents, Vector3* nearest = nullptr);

    /// Enabled surfaces, agents and obstacles, in the order they were enabled.
    const std::vector<NavMeshSurface*>& surfaces() const { return _surfaces; }
    const std::vector<NavMeshAgent*>& agents() const { return _agents; }
    const std::vector<NavMeshObstacle*>& obstacles() const { return _obstacles; }

    /// The windowed build draws the debug view of the surfaces while this is on.
    bool debugViewEnabled() const { return _debugView; }
    void SetDebugViewEnabled(bool enabled) { _debugView = enabled; }

private:
    friend class NavMeshSurface;
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    void AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(NavMeshObstacle& obstacle);
    void ObstacleChanged(NavMeshObstacle& obstacle);

    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
    std::vector<NavMeshObstacle*> _obstacles;
    std::vector<NavMeshSurface*> _surfaceSnapshot;
    std::vector<NavMeshAgent*> _agentSnapshot;
    std::vector<NavMeshObstacle*> _obstacleSnapshot;
    bool _debugView = false;
};

}  // namespace ik
