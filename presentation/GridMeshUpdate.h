#pragma once
// A square grid of lines over [-0.5, 0.5] in x and y, bent into a saddle or a bowl by bendX and bendY (the
// centre raised to 0.25 x (bendX + bendY), the corners lowered as much), rebuilt from scratch every frame.
#include <memory>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Mesh;
class MeshRenderer;

/// The bending grid.
class GridMeshUpdate : public Component {
public:
    Ref<MeshRenderer> filter;
    int gridSize = 10;
    float bendX = 1.0f;
    float bendY = 0.0f;
    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> verticies;
    std::vector<std::uint32_t> indicies;

    /// Builds the grid's line mesh from the current fields.
    void Rebuild();

    void Start() override;
    void Update() override { Rebuild(); }
    static void Declare(Declaration<GridMeshUpdate>& d);

private:
    float gridSpacing = 0.0f, xMin = 0.0f, yMin = 0.0f, zMin = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f, zx1 = 0.0f, zx2 = 0.0f, zy1 = 0.0f, zy2 = 0.0f;
};

}  // namespace ik
