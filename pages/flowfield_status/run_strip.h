#pragma once

// The run strip at the top of the Flowfield Studio page: five one-line rich texts saying what will
// be solved, how big the mesh is against the GPU budget, which backend is asked for and which the
// last solve used, whether the large-solve preflight accepts the run, and the state of the result.
// Formats what the mesh estimate, the preflight and the name functions answer.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/transient/transient_records.h"

#include <QString>

class QLabel;

namespace thlm {

// What the page's controls and results say.
struct FlowfieldSetupChecks;

struct FlowfieldRunStripInputs {
    QString engineName;
    double chamberPressurePa = 0.0;
    double expansionRatio = 0.0;
    FlowfieldMeshSettings meshSettings;
    bool hasStrategyCombo = false;
    QString strategy;  // the solve-strategy combo's current text
    int backend = 0;   // EulerExecutionBackend item data; 0 (Auto) without the combo
    bool secondOrder = false;
    int turbulenceModel = 0;
    bool viscous = false;
    bool transient = false;
    bool hasSavedFramesEdit = false;
    QString savedFramesText;
    const EulerSolverResult* steady = nullptr;
    const TransientSolveResult* transientResult = nullptr;
    bool solveRunning = false;
    bool playbackActive = false;
    bool stale = false;
    // The page's setup screens; where they block the run, the strip says so in place of a ready.
    const FlowfieldSetupChecks* setup = nullptr;
};

struct FlowfieldRunStripTexts {
    QString engine;
    QString mesh;
    QString backend;
    QString readiness;
    QString readinessToolTip;
    QString state;
};

FlowfieldRunStripTexts flowfieldRunStripTexts(const FlowfieldRunStripInputs& inputs);

// The saved-frame count the preflight is asked with: the edit's base-10 integer when it parses,
// fits 32 bits and is positive, else 200.
int runStripSavedFrames(bool hasEdit, const QString& text);

// "8.0", "99.9", "100", "251": one decimal below 100, none from 100.
QString runStripExpansionRatioText(double ratio);

struct FlowfieldRunStripLabels {
    QLabel* engine = nullptr;
    QLabel* mesh = nullptr;
    QLabel* backend = nullptr;
    QLabel* readiness = nullptr;
    QLabel* state = nullptr;
};

// Sets the five labels and the readiness tooltip; changes nothing unless all five exist.
void showFlowfieldRunStrip(const FlowfieldRunStripLabels& labels, const FlowfieldRunStripTexts& texts);

}  // namespace thlm
