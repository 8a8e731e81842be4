"""The textbook values of physics_check.py computed once more, another way.

physics_check.py writes its predictions in the program's units (energies in
U = 3.786 eV, hbar = 1, 2m = 1, time t = frame * dt) with closed forms of its
own. Here each is computed from tests/physics/references.py (CODATA units:
an energy E of the program is E C/U there, a time t is t hbar/C), or by a
method of another kind: the classical period as an integral, the harmonic
levels as eigenvalues, the well's transmission from exact stationary states,
the step's split-step run with numpy's transform. A row whose prediction
comes from the program's own numbers (the decay's fitted law) has nothing
to check and is listed as such.
"""
import math
import os
import sys

import numpy as np
from scipy.integrate import quad
from scipy.optimize import brentq

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "physics"))
import references as ref  # noqa: E402

U = 3.786
DT = 0.025  # program time of one frame, processes 1 and 3 to 8
# Closed forms that are the same formula written twice agree to rounding;
# integrals, eigenvalues and peak searches to their own resolution.
# Each tolerance is relative, or absolute in the quantity's unit (eV for a
# peak's position, A for a fringe's).
SAME_FORMULA, INTEGRAL, RUN_AGAIN, PEAK_EV = ("relative", 1e-9), ("relative", 1e-4), ("relative", 1e-6), ("eV", 0.01)


def ev(e):
    """An energy of the program (k^2 = E/U) as references.py needs it for the same k."""
    return e * ref.C / U


def ns(t):
    return t * ref.T_UNIT_NS


def oscillator_quarter_ns():
    return ref.oscillator_period_ns(ref.C) / 4


def steady_width():
    """The width whose packet is as wide at a quarter period as at the start."""
    def breathing(w):
        return ref.oscillator_width(w, ref.C, 0.0) - ref.oscillator_width(w, ref.C, oscillator_quarter_ns())
    return brentq(breathing, 0.5, 3.0)


def classical_period_frames(energy, anharmonicity, points):
    """The dot's period in v(u) = u^2/2 + a u^4/2 (mass 1/2: speed 2 sqrt(E - v)),
    as the integral 4 * int_0^umax du / speed, which u = umax sin(theta) makes
    smooth; the program moves the dot with its grid's speed factor."""
    e = energy / U
    umax = math.sqrt(brentq(lambda s: s / 2 + anharmonicity * s * s / 2 - e, 0.0, 4 * e))

    def integrand(theta):
        u = umax * math.sin(theta)
        return umax * math.cos(theta) / (2 * math.sqrt(max(e - u * u / 2 - anharmonicity * u**4 / 2, 1e-300)))

    period, _ = quad(integrand, 0.0, math.pi / 2, limit=200, epsabs=1e-12, epsrel=1e-12)
    speed_factor = {64: 1.015233, 128: 1.00737, 256: 1.003387}[points]
    return 4 * period / speed_factor / DT


def barrier_width(typed, points=256):
    """The whole grid steps whose points lie within the typed width of the middle."""
    dx = 25 / 63
    x = np.arange(points) * dx
    return int(np.sum(np.abs(x - (points - 1) * dx / 2) < typed / 2)) * dx


def barrier_cases():
    return {"barrier-tunnel": (20.0, barrier_width(1.0), 40.0), "barrier-above": (36.0, barrier_width(3.0), 20.0)}


def thick_limit(name):
    """lim b -> infinity of T(b) e^(2 kappa b), times e^(-2 kappa b) at the built width."""
    e, b, v = barrier_cases()[name]
    kappa = math.sqrt((v - e) / U)
    thick = b + 12 / kappa
    return ref.rectangle_transmission(ref.k_of(ev(e)), thick, ev(v)) * math.exp(2 * kappa * (thick - b))


def harmonic_levels_ev(quantum_energy):
    """The lowest levels of the program's parabola -psi'' + (omega^2/4) u^2 psi,
    as eigenvalues of a finite-difference matrix; omega as the program makes
    it from the typed quantum energy with its constants."""
    omega = quantum_energy * 1.5999999492248361e-19 * 1.7326993570203758e-16 / 1.0545879839723736e-34
    u = np.linspace(-12.0, 12.0, 3001)
    h = u[1] - u[0]
    main = 2 / h**2 + omega**2 / 4 * u**2
    side = np.full(len(u) - 1, -1 / h**2)
    levels = np.linalg.eigvalsh(np.diag(main) + np.diag(side, 1) + np.diag(side, -1))
    return levels[:6] * U


def well_peaks_ev(pc):
    """Peaks of the incoming spectrum times the plane-wave T of the program's
    cells, T from the exact stationary states of references.py."""
    cells, width = pc.resonance_potential()
    edges = [j * width for j in range(len(cells) + 1)]
    heights = [v * ref.C for v in cells] + [0.0]
    xs = np.array([3.0 + i * 0.0005 for i in range(1400)])
    far = np.array([edges[-1] + 1.0])
    t = np.abs(ref.layered_states(xs, far, edges, heights)[:, 0]) ** 2
    k0 = math.sqrt(40 / U)
    f = np.exp(-((xs - k0) ** 2) * 4) * t
    return [U * xs[i] ** 2 for i in range(1, len(xs) - 1) if f[i] > f[i - 1] and f[i] > f[i + 1] and f[i] > 0.01]


def step_on_a_grid(n, vs, frames):
    """physics_check's run of the step, with numpy's transform."""
    length, tau = 100.0, 0.025
    x = np.arange(n) * length / (n - 1)
    psi = np.exp(-((x - 30.0) ** 2) / 50.0) * np.exp(1j * math.sqrt(40 / U) * x)
    q = np.fft.fftfreq(n, 1.0 / n)
    kin = np.exp(-1j * tau / length**2 * 39.438402635192915 * q**2)
    pot = np.exp(-1j * np.where(x >= length / 2, vs / U, 0.0) * tau)
    for _ in range(frames):
        psi = np.fft.ifft(np.fft.fft(psi) * kin) * pot
    d = np.abs(psi) ** 2
    mids = np.abs((psi[:-1] + psi[1:]) / 2) ** 2
    return d[x < length / 2].sum() / d.sum(), mids[: n // 2 - 1].sum() / mids.sum()


def side_fringe(d, t):
    """The first maximum beside the middle of two spreading Gaussians added,
    from numpy's samples of the sum over the slits of
    e^(-(y - y0)^2 / (2 s(t)^2)), s(t)^2 = s0^2 + 2it, s0^2 = 1/2 (the two
    share the same prefactor, which leaves the maxima where they are)."""
    y = np.linspace(0.3 * d, 1.5 * d, 240001)
    s2 = 0.5 + 2j * t
    intensity = np.abs(np.exp(-((y - d / 2) ** 2) / (2 * s2)) + np.exp(-((y + d / 2) ** 2) / (2 * s2))) ** 2
    inner = (intensity[1:-1] > intensity[:-2]) & (intensity[1:-1] > intensity[2:])
    return float(y[1:-1][inner][0])


def step_r_averaged(vs):
    return ref.packet_average(lambda k: 1.0 - ref.step_transmission(k, ev(vs)), ev(40.0), 5.0)


def checks(pc):
    """(experiment, the quantity's first words, independent value or a list, tolerance)."""
    out = []
    for name, w0 in (("free-narrow", 1.0), ("free-wide", 2.0)):
        for frame in (40, 80):
            out.append((name, "width at frame %d" % frame,
                        lambda w0=w0, frame=frame: math.sqrt(2) * ref.free_width(w0, ns(frame * DT)), SAME_FORMULA))
    slits_dx = 30 / 255
    d = 2 * round(1.5 / slits_dx) * slits_dx
    out.append(("two-slits", "fringe spacing",
                lambda: 2 * math.pi / ref.k_of(ev(10)) * 2 * ref.k_of(ev(10)) * 17 * 0.05 / d, SAME_FORMULA))
    out.append(("two-slits", "  the same / first side fringe", lambda: side_fringe(d, 17 * 0.05), ("A", 1e-3)))
    out += [
        ("oscillator", "period", lambda: ref.oscillator_period_ns(ref.C) / ns(DT), SAME_FORMULA),
        ("oscillator", "swing", lambda: 2 * ref.k_of(ev(36)) / ref.oscillator_omega(ref.C), SAME_FORMULA),
        ("oscillator", "narrowest width",
         lambda: math.sqrt(2) * ref.oscillator_width(2.0, ref.C, oscillator_quarter_ns()), SAME_FORMULA),
        ("oscillator-steady", "width that does not breathe", lambda: steady_width(), INTEGRAL),
        ("anharmonic", "period of the centre", lambda: classical_period_frames(36.0, 0.05, 128), INTEGRAL),
    ]
    for name, (e, b, v) in barrier_cases().items():
        out += [
            (name, "T after the packet has left",
             lambda e=e, b=b, v=v: ref.packet_average(lambda k: ref.rectangle_transmission(k, b, ev(v)), ev(e), 2.0),
             INTEGRAL),
            (name, "  the same for a plane wave",
             lambda e=e, b=b, v=v: ref.rectangle_transmission(ref.k_of(ev(e)), b, ev(v)), SAME_FORMULA),
        ]
        if e < v:
            out += [(name, "  the thick-barrier limit", lambda name=name: thick_limit(name), INTEGRAL),
                    (name, "  exp(-2 kappa b) alone",
                     lambda e=e, b=b, v=v: math.exp(-2 * b * math.sqrt(ev(v - e) / ref.C)), SAME_FORMULA)]
    for frame in (60, 100):
        out.append(("force-fall", "centre at frame %d" % frame,
                    lambda frame=frame: ref.fall_position(6.8, ev(5), ev(40) / 20, ns(frame * DT)), SAME_FORMULA))
    out.append(("force-throw", "turning point", lambda: brentq(lambda x: 40 * (20 - x) / 20 - 5, 0, 20), SAME_FORMULA))
    out.append(("resonance", "peak of the right part's spectrum", lambda: list(harmonic_levels_ev(10.0)[3:5]),
                INTEGRAL))
    out.append(("resonance", "  the same / incoming spectrum", lambda: well_peaks_ev(pc), PEAK_EV))
    for name, vs, frame in (("step-up", 30, 301), ("step-down", -30, 251)):
        out += [
            (name, "R after the packet has left", lambda vs=vs: step_r_averaged(vs), INTEGRAL),
            (name, "  R as the R/T line sums it", lambda vs=vs, frame=frame: step_on_a_grid(256, vs, frame - 1)[1],
             RUN_AGAIN),
            (name, "  share of |psi|^2 left", lambda vs=vs, frame=frame: step_on_a_grid(256, vs, frame - 1)[0],
             RUN_AGAIN),
            (name, "  share left of the step on a grid four times finer", lambda vs=vs: step_r_averaged(vs),
             INTEGRAL),
        ]
    return out


# The rows of the guide's table (docs/teaching.md, "The numbers and the
# physics") and the rows of physics_check.py each stands for, in order.
GUIDE_ROWS = {
    ("free-narrow", "width at frame 40"): [("free-narrow", "width at frame 40")],
    ("free-narrow", "width at frame 80"): [("free-narrow", "width at frame 80")],
    ("free-wide", "width at frame 40"): [("free-wide", "width at frame 40")],
    ("free-wide", "width at frame 80"): [("free-wide", "width at frame 80")],
    ("two-slits", "fringe spacing (read off the picture)"): [("two-slits", "fringe spacing")],
    ("two-slits", "the same, the two Gaussian slits added exactly"): [("two-slits", "  the same / first side")],
    ("oscillator", "period"): [("oscillator", "period")],
    ("oscillator", "swing of the centre"): [("oscillator", "swing")],
    ("oscillator", "narrowest width"): [("oscillator", "narrowest width")],
    ("oscillator-steady", "width of the lowest state"): [("oscillator-steady", "width that does not breathe")],
    ("barrier-tunnel", "T, plane-wave T averaged over the packet"): [("barrier-tunnel", "T after")],
    ("barrier-above", "T, the same"): [("barrier-above", "T after")],
    ("force-fall", "centre at frame 100"): [("force-fall", "centre at frame 100")],
    ("force-throw", "turning point of the centre"): [("force-throw", "turning point")],
    ("decay", "decay probability at frame 6000 from the law fitted at 4000 and 8000"):
        [("decay", "decay probability at frame 6000")],
    ("decay", "half-life, straight part"): [("decay", "half-life (ns) of the straight part")],
    ("resonance", "transmitted peaks against the levels (n + ½)·9.95 eV, n = 3, 4"):
        [("resonance", "peak of the right part's spectrum")] * 2,
    ("resonance", "the same peaks against incoming spectrum × plane-wave T(E) of the program's well"):
        [("resonance", "  the same / incoming spectrum")] * 2,
    ("step-up", "R, plane-wave R averaged over the packet"): [("step-up", "R after")],
    ("step-down", "R, the same"): [("step-down", "R after")],
}
SUPERSCRIPTS = str.maketrans("⁻⁰¹²³⁴⁵⁶⁷⁸⁹", "-0123456789")


def printed_numbers(cell):
    """The numbers of a cell as (text of the digits, scale): "1.968 × 10⁻⁵ ns"
    is ("1.968", 1e-5), "−0.05 %" is ("-0.05", 1)."""
    import re
    out = []
    for m in re.finditer(r"([−+-]?\d+(?:\.\d+)?)(?: × 10([⁻⁰¹²³⁴⁵⁶⁷⁸⁹]+))?", cell):
        scale = 10.0 ** int(m.group(2).translate(SUPERSCRIPTS)) if m.group(2) else 1.0
        out.append((m.group(1).replace("−", "-"), scale))
    return out


def as_printed(value, text, scale):
    decimals = len(text.split(".")[1]) if "." in text else 0
    shown = f"{value / scale:+.{decimals}f}"
    if float(shown) == 0:
        shown = "+" + shown[1:]  # a difference that rounds to nothing has no sign
    return shown if text[0] in "+-" else shown.lstrip("+")


def guide_table_checks(rows, guide_path):
    """(what, ok) for every number of the guide's table: the program's, the
    textbook's, the grid's and the difference, as this script prints them."""
    with open(guide_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = lines.index("| Experiment | Quantity | Program | Textbook | With the grid's c | Difference |") + 2
    out = []
    for line in lines[start:]:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip("|").split("|")]
        key = (cells[0], cells[1])
        if key not in GUIDE_ROWS:
            out.append((f"the guide's row {key}: no row of physics_check.py stands for it", False))
            continue
        used = {}
        mine = []
        for experiment, prefix in GUIDE_ROWS[key]:
            found = [r for r in rows if r[0] == experiment and r[1].startswith(prefix)]
            n = used.get((experiment, prefix), 0)
            used[(experiment, prefix)] = n + 1
            mine.append(found[n] if n < len(found) else None)
        if None in mine:
            out.append((f"the guide's row {key}: physics_check.py has no such row", False))
            continue
        for column, cell in zip((2, 3, 4, 5), cells[2:6]):
            for (text, scale), row in zip(printed_numbers(cell), mine):
                _, _, program, textbook, grid = row
                reference = grid if grid is not None else textbook
                value = {2: program, 3: textbook, 4: grid,
                         5: (program - reference) / reference * 100 if reference else 0.0}[column]
                ok = value is not None and as_printed(value, text, scale) == text
                out.append((f"the guide's {key[0]} {key[1][:40]}: {cell}", ok))
    return out


def agree(textbook, independent, tolerance):
    kind, amount = tolerance
    if kind in ("eV", "A"):
        return abs(textbook - independent) <= amount
    return abs(textbook - independent) <= amount * max(abs(independent), 1e-12)


def check(pc, rows, failed_parts):
    """Each row's textbook value against its independent value; fails on a
    disagreement, on a check that found no row, and on a part that could not run."""
    table = checks(pc)
    used = set()
    passed, failed = 0, failed_parts
    values = {}
    print("\n%-18s %-60s %14s %14s" % ("experiment", "quantity", "textbook", "independent"))
    for experiment, quantity, _, textbook, _ in rows:
        found = [i for i, c in enumerate(table) if c[0] == experiment and quantity.startswith(c[1])]
        if not found:
            print("%-18s %-60s %14.6g %14s" % (experiment, quantity[:60], textbook, "(from the run)"))
            continue
        i = found[0]
        if i not in values:
            values[i] = table[i][2]()
        independent = values[i]
        if isinstance(independent, list):
            # Rows of a list (the two resonance peaks) take its values in turn.
            count = sum(1 for j in used if isinstance(j, tuple) and j[0] == i)
            used.add((i, count))
            independent = independent[count] if count < len(independent) else float("nan")
        used.add(i)
        ok = agree(textbook, independent, table[i][3])
        passed, failed = passed + ok, failed + (not ok)
        print("%-18s %-60s %14.6g %14.6g%s" % (experiment, quantity[:60], textbook, independent,
                                                "" if ok else "   FAILED"))
    for what, ok in guide_table_checks(rows, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                         "teaching.md")):
        passed, failed = passed + ok, failed + (not ok)
        if not ok:
            print(what + ": FAILED, not what this script computes today")
    print("the guide's table of the numbers and the physics checked")
    for i, (experiment, quantity, _, _) in enumerate(table):
        if i not in used:
            failed += 1
            print("%-18s %-60s no such row: FAILED" % (experiment, quantity))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1
