#pragma once

// The "Capability" text of the Flowfield Studio page: which physics the current view and settings
// include, what the program does not model, and what the field assumes. Rebuilt from scratch from
// the view mode, the page's physics controls and the last result; it changes none of them.

#include "flowfield/euler/euler_solver_result.h"

#include <QString>

namespace thlm {

// What the page's controls say, filled by its caller; a field left unset keeps its default.
struct FlowfieldCapabilityInputs {
    int viewMode = 0;                 // 0 quasi-1D, 1 mesh preview, 2 2-D field; 0 without a picture
    bool viscousSelected = false;     // "Laminar viscous" checked
    bool plumeDomain = false;         // "Plume domain" checked
    bool fixedTemperatureWall = false;  // the wall-thermal selector's data is 1
    int turbulenceSelection = 0;      // the selector's FlowfieldTurbulenceModel data; 0 without one
    double quasi1dGamma = 0.0;        // ratio of specific heats of the quasi-1D field
    bool meshValid = false;           // the solved mesh when valid, else the preview
    bool meshQualityOk = false;
    bool stale = false;
};

QString flowfieldCapabilityHtml(const EulerSolverResult& result, const FlowfieldCapabilityInputs& inputs);

}  // namespace thlm
