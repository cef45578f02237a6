#!/usr/bin/python3
"""Kills the real game at random moments during play and checks every restart.

Each round starts `ballast --headless --autopilot` on a level (or through the splash, which
sends the player to the level in the stored progress), lets the bot play, asks for live saves
with SIGUSR1 ("going to the background") at random moments, and ends the process with SIGKILL
at a random moment: while it starts, while it plays, while a save is being written, right after
one reached the disk. Now and then it closes the game with SIGTERM instead, which must save and
exit 0. Before every start the script reads what the storage would load (the main snapshot, or
the backup while a swap was cut between its renames) and then checks the start:

  - the game starts: the level reaches stage Play (trace) and the process is still running;
  - a snapshot on disk was the newest durable one: the file of the last save whose "on disk"
    line the script saw, or a file written later by a save the kill cut short; never an older
    file (told apart by the file's time and inode, since the deterministic headless game can
    write the same bytes twice), never one of a level that had already ended, never torn;
  - a whole snapshot is restored (the game's "restored from its snapshot (N entities" line with
    N its records, the player at its saved place with its saved hit points) and removed;
    a damaged one is kept byte-exact as gameState.damaged and the level starts from its scene;
    no snapshot means a clean start from the scene;
  - progress and preferences are never lost or damaged: the seeded progress record and a marker
    preference survive every run, and no .damaged copy of them ever appears.

Usage: tools/killloop/kill_loop.py BALLAST [--kills N] [--seed S] [--level NAME] [--json FILE]
Exit code 0 when no start failed and nothing was lost, 1 otherwise. A long run: not part of CI.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

START_BOUND_S = 60.0  # a start on a loaded machine; a hang beyond this is a failed start
SAVE_BOUND_S = 15.0  # the game waits at most 5 s for a save; this leaves room for a busy host
MARKER_KEY = "killloop.marker"
PROGRESS = {
    "Level": 4,  # Level_1
    "Coins": 321,
    "StartPrice": 4,
    "TilesProgression": 9,
    "TilesMaxProgression": 42,
    "TilesForEachProgression": 2,
    "TilesStartCount": 9,
    "FireRate": 1.0,
    "FireRateProgression": 0,
    "FireRateMaxProgression": 20,
    "FireRateForEachProgression": 0.1,
    "FireRateStart": 1.0,
}


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def stamp(path):
    """When and as which file a snapshot was written: the game's runs are deterministic, so two
    saves may hold the same bytes, but every save writes a new file."""
    try:
        st = os.stat(path)
    except FileNotFoundError:
        return None
    return (st.st_mtime_ns, st.st_ino)


def parse_vector(text):
    return [float(v) for v in text.split("|")]


class Paths:
    def __init__(self, root):
        self.root = root
        self.persistent = os.path.join(root, "persistent")
        self.main = os.path.join(self.persistent, "gameState")
        self.old = self.main + ".old"
        self.damaged = self.main + ".damaged"
        self.unrestorable = self.main + ".unrestorable"
        self.progress = os.path.join(root, "persistentcommonPlayerData")
        self.prefs = os.path.join(root, "prefs.json")


def snapshot_on_disk(paths):
    """What the storage loads: the main file if it exists (a damaged one is copied aside and
    the backup used when it parses), else the backup. Returns (bytes or None, main damaged)."""
    main = read_bytes(paths.main)
    if main is not None:
        try:
            json.loads(main)
            return main, stamp(paths.main), False
        except ValueError:
            old = read_bytes(paths.old)
            try:
                if old is not None:
                    json.loads(old)
                    return old, stamp(paths.old), True
            except ValueError:
                pass
            return None, None, True
    old = read_bytes(paths.old)
    if old is None:
        return None, None, False
    try:
        json.loads(old)
        return old, stamp(paths.old), False
    except ValueError:
        return None, None, False


class Run:
    """One process of the game with its log and trace."""

    def __init__(self, binary, args, workdir, index):
        self.log_path = os.path.join(workdir, "run-%d.log" % index)
        self.trace_path = os.path.join(workdir, "run-%d.jsonl" % index)
        self._log = open(self.log_path, "wb")
        cmd = [binary, "--headless", "--frames", "1000000000", "--autopilot", "--trace",
               self.trace_path] + args
        self.proc = subprocess.Popen(cmd, stdout=self._log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)

    def log(self):
        return read_bytes(self.log_path).decode("utf-8", "replace")

    def trace(self):
        """The whole trace lines written so far (the game flushes each one)."""
        data = read_bytes(self.trace_path)
        if not data:
            return []
        text = data.decode("utf-8", "replace")
        lines = text.split("\n")
        out = []
        for line in lines[:-1]:  # the last piece may be a line still being written
            try:
                out.append(json.loads(line))
            except ValueError:
                pass
        return out

    def trace_len(self):
        data = read_bytes(self.trace_path)
        return data.count(b"\n") if data else 0

    def alive(self):
        return self.proc.poll() is None

    def signal(self, sig):
        if self.alive():
            try:
                self.proc.send_signal(sig)
            except ProcessLookupError:
                pass

    def kill(self):
        self.signal(signal.SIGKILL)
        self.proc.wait()
        self._log.close()

    def wait(self, bound):
        try:
            rc = self.proc.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            self.kill()
            return None
        self._log.close()
        return rc


def wait_for(predicate, bound, step=0.005):
    end = time.monotonic() + bound
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


class KillLoop:
    def __init__(self, binary, kills, seed, level, workdir):
        self.binary = binary
        self.kills_wanted = kills
        self.rng = random.Random(seed)
        self.level = level
        self.workdir = workdir
        self.paths = Paths(os.path.join(workdir, "data"))
        self.last_durable = None  # bytes of the newest snapshot known to be on disk
        self.last_stamp = None  # its file's (mtime, inode); kept after it is restored or dropped
        self.durable_mark = 0  # trace length when it was seen
        self.inflight = False  # a save was asked for and its end not seen before the process went
        self.ended_after_durable = False  # the level ended (or was left) after the last durable save
        self.figures = {
            "kills": 0,
            "kills_during_start": 0,
            "kills_during_save": 0,
            "kills_right_after_save": 0,
            "kills_during_play": 0,
            "closes": 0,
            "closes_failed": 0,
            "starts": 0,
            "restarts": 0,
            "starts_failed": 0,
            "starts_checked": 0,
            "saves_asked": 0,
            "saves_on_disk": 0,
            "saves_not_taken": 0,
            "saves_late": 0,
            "snapshots_on_disk_at_start": 0,
            "snapshots_restored": 0,
            "restored_newest_durable": 0,
            "restored_cut_save": 0,
            "clean_starts": 0,
            "damaged_kept": 0,
            "stale": 0,
            "resurrected": 0,
            "losses": 0,
            "progress_or_prefs_damaged": 0,
        }
        self.faults = []
        self.current = None  # the game's process of the round

    # ---- set-up ---------------------------------------------------------------------------
    def seed_data(self):
        os.makedirs(self.paths.persistent, exist_ok=True)
        with open(self.paths.progress, "w") as f:
            json.dump(PROGRESS, f, separators=(",", ":"))
        prefs = {"entries": {"musicon": {"int": 1}, "soundfxon": {"int": 1},
                             MARKER_KEY: {"int": 4242}}}
        with open(self.paths.prefs, "w") as f:
            json.dump(prefs, f, separators=(",", ":"))
        self.progress_bytes = read_bytes(self.paths.progress)

    def fault(self, round_no, text, run=None):
        where = (" (log %s)" % run.log_path) if run else ""
        self.faults.append("round %d: %s%s" % (round_no, text, where))
        print("FAULT round %d: %s%s" % (round_no, text, where), flush=True)

    def keep_evidence(self, round_no, data):
        with open(os.path.join(self.workdir, "round-%d-snapshot.json" % round_no), "wb") as f:
            f.write(data)
        if self.last_durable is not None:
            with open(os.path.join(self.workdir, "round-%d-last-durable.json" % round_no), "wb") as f:
                f.write(self.last_durable)

    # ---- checks around a start ------------------------------------------------------------
    def expected_at_start(self, round_no):
        """Judges what is on disk before a start; returns (snapshot bytes or None, damaged)."""
        data, when, damaged = snapshot_on_disk(self.paths)
        main_bytes = read_bytes(self.paths.main)
        self.newest_at_start = False
        if data is None and not damaged:
            if self.last_durable is not None and not self.ended_after_durable:
                self.figures["losses"] += 1
                self.fault(round_no, "the last durable snapshot is gone from the disk")
        elif data is not None:
            self.figures["snapshots_on_disk_at_start"] += 1
            if self.last_durable is not None and when == self.last_stamp:
                if data != self.last_durable:
                    self.fault(round_no, "the last durable snapshot changed on disk")
                if self.ended_after_durable:
                    self.figures["resurrected"] += 1
                    self.fault(round_no, "the snapshot of a level that had ended is still there")
                self.newest_at_start = True
            elif self.last_stamp is not None and when[0] <= self.last_stamp[0]:
                self.figures["stale"] += 1
                self.keep_evidence(round_no, data)
                self.fault(round_no, "a snapshot written before the last durable one is on disk")
            elif not self.inflight:
                self.figures["losses"] += 1
                self.keep_evidence(round_no, data)
                self.fault(round_no, "a snapshot nobody asked for is on disk")
        if damaged:
            self.damaged_main = main_bytes
        return data, damaged

    def check_start(self, round_no, run, expected, damaged, trace):
        log = run.log()
        restored_lines = [l for l in log.splitlines() if "restored from its snapshot" in l]
        first = next(t for t in trace if t.get("stage") == "Play" and t.get("scene") == self.level)
        self.figures["starts_checked"] += 1
        if "unrestorable" in log or os.path.exists(self.paths.unrestorable):
            self.figures["losses"] += 1
            self.fault(round_no, "a snapshot was set aside as unrestorable", run)
            os.remove(self.paths.unrestorable) if os.path.exists(self.paths.unrestorable) else None
        if damaged:
            kept = read_bytes(self.paths.damaged)
            if kept is None or kept != self.damaged_main:
                self.fault(round_no, "a damaged snapshot was not kept byte-exact", run)
            else:
                self.figures["damaged_kept"] += 1
            os.remove(self.paths.damaged)
        if expected is None:
            if restored_lines:
                self.fault(round_no, "restored although no snapshot was on disk", run)
            else:
                self.figures["clean_starts"] += 1
            return
        if not restored_lines:
            self.figures["losses"] += 1
            self.fault(round_no, "a whole snapshot on disk was not restored", run)
            return
        snap = json.loads(expected)
        records = snap.get("SaveState", [])
        want = "%s restored from its snapshot (%d entities" % (self.level, len(records))
        if want not in restored_lines[0]:
            self.fault(round_no, "restore line '%s', expected '%s'" % (restored_lines[0], want), run)
        player = next((r for r in records if r.get("Prefab") == "Player"), None)
        if player is not None:
            saved = parse_vector(player["Position"])
            at = first.get("player") or [1e9, 1e9, 1e9]
            # The trace line is written after the first frame: the player may have moved a step.
            if max(abs(a - b) for a, b in zip(saved, at)) > 0.05:
                self.fault(round_no, "player at %s, saved at %s" % (at, saved), run)
            # A hit in that first frame may have taken some since; more than saved is wrong.
            saved_hp = player.get("Hp", 100)
            if not isinstance(first.get("hp"), int) or first["hp"] > saved_hp:
                self.fault(round_no, "hit points %s, saved %s" % (first.get("hp"), saved_hp), run)
        if os.path.exists(self.paths.main) or os.path.exists(self.paths.old):
            # The restore removes its snapshot; nothing has been saved since (no signal yet).
            self.fault(round_no, "a restored snapshot is still on disk", run)
        self.figures["snapshots_restored"] += 1
        if self.newest_at_start:
            self.figures["restored_newest_durable"] += 1
        else:
            self.figures["restored_cut_save"] += 1
        self.last_durable = None
        self.ended_after_durable = False

    def check_progress_and_prefs(self, round_no, run):
        progress = read_bytes(self.paths.progress)
        if progress != self.progress_bytes:
            try:
                record = json.loads(progress)
                ok = record.get("Coins") == PROGRESS["Coins"] and 4 <= record.get("Level", 0) <= 8
            except (ValueError, TypeError, AttributeError):
                ok = False
            if not ok:
                self.figures["progress_or_prefs_damaged"] += 1
                self.fault(round_no, "progress changed to %r" % (progress,), run)
            self.progress_bytes = progress
        prefs = read_bytes(self.paths.prefs)
        try:
            marker = json.loads(prefs)["entries"][MARKER_KEY]["int"]
        except (ValueError, TypeError, KeyError):
            marker = None
        if marker != 4242:
            self.figures["progress_or_prefs_damaged"] += 1
            self.fault(round_no, "preferences lost the marker: %r" % (prefs,), run)
        for name in os.listdir(self.paths.root) + os.listdir(self.paths.persistent):
            if name.endswith(".damaged") and not name.startswith("gameState"):
                self.figures["progress_or_prefs_damaged"] += 1
                self.fault(round_no, "a damaged copy appeared: %s" % name, run)

    # ---- the level's end after a durable save ---------------------------------------------
    def left_level(self, line):
        return line.get("scene") != self.level or line.get("stage") in ("Lose", "Complete", None)

    def note_trace_after_durable(self, trace):
        """Marks the durable snapshot as legitimately dropped when the level ended or was left
        at least two frames before the process went (the drop runs in the frame after)."""
        if self.last_durable is None:
            return
        for i in range(self.durable_mark, max(self.durable_mark, len(trace) - 2)):
            if self.left_level(trace[i]):
                self.ended_after_durable = True
                return
        # The last two lines: an end there may or may not have dropped the file yet.
        if any(self.left_level(t) for t in trace[max(self.durable_mark, len(trace) - 2):]):
            self.ended_uncertain = True

    # ---- one save ---------------------------------------------------------------------------
    def ask_save(self, run, round_no, cut):
        """SIGUSR1; waits for the snapshot to reach the disk unless `cut` (then the caller
        kills during the save). Returns False when the process is gone."""
        before = run.log().count("snapshot is on disk")
        late_before = run.log().count("was not written within")
        run.signal(signal.SIGUSR1)
        # The signal is seen by the frame after the one running now, which has at most this
        # many trace lines before it.
        frame_at = run.trace_len()
        self.figures["saves_asked"] += 1
        self.inflight = True
        if cut:
            return True

        def done():
            # The trace first: a save's line is logged before its frame's trace line.
            frames = run.trace_len()
            log = run.log()
            if log.count("snapshot is on disk") > before:
                return "disk"
            if log.count("was not written within") > late_before:
                return "late"
            if frames > frame_at + 5:
                return "none"  # frames went on without a save: the level was not in Play
            if not run.alive():
                return "gone"
            return None

        outcome = wait_for(done, SAVE_BOUND_S)
        if outcome == "disk":
            # Nothing else writes the file until the next signal or the level's end.
            data = read_bytes(self.paths.main)
            if data is None:
                # The level may have ended (and dropped the snapshot) in the frames since.
                trace = run.trace()
                if any(self.left_level(t) for t in trace[frame_at:]):
                    self.last_durable = None
                    self.inflight = False
                    self.figures["saves_on_disk"] += 1
                else:
                    self.fault(round_no, "the save reported on disk but there is no file", run)
                return run.alive()
            try:
                json.loads(data)
            except ValueError:
                self.fault(round_no, "the saved file is not whole JSON", run)
            self.last_durable = data
            self.last_stamp = stamp(self.paths.main)
            self.durable_mark = run.trace_len()
            self.ended_after_durable = False
            self.inflight = False
            self.figures["saves_on_disk"] += 1
        elif outcome == "late":
            self.figures["saves_late"] += 1
        elif outcome == "none":
            self.figures["saves_not_taken"] += 1
            self.inflight = False
        elif outcome is None:
            self.fault(round_no, "no answer to a save request in %.0f s" % SAVE_BOUND_S, run)
        return run.alive()

    # ---- a round ----------------------------------------------------------------------------
    def round(self, round_no):
        expected, damaged = self.expected_at_start(round_no)
        splash = self.rng.random() < 0.2
        args = ["--data-dir", self.paths.root] + ([] if splash else ["--scene", self.level])
        run = Run(self.binary, args, self.workdir, round_no)
        self.current = run
        self.figures["starts"] += 1
        if round_no > 0:
            self.figures["restarts"] += 1
        self.ended_uncertain = False

        mode = self.rng.choices(["start", "play", "save", "after-save", "close"],
                                weights=[10, 35, 30, 15, 10])[0]
        if mode == "start":
            # Somewhere in the start: loading, composing, restoring.
            time.sleep(self.rng.uniform(0.0, 0.25))
            trace = run.trace()
            started = any(t.get("stage") == "Play" and t.get("scene") == self.level for t in trace)
            if not run.alive():
                self.figures["starts_failed"] += 1
                self.fault(round_no, "the game ended during its start (rc %s)" % run.proc.returncode, run)
                return
            run.kill()
            self.figures["kills"] += 1
            self.figures["kills_during_start"] += 1
            trace = run.trace()
            if started:
                self.after_start(round_no, run, expected, damaged, trace)
            else:
                # The restore may or may not have run: either the snapshot is still there or it
                # was restored (and removed); the next start judges what is on disk.
                if "restored from its snapshot" in run.log():
                    self.last_durable = None
                    self.ended_after_durable = False
                if damaged and os.path.exists(self.paths.damaged):
                    os.remove(self.paths.damaged)
            self.note_trace_after_durable(trace)
            self.inflight = False
            return

        def play_started():
            if not run.alive():
                return "gone"
            trace = run.trace()
            if any(t.get("stage") == "Play" and t.get("scene") == self.level for t in trace):
                return trace
            return None

        trace = wait_for(play_started, START_BOUND_S, step=0.01)
        if trace == "gone" or not trace:
            self.figures["starts_failed"] += 1
            self.fault(round_no, "the level did not start (rc %s)" % run.proc.poll(), run)
            run.kill()
            return
        self.after_start(round_no, run, expected, damaged, trace)

        saves = self.rng.randint(0, 3) if mode != "save" else self.rng.randint(1, 3)
        for i in range(saves):
            time.sleep(self.rng.uniform(0.0, 0.6))
            cut = mode == "save" and i == saves - 1
            if not self.ask_save(run, round_no, cut):
                break
        if not run.alive():
            self.figures["starts_failed"] += 1
            self.fault(round_no, "the game ended by itself (rc %s)" % run.proc.returncode, run)
            self.inflight = False
            return

        if mode == "close":
            before = run.log().count("snapshot is on disk")
            run.signal(signal.SIGTERM)
            rc = run.wait(SAVE_BOUND_S + 30)
            self.figures["closes"] += 1
            if rc != 0:
                self.figures["closes_failed"] += 1
                self.fault(round_no, "a close ended with rc %s" % rc, run)
            trace = run.trace()
            self.note_trace_after_durable(trace)
            if run.log().count("snapshot is on disk") > before:
                data = read_bytes(self.paths.main)
                if data is not None:
                    self.last_durable = data
                    self.last_stamp = stamp(self.paths.main)
                    self.ended_after_durable = False
            self.inflight = False
            self.check_progress_and_prefs(round_no, run)
            return

        if mode == "save":
            time.sleep(self.rng.choice([0.0, 0.0, self.rng.uniform(0.0, 0.03)]))
            self.figures["kills_during_save"] += 1
        elif mode == "after-save":
            self.figures["kills_right_after_save"] += 1
        else:
            time.sleep(self.rng.uniform(0.0, 1.5))
            self.figures["kills_during_play"] += 1
        run.kill()
        self.figures["kills"] += 1
        self.note_trace_after_durable(run.trace())
        if self.ended_uncertain:
            # Cut within two frames of the level's end: the drop may or may not have happened.
            if not os.path.exists(self.paths.main) and not os.path.exists(self.paths.old):
                self.ended_after_durable = True
        self.check_progress_and_prefs(round_no, run)

    def after_start(self, round_no, run, expected, damaged, trace):
        self.check_start(round_no, run, expected, damaged, trace)

    def run(self):
        self.seed_data()
        round_no = 0
        started = time.monotonic()
        while self.figures["kills"] < self.kills_wanted:
            self.round(round_no)
            round_no += 1
            if round_no % 50 == 0:
                print("%4d rounds, %4d kills, %d faults, %.0f s" % (
                    round_no, self.figures["kills"], len(self.faults), time.monotonic() - started),
                    flush=True)
            # Keep the folder small: logs and traces of good rounds go.
            if not any(f.startswith("round %d:" % (round_no - 1)) for f in self.faults):
                for name in ("run-%d.log" % (round_no - 1), "run-%d.jsonl" % (round_no - 1)):
                    path = os.path.join(self.workdir, name)
                    if os.path.exists(path):
                        os.remove(path)
        self.figures["seconds"] = round(time.monotonic() - started, 1)
        return self.figures, self.faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--level", default="Level_1")
    parser.add_argument("--workdir", default=None, help="kept when given; a temporary one otherwise")
    parser.add_argument("--json", default=None, help="write the figures and faults here")
    a = parser.parse_args()
    workdir = a.workdir or tempfile.mkdtemp(prefix="ballast-killloop-")
    os.makedirs(workdir, exist_ok=True)
    loop = KillLoop(os.path.abspath(a.binary), a.kills, a.seed, a.level, workdir)
    # Stopping the script stops the game it is running too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    try:
        figures, faults = loop.run()
    finally:
        if loop.current is not None and loop.current.alive():
            loop.current.kill()
    for k, v in figures.items():
        print("%-28s %s" % (k, v))
    for f in faults:
        print("FAULT", f)
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"figures": figures, "faults": faults}, f, indent=1)
    if not a.workdir and not faults:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0 if figures["starts_failed"] == 0 and not faults else 1


if __name__ == "__main__":
    sys.exit(main())
