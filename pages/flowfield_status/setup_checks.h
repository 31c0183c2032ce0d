#pragma once

// The screens of the page's current setup that open the steady verification status: is there a
// quasi-1D field, can the mesh be built, is it a reasonable size, does the plume domain suit the
// exit-to-ambient pressure ratio, are the inputs of a laminar viscous solve complete. They judge
// settings, never the solution, and stop nothing.

#include "project/solve_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QString>
#include <QStringList>

namespace thlm {

// What the page holds, filled by its caller; a field left unset keeps its default.
struct FlowfieldSetupInputs {
    const FlowfieldSolution* solution = nullptr;  // none counts as not usable
    const FlowfieldMesh* meshPreview = nullptr;   // none counts as not valid
    FlowfieldMeshSettings meshSettings;
    double ambientPressurePa = 0.0;  // of the project that produced the last engine result
    const EngineSolveResult* engineResult = nullptr;
    bool extendedOfflineStrategy = false;  // strategy data 2
    int iterationCap = 0;                  // the "Max iters" data; 0 without the combo
    bool secondOrder = false;              // accuracy data 1
    bool laminarViscous = false;
    bool fixedWallTemperature = false;  // wall-thermal data 1
    bool hasWallTemperatureEdit = false;
    QString wallTemperatureText;
};

struct FlowfieldSetupChecks {
    QStringList blocks;
    QStringList warnings;
    QString verdict;  // "Blocked", "Ready with warnings" or "Ready"
};

FlowfieldSetupChecks flowfieldSetupChecks(const FlowfieldSetupInputs& inputs);

// The mesh-size screen alone, on the estimated cell count: blocked at 0 or less, "Large mesh"
// above 500,000 unless the strategy is Extended offline, "Very large mesh" above 2,000,000.
void flowfieldMeshSizeCheck(qint64 cells, bool extendedOfflineStrategy, FlowfieldSetupChecks& checks);

}  // namespace thlm
