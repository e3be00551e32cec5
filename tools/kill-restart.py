#!/usr/bin/env python3
"""Kill-and-restart trials: starts the game headless on one data folder, kills it with
SIGKILL at a random moment (while the level is set up, during play, while it quits and
stores the life it takes), starts it again, and checks after every kill that

- both databases (prefs.db, events.db) pass SQLite's integrity check,
- the stored level is exactly the last committed one: the level of the killed run if it
  got as far as storing it, else the one stored before (never anything else),
- a run that was not killed stored its level and took its life on quitting,
- no event stored before is lost, and the game never had to move a file aside.

    tools/kill-restart.py [--trials 1000] [--binary build/release/app/bubble-rescue]

Exits 1 at the first trial that finds damage or a lost value, naming it.
"""
import argparse
import glob
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def read_store(path, query):
    if not os.path.exists(path):
        return "ok", []
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = db.execute(query).fetchall() if verdict == "ok" else []
    except sqlite3.DatabaseError as e:
        return str(e), []
    finally:
        db.close()
    return verdict, rows


def prefs(data):
    verdict, rows = read_store(os.path.join(data, "prefs.db"), "SELECT key, value FROM prefs")
    return verdict, dict(rows)


def event_count(data):
    verdict, rows = read_store(os.path.join(data, "events.db"), "SELECT COUNT(*) FROM events")
    return verdict, rows[0][0] if rows else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trials", type=int, default=1000)
    parser.add_argument("--binary", default="build/release/app/bubble-rescue")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="br-kill-restart-")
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
        # Most runs take 30-150 ms: kills land in set-up, play and the quit alike.
        time.sleep(rng.uniform(0.0, 0.15))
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
        events = count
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
    print(f"{args.trials} trials ({killed} killed, {finished} ran to the end): "
          f"nothing lost or damaged; {events} events kept")


if __name__ == "__main__":
    main()
