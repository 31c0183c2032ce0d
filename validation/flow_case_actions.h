#pragma once

// The port-flow and body-flow actions of a validation case: each set up from its case object, run
// once after the case's solve and flow instant, and kept with a note that says why nothing was
// solved when a step could not run. The "portflow." and "bodyflow." metrics read them.

#include "flowfield/mesh/flowfield_mesh.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "smallflow/body_flow.h"
#include "smallflow/port_flow.h"

#include <QJsonObject>
#include <QString>

namespace thlm {

struct ValidationPortFlow {
    bool requested = false;
    PortGeometry geometry;
    PortFlowSettings settings;
    double referencePressurePa = 0.0;
    FlowfieldMesh mesh;  // no cells when none was made
    PortFlowResult result;
    QString note;
};

struct ValidationBodyFlow {
    bool requested = false;
    BodyProfile profile;
    BodyMeshSettings meshSettings;
    FlowfieldMesh mesh;  // no cells when none was made
    BodyFlowSettings settings;
    BodyFlowResult result;
    QString note;
};

// The choked-throat chamber pressure of a mass flow through a throat of diameter d:
// ṁ·√(R·T) / (A_t·√γ·(2/(γ+1))^((γ+1)/(2(γ−1)))); 0 when an input is not above 0 (γ above 1).
double chokedChamberPressurePa(double massFlowKgS, double throatDiameterM, double gamma, double gasConstant,
                               double temperatureK);

// Nothing happens for an empty object.
ValidationPortFlow runPortFlowCase(const QJsonObject& object, const ProjectData& project,
                                   const EngineSolveResult& result);
ValidationBodyFlow runBodyFlowCase(const QJsonObject& object, const ProjectData& project);

// The body of diameter 1 the flow cases share: a nose of the given fineness on 401 stations
// clustered at the tip, then a cylinder of `cylinderCalibres` diameters.
BodyProfile unitNoseBody(NoseShape shape, double fineness, double cylinderCalibres);
// A cone of half-angle θ and length L on a cylinder of length C.
BodyProfile coneBody(double halfAngleDeg, double lengthM, double cylinderLengthM);

// "Port flow: %1 cells, %2 (%3 s)" and "Body flow: ..." for the report.
QString portFlowLine(const ValidationPortFlow& run);
QString bodyFlowLine(const ValidationBodyFlow& run);

}  // namespace thlm
