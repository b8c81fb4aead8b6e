#pragma once
// Draws a mesh with materials at its object's transform. The mesh is a built-in shape ("mesh": "Cube") or a
// mesh made in code or written inline in the scene file ("customMesh": {"vertices": [[x, y, z], ...],
// "indices": [...], "topology": "Lines", "colors": [[r, g, b], ...]}); sub-mesh i is drawn with material i
// (the last material when there are fewer). The designer's "color" tints every material. "customMesh" may
// also name the mesh of a model's node ("models/stair_step.glb#StairStep"), found by the model layer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Bounds.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

template <>
struct EnumNames<PrimitiveType> {
    static constexpr std::array names{"None", "Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"};
};
template <>
struct EnumNames<MeshTopology> {
    static constexpr std::array names{"Triangles", "Lines"};
};

/// Finds the mesh a reference names ("models/ramp.glb#Ramp"): null with the reason in `error` when it cannot.
using MeshSource = std::function<std::shared_ptr<Mesh>(std::string_view reference, std::string& error)>;
/// Installs the finder of referenced meshes (the model layer does, when its components are registered).
void SetMeshSource(MeshSource source);

/// Inline meshes in scene files; copies of an object share the mesh.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext& ctx);
    static Json Write(const std::shared_ptr<Mesh>& v);
    /// The name and the digest the mesh keeps of its geometry: a model's mesh is not gone through again.
    static void Hash(StateHash& h, const std::shared_ptr<Mesh>& v);
    static void Remap(std::shared_ptr<Mesh>&, const CloneMap&) {}
};

/// Draws a mesh with materials.
class MeshRenderer : public Component {
public:
    /// The built-in shape drawn when no custom mesh is set.
    PrimitiveType primitive() const { return _primitive; }
    /// Draws a built-in shape (and forgets any custom mesh).
    void SetPrimitive(PrimitiveType type);
    /// Draws a mesh made in code (shared with whoever else holds it).
    void SetMesh(std::shared_ptr<Mesh> mesh) { _customMesh = std::move(mesh); }
    /// The mesh drawn: the custom one, else the built-in shape's; null when there is none.
    const Mesh* sharedMesh() const;
    /// An editable mesh: the custom one, or a private copy of the built-in shape made now.
    Mesh& mesh();

    /// The first shared material, or null.
    Material* sharedMaterial() const;
    /// Makes `material` the only shared material (drops private copies).
    void SetSharedMaterial(Material* material);
    /// The shared materials, one per sub-mesh.
    const std::vector<Ref<Material>>& sharedMaterials() const { return _materials; }
    /// Replaces the shared materials (drops private copies).
    void SetSharedMaterials(std::vector<Ref<Material>> materials);
    /// A private copy of material `slot`, made on first use, that only this renderer draws with.
    Material& GetMaterial(int slot);
    /// The private copy of the first material.
    Material& material() { return GetMaterial(0); }
    /// What slot `slot` is drawn with: the private copy, else the shared material, else a white "Lit" one.
    const Material& RenderMaterial(int slot) const;

    /// The tint multiplied into every material's colour (white by default).
    const Color& color() const { return _tint; }
    void SetColor(const Color& tint) { _tint = tint; }

    /// The mesh's bounds in world space (an axis-aligned box around the transformed box).
    Bounds bounds() const;

    /// Every active and enabled renderer, in the order they were enabled.
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<MeshRenderer>& d);

private:
    PrimitiveType _primitive = PrimitiveType::None;
    std::shared_ptr<Mesh> _customMesh;
    std::vector<Ref<Material>> _materials;
    std::vector<std::unique_ptr<Material>> _instances;
    Color _tint = Color::White();
};

}  // namespace ik
