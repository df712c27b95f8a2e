#!/usr/bin/env python3
"""Writes the tables in data/conf. With --check it only tells whether they are up to date."""
import sys
from pathlib import Path

import campaign
import cards
import economy
import heroes
import presentation
from common import FILES

for group in (cards, heroes, campaign, economy, presentation):
    group.write()

folder = Path(__file__).resolve().parents[2] / "data" / "conf"
stale = [name for name, text in FILES.items() if not (folder / name).exists() or (folder / name).read_text() != text]
if "--check" in sys.argv:
    sys.exit(f"Out of date, run tools/tables/generate.py: {', '.join(stale)}" if stale else 0)
for name in stale:
    (folder / name).parent.mkdir(parents=True, exist_ok=True)
    (folder / name).write_text(FILES[name])
print(f"{len(FILES)} tables, {len(stale)} written")
