"""Writes glTF 2.0 binary files (.glb) from node trees authored in the game's own space.

The game is left-handed (+X right, +Y up, +Z forward); glTF is right-handed with +Z the front of the asset. The
writer mirrors X on the way out (positions, normals, translations, rotations, bind matrices), and the game's
loader mirrors it back, so a model authored here appears in the game exactly as written. A mirror also turns
the sense of every triangle, which is why clockwise-from-the-front triangles here are the counter-clockwise
front faces glTF expects, with the index order unchanged.

Output is deterministic: the same source writes the same bytes.
"""
import json
import math
import struct

from mathutil import mat_identity, mat_inverse, mat_mul, mat_trs, mirror_matrix

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Node:
    """A node: a name, a local transform (game space), optionally a mesh and a skin, and children."""

    def __init__(self, name, translation=(0.0, 0.0, 0.0), rotation=(0.0, 0.0, 0.0, 1.0), scale=(1.0, 1.0, 1.0),
                 mesh=None, skin=None, children=None):
        self.name = name
        self.translation = tuple(translation)
        self.rotation = tuple(rotation)
        self.scale = tuple(scale)
        self.mesh = mesh
        self.skin = skin
        self.children = list(children or [])
        self.parent = None
        for c in self.children:
            c.parent = self

    def add(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def local_matrix(self):
        return mat_trs(self.translation, self.rotation, self.scale)

    def world_matrix(self):
        m = self.local_matrix()
        p = self.parent
        while p is not None:
            m = mat_mul(p.local_matrix(), m)
            p = p.parent
        return m

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def find(self, name):
        for n in self.walk():
            if n.name == name:
                return n
        raise KeyError(name)


class Skin:
    """Joints (nodes) that a skinned mesh follows; the bind pose is the joints' transforms when written."""

    def __init__(self, name, joints):
        self.name = name
        self.joints = list(joints)


class Animation:
    """A named clip: channels of (node, "rotation" | "translation" | "scale", times, values), game space."""

    def __init__(self, name):
        self.name = name
        self.channels = []

    def add(self, node, path, times, values):
        assert len(times) == len(values) and len(times) >= 1, (self.name, node.name)
        self.channels.append((node, path, list(times), list(values)))


def _mirror_vec(v):
    return (-v[0], v[1], v[2])


def _mirror_quat(q):
    return (q[0], -q[1], -q[2], q[3])


class _Writer:
    def __init__(self):
        self.bin = bytearray()
        self.views = []
        self.accessors = []

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin.extend(data)
        self.views.append(view)
        return len(self.views) - 1

    def accessor(self, values, kind, component=FLOAT, normalized=False, target=None, bounds=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        fmt = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I"}[component]
        flat = []
        for v in values:
            if width == 1:
                flat.append(v)
            else:
                assert len(v) == width
                flat.extend(v)
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": component, "count": len(values),
               "type": kind}
        if normalized:
            acc["normalized"] = True
        if bounds:
            cols = [[(v if width == 1 else v[i]) for v in values] for i in range(width)]
            acc["min"] = [_round(min(c)) for c in cols]
            acc["max"] = [_round(max(c)) for c in cols]
        self.accessors.append(acc)
        return len(self.accessors) - 1


def _round(x):
    return float(struct.unpack("<f", struct.pack("<f", x))[0])


def write_glb(path, roots, animations=(), generator="ironkeep tools/art"):
    """Writes the node trees `roots` (and their meshes, skins and clips) to `path`."""
    w = _Writer()
    nodes = []
    index = {}
    for root in roots:
        for n in root.walk():
            index[id(n)] = len(nodes)
            nodes.append(n)

    meshes, mesh_index = [], {}
    skins, skin_index = [], {}
    for n in nodes:
        if n.mesh is not None and id(n.mesh) not in mesh_index:
            mesh_index[id(n.mesh)] = len(meshes)
            meshes.append(n.mesh)
        if n.skin is not None and id(n.skin) not in skin_index:
            skin_index[id(n.skin)] = len(skins)
            skins.append(n.skin)

    gltf_meshes = []
    for mesh in meshes:
        prims = []
        for part in mesh.parts():
            attrs = {
                "POSITION": w.accessor([_mirror_vec(p) for p in part.positions], "VEC3", target=ARRAY_BUFFER,
                                       bounds=True),
                "NORMAL": w.accessor([_mirror_vec(p) for p in part.normals], "VEC3", target=ARRAY_BUFFER),
                "COLOR_0": w.accessor([tuple(max(0, min(255, int(round(c * 255)))) for c in col)
                                       for col in part.colors], "VEC4", UBYTE, normalized=True,
                                      target=ARRAY_BUFFER),
            }
            if part.joints is not None:
                attrs["JOINTS_0"] = w.accessor(part.joints, "VEC4", UBYTE, target=ARRAY_BUFFER)
                attrs["WEIGHTS_0"] = w.accessor(part.weights, "VEC4", target=ARRAY_BUFFER)
            big = len(part.positions) > 65535
            idx = w.accessor(part.indices, "SCALAR", UINT if big else USHORT, target=ELEMENT_ARRAY_BUFFER)
            prims.append({"attributes": attrs, "indices": idx, "mode": 4})
        gltf_meshes.append({"name": mesh.name, "primitives": prims})

    gltf_skins = []
    for skin in skins:
        inverse_binds = []
        for j in skin.joints:
            m = mirror_matrix(mat_inverse(j.world_matrix()))
            inverse_binds.append(tuple(m[r][c] for c in range(4) for r in range(4)))  # column-major
        gltf_skins.append({"name": skin.name, "joints": [index[id(j)] for j in skin.joints],
                           "inverseBindMatrices": w.accessor(inverse_binds, "MAT4")})

    gltf_nodes = []
    for n in nodes:
        g = {"name": n.name}
        if n.translation != (0.0, 0.0, 0.0):
            g["translation"] = [_round(x) for x in _mirror_vec(n.translation)]
        if n.rotation != (0.0, 0.0, 0.0, 1.0):
            g["rotation"] = [_round(x) for x in _mirror_quat(n.rotation)]
        if n.scale != (1.0, 1.0, 1.0):
            g["scale"] = [_round(x) for x in n.scale]
        if n.mesh is not None:
            g["mesh"] = mesh_index[id(n.mesh)]
        if n.skin is not None:
            g["skin"] = skin_index[id(n.skin)]
        if n.children:
            g["children"] = [index[id(c)] for c in n.children]
        gltf_nodes.append(g)

    gltf_anims = []
    for anim in animations:
        samplers, channels = [], []
        for node, prop, times, values in anim.channels:
            if prop == "rotation":
                out = w.accessor([_mirror_quat(v) for v in values], "VEC4")
            elif prop == "translation":
                out = w.accessor([_mirror_vec(v) for v in values], "VEC3")
            elif prop == "scale":
                out = w.accessor([tuple(v) for v in values], "VEC3")
            else:
                raise ValueError(prop)
            inp = w.accessor(times, "SCALAR", bounds=True)
            samplers.append({"input": inp, "output": out, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": index[id(node)], "path": prop}})
        gltf_anims.append({"name": anim.name, "samplers": samplers, "channels": channels})

    doc = {"asset": {"version": "2.0", "generator": generator},
           "scene": 0,
           "scenes": [{"nodes": [index[id(r)] for r in roots]}],
           "nodes": gltf_nodes}
    if gltf_meshes:
        doc["meshes"] = gltf_meshes
    if gltf_skins:
        doc["skins"] = gltf_skins
    if gltf_anims:
        doc["animations"] = gltf_anims
    while len(w.bin) % 4:
        w.bin.append(0)
    doc["buffers"] = [{"byteLength": len(w.bin)}]
    doc["bufferViews"] = w.views
    doc["accessors"] = w.accessors

    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode("utf-8")
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(w.bin)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A))
        f.write(text)
        f.write(struct.pack("<II", len(w.bin), 0x004E4942))
        f.write(bytes(w.bin))
