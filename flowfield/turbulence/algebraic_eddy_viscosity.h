#pragma once

// The algebraic eddy-viscosity preview: a Prandtl mixing length (κ·d, capped) times the local
// strain rate. No transport equation; either coupled into the viscous momentum flux every
// iteration or evaluated once on the final field for display.

#include "flowfield/euler/euler_parallel.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <vector>

namespace thlm {

inline constexpr double kAlgebraicVonKarman = 0.41;
inline constexpr double kAlgebraicViscosityRatioCap = 1e5;

struct AlgebraicEddyInputs {
    const std::vector<EulerPrimitiveState>* W = nullptr;
    const std::vector<Vec2>* gradUx = nullptr;
    const std::vector<Vec2>* gradUr = nullptr;
    const std::vector<double>* wallDistances = nullptr;
    const std::vector<double>* cellRadius = nullptr;
    const ViscousTransportModel* transport = nullptr;
    double gasConstant = 0.0;
    double mixingLengthCap = 0.0;  // 0.2 × the largest wall distance; 0 leaves ℓ uncapped
};

struct AlgebraicEddyField {
    std::vector<double> eddyViscosity;      // Pa·s
    std::vector<double> viscosityRatio;     // μ_t/μ
    std::vector<double> effectiveViscosity; // Pa·s
    double maxRatio = 0.0;
    bool capped = false;
};

// Fills mut (resized) and returns the number of cells set to 0 because they could not be evaluated
// or gave a non-finite value. μ_t is capped at 1e5·μ.
std::int64_t algebraicEddyViscosity(const AlgebraicEddyInputs& in, std::vector<double>& mut, EulerFanOut& fan);

// The display field of the final state.
AlgebraicEddyField algebraicEddyViscosityField(const AlgebraicEddyInputs& in, EulerFanOut& fan);

}  // namespace thlm
