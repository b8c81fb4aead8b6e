"""Scenery: trees, rocks, a path and a ring of hills so that the world does not end in a bare plain."""
import math

import palette as P
from glb import Node
from mesh import Mesh
from props import _rough


def tree_pine():
    m = Mesh("TreePine")
    m.cylinder((0, 0.6, 0), 0.22, 1.2, P.BARK, segments=6)
    for i, (y, r, h) in enumerate(((1.6, 1.5, 1.8), (2.6, 1.15, 1.6), (3.5, 0.8, 1.4))):
        m.cylinder((0, y, 0), r, h, P.LEAF if i % 2 == 0 else P.LEAF_DARK, segments=7, top_radius=0.0,
                   phase=0.5 * i)
    return [Node("TreePine", mesh=m)], []


def tree_round():
    m = Mesh("TreeRound")
    m.cylinder((0, 0.8, 0), 0.2, 1.6, P.BARK, segments=6)
    m.sphere((0, 2.3, 0), 1.2, P.LEAF, rings=4, segments=7, jitter=_rough(7))
    m.sphere((0.6, 1.9, 0.3), 0.7, P.LEAF_DARK, rings=3, segments=6, jitter=_rough(8))
    return [Node("TreeRound", mesh=m)], []


def rock():
    m = Mesh("Rock")
    m.sphere((0, 0.35, 0), 0.7, P.ROCK, rings=3, segments=6, squash=(1.2, 0.7, 1.0), jitter=_rough(9))
    m.sphere((0.7, 0.2, 0.3), 0.35, P.STONE_DARK, rings=3, segments=5, jitter=_rough(10))
    return [Node("Rock", mesh=m)], []


def path():
    """Stepping stones along a strip 2 wide and 10 long on +Z, lying on y = 0."""
    m = Mesh("Path")
    m.box((0, 0.005, 0), (2.2, 0.01, 10), P.PATH)
    for i in range(8):
        x = 0.45 * math.sin(i * 1.7)
        m.cylinder((x, 0.03, -4.4 + i * 1.25), 0.38, 0.05, P.STONE_TOP, segments=7, phase=0.3 * i)
    return [Node("Path", mesh=m)], []


def horizon():
    """A ring of low hills 120 m out. (Taller peaks further back showed at the top corners of a phone's
    picture as pale slabs: the game camera looks down, so only low hills read as a horizon.)"""
    m = Mesh("Horizon")
    # Grass out to the hills: the level's ground. Its top lies at y = 0 (the level's ground box only collides and
    # guides walking; it draws nothing, so no pixel is shaded twice or fought over).
    m.polygon([(math.cos(2 * math.pi * i / 24) * 175, 0.0, math.sin(2 * math.pi * i / 24) * 175) for i in range(24)],
              P.GROUND, (0, -1, 0))
    n = 28
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 110 + 12 * math.sin(i * 2.3)
        h = 5 + 3 * abs(math.sin(i * 1.3))
        m.sphere((math.cos(a) * r, 0, math.sin(a) * r), 1.0, P.HILL if i % 2 else P.GRASS_DARK, rings=4,
                 segments=7, squash=(24, h, 16), r=(0, -math.degrees(a), 0))
    return [Node("Horizon", mesh=m)], []
