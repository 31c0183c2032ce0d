#pragma once

// The texts the Flowfield Studio page writes about a planned mesh before anything is generated:
// the Preflight report (size, memory class, resolution screening, large-solve preflight) and the
// lines of the run strip above the accordion.

#include "flowfield/mesh/mesh_settings.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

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
};

// "small"/"preview" below 20,000 cells, "medium"/"moderate" below 120,000, "large"/"heavy" below
// 500,000, else "very large"/"very heavy".
QString flowfieldMeshMemoryClass(qint64 cells);
QString flowfieldMeshSolveCost(qint64 cells);

// The resolution warnings and blocking errors of the settings, in the order the report lists them.
void flowfieldMeshScreening(const FlowfieldMeshReportInputs& in, qint64 cells, QStringList& warnings, QStringList& errors);

// The whole Preflight report as HTML.
QString flowfieldMeshReportHtml(const FlowfieldMeshReportInputs& in);

struct FlowfieldPageStripInputs {
    QString engineName;
    double chamberPressurePa = 0.0;
    QString presetName;
    qint64 cells = 0;
    int axialCells = 0;
    int radialCells = 0;
    double gpuMemoryMB = 0.0;
    QString backendText;
    QString backendNote;
    int readiness = 0;  // FlowfieldSolveReadiness
    QString readinessName;
    bool referenceValid = false;
    bool solveRunning = false;
    bool stopRequested = false;
    bool hasResult = false;
    bool resultConverged = false;
    bool resultStale = false;
    int transientFrames = 0;
};

struct FlowfieldPageStripTexts {
    QString readiness;
    QString engine;
    QString mesh;
    QString backend;
    QString state;
};

FlowfieldPageStripTexts flowfieldPageStripTexts(const FlowfieldPageStripInputs& in);

}  // namespace thlm
