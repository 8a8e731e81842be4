"""Independent references for the physics check: closed forms, plane-wave
transmission averaged over a packet's momentum distribution, and the
lifetime of a quasi-bound state from its complex energy. Nothing here uses
the program's solver: the smooth potentials are integrated as ordinary
differential equations by scipy.

Units: lengths in angstrom, energies in eV; inside, energies in units of
C = hbar^2/2m_e (so hbar = 1, 2m = 1, E = k^2, velocity 2k) and time in
hbar/C.
"""
import math

import numpy as np
from scipy.integrate import solve_ivp

C = 3.80998208          # hbar^2/2m_e, eV A^2 (CODATA 2018)
HBAR = 6.582119569e-16  # eV s (CODATA 2018)
T_UNIT_NS = HBAR / C * 1e9
DESCRIBED_U = float(np.float32(3.786))  # the described grid's energy unit, eV A^2


def k_of(energy_ev):
    return math.sqrt(max(energy_ev, 0.0) / C)


# --- Free spreading, oscillator, constant force ------------------------------

def free_width(w, time_ns):
    """Delta x of the packet exp(-(x-x0)^2/(2 w^2)) after time_ns: sigma0 = w/sqrt2
    and sigma(t) = sigma0 sqrt(1 + (t/sigma0^2)^2) for m = 1/2, hbar = 1."""
    s0 = w / math.sqrt(2.0)
    t = time_ns / T_UNIT_NS
    return s0 * math.sqrt(1.0 + (t / (s0 * s0)) ** 2)



def slit_run_end_frame(w, x0, length, frame_ns, periodic, points=256):
    """The first frame at which the two slits' packet at rest,
    exp(-((x-x0)/w)^6), has spread to the run's end test: |psi|^2 at x = 0
    reaching 0.001 x_max/3 or at x = length reaching 0.008 x_max/3 (x_max = 5,
    amplitude 1). Free motion is exact in momentum space, so numpy's
    transform of a finely sampled line gives it without a time step. On an
    open line (periodic False: 60 times the length, the packet far from the
    ends) each edge sees one tail; on a ring of `points` samples spaced
    length/(points-1), as a grid whose transform is periodic holds it, the
    tail leaving one edge comes in at the other."""
    period = points * length / (points - 1) if periodic else 60.0 * length
    n = 1 << 14 if periodic else 1 << 18
    dx = period / n
    offset = 0.0 if periodic else period / 2 - x0
    x = np.arange(n) * dx - offset
    u = (x - x0) / w
    spectrum = np.fft.fft(np.exp(-(u * u) ** 3).astype(complex))
    k = 2 * np.pi * np.fft.fftfreq(n, dx)
    at_start, at_end = int(round(offset / dx)), int(round((offset + length) / dx))
    for frame in range(1, 1000):
        psi = np.fft.ifft(spectrum * np.exp(-1j * k * k * frame * frame_ns / T_UNIT_NS))
        if abs(psi[at_start]) ** 2 >= 0.001 * 5 / 3 or abs(psi[at_end]) ** 2 >= 0.008 * 5 / 3:
            return frame
    raise ValueError("the packet never reached the edges")

def oscillator_omega(spring_ev):
    """V = spring/2 u^2 (eV, u in A): omega = 2 sqrt(spring/(2C)) per hbar/C."""
    return 2.0 * math.sqrt(spring_ev / (2.0 * C))


def oscillator_period_ns(spring_ev):
    return 2.0 * math.pi / oscillator_omega(spring_ev) * T_UNIT_NS


def oscillator_width(w, spring_ev, time_ns):
    """Delta x of a Gaussian without chirp in a harmonic well:
    sigma^2 = sigma0^2 cos^2 wt + (1/(sigma0 w))^2 sin^2 wt."""
    s0 = w / math.sqrt(2.0)
    om = oscillator_omega(spring_ev)
    t = time_ns / T_UNIT_NS
    return math.sqrt((s0 * math.cos(om * t)) ** 2 + (math.sin(om * t) / (s0 * om)) ** 2)


def oscillator_momentum_spread(w, spring_ev, time_ns):
    """Delta p (1/A) of the same packet: sigma_p^2 = sigma_p0^2 cos^2 wt +
    (w sigma0/2)^2 sin^2 wt, with sigma_p0 = 1/(2 sigma0) (hbar = 1, m = 1/2)."""
    s0 = w / math.sqrt(2.0)
    om = oscillator_omega(spring_ev)
    t = time_ns / T_UNIT_NS
    return math.sqrt((math.cos(om * t) / (2.0 * s0)) ** 2 + (om * s0 / 2.0 * math.sin(om * t)) ** 2)


def fall_position(x0, energy_ev, force_ev_per_a, time_ns):
    """<x>(t) on a linear ramp (exact by Ehrenfest): x0 + 2k0 t + (F/C) t^2."""
    t = time_ns / T_UNIT_NS
    return x0 + 2.0 * k_of(energy_ev) * t + force_ev_per_a / C * t * t


# --- Scattering ---------------------------------------------------------------

def packet_average(f, energy_ev, w, points=801):
    """Average of f(k) over |phi(k)|^2 ~ exp(-(k-k0)^2 w^2) of the packet
    exp(-(x-x0)^2/(2w^2)) e^{i k0 x}; the part at k <= 0 never arrives, so f
    counts 0 there (what is passed is the transmission)."""
    k0 = k_of(energy_ev)
    s = 1.0 / (w * math.sqrt(2.0))
    ks = np.linspace(k0 - 8 * s, k0 + 8 * s, points)
    g = np.exp(-((ks - k0) ** 2) * w * w)
    values = np.array([f(k) if k > 0 else 0.0 for k in ks])
    return float(np.sum(g * values) / np.sum(g))


def rectangle_transmission(k, width, height_ev):
    """Plane-wave T of a rectangle of the given width and height (negative: a well)."""
    e = k * k
    v = height_ev / C
    q2 = e - v
    if abs(q2) < 1e-14:
        return 1.0 / (1.0 + (v * width) ** 2 / (4.0 * e))
    if q2 > 0:
        q = math.sqrt(q2)
        return 1.0 / (1.0 + v * v * math.sin(q * width) ** 2 / (4.0 * e * q2))
    kappa = math.sqrt(-q2)
    return 1.0 / (1.0 + v * v * math.sinh(kappa * width) ** 2 / (4.0 * e * -q2))


def step_transmission(k, height_ev):
    q2 = k * k - height_ev / C
    if q2 <= 0:
        return 0.0
    q = math.sqrt(q2)
    return 4.0 * k * q / (k + q) ** 2


def ode_transmission(k, v_of_x, x_from, x_to):
    """Plane-wave T of a smooth potential v_of_x (in units of C) that is
    negligible outside [x_from, x_to]: integrate psi'' = (v - k^2) psi from a
    pure transmitted wave e^{ikx} at x_to back to x_from and split there into
    incoming and reflected waves."""
    e = k * k

    def rhs(x, y):
        return [y[1], (v_of_x(x) - e) * y[0]]

    y0 = [np.exp(1j * k * x_to), 1j * k * np.exp(1j * k * x_to)]
    sol = solve_ivp(rhs, (x_to, x_from), y0, method="DOP853", rtol=1e-10, atol=1e-12)
    psi, dpsi = sol.y[0, -1], sol.y[1, -1]
    incoming = (psi + dpsi / (1j * k)) / 2.0 / np.exp(1j * k * x_from)
    return float(1.0 / abs(incoming) ** 2)


def double_well(height_ev, quantum_ev, decay_length=1.0 / 3.0):
    """The resonance process's potential in units of C about its centre 0:
    the parabola (Eq^2/(4C)) u^2 up to where it reaches Vh, then tails
    Vh e^{-distance/decay_length}. Returns v(u) and the range that matters."""
    curvature = quantum_ev ** 2 / (4.0 * C)
    half = math.sqrt(height_ev / curvature)

    def v(u):
        a = abs(u)
        if a <= half:
            return curvature * u * u / C
        return height_ev * math.exp(-(a - half) / decay_length) / C

    reach = half + 30 * decay_length
    return v, -reach, reach


# --- Decay --------------------------------------------------------------------

def decay_potential(height_ev, length_scale):
    """The decay process's well in units of C: Vh((x - D/3)/(D/6))^2 up to
    the wall at D/2, then Vh e^{-3(x - D/2)}."""
    centre, wall = length_scale / 3.0, length_scale / 2.0

    def v(x):
        if x <= wall:
            return height_ev * ((x - centre) / (wall - centre)) ** 2 / C
        return height_ev * math.exp(-3.0 * (x - wall)) / C

    return v, centre, wall


def siegert_energy(v, x_left, x_right, guess):
    """A complex energy eps (units of C) with a solution that decays into the
    left wall and is a pure outgoing wave e^{+ikx} at x_right, found by the
    secant method on the mismatch psi' - i k psi."""
    def mismatch(eps):
        kappa = np.sqrt(v(x_left) - eps + 0j)

        def rhs(x, y):
            return [y[1], (v(x) - eps) * y[0]]

        sol = solve_ivp(rhs, (x_left, x_right), [1e-8 + 0j, kappa * 1e-8], method="DOP853", rtol=1e-11,
                        atol=1e-20)
        psi, dpsi = sol.y[0, -1], sol.y[1, -1]
        k = np.sqrt(eps + 0j)
        return (dpsi - 1j * k * psi) / (abs(psi) + abs(dpsi))

    a, b = guess + 0j, guess * (1 + 1e-3) - 1e-6j
    fa, fb = mismatch(a), mismatch(b)
    for _ in range(60):
        c = b - fb * (b - a) / (fb - fa)
        a, fa, b, fb = b, fb, c, mismatch(c)
        if abs(b - a) < 1e-13 * abs(b):
            break
    return b


def decay_half_life_ns(height_ev):
    """Half-life of the lowest quasi-bound state of the decay process's
    well: ln 2 / Gamma with Gamma = -2 Im(eps) per hbar/C."""
    d = 6.0 * math.sqrt(2.0 * height_ev / DESCRIBED_U)
    v, centre, wall = decay_potential(height_ev, d)
    spring = 2.0 * height_ev / (wall - centre) ** 2
    guess = oscillator_omega(spring) / 2.0
    eps = siegert_energy(v, centre - 7.0, wall + 14.0, guess)
    gamma = -2.0 * eps.imag
    return math.log(2.0) / gamma * T_UNIT_NS


# --- The same packet at a given time, from exact stationary states ------------

def layered_states(ks, x, edges, heights_ev):
    """Stationary states e^{ikx} + r e^{-ikx} (left) ... t e^{iqx} (right) of a
    potential that is heights_ev[j] between edges[j-1] and edges[j] (the
    first region 0 eV, open to the left; the last open to the right), at the
    wave numbers ks (> 0) and positions x: an array [k, x]."""
    v = np.array([0.0] + list(heights_ev)) / C
    out = np.empty((len(ks), len(x)), dtype=complex)
    for n, k in enumerate(ks):
        q = np.sqrt(k * k - v + 0j)
        q = np.where(np.abs(q) < 1e-12, 1e-12, q)
        # Amplitudes (A_j, B_j) of each region, from the right: A = t, B = 0.
        amp = [None] * len(q)
        amp[-1] = np.array([1.0 + 0j, 0.0 + 0j])
        for j in range(len(q) - 2, -1, -1):
            xe = edges[j]
            a, b = amp[j + 1]
            psi = a * np.exp(1j * q[j + 1] * xe) + b * np.exp(-1j * q[j + 1] * xe)
            dpsi = 1j * q[j + 1] * (a * np.exp(1j * q[j + 1] * xe) - b * np.exp(-1j * q[j + 1] * xe))
            amp[j] = np.array([(psi + dpsi / (1j * q[j])) / 2 * np.exp(-1j * q[j] * xe),
                               (psi - dpsi / (1j * q[j])) / 2 * np.exp(1j * q[j] * xe)])
        scale = amp[0][0]
        region = np.searchsorted(np.array(edges), x, side="right")
        a = np.array([amp[j][0] for j in range(len(q))])[region] / scale
        b = np.array([amp[j][1] for j in range(len(q))])[region] / scale
        # The last region has no wave coming back (b = 0); below a step's
        # wave number its e^{-iqx} would overflow, so it is left out.
        back = np.zeros(len(x), dtype=complex)
        some = b != 0
        back[some] = b[some] * np.exp(-1j * q[region][some] * x[some])
        out[n] = a * np.exp(1j * q[region] * x) + back
    return out


def packet_shares(energy_ev, w, x0, time_ns, edges, heights_ev, split_left, split_right):
    """Shares of |psi|^2 left of split_left, between, and right of split_right
    at time_ns, for the packet exp(-(x-x0)^2/(2w^2)) e^{ik0x} started at time
    0 far enough left of the potential: psi = integral of phi(k) u_k(x)
    e^{-ik^2 t} dk, with u_k the stationary states (k > 0) and plane waves
    for the few k <= 0 that never reach the potential. The k step keeps the
    period 2 pi/dk of the discrete sum well beyond the span of x."""
    k0 = k_of(energy_ev)
    s = 1.0 / w
    t = time_ns / T_UNIT_NS
    k_top = k0 + 7 * s
    reach = 2 * k_top * t + 14 * w + 10.0
    x = np.arange(x0 - reach, x0 + reach, min(0.05, 0.3 / k_top))
    dk = 2 * np.pi / (1.3 * (x[-1] - x[0]))
    ks = np.arange(k0 - 7 * s, k_top, dk)
    phi = np.exp(-((ks - k0) ** 2) * w * w / 2) * np.exp(-1j * ks * x0) * np.exp(-1j * ks * ks * t)
    psi = np.zeros(len(x), dtype=complex)
    for chunk in range(0, len(ks), 200):
        part = ks[chunk:chunk + 200]
        moving = part > 0
        states = np.empty((len(part), len(x)), dtype=complex)
        if moving.any():
            states[moving] = layered_states(part[moving], x, edges, heights_ev)
        states[~moving] = np.exp(1j * np.outer(part[~moving], x))
        psi += phi[chunk:chunk + 200] @ states
    # Shares of the packet's norm, which is 2 pi^(3/2)/w for this phi: over a
    # step up the slowest transmitted waves have wave numbers too close
    # together for the sum over the x samples to be trusted as the whole.
    dx = x[1] - x[0]
    density = np.abs(psi * dk) ** 2 * dx
    norm = 2 * np.pi ** 1.5 / w
    left = density[x < split_left].sum() / norm
    right = density[x > split_right].sum() / norm
    return left, 1.0 - left - right, right
