#pragma once

// What the liquid engine report derives once from the project and the result and uses in many
// sections, and the small text rules that several sections share.

#include "project/project_keys.h"

#include <QColor>
#include <QString>

#include <vector>

namespace thlm {

struct EngineSolveResult;
struct EngineStationState;
struct ProjectData;

struct EngineReportValues {
    // The separation screen says separated, the ambient Isp is negative, or the nozzle regime
    // names separation.
    bool separationDetected = false;
    // Ambient thrust, Isp and Cf may be shown: no separation and an ambient Isp above 1 s.
    bool attachedFlow = false;
    QString nozzleFlowModelLabel;  // "Frozen composition" or "Equilibrium estimate"
    QString statusHeadline;
    QColor statusColor;
    // The solved chamber pressure, or the input when the chamber station has none.
    double reportChamberPressurePa = 0.0;
};

EngineReportValues engineReportValues(const ProjectData& project, const EngineSolveResult& result);

// "Blowdown (no regulator)", "Regulated (pressurant bottle + regulator)", "Pump-fed" or "Unknown".
QString feedSystemTypeName(FeedSystemType type);

// A warning that names a hard limit: "HARD", "exceeds available" or "not feasible", any case.
bool isHardDesignWarning(const QString& warning);

// Whether the thermochemistry backend text names CEA, tabulated data or an equilibrium, any case.
bool thermoBackendIsAvailable(const QString& backendText);

// How many of chamber, throat and exit have a species list (0 to 3).
int stationsWithSpecies(const EngineSolveResult& result);
// Whether any of chamber, throat and exit carries transport properties.
bool anyStationHasTransport(const EngineSolveResult& result);

}  // namespace thlm
