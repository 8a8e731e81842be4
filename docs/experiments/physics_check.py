#!/usr/bin/env python3
"""Compares the numbers of the guide's experiments with what physics predicts.

    docs/make_experiments.sh && python3 docs/experiments/physics_check.py
    python3 docs/experiments/physics_check.py --program build/ondulor [--check]

Reads the traces (and two pictures) that docs/make_experiments.sh writes, or
with --program runs every experiment headless in a scratch folder first, and
prints, for every experiment with a closed form, the program's number, the
prediction and their difference. Standard library only, but for --check.

--check (the CTest physics_check) then computes every textbook value this
script prints once more, independently: with the references of
tests/physics/references.py (numpy and scipy), by numerical integration
where this script has a closed form, by numpy's transform where it has its
own, and fails when one of them differs, or when a number of the guide's
table of the numbers and the physics is not what this script prints. It
ends with the plain line 'N passed, N failed'.

Units are the program's: lengths in angstrom, energies in units of
U = 3.786 eV (hbar = 1, 2m = 1), program time t = frame * dt. One property of
the grid enters every prediction: the kinetic step gives a Fourier mode the
energy (6.28 q / L)^2 while its true wave number is 2 pi q / (N * spacing),
so on the grid the kinetic energy is c * k^2 with
    c = (6.28 / 2 pi)^2 * (N / (N - 1))^2      (1.0310 at 64 points, 1.0068 at 256).
Each prediction is given for c = 1 (the textbook) and for the grid's c.
"""
import cmath
import csv
import math
import os
import struct
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
U = 3.786
# Where the traces and the two pictures are read: what docs/make_experiments.sh
# wrote, or a scratch folder of --program.
SOURCE = {"traces": os.path.join(HERE, "traces"), "pictures": os.path.join(HERE, "pictures")}


def c_of(n):
    return (6.28 / (2 * math.pi)) ** 2 * (n / (n - 1)) ** 2


def trace(name):
    with open(os.path.join(SOURCE["traces"], name + ".csv")) as f:
        return {int(r["frame"]): r for r in csv.DictReader(f)}


def val(name, column, frame):
    return float(trace(name)[frame][column])


ROWS = []


def report(experiment, quantity, program, textbook, grid=None):
    ROWS.append((experiment, quantity, program, textbook, grid))


def gaussian_average(f, k0, w, n=2001):
    """Average of f(k) over the spectrum |phi(k)|^2 ~ exp(-(k - k0)^2 w^2) of
    the packet exp(-(x - x0)^2 / (2 w^2))."""
    s = 1 / (w * math.sqrt(2))
    num = den = 0.0
    for i in range(n):
        k = k0 + (i - (n - 1) / 2) * (12 * s / (n - 1))
        g = math.exp(-((k - k0) ** 2) * w * w)
        num += g * f(k)
        den += g
    return num / den


# --- 1 free movement: w(t) = w0 sqrt(1 + (2 c t / w0^2)^2) -------------------
def free():
    for name, w0 in (("free-narrow", 1.0), ("free-wide", 2.0)):
        for frame in (40, 80):
            t = frame * 0.025
            law = lambda c: w0 * math.sqrt(1 + (2 * c * t / w0**2) ** 2)
            report(name, "width at frame %d (A)" % frame, val(name, "width_now", frame), law(1), law(c_of(256)))


# --- 3 oscillator: v = u^2 / 2, so x'' = -2 c u, omega = sqrt(2 c) -----------
def crossing_frames(xs, level, upward):
    out = []
    for i in range(1, len(xs)):
        a, b = xs[i - 1], xs[i]
        if (upward and a < level <= b) or (not upward and a > level >= b):
            out.append(i + (level - a) / (b - a))  # frames count from 1
    return out


def oscillator():
    c = c_of(64)
    tr = trace("oscillator")
    xs = [float(tr[f]["mean_x"]) for f in sorted(tr)]
    # The centre starts at 12.5 A moving right: it crosses back downward after
    # half a period and upward after a whole one.
    down = crossing_frames(xs, 12.5, upward=False)
    up = crossing_frames(xs, 12.5, upward=True)
    period = lambda c_: 2 * math.pi / math.sqrt(2 * c_) / 0.025
    report("oscillator", "period (frames), from the centre's crossings", 2 * (up[0] - down[0]), period(1), period(c))
    amp = lambda c_: math.sqrt(2 * c_ * 36 / U)
    report("oscillator", "swing of the centre (A)", max(xs[:120]) - 12.5, amp(1), amp(c))
    ws = [float(tr[f]["width_now"]) for f in sorted(tr)]
    narrow = lambda c_: math.sqrt(2 * c_) / 2.0  # s^2 / w0 with s^4 = 2c
    report("oscillator", "narrowest width (A)", min(ws[:120]), narrow(1), narrow(c))
    steady = [float(r["width_now"]) for r in trace("oscillator-steady").values()]
    s = lambda c_: (2 * c_) ** 0.25
    report("oscillator-steady", "width that does not breathe (A), mean of the run", sum(steady) / len(steady), s(1), s(c))
    # In the anharmonic well the centre and the classical dot swing at
    # different periods: Ehrenfest's average force on the packet is not the
    # force at its centre. No closed form: the dot's period is the reference.
    an = trace("anharmonic")
    frames = sorted(an)
    def period_of(column):
        up = crossing_frames([float(an[f][column]) for f in frames], 12.5, upward=True)
        return (up[-1] - up[0]) / (len(up) - 1)
    report("anharmonic", "period of the centre (frames), against the dot's", period_of("mean_x"),
           period_of("particle_x"))


# --- 5 constant force: x = x0 + v0 t + a t^2 / 2 -------------------------------
def force():
    c = c_of(64)
    k0 = math.sqrt(5 / U)
    for frame in (60, 100):
        t = frame * 0.025
        x = lambda c_: 6.8 + 2 * c_ * k0 * t + c_ * (40 / U / 20) * t * t
        report("force-fall", "centre at frame %d (A)" % frame, val("force-fall", "mean_x", frame), x(1), x(c))
    xs = [float(r["mean_x"]) for r in trace("force-throw").values()]
    turn = lambda c_: 20 - c_ * 5 / 2.0  # the ramp rises 2 eV per A below 20 A
    report("force-throw", "turning point of the centre (A)", min(xs), turn(1), turn(c))


# --- 6 decay: P(t) = exp(-t / tau) once the line is straight -------------------
def decay():
    tr = trace("decay")
    lnp = lambda f: math.log(1 - float(tr[f]["decay_probability"]))
    t = lambda f: float(tr[f]["time_ns"])
    rate = -(lnp(8000) - lnp(4000)) / (t(8000) - t(4000))
    half = math.log(2) / rate
    for f in (5000, 6000, 7000):
        predicted = 1 - math.exp(lnp(4000) - rate * (t(f) - t(4000)))
        report("decay", "decay probability at frame %d, exponential law" % f, float(tr[f]["decay_probability"]), predicted)
    early = -(lnp(1000) - lnp(100)) / (t(1000) - t(100))
    report("decay", "half-life (ns) of the straight part, frames 4000-8000", half, half)
    report("decay", "half-life (ns) over frames 100-1000 (not yet straight)", math.log(2) / early, half)


# --- 4 rectangular barrier: plane-wave T(E) averaged over the spectrum --------
def barrier_t(e, v0, b):
    """Transmission of a plane wave of energy e over a barrier v0 of width b
    (energies in program units)."""
    if abs(e - v0) < 1e-12:
        return 1 / (1 + v0 * b * b / 4)
    if e < v0:
        kappa = math.sqrt(v0 - e)
        return 1 / (1 + v0 * v0 * math.sinh(kappa * b) ** 2 / (4 * e * (v0 - e)))
    q = math.sqrt(e - v0)
    return 1 / (1 + v0 * v0 * math.sin(q * b) ** 2 / (4 * e * (e - v0)))


def barrier():
    n = 256
    dx = 25 / 63
    length = (n - 1) * dx
    for name, e, b, v0, frame in (("barrier-tunnel", 20, 1, 40, 201), ("barrier-above", 36, 3, 20, 251)):
        inside = [i for i in range(1, n + 1) if length / 2 - b / 2 < (i - 1) * dx < length / 2 + b / 2]
        width = len(inside) * dx  # the barrier covers whole grid steps
        k0 = math.sqrt(e / U)
        for c, label in ((1.0, "textbook"), (c_of(n), "grid")):
            tt = gaussian_average(lambda k: barrier_t(c * k * k, v0 / U, width), k0, 2.0)
            if label == "textbook":
                textbook = tt
            else:
                grid = tt
        report(name, "T after the packet has left (barrier %.2f A wide)" % width,
               val(name, "transmissivity", frame), textbook, grid)
        report(name, "  the same for a plane wave at the packet's energy", val(name, "transmissivity", frame),
               barrier_t(e / U, v0 / U, width), barrier_t(c_of(n) * e / U, v0 / U, width))
        if e < v0:
            report(name, "  the thick-barrier limit 16E(V-E)/V^2 exp(-2 kappa b) of that plane wave",
                   val(name, "transmissivity", frame), thick_barrier_t(e / U, v0 / U, width))
            report(name, "  exp(-2 kappa b) alone, without the limit's prefactor", val(name, "transmissivity", frame),
                   math.exp(-2 * math.sqrt((v0 - e) / U) * width))


def thick_barrier_t(e, v0, b):
    """The limit of barrier_t for kappa b >> 1, where sinh(kappa b) -> e^(kappa b)/2."""
    return 16 * e * (v0 - e) / v0**2 * math.exp(-2 * math.sqrt(v0 - e) * b)


# --- 8 step: plane-wave R(k) = ((k - q) / (k + q))^2 averaged -----------------
def step_r(k, v, c):
    if c * k * k <= v:
        return 1.0
    q = math.sqrt(k * k - v / c)
    return ((k - q) / (k + q)) ** 2


def fft(a, inverse=False):
    n = len(a)
    a = list(a)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    m = 2
    while m <= n:
        root = cmath.exp((2j if inverse else -2j) * math.pi / m)
        for s in range(0, n, m):
            wk = 1
            for k in range(m // 2):
                u, t = a[s + k], wk * a[s + k + m // 2]
                a[s + k], a[s + k + m // 2] = u + t, u - t
                wk *= root
        m *= 2
    return [x / n for x in a] if inverse else a


def step_on_a_grid(n, vs, frames):
    """The step experiment propagated again here, by the same first-order
    split-step method on n points over 100 A; returns the share of |psi|^2
    left of the step and the share the R/T line's midpoint sums give."""
    length, tau = 100.0, 0.025
    dx = length / (n - 1)
    xs = [i * dx for i in range(n)]
    k0 = math.sqrt(40 / U)
    psi = [math.exp(-((x - 30.0) ** 2) / 50.0) * cmath.exp(1j * k0 * x) for x in xs]
    c0 = tau / length**2 * 39.438402635192915
    kin = [cmath.exp(-1j * c0 * (q if q <= n // 2 else q - n) ** 2) for q in range(n)]
    pot = [cmath.exp(-1j * (vs / U if x >= length / 2 else 0.0) * tau) for x in xs]
    for _ in range(frames):
        psi = fft([a * b for a, b in zip(fft(psi), kin)], inverse=True)
        psi = [a * b for a, b in zip(psi, pot)]
    d = [abs(a) ** 2 for a in psi]
    left = sum(v for x, v in zip(xs, d) if x < length / 2) / sum(d)
    mids = [abs((psi[i] + psi[i + 1]) / 2) ** 2 for i in range(n - 1)]
    half = n // 2
    return left, sum(mids[: half - 1]) / sum(mids)


def step():
    k0 = math.sqrt(40 / U)
    for name, vs, frame in (("step-up", 30, 301), ("step-down", -30, 251)):
        v = vs / U
        report(name, "R after the packet has left", val(name, "reflectivity", frame),
               gaussian_average(lambda k: step_r(k, v, 1.0), k0, 5.0),
               gaussian_average(lambda k: step_r(k, v, c_of(256)), k0, 5.0))
        left, shown = step_on_a_grid(256, vs, frame - 1)
        report(name, "  R as the R/T line sums it, the run repeated here", val(name, "reflectivity", frame), shown)
        report(name, "  share of |psi|^2 left of the step in that run", val(name, "reflectivity", frame), left)
        fine, _ = step_on_a_grid(1024, vs, frame - 1)
        report(name, "  share left of the step on a grid four times finer", fine,
               gaussian_average(lambda k: step_r(k, v, 1.0), k0, 5.0),
               gaussian_average(lambda k: step_r(k, v, c_of(1024)), k0, 5.0))


# --- 2 two slits and 7 resonance: positions read off the pictures -------------
def read_png(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    assert depth == 8 and colour == 3, "a palette picture of the program"
    raw, rows, prev, p = zlib.decompress(idat), [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[p], bytearray(raw[p + 1 : p + 1 + width])
        p += 1 + width
        for x in range(width):
            a, up, ul = (line[x - 1] if x else 0), prev[x], (prev[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + up) // 2) & 255
            elif kind == 4:
                pp = a + up - ul
                pa, pb, pc = abs(pp - a), abs(pp - up), abs(pp - ul)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else up if pb <= pc else ul)) & 255
        rows.append(bytes(line))
        prev = line
    return rows


def local_maxima(profile, least):
    keys = sorted(profile)
    return [k for k in keys[1:-1] if profile[k] >= least and profile[k] >= profile.get(k - 1, 0)
            and profile[k] >= profile.get(k + 1, 0) and profile[k] > min(profile.get(k - 1, 0), profile.get(k + 1, 0))]


def two_slits():
    rows = read_png(os.path.join(SOURCE["pictures"], "two-slits-zoom.png"))
    reach = {}  # the cyan curve (colour 11): how far right it reaches on each row
    for y in range(60, 300):
        xs = [x for x in range(238, 505) if rows[y][x] == 11]
        if xs:
            reach[y] = max(xs)
    top, bottom = min(reach), max(reach)  # the curve runs from 30 A (top) to 0 A
    peaks = []
    for y in local_maxima(reach, 300):
        if peaks and y - peaks[-1][0] <= 1:
            peaks[-1] = ((peaks[-1][0] + y) / 2, y)
        else:
            peaks.append((y, y))
    ys = [p[0] for p in peaks]
    spacing = (ys[-1] - ys[0]) / (len(ys) - 1) * 30 / (bottom - top)
    n, t = 256, 17 * 0.05
    dx = 30 / (n - 1)
    d = 2 * round(1.5 / dx) * dx  # the copies stand a whole number of steps apart
    young = lambda c_: 4 * math.pi * c_ * t / d  # lambda D / d with D = 2 c k0 t
    report("two-slits", "fringe spacing (A), read off the picture", spacing, young(1), young(c_of(n)))
    report("two-slits", "  the same / first side fringe of the two Gaussian slits added exactly", spacing,
           side_fringe(d, t, 1.0), side_fringe(d, t, c_of(n)))


def side_fringe(d, t, c, w=1.0):
    """Where |a + b|^2 has its first maximum beside the middle, for two slits
    e^(-(y -+ d/2)^2 / w^2) that spread freely for the time t: each is
    e^(-(y -+ d/2)^2 / (2 (w^2/2 + 2ict))) (hbar = 1, 2m = 1). Young's
    lambda D/d is its limit for slits much narrower than d."""
    z = w * w / 2 + 2j * c * t

    def intensity(y):
        return abs(cmath.exp(-((y - d / 2) ** 2) / (2 * z)) + cmath.exp(-((y + d / 2) ** 2) / (2 * z))) ** 2

    ys = [0.3 * d + i * 1e-4 for i in range(int(1.2 * d / 1e-4))]
    values = [intensity(y) for y in ys]
    return next(ys[i] for i in range(1, len(ys) - 1) if values[i - 1] < values[i] > values[i + 1])


def resonance_potential(n=256, vh=50.0, eq=10.0):
    """The double barrier as the program builds it: a parabola between walls
    at whole grid steps from the centre, exponential tails outside."""
    dx = 25 / 63
    spacing = n * dx / (n - 1)
    x = [i * spacing for i in range(n)]
    omega = eq * 1.5999999492248361e-19 * 1.7326993570203758e-16 / 1.0545879839723736e-34
    c2 = omega * omega / 2
    hs = int(math.sqrt((2 * vh / U) / c2) / dx)
    centre = n // 2 + n // 8
    edge = centre - hs
    v = [0.0] * (n + 1)
    for i in range(1, centre + 1):
        xi = x[i - 1]
        value = (vh / U) * math.exp(-(x[edge - 1] - xi) * 3) if i <= edge else (x[centre - 1] - xi) ** 2 * c2 / 2
        v[i] = value
        if 2 * centre - i <= n:
            v[2 * centre - i] = value
    inside = [i for i in range(1, n + 1) if v[i] * U > 1e-6]  # the bottom of the well is 0 too
    return v[inside[0] : inside[-1] + 1], spacing


def transmission(e, cells, width, c):
    """Plane-wave transmission of -c psi'' + v psi = e psi through cells of
    constant v, each `width` wide, with v = 0 on both sides (transfer matrix)."""
    k_out = math.sqrt(e / c)
    m = [[1, 0], [0, 1]]
    k_prev = k_out
    for k in [cmath.sqrt((e - v) / c) for v in cells] + [k_out]:
        r = k_prev / k
        a, b = (1 + r) / 2, (1 - r) / 2
        m = [[a * m[0][0] + b * m[1][0], a * m[0][1] + b * m[1][1]],
             [b * m[0][0] + a * m[1][0], b * m[0][1] + a * m[1][1]]]
        phase = cmath.exp(1j * k * width)
        m = [[phase * m[0][0], phase * m[0][1]], [m[1][0] / phase, m[1][1] / phase]]
        k_prev = k
    reflected = -m[1][0] / m[1][1]
    return abs(m[0][0] + m[0][1] * reflected) ** 2


def resonance():
    rows = read_png(os.path.join(SOURCE["pictures"], "resonance-right.png"))
    height = {}
    for y in range(40, 290):
        for x, v in enumerate(rows[y]):
            if v == 12 and x not in height:
                height[x] = 290 - y
    first, last = min(height), max(height)
    n = 256
    length = n * 25 / 63
    dk = 6.28 / length
    k_of = lambda x: -(n // 2 - 1) * dk + (x - first) * (n - 1) * dk / (last - first)
    peaks = [x for x in local_maxima(height, 60)]
    # On the grid a mode shown at wave number X carries the kinetic energy X^2 exactly.
    energies = sorted(U * k_of(x) ** 2 for x in peaks)
    spacing = 10 * 1.6e-19 * 1.7326993570203758e-16 / 1.0545879839723736e-34 * U  # hbar omega in eV
    for e, level in zip(energies, (3, 4)):
        report("resonance", "peak of the right part's spectrum (eV) / harmonic level", e,
               (level + 0.5) * spacing, (level + 0.5) * spacing * math.sqrt(c_of(n)))
    # The same peaks from the program's own potential: incoming spectrum times
    # the plane-wave transmission, on the spectrum's wave numbers X (E = U X^2).
    cells, width = resonance_potential()
    k0 = math.sqrt(40 / U)
    for c, label in ((1.0, 0), (c_of(n), 1)):
        xs = [3.0 + i * 0.0005 for i in range(1400)]
        f = [math.exp(-((x / math.sqrt(c) - k0) ** 2) * 4) * transmission(x * x, cells, width, c) for x in xs]
        found = [U * xs[i] ** 2 for i in range(1, len(xs) - 1) if f[i] > f[i - 1] and f[i] > f[i + 1] and f[i] > 0.01]
        if label == 0:
            textbook = found
        else:
            grid = found
    step_ev = 2 * U * 3.3 * dk  # one point of the spectrum, near 40 eV
    for e, t, g in zip(energies, textbook, grid):
        report("resonance", "  the same / incoming spectrum x T(E) of the program's well (+-%.1f eV)" % step_ev, e, t, g)


def run_experiments(program, folder):
    """Every experiment's key script run headless as docs/make_experiments.sh
    runs it, its trace and snap: pictures kept in folder."""
    import subprocess
    for kind in SOURCE:
        SOURCE[kind] = os.path.join(folder, kind)
        os.makedirs(SOURCE[kind], exist_ok=True)
    for file in sorted(os.listdir(HERE)):
        if file.endswith(".keys"):
            name = file[: -len(".keys")]
            subprocess.run([program, "--headless", "--max-polls", "1000000", "--trace",
                            os.path.join(SOURCE["traces"], name + ".csv"), "--keys", "@" + os.path.join(HERE, file)],
                           cwd=SOURCE["pictures"], capture_output=True, check=True, timeout=900)


def main():
    args = sys.argv[1:]
    with tempfile.TemporaryDirectory() as scratch:
        if "--program" in args:
            run_experiments(os.path.abspath(args[args.index("--program") + 1]), scratch)
        failed_parts = 0
        for part in (free, two_slits, oscillator, barrier, force, decay, resonance, step):
            try:
                part()
            except (OSError, KeyError) as fault:
                failed_parts += 1
                print("%s: %s (run docs/make_experiments.sh first)" % (part.__name__, fault))
        print_rows()
        if "--check" in args:
            import physics_check_independent as independent
            return independent.check(sys.modules[__name__], ROWS, failed_parts)
    return 0


def print_rows():
    print("%-18s %-72s %12s %12s %12s %8s" % ("experiment", "quantity", "program", "textbook", "grid's c", "diff"))
    for experiment, quantity, program, textbook, grid in ROWS:
        ref = grid if grid is not None else textbook
        diff = (program - ref) / ref * 100 if ref else float("nan")
        print("%-18s %-72s %12.5g %12.5g %12s %7.2f%%" % (
            experiment, quantity, program, textbook, "%.5g" % grid if grid is not None else "", diff))


if __name__ == "__main__":
    sys.exit(main())
