#pragma once

// The 3-D flow action of a validation case: the half-model mesh around a cone, a nose-cylinder or
// the project's vehicle, and, as the case's "aero3d" object asks, the motor's jet, one steady flow
// or a sweep, the restart checks, a time-accurate march with step refinement and a run along the
// solved flight. Everything is run once, synchronously and uncancelled; the "aero3d." metrics read
// the result.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flight_run.h"
#include "aero3d/flow_result.h"
#include "aero3d/sweep.h"
#include "project/project_data.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace thlm {

struct Aero3dCaseResult {
    bool requested = false;
    QString note;  // why a run did not happen or failed

    std::vector<VehicleFinPlaced> fins;  // the placed fin sets the mesh was made with
    aero3d::Mesh mesh;
    aero3d::MeshMeasures measures;

    bool jetRequested = false;
    aero3d::FlowSettings::Jet jet;
    double jetExitRadiusM = 0.0;
    double motorMassFlowKgS = 0.0;  // at the jet's instant

    bool flowRequested = false;
    aero3d::FlowResult flow;

    bool sweepRequested = false;
    aero3d::SweepResult sweep;

    bool restartValid = false;
    bool refusesOtherCondition = false;
    bool takesSameCondition = false;

    bool transientRequested = false;
    aero3d::FlowResult transient;
    bool refined = false;
    double cnSteps = 0.0;        // CN(N) at the refinement time
    double cnTwiceSteps = 0.0;   // CN(2N)
    double cnFourSteps = 0.0;    // CN(4N)

    bool flightRunRequested = false;
    aero3d::FlightRun flightRun;
    double mappingError = 0.0;
    double liftSign = 1.0;
    int liftInstants = 0;
    int iterationsPerInstant = 0;
    std::vector<double> checkCn;  // a steady solve from the free stream at each frame
    std::vector<double> freshCn;  // the same limited to the iterations per instant
};

// Nothing happens for an empty object. `project` is the case's project after its actions; the jet
// and the flight run solve it again for their motor and flight.
Aero3dCaseResult runAero3d(const QJsonObject& object, const ProjectData& project);

// The flow model named by the case: "inviscid", "laminar" or "turbulent"; false for another text.
bool aero3dFlowModelFromText(const QString& text, aero3d::FlowModel& model);

}  // namespace thlm
