#!/usr/bin/env python3
"""bench/run's measurements of the whole game on its real scenes, and of the
peer (the same house in Godot 3, bench/peer/) side by side: the two are run
in turn, run after run, and each figure is the median over the runs.
Writes bench/results/figures.md and the frame-time plots, and prints the
table. bench/README.md says what each figure is."""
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

WARMUP_FRAMES = 10  # of a rendered run, not counted: shaders compile, caches fill
SOFTWARE_GL = {"LP_NUM_THREADS": "2", "SDL_AUDIODRIVER": "dummy", "LANG": "C.UTF-8"}
# The game's state for the measured frames: the opening cut scene seen (so
# level 1 starts at once), and for rendered frames the torch in hand.
PLAY_STATE = ["--command", "pref int StartScene 1"]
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


class Bench:
    def __init__(self, args):
        self.args = args
        build = os.environ.get("HUSHABY_BUILD_DIR", os.path.join(ROOT, "build"))
        self.build = build
        self.game = os.path.join(build, "app", "hushaby")
        self.tmp = tempfile.mkdtemp(prefix="hushaby-bench-")
        self.data = os.path.join(self.tmp, "data")
        os.makedirs(self.data)
        self.figures = {}  # name -> {"ours": [..], "peer": [..]}
        self.series = {}  # plot name -> {"ours": [...], "peer": [...]}
        self.peer_dir = os.path.join(build, "bench-peer")
        self.display = None
        self.autoplay = "--autoplay" in subprocess.run([self.game, "--help"], capture_output=True,
                                                        text=True).stdout

    # --- bookkeeping -------------------------------------------------------
    def add(self, name, side, value):
        self.figures.setdefault(name, {"ours": [], "peer": []})[side].append(value)

    def keep_series(self, name, side, values, key):
        """Keeps the run whose `key` figure is the median for the plot."""
        self.series.setdefault(name, {}).setdefault(side, []).append((key, values))

    def times_file(self, name):
        return os.path.join(self.tmp, name + ".txt")

    # --- ours --------------------------------------------------------------
    def ours(self, extra, env=None, name="ours", data=None, check=True, offline=True):
        f = self.times_file(name)
        run = Run([self.game] + (["--offline"] if offline else []) + ["--data-dir", data or self.data, "--frame-times", f]
                  + extra, env=env, check=check)
        return run, read_times(f)

    def ours_cold_start(self):
        env = dict(SOFTWARE_GL, SDL_VIDEODRIVER="offscreen")
        run, (_, _, ends) = self.ours(["--frames", "1"], env=env, name="cold")
        self.add("cold start to the first splash frame (ms)", "ours", (ends[0] - run.launched) * 1000)
        self.add("cold start, processor time of the whole run (ms)", "ours", run.cpu * 1000)

    def ours_headless_start(self):
        run, (load, _, _) = self.ours(["--headless", "--scene", "Gameplay", "--frames", "2"] + PLAY_STATE,
                                      name="headless")
        self.add("headless start: Gameplay loaded, 2 frames, quit (ms)", "ours", run.wall * 1000)
        self.add("headless start, processor time (ms)", "ours", run.cpu * 1000)
        self.add("Gameplay scene load with navigation mesh and models (ms)", "ours", load)
        self.add("peak resident memory, headless (MiB)", "ours", run.peak_kb / 1024)

    def ours_simulation(self):
        times = []
        if self.autoplay:
            # The whole game played through its input path, from a first start.
            data = tempfile.mkdtemp(dir=self.tmp)
            try:
                run, (_, times, _) = self.ours(["--headless", "--autoplay"], name="sim", data=data, check=False,
                                               offline=False)
                if run.status != 0:
                    print("bench/run: the autoplay stopped early (%s)" % run.errors.strip()[-300:], file=sys.stderr)
            except OSError as e:
                print("bench/run: the autoplay wrote no frame times (%s); measuring Gameplay standing" % e,
                      file=sys.stderr)
                self.autoplay = False
        if not times:
            extra = ["--headless", "--scene", "Gameplay", "--frames", str(self.args.sim_frames)] + PLAY_STATE
            _, (_, times, _) = self.ours(extra, name="sim")
        times = times[2:]  # the first frames start every component
        self.add("simulation frame p50 (ms)", "ours", pct(times, 50))
        self.add("simulation frame p99 (ms)", "ours", pct(times, 99))
        self.add("simulation frame max (ms)", "ours", max(times))
        self.keep_series("simulation", "ours", times, pct(times, 99))

    def ours_rendered(self, quality, path_file, shot):
        env = dict(SOFTWARE_GL, SDL_VIDEODRIVER="offscreen")
        extra = ["--scene", "Gameplay", "--quality", str(quality), "--camera-path", path_file,
                 "--frames", str(self.args.frames), "--screenshot", shot] + PLAY_STATE + TORCH_ON
        run, (_, times, _) = self.ours(extra, env=env, name="q%d" % quality)
        self.rendered("ours", quality, times[WARMUP_FRAMES:], run)

    def rendered(self, side, quality, times, run):
        self.add("rendered frame p50, quality %d (ms)" % quality, side, pct(times, 50))
        self.add("rendered frame p99, quality %d (ms)" % quality, side, pct(times, 99))
        self.keep_series("q%d" % quality, side, times, pct(times, 50))
        if quality == 3:
            self.add("peak resident memory, windowed at quality 3 (MiB)", side, run.peak_kb / 1024)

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

    def peer_rendered(self, quality, path_file, shot):
        env = dict(SOFTWARE_GL, DISPLAY=self.display_name)
        extra = ["--quality", str(quality), "--camera-path", path_file, "--frames", str(self.args.frames),
                 "--screenshot", shot]
        run, (_, times, _) = self.peer("godot3", extra, env=env, name="peer-q%d" % quality)
        self.rendered("peer", quality, times[WARMUP_FRAMES:], run)

    # --- sizes -------------------------------------------------------------
    def sizes(self):
        def tree_size(d):
            return sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(d) for f in fs)

        stripped = os.path.join(self.tmp, "hushaby-stripped")
        subprocess.run(["strip", "-o", stripped, self.game], check=True)
        mib = 1024 * 1024
        self.add("binary size, stripped (MiB)", "ours", os.path.getsize(stripped) / mib)
        self.add("binary size, as built with debug information (MiB)", "ours", os.path.getsize(self.game) / mib)
        resources = tree_size(os.path.join(ROOT, "scenes")) + tree_size(os.path.join(self.build, "generated"))
        self.add("resources size: scenes/ and the generated clips (MiB)", "ours", resources / mib)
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
        path_ours = os.path.join(self.tmp, "path.txt")
        path_peer = os.path.join(self.tmp, "path-godot.txt")
        poses = camera_path.poses(a.frames)
        camera_path.write_engine_path(path_ours, a.frames)
        make_peer.write_path(poses, path_peer)
        shots = os.path.join(self.tmp, "shots")
        os.makedirs(shots)
        # A first run makes the data folder (preferences, service logs).
        self.ours(["--headless", "--scene", "Gameplay", "--frames", "1"] + PLAY_STATE, name="first")
        for r in range(a.runs):
            print("run %d of %d" % (r + 1, a.runs), file=sys.stderr)
            self.ours_cold_start()
            self.ours_headless_start()
            if peer:
                self.peer_headless_start()
            self.ours_simulation()
        for r in range(a.render_runs):
            for q in a.qualities:
                print("rendered run %d of %d, quality %d" % (r + 1, a.render_runs, q), file=sys.stderr)
                self.ours_rendered(q, path_ours, os.path.join(shots, "ours-q%d.png" % q))
                if peer:
                    self.peer_rendered(q, path_peer, os.path.join(shots, "peer-q%d.png" % q))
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
        lines = ["# Measured figures", "",
                 "Written by `bench/run` (%s, %s); medians of %d runs (%d for rendered frames), "
                 "ours and the peer in turn. Rendered: 1280 x 720, llvmpipe with LP_NUM_THREADS=2, "
                 "%d frames along the camera path, the first %d not counted%s." %
                 (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), host.nodename if a.host else "this machine",
                  a.runs, a.render_runs, a.frames, WARMUP_FRAMES,
                  "; simulation frames of a headless autoplay" if self.autoplay
                  else "; simulation frames of headless Gameplay, level 1, the player standing"),
                 "", "Machine: %d processors, load average %.1f at the start and %.1f at the end (other work "
                 "shares it; quote the ratios)." % (os.cpu_count(), self.load_before, self.load_after),
                 "", "| figure | ours | peer (Godot 3.2.3) | ours / peer |", "| --- | --- | --- | --- |"]
        for name, sides in self.figures.items():
            o, p = median(sides["ours"]), median(sides["peer"])
            fmt = (lambda v: "%.3f" % v) if "simulation" in name else (lambda v: "%.1f" % v)
            ratio = "%.2f" % (o / p) if o is not None and p else ""
            lines.append("| %s | %s | %s | %s |" % (name, fmt(o) if o is not None else "", fmt(p) if p is not None else "",
                                                    ratio))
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
                     else "Rendered frame at quality %s, 1280 x 720, llvmpipe 2 threads" % name[1:])
            plot = ", ".join("'%s' with lines title '%s'" % (d, "Hushaby" if s == "ours" else "Godot 3.2.3")
                             for s, d in files)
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
    ap.add_argument("--frames", type=int, default=240, help="rendered frames along the camera path (240)")
    ap.add_argument("--sim-frames", type=int, default=1800, help="headless frames for the simulation figure (1800)")
    ap.add_argument("--qualities", type=lambda s: [int(q) for q in s.split(",")], default=[0, 1, 2, 3])
    ap.add_argument("--no-peer", action="store_true", help="measure ours only")
    ap.add_argument("--out", default=os.path.join(HERE, "results"), help="where the table and plots go")
    ap.add_argument("--shots", help="a folder to keep each side's last rendered frame in")
    ap.add_argument("--host", action="store_true", help="name the machine in the table")
    args = ap.parse_args()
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
