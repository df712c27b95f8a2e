#!/usr/bin/env python3
"""Reruns the balance measurement with the greedy bot of vellmoor-sim and prints it as markdown: for every Normal map
and a sample of Hard, the win rate of a bare hero and of the hero that the bot has made on its way to the map
(--progress); then the knight and the mage on the first maps with the player who does on the tutorial's maps only what
the tutorial shows (--tutorial); then each hero on a sample of maps, geared and (bare); then whether each hero's whole
campaign reaches map 75 and opens Hard. Every figure is the mean over the players that several seeds make, as the
draws on the way make some players stronger than others; the geared column also gives the weakest and the strongest of
them.

Usage: tools/balance.py [--sim build/release/bin/vellmoor-sim] [--runs 100] [--seeds 1 2 3 4 5] [--jobs 3]
"""
import argparse
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
HEROES = ["hr_knight", "hr_knight_holy", "hr_mage", "hr_mage_fire", "hr_mage_naga", "hr_paladin", "hr_assassin",
          "hr_paladin_endurance"]
HARD_MAPS = [1, 4, 8, 15, 27, 39, 51, 63, 75]
# The tutorial's maps and the first ones after them, for the player who did only what the tutorial showed.
FIRST_MAPS = range(1, 11)
SAMPLE_MAPS = [1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75]


def play(args, *options):
    """One simulator run's figures. It exits with 1 when a run logged an engine error; the figures still stand, so
    the errors are counted."""
    result = subprocess.run([args.sim, "--policy", "greedy", *map(str, options)], capture_output=True, text=True)
    out = result.stdout + result.stderr
    found = lambda pattern, default="0": (re.search(pattern, out) or [None, default])[1]
    return {"win": float(found(r"win rate\s+([\d.]+)")), "turns": float(found(r"turns a run\s+([\d.]+)")),
            "level": int(found(r"player\s+level (\d+)")), "power": int(found(r"item power (\d+)")),
            "hero_level": int(found(r"hero level (\d+)")), "cards": found(r"card levels ([\d ]+)", "").strip(),
            "errors": int(found(r"(\d+) error reports")), "reached": int(found(r"won up to map (\d+)")),
            "runs": int(found(r"in (\d+) runs\n")), "opened": found(r"opened\s+(\w+)", "no") == "yes"}


def opening_maps():
    """The first Normal map that each hero can fight: a "level N" requirement opens it once map N is won, and a
    building's level when the building may be raised to it."""
    conf = ROOT / "data/conf"
    builds = {}
    for line in (conf / "building.csv").read_text().splitlines()[1:]:
        kind, level, unlocks = line.split(",")[:3]
        builds[f"build {kind} {level}"] = unlocks
    opening = {}
    for line in (conf / "hero_requirements.csv").read_text().splitlines()[1:]:
        kind, requirement = line.split(",")[:2]
        requirement = builds.get(requirement, requirement)
        opening[kind] = int(requirement.split()[1]) + 1 if requirement.startswith("level ") else 1
    return opening


def mean(values):
    return sum(values) / len(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", default=str(ROOT / "build/release/bin/vellmoor-sim"))
    parser.add_argument("--runs", type=int, default=100, help="runs a seed")
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3, 4, 5])
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    pool = ThreadPoolExecutor(args.jobs)

    def measure(hero, difficulty, map_id, geared, *options):
        return [pool.submit(play, args, "--runs", args.runs, "--seed", seed, "--hero", hero, "--difficulty",
                            difficulty, "--map", map_id, *(["--progress"] if geared else []), *options)
                for seed in args.seeds]

    maps = [("Normal", m) for m in range(1, 76)] + [("Hard", m) for m in HARD_MAPS]
    rows = {(d, m): (measure("hr_knight", d, m, False), measure("hr_knight", d, m, True)) for d, m in maps}
    opening = opening_maps()
    tutorial = {(h, m): measure(h, "Normal", m, True, "--tutorial")
                for h in ("hr_knight", "hr_mage") for m in FIRST_MAPS if m >= opening[h]}
    heroes = {(h, m): (measure(h, "Normal", m, False), measure(h, "Normal", m, True))
              for h in HEROES for m in SAMPLE_MAPS if m >= opening[h]}
    campaigns = {h: [pool.submit(play, args, "--campaign", "--runs", 50, "--seed", seed, "--hero", h)
                     for seed in args.seeds] for h in HEROES}

    print("| Difficulty | Map | Bare hero | Geared hero | Weakest-strongest player | Player level | Item power "
          "| Turns a run (geared) | Engine errors |")
    print("|---|---|---|---|---|---|---|---|---|")
    for (difficulty, map_id), (bare, geared) in rows.items():
        bare, geared = [f.result() for f in bare], [f.result() for f in geared]
        wins = [g["win"] for g in geared]
        print(f"| {difficulty} | {map_id} | {mean([b['win'] for b in bare]):.1f} % | {mean(wins):.1f} % "
              f"| {min(wins):.1f}-{max(wins):.1f} % | {mean([g['level'] for g in geared]):.0f} "
              f"| {mean([g['power'] for g in geared]):.0f} | {mean([g['turns'] for g in geared]):.1f} "
              f"| {sum(r['errors'] for r in bare + geared)} |")

    print()
    print("| Hero | Map | Tutorial's player | Weakest-strongest player | Player level | Hero level | Item power "
          "| Deck's card levels (seed 1) |")
    print("|---|---|---|---|---|---|---|---|")
    for (hero, map_id), futures in tutorial.items():
        results = [f.result() for f in futures]
        wins = [r["win"] for r in results]
        print(f"| {hero} | {map_id} | {mean(wins):.1f} % | {min(wins):.1f}-{max(wins):.1f} % "
              f"| {mean([r['level'] for r in results]):.0f} | {mean([r['hero_level'] for r in results]):.1f} "
              f"| {mean([r['power'] for r in results]):.0f} | {results[0]['cards']} |")

    print()
    print("| Hero | Opens at map |" + "".join(f" Map {m} |" for m in SAMPLE_MAPS) + " Open maps from 6, sampled |")
    print("|---|---|" + "---|" * (len(SAMPLE_MAPS) + 1))
    for hero in HEROES:
        cells, later = [], []
        for map_id in SAMPLE_MAPS:
            if (hero, map_id) not in heroes:
                cells.append(" locked |")
                continue
            bare, geared = heroes[hero, map_id]
            win = mean([f.result()["win"] for f in geared])
            cells.append(f" {win:.1f} ({mean([f.result()['win'] for f in bare]):.1f}) |")
            if map_id > 5:
                later.append(win)
        print(f"| {hero} | {opening[hero]} |" + "".join(cells) + f" {mean(later):.1f} |")

    print()
    print("| Hero | Players who won maps 1-75 | Furthest map of the others | Runs (mean) | Hard opened |")
    print("|---|---|---|---|---|")
    for hero, futures in campaigns.items():
        results = [f.result() for f in futures]
        finished = [r for r in results if r["reached"] == 75]
        others = [r["reached"] for r in results if r["reached"] < 75]
        print(f"| {hero} | {len(finished)} of {len(results)} | {min(others) if others else '-'} "
              f"| {mean([r['runs'] for r in results]):.0f} | {sum(r['opened'] for r in results)} of {len(results)} |")


if __name__ == "__main__":
    main()
