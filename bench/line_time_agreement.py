#!/usr/bin/env python3
"""How well the schedule (zelt-run --check's exact time) agrees with a real run on the line.

Starts zelt-sim taking bytes at the line's speed (--paced), plays each program with zelt-run
--events, and compares the real run with the schedule: the time from the first step's frequency
to the last one's as the simulated generator received them (its own log, to the millisecond)
against the same stretch of line time (`line_ms` of the step events), and the exact time against
the end's `line_ms`. The runner hands commands to the line ahead of time when the line is busy,
so its own events can lead the line by a few milliseconds; the generator's log is the real run.
Prints one line a program and model, and the largest disagreement. Every program plays on
channel A, so the n-th frequency of channel A after the start sequence's is the n-th step.

    bench/line_time_agreement.py BUILD_DIR [--priority] [--models 1,4] [PROGRAM...]

PROGRAM is one of the names in PROGRAMS (default: all). With --priority the runner plays at a
real-time priority (chrt -f 50, needs the right to), which takes the machine's other load out of
the figures: what remains is the model's own error.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

PROGRAMS = {
    # Steps the line cannot carry in their dwell.
    "fast-sweep": "dwell 0.001\nsweep 1000 3000 1\n",
    "fast-vduty": "dwell 0.002\nvduty 1000 20 3000 80\nsweep 1000 3000 5\n",
    "fast-vgate": "dwell 0.003\nvgate 0.5 0 50\nsweep 100 1100 1\n",
    # Steps the line carries, with commands between them.
    "medium": "dwell 0.02\npulse 10 50\nrepeat 40\nduty 30\n1000\nduty 70\n2000\nend repeat\n",
    # Slow steps: the line's time is inside each dwell.
    "slow": "dwell 0.1\nwave a sine\nduty 30\noffset 20\nsweep 1000 1500 10\npause 0.3\n300\n",
}


def exact_ms(zelt_run, path, model):
    out = subprocess.run([zelt_run, "--check", "--model", str(model), path],
                         capture_output=True, text=True, check=True).stdout
    match = re.search(r"exact time \S+ \((\d+) ms\)", out)
    return int(match.group(1)) if match else None, [l for l in out.splitlines() if l.startswith("note:")]


def measure(build, name, text, model, priority, workdir):
    program = os.path.join(workdir, name + ".frq")
    with open(program, "w") as f:
        f.write(text)
    exact, notes = exact_ms(os.path.join(build, "tools", "zelt-run"), program, model)
    link = os.path.join(workdir, "tty")
    sim_log = os.path.join(workdir, name + ".sim")
    sim = subprocess.Popen([os.path.join(build, "tools", "zelt-sim"), "--paced", "-m", str(model),
                            "--crystal", "2" if model == 4 else "1",
                            "--clock", "2" if model == 4 else "0", "--link", link],
                           stdout=open(sim_log, "w"), stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(link):
                break
            time.sleep(0.05)
        events = os.path.join(workdir, name + ".jsonl")
        command = [os.path.join(build, "tools", "zelt-run"), "--port", link, "--quiet",
                   "--events", events, program]
        if priority:
            command = ["chrt", "-f", "50"] + command
        subprocess.run(command, check=True, timeout=600)
    finally:
        sim.terminate()
        sim.wait(timeout=10)
    lines = [json.loads(line) for line in open(events)]
    steps = [e for e in lines if e["event"] == "step"]
    end = [e for e in lines if e["event"] == "end"][0]
    heard = [float(m.group(1)) * 1000.0 for m in
             (re.match(r"\+(\d+\.\d+) s  A frequency", l) for l in open(sim_log)) if m]
    # The start sequence's 0 Hz first, then one a step.
    if len(heard) != len(steps) + 1:
        raise RuntimeError(f"{name}: {len(heard)} frequencies of channel A for {len(steps)} steps")
    real = round(heard[-1] - heard[1])
    scheduled = steps[-1]["line_ms"] - steps[0]["line_ms"]
    return {
        "exact": exact,
        "end_line_ms": end["line_ms"],
        "real": real,
        "scheduled": scheduled,
        "error": (real - scheduled) / scheduled * 100.0 if scheduled else 0.0,
        "notes": notes,
    }


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    build = argv[1]
    priority = "--priority" in argv
    models = [1, 4]
    names = []
    args = argv[2:]
    i = 0
    while i < len(args):
        if args[i] == "--priority":
            pass
        elif args[i] == "--models":
            i += 1
            models = [int(m) for m in args[i].split(",")]
        else:
            names.append(args[i])
        i += 1
    names = names or list(PROGRAMS)
    worst = 0.0
    with tempfile.TemporaryDirectory() as workdir:
        for name in names:
            for model in models:
                r = measure(build, name, PROGRAMS[name], model, priority, workdir)
                worst = max(worst, abs(r["error"]))
                print(f"{name:11s} model {model}: exact time {r['exact']} ms (run's end at "
                      f"{r['end_line_ms']} ms); first to last step at the generator: real {r['real']} ms, "
                      f"schedule {r['scheduled']} ms, {r['error']:+.2f} %"
                      + (f"; {r['notes'][0]}" if r["notes"] else ""))
    print(f"largest disagreement {worst:.2f} %" + (" (real-time priority)" if priority else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
