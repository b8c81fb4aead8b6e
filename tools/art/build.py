#!/usr/bin/env python3
"""Builds every model of the game into assets/models/*.glb (python3 tools/art/build.py [--out DIR] [NAME...]).

Needs only Python 3's standard library. The output is deterministic, so a rebuild of unchanged sources
changes no committed file.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildings  # noqa: E402
import characters  # noqa: E402
import props  # noqa: E402
import scenery  # noqa: E402
from glb import write_glb  # noqa: E402

MODELS = {
    "hero": characters.hero,
    "helper": characters.helper,
    "enemy_basic": characters.enemy_basic,
    "enemy_brute": characters.enemy_brute,
    "ore_site": props.ore_site,
    "ore_lump": props.ore_lump,
    "iron_piece": props.iron_piece,
    "cart": props.cart,
    "bullet_machine": props.bullet_machine,
    "bullet_pack": props.bullet_pack,
    "money_note": props.money_note,
    "coin": props.coin,
    "machine_tray": props.machine_tray,
    "gun_tray": props.gun_tray,
    "money_tray": props.money_tray,
    "mounted_gun": props.mounted_gun,
    "tower": buildings.tower,
    "flag": buildings.flag,
    "crenel": buildings.crenel,
    "stair_step": buildings.stair_step,
    "ramp": buildings.ramp,
    "fence": buildings.fence,
    "fence_roll": buildings.fence_roll,
    "tree_pine": scenery.tree_pine,
    "tree_round": scenery.tree_round,
    "rock": scenery.rock,
    "path": scenery.path,
    "horizon": scenery.horizon,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "models"))
    parser.add_argument("names", nargs="*", help="models to build (default: all)")
    args = parser.parse_args()
    names = args.names or sorted(MODELS)
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        if name not in MODELS:
            parser.error("unknown model '%s'; known: %s" % (name, ", ".join(sorted(MODELS))))
        roots, clips = MODELS[name]()
        path = os.path.join(args.out, name + ".glb")
        write_glb(path, roots, clips)
        print("%-16s %7d bytes  %d clips" % (name, os.path.getsize(path), len(clips)))


if __name__ == "__main__":
    main()
