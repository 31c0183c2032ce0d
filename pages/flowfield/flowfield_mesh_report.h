#pragma once

// The texts the Flowfield Studio page writes about a planned mesh before anything is generated:
// the Preflight report (size, memory class, resolution screening, large-solve preflight). The run
// strip's lines are the status pages' (pages/flowfield_status/run_strip.h).

#include "flowfield/mesh/mesh_settings.h"
#include "pages/flowfield/flowfield_plume_domain_tools.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>

namespace thlm {

struct FlowfieldMeshReportInputs {
    FlowfieldMeshSettings settings;
    bool viscous = false;
    bool secondOrder = false;
    bool extended = false;  // the "Extended offline" strategy
    bool transient = false;
    int turbulence = 0;
    int backend = 0;
    int savedFrames = 200;
    // The nozzle exit the plume screening judges the domain against; NaN where it is not known.
    FlowfieldExitOperatingPoint exit{NAN, NAN, NAN, NAN, NAN};
    double expansionRatio = 0.0;
};

// "small"/"preview" below 20,000 cells, "medium"/"moderate" below 120,000, "large"/"heavy" below
// 500,000, else "very large"/"very heavy".
QString flowfieldMeshMemoryClass(qint64 cells);
QString flowfieldMeshSolveCost(qint64 cells);

// The resolution warnings and blocking errors of the settings, in the order the report lists them.
void flowfieldMeshScreening(const FlowfieldMeshReportInputs& in, qint64 cells, QStringList& warnings, QStringList& errors);

// The whole Preflight report as HTML.
QString flowfieldMeshReportHtml(const FlowfieldMeshReportInputs& in);

}  // namespace thlm
