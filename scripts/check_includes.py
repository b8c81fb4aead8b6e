#!/usr/bin/env python3
"""Fails on an include that runs against the layer picture in README.md ("Layers").

A file may include headers of its own layer and of the layers below it; characters/, production/ and combat/
form one layer (one library) and include each other. tests/, bench/ and tools/ may include any layer.
With --count it also prints how many includes cross from one of the game's folders into another.
"""
import pathlib
import re
import sys

# Bottom first.
LAYERS = [
    ("engine", ["engine"]),
    ("foundation", ["foundation"]),
    ("gamecore", ["gamecore"]),
    ("presentation", ["presentation"]),
    ("gameplay", ["characters", "production", "combat"]),
    ("game", ["game"]),
    ("staging", ["staging"]),
    ("app", ["app"]),
]
GAME_FOLDERS = ["game", "characters", "production", "combat"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def layer_of(folder):
    for index, (_, folders) in enumerate(LAYERS):
        if folder in folders:
            return index
    return None


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    if "--root" in argv:
        root = pathlib.Path(argv[argv.index("--root") + 1])
    count = "--count" in argv
    faults = []
    crossing = 0
    for _, folders in LAYERS:
        for folder in folders:
            base = root / folder
            if not base.is_dir():
                continue
            for path in sorted(base.rglob("*")):
                if path.suffix not in SOURCES or not path.is_file():
                    continue
                rel = path.relative_to(root)
                own = layer_of(rel.parts[0])
                for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1).split("/")[0]
                    theirs = layer_of(target)
                    if theirs is None:
                        continue
                    if rel.parts[0] in GAME_FOLDERS and target in GAME_FOLDERS and target != rel.parts[0]:
                        crossing += 1
                    if theirs > own:
                        faults.append(f"{rel}:{number}: includes {match.group(1)}: layer {LAYERS[theirs][0]} "
                                      f"is above {LAYERS[own][0]}")
    for fault in faults:
        print(fault)
    if count:
        print(f"includes between the game's folders: {crossing}; against the layers: {len(faults)}")
    if faults:
        print(f"check_includes: {len(faults)} include(s) against the layer picture (README.md, Layers)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
