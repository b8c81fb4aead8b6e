#!/usr/bin/env python3
"""Builds the two staging scenes from the first level: assets/scenes/staging_fences.scene.json (the fence
scenario, Creative) and assets/scenes/staging_towers.scene.json (the towers scenario, Creative2). Each is level 1
with the staging switch on, no tutorial steps, the scenario's driver, the recording aids and a key legend.
Python 3 only: python3 staging/make_scenes.py"""
import copy
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
S = math.sqrt(0.5)


def level1():
    return json.loads((ASSETS / "levels" / "level1.scene.json").read_text())


def child(obj, name):
    return next(c for c in obj.get("children", []) if c["name"] == name)


def component(obj, kind):
    for c in obj.setdefault("components", []):
        if c["type"] == kind:
            return c
    c = {"type": kind}
    obj["components"].append(c)
    return c


def root(scene, name):
    return next(o for o in scene["objects"] if o["name"] == name)


def base_scene(name):
    """Level 1 in staging mode: no tutorial, the staging switch on."""
    scene = level1()
    scene["name"] = name
    scene["objects"] = [o for o in scene["objects"] if o["name"] != "TutorialIndicator"]
    managers = root(scene, "Managers")
    component(managers, "GameManager")["isCreative"] = True
    tutorial = component(managers, "TutorialManager")
    for key in list(tutorial):
        if key != "type":
            del tutorial[key]
    tutorial["_tutorials"] = []
    return scene


def legend_canvas(lines_height):
    return {"name": "Legend", "components": [
        {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 50, "scaleMode": "ScaleWithScreenSize",
         "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
        "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [40, -160], "sizeDelta": [560, lines_height]},
            {"type": "Image", "color": [0, 0, 0, 0.45], "raycastTarget": False}],
            "children": [{"name": "Text", "id": "legendText", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-32, -24]},
                {"type": "Text", "text": "", "fontSize": 30, "alignment": "UpperLeft", "color": [1, 1, 1]}]}]}]}


HAND_KEYS = [("Y", "hand: show / hide"), ("F", "hand: glide to the cursor"), ("M", "hand: follow on / off"),
             ("T", "hand: record point 1"), ("I", "hand: record point 2"), ("P", "hand: loop 1 <-> 2")]


def staging_object(driver, bindings, coloured):
    keys = [{"key": k, "label": label, "onPress": [{"object": "Staging", "component": comp, "operation": op}]}
            for k, label, comp, op in bindings]
    keys.append({"key": "G", "label": "colour / grey", "onPress": []})
    keys += [{"key": k, "label": label, "onPress": []} for k, label in HAND_KEYS]
    return {"name": "Staging", "components": [
        driver,
        {"type": "StagingKeys", "bindings": keys, "legend": "#legendText"},
        {"type": "MonoChromeManager", "grayColor": [0.85, 0.85, 0.85], "ColouredObjects": coloured},
        {"type": "AsyncCapture"},
        {"type": "RecorderHand"}],
        "children": [legend_canvas(48 + 38 * len(keys))]}


def wall_point(lx, lz, y):
    """A point in the frame of T0's left wall: x along the wall, z inwards from its face, y up."""
    px, pz = -8.49, -8.49
    return [round(px + S * lx + S * lz, 3), y, round(pz - S * lx + S * lz, 3)]


def fence(name, lx_start, lx_end):
    """A fence on top of T0's left wall from lx_start (where the roll starts) to lx_end."""
    length = abs(lx_start - lx_end)
    centre = (lx_start + lx_end) / 2
    scale_x = round(length / 2.04, 4)
    # The roll holder sits at the start end; the roll lies across the fence line and spins about its own z.
    return {"name": name, "position": wall_point(centre, 0.7, 8), "rotation": [0, 45, 0], "components": [
        {"type": "Fence", "start": f"Level/{name}/Start", "end": f"Level/{name}/End", "main": f"#{name}Main",
         "mainParent": f"#{name}Holder", "rotationSpeed": 120, "meshRenderer": f"Level/{name}/Mesh"},
        {"type": "BoxCollider", "isTrigger": True, "size": [length, 4, 3], "center": [0, -0.5, -1]}],
        "children": [
            {"name": "Mesh", "scale": [scale_x, 1, 1], "components": [
                {"type": "MeshRenderer", "customMesh": "models/fence.glb#Fence",
                 "materials": ["materials/staging_fence.material.json"]}]},
            {"name": "Start", "position": [length / 2, 0, 0]},
            {"name": "End", "position": [-length / 2, 0, 0]},
            {"name": "Holder", "id": f"{name}Holder", "position": [length / 2, 0.32, 0], "children": [
                {"name": "Main", "id": f"{name}Main", "children": [
                    {"name": "Roll", "position": [0, 0, -0.45], "rotation": [90, 0, 0],
                     "model": "models/fence_roll.glb"}]}]}]}


def fences_scene():
    scene = base_scene("staging_fences")
    level = root(scene, "Level")
    # A closer view than the level's, at the same angle: the fences and the climbers fill the picture.
    camera = root(scene, "Main Camera")
    camera["position"] = [0, 38.7, -24]
    t0 = child(level, "T0")
    # The left wall's spawners of the scenario, authored 17 below their climbing height: the scenario lifts
    # them (and lowers their finish points) as it starts. The first two sit at the first fence's start, the
    # other two (used by every pass) under each fence.
    spots = [9.4, 8.4, 4.5, -2.5]
    spawners = []
    for i, lx in enumerate(spots):
        spawners.append({"name": f"StageL{i}", "id": f"stageL{i}", "position": [lx, -17, -0.8], "components": [
            {"type": "Spawner", "_isLeft": True, "_finishPoint": f"#stageL{i}Finish"}],
            "children": [{"name": "Finish", "id": f"stageL{i}Finish", "position": [0, 24, 0]}]})
    t0.setdefault("children", []).append({"name": "StageLeftSpawners", "id": "stageLeft",
                                          "position": [-8.49, 0, -8.49], "rotation": [0, 45, 0],
                                          "children": spawners})
    tower = component(t0, "Tower")
    tower["_leftSpawnersParent"] = "#stageLeft"
    tower["_leftSpawners"] = [f"#stageL{i}" for i in range(len(spots))]
    level["children"].append(fence("Fence1", 9.0, 1.0))
    level["children"].append(fence("Fence2", -1.0, -9.0))
    # The hero pushes each roll from just behind it; between the fences he walks a bend over the top.
    marks = {"Start1": wall_point(10.1, 0.7, 8), "End1": wall_point(2.1, 0.7, 8),
             "Walk0": wall_point(1.0, 3.0, 8), "Walk1": wall_point(-0.5, 4.2, 8), "Walk2": wall_point(0.2, 1.6, 8),
             "Start2": wall_point(0.1, 0.7, 8), "End2": wall_point(-7.9, 0.7, 8)}
    level["children"].append({"name": "StagingMarks", "children": [
        {"name": n, "position": p} for n, p in marks.items()]})
    # The gun can be manned only once the scripted part is over.
    gun = child(level, "T0Gun")
    gun["components"].append({"type": "SphereCollider", "enabled": False})
    driver = {"type": "Creative", "nextEnemiesDelay": 6, "startFence": ["Level/StagingMarks/Start1",
              "Level/StagingMarks/End1"], "fence1": "Level/Fence1", "_startFenceDuration": 4,
              "walkPoints": ["Level/StagingMarks/Walk0", "Level/StagingMarks/Walk1", "Level/StagingMarks/Walk2"],
              "_walkPointsDuration": 3, "endFence": ["Level/StagingMarks/Start2", "Level/StagingMarks/End2"],
              "fence2": "Level/Fence2", "_endFenceDuration": 4, "bulletPack": "templates/bullet_pack.template.json",
              "mountedGun": "Level/T0Gun", "numberOfBulletPackCount": 4}
    scene["objects"].append(staging_object(driver, [("Alpha1", "start the scenario", "Creative", "StartCreative")],
                                           ["Level/T0Gun"]))
    return scene


def towers_scene():
    scene = base_scene("staging_towers")
    level = root(scene, "Level")
    # The fly-in starts high above the three towers and ends at the usual view of the start tower.
    camera = root(scene, "Main Camera")
    camera["position"] = [0, 110, -95]
    level["children"].append({"name": "CameraEnd", "position": [0, 72.6, -45]})
    helpers = []
    for tower, x, save in (("T1", 40, 20), ("T2", -40, 21)):
        station = f"{tower}HelperStation"
        level["children"].append({"name": station, "position": [x - 9.4, 8, -2.4], "components": [
            {"type": "AddHelper", "_saveIndex": save, "_price": 100, "_model": f"Level/{station}/Model",
             "_tower": f"Level/{tower}", "_targetTask": "MountedGunShooter", "_main": f"Level/{tower}Gun",
             "_target": f"Level/{tower}GunTray", "_helperPrefab": "templates/helper.template.json",
             "_startPosition": f"Level/{station}/Home"}],
            "children": [{"name": "Model", "children": [{"name": "Pad", "position": [0, 0.03, 0],
                                                         "scale": [2.2, 0.03, 2.2], "components": [
                {"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.25, 0.55, 0.85]}]}]},
                {"name": "Home", "position": [9.4, 0, -9.8], "rotation": [0, 180, 0]}]})
        helpers.append({"name": f"{tower}Helper", "template": "templates/helper.template.json",
                        "position": [x + 2, 8, 4], "rotation": [0, 180, 0], "components": [
                            {"type": "CreativeHelper", "addHelper": f"Level/{station}", "tower": f"Level/{tower}"}]})
    level["children"] += helpers
    driver = {"type": "Creative2", "helpers": ["Level/DiggerStation", "Level/CartRiderStation",
                                                 "Level/BulletCarrierStation", "Level/GunnerStation"],
              "towers": ["Level/T0", "Level/T1", "Level/T2"],
              "enemyCountForTop": [{"left": 1, "right": 1}, {"left": 2, "right": 1}, {"left": 1, "right": 2}],
              "enemyCountForClimb": [{"left": 3, "right": 2}, {"left": 2, "right": 2}, {"left": 2, "right": 2}],
              "mainCamera": "Main Camera", "start": "Level/CameraEnd", "duration": 2.5,
              "cameraManager": "Managers", "delayBetweenWaves": 4, "waveCount": 2.5,
              # The level is drawn larger than the 6.55 the scenario was made for: the end view keeps the tower top.
              "orthographicSize": 20}
    bindings = [("Alpha1", "enemy waves on every tower", "Creative2", "CreateEnemies"),
                ("Alpha2", "enemies dropped near the tops", "Creative2", "CreateEnemiesOnTop"),
                ("Alpha3", "open the helper stations", "Creative2", "OpenHelpers")]
    staging = staging_object(driver, bindings, [])
    keys = component(staging, "StagingKeys")["bindings"]
    keys.insert(3, {"key": "A", "label": "hold: camera fly-in", "onPress": []})
    staging["children"][0]["children"][0]["components"][0]["sizeDelta"][1] = 48 + 38 * len(keys)
    scene["objects"].append(staging)
    return scene


def main():
    for name, scene in (("staging_fences", fences_scene()), ("staging_towers", towers_scene())):
        path = ASSETS / "scenes" / f"{name}.scene.json"
        path.write_text(json.dumps(scene, indent=1) + "\n")
        print(path.relative_to(ROOT))


if __name__ == "__main__":
    main()
