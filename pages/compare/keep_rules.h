#pragma once

// Whether the present result may be kept: the window's state in, the reason it may not out.

#include "project/project_keys.h"

#include <QString>

namespace thlm {

struct EngineSolveResult;

// What the keep decision reads of the window: its project's kind, the result flags, the kind of
// the project as last solved and the result itself.
struct KeepState {
    EngineType engineType = EngineType::Liquid;
    ProjectPurpose purpose = ProjectPurpose::MotorDesign;
    bool hasResult = false;
    bool resultsStale = false;
    EngineType solvedEngineType = EngineType::Liquid;
    ProjectPurpose solvedPurpose = ProjectPurpose::MotorDesign;
};

// The first rule that refuses, as a sentence; empty when the present result can be kept.
QString keepBlockReason(const KeepState& state, const EngineSolveResult& result);

}  // namespace thlm
