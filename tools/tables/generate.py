#!/usr/bin/env python3
"""Writes the tables in data/conf and the texts of the kinds in data/lang. With --check it only tells whether they are
up to date."""
import sys
from pathlib import Path

import campaign
import cards
import economy
import heroes
import presentation
import texts
from common import FILES, TEXTS

for group in (cards, heroes, campaign, economy, presentation, texts):
    group.write()

data = Path(__file__).resolve().parents[2] / "data"
files = {data / "conf" / name: text for name, text in FILES.items()}
files.update({data / "lang" / name: text for name, text in TEXTS.items()})
stale = [path for path, text in files.items() if not path.exists() or path.read_text() != text]
if "--check" in sys.argv:
    sys.exit(f"Out of date, run tools/tables/generate.py: {', '.join(str(p.relative_to(data)) for p in stale)}"
             if stale else 0)
for path in stale:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(files[path])
print(f"{len(FILES)} tables, {len(TEXTS)} text files, {len(stale)} written")
