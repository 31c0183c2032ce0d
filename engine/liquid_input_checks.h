#pragma once

// The checks a liquid project's inputs get before a solve: each finding names its input by a short
// field key and is an error that blocks the solve or a warning to show. The check of one solved
// station state lives with the station record (project/engine_station_state.h).

#include "project/custom_propellant.h"

#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;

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

}  // namespace thlm
