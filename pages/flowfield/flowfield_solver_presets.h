#pragma once

// The named starting configurations of the Flowfield Studio page: what each sets (strategy,
// accuracy, iteration cap, mesh and plume domain) and what its results can be relied on for.

#include <QList>
#include <QString>

namespace thlm {

struct FlowfieldSolverPreset {
    QString name;
    int strategy = 0;  // item data of the strategy selector
    bool secondOrder = false;
    int maxIterations = 150000;
    bool plumeDomain = false;
    int axialCells = 90;
    int radialCells = 24;
    double throatRefinement = 2.5;
    double plumeLengthExitDiameters = 6.0;
    double farfieldRadiusExitDiameters = 4.0;
    int plumeAxialCells = 60;
    double upstreamOffsetExitDiameters = 0.0;
    QString use;
    QString runtime;
    QString limitations;
    QString certification;
};

// The six presets in the order the page offers them; built anew on each call.
QList<FlowfieldSolverPreset> flowfieldSolverPresetCatalogue();

// Cells of the preset's mesh: the nozzle, plus the plume block when it has one.
int flowfieldPresetCellCount(const FlowfieldSolverPreset& preset);

// The rich-text description the page shows under the preset selector.
QString flowfieldPresetDescriptionText(const FlowfieldSolverPreset& preset);

}  // namespace thlm
