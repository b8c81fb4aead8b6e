#!/usr/bin/env python3
"""Renders every model, and a few frames of the characters' clips, with the game's own renderer and puts them
on contact sheets (ImageMagick's montage):

    xvfb-run -a python3 tools/art/contact_sheet.py [--game build/release/app/ironkeep] [--out tools/art/sheets]

Writes DIR/models.png (one tile per model) and DIR/clips.png (one row per clip: walk, dig, push, an enemy's
climb and punch, ...). Each tile is a scene written to a scratch folder: the model at the origin, a camera
looking down from the south as the game camera does, and the sun.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# name -> (size the camera frames, height of the point it looks at, nodes switched off)
MODELS = [
    ("hero", 2.6, 1.05, ["Gun"]), ("helper", 2.6, 1.05, ["Gun", "HatRider", "HatCarrier", "HatGunner"]),
    ("enemy_basic", 2.3, 0.9, []), ("enemy_brute", 3.2, 1.35, []),
    ("ore_site", 2.8, 0.6, []), ("ore_lump", 0.5, 0.0, []), ("iron_piece", 0.5, 0.0, []), ("cart", 3.0, 0.5, []),
    ("bullet_machine", 3.6, 1.3, []), ("bullet_pack", 0.6, 0.05, []), ("money_note", 0.55, 0.0, []),
    ("coin", 0.45, 0.0, []), ("machine_tray", 2.2, 0.2, []), ("gun_tray", 2.8, 0.8, []),
    ("money_tray", 2.8, 0.8, []), ("mounted_gun", 3.6, 1.0, []), ("tower", 40.0, 4.0, []), ("flag", 3.8, 1.6, []),
    ("crenel", 3.6, 0.0, []), ("stair_step", 2.6, -0.4, []), ("ramp", 1.6, 0.0, []), ("fence", 2.6, 0.6, []),
    ("fence_roll", 1.4, 0.45, []), ("tree_pine", 5.0, 2.0, []), ("tree_round", 4.6, 1.9, []), ("rock", 2.0, 0.3, []),
    ("path", 11.0, 0.0, []), ("horizon", 330.0, 0.0, []),
]

# model, clip, hidden nodes, clip length, frames to show
CLIPS = [
    ("hero", "Walk", ["Gun"], 1.0), ("hero", "Dig", ["Gun"], 0.8), ("hero", "RideCart", ["Gun", "Pickaxe"], 1.0),
    ("hero", "GunShootNormal", ["Pickaxe"], 0.3), ("hero", "MountedGun", ["Gun", "Pickaxe"], 0.5),
    ("enemy_basic", "Climb", [], 1.2), ("enemy_basic", "FistAttack", [], 1.0), ("enemy_brute", "Walk", [], 1.0),
    ("enemy_brute", "Die", [], 1.2), ("helper", "WalkWithProduct", ["Gun", "HatRider", "HatCarrier", "HatGunner"], 0.8),
]
FRAMES_PER_CLIP = 5


def scene(model, size, look_y, hidden, controller=None, turn=200):
    import math
    pitch = 32.0
    distance = size * 1.35
    cam_y = look_y + distance * math.sin(math.radians(pitch))
    cam_z = -distance * math.cos(math.radians(pitch))
    obj = {"name": "Subject", "rotation": [0, turn, 0],
           "model": {"path": "models/%s.glb" % model, "inactive": hidden} if hidden else "models/%s.glb" % model}
    if controller:
        obj["components"] = [{"type": "Animator", "controller": controller}]
    return {"name": "contact", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, cam_y, cam_z], "rotation": [pitch, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": max(0.05, size * 0.05),
                         "farClipPlane": max(60.0, size * 4), "backgroundColor": [0.55, 0.72, 0.92],
                         "clearFlags": "SolidColor"}]},
        {"name": "Sun", "rotation": [50, 35, 0],
         "components": [{"type": "Light", "lightType": "Directional", "color": [1.0, 0.96, 0.88], "intensity": 1.0},
                        {"type": "RenderSettings", "ambientLight": [0.45, 0.48, 0.55]}]},
        obj]}


def shoot(game, scratch, name, content, out, frames=2, size=256):
    path = os.path.join(scratch, name + ".scene.json")
    with open(path, "w") as f:
        json.dump(content, f)
    subprocess.run([game, "play", "--scene", path, "--screenshot", out, "--frames", str(frames), "--width",
                    str(size), "--height", str(size), "--data-dir", scratch], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "app", "ironkeep"))
    parser.add_argument("--out", default=os.path.join(HERE, "sheets"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        tiles = []
        for name, size, look_y, hidden in MODELS:
            out = os.path.join(scratch, "m_%s.png" % name)
            shoot(args.game, scratch, name, scene(name, size, look_y, hidden), out)
            tiles.append(out)
        subprocess.run(["montage"] + tiles + ["-tile", "7x", "-geometry", "+2+2", "-background", "#203040",
                                              os.path.join(args.out, "models.png")], check=True)
        rows = []
        for model, clip, hidden, length in CLIPS:
            controller = os.path.join(scratch, "%s_%s.controller.json" % (model, clip))
            with open(controller, "w") as f:
                json.dump({"layers": [{"name": "Base", "defaultState": "S", "states": [
                    {"name": "S", "clip": {"length": length, "loop": True,
                                           "motion": "models/%s.glb#%s" % (model, clip)}}]}]}, f)
            size, look_y = (3.2, 1.2) if model == "enemy_brute" else (2.6, 0.95)
            for k in range(FRAMES_PER_CLIP):
                frames = 2 + round(k * length * 60 / FRAMES_PER_CLIP)
                out = os.path.join(scratch, "c_%s_%s_%d.png" % (model, clip, k))
                shoot(args.game, scratch, "%s_%s_%d" % (model, clip, k),
                      scene(model, size, look_y, hidden, controller, turn=235), out, frames=frames, size=200)
                rows.append(out)
        subprocess.run(["montage"] + rows + ["-tile", "%dx" % FRAMES_PER_CLIP, "-geometry", "+2+2", "-background",
                                             "#203040", os.path.join(args.out, "clips.png")], check=True)
    print(os.path.join(args.out, "models.png"))
    print(os.path.join(args.out, "clips.png"))


if __name__ == "__main__":
    sys.exit(main())
