"""Things the hero works with: ore, carts, the bullet machine and its goods, money, trays and the mounted gun."""
import math

import palette as P
from glb import Node
from mesh import Mesh


def _rough(seed):
    def k(i, j):
        return 0.82 + 0.3 * ((math.sin(i * 12.9898 + j * 78.233 + seed) * 43758.5453) % 1.0)
    return k


def ore_site():
    m = Mesh("OreSite")
    m.sphere((0, 0.55, 0.4), 0.95, P.ORE, rings=4, segments=8, squash=(1, 0.7, 0.9), jitter=_rough(1))
    m.sphere((-0.75, 0.3, -0.2), 0.45, P.STONE_DARK, rings=3, segments=6, jitter=_rough(2))
    m.sphere((0.8, 0.28, -0.1), 0.38, P.ORE, rings=3, segments=6, jitter=_rough(3))
    for x, y, z, s in [(0.3, 1.0, 0.0, 0.22), (-0.35, 0.85, -0.25, 0.18), (0.55, 0.6, -0.4, 0.2),
                       (-0.1, 1.15, 0.45, 0.16), (0.75, 0.45, 0.55, 0.15)]:
        m.box((x, y, z), (s, s * 0.8, s), P.ORE_VEIN, r=(20 * x, 40 * z, 30 * y))
    return [Node("OreSite", mesh=m)], []


def ore_lump():
    m = Mesh("OreLump")
    m.sphere((0, 0, 0), 0.16, P.ORE, rings=3, segments=6, squash=(1.0, 0.8, 0.9), jitter=_rough(4))
    m.box((0.06, 0.07, 0.05), (0.07, 0.05, 0.07), P.ORE_VEIN, r=(20, 30, 10))
    m.box((-0.07, 0.04, -0.06), (0.06, 0.05, 0.06), P.ORE_VEIN, r=(-10, 15, 25))
    return [Node("OreLump", mesh=m)], []


def iron_piece():
    """A cast iron bar, the ore's refined form."""
    m = Mesh("IronPiece")
    m.box((0, 0, 0), (0.3, 0.16, 0.2), P.IRON, taper=0.75)
    m.box((0, 0.081, 0), (0.12, 0.004, 0.06), P.IRON_DARK)
    return [Node("IronPiece", mesh=m)], []


def cart():
    m = Mesh("Cart")
    # Bed: floor and four walls, open on top.
    m.box((0, 0.3, 0), (1.3, 0.1, 1.7), P.WOOD_DARK)
    for x in (-0.62, 0.62):
        m.box((x, 0.55, 0), (0.08, 0.5, 1.7), P.WOOD)
    for z in (-0.82, 0.82):
        m.box((0, 0.55, z), (1.3, 0.5, 0.08), P.WOOD)
    for x in (-0.62, 0.62):
        for z in (-0.82, 0.82):
            m.box((x, 0.56, z), (0.12, 0.56, 0.12), P.IRON_DARK)
    m.box((0, 0.78, 0.84), (1.36, 0.06, 0.06), P.IRON)
    m.box((0, 0.78, -0.84), (1.36, 0.06, 0.06), P.IRON)
    # Handle at the back, where the rider pushes.
    for x in (-0.45, 0.45):
        m.box((x, 0.72, -1.12), (0.06, 0.06, 0.6), P.IRON_DARK)
    m.cylinder((0, 0.72, -1.42), 0.05, 1.0, P.WOOD_DARK, segments=6, r=(0, 0, 90))
    for x in (-0.7, 0.7):
        for z in (-0.5, 0.5):
            m.cylinder((x, 0.2, z), 0.2, 0.1, P.IRON_DARK, segments=8, r=(0, 0, 90), cap=P.IRON)
    return [Node("Cart", mesh=m)], []


def bullet_machine():
    m = Mesh("BulletMachine")
    m.box((0, 0.1, 0), (2.2, 0.2, 2.2), P.IRON_DARK)
    m.box((0, 1.05, 0), (2.0, 1.7, 2.0), P.IRON)
    for y in (0.4, 1.6):
        m.box((0, y, 0), (2.06, 0.1, 2.06), P.IRON_DARK)
    # Hopper where the ore goes in.
    m.box((0, 2.25, 0), (1.3, 0.7, 1.3), P.BRASS, taper=1.35)
    m.box((0, 2.62, 0), (1.6, 0.06, 1.6), P.IRON_DARK)
    # Chimney and a red lamp.
    m.cylinder((0.7, 2.4, 0.65), 0.14, 1.1, P.IRON_DARK, segments=6)
    m.sphere((-0.75, 2.0, -0.75), 0.12, P.RED, rings=3, segments=6)
    # Gear on the side.
    m.cylinder((1.03, 1.05, 0), 0.45, 0.08, P.BRASS, segments=10, r=(0, 0, 90))
    m.cylinder((1.08, 1.05, 0), 0.14, 0.1, P.IRON_DARK, segments=6, r=(0, 0, 90))
    # Chute at the front (-Z) where packs come out, with a bullet painted above it.
    m.box((0, 0.65, -1.1), (0.9, 0.12, 0.5), P.IRON_DARK, r=(-15, 0, 0))
    m.box((0, 1.3, -1.01), (0.5, 0.5, 0.03), P.WHITE)
    m.cylinder((0, 1.25, -1.04), 0.09, 0.25, P.BRASS, segments=6, r=(0, 0, 0))
    m.cylinder((0, 1.45, -1.04), 0.09, 0.15, P.BRASS, segments=6, top_radius=0.0)
    return [Node("BulletMachine", mesh=m)], []


def bullet_pack():
    m = Mesh("BulletPack")
    m.box((0, 0, 0), (0.4, 0.2, 0.3), P.BULLET_BOX)
    m.box((0, 0.0, 0.151), (0.16, 0.08, 0.01), P.BRASS)
    for x in (-0.12, 0.0, 0.12):
        for z in (-0.07, 0.07):
            m.cylinder((x, 0.13, z), 0.035, 0.07, P.BRASS, segments=6)
            m.cylinder((x, 0.19, z), 0.035, 0.05, P.BRASS, segments=6, top_radius=0.0)
    return [Node("BulletPack", mesh=m)], []


def money_note():
    m = Mesh("MoneyNote")
    m.box((0, 0, 0), (0.4, 0.04, 0.22), P.MONEY)
    m.box((0, 0.021, 0), (0.34, 0.004, 0.16), P.MONEY_DARK)
    m.cylinder((0, 0.025, 0), 0.05, 0.006, P.MONEY, segments=8)
    return [Node("MoneyNote", mesh=m)], []


def coin():
    m = Mesh("Coin")
    m.cylinder((0, 0, 0), 0.175, 0.06, P.GOLD, segments=12, cap=P.BRASS)
    m.box((0, 0.032, 0), (0.05, 0.01, 0.16), P.GOLD)
    return [Node("Coin", mesh=m)], []


def _tray(name, sign=None):
    m = Mesh(name)
    m.box((0, 0.05, 0), (1.7, 0.1, 1.3), P.WOOD_DARK)
    for z in (-0.42, 0.0, 0.42):
        m.box((0, 0.2, z), (1.6, 0.1, 0.36), P.WOOD)
    for x in (-0.8, 0.8):
        m.box((x, 0.3, 0), (0.1, 0.2, 1.3), P.WOOD_DARK)
    roots = [Node(name, mesh=m)]
    if sign:
        s = Mesh(name + "Sign")
        s.cylinder((0, 0.8, 0), 0.05, 1.6, P.WOOD_DARK, segments=6)
        # The board leans back so that the game camera, looking down from the south, sees its face.
        s.push((0, 1.75, 0), (35, 0, 0)).push((0, -1.75, 0))
        s.box((0, 1.75, -0.01), (0.8, 0.8, 0.06), P.WHITE)
        s.box((0, 1.75, 0.02), (0.9, 0.9, 0.06), P.WOOD_DARK)
        if sign == "bullet":
            s.cylinder((0, 1.66, -0.08), 0.12, 0.34, P.BRASS, segments=8)
            s.cylinder((0, 1.96, -0.08), 0.12, 0.26, P.BRASS, segments=8, top_radius=0.0)
            s.cylinder((0, 1.47, -0.08), 0.13, 0.06, P.IRON_DARK, segments=8)
        else:
            s.cylinder((0, 1.75, -0.08), 0.28, 0.06, P.GOLD, segments=12, r=(90, 0, 0), cap=P.BRASS)
            s.box((0, 1.75, -0.12), (0.07, 0.3, 0.02), P.BRASS)
        s.pop().pop()
        roots[0].add(Node("Sign", translation=(0.95, 0, 0.55), mesh=s))
    return roots, []


def machine_tray():
    return _tray("MachineTray")


def gun_tray():
    return _tray("GunTray", "bullet")


def money_tray():
    return _tray("MoneyTray", "coin")


def mounted_gun():
    """A gun on a swivel: Base stays, Turret turns; Seat, Handle and Barrel ride on it; Muzzle is the tip."""
    base = Mesh("GunBase")
    base.cylinder((0, 0.15, 0), 0.7, 0.3, P.STONE_DARK, segments=8)
    base.cylinder((0, 0.45, 0), 0.22, 0.4, P.IRON_DARK, segments=8)
    seat = Mesh("GunSeat")
    seat.box((0, 0, 0), (0.55, 0.1, 0.5), P.WOOD)
    seat.box((0, 0.3, -0.25), (0.55, 0.5, 0.08), P.WOOD, r=(-10, 0, 0))
    seat.box((0, -0.25, 0.1), (0.1, 0.5, 0.1), P.IRON_DARK)
    body = Mesh("GunBody")
    body.box((0, 0, 0), (0.6, 0.4, 0.9), P.IRON_DARK)
    body.box((0, 0.22, 0.1), (0.4, 0.06, 0.5), P.IRON)
    body.box((0.38, 0.0, 0.1), (0.14, 0.36, 0.5), P.BULLET_BOX)
    barrel = Mesh("GunBarrel")
    barrel.cylinder((0, 0, 0.7), 0.12, 1.4, P.IRON, segments=8, r=(90, 0, 0))
    barrel.cylinder((0, 0, 1.35), 0.16, 0.2, P.IRON_DARK, segments=8, r=(90, 0, 0))
    for z in (0.3, 0.55, 0.8):
        barrel.cylinder((0, 0, z), 0.15, 0.06, P.IRON_DARK, segments=8, r=(90, 0, 0))
    handle = Mesh("GunHandle")
    handle.box((0, 0, 0), (0.7, 0.06, 0.06), P.IRON_DARK)
    for x in (-0.35, 0.35):
        handle.box((x, 0, -0.08), (0.09, 0.09, 0.22), P.RED)
    turret = Node("Turret", translation=(0, 0.7, 0), children=[
        Node("Body", translation=(0, 0.35, 0.25), mesh=body, children=[
            Node("Barrel", translation=(0, 0.05, 0.4), mesh=barrel, children=[
                Node("Muzzle", translation=(0, 0, 1.5))])]),
        Node("Handle", translation=(0, 0.3, -0.35), mesh=handle),
        Node("Seat", translation=(0, -0.05, -0.95), mesh=seat),
    ])
    return [Node("MountedGun", children=[Node("Base", mesh=base), turret])], []
