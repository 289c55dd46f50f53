#!/usr/bin/env python3
"""How quickly the window's keyboard run controls reach the generator during fast stepping.

Starts zelt-sim and the window (batch mode, a 60,000-step sweep of 1 ms steps), presses Pause
and Stop with real key events, and reports the time from each key press to the first command
it causes at the generator, the window's processor share and its memory during the sweep.

Run under an X display with a window manager:
    scripts/with-display.sh --window-manager bench/window_responsiveness.py BUILD_DIR [PROGRAM]
PROGRAM is one of the names in PROGRAMS (default: all of them).
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

PROGRAMS = {
    # The engine shows "fast changing" once and then leaves the labels alone.
    "sweep": "dwell 0.001\nsweep 1000 61000 1\n",
    # A duty cycle that follows the frequency changes the duty label at every step.
    "sweep-with-duty": "dwell 0.001\nvduty 1000 10 61000 90\nsweep 1000 61000 1\n",
}
PAUSES = 5
WARMUP_STEPS = 2000
SAMPLE_SECONDS = 5.0
STEP_WAIT_S = 10.0


class Generator:
    """zelt-sim with every printed command stamped on arrival."""

    def __init__(self, sim_path):
        self.proc = subprocess.Popen([sim_path], stdout=subprocess.PIPE, text=True, bufsize=1)
        self.device = self.proc.stdout.readline().strip()
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put((time.monotonic(), line))

    def wait_for(self, words, timeout=STEP_WAIT_S, count=1):
        """Arrival time of the count-th command containing one of `words`."""
        deadline = time.monotonic() + timeout
        seen = 0
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no %s at the generator" % (words,))
            stamp, line = self.lines.get(timeout=left)
            if any(word in line for word in words):
                seen += 1
                if seen == count:
                    return stamp

    def drain(self):
        while not self.lines.empty():
            self.lines.get_nowait()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)


def process_times(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def press(keys):
    """Sends keys to the focused window; returns the time just before sending."""
    stamp = time.monotonic()
    subprocess.run(["xdotool", "key", keys], check=True)
    return stamp


def measure(build, name):
    work = tempfile.mkdtemp(prefix="zelt-resp-")
    generator = Generator(os.path.join(build, "tools", "zelt-sim"))
    window = None
    try:
        # A copy: the window keeps its settings beside its executable's real path.
        shutil.copy(os.path.join(build, "frontend", "zelt"), os.path.join(work, "zelt"))
        with open(os.path.join(work, "zelt.cfg"), "w") as cfg:
            cfg.write("port=%s\n" % generator.device)
        program = os.path.join(work, "sweep.frq")
        with open(program, "w") as text:
            text.write(PROGRAMS[name])
        window = subprocess.Popen([os.path.join(work, "zelt"), "-r", program], cwd=work,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        generator.wait_for(["A frequency"], timeout=30, count=WARMUP_STEPS)
        subprocess.run(["xdotool", "search", "--sync", "--name", "Zelt", "windowactivate",
                        "--sync"], check=True, stdout=subprocess.DEVNULL)

        memory = [resident_kib(window.pid)]
        cpu_start, wall_start = process_times(window.pid), time.monotonic()
        time.sleep(SAMPLE_SECONDS)
        cpu_share = (process_times(window.pid) - cpu_start) / (time.monotonic() - wall_start)
        memory.append(resident_kib(window.pid))

        pause_ms = []
        for _ in range(PAUSES):
            generator.drain()
            pressed = press("alt+p")
            pause_ms.append((generator.wait_for(["B frequency", "B duty"]) - pressed) * 1000)
            press("alt+p")
            generator.wait_for(["A frequency"], count=200)
        memory.append(resident_kib(window.pid))

        generator.drain()
        pressed = press("alt+t")
        stop_ms = (generator.wait_for(["reset"]) - pressed) * 1000

        print("%s:" % name)
        print("pause latency ms: " + " ".join("%.1f" % ms for ms in pause_ms))
        print("stop latency ms: %.1f" % stop_ms)
        print("window processor share during the sweep: %.1f %%" % (cpu_share * 100))
        print("window resident memory KiB: " + " ".join(str(kib) for kib in memory))
    finally:
        if window is not None:
            window.terminate()
            window.wait(timeout=10)
        generator.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    for name in sys.argv[2:] or PROGRAMS:
        measure(build, name)


if __name__ == "__main__":
    main()
