#!/usr/bin/env python3
"""The table of the guide's experiments on both grids, beside the physics.

    docs/experiments/fine_grid_table.py path/to/ondulor            writes docs/fine-grid.md
    docs/experiments/fine_grid_table.py path/to/ondulor --check    compares with it

Runs every experiment's key script headless with --grid described and with
--grid fine (the snap: pictures left out), reads the data traces and puts
each quantity the guide discusses beside the closed-form value or the
independent reference of tests/physics/references.py. --check ends with the
plain line 'N passed, N failed' and fails when the page would change.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "physics"))
import references as ref  # noqa: E402
from traced_run import traced_run  # noqa: E402

PAGE = os.path.join(ROOT, "docs", "fine-grid.md")
FRAME_NS = 0.025 * 1.7326994060244618e-7


def trace(program, name, grid):
    with open(os.path.join(HERE, name + ".keys")) as f:
        script = " ".join(t for t in f.read().split() if not t.startswith("snap:"))
    return traced_run(program, grid, script)


def at(rows, frame, column):
    return float(rows[frame - 1][column])


def last(rows, column):
    return float(rows[-1][column])


def read_width(w0, rows, frame):
    """The read-out's width w(t) = w0 sqrt(1 + (2t/w0^2)^2), sqrt2 times Delta x."""
    return math.sqrt(2.0) * ref.free_width(w0, at(rows, frame, "time_ns"))


def crossings(rows, column):
    out = []
    for a, b in zip(rows, rows[1:]):
        ya, yb = float(a[column]), float(b[column])
        if ya > 0 >= yb or ya < 0 <= yb:
            out.append(float(a["time_ns"]) + (float(b["time_ns"]) - float(a["time_ns"])) * ya / (ya - yb))
    return out


def period_frames(rows):
    c = crossings(rows, "mean_p")
    return 2 * (c[-1] - c[0]) / (len(c) - 1) / FRAME_NS


def start_x(rows, energy):
    return at(rows, 1, "particle_x") - 2 * ref.k_of(energy) * at(rows, 1, "time_ns") / ref.T_UNIT_NS


def shares(fine, process, resolution, energy, w, width, height):
    n = 2 ** (resolution + 5)
    middle = ((n - 1) * 25 / 63 if process == 4 else n * 25 / 64) / 2
    if process == 4:
        edges, heights, half = [middle - width / 2, middle + width / 2], [height, 0.0], width / 2
    else:
        edges, heights, half = [middle], [height], 0.0
    left, _, right = ref.packet_shares(energy, w, start_x(fine, energy), last(fine, "time_ns"), edges, heights,
                                       middle - half, middle + half)
    return left, right


def half_life(rows, a, b):
    def log_p(f):
        return math.log(1.0 - at(rows, f, "decay_probability"))
    return -math.log(2.0) * (at(rows, b, "time_ns") - at(rows, a, "time_ns")) / (log_p(b) - log_p(a))


def resonance_average():
    v, a, b = ref.double_well(50.0, 10.0)
    return ref.packet_average(lambda k: ref.ode_transmission(k, v, a, b), 40.0, 2.0, 161)


def uncertainty_product(rows, frame):
    return at(rows, frame, "delta_x") * at(rows, frame, "delta_p")


def closed_uncertainty_product(rows, frame):
    t = at(rows, frame, "time_ns")
    return ref.oscillator_width(2.0, SPRING, t) * ref.oscillator_momentum_spread(2.0, SPRING, t)


SPRING = ref.DESCRIBED_U  # the oscillators' well is U/2 u^2 in eV
OMEGA = ref.oscillator_omega(SPRING)

# experiment, quantity, the value from a trace, the reference from the fine trace (None: no closed form), its kind
ROWS = [
    ("free-narrow", "width at frame 40 (Å)", lambda r: at(r, 40, "width_now"), lambda f: read_width(1.0, f, 40),
     "closed form"),
    ("free-narrow", "width at frame 80 (Å)", lambda r: at(r, 80, "width_now"), lambda f: read_width(1.0, f, 80),
     "closed form"),
    ("free-wide", "width at frame 40 (Å)", lambda r: at(r, 40, "width_now"), lambda f: read_width(2.0, f, 40),
     "closed form"),
    ("free-wide", "width at frame 80 (Å)", lambda r: at(r, 80, "width_now"), lambda f: read_width(2.0, f, 80),
     "closed form"),
    ("two-slits", "distance at the end (Å)", lambda r: 2 * ref.k_of(10.0) * last(r, "time_ns") / ref.T_UNIT_NS,
     None, "no closed form"),
    ("oscillator", "period (frames)", period_frames, lambda f: ref.oscillator_period_ns(SPRING) / FRAME_NS,
     "closed form"),
    ("oscillator", "swing of the centre (Å)",
     lambda r: (max(float(x["mean_x"]) for x in r) - min(float(x["mean_x"]) for x in r)) / 2,
     lambda f: 2 * ref.k_of(36.0) / OMEGA, "closed form"),
    ("oscillator-steady", "width at frame 45 (Å)", lambda r: at(r, 45, "width_now"),
     lambda f: math.sqrt(2.0) * ref.oscillator_width(1.2, SPRING, at(f, 45, "time_ns")), "closed form"),
    ("uncertainty", "Δx·Δp at frame 22", lambda r: uncertainty_product(r, 22),
     lambda f: closed_uncertainty_product(f, 22), "closed form"),
    ("uncertainty", "Δx·Δp at frame 45", lambda r: uncertainty_product(r, 45),
     lambda f: closed_uncertainty_product(f, 45), "closed form"),
    ("ehrenfest", "centre ahead of the dot at frame 258 (Å)",
     lambda r: at(r, 258, "mean_x") - at(r, 258, "particle_x"), None, "no closed form"),
    ("anharmonic", "width at frame 350 (Å)", lambda r: at(r, 350, "width_now"), None, "no closed form"),
    ("barrier-tunnel", "T at the last frame", lambda r: last(r, "transmissivity"),
     lambda f: shares(f, 4, 3, 20.0, 2.0, 1.0, 40.0)[1], "stationary states"),
    ("barrier-above", "T at the last frame", lambda r: last(r, "transmissivity"),
     lambda f: shares(f, 4, 3, 36.0, 2.0, 3.0, 20.0)[1], "stationary states"),
    ("barrier-above", "R at the last frame", lambda r: last(r, "reflectivity"),
     lambda f: shares(f, 4, 3, 36.0, 2.0, 3.0, 20.0)[0], "stationary states"),
    ("force-fall", "centre at frame 100 (Å)", lambda r: at(r, 100, "mean_x"),
     lambda f: ref.fall_position(6.8, 5.0, 2.0, at(f, 100, "time_ns")), "closed form"),
    ("force-throw", "turning point of the centre (Å)", lambda r: min(float(x["mean_x"]) for x in r),
     lambda f: 20.0 - 5.0 / 2.0, "classical point"),
    ("decay", "half-life, frames 4000 to 8000 (ns)", lambda r: half_life(r, 4000, 8000),
     lambda f: ref.decay_half_life_ns(15.0), "lowest quasi-bound state"),
    ("resonance", "T at the last frame", lambda r: last(r, "transmissivity"), lambda f: resonance_average(),
     "plane-wave T averaged"),
    ("resonance", "still inside at the last frame", lambda r: last(r, "inside_probability"), None, ""),
    ("step-up", "R at the last frame", lambda r: last(r, "reflectivity"),
     lambda f: shares(f, 8, 3, 40.0, 5.0, 0.0, 30.0)[0], "stationary states"),
    ("step-down", "R at the last frame", lambda r: last(r, "reflectivity"),
     lambda f: shares(f, 8, 3, 40.0, 5.0, 0.0, -30.0)[0], "stationary states"),
]


def number(x):
    return f"{x:.4g}"


def page(program):
    traces = {}
    for name in sorted({r[0] for r in ROWS}):
        traces[name] = (trace(program, name, "described"), trace(program, name, "fine"))
    lines = [
        "# The guide's experiments on the fine grid",
        "",
        "Made by `docs/experiments/fine_grid_table.py` (checked by CTest as",
        "`fine_grid_table`): every experiment of [the guide](teaching.md) run",
        "with `--grid described` (the default) and with `--grid fine`, each",
        "quantity beside the physics. References: closed forms; the same packet",
        "at the same time built from the exact stationary states of the",
        "rectangle or step; the plane-wave transmission of the resonance well",
        "averaged over the packet (its well still holds part of the packet when",
        "the run ends, given in the next row); the lowest quasi-bound state's",
        "complex energy for the decay. How each is computed:",
        "`tests/physics/references.py`.",
        "",
        "| experiment | quantity | described grid | fine grid | reference | kind |",
        "|---|---|---|---|---|---|",
    ]
    for name, quantity, measure, reference, kind in ROWS:
        described, fine = traces[name]
        reference_text = number(reference(fine)) if reference else "—"
        lines.append(f"| {name} | {quantity} | {number(measure(described))} | {number(measure(fine))} | "
                     f"{reference_text} | {kind} |")
    return "\n".join(lines) + "\n"


def main():
    program = os.path.abspath(sys.argv[1])
    text = page(program)
    if "--check" in sys.argv[2:]:
        with open(PAGE) as f:
            same = f.read() == text
        if not same:
            sys.stdout.write(text)
            print("docs/fine-grid.md differs from what the program computes: run the script to write it anew")
        print(f"{int(same)} passed, {int(not same)} failed")
        return 0 if same else 1
    with open(PAGE, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
