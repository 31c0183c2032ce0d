#pragma once

// The checks a liquid project's inputs get before a solve: each finding names its input by a short
// field key and is an error that blocks the solve or a warning to show. The check of one solved
// station state lives with the station record (project/engine_station_state.h).

#include "project/custom_propellant.h"
#include "project/solve_result.h"
#include "thermo/expansion_ratio_finder.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace thlm {

struct ProjectData;

// The highest chamber pressure the chemistry describes, shared by the input checks and the
// hot-fire reduction, which evaluates the same theory (the largest area ratio, kLargestExpansionRatio,
// is the expansion search's): at 1000 MPa the ideal-gas density of a combustion gas is that of a
// liquid, some 30 times the highest chamber pressure of any rocket engine.
inline constexpr double kHighestChamberPressurePa = 1e9;

struct InputIssue {
    QString fieldKey;  // such as "chamberPressure" or "oxidizerCd"
    QString message;   // a full sentence
    bool isError = false;
};

// Every problem at once, in the order the checks run. A solid or hybrid project, or one of an
// unrecognized engine type, gets the single engine-type error. Pure; the custom propellants may be
// null.
std::vector<InputIssue> validateInputs(const ProjectData& project,
                                       const std::vector<CustomPropellant>* customPropellants);

// True when some issue is an error.
bool hasInputErrors(const std::vector<InputIssue>& issues);

// A liquid project whose inputs hold errors, refused as the liquid solve refuses what it cannot
// solve: fidelity invalid, termination "invalid_input", and one sentence "SOLVE ABORTED — INPUT
// ERRORS: " with every error's message. Nothing for a project without errors, nor for a solid,
// hybrid or unrecognized one, which its own solve checks. For callers that solve without the
// window's input dialog (the command line, the trade studies), so that an input the checks refuse
// is never returned as a solved engine.
std::optional<EngineSolveResult> liquidInputErrorRefusal(const ProjectData& project,
                                                         const std::vector<CustomPropellant>* customPropellants);

// The one refusal sentence of inputs that cannot be solved: "SOLVE ABORTED — INPUT ERRORS: ", the
// errors' sentences joined by blanks, then " Nothing was computed.". The solve uses it too, for an
// input whose unusability shows only once the thermochemistry has been asked.
QString inputErrorsSentence(const QStringList& errors);

}  // namespace thlm
