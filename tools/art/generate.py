#!/usr/bin/env python3
"""Writes the art recipes that follow from the tables: hero skins, portraits, castle buildings and region maps.

The looks themselves are macros in data/art (heroes.art, castle.art, regions.art...); this script only writes one
model or sprite per key that the tables can ask for, so that a new skin, building level or map gets its art when the
tables change. Run it after the table generator; --check only tells whether the committed files are up to date.
"""

import argparse
import csv
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONF = ROOT / "data" / "conf"
OUT = ROOT / "data" / "art" / "generated"

sys.path.insert(0, str(Path(__file__).resolve().parent))

import biomes  # noqa: E402
import buildings  # noqa: E402
import portraits  # noqa: E402
import regions  # noqa: E402
import skins  # noqa: E402


def rows(table):
    with open(CONF / table, newline="", encoding="utf-8") as file:
        return list(csv.DictReader(file))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true", help="only tell whether the files are up to date")
    options = parser.parse_args()
    files = {
        "skins.art": skins.write(rows),
        "portraits.art": portraits.write(rows),
        "biomes.art": biomes.write(rows),
        "buildings.art": buildings.write(rows),
        "region_maps.art": regions.write(rows),
    }
    stale = []
    for name, text in files.items():
        path = OUT / name
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            stale.append(name)
            if not options.check:
                OUT.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
    if options.check and stale:
        print("Out of date, run tools/art/generate.py:", ", ".join(stale))
        return 1
    for name in stale:
        print("wrote", OUT / name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
