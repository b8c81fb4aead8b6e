#pragma once
// A line through points, drawn as a flat ribbon of `width` that turns to face the main camera. It builds its
// mesh into the MeshRenderer of its object (added when missing) after the late update, in the object's own
// space unless useWorldSpace.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Mesh;
class MeshRenderer;

/// A ribbon through points.
class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    float width = 0.1f;
    Color color = Color::White();
    bool useWorldSpace = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    Vector3 GetPosition(int index) const { return positions.at(static_cast<std::size_t>(index)); }
    void SetPosition(int index, const Vector3& p) { positions.at(static_cast<std::size_t>(index)) = p; }
    /// Builds the ribbon now (done every late update).
    void Rebuild();

    void Awake() override;
    void LateUpdate() override { Rebuild(); }
    static void Declare(Declaration<LineRenderer>& d);

private:
    Ref<MeshRenderer> _renderer;
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace ik
