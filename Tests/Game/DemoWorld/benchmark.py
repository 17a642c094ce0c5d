#!/usr/bin/env python3
"""Figures of the client in the demo world, measured from outside: the seconds from the process's
start to its first frame of the world (timed screenshots), and for 30 seconds in the world the
time between two paints, the processor time a paint costs and the time of a logic frame, from the
client's diagnostics log (a line every 5 s with its loop passes and paints, the milliseconds of
each logic frame) and the process's processor time. The start screen, measured the same way in
the same run, is the baseline of the ratio lines. The world is measured twice, drawn with Direct3D 9
and on the software renderer that a client falls back to where Direct3D 9 makes no hardware
device; the software renderer is the baseline of the Direct3D lines.

Frames are not capped low for it: the client runs from a copy of the game folder with config.ini
asking for 144 paints a second (the default cap is 60).

Usage: benchmark.py --game-exe PATH --game-dir DIR --servers PATH --world FILE --out DIR
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo_kit as kit  # noqa: E402

SECONDS = 30
WINDOW_S = 5
TICKS_PER_S = os.sysconf("SC_CLK_TCK")
PAINT_CAP = 144
DEFAULT_PAINT_CAP = 60
# 18 logic frames a second.
LOGIC_FRAME_BUDGET_MS = 1000.0 / 18


def cpu_seconds(session):
    """The processor seconds of the processes of a session: a 64-bit program runs in a process of
    its own beside the "start.exe" that Wine starts first, a 32-bit one in Wine's first process."""
    total = 0
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:
            total += int(fields[11]) + int(fields[12])
    return total / TICKS_PER_S


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


class Client:
    """One Game.exe from the benchmark's folder, with the diagnostics log on."""

    def __init__(self, world, display, words, extra_env=None):
        self.world = world
        folder = world.args.game_dir
        env = dict(os.environ, DISPLAY=display.name, WINEDEBUG="-all", TQ_CLIENT_DIAG="1")
        env.update(world.args.wine_env)
        env.update(extra_env or {})
        self.temp = os.path.join(world.args.wine_env.get("WINEPREFIX", os.path.expanduser("~/.wine")),
                                 "drive_c", "users", os.environ.get("USER", "root"), "Temp")
        self.started = time.time()
        self.process = world.start(["wine", os.path.join(folder, "Game.exe")] + words, cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.log = None

    def diag_lines(self):
        if not self.log:
            path = os.path.join(self.temp, "TQ-client-*.log")
            newest = [p for p in glob.glob(path) if os.path.getmtime(p) >= self.started - 1]
            if not newest:
                return []
            self.log = max(newest, key=os.path.getmtime)
        with open(self.log, encoding="latin-1") as f:
            return f.read().splitlines()

    def counters(self):
        """(loop passes, paints) of the last status line, and how many status lines there are."""
        lines = [l for l in self.diag_lines() if "GameLoop totalLoops=" in l]
        if not lines:
            return None, 0
        match = re.search(r"totalLoops=(\d+) totalPaints=(\d+)", lines[-1])
        return (int(match.group(1)), int(match.group(2))), len(lines)

    def logic_frames(self, after):
        """The milliseconds of the logic frames the diagnostics log holds after its first `after`
        lines."""
        times = []
        for line in self.diag_lines()[after:]:
            match = re.search(r"LogicFrameMs ([\d. ]+)$", line)
            if match:
                times.extend(float(v) for v in match.group(1).split())
        return times

    def windows(self, seconds):
        """Paint intervals and processor milliseconds per paint, one figure per 5-s status line."""
        intervals, costs = [], []
        last, count = self.counters()
        deadline = time.time() + seconds + 2 * WINDOW_S
        cpu = cpu_seconds(self.process.pid)
        while len(intervals) < seconds // WINDOW_S and time.time() < deadline:
            time.sleep(0.2)
            now, number = self.counters()
            if number == count or now is None:
                continue
            cpu_now = cpu_seconds(self.process.pid)
            paints = now[1] - last[1] if last is not None else 0
            if paints > 0:
                intervals.append(WINDOW_S * 1000.0 / paints)
                costs.append((cpu_now - cpu) * 1000.0 / paints)
            last, count, cpu = now, number, cpu_now
        if not intervals:
            raise kit.Failure("the diagnostics log shows no paints (%s)" % self.log)
        return intervals, costs

    def stop(self, display):
        kit.close(display)
        self.process.wait(timeout=kit.WAIT_S)


class WorldFigures:
    """A client logged in at once, measured in the world: the seconds to its first screenshot of
    the world, then paint intervals, processor ms per paint and logic frame times."""

    def __init__(self, world, display, shot_name, extra_env=None):
        client = Client(world, display, ["demo", "demo", "Hero", "0", "800", "600", "0"], extra_env)
        check = kit.world_view(kit.MAN, None)
        deadline = time.time() + kit.WAIT_S
        while True:
            shot = display.shot(os.path.join(world.args.out, shot_name))
            if isinstance(check(shot), dict):
                break
            if time.time() > deadline:
                raise kit.Failure("the world never showed (%s)" % check(shot))
        self.to_world = time.time() - client.started
        before = len(client.diag_lines())
        self.intervals, self.costs = client.windows(SECONDS)
        self.frames = client.logic_frames(before)
        client.stop(display)
        if not self.frames:
            raise kit.Failure("the diagnostics log shows no logic frame times (%s)" % client.log)

    def interval(self):
        return percentile(self.intervals, 0.5)

    def cost(self):
        return percentile(self.costs, 0.5)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--game-exe", "--game-dir", "--servers", "--world", "--out"):
        parser.add_argument(name, required=True)
    args = kit.prepare(parser)
    kit.own_game_folder(args, "game", "[Render]\r\nTargetFPS=%d\r\nBackgroundFPS=%d\r\n" % (PAINT_CAP, PAINT_CAP))
    with kit.TurnAtTheGateway():
        world = kit.World(args)
        try:
            world.keep_desktop()
            world.start_servers()
            display = kit.Display(world)

            # The baseline: the start screen, without a login.
            client = Client(world, display, ["1", "2", "3", "0", "800", "600", "0"])
            deadline = time.time() + kit.WAIT_S
            while not any("GameLoop entered" in l for l in client.diag_lines()):
                if time.time() > deadline:
                    raise kit.Failure("the client never reached its main loop")
                time.sleep(0.05)
            to_start = time.time() - client.started
            start_intervals, start_costs = client.windows(SECONDS // 2)
            client.stop(display)

            # The world, logged in at once, with Direct3D and then on the software renderer.
            direct3d = WorldFigures(world, display, "benchmark-world.png")
            software = WorldFigures(world, display, "benchmark-world-2d.png", kit.NO_DIRECT3D)
        finally:
            world.stop()
        intervals, costs, frames = direct3d.intervals, direct3d.costs, direct3d.frames

    print("paints capped at %d a second (config.ini TargetFPS and BackgroundFPS; the default cap is %d)" %
          (PAINT_CAP, DEFAULT_PAINT_CAP))
    print("seconds from the process's start to its main loop: %.2f" % to_start)
    print("seconds from the process's start to the first frame of the world: %.2f" % direct3d.to_world)
    print("world, ms between paints over %d s: median %.1f, 99th percentile %.1f" %
          (SECONDS, percentile(intervals, 0.5), percentile(intervals, 0.99)))
    print("world, processor ms of all its threads per paint (paint and logic together): median %.2f, 99th percentile %.2f" %
          (percentile(costs, 0.5), percentile(costs, 0.99)))
    print("world, ms of a logic frame over %d frames: median %.2f, 99th percentile %.2f (budget %.1f)" %
          (len(frames), percentile(frames, 0.5), percentile(frames, 0.99), LOGIC_FRAME_BUDGET_MS))
    print("start screen, ms between paints: median %.1f; processor ms per paint: median %.2f" %
          (percentile(start_intervals, 0.5), percentile(start_costs, 0.5)))
    print("software renderer, world, ms between paints: median %.1f; processor ms per paint: median %.2f" %
          (software.interval(), software.cost()))
    print("ratio seconds to the world / seconds to the start screen: %.2f" % (direct3d.to_world / to_start))
    print("ratio world ms between paints / start screen ms between paints: %.2f" %
          (percentile(intervals, 0.5) / percentile(start_intervals, 0.5)))
    print("ratio world processor ms per paint / start screen processor ms per paint: %.2f" %
          (percentile(costs, 0.5) / max(percentile(start_costs, 0.5), 0.001)))
    print("ratio world processor ms per paint Direct3D / 2D: %.2f" % (direct3d.cost() / max(software.cost(), 0.001)))
    print("ratio world ms between paints Direct3D / 2D: %.2f" % (direct3d.interval() / software.interval()))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except kit.Failure as failure:
        kit.log("FAIL: %s" % failure)
        sys.exit(1)
