/*
 * Chooses the mesh and materials an object is drawn with, and reads, writes and hashes mesh fields
 * of scene files. A custom mesh takes precedence over the built-in shape, and a slot's private
 * material copy over the shared materials. Both kinds of private copy are made on first request,
 * by mesh() and GetMaterial, while sharedMesh and RenderMaterial only look things up. Renderers
 * enter a common list when enabled and leave it when disabled.
 */
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>

#include "engine/graphics/PrimitiveMesh.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {
std::vector<MeshRenderer*>& Enabled() {
    // Never destroyed: a scene still alive while statics are torn down (an exit from a lost display)
    // unregisters its components from a list that must still be there.
    static auto* list = new std::vector<MeshRenderer*>();
    return *list;
}
// Holds an empty function until SetMeshSource is called; Read tests for that before calling it.
MeshSource& Source() {
    static MeshSource source;
    return source;
}
}  // namespace

void SetMeshSource(MeshSource source) { Source() = std::move(source); }

// The value is a null, a reference string or an inline object. Null clears `v`; a failure leaves
// `v` as it was, because the new mesh is assigned last.
void FieldCodec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (j.is_string()) {
        if (!Source()) return ctx.Fail("a mesh reference needs the model loader, which is not registered");
        std::string error;
        std::shared_ptr<Mesh> found = Source()(j.get<std::string>(), error);
        if (!found) return ctx.Fail(error);
        v = std::move(found);
        return;
    }
    if (!j.is_object() || !j.contains("vertices") || !j.contains("indices")) {
        return ctx.Expected("a mesh object with \"vertices\" and \"indices\", or a model mesh reference", j);
    }
    auto mesh = std::make_shared<Mesh>(j.value("name", std::string("Inline")));
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Color> colors;
    MeshTopology topology = MeshTopology::Triangles;
    FieldCodec<std::vector<Vector3>>::Read(j["vertices"], vertices, ctx);
    FieldCodec<std::vector<std::uint32_t>>::Read(j["indices"], indices, ctx);
    if (j.contains("colors")) FieldCodec<std::vector<Color>>::Read(j["colors"], colors, ctx);
    if (j.contains("topology")) FieldCodec<MeshTopology>::Read(j["topology"], topology, ctx);
    // The parts were read into locals, so an error in one of them ends here before the mesh is
    // filled.
    if (!ctx.ok()) return;
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colors));
    mesh->SetIndices(std::move(indices), topology);
    if (!mesh->IsValid()) {
        return ctx.Fail(
            "the mesh has an index beyond its vertices, an unfinished triangle or line, or a colour "
            "count that differs from the vertex count");
    }
    // Normals are computed only after IsValid has passed. A line mesh gets none.
    if (topology == MeshTopology::Triangles) mesh->RecalculateNormals();
    v = std::move(mesh);
}

// Writes index list 0, the one Read fills. Normals are left out because Read computes them again
// for triangles.
Json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& v) {
    if (!v) return nullptr;
    Json out = {{"name", v->name},
                {"vertices", FieldCodec<std::vector<Vector3>>::Write(v->vertices())},
                {"indices", FieldCodec<std::vector<std::uint32_t>>::Write(v->GetIndices(0))},
                {"topology", FieldCodec<MeshTopology>::Write(v->GetTopology(0))}};
    if (!v->colors().empty()) out["colors"] = FieldCodec<std::vector<Color>>::Write(v->colors());
    return out;
}

void FieldCodec<std::shared_ptr<Mesh>>::Hash(StateHash& h, const std::shared_ptr<Mesh>& v) {
    // The presence byte comes first, so a null mesh still contributes to the hash.
    h.Add(static_cast<std::uint8_t>(v ? 1 : 0));
    if (!v) return;
    h.AddText(v->name);
    h.Add(v->contentHash());
}

// The custom mesh has to go, since sharedMesh would otherwise keep returning it instead of the new
// shape. Edits made through mesh() are lost with it unless someone else holds that mesh.
void MeshRenderer::SetPrimitive(PrimitiveType type) {
    _primitive = type;
    _customMesh.reset();
}

const Mesh* MeshRenderer::sharedMesh() const {
    if (_customMesh) return _customMesh.get();
    return PrimitiveMesh::Shared(_primitive).get();
}

// Create gives this renderer its own mesh, so edits do not reach the one from
// PrimitiveMesh::Shared. If it returns null, an empty mesh takes its place and the reference stays
// valid. A mesh given to SetMesh is returned as is, so its other holders see the edits.
Mesh& MeshRenderer::mesh() {
    if (!_customMesh) {
        auto copy = PrimitiveMesh::Create(_primitive);
        _customMesh = copy ? std::shared_ptr<Mesh>(std::move(copy)) : std::make_shared<Mesh>("Empty");
    }
    return *_customMesh;
}

Material* MeshRenderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0].Get(); }

void MeshRenderer::SetSharedMaterial(Material* material) { SetSharedMaterials({Ref<Material>(material)}); }

// Clearing the private copies destroys them, so references obtained earlier from GetMaterial must
// not be used after this call.
void MeshRenderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
    _materials = std::move(materials);
    _instances.clear();
}

// A negative slot counts as 0. Growing _instances moves only the pointers, so references to copies
// of other slots stay valid. Once made, a copy no longer follows changes to the shared material.
Material& MeshRenderer::GetMaterial(int slot) {
    auto i = static_cast<std::size_t>(std::max(0, slot));
    if (_instances.size() <= i) _instances.resize(i + 1);
    if (!_instances[i]) {
        // The copy starts as what the slot was drawn with.
        std::unique_ptr<Material> copy = RenderMaterial(slot).Clone();
        _instances[i] = std::move(copy);
    }
    return *_instances[i];
}

const Material& MeshRenderer::RenderMaterial(int slot) const {
    static const Material kDefault;
    auto i = static_cast<std::size_t>(std::max(0, slot));
    // The slot's own copy is checked before the shared list, so it is used even when there are no
    // shared materials.
    if (i < _instances.size() && _instances[i]) return *_instances[i];
    if (_materials.empty()) return kDefault;
    // Fewer materials than sub-meshes: the last one (or its private copy) covers the rest.
    const std::size_t last = std::min(i, _materials.size() - 1);
    // With 2 shared materials, slot 4 gives last = 1: the private copy of slot 1 is used if there
    // is one, else shared material 1.
    if (last != i && last < _instances.size() && _instances[last]) return *_instances[last];
    if (const Material* m = _materials[last].Get()) return *m;
    return kDefault;
}

// Without a mesh this is a box of zero size at the object's position.
Bounds MeshRenderer::bounds() const {
    const Mesh* m = sharedMesh();
    const Vector3 p = transform().position();
    if (!m) return {p, p};
    const Matrix4x4 world = transform().localToWorldMatrix();
    const Bounds& local = m->bounds();
    const Vector3 centre = MultiplyPoint(world, local.center());
    Bounds out{centre, centre};
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the corner number pick the signs of x, y and z: corner 5 is binary
        // 101, giving (+1, -1, +1). All eight corners are needed because a rotation can make any
        // of them the outermost on a world axis.
        Vector3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
        out.Encapsulate(MultiplyPoint(world, local.center() + local.extents() * sign));
    }
    return out;
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return Enabled(); }

void MeshRenderer::OnEnable() { Enabled().push_back(this); }

// std::erase keeps the order of the remaining entries, so the list stays in the order of enabling.
void MeshRenderer::OnDisable() { std::erase(Enabled(), this); }

// Private material copies are not declared as a field; "materials" covers the shared list only.
void MeshRenderer::Declare(Declaration<MeshRenderer>& d) {
    d.Field("mesh", &MeshRenderer::_primitive)
        .Field("customMesh", &MeshRenderer::_customMesh)
        .Field("materials", &MeshRenderer::_materials)
        .Field("color", &MeshRenderer::_tint);
}

}  // namespace ik
