/*
 * Turns the live navigation state of a scene into flat lists of triangles, lines, agents and
 * paths. Collect starts from the scene's NavMeshSystem and returns empty geometry when there is
 * none. It walks the surfaces once for their mesh tiles and again for their agents, then the
 * obstacles, with the options choosing the parts.
 */
#include "engine/nav/NavDebugView.h"

#include <DetourNavMesh.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

constexpr Color kInnerEdge{0.0f, 0.2f, 0.25f, 0.3f};
constexpr Color kOuterEdge{0.0f, 0.35f, 0.4f, 1.0f};
constexpr Color kObstacle{0.9f, 0.3f, 0.1f, 1.0f};
constexpr Color kStandIn{0.9f, 0.8f, 0.1f, 1.0f};

Vector3 ToVector(const float* p) { return {p[0], p[1], p[2]}; }

Color PolygonColor(unsigned int index) {
    // A cheap hash to a soft blue-green shade, so neighbouring polygons can be told apart.
    const unsigned int h = index * 2654435761u;
    // Index 1 hashes to 0x9E3779B1, whose second-lowest byte is 0x79 (121), so t is about 0.47,
    // green 0.69 and blue 0.83.
    const float t = static_cast<float>((h >> 8) & 0xff) / 255.0f;
    return {0.0f, 0.55f + 0.3f * t, 0.7f + 0.25f * (1.0f - t), 0.5f};
}

void CollectTile(const dtMeshTile& tile, NavDebugGeometry& out) {
    for (int i = 0; i < tile.header->polyCount; ++i) {
        const dtPoly& poly = tile.polys[i];
        // An off-mesh connection is a link between two points and has no area to fill.
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        const dtPolyDetail& detail = tile.detailMeshes[i];
        // Polygon indices start at 0 in each tile, so the tile coordinates are mixed in to keep
        // equal indices in different tiles from sharing a shade.
        const Color color =
            PolygonColor(static_cast<unsigned int>(i) + 7919u * static_cast<unsigned int>(tile.header->x) +
                         104729u * static_cast<unsigned int>(tile.header->y));
        for (int j = 0; j < detail.triCount; ++j) {
            // A detail triangle takes four bytes: three vertex indices and one byte of edge flags,
            // which is not used here.
            const unsigned char* t = &tile.detailTris[(detail.triBase + static_cast<unsigned int>(j)) * 4];
            for (int k = 0; k < 3; ++k) {
                // Indices below vertCount name the polygon's own corners, the rest its extra
                // height vertices. With 5 corners, index 7 is the detail vertex at vertBase + 2.
                const float* v = t[k] < poly.vertCount
                                     ? &tile.verts[poly.verts[t[k]] * 3]
                                     : &tile.detailVerts[(detail.vertBase + t[k] - poly.vertCount) * 3];
                out.triangles.push_back(ToVector(v));
            }
            out.triangleColors.push_back(color);
        }
        for (int j = 0; j < poly.vertCount; ++j) {
            const int next = (j + 1) % poly.vertCount;
            // Edges with no neighbour are the surface's border; the others lead to another polygon.
            out.lines.push_back({ToVector(&tile.verts[poly.verts[j] * 3]), ToVector(&tile.verts[poly.verts[next] * 3]),
                                 poly.neis[j] == 0 ? kOuterEdge : kInnerEdge});
        }
    }
}

}  // namespace

NavDebugGeometry NavDebugView::Collect(Scene& scene, const Options& options) {
    NavDebugGeometry out;
    NavMeshSystem* system = scene.FindSystem<NavMeshSystem>();
    if (!system) return out;
    for (NavMeshSurface* surface : system->surfaces()) {
        if (!options.mesh || !surface->data() || !surface->data()->built()) continue;
        const dtNavMesh* mesh = surface->data()->navMesh();
        for (int i = 0; i < mesh->getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh->getTile(i);
            // The mesh has a fixed table of tile slots, and a slot without a header holds no tile.
            if (tile && tile->header) CollectTile(*tile, out);
        }
    }
    if (options.agents || options.paths) {
        for (NavMeshSurface* surface : system->surfaces()) {
            for (NavMeshAgent* agent : surface->agents()) {
                if (options.agents) {
                    out.agents.push_back({agent->nextPosition(), agent->velocity(), agent->steeringTarget(),
                                          agent->radius(), agent->height()});
                }
                if (options.paths && agent->hasPath()) out.paths.push_back(agent->path().corners);
            }
        }
    }
    if (options.obstacles) {
        for (NavMeshObstacle* obstacle : system->obstacles()) {
            const NavCarveShape shape = obstacle->WorldShape();
            const Color color = obstacle->carvesNow() ? kObstacle : kStandIn;
            const std::size_t n = shape.footprint.size();
            // The footprint lies on the ground plane, so its y is world z. Each corner adds a
            // bottom edge, a top edge and an upright; a footprint of four corners gives 12 lines.
            for (std::size_t i = 0; i < n; ++i) {
                const Vector2& a = shape.footprint[i];
                const Vector2& b = shape.footprint[(i + 1) % n];
                out.lines.push_back({{a.x, shape.bottom, a.y}, {b.x, shape.bottom, b.y}, color});
                out.lines.push_back({{a.x, shape.top, a.y}, {b.x, shape.top, b.y}, color});
                out.lines.push_back({{a.x, shape.bottom, a.y}, {a.x, shape.top, a.y}, color});
            }
        }
    }
    return out;
}

}  // namespace ik
