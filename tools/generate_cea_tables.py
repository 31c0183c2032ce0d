#!/usr/bin/env python3
"""Generates chem/cea_tables_data.cpp, the built-in equilibrium tables, from NASA CEA2.

NASA CEA2 is reached through Debian's rocketcea package (apt-get install rocketcea); run with
the system interpreter:

    /usr/bin/python3 tools/generate_cea_tables.py [output path]

Each point is one CEA rocket problem with an infinite-area combustor at the row's chamber
pressure and the point's O/F:
  - c*, chamber temperature, molecular weight and gamma of the equilibrium chamber;
  - cp, viscosity and Prandtl number of the chamber mixture at frozen composition, from the
    transport output of the equilibrium problem;
  - gamma at the throat of the frozen-composition problem (composition frozen in the chamber);
  - equilibrium (shifting) vacuum Isp at area ratios 8 and 40.
Values are kept to the digits CEA resolves: five significant digits, four for viscosity and
Prandtl number.

The tables are written in the order the program reads them: the 31 liquid pairs in registry
order (a nitrous-oxide pair as its six oxidizer enthalpy levels, ascending), then the nine hybrid
pairs in registry order (levels ascending). Only the build of the tables needs this tool; the
program and its tests never run CEA.
"""

import os
import sys

try:
    from rocketcea.cea_obj import CEA_Obj, add_new_fuel, add_new_oxidizer
    from rocketcea import py_cea
except ImportError:
    sys.exit("rocketcea is not installed: apt-get install -y rocketcea, then run with /usr/bin/python3")

PSIA_PA = 6894.757293168
FT_M = 0.3048
CAL_PER_G_K_TO_J_PER_KG_K = 4186.8  # cp as CEA prints it in cal/(g K)
MILLIPOISE_TO_PA_S = 1e-4
CAL_J = 4184.0  # the thermochemical calorie of CEA's h,cal input

PRESSURES_PA = [350000.0, 700000.0, 1400000.0, 2800000.0, 6895000.0]
AREA_RATIO_LOW = 8.0
AREA_RATIO_HIGH = 40.0

# Oxidizer cards whose enthalpy is moved in levels: (formula text, card enthalpy cal/mol,
# molar mass kg/kmol). The level 0 card equals rocketcea's own GOX and N2O cards.
GOX_CARD = ("O2(G) O 2", 0.0, 31.9988)
N2O_CARD = ("NitrousOxide N 2 O 1", 19467.0, 44.0128)

GOX_LEVELS = [-200000.0, -100000.0, 0.0, 100000.0]
N2O_LEVELS = [-500000.0, -400000.0, -300000.0, -200000.0, -100000.0, 0.0]

# Fuel cards that rocketcea lacks or that the tables define themselves.
add_new_fuel("R45_HTPB",
             "fuel R-45(HTPB) C 7.3165 H 10.3360 O 0.1063 wt%=100.00\n"
             "h,cal=1200.0 t(k)=298.15 rho=0.9220")
add_new_fuel("NASA_HDPE", "fuel (CH2)x(cr) t(k)=298.15 wt%=100.00")
add_new_fuel("PMMA_C5H8O2",
             "fuel PMMA C 5 H 8 O 2 wt%=100.00\n"
             "h,cal=-102900.0 t(k)=298.15 rho=1.18")


def steps(first, last, step):
    count = int(round((last - first) / step))
    return [first + i * step for i in range(count + 1)]


# (oxidizer card or level family, fuel card, O/F nodes), liquid registry order.
LIQUID = [
    ("LOX", "RP1", [1, 1.2, 1.5, 2, 2.3, 2.6, 2.77, 3, 3.5, 4]),
    ("LOX", "LH2", [2, 3, 4, 4.5, 5, 6, 8]),
    ("LOX", "CH4", [2, 2.5, 3, 3.3, 3.5, 3.8, 4, 5]),
    ("LOX", "Ethanol", [1, 1.25, 1.5, 1.8, 2, 2.5, 3]),
    ("LOX", "Methanol", [0.8, 1, 1.2, 1.5, 1.8, 2]),
    ("LOX", "Isopropanol", [1.2, 1.6, 1.9, 2.2, 2.5]),
    ("LOX", "Propane", [2, 2.5, 3, 3.5, 4, 4.5]),
    ("LOX", "C2H6", [2, 2.5, 3, 3.5, 4, 4.5, 5]),
    ("LOX", "NH3", [0.8, 1, 1.2, 1.3, 1.5, 1.7, 2]),
    ("LOX", "Propylene", [1.5, 2, 2.5, 3, 3.5, 4, 4.5]),
    ("LOX", "N2H4", [0.5, 0.7, 0.9, 1.1, 1.3, 1.6, 2]),
    ("IRFNA", "UDMH", [1.5, 2, 2.6, 3, 3.5]),
    ("IRFNA", "MMH", [1.3, 1.6, 2, 2.3, 2.7, 3]),
    ("IRFNA", "A50", [1.3, 1.6, 2, 2.2, 2.5, 3]),
    ("MON15", "MMH", [1, 1.3, 1.65, 2, 2.5]),
    ("MON25", "MMH", [1, 1.3, 1.65, 2, 2.5]),
    ("N2O4", "MMH", [1, 1.1, 1.3, 1.4, 1.65, 1.8, 2, 2.3, 2.5]),
    ("N2O4", "A50", [1, 1.3, 1.5, 1.6, 1.8, 2, 2.5]),
    ("N2O4", "UDMH", [1.5, 2, 2.5, 2.65, 3]),
    ("N2O4", "N2H4", [0.8, 1, 1.3, 1.5, 2, 2.5]),
    ("98_H2O2", "RP1", [3, 4.5, 6, 7, 8, 9.5]),
    ("98_H2O2", "Ethanol", [3, 4, 5, 6, 7.5]),
    ("90_H2O2", "Isopropanol", [3, 4, 5, 6, 8]),
    ("90_H2O2", "Ethanol", [3, 4, 5, 6, 8]),
    ("90_H2O2", "RP1", [3, 4, 5, 6, 7]),
    ("90_H2O2", "Methanol", [2, 3, 4, 5, 6]),
    ("N2O", "Isopropanol", [2, 2.125, 2.25] + steps(2.5, 7, 0.25)),
    ("N2O", "Ethanol", [2, 2.125, 2.25] + steps(2.5, 6, 0.25)),
    ("N2O", "RP1", [3, 3.0625, 3.09375, 3.125] + steps(3.25, 8, 0.25)),
    ("N2O", "CH4", [2.5, 2.75, 2.8125, 2.875, 2.9375, 3, 3.125, 3.25, 3.375, 3.5, 3.75, 4,
                    4.25, 4.5, 4.75, 5, 5.2, 5.25, 5.5, 5.75, 6]),
    ("N2O", "Propane", steps(2, 3, 0.25) + [3.125] + steps(3.25, 7.5, 0.25)),
]

HTPB_NODES = [0.8, 1, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8, 2, 2.2, 2.4, 2.6, 2.8, 3, 3.5,
              4, 5, 6, 8]
N2O_HTPB_NODES = [0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.05, 3.1, 3.25, 3.5, 4, 4.5, 5,
                  5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 10, 12, 14, 18]
HDPE_NODES = [1, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 2, 2.2, 2.4, 2.6, 2.8, 3, 3.2,
              3.5, 4, 5, 6, 8]
N2O_HDPE_NODES = [0.5, 0.625, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.05, 3.1, 3.15, 3.25, 3.5,
                  4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, 10, 12, 14, 18]
PMMA_NODES = [0.6, 0.65, 0.7, 0.75, 0.8, 0.9, 1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8, 2, 2.2,
              2.5, 3, 4, 5, 6]
N2O_PMMA_NODES = [0.5, 0.625, 0.75, 1, 1.25, 1.3125, 1.375, 1.4375, 1.5, 1.625, 1.75, 2, 2.25,
                  2.5, 2.75, 3, 3.5, 4, 4.5, 5, 5.25, 5.5, 6, 7, 8, 10, 12, 14]

# Hybrid registry order.
HYBRID = [
    ("GOX", "R45_HTPB", HTPB_NODES),
    ("LOX", "R45_HTPB", HTPB_NODES),
    ("N2O", "R45_HTPB", N2O_HTPB_NODES),
    ("GOX", "NASA_HDPE", HDPE_NODES),
    ("LOX", "NASA_HDPE", HDPE_NODES),
    ("N2O", "NASA_HDPE", N2O_HDPE_NODES),
    ("GOX", "PMMA_C5H8O2", PMMA_NODES),
    ("LOX", "PMMA_C5H8O2", PMMA_NODES),
    ("N2O", "PMMA_C5H8O2", N2O_PMMA_NODES),
]


def oxidizer_levels(name, hybrid):
    """The (enthalpy offset J/kg, rocketcea card name) levels of an oxidizer."""
    if name == "N2O":
        card = N2O_CARD
        levels = N2O_LEVELS
    elif name == "GOX" and hybrid:
        card = GOX_CARD
        levels = GOX_LEVELS
    else:
        return [(0.0, name)]
    formula, h_cal, molar_mass = card
    result = []
    for dh in levels:
        card_name = "%s_LEVEL_%s%d" % (name, "M" if dh < 0 else "P", abs(int(dh)) // 1000)
        h = h_cal + dh * molar_mass / CAL_J
        add_new_oxidizer(card_name, "oxid %s wt%%=100.00\nh,cal=%.6f t(k)=298.15" % (formula, h))
        result.append((dh, card_name))
    return result


def run_point(cea, pressure_pa, mixture_ratio):
    pc = pressure_pa / PSIA_PA
    cea.setupCards(Pc=pc, MR=mixture_ratio, eps=[AREA_RATIO_LOW, AREA_RATIO_HIGH],
                   show_transport=1)
    cstar = float(py_cea.rockt.cstr) * FT_M
    tc = float(py_cea.prtout.ttt[0])
    gamma = float(py_cea.prtout.gammas[0])
    mw = float(py_cea.prtout.wm[0])
    cp = float(py_cea.trpts.cpfro[0]) * CAL_PER_G_K_TO_J_PER_KG_K
    visc = float(py_cea.trpts.vis[0]) * MILLIPOISE_TO_PA_S
    prandtl = float(py_cea.trpts.prfro[0])
    isp_low = float(py_cea.rockt.vaci[2])
    isp_high = float(py_cea.rockt.vaci[3])
    reached = (float(py_cea.rockt.aeat[2]), float(py_cea.rockt.aeat[3]))
    cea.setupCards(Pc=pc, MR=mixture_ratio, eps=AREA_RATIO_HIGH, frozen=1)
    throat_gamma = float(py_cea.prtout.gammas[1])
    values = [cstar, tc, gamma, throat_gamma, mw, cp, visc, prandtl, isp_low, isp_high]
    if (min(values) <= 0.0 or abs(reached[0] - AREA_RATIO_LOW) > 1e-3
            or abs(reached[1] - AREA_RATIO_HIGH) > 1e-3):
        raise RuntimeError("CEA failed for %s at %.0f Pa, O/F %g" % (cea.desc, pressure_pa,
                                                                     mixture_ratio))
    return values


def literal(value, digits):
    text = "%.*g" % (digits, value)
    if "." not in text and "e" not in text:
        text += ".0"
    return text


def point_literal(mixture_ratio, values):
    digits = [5, 5, 5, 5, 5, 5, 4, 4, 5, 5]
    fields = [repr(float(mixture_ratio))] + [literal(v, d) for v, d in zip(values, digits)]
    return "{" + ", ".join(fields) + "}"


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "chem", "cea_tables_data.cpp")

    tables = []  # (label, level, points per row)
    liquid_families = []  # per liquid entry: list of table indices
    hybrid_families = []
    for group, hybrid, families in ((LIQUID, False, liquid_families),
                                    (HYBRID, True, hybrid_families)):
        for ox, fuel, nodes in group:
            indices = []
            for dh, ox_card in oxidizer_levels(ox, hybrid):
                cea = CEA_Obj(oxName=ox_card, fuelName=fuel, makeOutput=1)
                rows = []
                for p in PRESSURES_PA:
                    rows.append([point_literal(x, run_point(cea, p, x)) for x in nodes])
                indices.append((dh, len(tables)))
                tables.append(("%s/%s" % (ox, fuel), dh, rows))
                sys.stderr.write("%s/%s level %d kJ/kg done\n" % (ox, fuel, dh / 1000))
            families.append(indices)

    point_count = sum(len(r) for _, _, rows in tables for r in rows)
    assert len(tables) == 89, len(tables)
    assert point_count == 8290, point_count

    lines = []
    w = lines.append
    w("// Generated by tools/generate_cea_tables.py from NASA CEA2 (Debian rocketcea). Do not edit;")
    w("// rerun the generator instead.")
    w("//")
    w("// Fields of a point: O/F, c* m/s, Tc K, chamber gamma, frozen throat gamma, MW kg/kmol,")
    w("// frozen cp J/(kg K), viscosity Pa s, frozen Prandtl number, Isp_vac s at eps 8 and 40.")
    w("")
    w('#include "chem/cea_tables_data.h"')
    w("")
    w("namespace thlm::cea_data {")
    w("namespace {")
    w("")
    w("constexpr CeaPoint kPoints[%d] = {" % point_count)
    row_starts = []
    offset = 0
    for label, dh, rows in tables:
        w("    // %s, oxidizer enthalpy level %d J/kg" % (label, dh))
        for p, row in zip(PRESSURES_PA, rows):
            row_starts.append((p, offset, len(row)))
            w("    // %.0f Pa" % p)
            for point in row:
                w("    %s," % point)
            offset += len(row)
    w("};")
    w("")
    w("constexpr CeaPressureRow kRows[%d] = {" % len(row_starts))
    for p, start, count in row_starts:
        w("    {%s, std::span<const CeaPoint>(kPoints + %d, %d)}," % (repr(p), start, count))
    w("};")
    w("")
    w("}  // namespace")
    w("")
    w("constinit const CeaTable tables[kTableCount] = {")
    for i, (label, dh, rows) in enumerate(tables):
        w("    {%s, %s, std::span<const CeaPressureRow>(kRows + %d, %d)},  // %s, %d J/kg"
          % (repr(AREA_RATIO_LOW), repr(AREA_RATIO_HIGH), i * 5, 5, label, dh))
    w("};")
    w("")

    def family_arrays(prefix, families):
        for i, indices in enumerate(families):
            w("constinit const CeaOxidizerLevel %s%d[%d] = {" % (prefix, i, len(indices)))
            for dh, t in indices:
                w("    {%s, &tables[%d]}," % (repr(float(dh)), t))
            w("};")
        w("")

    w("namespace {")
    w("")
    family_arrays("kLiquidLevels", liquid_families)
    family_arrays("kHybridLevels", hybrid_families)
    w("}  // namespace")
    w("")
    for name, prefix, families in (("liquidFamilies", "kLiquidLevels", liquid_families),
                                   ("hybridFamilies", "kHybridLevels", hybrid_families)):
        w("constinit const CeaOxidizerLevels %s[%d] = {" % (name, len(families)))
        for i, indices in enumerate(families):
            w("    {%s%d, %d}," % (prefix, i, len(indices)))
        w("};")
        w("")
    w("}  // namespace thlm::cea_data")

    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    sys.stderr.write("wrote %d tables, %d points to %s\n" % (len(tables), point_count, out_path))


if __name__ == "__main__":
    main()
