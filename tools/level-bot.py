#!/usr/bin/env python3
"""Plays shipped level files through the game's simulation mode with a one-ply greedy
player, to check that each level can be won within its own move budget and how many stars
a steady player reaches.

At every move the player tries a fan of aim angles on the current board (each try replays
the shots so far from the start, so everything stays deterministic under the seed) and
keeps the one whose outcome is best: a win first, then progress towards the level's
target, then score. When every try is a miss it builds towards a group instead.

    tools/level-bot.py [--binary PATH] [--seed S] [--levels 0-23] [--workers N] [--budget M]

Prints one JSON line per level: moves used, budget, final state, score, stars, shots.
The exit code is 1 when a level is not won. `--budget` plays a copy of each level with M
moves instead of its own, to find how many a level needs.
"""
import argparse
import concurrent.futures as cf
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ANGLES = list(range(-72, 73, 6))
BUDDIES = {"Buddy", "FlyBuddy", "IronBuddy", "IceBuddy", "Big3Buddy", "Big7Buddy"}
# Neighbour offsets of a cell by row parity (even rows sit to the left).
NEAR = {0: [(1, -1), (1, 0), (0, -1), (0, 1), (-1, -1), (-1, 0)],
        1: [(1, 0), (1, 1), (0, -1), (0, 1), (-1, 0), (-1, 1)]}


def simulate(binary, level_file, shots, seed):
    spec = ";".join(shots)
    out = subprocess.run([binary, "--simulate", "--level-file", level_file, "--shots", spec,
                          "--seed", str(seed)], capture_output=True, text=True)
    try:
        return json.loads(out.stdout)
    except json.JSONDecodeError:
        return None


def progress(result, mode, top_columns):
    """How far the board is towards its goal, larger is better."""
    cells = result["grid"]["cells"]
    if mode == "Pop_The_Top":
        present = {c["col"] for c in cells if c["row"] == 0}
        return len(top_columns - present)
    if mode in ("Drop_The_Buddies", "Free_The_Buddies"):
        return -sum(1 for c in cells if c["kind"] in BUDDIES)
    # Buddy_Middle: free the centre's neighbours, then thin the board.
    at = {(c["row"], c["col"]): c for c in cells}
    centre = [c for c in cells if c["kind"] == "RotateBuddy"]
    near = 0
    if centre:
        r, col = centre[0]["row"], centre[0]["col"]
        for a, b in NEAR[r % 2]:
            n = at.get((r + a, col + b))
            if n:
                near += 2 if n["kind"] == "DoubleNormal" else 1
    return -near / 2.0 - len(cells) / 4.0


def value(result, mode, top_columns):
    end = result["end"]
    if end["state"] == "GameWin":
        return 1e9 + end["score"] + 1000 * end["movesLeft"]
    return 1000 * progress(result, mode, top_columns) + end["score"] - 3 * len(
        result["grid"]["cells"])


def same_colour_pairs(cells):
    at = {(c["row"], c["col"]): c["color"] for c in cells if c["color"] != "None"}
    n = 0
    for (r, col), colour in at.items():
        for a, b in ([(0, 1), (1, -1), (1, 0)] if r % 2 == 0 else [(0, 1), (1, 0), (1, 1)]):
            if at.get((r + a, col + b)) == colour:
                n += 1
    return n


def play(binary, level_file, seed, workers, budget=None):
    with open(level_file) as f:
        level = json.load(f)
    if budget is not None:
        level["steps_num"] = budget
        copy = tempfile.NamedTemporaryFile("w", suffix=".json", delete=False)
        json.dump(level, copy)
        copy.close()
        try:
            result = play(binary, copy.name, seed, workers)
        finally:
            os.unlink(copy.name)
        result["level"] = os.path.basename(level_file)
        return result
    budget = level["steps_num"]
    top_columns = {b["x"] for b in level["bubbles"] if b["y"] == 1 and b["id"] not in (7, 100)}
    shots, best, mode = [], None, None
    with cf.ThreadPoolExecutor(workers) as pool:
        for _ in range(budget):
            tries = ["angle=%d" % a for a in ANGLES]
            results = pool.map(lambda t: (t, simulate(binary, level_file, shots + [t], seed)),
                               tries)
            scored = []
            for t, r in results:
                if r is None or not r["shots"] or not r["shots"][-1].get("played", False):
                    continue
                mode = r["end"]["mode"]
                scored.append((value(r, mode, top_columns), t, r))
            if not scored:
                break
            scored.sort(key=lambda s: s[0], reverse=True)
            _, t, r = scored[0]
            if r["shots"][-1].get("landing") is None and r["end"]["state"] == "Ingame":
                landed = [s for s in scored if s[2]["shots"][-1].get("landing") is not None]
                if landed:
                    landed.sort(key=lambda s: (same_colour_pairs(s[2]["grid"]["cells"]), s[0]),
                                reverse=True)
                    _, t, r = landed[0]
            shots.append(t)
            best = r
            if r["end"]["state"] in ("GameWin", "GameOver"):
                break
    end = best["end"] if best else {}
    return {"level": os.path.basename(level_file), "mode": mode, "budget": budget,
            "moves": len(shots), "state": end.get("state"), "score": end.get("score"),
            "stars": end.get("stars"), "thresholds": level.get("target_scores"),
            "shots": shots}


def level_range(text):
    levels = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        levels.extend(range(int(a), int(b or a) + 1))
    return levels


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "app",
                                                         "bubble-rescue"))
    parser.add_argument("--seed", type=int, default=2)
    parser.add_argument("--levels", default="0-23")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--budget", type=int, help="moves to play each level with")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit("level-bot: no game binary at %s (give --binary)" % args.binary)
    lost = False
    for n in level_range(args.levels):
        path = os.path.join(ROOT, "content", "Levels", "level_%d.json" % n)
        result = play(args.binary, path, args.seed, args.workers, args.budget)
        lost |= result["state"] != "GameWin"
        print(json.dumps(result), flush=True)
    sys.exit(1 if lost else 0)


if __name__ == "__main__":
    main()
