/*
 * Builds a line mesh from a height formula. Start prepares the mesh and an unlit white material,
 * and Rebuild, run again on each update, recomputes the points from the current fields and hands
 * the mesh to the renderer. Changes to the size or bends thus show at the next update.
 */
#include "presentation/GridMeshUpdate.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace ik {

void GridMeshUpdate::Declare(Declaration<GridMeshUpdate>& d) {
    d.Field("filter", &GridMeshUpdate::filter)
        .Field("gridSize", &GridMeshUpdate::gridSize)
        .Range(1, 1000)
        .Field("bendX", &GridMeshUpdate::bendX)
        .Field("bendY", &GridMeshUpdate::bendY);
}

void GridMeshUpdate::Start() {
    if (!filter) filter = GetComponent<MeshRenderer>();
    mesh = std::make_shared<Mesh>("Grid");
    if (filter) {
        Material& m = filter->material();
        m.shader = "Unlit";
        m.SetColor(Color::White());
    }
    Rebuild();
}

void GridMeshUpdate::Rebuild() {
    if (!mesh) return;
    const int g = gridSize;
    gridSpacing = 1.0f / static_cast<float>(g);
    xMin = yMin = gridSpacing * static_cast<float>(g) * 0.5f;
    // With bendX 1 and bendY 0 this is 0.125: the centre gets z = 0.25 and the edges at x = -0.5
    // and 0.5 get -0.25.
    zMin = (0.25f * bendX + 0.25f * bendY) * 0.5f;
    verticies = {};
    indicies = {};
    for (int i = 0; i <= g; ++i) {
        for (int j = 0; j <= g; ++j) {
            x1 = static_cast<float>(i) * gridSpacing - xMin;
            x2 = static_cast<float>(i + 1) * gridSpacing - xMin;
            y1 = static_cast<float>(j) * gridSpacing - yMin;
            y2 = static_cast<float>(j + 1) * gridSpacing - yMin;
            zx1 = 2.0f * bendX * x1 * x1 - zMin;
            zx2 = 2.0f * bendX * x2 * x2 - zMin;
            zy1 = 2.0f * bendY * y1 * y1 - zMin;
            zy2 = 2.0f * bendY * y2 * y2 - zMin;
            // The loops include g so that the last row and column get their lines; this test drops
            // the segment that would leave the grid. A size of 10 gives 110 segments each way, 440
            // vertices in all.
            if (i != g) {
                verticies.emplace_back(x1, y1, -zx1 - zy1);
                verticies.emplace_back(x2, y1, -zx2 - zy1);
            }
            if (j != g) {
                verticies.emplace_back(x1, y1, -zx1 - zy1);
                verticies.emplace_back(x1, y2, -zx1 - zy2);
            }
        }
    }
    indicies.resize(verticies.size());
    // Each segment has its own two vertices, so the indices simply count up in pairs.
    for (std::size_t k = 0; k < indicies.size(); ++k) indicies[k] = static_cast<std::uint32_t>(k);
    mesh->Clear();
    mesh->SetVertices(verticies);
    mesh->SetIndices(indicies, MeshTopology::Lines);
    if (filter) filter->SetMesh(mesh);
}

}  // namespace ik
