#!/usr/bin/env python3
"""Times NASA CEA2 on the rocket problems of bench_chem and prints our time over CEA2's.

NASA CEA2 is reached through Debian's rocketcea package; install it and run with the system
interpreter, from a built checkout:

    THLM_DEV_TOOLS=1 bash tools/install-deps.sh     # or: apt-get install -y rocketcea
    /usr/bin/python3 tools/time_cea2.py [--bench build/bench/bench_chem] [--rounds 7]

Each problem is the one bench_chem solves: an infinite-area combustor at 68 bar, the exit at
area ratio 40, with the reactant records of our propellant cards (O2(L) at 90.17 K, H2(L) at
20.27 K, RP-1, N2O4(L) and CH6N2(L) at 298.15 K). CEA2 is given the same problem with its
transport output for the benchmarks that compute transport properties, and without it for the
ones that do not (CEA2's default output).

Both programs share the machine with whatever else runs, so the rounds alternate: one round times
every CEA2 problem, then runs bench_chem once, and so on. The printed figure of each side is its
fastest round, and the ratio is taken between those. Each side is timed by the wall clock and by
the processor time of its process; on a busy machine the processor times, which leave out the
time spent waiting for a processor, give the steadier ratio. Only this developer tool needs
rocketcea (tools/install-deps.sh installs it with THLM_DEV_TOOLS=1).
"""

import argparse
import json
import os
import subprocess
import sys
import time

try:
    from rocketcea.cea_obj import CEA_Obj, add_new_fuel, add_new_oxidizer
except ImportError:
    sys.exit("rocketcea is not installed: THLM_DEV_TOOLS=1 bash tools/install-deps.sh, then run with /usr/bin/python3")

PSIA_PA = 6894.757293168
CHAMBER_PRESSURE_PA = 68.0e5
AREA_RATIO = 40.0

# The reactant records of our cards, by the names of the NASA data.
OXIDIZERS = {
    "LOX": "oxid O2(L) wt%=100.00 t(k)=90.17",
    "N2O4": "oxid N2O4(L) wt%=100.00 t(k)=298.15",
}
FUELS = {
    "RP1": "fuel RP-1 wt%=100.00 t(k)=298.15",
    "MMH": "fuel CH6N2(L) wt%=100.00 t(k)=298.15",
    "LH2": "fuel H2(L) wt%=100.00 t(k)=20.27",
}

# (benchmark name, oxidizer, fuel, O/F, frozen, transport)
CASES = [
    ("BM_ShiftingLoxRp1", "LOX", "RP1", 2.6, False, True),
    ("BM_ShiftingN2o4Mmh", "N2O4", "MMH", 2.0, False, True),
    ("BM_ShiftingLoxLh2", "LOX", "LH2", 6.0, False, True),
    ("BM_FrozenLoxRp1", "LOX", "RP1", 2.6, True, True),
    ("BM_ShiftingLoxRp1NoTransport", "LOX", "RP1", 2.6, False, False),
    ("BM_ShiftingN2o4MmhNoTransport", "N2O4", "MMH", 2.0, False, False),
]


def cea_objects():
    for name, card in OXIDIZERS.items():
        add_new_oxidizer("BENCH_" + name, card)
    for name, card in FUELS.items():
        add_new_fuel("BENCH_" + name, card)
    objects = {}
    for _, ox, fuel, _, _, _ in CASES:
        if (ox, fuel) not in objects:
            objects[(ox, fuel)] = CEA_Obj(oxName="BENCH_" + ox, fuelName="BENCH_" + fuel)
    return objects


def time_cea(cea, ratio, frozen, transport, seconds):
    """Wall-clock and processor microseconds per CEA2 problem, over at least the given time."""
    pc = CHAMBER_PRESSURE_PA / PSIA_PA

    def run():
        cea.setupCards(Pc=pc, MR=ratio, eps=AREA_RATIO, frozen=1 if frozen else 0,
                       show_transport=1 if transport else 0)

    # The first problem after another pair reads the data files again; rocketcea's CEA2 reads them
    # only on a problem without transport output.
    cea.setupCards(Pc=pc, MR=ratio, eps=AREA_RATIO)
    run()
    count = 0
    start = time.perf_counter()
    start_cpu = time.process_time()
    elapsed = 0.0
    while elapsed < seconds:
        for _ in range(20):
            run()
        count += 20
        elapsed = time.perf_counter() - start
    cpu = time.process_time() - start_cpu
    return elapsed / count * 1e6, cpu / count * 1e6


def time_bench(bench, seconds):
    """Wall-clock and processor microseconds per problem of each benchmark named in CASES, from one
    bench_chem run."""
    names = "|".join(name + "$" for name, *_ in CASES)
    out = subprocess.run([bench, "--benchmark_filter=" + names, "--benchmark_format=json",
                          "--benchmark_min_time=%g" % seconds],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    for b in json.loads(out)["benchmarks"]:
        unit = scale[b["time_unit"]]
        times[b["name"]] = (b["real_time"] * unit, b["cpu_time"] * unit)
    return times


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "bench", "bench_chem"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--seconds", type=float, default=0.3, help="time per problem and round")
    args = parser.parse_args()
    if not os.access(args.bench, os.X_OK):
        sys.exit("bench_chem not found at %s: build first (bash tools/build.sh)" % args.bench)

    objects = cea_objects()
    best_cea = {}
    best_ours = {}

    def keep(best, name, times):
        old = best.get(name, times)
        best[name] = (min(old[0], times[0]), min(old[1], times[1]))

    for _ in range(args.rounds):
        for name, ox, fuel, ratio, frozen, transport in CASES:
            keep(best_cea, name, time_cea(objects[(ox, fuel)], ratio, frozen, transport, args.seconds))
        for name, times in time_bench(args.bench, args.seconds).items():
            keep(best_ours, name, times)

    print("%-32s %21s %21s" % ("", "wall clock", "processor time"))
    print("%-32s %8s %8s %5s %8s %8s %5s" % ("problem (68 bar, area ratio 40)", "ours us", "CEA2 us", "ratio",
                                             "ours us", "CEA2 us", "ratio"))
    for name, *_ in CASES:
        ours = best_ours[name]
        cea = best_cea[name]
        print("%-32s %8.1f %8.1f %5.3f %8.1f %8.1f %5.3f" % (name, ours[0], cea[0], ours[0] / cea[0],
                                                             ours[1], cea[1], ours[1] / cea[1]))


if __name__ == "__main__":
    main()
