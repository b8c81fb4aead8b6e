"""Skinned characters: the hero, the helper and the two enemy kinds, with their clips.

Every character shares one humanoid skeleton (joints named like the animator's humanoid bones) and is built
from boxes bound rigidly to its joints. Clips are written as functions of the phase (0..1) giving each joint's
Euler angles, sampled into linear keys; clip lengths match the controllers' states (the game stretches a clip
to its state's length anyway, so the two only need to agree roughly).
"""
import math

import palette as P
from glb import Animation, Node, Skin
from mathutil import euler
from mesh import Mesh

JOINTS = ["Hips", "Spine", "Chest", "Neck", "Head", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm",
          "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg",
          "RightLowerLeg", "RightFoot"]
PARENT = {"Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck", "LeftUpperArm": "Chest",
          "LeftLowerArm": "LeftUpperArm", "LeftHand": "LeftLowerArm", "RightUpperArm": "Chest",
          "RightLowerArm": "RightUpperArm", "RightHand": "RightLowerArm", "LeftUpperLeg": "Hips",
          "LeftLowerLeg": "LeftUpperLeg", "LeftFoot": "LeftLowerLeg", "RightUpperLeg": "Hips",
          "RightLowerLeg": "RightUpperLeg", "RightFoot": "RightLowerLeg"}


class Build:
    """Proportions and colours of one character."""

    def __init__(self, **kw):
        self.leg = 0.42          # upper and lower leg length
        self.hip_width = 0.11
        self.spine = 0.12
        self.chest = 0.22
        self.neck = 0.28
        self.shoulder = 0.27
        self.arm = 0.27          # upper and lower arm length
        self.torso = (0.46, 0.42, 0.28)
        self.head = 0.32
        self.limb = 0.13
        self.skin = P.SKIN
        self.shirt = P.HERO_SHIRT
        self.trousers = P.HERO_TROUSERS
        self.boots = P.BOOT
        self.__dict__.update(kw)

    @property
    def hip_height(self):
        return 2 * self.leg + 0.12


def skeleton(b):
    offsets = {
        "Hips": (0, b.hip_height, 0), "Spine": (0, b.spine, 0), "Chest": (0, b.chest, 0), "Neck": (0, b.neck, 0),
        "Head": (0, 0.06, 0),
        "LeftUpperArm": (-b.shoulder, b.chest, 0), "LeftLowerArm": (0, -b.arm, 0), "LeftHand": (0, -b.arm, 0),
        "RightUpperArm": (b.shoulder, b.chest, 0), "RightLowerArm": (0, -b.arm, 0), "RightHand": (0, -b.arm, 0),
        "LeftUpperLeg": (-b.hip_width, -0.06, 0), "LeftLowerLeg": (0, -b.leg, 0), "LeftFoot": (0, -b.leg, 0),
        "RightUpperLeg": (b.hip_width, -0.06, 0), "RightLowerLeg": (0, -b.leg, 0), "RightFoot": (0, -b.leg, 0),
    }
    nodes = {name: Node(name, translation=offsets[name]) for name in JOINTS}
    for name, parent in PARENT.items():
        nodes[parent].add(nodes[name])
    armature = Node("Armature", children=[nodes["Hips"]])
    return armature, nodes


def world_of(nodes, name):
    p = (0.0, 0.0, 0.0)
    n = nodes[name]
    while n is not None and n.name != "Armature":
        p = tuple(a + c for a, c in zip(p, n.translation))
        n = n.parent
    return p


def body_mesh(b, nodes, extras=None):
    m = Mesh("Body", skinned=True)
    j = {name: i for i, name in enumerate(JOINTS)}

    def part(joint, offset, size, color, **kw):
        m.joint = j[joint]
        w = world_of(nodes, joint)
        m.box((w[0] + offset[0], w[1] + offset[1], w[2] + offset[2]), size, color, **kw)

    tw, th, td = b.torso
    part("Hips", (0, -0.02, 0), (tw * 0.85, 0.2, td * 0.9), b.trousers)
    part("Spine", (0, 0.08, 0), (tw * 0.9, 0.22, td * 0.95), b.shirt)
    part("Chest", (0, th / 2 - 0.02, 0), (tw, th, td), b.shirt, taper=0.92)
    part("Neck", (0, 0.0, 0), (0.12, 0.1, 0.12), b.skin)
    h = b.head
    part("Head", (0, h / 2 + 0.02, 0), (h, h, h * 0.95), b.skin)
    # Eyes, nose and mouth on the front (+Z) tell which way a character faces.
    for x in (-h * 0.22, h * 0.22):
        part("Head", (x, h * 0.58, h * 0.48), (h * 0.14, h * 0.18, 0.02), P.WHITE)
        part("Head", (x, h * 0.56, h * 0.49), (h * 0.08, h * 0.1, 0.02), P.EYE)
    part("Head", (0, h * 0.42, h * 0.5), (h * 0.14, h * 0.16, h * 0.12), [c * 0.9 for c in b.skin])
    part("Head", (0, h * 0.22, h * 0.48), (h * 0.3, h * 0.05, 0.02), P.EYE)
    for side in ("Left", "Right"):
        part(side + "UpperArm", (0, -b.arm / 2, 0), (b.limb, b.arm + 0.04, b.limb), b.shirt)
        part(side + "LowerArm", (0, -b.arm / 2, 0), (b.limb * 0.9, b.arm, b.limb * 0.9), b.sleeve
             if hasattr(b, "sleeve") else b.skin)
        part(side + "Hand", (0, -0.05, 0), (b.limb * 1.05, 0.11, b.limb * 1.05), b.skin)
        part(side + "UpperLeg", (0, -b.leg / 2, 0), (b.limb * 1.2, b.leg + 0.04, b.limb * 1.2), b.trousers)
        part(side + "LowerLeg", (0, -b.leg / 2, 0), (b.limb * 1.1, b.leg, b.limb * 1.1), b.trousers)
        part(side + "Foot", (0, -0.07, 0.05), (b.limb * 1.2, 0.1, b.limb * 1.9), b.boots)
    if extras:
        extras(part, b)
    return m


# -- clips ---------------------------------------------------------------------------------------------------

def _s(p, k=1.0, shift=0.0):
    return math.sin(2 * math.pi * (p * k + shift))


def _keys(times, values, p):
    """Piecewise-linear value at phase p through (time, value) pairs (times 0..1, ascending)."""
    if p <= times[0]:
        return values[0]
    for i in range(1, len(times)):
        if p <= times[i]:
            t = (p - times[i - 1]) / (times[i] - times[i - 1])
            return values[i - 1] + (values[i] - values[i - 1]) * t
    return values[-1]


def walk_pose(p, swing=30, knee=35, arm=25, lean=4, elbow=-10):
    s = _s(p)
    return {
        "Spine": (lean, 4 * s, 0),
        "LeftUpperLeg": (swing * s, 0, 0), "RightUpperLeg": (-swing * s, 0, 0),
        "LeftLowerLeg": (knee * max(0.0, _s(p, 1, 0.25)), 0, 0),
        "RightLowerLeg": (knee * max(0.0, -_s(p, 1, 0.25)), 0, 0),
        "LeftUpperArm": (-arm * s, 0, -6), "RightUpperArm": (arm * s, 0, 6),
        "LeftLowerArm": (elbow, 0, 0), "RightLowerArm": (elbow, 0, 0),
    }


def sit_pose(grip=-55):
    return {"LeftUpperLeg": (-85, 0, 0), "RightUpperLeg": (-85, 0, 0), "LeftLowerLeg": (85, 0, 0),
            "RightLowerLeg": (85, 0, 0), "LeftUpperArm": (grip, 0, 8), "RightUpperArm": (grip, 0, -8),
            "LeftLowerArm": (-25, 0, 0), "RightLowerArm": (-25, 0, 0), "Spine": (5, 0, 0)}


def mix(a, b, t):
    out = {}
    for k in set(a) | set(b):
        va, vb = a.get(k, (0, 0, 0)), b.get(k, (0, 0, 0))
        out[k] = tuple(x + (y - x) * t for x, y in zip(va, vb))
    return out


def make_clip(name, length, pose, nodes, hips_height, samples=12, hips=None):
    """Samples `pose(p)` (joint -> Euler degrees) and `hips(p)` (offset added to the hip height)."""
    anim = Animation(name)
    times = [round(length * i / samples, 5) for i in range(samples + 1)]
    poses = [pose(i / samples) for i in range(samples + 1)]
    joints = sorted(set().union(*[set(p) for p in poses]), key=JOINTS.index)
    for jn in joints:
        anim.add(nodes[jn], "rotation", times, [euler(*ps.get(jn, (0, 0, 0))) for ps in poses])
    if hips is not None:
        anim.add(nodes["Hips"], "translation", times,
                 [tuple(round(c, 5) for c in (h[0], hips_height + h[1], h[2]))
                  for h in (hips(i / samples) for i in range(samples + 1))])
    return anim


def hero_clips(nodes, b, style="hero"):
    H = b.hip_height
    bob = lambda amount: (lambda p: (0, amount * abs(_s(p)), 0))
    sit_drop = -(b.leg - 0.05)
    clips = [
        make_clip("Idle", 2.0, lambda p: {"Chest": (2 * _s(p), 0, 0), "Head": (0, 6 * _s(p, 1, 0.2), 0),
                                          "LeftUpperArm": (0, 0, -4 - 2 * _s(p)),
                                          "RightUpperArm": (0, 0, 4 + 2 * _s(p))}, nodes, H,
                  hips=lambda p: (0, 0.01 * _s(p), 0)),
        make_clip("Walk", 1.0, lambda p: walk_pose(p), nodes, H, hips=bob(0.04)),
        make_clip("Run", 0.7, lambda p: walk_pose(p, swing=48, knee=70, arm=45, lean=14, elbow=-70), nodes, H,
                  hips=bob(0.07)),
        make_clip("Dig", 0.8, lambda p: {
            "Spine": (_keys([0, 0.45, 0.6, 1], [8, -8, 24, 8], p), -15, 0),
            "RightUpperArm": (_keys([0, 0.45, 0.6, 1], [-40, -165, -50, -40], p), 0, 0),
            "RightLowerArm": (_keys([0, 0.45, 0.6, 1], [-20, -10, -5, -20], p), 0, 0),
            "LeftUpperArm": (_keys([0, 0.45, 0.6, 1], [-35, -150, -45, -35], p), 0, 20),
            "LeftLowerArm": (-30, 0, 0),
            "LeftUpperLeg": (-12, 0, 0), "RightUpperLeg": (14, 0, 0), "RightLowerLeg": (10, 0, 0)}, nodes, H,
            hips=lambda p: (0, -0.04 * _keys([0, 0.6, 1], [0, 1, 0], p), 0)),
        make_clip("RideCartStart", 0.3, lambda p: mix({}, push_pose(0), p), nodes, H),
        make_clip("RideCart", 1.0, push_pose, nodes, H, hips=bob(0.03)),
        make_clip("MountedGunStart", 0.4, lambda p: mix({}, sit_pose(), p), nodes, H,
                  hips=lambda p: (0, sit_drop * p, -0.1 * p)),
        make_clip("MountedGun", 0.5, lambda p: mix(sit_pose(), {"LeftUpperArm": (-58 + 3 * _s(p), 0, 8),
                                                                "RightUpperArm": (-58 + 3 * _s(p), 0, -8)}, 1.0),
                  nodes, H, hips=lambda p: (0, sit_drop, -0.1)),
        make_clip("StairsClimb", 1.0, lambda p: walk_pose(p, swing=45, knee=60, arm=30, lean=10), nodes, H,
                  hips=bob(0.05)),
        make_clip("Terrified", 1.5, lambda p: {
            "LeftUpperArm": (-150 + 8 * _s(p, 6), 0, -20), "RightUpperArm": (-150 - 8 * _s(p, 6), 0, 20),
            "LeftLowerArm": (-60, 0, 0), "RightLowerArm": (-60, 0, 0), "Spine": (12, 0, 0),
            "Head": (15, 12 * _s(p, 3), 0), "LeftUpperLeg": (-20, 0, 0), "RightUpperLeg": (-20, 0, 0),
            "LeftLowerLeg": (35, 0, 0), "RightLowerLeg": (35, 0, 0)}, nodes, H,
            hips=lambda p: (0, -0.08 + 0.01 * _s(p, 6), 0)),
        make_clip("MountedGunTerrified", 1.5, lambda p: mix(sit_pose(), {
            "LeftUpperArm": (-150 + 8 * _s(p, 6), 0, -20), "RightUpperArm": (-150 - 8 * _s(p, 6), 0, 20),
            "LeftLowerArm": (-60, 0, 0), "RightLowerArm": (-60, 0, 0), "Head": (15, 12 * _s(p, 3), 0)}, 1.0),
            nodes, H, hips=lambda p: (0, sit_drop, -0.1)),
        # Layer clips: only the joints they move.
        make_clip("GunShootNormal", 0.3, lambda p: {
            "RightUpperArm": (-88 - 14 * _keys([0, 0.5, 0.6, 1], [0, 0, 1, 0], p), 0, -4),
            "RightLowerArm": (0, 0, 0), "Chest": (0, -12, 0)}, nodes, H),
        make_clip("GunShootDown", 0.3, lambda p: {
            "RightUpperArm": (-50 - 12 * _keys([0, 0.5, 0.6, 1], [0, 0, 1, 0], p), 0, -4),
            "RightLowerArm": (0, 0, 0), "Chest": (10, -10, 0)}, nodes, H),
        make_clip("GunShootDownIdle", 1.0, lambda p: {
            "RightUpperArm": (-50 + 2 * _s(p), 0, -4), "RightLowerArm": (0, 0, 0), "Chest": (10, -10, 0)},
            nodes, H),
        make_clip("WalkWithProductIdle", 1.0, lambda p: carry_pose(p, 0.0), nodes, H),
        make_clip("WalkWithProduct", 0.8, lambda p: carry_pose(p, 1.0), nodes, H),
    ]
    return clips


def push_pose(p):
    pose = walk_pose(p, swing=32, knee=40, arm=0, lean=22)
    pose.update({"LeftUpperArm": (-72, 0, 6), "RightUpperArm": (-72, 0, -6), "LeftLowerArm": (-15, 0, 0),
                 "RightLowerArm": (-15, 0, 0), "Head": (-15, 0, 0)})
    return pose


def carry_pose(p, moving):
    """Hands at the chest holding the straps of the stack on the back."""
    d = 4 * moving * _s(p)
    return {"LeftUpperArm": (12 + d, 0, -12), "RightUpperArm": (12 - d, 0, 12), "LeftLowerArm": (-115, 0, 0),
            "RightLowerArm": (-115, 0, 0)}


def enemy_clips(nodes, b):
    H = b.hip_height
    bob = lambda amount: (lambda p: (0, amount * abs(_s(p)), 0))
    hunch = {"Spine": (14, 0, 0), "Neck": (-10, 0, 0)}

    def hunched(pose):
        out = dict(pose)
        for k, v in hunch.items():
            if k not in out:
                out[k] = v
            else:
                out[k] = tuple(a + c for a, c in zip(out[k], v))
        return out

    return [
        make_clip("Idle", 2.0, lambda p: hunched({"Chest": (3 * _s(p), 0, 0),
                                                  "LeftUpperArm": (-8 * _s(p), 0, -8),
                                                  "RightUpperArm": (8 * _s(p), 0, 8),
                                                  "Head": (0, 15 * _s(p, 1, 0.3), 0)}), nodes, H,
                  hips=lambda p: (0, 0.015 * _s(p), 0)),
        make_clip("Walk", 1.0, lambda p: hunched(walk_pose(p, swing=32, knee=40, arm=35)), nodes, H,
                  hips=bob(0.05)),
        make_clip("Run", 0.7, lambda p: hunched(walk_pose(p, swing=50, knee=70, arm=55, lean=16, elbow=-60)),
                  nodes, H, hips=bob(0.08)),
        make_clip("Climb", 1.2, lambda p: {
            "LeftUpperArm": (-165 + 30 * _s(p), 0, -8), "RightUpperArm": (-165 - 30 * _s(p), 0, 8),
            "LeftLowerArm": (-20 - 25 * max(0.0, -_s(p)), 0, 0), "RightLowerArm": (-20 - 25 * max(0.0, _s(p)), 0, 0),
            "LeftUpperLeg": (-45 - 30 * _s(p), 0, 0), "RightUpperLeg": (-45 + 30 * _s(p), 0, 0),
            "LeftLowerLeg": (70 + 20 * _s(p), 0, 0), "RightLowerLeg": (70 - 20 * _s(p), 0, 0),
            "Spine": (-6, 0, 0), "Head": (-25, 0, 0)}, nodes, H, hips=lambda p: (0, -0.1 + 0.05 * abs(_s(p)), -0.1)),
        make_clip("StandUp", 1.0, lambda p: mix({
            "Spine": (55, 0, 0), "LeftUpperLeg": (-80, 0, 0), "RightUpperLeg": (-80, 0, 0),
            "LeftLowerLeg": (120, 0, 0), "RightLowerLeg": (120, 0, 0), "LeftUpperArm": (-60, 0, -10),
            "RightUpperArm": (-60, 0, 10)}, hunch, min(1.0, p / 0.85)), nodes, H,
            hips=lambda p: (0, -0.45 * (1 - min(1.0, p / 0.85)), 0)),
        make_clip("FistAttack", 1.0, lambda p: hunched({
            "RightUpperArm": (_keys([0, 0.3, 0.45, 0.7, 1], [-20, 45, -100, -30, -20], p), 0, 10),
            "RightLowerArm": (_keys([0, 0.3, 0.45, 1], [-30, -100, -5, -30], p), 0, 0),
            "LeftUpperArm": (-40, 0, -15), "LeftLowerArm": (-80, 0, 0),
            "Chest": (0, _keys([0, 0.3, 0.45, 1], [0, 25, -30, 0], p), 0),
            "LeftUpperLeg": (-20, 0, 0), "RightUpperLeg": (15, 0, 0), "LeftLowerLeg": (15, 0, 0)}), nodes, H),
        make_clip("Die", 1.2, lambda p: {
            "Hips": (-85 * min(1.0, p / 0.7), 0, 0), "LeftUpperArm": (-30, 0, -70 * min(1.0, p / 0.5)),
            "RightUpperArm": (-30, 0, 70 * min(1.0, p / 0.5)), "Head": (-20 * p, 0, 0),
            "LeftUpperLeg": (-20 * p, 0, 0), "RightUpperLeg": (-35 * p, 0, 0)}, nodes, H,
            hips=lambda p: (0, -(H - 0.18) * min(1.0, p / 0.7) ** 2, -0.3 * p)),
        make_clip("Fall", 1.5, lambda p: {
            "Hips": (-40 * min(1.0, p / 0.3), 0, 10 * _s(p, 2)), "LeftUpperArm": (-150 + 50 * _s(p, 3), 0, -30),
            "RightUpperArm": (-150 - 50 * _s(p, 3), 0, 30), "LeftUpperLeg": (-30 + 30 * _s(p, 3), 0, 0),
            "RightUpperLeg": (-30 - 30 * _s(p, 3), 0, 0), "LeftLowerLeg": (40, 0, 0), "RightLowerLeg": (40, 0, 0),
            "Head": (-20, 0, 0)}, nodes, H),
        make_clip("Stunned", 1.0, lambda p: {
            "Head": (10, 0, 15 * _s(p)), "Spine": (18, 0, 8 * _s(p)), "LeftUpperArm": (10, 0, -5 - 5 * _s(p)),
            "RightUpperArm": (10, 0, 5 - 5 * _s(p)), "LeftLowerLeg": (10, 0, 0), "RightLowerLeg": (10, 0, 0)},
            nodes, H, hips=lambda p: (0, -0.03, 0)),
    ]


def _character(name, b, extras=None, attach=None, clips=hero_clips):
    armature, nodes = skeleton(b)
    body = body_mesh(b, nodes, extras)
    skin = Skin(name + "Skin", [nodes[j] for j in JOINTS])
    if attach:
        attach(nodes, b)
    root = Node(name, children=[armature, Node("Body", mesh=body, skin=skin)])
    return [root], clips(nodes, b)


def _hero_extras(part, b):
    # Scarf and a leather cap with goggles.
    part("Neck", (0, -0.02, 0), (0.2, 0.08, 0.2), P.HERO_SCARF)
    part("Chest", (0.08, 0.25, -0.16), (0.1, 0.25, 0.05), P.HERO_SCARF, r=(0, 0, 15))
    h = b.head
    part("Head", (0, h + 0.04, -0.01), (h * 1.06, 0.1, h * 1.02), P.HAIR)
    part("Head", (0, h + 0.0, h * 0.4), (h * 1.04, 0.05, h * 0.3), P.HAIR)
    part("Chest", (0, -0.14, 0), (b.torso[0] * 1.02, 0.06, b.torso[2] * 1.04), P.BOOT)
    part("Chest", (0, -0.14, b.torso[2] * 0.52), (0.08, 0.07, 0.02), P.BRASS)


def _hero_tools(nodes, b):
    hand = nodes["RightHand"]
    pick = Mesh("PickaxeMesh")
    pick.cylinder((0, -0.32, 0.0), 0.03, 0.8, P.WOOD, segments=6)
    pick.box((0, -0.72, 0), (0.07, 0.09, 0.2), P.IRON_DARK)
    pick.box((0, -0.72, 0.2), (0.05, 0.07, 0.26), P.IRON, taper=0.5, r=(90, 0, 0))
    pick.box((0, -0.72, -0.2), (0.05, 0.07, 0.26), P.IRON, taper=0.5, r=(-90, 0, 0))
    hand.add(Node("Pickaxe", translation=(0, -0.06, 0.02), mesh=pick))
    gun = Mesh("GunMesh")
    gun.box((0, -0.02, 0.03), (0.08, 0.16, 0.12), P.IRON_DARK)
    gun.box((0, -0.16, 0.0), (0.09, 0.16, 0.1), P.IRON)
    gun.cylinder((0, -0.34, 0.0), 0.035, 0.24, P.IRON_DARK, segments=6)
    gun.box((0, -0.2, 0.07), (0.05, 0.05, 0.05), P.BRASS)
    gun_node = hand.add(Node("Gun", translation=(0, -0.06, 0.02), mesh=gun))
    gun_node.add(Node("GunMuzzle", translation=(0, -0.46, 0)))
    hand.add(Node("HandPoint", translation=(0, -0.08, 0.05)))


def hero():
    return _character("Hero", Build(), _hero_extras, _hero_tools)


def helper():
    """The helper's body with one hat per job; the templates keep one hat and hide the others."""
    b = Build(shirt=P.HELPER_SHIRT, trousers=P.HELPER_TROUSERS)

    def extras(part, b):
        part("Chest", (0, 0.02, b.torso[2] * 0.5), (b.torso[0] * 0.6, b.torso[1] * 0.7, 0.02), P.HELPER_TROUSERS)

    def hats(nodes, b):
        head = nodes["Head"]
        h = b.head
        top = h + 0.02
        digger = Mesh("HatDiggerMesh")
        digger.sphere((0, top, 0), h * 0.62, P.BRASS, rings=3, segments=7, squash=(1, 0.7, 1))
        digger.box((0, top - 0.02, 0), (h * 1.35, 0.03, h * 1.35), P.BRASS)
        digger.box((0, top + 0.04, h * 0.58), (0.08, 0.07, 0.04), P.WHITE)
        rider = Mesh("HatRiderMesh")
        rider.box((0, top + 0.04, 0), (h * 1.04, 0.1, h * 1.0), P.RED)
        rider.box((0, top, h * 0.62), (h * 0.9, 0.03, h * 0.35), P.RED)
        carrier = Mesh("HatCarrierMesh")
        carrier.cylinder((0, top + 0.03, 0), h * 0.58, 0.09, P.MONEY_DARK, segments=8)
        carrier.box((0, top - 0.01, -h * 0.55), (0.12, 0.14, 0.04), P.MONEY_DARK)
        gunner = Mesh("HatGunnerMesh")
        gunner.cylinder((0, top + 0.02, 0), h * 0.62, 0.08, P.IRON_DARK, segments=8)
        gunner.cylinder((0, top + 0.12, 0), h * 0.5, 0.16, P.IRON_DARK, segments=8, top_radius=h * 0.35)
        gunner.box((0, top + 0.08, h * 0.52), (0.07, 0.07, 0.03), P.GOLD)
        for name, mesh in (("HatDigger", digger), ("HatRider", rider), ("HatCarrier", carrier),
                           ("HatGunner", gunner)):
            head.add(Node(name, mesh=mesh))
        _hero_tools(nodes, b)
        nodes["Chest"].add(Node("CarryPoint", translation=(0, 0.1, -0.45)))

    return _character("Helper", b, extras, hats)


def enemy_basic():
    """A small green goblin with long ears, hunched, in a brown tunic."""
    b = Build(leg=0.34, shoulder=0.24, arm=0.27, torso=(0.4, 0.36, 0.28), head=0.34, skin=P.GOBLIN_SKIN,
              shirt=P.GOBLIN_CLOTH, trousers=P.GOBLIN_CLOTH, boots=P.WOOD_DARK)

    def extras(part, b):
        h = b.head
        part("Head", (-h * 0.62, h * 0.62, -0.02), (h * 0.45, 0.1, 0.06), P.GOBLIN_SKIN, r=(0, 0, -25))
        part("Head", (h * 0.62, h * 0.62, -0.02), (h * 0.45, 0.1, 0.06), P.GOBLIN_SKIN, r=(0, 0, 25))
        part("Chest", (0, -0.12, 0), (b.torso[0] * 1.04, 0.06, b.torso[2] * 1.06), P.BOOT)

    return _character("EnemyBasic", b, extras, _enemy_points, enemy_clips)


def enemy_brute():
    """A big red brute with horns, broad shoulders and iron shoulder plates: told from the goblin at a glance."""
    b = Build(leg=0.48, shoulder=0.42, arm=0.36, torso=(0.78, 0.62, 0.46), head=0.36, limb=0.2,
              chest=0.3, neck=0.42, spine=0.16, skin=P.BRUTE_SKIN, shirt=P.BRUTE_CLOTH, trousers=P.BRUTE_CLOTH,
              boots=P.IRON_DARK, sleeve=P.BRUTE_SKIN)

    def extras(part, b):
        h = b.head
        for sx in (-1, 1):
            part("Head", (sx * h * 0.42, h * 1.05, 0.02), (0.08, 0.28, 0.08), P.HORN, r=(0, 0, -sx * 30),
                 taper=0.3)
            part(("Left" if sx < 0 else "Right") + "UpperArm", (0, 0.02, 0), (0.3, 0.12, 0.3), P.IRON,
                 taper=0.7)
        part("Chest", (0, 0.1, b.torso[2] * 0.51), (0.3, 0.2, 0.02), P.IRON)

    return _character("EnemyBrute", b, extras, _enemy_points, enemy_clips)


def _enemy_points(nodes, b):
    nodes["RightHand"].add(Node("HandPoint", translation=(0, -0.08, 0)))
