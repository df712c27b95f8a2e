#!/usr/bin/env python3
"""Fails, naming each line, where an include in src/ or tests/ points against the layers.

Every layer shares the include root src/, so the linker alone would let a rule include a header-only part of the
engine or a screen; this reads the includes themselves. It also keeps SDL and GL inside the engine's platform, render
and audio files, and the heavy libraries out of headers, where they would slow every file that includes one.
Usage: tools/check_layers.py [source root]"""
import re
import sys
from pathlib import Path

# What each layer may include besides itself; the same as the libraries it links.
LAYERS = {
    "base": set(),
    "engine": {"base"},
    "kit": {"base"},
    "rules": {"base", "kit"},
    "server": {"base", "kit"},
    "game": {"base", "engine", "kit", "rules", "server"},
}
# Each program's main() sees only the layers that it links.
PROGRAMS = {
    "vellmoor": "game",
    "vellmoor_server": "server",
    "vellmoor_sim": "rules",
    "vellmoor_tables": "rules",
    "vellmoor_sheet": "engine",
}
# The kit's tests talk to a real local server.
TEST_EXTRAS = {"kit": {"server"}}

# System headers that belong to the window, the GPU and the speakers, and the folders of the engine allowed them.
PLATFORM = re.compile(r"(SDL[^/]*\.h|GLES\d?/.*|GL/.*|EGL/.*)$")
PLATFORM_FOLDERS = ("engine/platform/", "engine/render/", "engine/audio/")
# Images are decoded by the image library that sits on SDL.
IMAGE_DECODER = ("SDL_image.h", "engine/assets/")
# Libraries whose headers cost seconds a file, or pull SDL, kept to .cpp files.
HEAVY = re.compile(r"(nlohmann/.*|bson/.*|curl/.*|SDL[^/]*\.h|GLES\d?/.*|httplib\.h|boost/(asio|beast)/.*|sqlite3\.h|spdlog/.*)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def reach(layer):
    seen, queue = set(), [layer]
    while queue:
        name = queue.pop()
        if name not in seen:
            seen.add(name)
            queue.extend(LAYERS[name])
    return seen


def owner(path, root):
    """The layer a file of the tree belongs to, and whether it is a test's."""
    parts = path.relative_to(root).parts
    if parts[0] == "src":
        if parts[1] == "apps":
            return PROGRAMS.get(path.stem), False
        return (parts[1] if parts[1] in LAYERS else None), False
    if parts[0] == "tests":
        if len(parts) > 2 and parts[1] in ("support", "fuzz"):
            return (parts[2] if parts[2] in LAYERS else None), True
        if len(parts) > 2 and parts[1] in LAYERS:
            return parts[1], True
        return "base", True  # the shared main() and precompiled header
    return None, False


def resolve(source, name, root):
    """Where a quoted include lands: beside the file first, as the compiler looks, then under the include roots."""
    for base in (source.parent, root / "src", root / "tests"):
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def check(source, root):
    layer, is_test = owner(source, root)
    if layer is None:
        return []
    allowed = reach(layer) | (TEST_EXTRAS.get(layer, set()) if is_test else set())
    relative = source.relative_to(root).as_posix()
    where = relative.split("/", 1)[1] if relative.startswith("src/") else relative
    faults = []
    for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quote, name = match.groups()
        say = lambda why: faults.append(f"{relative}:{number}: {why}: {name}")
        if quote == "<":
            if source.suffix == ".h" and HEAVY.match(name):
                say("a header includes a heavy library")
            if PLATFORM.match(name):
                if is_test and layer != "engine":
                    say(f"a test of {layer} includes SDL or GL")
                elif not is_test and not where.startswith(
                        PLATFORM_FOLDERS + (IMAGE_DECODER[1], ) if name == IMAGE_DECODER[0] else PLATFORM_FOLDERS):
                    say("SDL or GL outside the engine's platform, render and audio")
            continue
        target = resolve(source, name, root)
        if target is None:
            say("no such file")
            continue
        target_layer, target_is_test = owner(target, root)
        if target_layer is None:
            say("outside the layers")
        elif target_is_test and not is_test:
            say("a source of the game includes a test's file")
        elif target_layer not in allowed:
            say(f"{layer} may not include {target_layer}")
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1]).resolve()
    sources = sorted(p for folder in ("src", "tests") for p in (root / folder).rglob("*")
                     if p.suffix in (".h", ".cpp") and p.is_file())
    faults = [fault for source in sources for fault in check(source, root)]
    print("\n".join(faults) if faults else f"{len(sources)} files follow the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
