#pragma once

// Mach and angle sweeps: one solve per Mach number and angle, Mach outermost, then one steady
// pitching solve at zero angle per Mach number for the pitch-damping derivatives. Every solve
// starts from the free stream.

#include "aero3d/flow_result.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm::aero3d {

struct SweepPoint {
    double mach = 0.0;
    double alphaDeg = 0.0;
    bool ok = false;
    bool converged = false;
    int iterations = 0;
    double updateRms = 0.0;
    double seconds = 0.0;
    double cn = 0.0;
    double ca = 0.0;
    double caBase = 0.0;
    double caFriction = 0.0;
    double cm = 0.0;
    double xcpM = 0.0;
};

struct SweepResult {
    bool ok = false;
    QString message;
    std::vector<double> machs;
    std::vector<double> alphasDeg;
    std::vector<SweepPoint> points;
    double dampingRateHat = 0.0;
    std::vector<double> cnq;
    std::vector<double> cmq;
    std::vector<unsigned char> dampingConverged;
    double seconds = 0.0;
};

// progress(solution, solutions, iteration, updateRms); false stops the sweep.
using SweepProgress = std::function<bool(int solution, int solutions, int iteration, double updateRms)>;

SweepResult solveSweep(const Mesh& mesh, const FlowSettings& settings, const std::vector<double>& machs,
                       const std::vector<double>& alphasDeg, const SweepProgress& progress, double dampingRateHat);

}  // namespace thlm::aero3d
