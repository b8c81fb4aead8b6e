// Reads glTF 2.0 through tinygltf (Debian's libtinygltf), then checks and converts what the game uses:
// triangle primitives with positions and optionally normals, colours, texture coordinates, joints and weights;
// node transforms (TRS or a matrix); skins with their inverse bind matrices; and clips with linear or step
// channels of translation, rotation and scale. Every accessor is bounds-checked against its buffer before it
// is read, so a truncated or hostile file is refused with a message instead of read past its end.
#include <tiny_gltf.h>

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/model/ModelAsset.h"

namespace ik {
namespace {

// Longest joint list ReadSkins accepts; a skin with more fails the load.
constexpr int kMaxJointsPerSkin = 64;

// The X mirror between glTF's right-handed space and ours.
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
// Mirroring X keeps a turn about the X axis and reverses turns about Y and Z, hence the two
// negated parts. The constructor takes w first: +90 degrees about Y, (w 0.707, y 0.707), becomes
// (w 0.707, y -0.707), which is -90 degrees.
Quaternion Mirror(const Quaternion& q) { return Quaternion(q.w, q.x, -q.y, -q.z); }
// The flip is its own inverse, so s * m * s is the same transform expressed in mirrored space. A
// translation of (2, 3, 4) becomes (-2, 3, 4), while the top-left entry is negated twice and stays
// as it was.
Matrix4x4 Mirror(const Matrix4x4& m) {
    Matrix4x4 s(1.0f);
    s[0][0] = -1.0f;
    return s * m * s;
}

// Copies accessor data out of the glTF buffers into plain arrays and reports each refusal to the
// load context. It keeps references only, so the model and the context must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& gltf, LoadContext& ctx) : _gltf(gltf), _ctx(ctx) {}

    // Reads accessor `index` as `width` floats per element (normalised integers become 0..1, plain integers
    // their value). False, with a message naming `what`, when the accessor is missing, of the wrong shape or
    // reaches past its buffer.
    bool Floats(int index, int width, std::vector<float>& out, const std::string& what) {
        // Emptied first, so a refusal by one of the checks below leaves no values of an earlier
        // call behind.
        out.clear();
        if (index < 0 || static_cast<std::size_t>(index) >= _gltf.accessors.size()) {
            return Fail(fmt::format("{}: accessor {} does not exist", what, index));
        }
        const tinygltf::Accessor& a = _gltf.accessors[static_cast<std::size_t>(index)];
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (components != width) {
            return Fail(fmt::format("{}: accessor {} has {} components per element, expected {}", what, index,
                                    components, width));
        }
        // A sparse accessor replaces some elements from a second pair of views; reading the base
        // view alone would give wrong values.
        if (a.sparse.isSparse) return Fail(fmt::format("{}: sparse accessors are not supported", what));
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= _gltf.bufferViews.size()) {
            return Fail(fmt::format("{}: accessor {} has no buffer view", what, index));
        }
        const tinygltf::BufferView& view = _gltf.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= _gltf.buffers.size()) {
            return Fail(fmt::format("{}: buffer view {} has no buffer", what, a.bufferView));
        }
        const std::vector<unsigned char>& data = _gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
        const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        if (componentSize <= 0) return Fail(fmt::format("{}: unknown component type {}", what, a.componentType));
        const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(width);
        // A stride of 0 means tightly packed. Three floats take 12 bytes, so packed positions lie
        // 12 bytes apart, while positions interleaved with normals lie 24 apart.
        const std::size_t stride = view.byteStride ? view.byteStride : element;
        if (stride < element)
            return Fail(fmt::format("{}: buffer view {} has a stride shorter than one element", what, a.bufferView));
        const std::size_t start = view.byteOffset + a.byteOffset;
        const std::size_t count = a.count;
        if (count > 0) {
            // The end of the last element, not stride * count, because nothing has to follow that
            // element. Three positions with stride 24 from offset 0 need 48 + 12 = 60 bytes, not
            // 72. An empty accessor skips this, since count - 1 would wrap around.
            const std::size_t last = start + stride * (count - 1) + element;
            if (last > view.byteOffset + view.byteLength || last > data.size() || last < start) {
                return Fail(fmt::format("{}: accessor {} reaches past the end of its buffer", what, index));
            }
        }
        out.resize(count * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = data.data() + start + stride * i;
            for (int c = 0; c < width; ++c) {
                const unsigned char* q = p + static_cast<std::size_t>(c * componentSize);
                float v = 0.0f;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT:
                        // Copied bytewise, as here and below, because the buffer gives no promise
                        // that q is aligned for the type.
                        std::memcpy(&v, q, 4);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        // A normalised 51 reads as 0.2 and 255 as 1; without the flag 51 stays 51,
                        // which is what joint numbers need.
                        v = a.normalized ? *q / 255.0f : *q;
                        break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE: {
                        const auto b = static_cast<std::int8_t>(*q);
                        // Signed bytes reach -128, and -128 / 127 is about -1.008, so the low end
                        // is clamped to keep the range -1..1. The 16-bit case below does the same
                        // for -32768.
                        v = a.normalized ? std::max(b / 127.0f, -1.0f) : b;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t s;
                        std::memcpy(&s, q, 2);
                        v = a.normalized ? s / 65535.0f : s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        std::int16_t s;
                        std::memcpy(&s, q, 2);
                        v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        std::uint32_t s;
                        std::memcpy(&s, q, 4);
                        v = static_cast<float>(s);
                        break;
                    }
                    default:
                        return Fail(fmt::format("{}: unsupported component type {}", what, a.componentType));
                }
                // Stops NaN and infinity from float data here, so the callers' comparisons and
                // sums work on finite input.
                if (!std::isfinite(v)) return Fail(fmt::format("{}: element {} is not a finite number", what, i));
                // The result is one flat array: component c of element i is at i * width + c, and
                // callers get the element count back by dividing the size by the width.
                out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = v;
            }
        }
        return true;
    }

    // Picks the route by component type: 32-bit indices are copied as integers by UInts, while
    // 8-bit and 16-bit ones go through Floats, which holds them exactly since 65535 is far below
    // 2^24. Signed and float types are refused.
    bool Indices(int index, std::vector<std::uint32_t>& out, const std::string& what) {
        std::vector<float> f;
        // An index out of range skips this block and reaches Floats, which reports the missing
        // accessor.
        if (index >= 0 && static_cast<std::size_t>(index) < _gltf.accessors.size()) {
            const int type = _gltf.accessors[static_cast<std::size_t>(index)].componentType;
            if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                // Read exactly: a float holds integers only up to 2^24.
                return UInts(index, out, what);
            }
            if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                return Fail(fmt::format("{}: indices must be unsigned integers", what));
            }
        }
        if (!Floats(index, 1, f, what)) return false;
        out.assign(f.begin(), f.end());
        return true;
    }

    // Copies 32-bit values without passing through float. The caller must already know that the
    // index exists and that the component type is unsigned int, as Indices does; neither is
    // checked again here.
    bool UInts(int index, std::vector<std::uint32_t>& out, const std::string& what) {
        const tinygltf::Accessor& a = _gltf.accessors[static_cast<std::size_t>(index)];
        std::vector<float> probe;
        // Bounds and shape checks first, with the same rules as Floats.
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= _gltf.bufferViews.size()) {
            return Fail(fmt::format("{}: accessor {} has no buffer view", what, index));
        }
        const tinygltf::BufferView& view = _gltf.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= _gltf.buffers.size()) {
            return Fail(fmt::format("{}: buffer view {} has no buffer", what, a.bufferView));
        }
        const auto& data = _gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
        const std::size_t stride = view.byteStride ? view.byteStride : 4;
        const std::size_t start = view.byteOffset + a.byteOffset;
        if (a.count > 0) {
            const std::size_t last = start + stride * (a.count - 1) + 4;
            // Each value takes 4 bytes, so a shorter stride would make neighbours overlap, and the
            // last value must end inside both the view and the buffer.
            if (stride < 4 || last > view.byteOffset + view.byteLength || last > data.size()) {
                return Fail(fmt::format("{}: accessor {} reaches past the end of its buffer", what, index));
            }
        }
        out.resize(a.count);
        for (std::size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], data.data() + start + stride * i, 4);
        return true;
    }

    // Returns false so that a check can record its message and leave its function in one
    // statement.
    bool Fail(const std::string& what) {
        _ctx.Fail(what);
        return false;
    }

private:
    const tinygltf::Model& _gltf;
    LoadContext& _ctx;
};

// Fills the nodes in steps: transforms first, then parent links, then a check for cycles, and the
// roots last. Nodes keep their glTF index, because children, skin joints and animation channels
// refer to them by number. It carries on after most faults so that one load reports several of
// them.
void ReadNodes(const tinygltf::Model& gltf, ModelAsset& model, LoadContext& ctx) {
    model.nodes.resize(gltf.nodes.size());
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i) {
        const tinygltf::Node& g = gltf.nodes[i];
        ModelAsset::Node& n = model.nodes[i];
        // Clips address nodes by name, so an unnamed node gets one from its index, such as
        // "Node3".
        n.name = g.name.empty() ? fmt::format("Node{}", i) : g.name;
        if (g.matrix.size() == 16) {
            Matrix4x4 m;
            // glTF and glm both store matrices column by column, so the sixteen numbers are copied
            // in order.
            for (int k = 0; k < 16; ++k)
                glm::value_ptr(m)[k] = static_cast<float>(g.matrix[static_cast<std::size_t>(k)]);
            // Mirrored before it is taken apart, so position, rotation and scale all come out in
            // our space.
            m = Mirror(m);
            n.position = Vector3(m[3]);
            // The length of each basis column is the scale along that axis: a Y column of (0, 2,
            // 0) gives 2.
            n.scale = {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
            // Must come before the division below, which needs non-zero lengths to leave pure
            // rotation columns.
            if (n.scale.x <= 0.0f || n.scale.y <= 0.0f || n.scale.z <= 0.0f) {
                ctx.Fail(fmt::format("node '{}': its matrix has a zero scale", n.name));
                continue;
            }
            glm::mat3 r(Vector3(m[0]) / n.scale.x, Vector3(m[1]) / n.scale.y, Vector3(m[2]) / n.scale.z);
            n.rotation = glm::normalize(glm::quat_cast(r));
        } else {
            if (g.translation.size() == 3) {
                n.position = Mirror(Vector3(static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]),
                                            static_cast<float>(g.translation[2])));
            }
            if (g.rotation.size() == 4) {
                // glTF stores x, y, z, w, while this constructor takes w first.
                Quaternion q(static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                             static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]));
                // Written as a negated test so that a NaN length fails as well. A length of 1.005
                // passes and is normalised below; 1.02 is refused.
                if (!(std::abs(glm::length(q) - 1.0f) < 0.01f)) {
                    ctx.Fail(fmt::format("node '{}': its rotation is not a unit quaternion", n.name));
                    continue;
                }
                n.rotation = glm::normalize(Mirror(q));
            }
            if (g.scale.size() == 3) {
                // Scale is not mirrored: flipping X before and after a scale along the axes leaves
                // its factors unchanged.
                n.scale = Vector3(static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]),
                                  static_cast<float>(g.scale[2]));
            }
        }
        // -1 stands for no mesh and passes. The size is cast to int because in an unsigned
        // comparison -1 would turn into a huge number and be refused; the skin test works the same
        // way.
        if (g.mesh >= static_cast<int>(gltf.meshes.size())) {
            ctx.Fail(fmt::format("node '{}': mesh {} does not exist", n.name, g.mesh));
        }
        if (g.skin >= static_cast<int>(gltf.skins.size())) {
            ctx.Fail(fmt::format("node '{}': skin {} does not exist", n.name, g.skin));
        }
        n.mesh = g.mesh;
        n.skin = g.skin;
    }
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i) {
        for (int c : gltf.nodes[i].children) {
            // Keeps every node to one parent. A child that already has one is refused, which also
            // catches a child listed twice, and so is a node that lists itself.
            if (c < 0 || static_cast<std::size_t>(c) >= model.nodes.size() ||
                model.nodes[static_cast<std::size_t>(c)].parent >= 0 || static_cast<std::size_t>(c) == i) {
                ctx.Fail(
                    fmt::format("node '{}': child {} does not exist or has another parent", model.nodes[i].name, c));
                continue;
            }
            model.nodes[static_cast<std::size_t>(c)].parent = static_cast<int>(i);
            model.nodes[i].children.push_back(c);
        }
    }
    // A cycle would leave nodes without a way up to a root: walk up from each with a step limit.
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        int n = static_cast<int>(i);
        std::size_t steps = 0;
        // Without a cycle, a walk over N nodes leaves the top after N steps at most. With two
        // nodes that are each other's child, n is still a valid node after three steps, which
        // proves the loop.
        while (n >= 0 && steps <= model.nodes.size()) {
            n = model.nodes[static_cast<std::size_t>(n)].parent;
            ++steps;
        }
        if (n >= 0) {
            ctx.Fail(fmt::format("node '{}' is its own ancestor", model.nodes[i].name));
            // One message is enough, as the other nodes on the loop would report the same fault.
            return;
        }
    }
    // The default scene is negative when the file names none, and the first scene is used then.
    const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < gltf.scenes.size()) {
        for (int r : gltf.scenes[static_cast<std::size_t>(scene)].nodes) {
            // A scene root with a parent would be reached twice, once as a root and once through
            // that parent.
            if (r < 0 || static_cast<std::size_t>(r) >= model.nodes.size() ||
                model.nodes[static_cast<std::size_t>(r)].parent >= 0) {
                ctx.Fail(fmt::format("scene {}: root {} does not exist or has a parent", scene, r));
                continue;
            }
            model.roots.push_back(r);
        }
    } else {
        // With no such scene in the file, every node without a parent becomes a root.
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
    }
}

// Joins the primitives of each glTF mesh into one Mesh: their vertices are appended to shared
// arrays, and each primitive becomes a triangle part of its own. One Mesh is added per glTF mesh,
// in order, so the mesh numbers stored in the nodes stay right.
void ReadMeshes(const tinygltf::Model& gltf, ModelAsset& model, Reader& reader, LoadContext& ctx) {
    for (std::size_t mi = 0; mi < gltf.meshes.size(); ++mi) {
        const tinygltf::Mesh& gm = gltf.meshes[mi];
        auto mesh = std::make_shared<Mesh>(gm.name.empty() ? fmt::format("Mesh{}", mi) : gm.name);
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<Vector4> joints, weights;
        // Looked up over all primitives beforehand: if one of them has an attribute, the array
        // must cover every vertex of the mesh, so the primitives without it have to be padded.
        bool anyNormals = false, anyColors = false, anyUvs = false, anySkin = false;
        for (const auto& p : gm.primitives) {
            anyNormals |= p.attributes.count("NORMAL") > 0;
            anyColors |= p.attributes.count("COLOR_0") > 0;
            anyUvs |= p.attributes.count("TEXCOORD_0") > 0;
            anySkin |= p.attributes.count("JOINTS_0") > 0;
        }
        int part = 0;
        for (std::size_t pi = 0; pi < gm.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = gm.primitives[pi];
            const std::string where = fmt::format("mesh '{}', primitive {}", mesh->name, pi);
            // -1 is the loader's value for a mode that was not set and counts as triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
                ctx.Fail(where + ": only triangle lists are supported");
                continue;
            }
            auto attribute = [&](const char* name) {
                auto it = p.attributes.find(name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            std::vector<float> pos, nrm, col, uv, jnt, wgt;
            if (attribute("POSITION") < 0) {
                ctx.Fail(where + ": no POSITION attribute");
                continue;
            }
            if (!reader.Floats(attribute("POSITION"), 3, pos, where + ", POSITION")) continue;
            const std::size_t n = pos.size() / 3;
            // Vertices gathered from earlier primitives; added to this primitive's indices further
            // down.
            const std::size_t base = positions.size();
            // Each attribute must have one element per position, or the shared arrays would slip
            // out of step for every later primitive.
            auto sameCount = [&](const std::vector<float>& v, int width, const char* name) {
                if (v.size() == n * static_cast<std::size_t>(width)) return true;
                ctx.Fail(fmt::format("{}, {}: {} elements for {} positions", where, name, v.size() / width, n));
                return false;
            };
            for (std::size_t i = 0; i < n; ++i)
                positions.push_back(Mirror(Vector3(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2])));
            if (anyNormals) {
                if (attribute("NORMAL") >= 0 && reader.Floats(attribute("NORMAL"), 3, nrm, where + ", NORMAL") &&
                    sameCount(nrm, 3, "NORMAL")) {
                    for (std::size_t i = 0; i < n; ++i)
                        normals.push_back(Mirror(Vector3(nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2])));
                } else {
                    // Earlier primitives have already filled their slots, so growing to the
                    // position count pads just this primitive's vertices. Colours and texture
                    // coordinates below are padded the same way.
                    normals.resize(positions.size(), Vector3(0, 1, 0));
                }
            }
            if (anyColors) {
                const int c = attribute("COLOR_0");
                // The width comes from the accessor because colours may have three or four
                // components; with three, alpha becomes 1.
                const int width = c >= 0 ? tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(
                                               gltf.accessors[static_cast<std::size_t>(c)].type))
                                         : 4;
                if (c >= 0 && (width == 3 || width == 4) && reader.Floats(c, width, col, where + ", COLOR_0") &&
                    sameCount(col, width, "COLOR_0")) {
                    for (std::size_t i = 0; i < n; ++i) {
                        const float* v = &col[i * static_cast<std::size_t>(width)];
                        colors.push_back({v[0], v[1], v[2], width == 4 ? v[3] : 1.0f});
                    }
                } else {
                    if (c >= 0 && width != 3 && width != 4) ctx.Fail(where + ", COLOR_0: expected 3 or 4 components");
                    colors.resize(positions.size(), Color::White());
                }
            }
            if (anyUvs) {
                if (attribute("TEXCOORD_0") >= 0 &&
                    reader.Floats(attribute("TEXCOORD_0"), 2, uv, where + ", TEXCOORD_0") &&
                    sameCount(uv, 2, "TEXCOORD_0")) {
                    for (std::size_t i = 0; i < n; ++i) uvs.push_back({uv[2 * i], uv[2 * i + 1]});
                } else {
                    uvs.resize(positions.size(), Vector2(0.0f));
                }
            }
            if (anySkin) {
                // Unlike the other attributes there is no default here: once one primitive is
                // skinned, a primitive without joints and weights is a fault.
                if (attribute("JOINTS_0") >= 0 && attribute("WEIGHTS_0") >= 0 &&
                    reader.Floats(attribute("JOINTS_0"), 4, jnt, where + ", JOINTS_0") &&
                    reader.Floats(attribute("WEIGHTS_0"), 4, wgt, where + ", WEIGHTS_0") &&
                    sameCount(jnt, 4, "JOINTS_0") && sameCount(wgt, 4, "WEIGHTS_0")) {
                    for (std::size_t i = 0; i < n; ++i) {
                        Vector4 j(jnt[4 * i], jnt[4 * i + 1], jnt[4 * i + 2], jnt[4 * i + 3]);
                        Vector4 w(wgt[4 * i], wgt[4 * i + 1], wgt[4 * i + 2], wgt[4 * i + 3]);
                        const float sum = w.x + w.y + w.z + w.w;
                        // Weights are scaled to a sum of 1, so (2, 1, 1, 0) becomes (0.5, 0.25,
                        // 0.25, 0). That needs a positive sum, and negative weights are refused
                        // even when the sum is positive.
                        if (!(sum > 1e-6f) || w.x < 0 || w.y < 0 || w.z < 0 || w.w < 0) {
                            ctx.Fail(fmt::format("{}, WEIGHTS_0: vertex {} has weights that are negative or sum to 0",
                                                 where, i));
                            // This leaves the joint arrays short, but the recorded failure makes
                            // Read drop the whole model.
                            break;
                        }
                        joints.push_back(j);
                        weights.push_back(w / sum);
                    }
                } else {
                    ctx.Fail(where + ": a mesh with bone weights needs JOINTS_0 and WEIGHTS_0 on every primitive");
                }
            }
            std::vector<std::uint32_t> indices;
            if (p.indices >= 0) {
                if (!reader.Indices(p.indices, indices, where + ", indices")) continue;
            } else {
                // Without indices, the vertices form triangles in the order they are stored: 0 1
                // 2, then 3 4 5.
                for (std::size_t i = 0; i < n; ++i) indices.push_back(static_cast<std::uint32_t>(i));
            }
            if (indices.size() % 3 != 0) {
                ctx.Fail(fmt::format("{}: {} indices do not make whole triangles", where, indices.size()));
                continue;
            }
            for (std::uint32_t& i : indices) {
                // Tested against this primitive's own count before the shift; afterwards a bad
                // index could land on a vertex of another primitive unnoticed. For example, with
                // 24 vertices gathered before, index 5 becomes 29.
                if (i >= n) {
                    ctx.Fail(fmt::format("{}: index {} is beyond its {} vertices", where, i, n));
                    break;
                }
                i += static_cast<std::uint32_t>(base);
            }
            // The index order is kept, so the X mirror turns triangles that ran counter-clockwise,
            // seen from the front, into clockwise ones.
            mesh->SetTriangles(std::move(indices), part++);
        }
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetColors(std::move(colors));
        mesh->SetUVs(std::move(uvs));
        mesh->SetBoneWeights(std::move(joints), std::move(weights));
        // Comes after the triangles and positions are set, and applies only when no primitive
        // brought normals.
        if (mesh->normals().empty()) mesh->RecalculateNormals();
        model.meshes.push_back(std::move(mesh));
    }
}

// Works in two stages: it first reads each skin's joints and inverse bind matrices, then goes
// through the nodes to attach those matrices to the meshes they use. It therefore needs the nodes
// and meshes to be read already.
void ReadSkins(const tinygltf::Model& gltf, ModelAsset& model, Reader& reader, LoadContext& ctx) {
    std::vector<std::vector<Matrix4x4>> inverseBinds;
    for (std::size_t si = 0; si < gltf.skins.size(); ++si) {
        const tinygltf::Skin& gs = gltf.skins[si];
        ModelAsset::Skin skin;
        skin.name = gs.name.empty() ? fmt::format("Skin{}", si) : gs.name;
        const std::string where = fmt::format("skin '{}'", skin.name);
        if (gs.joints.empty() || gs.joints.size() > kMaxJointsPerSkin) {
            ctx.Fail(fmt::format("{}: {} joints, expected 1 to {}", where, gs.joints.size(), kMaxJointsPerSkin));
        }
        for (int j : gs.joints) {
            if (j < 0 || static_cast<std::size_t>(j) >= model.nodes.size()) {
                ctx.Fail(fmt::format("{}: joint node {} does not exist", where, j));
                continue;
            }
            // The order matters: a vertex's joint numbers are positions in this list, not node
            // numbers.
            skin.joints.push_back(j);
        }
        // Identity matrices stay in place when the file gives none.
        std::vector<Matrix4x4> binds(skin.joints.size(), Matrix4x4(1.0f));
        if (gs.inverseBindMatrices >= 0) {
            std::vector<float> m;
            if (reader.Floats(gs.inverseBindMatrices, 16, m, where + ", inverseBindMatrices")) {
                if (m.size() != 16 * gs.joints.size()) {
                    ctx.Fail(fmt::format("{}: {} inverse bind matrices for {} joints", where, m.size() / 16,
                                         gs.joints.size()));
                } else {
                    for (std::size_t k = 0; k < binds.size(); ++k) {
                        Matrix4x4 b;
                        std::memcpy(glm::value_ptr(b), &m[16 * k], 16 * sizeof(float));
                        // Vertices were mirrored too, so the matrix has to match: the mirrored
                        // matrix applied to a mirrored vertex gives the mirror of the original
                        // result.
                        binds[k] = Mirror(b);
                    }
                }
            }
        }
        // Added for every skin, even one with faults, so that both lists share the same index.
        inverseBinds.push_back(std::move(binds));
        model.skins.push_back(std::move(skin));
    }
    // A skinned mesh carries the bind poses of its skin; a mesh shared by nodes with different skins gets a
    // copy per skin.
    for (ModelAsset::Node& n : model.nodes) {
        // Mesh numbers need no upper check here, because ReadNodes reported any beyond the end and
        // Read stopped on that.
        if (n.mesh < 0 || n.skin < 0 || static_cast<std::size_t>(n.skin) >= model.skins.size()) continue;
        auto& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
        const auto& binds = inverseBinds[static_cast<std::size_t>(n.skin)];
        if (mesh->boneIndices().empty()) {
            ctx.Fail(fmt::format("node '{}': its mesh '{}' has a skin but no bone weights", n.name, mesh->name));
            continue;
        }
        for (const Vector4& j : mesh->boneIndices()) {
            // All four joint numbers must be in the list, including those whose weight is 0.
            if (j.x >= binds.size() || j.y >= binds.size() || j.z >= binds.size() || j.w >= binds.size()) {
                ctx.Fail(fmt::format("node '{}': mesh '{}' names a joint beyond the {} of skin '{}'", n.name,
                                     mesh->name, binds.size(), model.skins[static_cast<std::size_t>(n.skin)].name));
                break;
            }
        }
        // If two nodes use mesh 0 with skins whose matrices differ, the first keeps mesh 0 and the
        // second gets a copy at the end of the list. Equal matrices need no copy, and the mesh
        // stays shared.
        if (!mesh->bindposes().empty() && mesh->bindposes() != binds) {
            auto copy = std::make_shared<Mesh>(*mesh);
            // Adding to the list can move its storage and leave the reference `mesh` dangling, so
            // only `copy` is used from here on.
            model.meshes.push_back(copy);
            n.mesh = static_cast<int>(model.meshes.size() - 1);
            copy->SetBindposes(binds);
        } else {
            mesh->SetBindposes(binds);
        }
    }
}

// Turns each glTF animation into a PoseClip. Every key becomes four numbers: x, y, z, w for a
// rotation, and three values followed by 0 for a position or scale. A faulty channel is reported
// and left out, and the rest are still checked.
void ReadClips(const tinygltf::Model& gltf, ModelAsset& model, Reader& reader, LoadContext& ctx) {
    for (std::size_t ai = 0; ai < gltf.animations.size(); ++ai) {
        const tinygltf::Animation& ga = gltf.animations[ai];
        auto clip = std::make_shared<PoseClip>();
        clip->name = ga.name.empty() ? fmt::format("Clip{}", ai) : ga.name;
        const std::string where = fmt::format("clip '{}'", clip->name);
        for (std::size_t ci = 0; ci < ga.channels.size(); ++ci) {
            const tinygltf::AnimationChannel& gc = ga.channels[ci];
            if (gc.target_path == "weights") continue;  // morph targets: not used by the game
            if (gc.target_node < 0 || static_cast<std::size_t>(gc.target_node) >= model.nodes.size() ||
                gc.sampler < 0 || static_cast<std::size_t>(gc.sampler) >= ga.samplers.size()) {
                ctx.Fail(fmt::format("{}, channel {}: no such node or sampler", where, ci));
                continue;
            }
            const tinygltf::AnimationSampler& gs = ga.samplers[static_cast<std::size_t>(gc.sampler)];
            // Cubic-spline output holds three values per key, two of them tangents, so it cannot
            // be read as plain keys.
            if (gs.interpolation == "CUBICSPLINE") {
                ctx.Fail(fmt::format("{}, channel {}: cubic-spline keys are not supported", where, ci));
                continue;
            }
            PoseClip::Channel c;
            // The target is stored by name rather than node number, so a clip can be applied to
            // another model with the same joint names.
            c.target = model.nodes[static_cast<std::size_t>(gc.target_node)].name;
            int width = 3;
            if (gc.target_path == "rotation") {
                c.property = PoseClip::Property::Rotation;
                width = 4;
            } else if (gc.target_path == "translation") {
                c.property = PoseClip::Property::Position;
            } else if (gc.target_path == "scale") {
                c.property = PoseClip::Property::Scale;
            } else {
                ctx.Fail(fmt::format("{}, channel {}: unknown target path '{}'", where, ci, gc.target_path));
                continue;
            }
            std::vector<float> times, values;
            if (!reader.Floats(gs.input, 1, times, fmt::format("{}, channel {} times", where, ci)) ||
                !reader.Floats(gs.output, width, values, fmt::format("{}, channel {} values", where, ci))) {
                continue;
            }
            // Every time needs exactly one value: 10 rotation keys mean 10 times and 40 floats.
            if (values.size() != times.size() * static_cast<std::size_t>(width)) {
                ctx.Fail(fmt::format("{}, channel {}: {} times and {} values", where, ci, times.size(),
                                     values.size() / static_cast<std::size_t>(width)));
                continue;
            }
            c.times = times;
            for (std::size_t k = 0; k < times.size(); ++k) {
                const float* v = &values[k * static_cast<std::size_t>(width)];
                if (c.property == PoseClip::Property::Rotation) {
                    // Reordered to w first for the constructor, mirrored, then stored as x, y, z,
                    // w.
                    const Quaternion q = Mirror(Quaternion(v[3], v[0], v[1], v[2]));
                    c.values.emplace_back(q.x, q.y, q.z, q.w);
                } else if (c.property == PoseClip::Property::Position) {
                    // Kept as an offset from the node's rest position, so one clip fits characters of
                    // different sizes that share joint names.
                    const Vector3 rest = model.nodes[static_cast<std::size_t>(gc.target_node)].position;
                    // The rest position is already mirrored, so the key is mirrored before the
                    // subtraction. With a file position of (1, 2, 0) and a key of (1, 2.5, 0),
                    // this is (-1, 2.5, 0) - (-1, 2, 0) = (0, 0.5, 0).
                    c.values.emplace_back(Mirror(Vector3(v[0], v[1], v[2])) - rest, 0.0f);
                } else {
                    c.values.emplace_back(v[0], v[1], v[2], 0.0f);
                }
            }
            if (gs.interpolation == "STEP") {
                // A step holds each key until the next: two keys a hair apart make the same with linear keys.
                PoseClip::Channel stepped = c;
                stepped.times.clear();
                stepped.values.clear();
                for (std::size_t k = 0; k < c.times.size(); ++k) {
                    if (k > 0) {
                        // Keys A at 0 and B at 1 become A at 0, A at 0.9999 and B at 1. The max
                        // keeps the extra key from falling before the previous one when two keys
                        // are closer than 0.0001.
                        stepped.times.push_back(std::max(c.times[k] - 1e-4f, c.times[k - 1]));
                        stepped.values.push_back(c.values[k - 1]);
                    }
                    stepped.times.push_back(c.times[k]);
                    stepped.values.push_back(c.values[k]);
                }
                c = std::move(stepped);
            }
            // The clip lasts as long as its longest channel, taking the last key as the latest. A
            // channel without keys has no last element to read.
            if (!c.times.empty()) clip->duration = std::max(clip->duration, c.times.back());
            clip->channels.push_back(std::move(c));
        }
        if (std::string fault = clip->Check(); !fault.empty()) ctx.Fail(where + ": " + fault);
        model.clips.push_back(std::move(clip));
    }
}

}  // namespace

// Parses the bytes, then builds the model in a fixed order: nodes, meshes, skins, clips. Any fault
// found on the way gives a null result, with the messages left in the context.
std::unique_ptr<ModelAsset> ModelAsset::Read(const std::vector<unsigned char>& bytes, std::string_view file,
                                             LoadContext& ctx) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string error, warning;
    // The binary form starts with these four letters; anything else is parsed as JSON text. The
    // size test comes first so that the comparison stays within a short input.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const auto size = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu));
    bool ok = binary ? loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), size, "")
                     : loader.LoadASCIIFromString(&gltf, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                                  size, "");
    // The context may already hold errors from elsewhere, so success means that the count has not
    // grown, not that it is zero.
    const std::size_t before = ctx.errors.size();
    if (!ok) {
        ctx.Fail(fmt::format("not a readable glTF file: {}", error.empty() ? "unknown fault" : error));
        return nullptr;
    }
    auto model = std::make_unique<ModelAsset>();
    model->path = std::string(file);
    Reader reader(gltf, ctx);
    ReadNodes(gltf, *model, ctx);
    // Stops early because the later steps use the nodes' mesh numbers as indices without testing
    // their upper end.
    if (ctx.errors.size() != before) return nullptr;
    ReadMeshes(gltf, *model, reader, ctx);
    ReadSkins(gltf, *model, reader, ctx);
    ReadClips(gltf, *model, reader, ctx);
    for (const auto& mesh : model->meshes) {
        // Run after ReadSkins, so the per-skin copies are checked as well.
        if (!mesh->IsValid()) ctx.Fail(fmt::format("mesh '{}': attribute counts do not match", mesh->name));
    }
    // Faults from meshes, skins and clips are collected up to this point, so one load can report
    // them together.
    if (ctx.errors.size() != before) return nullptr;
    return model;
}

}  // namespace ik
