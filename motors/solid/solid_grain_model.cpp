/*
 * Reduces a stack of grain segments to burning area against web distance, the depth burnt normal
 * to the surface. buildSolidGrainModel finds the web at which each entry burns out, merges those
 * webs with the nodes of the port tables into one ascending node list, and sums the entries' area
 * polynomials between neighbouring nodes. The query functions then read the finished model without
 * changing it.
 */
#include "motors/solid/solid_grain_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

double circularPortDiameter(const SolidGrainEntry& entry, double x)
{
    const double d0 = entry.segment->coreDiameterM;
    return entry.segment->coreBurning ? d0 + 2.0 * x : d0;
}

} // namespace

bool buildSolidGrainModel(const QList<SolidGrainSegment>& segments, double densityKgM3, SolidGrainModel& model,
                          int& failedEntry, QString& failure)
{
    model = SolidGrainModel();
    model.densityKgM3 = densityKgM3;
    // Stands for a surface that sets no limit to the web, so std::min leaves the limit to the
    // other one. An entry with no burning surface would keep an infinite web, so the inputs must
    // be checked first.
    const double infinity = std::numeric_limits<double>::infinity();
    for (qsizetype k = 0; k < segments.size(); ++k) {
        const SolidGrainSegment& s = segments[k];
        SolidGrainEntry entry;
        // Points into the caller's list, so the segments must outlive the model and stay where
        // they are in memory.
        entry.segment = &s;
        const double D = s.outerDiameterM, d0 = s.coreDiameterM, L = s.lengthM;
        entry.endFaces = int(s.forwardEndBurning) + int(s.aftEndBurning);
        entry.caseAreaM2 = kPi / 4.0 * D * D;
        const double endFaceWeb = entry.endFaces > 0 ? L / entry.endFaces : infinity;
        double propellantArea = 0.0;
        if (s.port == SolidPortKind::Circular) {
            entry.initialPortAreaM2 = kPi / 4.0 * d0 * d0;
            // The entry is gone when the first of the two runs out. With D = 0.10 m, d0 = 0.04 m
            // and two ends on L = 0.2 m, the core needs 0.03 m and the ends 0.1 m, so the burnout
            // web is 0.03 m.
            entry.burnoutWebM = std::min(endFaceWeb, s.coreBurning ? 0.5 * (D - d0) : infinity);
            propellantArea = entry.caseAreaM2 - entry.initialPortAreaM2;
        } else {
            entry.initialPortAreaM2 = solidPortInitialAreaM2(s);
            if (s.coreBurning) {
                entry.portTable = solidPortTable(s);
                if (!entry.portTable->message.isEmpty()) {
                    failedEntry = static_cast<int>(k);
                    failure = entry.portTable->message;
                    return false;
                }
                const std::vector<double>& web = entry.portTable->webM;
                entry.burnoutWebM = std::min(endFaceWeb, entry.portTable->endWebM);
                // Nodes at or past the burnout web are dropped, because burning end faces can
                // finish the grain before the port front reaches them. The form j + 1 < size()
                // also holds for an empty table, where size() - 1 would wrap round.
                for (size_t j = 1; j + 1 < web.size(); ++j)
                    if (web[j] < entry.burnoutWebM)
                        entry.interiorNodesM.push_back(web[j]);
                propellantArea = entry.caseAreaM2 - entry.portTable->portAreaAt(0.0);
            } else {
                entry.burnoutWebM = endFaceWeb;
                propellantArea = entry.caseAreaM2 - entry.initialPortAreaM2;
            }
        }
        model.propellantMassKg += densityKgM3 * s.count * propellantArea * L;
        model.caseVolumeM3 += s.count * entry.caseAreaM2 * L;
        model.freeVolumeInitialM3 += s.count * (entry.caseAreaM2 - propellantArea) * L;
        model.maxWebM = std::max(model.maxWebM, entry.burnoutWebM);
        model.entries.push_back(std::move(entry));
    }
    // Scales with the motor: a largest web of 0.03 m gives 3e-11 m.
    model.webToleranceM = 1e-9 * model.maxWebM;
    const double tolerance = model.webToleranceM;

    // Burnout webs, merged where they lie within the tolerance of each other.
    const size_t n = model.entries.size();
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return model.entries[a].burnoutWebM < model.entries[b].burnoutWebM; });
    // The merged value is kept for each entry because the search further down compares doubles for
    // exact equality; the entry's own web may differ by up to the tolerance and would not be
    // found.
    std::vector<double> mergedBurnout(n, 0.0);
    for (size_t k : order) {
        const double web = model.entries[k].burnoutWebM;
        if (model.burnoutWebsM.empty() || web > model.burnoutWebsM.back() + tolerance)
            model.burnoutWebsM.push_back(web);
        mergedBurnout[k] = model.burnoutWebsM.back();
    }

    std::vector<double> tableNodes;
    for (const SolidGrainEntry& entry : model.entries)
        tableNodes.insert(tableNodes.end(), entry.interiorNodesM.begin(), entry.interiorNodesM.end());
    std::sort(tableNodes.begin(), tableNodes.end());
    double last = 0.0;
    size_t nextBurnout = 0;
    for (double t : tableNodes) {
        // Burnouts up to the tolerance past t go in first, so where a burnout and a table node
        // coincide the burnout stays and the test below drops the table node.
        while (nextBurnout < model.burnoutWebsM.size() && model.burnoutWebsM[nextBurnout] <= t + tolerance) {
            model.nodesM.push_back(model.burnoutWebsM[nextBurnout++]);
            model.nodeIsBurnout.push_back(true);
            last = model.nodesM.back();
        }
        if (t - last > tolerance) {
            model.nodesM.push_back(t);
            model.nodeIsBurnout.push_back(false);
            last = t;
        }
    }
    for (; nextBurnout < model.burnoutWebsM.size(); ++nextBurnout) {
        model.nodesM.push_back(model.burnoutWebsM[nextBurnout]);
        model.nodeIsBurnout.push_back(true);
    }
    model.entryBurnoutNode.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const auto found = std::find(model.nodesM.begin(), model.nodesM.end(), mergedBurnout[k]);
        model.entryBurnoutNode[k] = static_cast<int>(found - model.nodesM.begin());
    }
    // Interval i runs from node i - 1 to node i. Its midpoint picks the table piece, since a node
    // itself lies on the border of two pieces.
    for (size_t i = 0; i < model.nodesM.size(); ++i) {
        const double a = (i == 0) ? 0.0 : model.nodesM[i - 1];
        const double b = model.nodesM[i];
        BurningAreaPolynomial sum;
        for (size_t k = 0; k < n; ++k) {
            if (!entryBurnsIn(model, k, static_cast<int>(i)))
                continue;
            const BurningAreaPolynomial one = entryAreaPolynomial(model.entries[k], 0.5 * (a + b));
            const double count = model.entries[k].segment->count;
            sum.c0 += count * one.c0;
            sum.c1 += count * one.c1;
            sum.c2 += count * one.c2;
        }
        model.intervals.push_back(sum);
    }
    return true;
}

BurningAreaPolynomial entryAreaPolynomial(const SolidGrainEntry& entry, double x)
{
    const SolidGrainSegment& s = *entry.segment;
    const double n = entry.endFaces;
    const double L = s.lengthM, D = s.outerDiameterM, d0 = s.coreDiameterM;
    BurningAreaPolynomial p;
    if (s.port == SolidPortKind::Circular) {
        // Expands pi·(d0 + 2x)·(L - n·x) + n·pi/4·(D² - (d0 + 2x)²): the core widens while the n
        // burning ends shorten the grain and lose area. For n = 0 this leaves pi·d0·L + 2·pi·L·x.
        if (s.coreBurning) {
            p.c0 = kPi * d0 * L + n * kPi / 4.0 * (D * D - d0 * d0);
            p.c1 = 2.0 * kPi * (L - n * d0);
            p.c2 = -3.0 * kPi * n;
        } else {
            p.c0 = n * kPi / 4.0 * (D * D - d0 * d0);
        }
        return p;
    }
    if (!entry.portTable) {
        p.c0 = n * (entry.caseAreaM2 - entry.initialPortAreaM2);
        return p;
    }
    const SolidPortTable& t = *entry.portTable;
    const int j = t.pieceAt(x);
    const double w0 = t.webM[j], w1 = t.webM[j + 1];
    // On this piece the perimeter is g + h·x and the port area its integral C + g·x + h·x²/2, with
    // C chosen to match the table at w0. Putting both into perimeter·(L - n·x) + n·(case - port)
    // gives the three coefficients. x stays the absolute web, not the distance from w0.
    const double h = (w1 > w0) ? (t.perimeterM[j + 1] - t.perimeterM[j]) / (w1 - w0) : 0.0;
    const double g = t.perimeterM[j] - h * w0;
    const double C = t.portAreaM2[j] - g * w0 - 0.5 * h * w0 * w0;
    p.c0 = g * L + n * (entry.caseAreaM2 - C);
    p.c1 = h * L - 2.0 * n * g;
    p.c2 = -1.5 * n * h;
    return p;
}

int grainIntervalAt(const SolidGrainModel& model, double x)
{
    // upper_bound counts the nodes at or below x, so a node belongs to the interval after it. With
    // nodes 0.01 and 0.03, x = 0.01 gives 1, and x = 0.03 gives 2, cut back to 1. An empty node
    // list would give -1.
    const int atOrBelow = static_cast<int>(std::upper_bound(model.nodesM.begin(), model.nodesM.end(), x)
                                           - model.nodesM.begin());
    return std::min(atOrBelow, static_cast<int>(model.nodesM.size()) - 1);
}

double grainBurningAreaM2(const SolidGrainModel& model, double x)
{
    if (model.intervals.empty())
        return 0.0;
    return model.intervals[grainIntervalAt(model, x)].at(x);
}

double entryPortAreaM2(const SolidGrainEntry& entry, double x)
{
    if (entry.portTable)
        return entry.portTable->portAreaAt(x);
    if (entry.segment->port != SolidPortKind::Circular)
        return entry.initialPortAreaM2;
    const double d = circularPortDiameter(entry, x);
    return kPi / 4.0 * d * d;
}

double propellantLeftKg(const SolidGrainModel& model, int interval, double x)
{
    double mass = 0.0;
    for (size_t k = 0; k < model.entries.size(); ++k) {
        const SolidGrainEntry& entry = model.entries[k];
        // The interval test leaves out an entry whose burnout was merged into an earlier node,
        // even where its own web lies a rounding error above x.
        if ((interval >= 0 && !entryBurnsIn(model, k, interval)) || !(entry.burnoutWebM > x))
            continue;
        const double area = entry.caseAreaM2 - entryPortAreaM2(entry, x);
        const double length = entry.segment->lengthM - entry.endFaces * x;
        mass += model.densityKgM3 * entry.segment->count * std::max(0.0, area * length);
    }
    return mass;
}

double grainFreeVolumeM3(const SolidGrainModel& model, double x)
{
    if (x == 0.0)
        return model.freeVolumeInitialM3;
    return model.caseVolumeM3 - propellantLeftKg(model, -1, x) / model.densityKgM3;
}

double entryInitialHydraulicDiameterM(const SolidGrainEntry& entry)
{
    if (entry.segment->port == SolidPortKind::Circular)
        return entry.segment->coreDiameterM;
    if (entry.initialPortAreaM2 > 0.0)
        return 4.0 * entry.initialPortAreaM2 / solidPortInitialPerimeterM(*entry.segment);
    return 0.0;
}

bool aftPortToThroatAreaRatio(const SolidGrainModel& model, double throatAreaM2, double& ratio)
{
    // Runs from the back because the last entry is the aft-most; ratio keeps its old value when
    // false is returned.
    for (auto it = model.entries.rbegin(); it != model.entries.rend(); ++it) {
        if (it->initialPortAreaM2 > 0.0) {
            ratio = it->initialPortAreaM2 / throatAreaM2;
            return true;
        }
    }
    return false;
}

} // namespace thlm
