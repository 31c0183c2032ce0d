#!/usr/bin/env python3
"""Writes chem/n2o_saturation_data.cpp: the saturated liquid and vapour states of nitrous oxide
every 0.25 K from 183 K to 307 K, from the Lemmon and Span (2006) short Helmholtz equation of state.

Each row solves phase equilibrium (equal pressure and equal Gibbs energy of the two phases) by
Newton's method on the two reduced densities with analytic derivatives of the residual Helmholtz
energy, continued from the previous row. Only the Python standard library is used.

The stored values are rounded to the precision the table has always carried (pressure to 7
significant digits, liquid density to 5 decimals, vapour density to 6, enthalpy to 3, entropy to 5),
so that interpolated states and everything built on them stay as they were.

    python3 tools/generate_n2o_saturation.py > chem/n2o_saturation_data.cpp
"""

import math
import sys

T_CRIT = 309.52            # K
RHO_CRIT_MOLAR = 10270.0   # mol/m^3
MOLAR_MASS = 0.0440128     # kg/mol
R_MOLAR = 8.314472         # J/(mol K)
R_SPECIFIC = R_MOLAR / MOLAR_MASS

A1 = -4.4262736272
A2 = 4.3120475243
IDEAL_TERMS = [(2.1769, 2.839881106229), (1.6145, 7.663478935125356), (0.48393, 17.598216593435)]

# (n, d, t, l); l = 0 means no exponential factor.
RESIDUAL_TERMS = [
    (0.88045, 1, 0.25, 0),
    (-2.4235, 1, 1.25, 0),
    (0.38237, 1, 1.5, 0),
    (0.068917, 3, 0.25, 0),
    (0.00020367, 7, 0.875, 0),
    (0.13122, 1, 2.375, 1),
    (0.46032, 2, 2.0, 1),
    (-0.0036985, 5, 2.125, 1),
    (-0.23263, 1, 3.5, 2),
    (-0.00042859, 1, 6.5, 2),
    (-0.04281, 4, 4.75, 2),
    (-0.023038, 2, 12.5, 3),
]

FIRST_T = 183.0
STEP_T = 0.25
ROWS = 497


def residual(delta, tau):
    """alpha^r and its derivatives: (a, a_d, a_dd, a_t)."""
    a = a_d = a_dd = a_t = 0.0
    for n, d, t, l in RESIDUAL_TERMS:
        base = n * delta ** d * tau ** t
        if l == 0:
            e = 1.0
            g = 0.0          # d(-delta^l)/d(delta) * delta
            g_d = 0.0        # delta * d(g)/d(delta)
        else:
            e = math.exp(-delta ** l)
            g = -l * delta ** l
            g_d = -l * l * delta ** l
        term = base * e
        # delta * d(term)/d(delta) = term * (d + g)
        # delta^2 * d2(term)/d(delta)^2 = term * ((d + g)^2 - (d + g) + g_d)
        k = d + g
        a += term
        a_d += term * k / delta
        a_dd += term * (k * k - k + g_d) / (delta * delta)
        a_t += term * t / tau
    return a, a_d, a_dd, a_t


def ideal(delta, tau):
    """alpha^o and d(alpha^o)/d(tau)."""
    a = math.log(delta) + A1 + A2 * tau + 2.5 * math.log(tau)
    a_t = A2 + 2.5 / tau
    for v, u in IDEAL_TERMS:
        a += v * math.log(1.0 - math.exp(-u * tau))
        a_t += v * u / math.expm1(u * tau)
    return a, a_t


def phase_equilibrium(temperature, delta_l, delta_v):
    """Newton on (delta_l, delta_v): equal reduced pressure and equal reduced Gibbs energy."""
    tau = T_CRIT / temperature
    for _ in range(200):
        al, al_d, al_dd, _ = residual(delta_l, tau)
        av, av_d, av_dd, _ = residual(delta_v, tau)
        f1 = delta_v * (1.0 + delta_v * av_d) - delta_l * (1.0 + delta_l * al_d)
        f2 = (delta_v * av_d + av + math.log(delta_v)) - (delta_l * al_d + al + math.log(delta_l))
        jl = 1.0 + 2.0 * delta_l * al_d + delta_l * delta_l * al_dd
        jv = 1.0 + 2.0 * delta_v * av_d + delta_v * delta_v * av_dd
        det = -jv * jl / delta_l + jl * jv / delta_v
        step_l = (-f1 * jv / delta_v + f2 * jv) / det
        step_v = (-f1 * jl / delta_l + f2 * jl) / det
        # Keep both densities positive and on their own side while far from the solution.
        while delta_l - step_l <= 0.0 or delta_v - step_v <= 0.0:
            step_l *= 0.5
            step_v *= 0.5
        delta_l -= step_l
        delta_v -= step_v
        if abs(step_l) <= 1e-15 * delta_l and abs(step_v) <= 1e-15 * delta_v:
            return delta_l, delta_v
    # Newton at the last digits may oscillate by an ulp; accept a tiny residual step.
    if abs(step_l) <= 1e-13 * delta_l and abs(step_v) <= 1e-13 * delta_v:
        return delta_l, delta_v
    raise RuntimeError("phase equilibrium did not converge at %g K" % temperature)


def properties(delta, temperature):
    """(pressure Pa, density kg/m^3, enthalpy J/kg, entropy J/(kg K))."""
    tau = T_CRIT / temperature
    ar, ar_d, _, ar_t = residual(delta, tau)
    a0, a0_t = ideal(delta, tau)
    density = delta * RHO_CRIT_MOLAR * MOLAR_MASS
    pressure = delta * RHO_CRIT_MOLAR * R_MOLAR * temperature * (1.0 + delta * ar_d)
    enthalpy = R_SPECIFIC * temperature * (1.0 + delta * ar_d + tau * (a0_t + ar_t))
    entropy = R_SPECIFIC * (tau * (a0_t + ar_t) - a0 - ar)
    return pressure, density, enthalpy, entropy


def table():
    rows = []
    delta_l, delta_v = 2.7, 0.006   # rough liquid and vapour guesses at 183 K
    for i in range(ROWS):
        temperature = FIRST_T + STEP_T * i
        delta_l, delta_v = phase_equilibrium(temperature, delta_l, delta_v)
        pl, rl, hl, sl = properties(delta_l, temperature)
        pv, rv, hv, sv = properties(delta_v, temperature)
        pressure = 0.5 * (pl + pv)
        rows.append((temperature, float("%.7g" % pressure), float("%.5f" % rl), float("%.6f" % rv),
                     float("%.3f" % hl), float("%.3f" % hv), float("%.5f" % sl), float("%.5f" % sv)))
    return rows


def main():
    rows = table()
    out = sys.stdout
    out.write("// Generated by tools/generate_n2o_saturation.py; do not edit by hand.\n")
    out.write("// Saturated nitrous oxide every 0.25 K from 183 K to 307 K: temperature K, pressure Pa,\n")
    out.write("// liquid and vapour density kg/m3, liquid and vapour enthalpy J/kg, liquid and vapour\n")
    out.write("// entropy J/(kg K).\n\n")
    out.write("namespace thlm::n2o::detail {\n\n")
    out.write("// Constant-initialised: the numbers exist before any code runs.\n")
    out.write("extern const double kSaturationRows[%d][8];\n" % ROWS)
    out.write("const double kSaturationRows[%d][8] = {\n" % ROWS)
    for row in rows:
        out.write("    {" + ", ".join(repr(v) for v in row) + "},\n")
    out.write("};\n\n")
    out.write("}  // namespace thlm::n2o::detail\n")


if __name__ == "__main__":
    main()
