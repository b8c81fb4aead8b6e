#pragma once
// What the navigation debug view draws, as plain data: the renderer turns it into lines and triangles.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"

namespace ik {

/// Triangles, lines, agents and paths of the navigation surfaces of a scene.
struct NavDebugGeometry {
    /// A coloured line segment.
    struct Line {
        /// The ends and the colour (alpha 1 for the surface's border, less for inner edges).
        Vector3 from{0.0f};
        Vector3 to{0.0f};
        Color color;
    };
    /// An agent as the crowd sees it.
    struct Agent {
        /// Where it is, how it moves, where it heads, how big it is.
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        Vector3 steeringTarget{0.0f};
        float radius = 0.0f;
        float height = 0.0f;
    };

    /// Walkable triangles of the surfaces, three points each (with the height detail).
    std::vector<Vector3> triangles;
    /// One colour per triangle (each polygon gets its own shade).
    std::vector<Color> triangleColors;
    /// Polygon edges (inner edges faint, outer edges strong), tile borders and obstacle outlines.
    std::vector<Line> lines;
    /// Every agent on a surface.
    std::vector<Agent> agents;
    /// The corners of each agent's path (one list per agent with a path, in the order of `agents`).
    std::vector<std::vector<Vector3>> paths;
};

}  // namespace ik
