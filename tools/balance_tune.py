#!/usr/bin/env python3
"""Finds each Normal map's strength factor (tools/tables/tuning.py) with the greedy bot of vellmoor-sim: every map
from the first one given is measured with the hero that the bot makes on its way there (--progress), and a map whose
win rate lies outside the band is made stronger or weaker, the tables rewritten and all measured again, until every
map is inside the band or the rounds run out. The maps interact (a harder map changes what the player holds after
it), so each round measures all of them again.

Each map's rate is the mean over the players that several seeds make (--seeds, --runs runs each).

Usage: tools/balance_tune.py [--sim build/release/bin/vellmoor-sim] [--runs 80] [--seeds 1 2 3 4 5] [--rounds 8]
                             [--low 0.62] [--high 0.84] [--first 6] [--jobs 3]
"""
import argparse
import math
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
TUNING = ROOT / "tools/tables/tuning.py"
sys.path.insert(0, str(ROOT / "tools/tables"))


def write_tuning(factors):
    head = TUNING.read_text().split("NORMAL_STRENGTH = {")[0]
    lines = "".join(f"    {map_id}: {factor:.3f},\n" for map_id, factor in sorted(factors.items()) if factor != 1.0)
    TUNING.write_text(f"{head}NORMAL_STRENGTH = {{\n{lines}}}\n")
    subprocess.run([sys.executable, str(ROOT / "tools/tables/generate.py")], check=True, stdout=subprocess.DEVNULL)


def win_rate(args, map_id, seed):
    out = subprocess.run([args.sim, "--policy", "greedy", "--runs", str(args.runs), "--seed", str(seed),
                          "--map", str(map_id), "--hero", args.hero, "--progress"],
                         capture_output=True, text=True).stdout
    progress = re.findall(r"won Normal maps 1-(\d+)", out)
    rate = float(re.search(r"win rate\s+([\d.]+)", out).group(1)) / 100
    # A campaign that stalled before the map measures a weaker player than the map was made for.
    stalled = bool(progress) and int(progress[-1]) < map_id - 1
    return rate, stalled


def mean_win_rate(args, pool, map_ids):
    """Each map's win rate over the players that the seeds make, as the draws on the way make some stronger."""
    jobs = {(m, seed): pool.submit(win_rate, args, m, seed) for m in map_ids for seed in args.seeds}
    return {m: (sum(jobs[m, seed].result()[0] for seed in args.seeds) / len(args.seeds),
                any(jobs[m, seed].result()[1] for seed in args.seeds)) for m in map_ids}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", default=str(ROOT / "build/release/bin/vellmoor-sim"))
    parser.add_argument("--hero", default="hr_knight")
    parser.add_argument("--runs", type=int, default=80, help="runs a seed")
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3, 4, 5])
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--low", type=float, default=0.62)
    parser.add_argument("--high", type=float, default=0.84)
    parser.add_argument("--first", type=int, default=6)
    parser.add_argument("--last", type=int, default=75)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()

    from tuning import NORMAL_STRENGTH
    factors = {m: NORMAL_STRENGTH.get(m, 1.0) for m in range(args.first, args.last + 1)}
    bounds = {m: [0.0, math.inf] for m in factors}
    target = (args.low + args.high) / 2
    for round_no in range(1, args.rounds + 1):
        write_tuning({**NORMAL_STRENGTH, **factors})
        with ThreadPoolExecutor(args.jobs) as pool:
            rates = mean_win_rate(args, pool, list(factors))
        outside = [m for m, (rate, _) in rates.items() if not args.low <= rate <= args.high]
        print(f"round {round_no}: {len(outside)} maps outside the band: " +
              " ".join(f"{m}:{rates[m][0]:.2f}" for m in outside), flush=True)
        if not outside:
            break
        for m in outside:
            rate, stalled = rates[m]
            low, high = bounds[m]
            if rate > args.high:
                low = factors[m]
            else:
                high = factors[m]
            if low >= high:  # The other maps moved it: start this one's search again.
                low, high = (factors[m], math.inf) if rate > args.high else (0.0, factors[m])
            bounds[m] = [low, high]
            if 0 < low and high < math.inf:
                factors[m] = math.sqrt(low * high)
            else:
                factors[m] *= min(1.25, max(0.8, math.exp(0.9 * (rate - target))))
    write_tuning({**NORMAL_STRENGTH, **factors})
    for m, (rate, stalled) in rates.items():
        print(f"map {m:2}  factor {factors[m]:.3f}  win {rate:.3f}{'  (stalled before)' if stalled else ''}")


if __name__ == "__main__":
    main()
