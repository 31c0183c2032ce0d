/*
 * Runs the flow solver over every pairing of Mach number and angle of attack, then, if a damping
 * rate is given, once more per Mach number with a steady pitch rate. Each solve gets its own copy
 * of the settings, with progress reported against one running total. The sweep ends at the first
 * failed solve or when the progress callback asks to stop; results gathered so far are returned
 * with ok still false.
 */
#include "aero3d/sweep.h"

#include <cmath>

namespace thlm::aero3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

SweepPoint pointOf(double mach, double alphaDeg, const FlowResult& r, double referenceArea)
{
    SweepPoint p;
    p.mach = mach;
    p.alphaDeg = alphaDeg;
    p.ok = r.ok;
    p.converged = r.converged;
    p.iterations = r.iterations;
    p.updateRms = r.updateRms;
    p.seconds = r.seconds;
    p.cn = r.cn;
    p.ca = r.ca;
    p.caFriction = r.caFriction;
    p.cm = r.cm;
    p.xcpM = r.xcpM;
    // Dynamic pressure times area is the force that makes the base's axial load dimensionless.
    // Without a positive value, or without a part named "base", caBase keeps its default.
    const double qs = r.dynamicPressurePa * referenceArea;
    if (qs > 0.0)
        for (const PartLoad& part : r.parts)
            if (part.name == QLatin1String("base"))
                p.caBase = part.axialForceN / qs;
    return p;
}

}  // namespace

SweepResult solveSweep(const Mesh& mesh, const FlowSettings& settings, const std::vector<double>& machs,
                       const std::vector<double>& alphasDeg, const SweepProgress& progress, double dampingRateHat)
{
    SweepResult result;
    result.machs = machs;
    result.alphasDeg = alphasDeg;
    result.dampingRateHat = dampingRateHat;
    if (machs.empty() || alphasDeg.empty()) {
        result.message = QStringLiteral("No Mach numbers or angles to solve.");
        return result;
    }
    const int angles = static_cast<int>(alphasDeg.size());
    const int angleSolves = static_cast<int>(machs.size()) * angles;
    // Three Mach numbers and four angles make 12 solves, or 15 with damping.
    const int total = angleSolves + (dampingRateHat > 0.0 ? static_cast<int>(machs.size()) : 0);
    bool stopped = false;
    // Clears the starting fields so that no solve begins from a state passed in by the caller, and
    // replaces the caller's own onProgress. The callback holds references to locals here, so the
    // copy must not outlive this call.
    auto copyFor = [&](int solution) {
        FlowSettings s = settings;
        s.initialState.clear();
        s.initialNuTilde.clear();
        s.onProgress = [&progress, &stopped, solution, total](int iteration, double rms) {
            if (!progress)
                return true;
            if (progress(solution, total, iteration, rms))
                return true;
            // Tells a requested stop from a solver failure; it is tested before the solver's
            // result is used.
            stopped = true;
            return false;
        };
        return s;
    };
    auto stoppedMessage = [&] {
        result.message = QStringLiteral("Stopped after %1 of %2 solutions.")
                             .arg(result.points.size() + result.cmq.size())
                             .arg(total);
        return result;
    };
    // Angles vary fastest: with four angles, n = 6 is the second Mach number and the third angle.
    for (int n = 0; n < angleSolves; ++n) {
        const double mach = machs[static_cast<size_t>(n / angles)];
        const double alpha = alphasDeg[static_cast<size_t>(n % angles)];
        FlowSettings s = copyFor(n);
        s.mach = mach;
        s.alphaRad = alpha * kPi / 180.0;
        const FlowResult r = solveFlow(mesh, s);
        if (stopped)
            return stoppedMessage();
        // Stored before the ok test, so a failed point remains as the last entry.
        result.points.push_back(pointOf(mach, alpha, r, mesh.referenceArea));
        result.seconds += r.seconds;
        if (!r.ok) {
            result.message = QStringLiteral("Mach %1, %2 degrees: %3").arg(mach).arg(alpha).arg(r.message);
            return result;
        }
    }
    if (dampingRateHat > 0.0)
        for (size_t v = 0; v < machs.size(); ++v) {
            FlowSettings s = copyFor(angleSolves + static_cast<int>(v));
            s.mach = machs[v];
            s.alphaRad = 0.0;
            const double speed = machs[v] * std::sqrt(kAirGammaR * settings.temperatureK);
            // Inverts rateHat = rate * length / (2 * speed): 0.01 at 340 m/s and a length of 2 m
            // gives 3.4 rad/s.
            s.pitchRateRadS = 2.0 * dampingRateHat * speed / mesh.referenceLength;
            const FlowResult r = solveFlow(mesh, s);
            if (stopped)
                return stoppedMessage();
            result.seconds += r.seconds;
            if (!r.ok) {
                result.message = QStringLiteral("Mach %1, pitching: %2").arg(machs[v]).arg(r.message);
                return result;
            }
            // Dividing by the rate gives the derivative, taking both coefficients as zero at zero
            // angle and rate. The three lists grow together, one entry per Mach number in order.
            result.cnq.push_back(r.cn / dampingRateHat);
            result.cmq.push_back(r.cm / dampingRateHat);
            result.dampingConverged.push_back(r.converged ? 1 : 0);
        }
    int converged = 0;
    for (const SweepPoint& p : result.points)
        converged += p.converged;
    for (unsigned char c : result.dampingConverged)
        converged += c;
    // Means that every solve ran, not that each converged; the message carries that count.
    result.ok = true;
    result.message = QStringLiteral("%1 of %2 solutions converged, %3 s.")
                         .arg(converged)
                         .arg(total)
                         .arg(QString::number(result.seconds, 'f', 0));
    return result;
}

}  // namespace thlm::aero3d
