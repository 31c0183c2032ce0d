#pragma once

// The line under the hybrid fuel grain: wall thickness, fuel mass, oxidizer mass flux at ignition
// and port area over throat area, from the values as they stand on the pages (SI).

#include <QString>

namespace thlm {

struct HybridGrainSummaryValues {
    double grainOuterDiameterM = 0.0;
    double portDiameterM = 0.0;
    double grainLengthM = 0.0;
    double fuelDensityKgM3 = 0.0;    // 0 or less leaves the fuel mass out
    double oxidizerMassFlowKgS = 0.0; // only with constant oxidizer flow; 0 leaves the flux out
    double throatDiameterM = 0.0;    // 0 or less leaves the area ratio out
};

// "Wall thickness %1[, fuel mass %2][, oxidizer mass flux at ignition %3][, port area over throat
// area %4]." for a drawable grain; otherwise the text asking for one.
QString hybridGrainSummaryText(const HybridGrainSummaryValues& values);

} // namespace thlm
