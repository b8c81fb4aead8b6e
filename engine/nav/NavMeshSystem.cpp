/*
 * Keeps the lists of registered surfaces, agents and obstacles and drives them once per frame.
 * Obstacle motion goes first, because it decides which tiles the surfaces must rebuild; then
 * waiting agents are placed on the fresh mesh, and the crowds step last. Obstacle changes are
 * passed on to the surfaces at once, while FindSurface brings a surface up to date before asking
 * it for a point. The lists hold plain pointers, so an object must be removed here before it is
 * destroyed.
 */
#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <limits>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

// A linear search keeps the list free of duplicates and in joining order, so registering twice
// changes nothing.
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}

}  // namespace

NavMeshSystem::NavMeshSystem(Scene&) {}

void NavMeshSystem::AddSurface(NavMeshSurface& surface) { AddOnce(_surfaces, surface); }
void NavMeshSystem::RemoveSurface(NavMeshSurface& surface) { RemoveFrom(_surfaces, surface); }
void NavMeshSystem::AddAgent(NavMeshAgent& agent) { AddOnce(_agents, agent); }
void NavMeshSystem::RemoveAgent(NavMeshAgent& agent) { RemoveFrom(_agents, agent); }

void NavMeshSystem::AddObstacle(NavMeshObstacle& obstacle) {
    AddOnce(_obstacles, obstacle);
    ObstacleChanged(obstacle);
}

void NavMeshSystem::RemoveObstacle(NavMeshObstacle& obstacle) {
    RemoveFrom(_obstacles, obstacle);
    for (NavMeshSurface* surface : _surfaces) surface->DropObstacle(obstacle.Key());
}

void NavMeshSystem::ObstacleChanged(NavMeshObstacle& obstacle) {
    for (NavMeshSurface* surface : _surfaces) {
        if (surface->isBuilt()) surface->ApplyObstacle(obstacle);
    }
}

NavMeshSurface* NavMeshSystem::FindSurface(const Vector3& position, const Vector3& halfExtents, Vector3* nearest) {
    NavMeshSurface* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // The loop runs over a copy, so a surface that joins or leaves during EnsureUpToDate cannot
    // invalidate the iteration.
    const std::vector<NavMeshSurface*> surfaces = _surfaces;
    for (NavMeshSurface* surface : surfaces) {
        if (!surface->isActiveAndEnabled()) continue;
        surface->EnsureUpToDate();
        Vector3 point;
        if (!surface->NearestPoint(position, halfExtents, point)) continue;
        const float d = SqrMagnitude(point - position);
        // Squared distances are enough for comparing: a point 3 away scores 9 and loses to one 2
        // away, which scores 4. On a tie the earlier surface stays, and `nearest` is left
        // untouched when no surface qualifies.
        if (d < bestDistance) {
            bestDistance = d;
            best = surface;
            if (nearest) *nearest = point;
        }
    }
    return best;
}

void NavMeshSystem::RunPhase(FramePhase phase, Scene& scene) {
    if (phase != FramePhase::AfterUpdate) return;
    const float dt = scene.time().deltaTime;

    // Snapshots in kept buffers: what these calls add or remove is seen next frame, and a frame allocates
    // nothing once the buffers are large enough.
    _obstacleSnapshot.assign(_obstacles.begin(), _obstacles.end());
    for (NavMeshObstacle* obstacle : _obstacleSnapshot) {
        if (obstacle->FollowMotion(dt)) ObstacleChanged(*obstacle);
    }
    _surfaceSnapshot.assign(_surfaces.begin(), _surfaces.end());
    for (NavMeshSurface* surface : _surfaceSnapshot) surface->EnsureUpToDate();
    _agentSnapshot.assign(_agents.begin(), _agents.end());
    for (NavMeshAgent* agent : _agentSnapshot) {
        if (!agent->surface() && agent->isActiveAndEnabled()) agent->TryPlace();
    }
    // Taken again because placing agents may have changed the registered surfaces since the first
    // snapshot.
    _surfaceSnapshot.assign(_surfaces.begin(), _surfaces.end());
    for (NavMeshSurface* surface : _surfaceSnapshot) surface->StepAgents(dt);
}

}  // namespace ik
