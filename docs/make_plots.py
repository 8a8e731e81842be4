#!/usr/bin/env python3
"""The guide's plots, made from headless sweeps of the program.

    docs/make_plots.py path/to/ondulor                 writes docs/plots/
    docs/make_plots.py path/to/ondulor --check DIR     writes DIR/, checks

- transmission.png: T(E) and R(E) of the tunnelling barrier (40 eV, typed
  1 A wide) and of the step (30 eV), the program's runs on both grids as
  points over the plane-wave and the packet-averaged curves;
- decay.png: ln P(t) of the bound-state decay over more than three
  half-lives on both grids, each with its fitted line, beside the slope of
  the lowest quasi-bound state of the wall as typed.

The numbers behind them are kept beside them as sweep.csv and decay.csv.
--check makes all of it anew in DIR and fails when (1) a fine-grid number is
not within the guide's tolerance of its reference (1 % for R and T, 2 % for
the half-life), (2) a number the guide takes from the plots is not today's
(GUIDE_QUOTES), or (3) a committed CSV differs from the one made now, or a
committed picture was drawn from other numbers: each picture carries the
SHA-256 of its CSV in a PNG text field, so no picture is compared by its
bytes (font rendering differs from one machine to the next). Ends with the
plain line 'N passed, N failed'.

The references are those of tests/physics/references.py.
"""
import concurrent.futures
import csv
import hashlib
import io
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "physics"))
import references as ref  # noqa: E402
from traced_run import traced_run as run  # noqa: E402

PLOTS = os.path.join(HERE, "plots")
GRIDS = ("described", "fine")

# The tunnelling barrier of the guide (barrier-tunnel) and the step (step-up,
# step-down), at resolution 3; only the energy changes.
BARRIER = {"height": 40.0, "width": 1.0, "built": 2 * 25 / 63, "w": 2.0}
STEP = {"height": 30.0, "w": 5.0}
BARRIER_ENERGIES = (10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80)
STEP_ENERGIES = (20, 27, 31, 34, 40, 50, 60, 80, 100)
DECAY_FRAMES, DECAY_EVERY, FIT_FROM = 40000, 200, 4000
DECAY_HEIGHT = 15.0
R_T_TOLERANCE, HALF_LIFE_TOLERANCE = 0.01, 0.02


def barrier_keys(energy):
    return f'Space Down Down Down Enter "3" Down "{energy}" Down Down "1" Down "40" Enter Enter wait:3000'


def step_keys(energy):
    return f'Space Down Down Down Down Down Down Down Enter "3" Down "{energy}" Down "5" Enter Enter wait:3000'


def decay_keys():
    return f"Space Down Down Down Down Down Enter Enter wait:{DECAY_FRAMES} F1"


# --- The references -----------------------------------------------------------

def barrier_t(energy, width):
    return ref.rectangle_transmission(ref.k_of(energy), width, BARRIER["height"])


def barrier_t_averaged(energy, width):
    return ref.packet_average(lambda k: ref.rectangle_transmission(k, width, BARRIER["height"]), energy,
                              BARRIER["w"])


def step_t(energy):
    return ref.step_transmission(ref.k_of(energy), STEP["height"])


def step_t_averaged(energy):
    return ref.packet_average(lambda k: ref.step_transmission(k, STEP["height"]), energy, STEP["w"])


# --- The sweeps ---------------------------------------------------------------

def number(x):
    return f"{x:.4g}"


def sweep(program, pool):
    jobs = [("barrier", e, g, barrier_keys(e)) for e in BARRIER_ENERGIES for g in GRIDS]
    jobs += [("step", e, g, step_keys(e)) for e in STEP_ENERGIES for g in GRIDS]
    traces = pool.map(lambda job: run(program, job[2], job[3]), jobs)
    rows, ends = [], {}
    for (system, energy, grid, _), rows_of_run in zip(jobs, traces):
        first, last = rows_of_run[0], rows_of_run[-1]
        rows.append({"system": system, "energy_ev": str(energy), "grid": grid, "frames": last["frame"],
                     "reflectivity": number(float(last["reflectivity"])),
                     "transmissivity": number(float(last["transmissivity"])),
                     "inside": number(float(last["inside_probability"]))})
        if grid == "fine":
            # The fine grid's classical particle starts where the packet does
            # and moves freely at 2k0 until it meets the potential.
            x0 = float(first["particle_x"]) - 2 * ref.k_of(energy) * float(first["time_ns"]) / ref.T_UNIT_NS
            ends[system, energy] = (x0, float(last["time_ns"]))
    return rows, ends


def decay(traces):
    rows = []
    for grid, trace in zip(GRIDS, traces):
        for r in trace:
            frame = int(r["frame"])
            if frame % DECAY_EVERY == 0:
                rows.append({"grid": grid, "frame": str(frame), "time_ns": number(float(r["time_ns"])),
                             "ln_p": f"{math.log(1.0 - float(r['decay_probability'])):.5f}"})
    return rows


def fit(rows, grid):
    """Least-squares line ln P = a + b t over the straight part."""
    points = [(float(r["time_ns"]), float(r["ln_p"])) for r in rows
              if r["grid"] == grid and int(r["frame"]) >= FIT_FROM]
    n = len(points)
    mt = sum(t for t, _ in points) / n
    ml = sum(y for _, y in points) / n
    slope = sum((t - mt) * (y - ml) for t, y in points) / sum((t - mt) ** 2 for t, _ in points)
    return ml - slope * mt, slope


def csv_text(rows):
    out = io.StringIO()
    writer = csv.DictWriter(out, fieldnames=list(rows[0]), lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)
    return out.getvalue()


# --- The pictures -------------------------------------------------------------

def scattering_picture(rows, path, digest):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 6), constrained_layout=True)
    es = [3.0 + 0.5 * i for i in range(195)]
    b, built = BARRIER["width"], BARRIER["built"]
    left.plot(es, [barrier_t(e, b) for e in es], color="0.55", lw=1, label="plane wave T, 1 Å")
    left.plot(es, [barrier_t_averaged(e, b) for e in es], color="C0", lw=1.6, label="packet average T, 1 Å")
    left.plot(es, [barrier_t_averaged(e, built) for e in es], color="C0", lw=1, ls="--",
              label="packet average T, 0.79 Å (as built)")
    left.plot(es, [1 - barrier_t_averaged(e, b) for e in es], color="C3", lw=1.6, label="packet average R, 1 Å")
    left.set_title("Barrier 40 eV, typed 1 Å wide, packet width 2 Å")
    left.set_ylabel("T and R")
    step_es = [3.0 + 0.5 * i for i in range(195)]
    right.plot(step_es, [step_t(e) for e in step_es], color="0.55", lw=1, label="plane wave T")
    right.plot(step_es, [step_t_averaged(e) for e in step_es], color="C0", lw=1.6, label="packet average T")
    right.plot(step_es, [1 - step_t(e) for e in step_es], color="0.55", lw=1, ls=":", label="plane wave R")
    right.plot(step_es, [1 - step_t_averaged(e) for e in step_es], color="C3", lw=1.6,
               label="packet average R")
    right.set_title("Step 30 eV high, packet width 5 Å")
    right.set_ylabel("T and R")
    # Hollow squares for the described grid, dots for the fine one, each in
    # the colour of the curve it belongs to.
    marks = {"described": dict(marker="s", mfc="none", ms=7, mew=1.3), "fine": dict(marker="o", ms=4)}
    for axis, system, shown in ((left, "barrier", ("transmissivity", "reflectivity")),
                                (right, "step", ("transmissivity", "reflectivity"))):
        for grid in GRIDS:
            mine = [r for r in rows if r["system"] == system and r["grid"] == grid]
            for column in shown:
                axis.plot([float(r["energy_ev"]) for r in mine], [float(r[column]) for r in mine], ls="none",
                          color="C3" if column == "reflectivity" else "C0", **marks[grid],
                          label=f"{grid} grid, {column[0].upper()}")
        axis.set_xlabel("Energy typed (eV)")
        axis.set_xlim(0, 100)
        axis.set_ylim(-0.02, 1.02)
        axis.grid(alpha=0.3)
    for axis in (left, right):
        axis.legend(fontsize=7.5, loc="upper center", bbox_to_anchor=(0.5, -0.13), ncol=2)
    fig.savefig(path, dpi=100, metadata={"Software": None, "Source": digest})
    plt.close(fig)


def decay_picture(rows, path, digest):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axis = plt.subplots(figsize=(8, 4.8), constrained_layout=True)
    quasi = ref.decay_half_life_ns(DECAY_HEIGHT)
    style = {"described": dict(color="0.3", marker="s", mfc="none", ms=4), "fine": dict(color="C0", marker="o", ms=3)}
    t0 = float([r for r in rows if int(r["frame"]) == FIT_FROM][0]["time_ns"])
    for grid in GRIDS:
        mine = [r for r in rows if r["grid"] == grid]
        ts = [float(r["time_ns"]) for r in mine]
        # Every fifth sample as a point, so that the fitted line stays visible.
        axis.plot([t * 1e5 for t in ts[4::5]], [float(r["ln_p"]) for r in mine[4::5]], ls="none",
                  label=f"{grid} grid, every 1000 frames", **style[grid])
        a, slope = fit(rows, grid)
        ends = [t0, ts[-1]]
        axis.plot([t * 1e5 for t in ends], [a + slope * t for t in ends], color=style[grid]["color"], lw=1,
                  label=f"fit from frame {FIT_FROM}, {grid} grid: t½ = {math.log(2) / -slope:.3g} ns")
    a, _ = fit(rows, "fine")
    slope = -math.log(2) / quasi
    ends = [0.0, ts[-1]]
    axis.plot([t * 1e5 for t in ends], [a + slope * t for t in ends], color="C2", lw=1, ls="--",
              label=f"lowest quasi-bound state of the wall as typed: t½ = {quasi:.3g} ns")
    axis.set_xlabel("time (10⁻⁵ ns)")
    axis.set_ylabel("ln P (P: probability still in the well)")
    axis.set_title("Bound-state decay, wall 15 eV: ln P falls by ln 2 every half-life")
    halves = axis.secondary_yaxis("right", functions=(lambda y: y, lambda y: y))
    halves.set_yticks([-n * math.log(2) for n in range(0, 8)])
    halves.set_yticklabels(["1"] + [f"1/{2 ** n}" for n in range(1, 8)])
    halves.set_ylabel("P")
    axis.grid(alpha=0.3)
    axis.legend(fontsize=8)
    fig.savefig(path, dpi=100, metadata={"Software": None, "Source": digest})
    plt.close(fig)


# --- The checks ---------------------------------------------------------------

def same_packet_shares(system, energy, x0, time_ns):
    """R and T of the same packet at the same time, built from the exact
    stationary states: near the step's threshold the slow transmitted waves
    are still close to it when the run ends, which the limit of the packet
    average does not see."""
    middle = 255 * 25 / 63 / 2 if system == "barrier" else 256 * 25 / 64 / 2
    if system == "barrier":
        half = BARRIER["width"] / 2
        edges, heights, w = [middle - half, middle + half], [BARRIER["height"], 0.0], BARRIER["w"]
    else:
        half, edges, heights, w = 0.0, [middle], [STEP["height"]], STEP["w"]
    left, _, right = ref.packet_shares(energy, w, x0, time_ns, edges, heights, middle - half, middle + half)
    # The step has no width to hold anything, and its slowest transmitted
    # waves are too close in wave number for the sum over the right side
    # to be trusted: what is not reflected has passed.
    return left, (right if system == "barrier" else 1.0 - left)


def tolerance_checks(sweep_rows, ends, decay_rows):
    """(what, measured, reference, tolerance) of every fine-grid number."""
    out = []
    for r in sweep_rows:
        if r["grid"] != "fine":
            continue
        e = int(r["energy_ev"])
        left, right = same_packet_shares(r["system"], e, *ends[r["system"], e])
        out.append((f"{r['system']} T at {e:g} eV", float(r["transmissivity"]), right, R_T_TOLERANCE))
        out.append((f"{r['system']} R at {e:g} eV", float(r["reflectivity"]), left, R_T_TOLERANCE))
    _, slope = fit(decay_rows, "fine")
    out.append(("decay half-life (ns)", math.log(2) / -slope, ref.decay_half_life_ns(DECAY_HEIGHT),
                HALF_LIFE_TOLERANCE))
    return out


def sweep_value(rows, system, energy, grid, column):
    return float([r for r in rows if r["system"] == system and r["energy_ev"] == str(energy)
                  and r["grid"] == grid][0][column])


# The numbers docs/teaching.md takes from the plots, as it prints them: from
# the sweep (rows), the decay's fits (in 1e-5 ns) and the curves.
GUIDE_QUOTES = [
    ("0.0439", lambda rows, _: sweep_value(rows, "barrier", 10, "described", "transmissivity")),
    ("0.3135", lambda rows, _: sweep_value(rows, "barrier", 40, "described", "transmissivity")),
    ("0.6245", lambda rows, _: sweep_value(rows, "barrier", 60, "described", "transmissivity")),
    ("0.7819", lambda rows, _: sweep_value(rows, "barrier", 60, "fine", "transmissivity")),
    ("0.5299", lambda rows, _: sweep_value(rows, "step", 31, "described", "reflectivity")),
    ("0.01864", lambda rows, _: sweep_value(rows, "step", 100, "described", "reflectivity")),
    ("0.083", lambda rows, _: sweep_value(rows, "step", 27, "fine", "transmissivity")),
    ("1.97", lambda _, decay_rows: math.log(2) / -fit(decay_rows, "described")[1] * 1e5),
    ("3.91", lambda _, decay_rows: math.log(2) / -fit(decay_rows, "fine")[1] * 1e5),
    ("3.89", lambda *_: ref.decay_half_life_ns(DECAY_HEIGHT) * 1e5),
    ("0.040", lambda *_: barrier_t_averaged(10, BARRIER["built"])),
    ("0.396", lambda *_: barrier_t_averaged(40, BARRIER["built"])),
    ("0.740", lambda *_: barrier_t_averaged(60, BARRIER["built"])),
    ("0.596", lambda *_: 1 - step_t_averaged(31)),
    ("0.0080", lambda *_: 1 - step_t_averaged(100)),
]


def quote_checks(sweep_rows, decay_rows):
    """(what, ok) of every number the guide takes from the plots: it rounds to
    the printed digits and the guide prints it as a number of its own."""
    import re
    with open(os.path.join(HERE, "teaching.md"), encoding="utf-8") as f:
        guide = f.read()
    out = []
    for printed, value_of in GUIDE_QUOTES:
        value = value_of(sweep_rows, decay_rows)
        decimals = len(printed.split(".")[1])
        shown = re.search(r"(?<![\d.])" + re.escape(printed) + r"(?![\d])", guide) is not None
        out.append((f"the guide's {printed} (today {value:.{decimals + 2}f})",
                    f"{value:.{decimals}f}" == printed and shown))
    return out


def relative_off(measured, reference):
    # R or T near 0 is compared on the scale of 1, the packet's whole norm,
    # where a relative comparison would ask for digits no run can give.
    return abs(measured - reference) / max(abs(reference), 0.05)


def png_source(path):
    from PIL import Image
    with Image.open(path) as picture:
        return picture.text.get("Source")


def make(program, folder):
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        # The decay runs are the longest: started first.
        decay_runs = [pool.submit(run, program, grid, decay_keys()) for grid in GRIDS]
        sweep_rows, ends = sweep(program, pool)
        decay_rows = decay([job.result() for job in decay_runs])
    texts = {"sweep.csv": csv_text(sweep_rows), "decay.csv": csv_text(decay_rows)}
    os.makedirs(folder, exist_ok=True)
    for name, text in texts.items():
        write_whole(os.path.join(folder, name), text.encode())
    digest = {name: hashlib.sha256(text.encode()).hexdigest() for name, text in texts.items()}
    scattering_picture(sweep_rows, os.path.join(folder, "transmission.png"), digest["sweep.csv"])
    decay_picture(decay_rows, os.path.join(folder, "decay.png"), digest["decay.csv"])
    return sweep_rows, ends, decay_rows, texts, digest


def write_whole(path, data):
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def check(program, folder):
    sweep_rows, ends, decay_rows, texts, digest = make(program, folder)
    passed = failed = 0
    for what, measured, reference, tolerance in tolerance_checks(sweep_rows, ends, decay_rows):
        ok = relative_off(measured, reference) <= tolerance
        passed, failed = passed + ok, failed + (not ok)
        print(f"{what:32} {measured:10.4g} {reference:10.4g} {measured / reference - 1:+8.2%}"
              f"{'' if ok else '   FAILED'}")
    for what, ok in quote_checks(sweep_rows, decay_rows):
        passed, failed = passed + ok, failed + (not ok)
        print(what + ("" if ok else ": FAILED"))
    for csv_name, picture in (("sweep.csv", "transmission.png"), ("decay.csv", "decay.png")):
        with open(os.path.join(PLOTS, csv_name)) as f:
            fresh = f.read() == texts[csv_name]
        drawn = png_source(os.path.join(PLOTS, picture)) == digest[csv_name]
        for ok, what in ((fresh, f"docs/plots/{csv_name} is what the program gives today"),
                         (drawn, f"docs/plots/{picture} is drawn from docs/plots/{csv_name}")):
            passed, failed = passed + ok, failed + (not ok)
            print(f"{what}{'' if ok else ': FAILED (run docs/make_plots.py build/ondulor)'}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


def main():
    program = os.path.abspath(sys.argv[1])
    if "--check" in sys.argv[2:]:
        return check(program, os.path.abspath(sys.argv[sys.argv.index("--check") + 1]))
    make(program, PLOTS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
