/*
 * Estimates how one solved nozzle would perform at other ambient pressures, and screens its wall
 * for flow separation, by arithmetic alone. The study subtracts ambient pressure times exit area
 * from the vacuum thrust, then derives a regime, coefficients and a separation flag for each row.
 * The wall screen sorts a set of samples and walks downstream to the first low one. Both compare
 * wall pressure with the same fraction of ambient pressure, and both answer unusable input with an
 * empty or unavailable result instead of an error.
 */
#include "flowfield/mesh/ambient_study.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include "engine/liquid_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kSeparationRatio = 0.583;  // Summerfield
constexpr double kStarkRatio = 0.667;

}  // namespace

QString fullFlowingThrustWithheldReason(bool separationFlagged, double ambientThrustN)
{
    if (separationFlagged)
        return QStringLiteral("the wall flow is screened as separating there, where the full-flowing estimate does not "
                              "apply.");
    // The negated comparison withholds a NaN thrust as well as a zero or negative one.
    if (!(ambientThrustN > 0.0))
        return QStringLiteral("the full-flowing estimate F \u2212 p_a\u00b7A_e is not positive there.");
    return {};
}

const char* expansionRegimeLabel(ExpansionRegime regime)
{
    switch (regime) {
    case ExpansionRegime::Underexpanded:
        return "underexpanded";
    case ExpansionRegime::NearOptimal:
        return "near-optimal";
    case ExpansionRegime::Overexpanded:
        return "overexpanded";
    default:
        return "unknown";
    }
}

std::vector<double> defaultAltitudeLadderM()
{
    return {0.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0, 30000.0, 50000.0};
}

double separationOnsetAmbientPressurePa(const AmbientStudyInputs& inputs)
{
    // Solves the flag test p_wall < 0.583 p_a for p_a: a lowest wall pressure of 29150 Pa gives an
    // onset of 50000 Pa.
    return positiveFinite(inputs.minDownstreamWallPressurePa) ? inputs.minDownstreamWallPressurePa / kSeparationRatio
                                                              : 0.0;
}

std::vector<AmbientStudyRow> nozzleAmbientStudy(const AmbientStudyInputs& inputs,
                                                const std::vector<double>& ambientPressuresPa,
                                                const std::vector<double>& altitudesM)
{
    std::vector<AmbientStudyRow> rows;
    if (!inputs.valid || !std::isfinite(inputs.vacuumThrustN) || !positiveFinite(inputs.exitAreaM2))
        return rows;
    // Altitudes pair with pressures by index, so a list of another length is ignored whole rather
    // than matched in part.
    const bool useAltitudes = altitudesM.size() == ambientPressuresPa.size();
    const double pe = inputs.exitStaticPressurePa;
    const bool screen = positiveFinite(inputs.minDownstreamWallPressurePa);
    for (size_t k = 0; k < ambientPressuresPa.size(); ++k) {
        const double pa = ambientPressuresPa[k];
        // A rejected pressure gets no row, so the result can be shorter than the input and must
        // not be matched to it by index.
        if (!(positiveFinite(pa) || pa == 0.0))
            continue;
        AmbientStudyRow row;
        row.ambientPa = pa;
        row.altitudeKnown = useAltitudes && std::isfinite(altitudesM[k]);
        row.altitudeM = row.altitudeKnown ? altitudesM[k] : std::numeric_limits<double>::quiet_NaN();
        if (!positiveFinite(pe)) {
            row.peOverPa = std::numeric_limits<double>::quiet_NaN();
            row.regime = ExpansionRegime::Unknown;
        } else if (pa == 0.0) {
            row.peOverPa = std::numeric_limits<double>::infinity();
            row.regime = ExpansionRegime::Underexpanded;
        } else {
            row.peOverPa = pe / pa;
            // With 80000 Pa at the exit, 101325 Pa ambient gives 0.79, overexpanded, and 75000 Pa
            // gives 1.07, near-optimal.
            row.regime = row.peOverPa > 1.1   ? ExpansionRegime::Underexpanded
                         : row.peOverPa < 0.9 ? ExpansionRegime::Overexpanded
                                              : ExpansionRegime::NearOptimal;
        }
        row.ambientThrustN = inputs.vacuumThrustN - pa * inputs.exitAreaM2;
        if (inputs.chamberPressurePa > 0.0 && inputs.throatAreaM2 > 0.0) {
            row.cfAmbient = row.ambientThrustN / (inputs.chamberPressurePa * inputs.throatAreaM2);
            row.cfAvailable = true;
        }
        if (inputs.massFlowKgS > 0.0) {
            row.equivalentIspS = row.ambientThrustN / (inputs.massFlowKgS * kStandardGravity);
            row.ispAvailable = true;
        }
        row.separationScreenAvailable = screen;
        row.separationFlagged = screen && pa > 0.0 && inputs.minDownstreamWallPressurePa < kSeparationRatio * pa;
        // Without a usable wall pressure the flag stays false and the thrust counts as valid;
        // separationScreenAvailable tells that case from a screened one.
        row.fullFlowingThrustValid = !row.separationFlagged;
        rows.push_back(row);
    }
    return rows;
}

WallSeparationScreenResult flowfieldWallSeparationScreen(std::vector<FlowfieldWallSample> samples,
                                                         double divergentStartXM, double ambientPa)
{
    WallSeparationScreenResult result;
    if (!positiveFinite(ambientPa))
        return result;
    std::erase_if(samples, [](const FlowfieldWallSample& s) {
        return !std::isfinite(s.xM) || !positiveFinite(s.wallPressurePa);
    });
    if (samples.size() < 2)
        return result;
    // The onset search and the use of back() as the exit sample both need downstream order. The
    // stable sort keeps samples at equal x in the order given.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const FlowfieldWallSample& a, const FlowfieldWallSample& b) { return a.xM < b.xM; });
    // The last sample must reach the divergent start, or there is no divergent wall to judge. The
    // 1e-12 m slack absorbs rounding and matches the one in the loop below.
    if (!std::isfinite(divergentStartXM) || samples.back().xM < divergentStartXM - 1e-12)
        return result;
    result.available = true;
    const double threshold = kSeparationRatio * ambientPa;
    result.summerfieldPSepPa = threshold;
    result.starkPSepPa = kStarkRatio * ambientPa;
    result.wallExitStaticPressurePa = samples.back().wallPressurePa;
    const double first = samples.front().xM;
    const double span = samples.back().xM - first;
    for (const FlowfieldWallSample& s : samples) {
        if (s.xM + 1e-12 < divergentStartXM)
            continue;
        if (s.wallPressurePa < threshold) {
            result.flagged = true;
            result.onsetXM = s.xM;
            result.onsetWallPressurePa = s.wallPressurePa;
            // Measured from the first sample, not from the divergent start: samples from 0 to 0.4
            // m with the onset at 0.3 m give 0.75.
            result.onsetXOverL = span > 0.0 ? (s.xM - first) / span : 0.0;
            break;
        }
    }
    return result;
}

}  // namespace thlm
