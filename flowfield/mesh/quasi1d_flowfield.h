#pragma once

// The quasi-one-dimensional reference field: one isentropic area-Mach station per sampled contour
// point, with the solved chamber state as the stagnation reference, anchored to the solved throat
// and exit states where those are plausible. It is the first picture of a flowfield, the gas model
// and start state of every march, and the reference a 2-D result is checked against. Stations the
// relation cannot solve stay NaN; nothing is interpolated.

#include "flowfield/mesh/flow_source.h"
#include "flowfield/mesh/flowfield_field.h"

#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;
struct EngineSolveResult;

struct FlowfieldVisualizationSettings {
    FlowfieldField field = FlowfieldField::Mach;  // shown by the views, not read here
    int resolution = 160;                         // contour sampling resolution
    bool showWallContour = true;                  // view switches, not read here
    bool showStationMarkers = true;
};

struct FlowfieldStation {
    double xM = 0.0;
    double wallRadiusM = 0.0;
    double areaM2 = 0.0;
    double areaRatio = 0.0;  // area over the solved throat area; 0 when that is not positive
    // NaN at a station the area-Mach relation could not solve.
    double mach = 0.0;
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    double densityKgM3 = 0.0;
    double velocityMS = 0.0;
    bool solverAnchored = false;  // the anchored throat or exit station
};

struct FlowfieldSolution {
    bool valid = false;
    QString message;
    std::vector<QString> warnings;  // provenance and caveats, in the order raised
    std::vector<FlowfieldStation> stations;  // chamber face to exit plane
    QString sourceModel = QStringLiteral("Quasi-1D isentropic mapped flowfield");
    double chamberPressurePa = 0.0;  // P0
    double chamberTemperatureK = 0.0;  // T0
    double gamma = 0.0;
    double gasConstantJKgK = 0.0;
    double throatAreaM2 = 0.0;
    double massFlowKgS = 0.0;
    QString thermochemistrySource;
    bool sourceConverged = true;
    bool degradedStations = false;
    int throatIndex = -1;  // the minimum-area station
    bool chamberAnchored = false;
    bool throatAnchored = false;
    bool exitAnchored = false;
    bool transportAvailable = false;
};

FlowfieldSolution generateQuasi1DFlowfield(const FlowSource& source, const EngineProfile& profile,
                                           const FlowfieldVisualizationSettings& settings);
FlowfieldSolution generateQuasi1DFlowfield(const ProjectData& project, const EngineSolveResult& result,
                                           const EngineProfile& profile,
                                           const FlowfieldVisualizationSettings& settings);

// The station's value of a field; NaN for the fields that need a 2-D field, Mach outside the
// enumeration.
double flowfieldStationValue(const FlowfieldStation& station, FlowfieldField field);

}  // namespace thlm
