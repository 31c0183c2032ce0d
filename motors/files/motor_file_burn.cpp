/*
 * Turns a checked motor file into the time curves and summary figures of a burn. Thrust and, where
 * given, mass are interpolated onto a finer time grid and the impulse is summed over it. The
 * propellant left then follows from the mass column or from that sum, and the mass flow from the
 * propellant left. The vectors share one index, so a change to the grid must reach them all.
 */
#include "motors/files/motor_file_burn.h"

#include "motors/solid/motor_texts.h"

#include <algorithm>

namespace thlm {

BurnHistory motorFileBurn(const MotorFileData& file)
{
    // The code below reads element 0, subtracts 1 from the size and divides by time steps, so it
    // leans on this check to turn away curves that cannot bear that.
    if (!motorFileProblems(file).isEmpty())
        return {};
    constexpr int kSteps = 32;
    const size_t n = file.timeS.size();
    const bool withMass = !file.massKg.empty();

    std::vector<double> t, f, m;
    const size_t points = kSteps * (n - 1) + 1;
    t.reserve(points);
    f.reserve(points);
    t.push_back(file.timeS[0]);
    f.push_back(file.thrustN[0]);
    if (withMass)
        m.push_back(file.massKg[0]);
    for (size_t k = 1; k < n; ++k) {
        for (int j = 1; j <= kSteps; ++j) {
            const double u = double(j) / kSteps;
            auto lerp = [u](double a, double b) { return a + u * (b - a); };
            t.push_back(lerp(file.timeS[k - 1], file.timeS[k]));
            f.push_back(lerp(file.thrustN[k - 1], file.thrustN[k]));
            if (withMass)
                m.push_back(lerp(file.massKg[k - 1], file.massKg[k]));
        }
    }

    std::vector<double> impulse(points, 0.0);
    for (size_t i = 1; i < points; ++i)
        impulse[i] = impulse[i - 1] + 0.5 * (f[i] + f[i - 1]) * (t[i] - t[i - 1]);
    const double total = impulse.back();

    std::vector<double> remaining(points, file.propellantMassKg);
    // The column serves only as a burnt fraction: falling from 0.12 to 0.06 kg, a reading of 0.09
    // means half burnt. Without a net fall the divisor would be zero or negative, so the impulse
    // share is used.
    const bool massFalls = withMass && m.front() > m.back();
    for (size_t i = 0; i < points; ++i) {
        double burnt = 0.0;
        if (massFalls)
            burnt = (m.front() - m[i]) / (m.front() - m.back());
        else if (total > 0.0)
            burnt = impulse[i] / total;
        else
            continue;
        remaining[i] = file.propellantMassKg * (1.0 - std::clamp(burnt, 0.0, 1.0));
    }
    // The last point has no successor and keeps a flow of 0.
    std::vector<double> flow(points, 0.0);
    for (size_t i = 0; i + 1 < points; ++i)
        flow[i] = (remaining[i] - remaining[i + 1]) / (t[i + 1] - t[i]);

    BurnHistory h;
    h.valid = true;
    h.curve.timeS = t;
    h.curve.chamberPressurePa.assign(points, 0.0);  // a motor file has no chamber pressure
    h.curve.thrustVacN = f;
    h.curve.thrustAmbientN = f;
    h.curve.massFlowKgS = flow;
    h.curve.propellantMassKg = remaining;
    h.burnTimeS = t.back();
    h.totalImpulseVacNS = h.totalImpulseAmbientNS = total;
    h.averageThrustVacN = h.averageThrustAmbientN = total / h.burnTimeS;
    h.deliveredIspVacS = h.deliveredIspAmbientS = total / (file.propellantMassKg * 9.80665);
    h.propellantMassKg = file.propellantMassKg;
    h.peakChamberPressurePa = 0.0;
    h.peakChamberPressureTimeS = 0.0;
    h.motorClass = motorClassLetter(total);
    h.motorDesignation = motorDesignation(total, h.averageThrustVacN);
    return h;
}

}  // namespace thlm
