#pragma once
// The navigation debug view: collects the surfaces' polygons, the agents and their paths, and the obstacles of
// a scene into plain data. The windowed build switches it on with NavMeshSystem::SetDebugViewEnabled and
// draws what Collect returns.
#include "engine/nav/NavDebugGeometry.h"

namespace ik {

class Scene;

/// Builds the debug geometry of a scene's navigation.
class NavDebugView {
public:
    /// What to collect.
    struct Options {
        /// Each part on or off.
        bool mesh = true;
        bool agents = true;
        bool paths = true;
        bool obstacles = true;
    };

    /// The debug geometry of every enabled surface, agent and obstacle of the scene.
    static NavDebugGeometry Collect(Scene& scene, const Options& options);
    /// Everything.
    static NavDebugGeometry Collect(Scene& scene) { return Collect(scene, Options{}); }
};

}  // namespace ik
