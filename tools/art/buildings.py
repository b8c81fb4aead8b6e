"""The tower, its heavy-metal pieces, the staircase steps, the ramp and the fence."""
import palette as P
from glb import Node
from mesh import Mesh


def tower():
    """A 24 x 8 x 24 stone platform, its top at y = 8: banded walls, corner pillars and battlements on the two
    edges along Z (x = -12 and x = +12); the edges along X stay open for the ramp, the stairs and the climbers."""
    body = Mesh("TowerBody")
    # Faces that lie under other faces (the bottoms, the body's top under the flagstones) are left out: the top
    # fills most of the screen, and on a phone every pixel shaded twice costs.
    body.box((0, 0.25, 0), (24.4, 0.5, 24.4), P.STONE_DARK, skip=("-y", "+y"))
    body.box((0, 4.0, 0), (24, 7.6, 24), P.STONE, skip=("-y", "+y"))
    body.box((0, 7.9, 0), (24.2, 0.2, 24.2), P.STONE_DARK, skip=("-y", "+y"))
    # Flagstones on top, where the game is played: two shades in a checker with a thin joint around each.
    for i in range(6):
        for k in range(6):
            shade = P.FLAG_A if (i + k) % 2 == 0 else P.FLAG_B
            body.box((-10 + i * 4, 7.97, -10 + k * 4), (3.9, 0.06, 3.9), shade, skip=("-y",))
    for i in range(7):
        body.box((-12 + i * 4, 7.975, 0), (0.1, 0.05, 24.0), P.STONE_DARK, skip=("-y",))
        body.box((0, 7.975, -12 + i * 4), (24.0, 0.05, 0.1), P.STONE_DARK, skip=("-y",))
    for y in (2.0, 4.0, 6.0):
        body.box((0, y, 0), (24.1, 0.14, 24.1), P.STONE_DARK)
    # Offset blocks break the bands into bricks on each wall.
    for i in range(6):
        for row, y in enumerate((1.0, 3.0, 5.0, 7.0)):
            off = 2.0 if row % 2 else 0.0
            a = -10 + i * 4 + off
            if a > 11:
                continue
            for sx in (-1, 1):
                body.box((sx * 12.03, y, a), (0.06, 1.7, 0.12), P.STONE_DARK)
                body.box((a, y, sx * 12.03), (0.12, 1.7, 0.06), P.STONE_DARK)
    for sx in (-1, 1):
        for sz in (-1, 1):
            body.box((sx * 12, 4.2, sz * 12), (1.6, 8.4, 1.6), P.STONE_DARK)
            body.box((sx * 12, 8.6, sz * 12), (1.9, 0.5, 1.9), P.STONE_TOP)
    walls = []
    for name, x in (("WallNW", -11.8), ("WallSE", 11.8)):
        w = Mesh(name)
        w.box((0, 0.25, 0), (0.5, 0.5, 22.4), P.STONE)
        for k in range(-5, 6):
            w.box((0, 0.75, k * 2.0), (0.6, 0.5, 1.1), P.STONE_TOP)
        walls.append(Node(name, translation=(x, 8.0, 0), mesh=w))
    return [Node("Tower", children=[Node("Body", mesh=body)] + walls)], []


def flag():
    pole = Mesh("Flag")
    pole.cylinder((0, 1.6, 0), 0.08, 3.2, P.IRON_DARK, segments=6)
    pole.sphere((0, 3.25, 0), 0.13, P.GOLD, rings=3, segments=6)
    pole.box((0.5, 2.65, 0), (0.9, 0.55, 0.04), P.RED)
    pole.box((0.5, 2.65, 0), (0.3, 0.25, 0.06), P.GOLD, r=(0, 0, 45))
    pole.box((0, 0.1, 0), (0.5, 0.2, 0.5), P.IRON)
    return [Node("Flag", mesh=pole)], []


def crenel():
    """An iron-clad battlement, 3 x 1.2 x 0.6 around its centre, that pops onto a tower's edge on unlock."""
    m = Mesh("Crenel")
    m.box((0, -0.25, 0), (3.0, 0.7, 0.6), P.STONE)
    for x in (-1.05, 0.0, 1.05):
        m.box((x, 0.3, 0), (0.8, 0.5, 0.62), P.STONE_TOP)
        m.box((x, 0.3, -0.32), (0.6, 0.36, 0.04), P.IRON)
    m.box((0, -0.25, -0.31), (3.02, 0.14, 0.04), P.IRON_DARK)
    for x in (-1.2, -0.4, 0.4, 1.2):
        m.sphere((x, -0.25, -0.34), 0.06, P.IRON, rings=2, segments=5)
    return [Node("Crenel", mesh=m)], []


def stair_step():
    """One step, top face at y = 0, 2 x 0.8 x 1.3. Index list 0 is the step, list 1 its edge trim: the stairs
    give them the built or the see-through unbuilt materials, so the colours here stay light."""
    m = Mesh("StairStep")
    m.part(0)
    for i, x in enumerate((-0.75, -0.25, 0.25, 0.75)):
        shade = 1.0 if i % 2 == 0 else 0.9
        m.box((x, -0.4, 0), (0.48, 0.78, 1.28), (shade, shade, shade))
    m.part(1)
    m.box((0, -0.04, 0.62), (2.04, 0.1, 0.1), (1.0, 1.0, 1.0))
    for x in (-1.0, 1.0):
        m.box((x, -0.4, 0), (0.08, 0.8, 1.32), (0.9, 0.9, 0.9))
    return [Node("StairStep", mesh=m)], []


def ramp():
    """A unit plank deck (1 x 1 x 1, centred) that the level stretches to the ramp's size."""
    m = Mesh("Ramp")
    m.box((0, -0.05, 0), (1.0, 0.9, 1.0), P.WOOD_DARK)
    n = 16
    for i in range(n):
        z = -0.5 + (i + 0.5) / n
        shade = P.WOOD if i % 2 == 0 else (0.56, 0.38, 0.22)
        m.box((0, 0.45, z), (0.9, 0.1, 1.0 / n * 0.9), shade)
    for x in (-0.47, 0.47):
        m.box((x, 0.55, 0), (0.06, 0.3, 1.0), P.WOOD_DARK)
    return [Node("Ramp", mesh=m)], []


def fence():
    """A 2 m fence segment along X, standing on y = 0."""
    m = Mesh("Fence")
    for x in (-0.95, 0.95):
        m.box((x, 0.55, 0), (0.14, 1.1, 0.14), P.WOOD_DARK)
        m.box((x, 1.15, 0), (0.1, 0.1, 0.1), P.WOOD_DARK, taper=0.2)
    for y in (0.4, 0.85):
        m.box((0, y, 0), (2.0, 0.14, 0.06), P.WOOD)
    for x in (-0.6, -0.2, 0.2, 0.6):
        m.box((x, 0.55, 0.05), (0.18, 0.9, 0.04), P.WOOD, taper=0.8)
    return [Node("Fence", mesh=m)], []


def fence_roll():
    """A fence rolled up for carrying: a bundle of stakes tied with rope."""
    m = Mesh("FenceRoll")
    import math
    for i in range(9):
        a = 2 * math.pi * i / 9
        m.box((math.cos(a) * 0.22, 0.45, math.sin(a) * 0.22), (0.1, 0.9, 0.1), P.WOOD if i % 2 else P.WOOD_DARK,
              r=(0, -a * 57.2958, 0))
    for y in (0.2, 0.7):
        m.cylinder((0, y, 0), 0.3, 0.06, P.BRASS, segments=9)
    return [Node("FenceRoll", mesh=m)], []
