#pragma once

// The random perturbations of a dispersion run, drawn before any flight is flown. Counter-based:
// flight i takes outputs 6i+1 … 6i+6 of one SplitMix64 sequence, so its draws depend on its index
// alone, never on how many threads fly the run or in which order.

#include "project/flight_inputs.h"
#include "project/flight_result.h"

#include <cstdint>
#include <vector>

namespace thlm {

// Output k (k = 1, 2, …) of SplitMix64 started from state 1.
std::uint64_t splitMix64Output(std::uint64_t k);

// The top 53 bits as a number strictly between 0 and 1.
double unitFromBits(std::uint64_t bits);

// Two standard normal numbers from outputs (a, b) by Box–Muller: (r cos θ, r sin θ).
struct NormalPair {
    double cosine = 0.0;
    double sine = 0.0;
};
NormalPair boxMullerPair(std::uint64_t outputA, std::uint64_t outputB);

// One entry per flight with its six changes drawn and its outcome at the defaults. A spread that
// is 0 or not a number changes nothing: its change is exactly 0, its multiplier exactly 1.
std::vector<DispersionFlight> drawDispersionFlights(const DispersionSpreads& spreads, double liftoffMassKg,
                                                    int count);

}  // namespace thlm
