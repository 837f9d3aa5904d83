#!/usr/bin/env python3
"""bench/run's measurements of the whole game on its real scenes, and of the
peer (the same house in Godot 3, bench/peer/) side by side: the two are run
in turn, run after run, and each figure is the median over the runs. With
--baseline, a second build of the game is run in turn with them too (before
and after a change, interleaved). Writes bench/results/figures.md and the
frame-time plots, and prints the table. bench/README.md says what each
figure is."""
import sys
sys.dont_write_bytecode = True  # noqa: E402 (no __pycache__ in the source tree)
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "peer"))
import path as camera_path  # noqa: E402
import make_peer  # noqa: E402

WARMUP_FRAMES = 10  # of a rendered run, at the path's first pose, not counted: shaders compile, caches fill
SOFTWARE_GL = {"LP_NUM_THREADS": "2", "SDL_AUDIODRIVER": "dummy", "LANG": "C.UTF-8"}
# The game's state for the measured frames: the opening cut scene seen (so
# level 1 starts at once), and for rendered frames the torch in hand and the
# level of the path's poses.
PLAY_STATE = ["--command", "pref int StartScene 1"]
LEVEL = "pref int SelectedLevel %d"
SIDES = {"ours": "Hushaby", "base": "Hushaby, baseline", "peer": "Godot 3.2.3"}
TORCH_ON = ["--command", "frames 1", "--command", "call GameManager#GameManager TurnOnPlayerTorch"]


class Run:
    """One finished process: its wall time, peak resident memory, launch moment."""

    def __init__(self, cmd, env=None, cwd=None, timeout=600, check=True):
        full_env = dict(os.environ)
        full_env.update(env or {})
        self.launched = time.monotonic()
        p = subprocess.Popen(cmd, env=full_env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = self.launched + timeout
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                p.kill()
                pid, status, usage = os.wait4(p.pid, 0)
                break
            time.sleep(0.0005)
        self.wall = time.monotonic() - self.launched
        p.returncode = os.waitstatus_to_exitcode(status)
        self.status = p.returncode
        self.peak_kb = usage.ru_maxrss
        self.cpu = usage.ru_utime + usage.ru_stime  # seconds, all its threads
        self.errors = p.stderr.read().decode(errors="replace")
        p.stderr.close()
        if self.status != 0 and check:
            raise RuntimeError("%s exited %s:\n%s" % (" ".join(cmd), self.status, self.errors[-2000:]))


def read_times(file):
    """(load milliseconds or None, [frame milliseconds], [frame end moments])."""
    load, frames, ends = None, [], []
    with open(file) as f:
        for line in f:
            if line.startswith("# load"):
                load = float(line.split()[-1])
            elif line.strip() and not line.startswith("#"):
                words = line.split()
                frames.append(float(words[0]))
                if len(words) > 1:
                    ends.append(float(words[1]))
    return load, frames, ends


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, max(0, int(round(p / 100.0 * len(s) + 0.5)) - 1))]


def median(values):
    return statistics.median(values) if values else None


def segments(route):
    """The route [(level, pose)] as [(level, [pose])], one entry a stretch of
    one level."""
    out = []
    for level, pose in route:
        if not out or out[-1][0] != level:
            out.append((level, []))
        out[-1][1].append(pose)
    return out


def source_dir(build):
    """The source tree a build directory was configured from (its scenes)."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ROOT


class Bench:
    def __init__(self, args):
        self.args = args
        build = os.environ.get("HUSHABY_BUILD_DIR", os.path.join(ROOT, "build"))
        self.build = build
        self.builds = {"ours": build}  # side -> build directory
        if args.baseline:
            self.builds["base"] = os.path.abspath(args.baseline)
        self.games = {side: os.path.join(b, "app", "hushaby") for side, b in self.builds.items()}
        for side, game in self.games.items():
            if not os.access(game, os.X_OK):
                raise RuntimeError("no game binary at " + game)
        self.tmp = tempfile.mkdtemp(prefix="hushaby-bench-")
        self.data = {side: os.path.join(self.tmp, "data-" + side) for side in self.games}
        for d in self.data.values():
            os.makedirs(d)
        self.figures = {}  # name -> {side: [..]}
        self.series = {}  # plot name -> {side: [...]}
        self.peer_dir = os.path.join(build, "bench-peer")
        self.display = None
        self.autoplay = {side: "--autoplay" in subprocess.run([game, "--help"], capture_output=True, text=True).stdout
                         for side, game in self.games.items()}

    # --- bookkeeping -------------------------------------------------------
    def add(self, name, side, value):
        self.figures.setdefault(name, {s: [] for s in SIDES})[side].append(value)

    def keep_series(self, name, side, values, key):
        """Keeps the run whose `key` figure is the median for the plot."""
        self.series.setdefault(name, {}).setdefault(side, []).append((key, values))

    def times_file(self, name):
        return os.path.join(self.tmp, name + ".txt")

    # --- ours (and the baseline build) ---------------------------------------
    def ours(self, side, extra, env=None, name="ours", data=None, check=True, offline=True):
        f = self.times_file("%s-%s" % (side, name))
        run = Run([self.games[side]] + (["--offline"] if offline else [])
                  + ["--data-dir", data or self.data[side], "--frame-times", f] + extra, env=env, check=check)
        return run, read_times(f)

    def ours_cold_start(self, side):
        env = dict(SOFTWARE_GL, SDL_VIDEODRIVER="offscreen")
        run, (_, _, ends) = self.ours(side, ["--frames", "1"], env=env, name="cold")
        self.add("cold start to the first splash frame (ms)", side, (ends[0] - run.launched) * 1000)
        self.add("cold start, processor time of the whole run (ms)", side, run.cpu * 1000)

    def ours_headless_start(self, side):
        run, (load, _, _) = self.ours(side, ["--headless", "--scene", "Gameplay", "--frames", "2"] + PLAY_STATE,
                                      name="headless")
        self.add("headless start: Gameplay loaded, 2 frames, quit (ms)", side, run.wall * 1000)
        self.add("headless start, processor time (ms)", side, run.cpu * 1000)
        self.add("Gameplay scene load with navigation mesh and models (ms)", side, load)
        self.add("peak resident memory, headless (MiB)", side, run.peak_kb / 1024)

    def ours_simulation(self, side):
        times = []
        if self.autoplay[side]:
            # The whole game played through its input path, from a first start.
            data = tempfile.mkdtemp(dir=self.tmp)
            try:
                run, (_, times, _) = self.ours(side, ["--headless", "--autoplay"], name="sim", data=data, check=False,
                                               offline=False)
                if run.status != 0:
                    print("bench/run: the autoplay stopped early (%s)" % run.errors.strip()[-300:], file=sys.stderr)
            except OSError as e:
                print("bench/run: the autoplay wrote no frame times (%s); measuring Gameplay standing" % e,
                      file=sys.stderr)
                self.autoplay[side] = False
        if not times:
            extra = ["--headless", "--scene", "Gameplay", "--frames", str(self.args.sim_frames)] + PLAY_STATE
            _, (_, times, _) = self.ours(side, extra, name="sim")
        times = times[2:]  # the first frames start every component
        self.add("simulation frame p50 (ms)", side, pct(times, 50))
        self.add("simulation frame p99 (ms)", side, pct(times, 99))
        self.add("simulation frame max (ms)", side, max(times))
        self.keep_series("simulation", side, times, pct(times, 99))

    def ours_rendered(self, side, quality, route, shot):
        """One process a level: the house in that level's state, its stretch of the path."""
        env = dict(SOFTWARE_GL, SDL_VIDEODRIVER="offscreen")
        times, peak, cpu = [], 0, 0.0
        for level, poses in route:
            path_file = os.path.join(self.tmp, "path.txt")
            camera_path.write_engine_path(poses, path_file, WARMUP_FRAMES)
            extra = ["--scene", "Gameplay", "--quality", str(quality), "--camera-path", path_file,
                     "--frames", str(WARMUP_FRAMES + len(poses)), "--screenshot", shot % (level + 1)] + PLAY_STATE + [
                         "--command", LEVEL % level] + TORCH_ON
            run, (_, level_times, _) = self.ours(side, extra, env=env, name="q%d" % quality)
            times += level_times[WARMUP_FRAMES:]
            peak, cpu = max(peak, run.peak_kb), cpu + run.cpu
        self.rendered(side, quality, times, peak, cpu / (len(times) + WARMUP_FRAMES * len(route)))

    def rendered(self, side, quality, times, peak_kb, cpu_per_frame):
        """`cpu_per_frame`: the processes' processor time (every thread, start
        and load too) over every frame they drew, in seconds."""
        self.add("rendered frame p50, quality %d (ms)" % quality, side, pct(times, 50))
        self.add("rendered frame p99, quality %d (ms)" % quality, side, pct(times, 99))
        self.add("rendered run, processor time a frame with start and load, quality %d (ms)" % quality, side,
                 cpu_per_frame * 1000)
        self.keep_series("q%d" % quality, side, times, pct(times, 50))
        if quality == 3:
            self.add("peak resident memory, windowed at quality 3 (MiB)", side, peak_kb / 1024)

    # --- the peer ----------------------------------------------------------
    def make_peer(self):
        make_peer.main(os.path.join(ROOT, "scenes"), self.peer_dir)
        # Godot imports the .glb files in its editor; the server build has it.
        imported = lambda: all(os.path.exists(os.path.join(self.peer_dir, "models", n + ".import"))
                               for n in os.listdir(os.path.join(self.peer_dir, "models")) if n.endswith(".glb"))
        if not imported() or not os.path.isdir(os.path.join(self.peer_dir, ".import")):
            p = subprocess.Popen(["godot3-server", "--path", self.peer_dir, "--editor", "--quit"],
                                 env=dict(os.environ, LANG="C.UTF-8"), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 120
            while not imported() and time.monotonic() < deadline and p.poll() is None:
                time.sleep(0.5)
            time.sleep(2)  # the last import's files written
            if p.poll() is None:
                p.kill()  # this editor build does not quit by itself after importing
            p.wait()
            if not imported():
                raise RuntimeError("Godot did not import the peer's models in " + self.peer_dir)
        # Godot 3 draws through GLX: a virtual X server, started once.
        for n in range(90, 120):
            if not os.path.exists("/tmp/.X%d-lock" % n):
                self.display = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.display_name = ":%d" % n
                time.sleep(1.0)
                break

    def peer(self, binary, extra, env=None, name="peer"):
        f = self.times_file(name)
        run = Run([binary, "--path", self.peer_dir, "--audio-driver", "Dummy", "--frame-times", f] + extra,
                  env=dict(env or {}, LANG="C.UTF-8"))
        return run, read_times(f)

    def peer_headless_start(self):
        run, (load, _, _) = self.peer("godot3-server", ["--frames", "2"], name="peer-headless")
        self.add("headless start: Gameplay loaded, 2 frames, quit (ms)", "peer", run.wall * 1000)
        self.add("headless start, processor time (ms)", "peer", run.cpu * 1000)
        self.add("Gameplay scene load with navigation mesh and models (ms)", "peer", load)
        self.add("peak resident memory, headless (MiB)", "peer", run.peak_kb / 1024)

    def peer_rendered(self, quality, route, shot):
        env = dict(SOFTWARE_GL, DISPLAY=self.display_name)
        times, peak, cpu = [], 0, 0.0
        for level, poses in route:
            path_file = os.path.join(self.tmp, "path-godot.txt")
            make_peer.write_path(poses, path_file, WARMUP_FRAMES)
            extra = ["--scene", "res://" + make_peer.scene_name(level), "--quality", str(quality),
                     "--camera-path", path_file, "--frames", str(WARMUP_FRAMES + len(poses)), "--screenshot",
                     shot % (level + 1)]
            run, (_, level_times, _) = self.peer("godot3", extra, env=env, name="peer-q%d" % quality)
            times += level_times[WARMUP_FRAMES:]
            peak, cpu = max(peak, run.peak_kb), cpu + run.cpu
        self.rendered("peer", quality, times, peak, cpu / (len(times) + WARMUP_FRAMES * len(route)))

    # --- sizes -------------------------------------------------------------
    def sizes(self):
        def tree_size(d):
            return sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(d) for f in fs)

        mib = 1024 * 1024
        for side, game in self.games.items():
            stripped = os.path.join(self.tmp, "hushaby-stripped")
            subprocess.run(["strip", "-o", stripped, game], check=True)
            self.add("binary size, stripped (MiB)", side, os.path.getsize(stripped) / mib)
            self.add("binary size, as built with debug information (MiB)", side, os.path.getsize(game) / mib)
            build = self.builds[side]
            resources = tree_size(os.path.join(source_dir(build), "scenes")) + tree_size(os.path.join(build, "generated"))
            self.add("resources size: scenes/ and the generated clips (MiB)", side, resources / mib)
        godot = shutil.which("godot3")
        if godot:
            self.add("binary size, stripped (MiB)", "peer", os.path.getsize(os.path.realpath(godot)) / mib)
            peer_res = tree_size(os.path.join(self.peer_dir, ".import")) + tree_size(os.path.join(self.peer_dir, "models"))
            self.add("resources size: scenes/ and the generated clips (MiB)", "peer", peer_res / mib)

    # --- the whole run -----------------------------------------------------
    def measure(self):
        a = self.args
        self.load_before = os.getloadavg()[0]
        peer = not a.no_peer
        if peer:
            self.make_peer()
        route = segments(camera_path.route(a.path, a.frames))
        if not a.level_state:
            route = [(0, [p for _, poses in route for p in poses])]
        self.rendered_frames = sum(len(poses) for _, poses in route)
        shots = os.path.join(self.tmp, "shots")
        os.makedirs(shots)
        # A first run makes the data folder (preferences, service logs).
        for side in self.games:
            self.ours(side, ["--headless", "--scene", "Gameplay", "--frames", "1"] + PLAY_STATE, name="first")
        for r in range(a.runs):
            print("run %d of %d" % (r + 1, a.runs), file=sys.stderr)
            for side in self.games:
                self.ours_cold_start(side)
            for side in self.games:
                self.ours_headless_start(side)
            if peer:
                self.peer_headless_start()
            for side in self.games:
                self.ours_simulation(side)
        for r in range(a.render_runs):
            for q in a.qualities:
                print("rendered run %d of %d, quality %d" % (r + 1, a.render_runs, q), file=sys.stderr)
                for side in self.games:
                    self.ours_rendered(side, q, route, os.path.join(shots, "%s-q%d-level%%d.png" % (side, q)))
                if peer:
                    self.peer_rendered(q, route, os.path.join(shots, "peer-q%d-level%%d.png" % q))
        self.sizes()
        self.load_after = os.getloadavg()[0]
        if a.shots:
            os.makedirs(a.shots, exist_ok=True)
            for n in os.listdir(shots):
                shutil.copy(os.path.join(shots, n), a.shots)

    def close(self):
        if self.display:
            self.display.send_signal(signal.SIGTERM)
            self.display.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- results -----------------------------------------------------------
    def table(self):
        a = self.args
        host = os.uname()
        others = (["base"] if "base" in self.games else []) + ([] if a.no_peer else ["peer"])
        path = ("the autoplay's recorded route (bench/autoplay_path.txt), %s" %
                ("each level's stretch in that level's state" if a.level_state else "the house in level 1's state")
                if a.path == "autoplay" else "the walk of bench/path.py")
        lines = ["# Measured figures", "",
                 "Written by `bench/run` (%s, %s); medians of %d runs (%d for rendered frames), "
                 "%s. Rendered: 1280 x 720, llvmpipe with LP_NUM_THREADS=2, "
                 "%d frames along %s, after %d frames at its first pose not counted%s." %
                 (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), host.nodename if a.host else "this machine",
                  a.runs, a.render_runs, " and ".join(["ours"] + ["the baseline (%s)" % self.builds["base"]
                                                                 if s == "base" else "the peer" for s in others])
                  + (" in turn" if others else " alone"),
                  self.rendered_frames, path, WARMUP_FRAMES,
                  "; simulation frames of a headless autoplay" if self.autoplay["ours"]
                  else "; simulation frames of headless Gameplay, level 1, the player standing"),
                 "", "Machine: %d processors, load average %.1f at the start and %.1f at the end (other work "
                 "shares it; quote the ratios)." % (os.cpu_count(), self.load_before, self.load_after), ""]
        heads = {"base": ("baseline", "ours / baseline"), "peer": ("peer (Godot 3.2.3)", "ours / peer")}
        cols = ["figure", "ours"] + [h for s in others for h in heads[s]]
        lines += ["| " + " | ".join(cols) + " |", "|" + " --- |" * len(cols)]
        for name, sides in self.figures.items():
            fmt = (lambda v: "%.3f" % v) if "simulation" in name else (lambda v: "%.1f" % v)
            o = median(sides["ours"])
            row = [name, fmt(o) if o is not None else ""]
            for side in others:
                v = median(sides[side])
                row += [fmt(v) if v is not None else "", "%.2f" % (o / v) if o is not None and v else ""]
            lines.append("| " + " | ".join(row) + " |")
        return "\n".join(lines) + "\n"

    def plots(self, out):
        if not shutil.which("gnuplot"):
            print("bench/run: no gnuplot, no plots", file=sys.stderr)
            return []
        made = []
        for name, sides in self.series.items():
            files = []
            for side, runs in sides.items():
                runs.sort(key=lambda kv: kv[0])
                values = runs[len(runs) // 2][1]
                data = os.path.join(self.tmp, "%s-%s.dat" % (name, side))
                with open(data, "w") as f:
                    f.writelines("%d %.4f\n" % (i, v) for i, v in enumerate(values))
                files.append((side, data))
            png = os.path.join(out, "frames_%s.png" % name)
            title = ("Simulation frame, headless" if name == "simulation"
                     else "Rendered frame at quality %s along the path, 1280 x 720, llvmpipe 2 threads" % name[1:])
            plot = ", ".join("'%s' with lines title '%s'" % (d, SIDES[s]) for s, d in files)
            script = ("set terminal pngcairo size 720,300 font 'DejaVu Sans,9'\nset output '%s'\n"
                      "set title '%s'\nset xlabel 'frame'\nset ylabel 'ms'\nset yrange [0:*]\nset key top left\n"
                      "plot %s\n" % (png, title, plot))
            subprocess.run(["gnuplot"], input=script, text=True, check=True)
            made.append(os.path.basename(png))
        return made


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=5, help="runs of each process figure (5)")
    ap.add_argument("--render-runs", type=int, default=3, help="runs of each rendered quality level (3)")
    ap.add_argument("--path", choices=["autoplay", "walk"], default="autoplay",
                    help="the rendered camera path: the autoplay's recorded route (bench/autoplay_path.txt) "
                         "or the walk of bench/path.py")
    ap.add_argument("--frames", type=int, help="rendered frames: that many of the path's poses, evenly over it "
                                               "(all of the recorded route; 240 of the walk)")
    ap.add_argument("--one-state", dest="level_state", action="store_false",
                    help="draw the whole route in level 1's state (by default each level's stretch is drawn "
                         "in that level's state)")
    ap.add_argument("--baseline", metavar="BUILD_DIR",
                    help="a second build of the game (before a change) run in turn with this one, run after run; "
                         "the table gives both and the ratio")
    ap.add_argument("--record-path", action="store_true",
                    help="remake bench/autoplay_path.txt from a headless autoplay of this build, and stop")
    ap.add_argument("--sim-frames", type=int, default=1800, help="headless frames for the simulation figure (1800)")
    ap.add_argument("--qualities", type=lambda s: [int(q) for q in s.split(",")], default=[0, 1, 2, 3])
    ap.add_argument("--no-peer", action="store_true", help="measure ours only")
    ap.add_argument("--out", default=os.path.join(HERE, "results"), help="where the table and plots go")
    ap.add_argument("--shots", help="a folder to keep each side's last rendered frame of each level in")
    ap.add_argument("--host", action="store_true", help="name the machine in the table")
    args = ap.parse_args()
    if args.frames is not None and args.frames < 1:
        ap.error("--frames needs at least 1")
    if args.record_path:
        build = os.environ.get("HUSHABY_BUILD_DIR", os.path.join(ROOT, "build"))
        levels, kept = camera_path.record(os.path.join(build, "app", "hushaby"))
        print("bench/run: %s: %d poses of the %s frames of play of levels 1 to 4" %
              (os.path.relpath(camera_path.RECORDED), kept, " + ".join(str(n) for n in levels)))
        return
    bench = Bench(args)
    try:
        bench.measure()
        os.makedirs(args.out, exist_ok=True)
        table = bench.table()
        plots = bench.plots(args.out)
        with open(os.path.join(args.out, "figures.md"), "w") as f:
            f.write(table)
            if plots:
                f.write("\n" + "\n".join("![%s](%s)" % (p, p) for p in plots) + "\n")
        print(table)
    finally:
        bench.close()


if __name__ == "__main__":
    main()
