#!/usr/bin/env python3
"""Kill-and-restart trials: starts the game headless on one data folder, kills it with
SIGKILL at a random moment, starts it again, and checks after every kill that nothing
stored was lost or damaged. Two kinds of trial:

Level trials (while a level is set up, during play, while it quits and stores the life
it takes) check that
- both databases (prefs.db, events.db) pass SQLite's integrity check,
- the stored level is exactly the last committed one: the level of the killed run if it
  got as far as storing it, else the one stored before (never anything else),
- a run that was not killed stored its level and took its life on quitting,
- no event stored before is lost, and the game never had to move a file aside.

Win trials play level 4 to a win through the scripted session
tools/sessions/win-level-4.json (real taps, a real data folder) and kill the game at a
random moment after it decides the win (its "--- Game Win ---" line), so that kills land
before, while and after the win is stored. The game is then started again, and the
stored progress (current level, BestLevelFinish, the NumberStar_ keys) must be exactly
the state before the win or the state after it, both databases must pass the integrity
check, no event may be lost and no file moved aside.

    tools/kill-restart.py [--trials 1000] [--win-trials 1000]
                          [--binary build/release/app/bubble-rescue]

Exits 1 at the first trial that finds damage or a lost value, naming it.
"""
import argparse
import glob
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def read_store(path, table, query):
    if not os.path.exists(path):
        return "ok", []
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        # A store killed while it was first made may hold no table yet: nothing was
        # committed to it.
        made = db.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                          (table,)).fetchone()
        rows = db.execute(query).fetchall() if verdict == "ok" and made else []
    except sqlite3.DatabaseError as e:
        return str(e), []
    finally:
        db.close()
    return verdict, rows


def prefs(data):
    verdict, rows = read_store(os.path.join(data, "prefs.db"), "prefs",
                               "SELECT key, value FROM prefs")
    return verdict, dict(rows)


def event_count(data):
    verdict, rows = read_store(os.path.join(data, "events.db"), "events",
                                "SELECT COUNT(*) FROM events")
    return verdict, rows[0][0] if rows else 0


def check_stores(data, events, fail):
    """Both databases pass the integrity check, nothing was moved aside and no event of
    the `events` stored before is lost; returns the stored preferences and event count."""
    verdict, stored = prefs(data)
    if verdict != "ok":
        fail(f"prefs.db fails its integrity check: {verdict}")
    verdict, count = event_count(data)
    if verdict != "ok":
        fail(f"events.db fails its integrity check: {verdict}")
    if glob.glob(os.path.join(data, "*.corrupt-*")):
        fail("the game moved a damaged file aside")
    if count < events:
        fail(f"events were lost: {events} stored before, {count} now")
    return stored, count


def longest_level_run(binary):
    """Seconds a 240-tick level run takes on this machine (the slowest of three)."""
    data = tempfile.mkdtemp(prefix="br-kill-restart-time-")
    times = []
    for _ in range(3):
        start = time.monotonic()
        subprocess.run([binary, "--headless", "--level", "24", "--frames", "240",
                        "--data-dir", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    shutil.rmtree(data, ignore_errors=True)
    return max(times)


def level_trials(args, rng):
    data = tempfile.mkdtemp(prefix="br-kill-restart-")
    # Kills are spread over the time the longest run takes: they land in set-up, play
    # and the quit alike.
    longest = longest_level_run(args.binary)
    committed_level, lives, events = None, None, 0
    refill_from = None
    killed = finished = 0
    for trial in range(1, args.trials + 1):
        level = rng.randint(1, 24)
        frames = rng.randint(1, 240)
        proc = subprocess.Popen(
            [args.binary, "--headless", "--level", str(level), "--frames", str(frames),
             "--data-dir", data, "--seed", str(trial)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, longest))
        was_killed = proc.poll() is None
        if was_killed:
            proc.send_signal(signal.SIGKILL)
            killed += 1
        code = proc.wait()
        if not was_killed:
            finished += 1
            if code != 0:
                sys.exit(f"trial {trial}: the game exited with {code}")
        fail = lambda why: sys.exit(f"trial {trial} (level {level}, "
                                    f"{'killed' if was_killed else 'finished'}): {why}; "
                                    f"data folder {data}")
        stored, events = check_stores(data, events, fail)
        now = stored.get("level")
        allowed = {level} if not was_killed else {level, committed_level}
        if now not in allowed:
            fail(f"stored level is {now}, expected one of {sorted(map(str, allowed))}")
        # A quit takes a life once the board is set up (a few ticks in); a life comes
        # back every five minutes.
        if not was_killed and lives is not None and lives > 0 and frames >= 10:
            allowed_lives = {lives - 1}
            if refill_from is not None and time.monotonic() - refill_from > 290:
                allowed_lives.add(lives)
            if stored.get("current_live") not in allowed_lives:
                fail(f"the quit took no life ({lives} before, {stored.get('current_live')} now)")
        if lives == 5 and stored.get("current_live") == 4:
            refill_from = time.monotonic()
        committed_level, lives = now, stored.get("current_live")
        if lives == 0:  # refill, as a player waiting for lives would
            db = sqlite3.connect(os.path.join(data, "prefs.db"))
            with db:
                db.execute("UPDATE prefs SET value = 5 WHERE key = 'current_live'")
            db.close()
            lives, refill_from = 5, None
    print(f"level trials: {args.trials} ({killed} killed, {finished} ran to the end): "
          f"nothing lost or damaged; {events} events kept")


WIN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sessions",
                          "win-level-4.json")
# The progress keys a win of level 4 stores, before and after it (the script seeds the
# state before; the win adds level 4's stars and makes it the best level finished).
PROGRESS = ("level", "BestLevelFinish", "NumberStar_1", "NumberStar_2", "NumberStar_3",
            "NumberStar_4")
BEFORE_WIN = {"level": 4, "BestLevelFinish": 3, "NumberStar_1": 3, "NumberStar_2": 3,
              "NumberStar_3": 2, "NumberStar_4": None}
AFTER_WIN = dict(BEFORE_WIN, BestLevelFinish=4, NumberStar_4=2)
WIN_LINE = "--- Game Win ---"


def play_win(binary, data, kill_after=None):
    """Plays the win script; with `kill_after` (seconds) the game is killed that long
    after it decides the win. Returns (killed, exit code, seconds from the decision to
    the end of the process, whether the decision was seen)."""
    proc = subprocess.Popen([binary, "--session", WIN_SCRIPT, "--data-dir", data],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    decided = None
    for line in proc.stderr:
        if WIN_LINE in line:
            decided = time.monotonic()
            break
    killed = False
    if decided is not None and kill_after is not None:
        time.sleep(kill_after)
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
            killed = True
    proc.stderr.read()
    code = proc.wait()
    seconds = time.monotonic() - decided if decided is not None else 0.0
    return killed, code, seconds, decided is not None


def win_trials(args, rng):
    data = tempfile.mkdtemp(prefix="br-kill-restart-win-")
    # A first start answers the consent form and wins level 1, as a player would.
    first = os.path.join(os.path.dirname(WIN_SCRIPT), "first-win.json")
    if subprocess.run([args.binary, "--session", first, "--data-dir", data],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit(f"{first} did not play through; data folder {data}")
    # How long the game runs on after deciding the win: kills are spread over it.
    _, code, tail, seen = play_win(args.binary, data)
    if code != 0 or not seen:
        sys.exit(f"{WIN_SCRIPT} did not play to a win (exit {code}); data folder {data}")
    events = 0
    counts = {"before": 0, "after": 0, "finished": 0}
    for trial in range(1, args.win_trials + 1):
        fail = lambda why: sys.exit(f"win trial {trial}: {why}; data folder {data}")
        db = sqlite3.connect(os.path.join(data, "prefs.db"))
        with db:  # the state before the win; the script seeds the rest
            db.execute("DELETE FROM prefs WHERE key = 'NumberStar_4'")
        db.close()
        killed, code, _, seen = play_win(args.binary, data, rng.uniform(0.0, tail * 1.1))
        if not seen:
            fail(f"the game never decided the win (exit {code})")
        if not killed and code != 0:
            fail(f"the game exited with {code}")
        # The start after the kill: the game opens both stores and carries on.
        restart = subprocess.run([args.binary, "--headless", "--frames", "30", "--data-dir",
                                  data, "--seed", str(trial)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if restart.returncode != 0:
            fail(f"the restart exited with {restart.returncode}")
        stored, events = check_stores(data, events, fail)
        progress = {k: stored.get(k) for k in PROGRESS}
        if progress == AFTER_WIN:
            counts["after" if killed else "finished"] += 1
        elif progress == BEFORE_WIN and killed:
            counts["before"] += 1
        else:
            fail(f"stored progress {progress} is neither the state before the win "
                 f"{BEFORE_WIN} nor after it {AFTER_WIN} ({'killed' if killed else 'finished'})")
    print(f"win trials: {args.win_trials} ({counts['before']} killed after the decision and "
          f"before the win was stored, {counts['after']} killed after it was stored, "
          f"{counts['finished']} ran to the end): nothing lost or damaged; {events} events kept")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trials", type=int, default=1000, help="level trials")
    parser.add_argument("--win-trials", type=int, default=1000)
    parser.add_argument("--binary", default="build/release/app/bubble-rescue")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.trials > 0:
        level_trials(args, rng)
    if args.win_trials > 0:
        win_trials(args, rng)


if __name__ == "__main__":
    main()
