"""Low-poly, flat-shaded shapes with vertex colours, built in the game's space.

Every face gets its own vertices and normal, so the models read as faceted solids with one colour per face.
Triangles are clockwise seen from their front (the face normal is cross(b - a, c - a)); the shapes are convex,
so each face is turned to look away from its shape's centre. A shape can be bound to one joint of a skin
(rigid skinning: weight 1), which is all the characters need.
"""
import math

from mathutil import (add, cross, dot, euler, mat_dir, mat_identity, mat_mul, mat_point, mat_trs, mul, normalize,
                      sub)


class Part:
    """One index list (a glTF primitive; a sub-mesh in the game)."""

    def __init__(self):
        self.positions, self.normals, self.colors, self.indices = [], [], [], []
        self.joints, self.weights = None, None


class Mesh:
    def __init__(self, name, skinned=False):
        self.name = name
        self.skinned = skinned
        self._parts = [Part()]
        self._current = 0
        self._stack = [mat_identity()]
        self.joint = 0

    def parts(self):
        return [p for p in self._parts if p.indices]

    def part(self, index):
        """Further shapes go to index list `index` (drawn with material `index`)."""
        while len(self._parts) <= index:
            self._parts.append(Part())
        self._current = index
        return self

    # -- transform stack -------------------------------------------------------------------------------------
    def push(self, t=(0, 0, 0), r=(0, 0, 0), s=(1, 1, 1)):
        self._stack.append(mat_mul(self._stack[-1], mat_trs(t, euler(*r), s)))
        return self

    def pop(self):
        self._stack.pop()
        return self

    # -- faces -----------------------------------------------------------------------------------------------
    def polygon(self, points, color, centre):
        """A convex polygon (local points) facing away from `centre` (local)."""
        m = self._stack[-1]
        pts = [mat_point(m, p) for p in points]
        c = mat_point(m, centre)
        n = normalize(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
        mid = mul(tuple(sum(p[i] for p in pts) for i in range(3)), 1.0 / len(pts))
        if dot(n, sub(mid, c)) < 0:
            pts = pts[::-1]
            n = mul(n, -1)
        part = self._parts[self._current]
        base = len(part.positions)
        col = tuple(color) + ((1.0,) if len(color) == 3 else ())
        for p in pts:
            part.positions.append(tuple(round(x, 5) for x in p))
            part.normals.append(tuple(round(x, 5) for x in n))
            part.colors.append(col)
            if self.skinned:
                if part.joints is None:
                    part.joints, part.weights = [], []
                part.joints.append((self.joint, 0, 0, 0))
                part.weights.append((1.0, 0.0, 0.0, 0.0))
        for i in range(1, len(pts) - 1):
            part.indices += [base, base + i, base + i + 1]
        return self

    # -- shapes ----------------------------------------------------------------------------------------------
    def box(self, centre, size, color, r=(0, 0, 0), taper=1.0, colors=None, skip=()):
        """A box; `taper` scales its top face (x and z), `colors` optional per face (+x -x +y -y +z -z); faces
        named in `skip` ("+y", "-y", ...) are left out where something else covers them, so that no pixel
        is shaded twice."""
        self.push(centre, r)
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        tx, tz = hx * taper, hz * taper
        corner = {}
        for ix in (-1, 1):
            for iy in (-1, 1):
                for iz in (-1, 1):
                    sx, sz = (tx, tz) if iy > 0 else (hx, hz)
                    corner[(ix, iy, iz)] = (ix * sx, iy * hy, iz * sz)
        faces = [
            [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)],
            [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)],
            [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)],
            [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)],
            [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)],
            [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)],
        ]
        names = ["+x", "-x", "+y", "-y", "+z", "-z"]
        for k, f in enumerate(faces):
            if names[k] in skip:
                continue
            self.polygon([corner[c] for c in f], colors[k] if colors else color, (0, 0, 0))
        self.pop()
        return self

    def cylinder(self, centre, radius, height, color, segments=8, r=(0, 0, 0), top_radius=None, cap=None,
                 phase=0.0):
        """A prism along local Y through `centre`; `top_radius` makes a frustum or (0) a cone."""
        top = radius if top_radius is None else top_radius
        self.push(centre, r)
        h = height / 2
        ring = []
        for i in range(segments):
            a = 2 * math.pi * (i + phase) / segments
            ring.append((math.cos(a), math.sin(a)))
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
            if top > 1e-6:
                quad = [(c0 * radius, -h, s0 * radius), (c1 * radius, -h, s1 * radius), (c1 * top, h, s1 * top),
                        (c0 * top, h, s0 * top)]
            else:
                quad = [(c0 * radius, -h, s0 * radius), (c1 * radius, -h, s1 * radius), (0, h, 0)]
            self.polygon(quad, color, (0, 0, 0))
        capc = cap or color
        self.polygon([(c * radius, -h, s * radius) for c, s in ring], capc, (0, 0, 0))
        if top > 1e-6:
            self.polygon([(c * top, h, s * top) for c, s in ring], capc, (0, 0, 0))
        self.pop()
        return self

    def sphere(self, centre, radius, color, rings=4, segments=7, squash=(1, 1, 1), r=(0, 0, 0), jitter=None):
        """A faceted ball; `jitter(i, j)` may scale each vertex's radius for rough rocks."""
        self.push(centre, r, squash)
        grid = []
        for i in range(rings + 1):
            lat = math.pi * i / rings - math.pi / 2
            row = []
            for j in range(segments):
                lon = 2 * math.pi * (j + 0.5 * (i % 2)) / segments
                k = jitter(i, j) if jitter and 0 < i < rings else 1.0
                row.append((math.cos(lat) * math.cos(lon) * radius * k, math.sin(lat) * radius * k,
                            math.cos(lat) * math.sin(lon) * radius * k))
            grid.append(row)
        for i in range(rings):
            for j in range(segments):
                a, b = grid[i][j], grid[i][(j + 1) % segments]
                c, d = grid[i + 1][(j + 1) % segments], grid[i + 1][j]
                if i == 0:
                    self.polygon([a, c, d], color, (0, 0, 0))
                elif i == rings - 1:
                    self.polygon([a, b, d], color, (0, 0, 0))
                    self.polygon([b, c, d], color, (0, 0, 0))
                else:
                    self.polygon([a, b, c], color, (0, 0, 0))
                    self.polygon([a, c, d], color, (0, 0, 0))
        self.pop()
        return self
