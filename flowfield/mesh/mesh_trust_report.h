#pragma once

// The grid-sensitivity summary of one flowfield case solved on several captured mesh levels: how
// far each quantity of interest moves between levels, a class per quantity and overall, and the
// grid-convergence index where three suitable levels allow one. A plain record: the mesh-trust
// builder fills it, the exports and reports read it.

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

// The sensitivity class of one quantity or of the whole sweep; Unavailable means nothing to
// classify, Indeterminate that the levels cannot form a valid sweep.
enum class MeshTrustClass {
    Unavailable = 0,
    GridStable = 1,
    MildSensitivity = 2,
    Caution = 3,
    GridSensitive = 4,
    Indeterminate = 5,
};

// "grid-stable", "mild sensitivity", "caution", "grid-sensitive", "indeterminate"; any other
// value "unavailable".
QString meshTrustClassLabel(MeshTrustClass trustClass);

// One captured level as the report lists it, coarse to fine.
struct MeshTrustReportLevel {
    QString label;
    std::int64_t totalCells = 0;
    int axialCells = 0;
    int radialCells = 0;
    bool converged = false;
    bool stale = false;
    bool nozzleExit = false;  // exit-plane integrals available and taken at the nozzle exit
    QString sourceKey;        // fingerprint of the inputs behind the solve; empty when not taken
    bool separationAvailable = false;
    bool separationFlagged = false;
};

// One quantity of interest across the levels. `values` and `present` hold one entry per level,
// coarse to fine; a level without a value for the quantity has `present` false.
struct MeshTrustQoi {
    QString key;
    QString label;
    QString unit;
    bool inVerdict = false;   // counts toward the overall class and the verdict
    bool nozzleOnly = false;  // meaningful only where the exit plane is the nozzle exit
    std::vector<double> values;
    std::vector<bool> present;
    double finestValue = 0.0;
    bool finestAvailable = false;
    bool changeAvailable = false;
    double lastChangePct = 0.0;  // finest against the next coarser, in percent of the finest
    MeshTrustClass classification = MeshTrustClass::Unavailable;
    bool gciAvailable = false;
    double gciFinePct = 0.0;  // Roache, safety factor 1.25
    double apparentOrder = 0.0;
    double extrapolatedValue = 0.0;
    bool asymptotic = false;
    QString note;
};

struct MeshTrustReport {
    bool available = false;            // at least one level
    int levelCount = 0;
    bool comparisonAvailable = false;  // more than one level
    bool anyStale = false;
    bool anyNonConverged = false;
    bool plumeDomain = false;          // some level is not a nozzle-exit level
    bool mixedSources = false;         // the level fingerprints differ
    bool sourcesVerified = false;      // every level fingerprinted and all equal
    bool separationFlagChanged = false;  // between the two finest levels
    MeshTrustClass overall = MeshTrustClass::Unavailable;
    bool constantRefinementRatio = false;
    double meanRefinementRatio = 0.0;  // meaningful only with a constant ratio
    bool gciEligible = false;
    QString headline;
    QString gciNote;
    QString verdict;
    std::vector<MeshTrustReportLevel> levels;  // coarse to fine
    // sqrt of the cell-count ratio of consecutive levels; NaN where the finer has no more cells.
    std::vector<double> refinementRatios;
    std::vector<MeshTrustQoi> qois;
};

}  // namespace thlm
