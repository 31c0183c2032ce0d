#pragma once

// Does the answer move when the mesh is refined? Captured steady solves of one case at several
// resolutions (levels) become a mesh-trust report: ten quantities of interest compared between the
// two finest levels that have them, a class per quantity and overall, Roache's grid-convergence
// index from three levels at a constant refinement ratio, and a verdict whose caveats cannot be
// missed. A numerical repeatability check, not validation. The report record is in
// mesh_trust_report.h.

#include "flowfield/mesh/mesh_trust_report.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

// One quantity of interest of one level.
struct MeshTrustQuantity {
    QString key;
    QString label;
    QString unit;
    double value = 0.0;
    bool available = false;
    bool inVerdict = false;
    bool nozzleOnly = false;  // meaningful only when the level's exit plane is the nozzle exit
};

// One captured solve.
struct MeshTrustLevel {
    QString label;      // display name given by the capture, for example the cell counts
    QString sourceKey;  // canonical key of the inputs behind the solve; empty when not fingerprinted
    std::int64_t cellCount = 0;
    int axialCells = 0;
    int radialCells = 0;
    bool converged = false;
    bool stale = false;
    bool nozzleExit = true;
    bool separationAvailable = false;
    bool separationFlagged = false;
    std::vector<MeshTrustQuantity> quantities;  // in the order of the quantity table
};

struct MeshTrustQoiInput {
    double value = 0.0;
    bool available = false;
};

// The ten quantities of a level, in the table's order.
struct MeshTrustQoiInputs {
    MeshTrustQoiInput vacuumThrustN;
    MeshTrustQoiInput ambientThrustN;
    MeshTrustQoiInput cfVacuum;
    MeshTrustQoiInput ispVacuumS;
    MeshTrustQoiInput massFlowKgS;
    MeshTrustQoiInput exitMach;
    MeshTrustQoiInput separationXOverL;
    MeshTrustQoiInput seaLevelThrustN;
    MeshTrustQoiInput massImbalancePct;
    MeshTrustQoiInput convergenceResidual;
};

// A level whose quantities carry the table's texts and flags with the given values; the source
// key stays empty for the capturing code to set.
MeshTrustLevel makeMeshTrustLevel(const QString& label, std::int64_t cellCount, int axialCells, int radialCells,
                                  bool converged, bool stale, bool nozzleExit, bool separationAvailable,
                                  bool separationFlagged, const MeshTrustQoiInputs& quantities);

// The levels in any order; never refuses: everything that limits trust is in the texts.
MeshTrustReport buildMeshTrustReport(std::vector<MeshTrustLevel> levels);

// The ten column names of the report's table and one row of ten cells per quantity; quoting and
// separators belong to the file writer.
std::vector<QString> meshTrustCsvHeader();
std::vector<std::vector<QString>> meshTrustCsvRows(const MeshTrustReport& report);

// The one-line summary of the mission-control card.
QString meshTrustMissionControlLine(const MeshTrustReport& report);

}  // namespace thlm
