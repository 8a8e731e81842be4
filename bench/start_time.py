#!/usr/bin/env python3
"""The program's start against /bin/true's, both timed in the same run.

    bench/start_time.py [PROGRAM] [RUNS]     (default build/ondulor, 50)

Runs `PROGRAM --headless --keys 'Space Esc'` (the title, the menu, the end)
and /bin/true in turn, RUNS times each after a few unmeasured runs, each in
an empty scratch folder, and prints the minimum and median wall time of each
in microseconds and the ratio of the minimums: the start's cost in units of
the cheapest process the machine can start, so the figure means the same on
a faster or slower machine. Nothing is asserted: it is a measurement.
"""
import os
import statistics
import sys
import tempfile
import time


def wall_us(argv, cwd):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"start_time: {argv[0]} failed with status {status}")
    return elapsed


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/ondulor")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    start = [program, "--headless", "--keys", "Space Esc"]
    true = ["/bin/true"]
    times = {"start": [], "true": []}
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        for _ in range(5):
            wall_us(start, scratch), wall_us(true, scratch)
        for _ in range(runs):
            times["start"].append(wall_us(start, scratch))
            times["true"].append(wall_us(true, scratch))
    for name, label in (("start", "headless start"), ("true", "/bin/true")):
        values = times[name]
        print(f"{label:15} min {min(values):8.0f} us   median {statistics.median(values):8.0f} us")
    print(f"ratio of the minimums: {min(times['start']) / min(times['true']):.2f}")


if __name__ == "__main__":
    main()
