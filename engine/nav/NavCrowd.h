#pragma once
// The Detour crowd of one surface: it owns the positions of the agents on that surface and moves them each
// frame (steering along their corridors, avoiding each other, sliding along walls).
#include <memory>

class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;
class dtNavMesh;

namespace ik {

/// How carefully an agent avoids others (more samples cost more time).
enum class AvoidanceQuality { None, Low, Medium, Good, High };

/// A crowd with a fixed number of slots.
class NavCrowd {
public:
    /// An empty crowd with no slots (Init makes them).
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    /// Makes an empty crowd on a mesh; `maxAgentRadius` sizes the neighbour grid.
    bool Init(dtNavMesh* mesh, int capacity, float maxAgentRadius);
    /// Adds an agent at a point on the mesh; -1 when the crowd is full.
    int Add(const float* position, const dtCrowdAgentParams& params);
    /// Frees a slot.
    void Remove(int index);
    /// The agent in a slot.
    dtCrowdAgent* Agent(int index);
    /// Moves every agent by dt seconds.
    void Update(float dt);

    /// Slots in the crowd, and slots in use.
    int capacity() const { return _capacity; }
    int count() const { return _count; }
    /// The Detour crowd itself.
    dtCrowd* raw() const { return _crowd; }

private:
    dtCrowd* _crowd = nullptr;
    int _capacity = 0;
    int _count = 0;
};

}  // namespace ik
