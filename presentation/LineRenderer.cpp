/*
 * Turns a list of points into camera-facing quads, one per segment. Awake secures a renderer and
 * gives it a mesh; Rebuild then refills that mesh on each late update, so moved points, a moved
 * camera or a new colour show without further calls.
 */
#include "presentation/LineRenderer.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

void LineRenderer::Declare(Declaration<LineRenderer>& d) {
    d.Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Min(0.0)
        .Field("color", &LineRenderer::color)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::Awake() {
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) r = &gameObject().AddComponent<MeshRenderer>();
    _renderer = r;
    _mesh = std::make_shared<Mesh>("Line");
    r->SetMesh(_mesh);
    Rebuild();
}

void LineRenderer::Rebuild() {
    // Before Awake there is nothing to fill, so an early call does nothing.
    if (!_renderer || !_mesh) return;
    Transform& t = transform();
    std::vector<Vector3> world(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The work is done in world space, where the camera's position is; the corners are taken
        // back to object space below.
        world[i] = useWorldSpace ? positions[i] : t.TransformPoint(positions[i]);
    }
    const Camera* camera = Camera::main();
    // Without a main camera a fixed eye point stands in, so the line still gets a facing.
    const Vector3 eye = camera ? camera->transform().position() : Vector3(0.0f, 10.0f, -10.0f);
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    for (std::size_t i = 0; i + 1 < world.size(); ++i) {
        const Vector3 a = world[i], b = world[i + 1];
        // The offset is at right angles to both the segment and the view from its middle. For a
        // segment along x seen along z with width 0.1, the edges lie 0.05 above and below it.
        Vector3 side = Normalized(glm::cross(b - a, eye - (a + b) * 0.5f)) * (width * 0.5f);
        // Segments share no corners: three points give two quads with 8 vertices and 24 indices.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vector3& p : {a - side, a + side, b + side, b - side})
            vertices.push_back(t.InverseTransformPoint(p));
        // Both windings: the ribbon is seen from either side.
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3, base, base + 2, base + 1,
                                           base, base + 3, base + 2});
    }
    _mesh->Clear();
    _mesh->SetVertices(std::move(vertices));
    _mesh->SetTriangles(std::move(triangles));
    Material& m = _renderer->material();
    m.shader = "Unlit";
    m.SetColor(color);
}

}  // namespace ik
