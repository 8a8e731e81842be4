#!/usr/bin/env python3
"""The fine grid against physics it does not compute itself.

    fine_grid_physics.py path/to/ondulor

Runs each case headless on the fine grid and on the described grid at
resolutions 1 and 3, reads the data trace, and compares with the
independent references of references.py: closed forms (free spreading, the
harmonic period and breathing width, the fall on a linear ramp), plane-wave
transmission averaged over the packet's momentum distribution (rectangles,
steps, and the resonance well integrated as a differential equation), and
the lifetime of the lowest quasi-bound state from its complex energy.
The fine grid must agree within 1 % (the half-life within 2 %); the
described grid's deviations are printed, not asserted.

How each reference is made:
- free width: sigma0 sqrt(1 + (t/sigma0^2)^2), the closed form for m = 1/2;
- oscillator: the period 2 pi/omega and the width of a Gaussian without
  chirp, sigma^2 = sigma0^2 cos^2 wt + sin^2 wt/(sigma0 w)^2;
- constant force: <x> = x0 + 2 k0 t + (F/C) t^2 (exact on a linear ramp);
- the two slits' end: the frame at which the spreading packet reaches the
  end test's level at an edge, free motion done exactly in momentum space,
  on an open line for the fine grid and on a ring for the described grid;
- rectangles and steps: the same packet at the same time built from the
  exact stationary states (transfer matrices of the piecewise-constant
  potential), integrated over its momentum distribution;
- resonance: plane-wave T of the double well integrated as an ODE and
  averaged over the packet; the well still holds part of the packet when
  the run ends, so the check is that the average lies between T and
  T + inside at the last frame;
- decay: the half-life ln2/Gamma of the lowest quasi-bound state, its
  complex energy found by integrating from the left wall to an outgoing
  wave; the program's is the late slope of ln(1 - decay probability) of a
  packet at rest that is close to that state. Ends with the plain
line 'N passed, N failed'.
"""
import concurrent.futures
import math
import os
import sys

import references as ref
from traced_run import traced_run as run

MENU = {p: "Space " + "Down " * (p - 1) + "Enter" for p in range(1, 9)}


def keys(process, resolution, fields, frames):
    """The menu item, the resolution, then each typed field (None keeps the default)."""
    typed = f'"{resolution}"'
    for value in fields:
        typed += " Down" + ("" if value is None else f' "{value}"')
    return f"{MENU[process]} {typed} Enter Enter wait:{frames}"


def value(rows, frame, column):
    return float(rows[frame - 1][column])


# --- What each case measures, as (quantity, measured, reference) rows ---------

def free(rows, w):
    return [(f"width at frame {f}", value(rows, f, "delta_x"), ref.free_width(w, value(rows, f, "time_ns")))
            for f in (40, 80)]


def zero_crossings(rows, column):
    out = []
    for a, b in zip(rows, rows[1:]):
        ya, yb = float(a[column]), float(b[column])
        if ya > 0 >= yb or ya < 0 <= yb:
            ta, tb = float(a["time_ns"]), float(b["time_ns"])
            out.append(ta + (tb - ta) * ya / (ya - yb))
    return out


def oscillator(rows, w):
    spring = ref.DESCRIBED_U  # the well is U/2 u^2 in eV, as the screen draws it
    crossings = zero_crossings(rows, "mean_p")
    period = 2 * (crossings[-1] - crossings[0]) / (len(crossings) - 1)
    quarter = ref.oscillator_period_ns(spring) / 4
    frame = min(range(1, len(rows) + 1), key=lambda f: abs(value(rows, f, "time_ns") - quarter))
    t = value(rows, frame, "time_ns")
    return [("period (ns)", period, ref.oscillator_period_ns(spring)),
            (f"width at frame {frame}, a quarter period", value(rows, frame, "delta_x"),
             ref.oscillator_width(w, spring, t))]


def fall(rows, energy, drop):
    t = value(rows, 100, "time_ns")
    return [("centre at frame 100", value(rows, 100, "mean_x"), ref.fall_position(6.8, energy, drop / 20.0, t))]


AVERAGES = {}


def start_x(rows, energy):
    """Where the packet started: the fine grid's classical particle starts
    there and moves freely at 2k0 until it meets the potential."""
    return value(rows, 1, "particle_x") - 2 * ref.k_of(energy) * value(rows, 1, "time_ns") / ref.T_UNIT_NS


def extent(process, resolution):
    n = 2 ** (resolution + 5)
    return (n - 1) * 25 / 63 if process == 4 else n * 25 / 64


def scattering(rows, x0, process, resolution, energy, w, width, height, quantity):
    """R or T at the run's last frame, against the same packet at the same
    time built from the exact stationary states of the rectangle or step."""
    middle = extent(process, resolution) / 2
    if process == 4:
        edges, heights, split = [middle - width / 2, middle + width / 2], [height, 0.0], width / 2
    else:
        edges, heights, split = [middle], [height], 0.0
    last = rows[-1]
    left, _, right = ref.packet_shares(energy, w, x0, float(last["time_ns"]), edges, heights, middle - split,
                                       middle + split)
    if quantity == "T":
        return [("T at the last frame", float(last["transmissivity"]), right)]
    return [("R at the last frame", float(last["reflectivity"]), left)]


def resonance(rows, energy, w):
    """The well keeps a share of the packet long after the run ends, so at its
    last frame T is below the plane-wave average by at most what is still
    inside: the reference must lie between the two."""
    key = (RESONANCE.__code__, energy, w)
    if key not in AVERAGES:
        AVERAGES[key] = ref.packet_average(RESONANCE, energy, w, 161)
    last = rows[-1]
    t, inside = float(last["transmissivity"]), float(last["inside_probability"])
    reference = AVERAGES[key]
    bracketed = min(max(reference, t), t + inside)
    return [("T at the last frame (not asserted)", t, reference), ("T within [T, T + inside]", bracketed, reference)]


def decay(rows, height):
    def log_p(f):
        return math.log(1.0 - value(rows, f, "decay_probability"))
    a, b = len(rows) // 2, len(rows)
    half_life = -math.log(2.0) * (value(rows, b, "time_ns") - value(rows, a, "time_ns")) / (log_p(b) - log_p(a))
    return [("half-life (ns)", half_life, ref.decay_half_life_ns(height))]


def slit_end(rows):
    """The frame whose state trips the end test: the trace holds the frames
    before it. The fine grid's line is open (its absorbers lie beyond the
    shown part); the described grid's transform makes its 256 points a ring."""
    end, frame_ns = len(rows) + 1, value(rows, 1, "time_ns")
    return [("frame the run ends at, open line", end, ref.slit_run_end_frame(1.0, 15.0, 30.0, frame_ns, False)),
            ("the same on a ring (described grid asserted)", end,
             ref.slit_run_end_frame(1.0, 15.0, 30.0, frame_ns, True))]


def resonance_transmission(k):
    v, a, b = ref.double_well(50.0, 10.0)
    return ref.ode_transmission(k, v, a, b)


RESONANCE = resonance_transmission


CASES = [
    # name, process, typed fields after the resolution, frames, measure, tolerance
    ("free, w 1 A", 1, ["36", "1"], 80, lambda r: free(r, 1.0), 0.01),
    ("free, w 2 A", 1, ["36", "2"], 80, lambda r: free(r, 2.0), 0.01),
    ("two slits", 2, ["1", "3"], 100, slit_end, 0.01),
    ("oscillator", 3, [], 700, lambda r: oscillator(r, 2.0), 0.01),
    ("constant force, falling", 5, [], 100, lambda r: fall(r, 5.0, 40.0), 0.01),
    # Resolution 1 holds 25 A: only a packet 1 A wide has parted from the
    # region when it ends; resolution 3 takes the guide's 2 A.
    ("barrier, tunnelling", 4, ["20", "W", "1", "40"], 3000,
     lambda r, x0, res, w: scattering(r, x0, 4, res, 20.0, w, 1.0, 40.0, "T"), 0.01),
    ("barrier, above", 4, [None, "W", None, "20"], 3000,
     lambda r, x0, res, w: scattering(r, x0, 4, res, 36.0, w, 3.0, 20.0, "R"), 0.01),
    ("well", 4, ["10", "W", None, "-30"], 3000,
     lambda r, x0, res, w: scattering(r, x0, 4, res, 10.0, w, 3.0, -30.0, "R"), 0.01),
    ("step up", 8, [None, "W"], 3000,
     lambda r, x0, res, w: scattering(r, x0, 8, res, 40.0, w, 0.0, 30.0, "R"), 0.01),
    ("step down", 8, [None, "W", "-30"], 3000,
     lambda r, x0, res, w: scattering(r, x0, 8, res, 40.0, w, 0.0, -30.0, "R"), 0.01),
    ("resonance", 7, [], 3000, lambda r: resonance(r, 40.0, 2.0), 0.01),
    ("decay, wall 15 eV", 6, ["15", "1.2", "0"], 3000, lambda r: decay(r, 15.0), 0.02),
    ("decay, wall 20 eV", 6, ["20", "1.2", "0"], 3000, lambda r: decay(r, 20.0), 0.02),
]


# The decay and resonance dialogs offer resolutions 2 and 3 only; the two
# slits' ring is compared at the guide's resolution 3, where its 256 points
# sample the slit's flat-topped wave finely enough to stand for the ring.
def resolutions(process):
    return (2, 3) if process in (6, 7) else (3,) if process == 2 else (1, 3)


def evaluate(program, case, resolution):
    name, process, fields, frames, measure, tolerance = case
    # "W" is the packet's width: 1 A at resolution 1, 2 A above.
    w = 1.0 if resolution == 1 else 2.0
    typed = [f"{w:g}" if f == "W" else f for f in fields]
    script = keys(process, resolution, typed, frames)
    fine_rows = run(program, "fine", script)
    described_rows = run(program, "described", script)
    if "W" in fields:
        x0 = start_x(fine_rows, float(typed[0]) if typed[0] else {4: 36.0, 8: 40.0}[process])
        fine = measure(fine_rows, x0, resolution, w)
        described = measure(described_rows, x0, resolution, w)
    else:
        fine, described = measure(fine_rows), measure(described_rows)
    return [(name, resolution, q, m, r, d[1], tolerance) for (q, m, r), d in zip(fine, described)]


def main():
    program = os.path.abspath(sys.argv[1])
    jobs = [(case, res) for case in CASES for res in resolutions(case[1])]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda job: evaluate(program, *job), jobs))
    passed = failed = 0
    print(f"{'case':26} {'res':>3} {'quantity':38} {'fine':>12} {'reference':>12} {'off':>8}   "
          f"{'described':>12} {'off':>8}")
    for rows in results:
        for name, res, quantity, fine, reference, described, tolerance in rows:
            off = fine / reference - 1.0
            asserted = described if "described grid asserted" in quantity else fine
            ok = abs(asserted / reference - 1.0) <= tolerance or "not asserted" in quantity
            passed += ok
            failed += not ok
            print(f"{name:26} {res:>3} {quantity:38} {fine:12.5g} {reference:12.5g} {off:+8.2%}   "
                  f"{described:12.5g} {described / reference - 1.0:+8.2%}{'' if ok else '   FAILED'}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
