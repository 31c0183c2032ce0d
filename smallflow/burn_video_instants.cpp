/*
 * Picks the burn-curve samples that become video instants, and sets the top of the Mach colour
 * scale. The steady span is found first, because the ignition picks before it and the evenly timed
 * picks across it are both measured from its ends. Both kinds go into one list of curve indices,
 * split at firstBurn.
 */
#include "smallflow/burn_video.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>

namespace thlm {

BurnVideoInstants burnVideoInstants(const ProjectData& project, const EngineSolveResult& result, int frames,
                                    int ignitionInstants, QString& refusal)
{
    BurnVideoInstants out;
    const std::vector<double>& t = result.burn.curve.timeS;
    const std::vector<double>& p = result.burn.curve.chamberPressurePa;
    const int count = int(std::min(t.size(), p.size()));
    const std::vector<int>& phase =
        project.engineType == EngineType::Hybrid ? result.hybrid.phase : result.solid.grainBurn.curve.phase;
    // Set in advance so that the early returns carry it; success clears it at the end.
    refusal = QStringLiteral("The burn curve has no burning points.");
    if (count < 2)
        return out;

    // The steady burning span [s, e].
    int s = 0;
    int e = count - 1;
    // Phase 0 marks the ends of the span, and other phases between them stay in it. Without one
    // phase per time, the whole curve counts.
    if (int(phase.size()) == int(t.size())) {
        s = -1;
        for (int i = 0; i < count - 1 && s < 0; ++i)
            if (phase[size_t(i)] == 0)
                s = i;
        if (s < 0)
            return out;
        e = -1;
        for (int i = count - 1; i > s && e < 0; --i)
            if (phase[size_t(i)] == 0)
                e = i;
        if (e < 0)
            return out;
    }
    // The negated test steps back over NaN pressures as well as zero ones.
    while (e > s && !(p[size_t(e)] > 0.0))
        --e;
    if (e <= s)
        return out;
    out.firstSteady = s;
    out.lastSteady = e;

    // The chamber filling, in equal steps of log pressure that stop short of the steady burn.
    if (s > 0 && ignitionInstants >= 1) {
        const double threshold = std::max(2.0 * project.ambientPressurePa, p[0]);
        int i0 = -1;
        for (int i = 0; i < s && i0 < 0; ++i)
            if (p[size_t(i)] >= threshold)
                i0 = i;
        if (i0 >= 0 && p[size_t(i0)] > 0.0) {
            for (int k = 0; k < ignitionInstants; ++k) {
                // With 0.2 MPa at i0, 3.2 MPa at s and four instants, the targets are 0.2, 0.4,
                // 0.8 and 1.6 MPa.
                const double target = p[size_t(i0)] * std::pow(p[size_t(s)] / p[size_t(i0)], double(k) / ignitionInstants);
                int best = i0;
                for (int i = i0 + 1; i < s; ++i)
                    if (std::abs(p[size_t(i)] - target) < std::abs(p[size_t(best)] - target))
                        best = i;
                if (out.points.empty() || out.points.back() != best)
                    out.points.push_back(best);
            }
        }
    }
    out.firstBurn = int(out.points.size());

    // The burn, evenly in time; a target halfway between two points takes the later one.
    const int n = frames;
    const auto begin = t.begin() + s;
    const auto end = t.begin() + e + 1;
    for (int k = 0; k < n; ++k) {
        const double target = t[size_t(s)] + (t[size_t(e)] - t[size_t(s)]) * k / (n - 1);
        // The search needs ascending times. Between samples at 1 s and 2 s, a target of 1.4 s
        // takes the first and 1.5 s the second.
        int j = int(std::lower_bound(begin, end, target) - t.begin());
        if (j > e)
            j = e;
        else if (j > s && target - t[size_t(j - 1)] < t[size_t(j)] - target)
            j = j - 1;
        j = std::clamp(j, s, e);
        // Close targets can share a sample, so the list may hold fewer points than frames. The
        // size test comes first because back() needs a non-empty list.
        if (int(out.points.size()) == out.firstBurn || out.points.back() != j)
            out.points.push_back(j);
    }
    refusal.clear();
    return out;
}

double burnVideoMachScaleTop(double givenTop, double largestMach)
{
    if (givenTop > 1.0)
        return givenTop;
    // Rounds up to the next half: 2.3 gives 2.5. A largest Mach number that is not finite falls
    // through to 1.5.
    const double top = std::isfinite(largestMach) ? std::ceil(2.0 * largestMach) / 2.0 : 0.0;
    return std::max(top, 1.5);
}

} // namespace thlm
