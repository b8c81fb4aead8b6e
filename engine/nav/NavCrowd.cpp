/*
 * Wraps one dtCrowd, whose slot indices identify the agents. Init has to come first, and it frees
 * the earlier crowd, so indices handed out before it no longer mean anything. Add and Remove keep
 * _count in step, which lets Update skip a crowd with nobody in it.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourCrowd.h>
#include <DetourObstacleAvoidance.h>

namespace ik {

NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd() { dtFreeCrowd(_crowd); }

bool NavCrowd::Init(dtNavMesh* mesh, int capacity, float maxAgentRadius) {
    dtFreeCrowd(_crowd);
    _crowd = dtAllocCrowd();
    _capacity = 0;
    _count = 0;
    if (!_crowd || !_crowd->init(capacity, maxAgentRadius, mesh)) return false;
    _capacity = capacity;
    _crowd->getEditableFilter(0)->setIncludeFlags(0x01);
    _crowd->getEditableFilter(0)->setExcludeFlags(0);

    // One set of avoidance samples per quality level (the index is AvoidanceQuality - 1).
    struct Quality {
        unsigned char divs, rings, depth;
    };
    constexpr Quality kQualities[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Starts from the values Detour put in set 0, so the four sets differ just in their sampling
    // pattern.
    dtObstacleAvoidanceParams params = *_crowd->getObstacleAvoidanceParams(0);
    for (int i = 0; i < 4; ++i) {
        params.adaptiveDivs = kQualities[i].divs;
        params.adaptiveRings = kQualities[i].rings;
        params.adaptiveDepth = kQualities[i].depth;
        _crowd->setObstacleAvoidanceParams(i, &params);
    }
    return true;
}

int NavCrowd::Add(const float* position, const dtCrowdAgentParams& params) {
    if (!_crowd) return -1;
    const int index = _crowd->addAgent(position, &params);
    if (index >= 0) ++_count;
    return index;
}

void NavCrowd::Remove(int index) {
    if (!_crowd || index < 0) return;
    // The flag is read before removeAgent clears it, so removing a slot twice lowers the count
    // once.
    if (_crowd->getAgent(index)->active) --_count;
    _crowd->removeAgent(index);
}

dtCrowdAgent* NavCrowd::Agent(int index) { return _crowd && index >= 0 ? _crowd->getEditableAgent(index) : nullptr; }

void NavCrowd::Update(float dt) {
    if (_crowd && _count > 0 && dt > 0.0f) _crowd->update(dt, nullptr);
}

}  // namespace ik
