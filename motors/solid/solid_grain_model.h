#pragma once

#include "motors/solid/port_table.h"
#include "project/solid_inputs.h"

#include <QString>

#include <memory>
#include <vector>

namespace thlm {

// One grain segment entry (a row of identical grains) as the burn sees it.
struct SolidGrainEntry {
    const SolidGrainSegment* segment = nullptr;
    std::shared_ptr<const SolidPortTable> portTable;  // null for a circular port or an inhibited core
    double initialPortAreaM2 = 0.0;
    double caseAreaM2 = 0.0;
    double burnoutWebM = 0.0;
    std::vector<double> interiorNodesM;
    int endFaces = 0;  // burning end faces of one grain, 0 to 2
};

// Burning area A(x) = c0 + c1·x + c2·x² of one interval, x the absolute web distance.
struct BurningAreaPolynomial {
    double c0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double at(double x) const { return c0 + x * (c1 + x * c2); }
};

struct SolidGrainModel {
    std::vector<SolidGrainEntry> entries;
    std::vector<double> burnoutWebsM;
    std::vector<double> nodesM;
    std::vector<bool> nodeIsBurnout;
    std::vector<int> entryBurnoutNode;
    std::vector<BurningAreaPolynomial> intervals;  // the interval that ends at node i
    double maxWebM = 0.0;
    double webToleranceM = 0.0;
    double propellantMassKg = 0.0;
    double caseVolumeM3 = 0.0;
    double densityKgM3 = 0.0;
    // caseVolumeM3 − propellantMassKg/ρ summed entry by entry, so that a grain with no port
    // leaves exactly no free volume rather than a rounding residue.
    double freeVolumeInitialM3 = 0.0;
};

// Builds the model; false with the entry index and the table's message when a burn-back table of
// an entry could not be made for its port. Memory or a grid thread that the table could not have
// is thrown on, as the table throws it (the solve ends as memory, not as a refused port).
bool buildSolidGrainModel(const QList<SolidGrainSegment>& segments, double densityKgM3, SolidGrainModel& model,
                          int& failedEntry, QString& failure);

BurningAreaPolynomial entryAreaPolynomial(const SolidGrainEntry& entry, double x);

// The interval whose polynomial holds at x (the last one beyond the last node).
int grainIntervalAt(const SolidGrainModel& model, double x);
double grainBurningAreaM2(const SolidGrainModel& model, double x);
double entryPortAreaM2(const SolidGrainEntry& entry, double x);
// Propellant left at x in the entries that burn in interval i; interval −1 means every entry.
double propellantLeftKg(const SolidGrainModel& model, int interval, double x);
double grainFreeVolumeM3(const SolidGrainModel& model, double x);
// 4A/P of the entry's port at x = 0 (the core diameter for a circular port); 0 for none.
double entryInitialHydraulicDiameterM(const SolidGrainEntry& entry);
// Port area of the aft-most entry that has a port, over the throat area; false when none has.
bool aftPortToThroatAreaRatio(const SolidGrainModel& model, double throatAreaM2, double& ratio);
// Whether entry k still burns in interval i.
inline bool entryBurnsIn(const SolidGrainModel& model, size_t entry, int interval)
{
    return model.entryBurnoutNode[entry] >= interval;
}

} // namespace thlm
