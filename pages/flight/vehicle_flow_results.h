#pragma once

// The vehicle flow results the window keeps after each flow command, each with the key text of
// the inputs it was solved for (vehicle_flow_keys.h): a result is shown as current only while
// the key of the present inputs equals the one recorded.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "aero3d/sweep.h"
#include "project/vehicle_inputs.h"
#include "smallflow/body_flow.h"
#include "smallflow/body_flow_picture.h"
#include "smallflow/launch_flow.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace thlm {

// The conditions of one 3-D solve; model 0 inviscid, 1 laminar, 2 turbulent (Spalart-Allmaras).
struct Body3dRequest {
    double mach = 0.0;
    double alphaDeg = 0.0;
    int model = 0;
};

struct VehicleFlowResults {
    std::shared_ptr<const LaunchFlow> launchFlow;
    QString launchFlowSolvedKey;

    std::shared_ptr<const BodyFlowPicture> bodyFlowPicture;
    std::vector<double> cfdDragMach;  // the CFD drag table, one pressure drag coefficient a Mach number
    std::vector<double> cfdDragCd;
    QString bodyFlowSolvedKey;

    std::shared_ptr<const aero3d::Mesh> body3dMesh;
    std::shared_ptr<const aero3d::FlowResult> body3dResult;
    BodyProfile body3dProfile;
    Body3dRequest body3dRequest;
    QString body3dSolvedKey;
    // The settings and history of the last successful 3-D solve, tagged with the result they belong to.
    aero3d::MeshSettings body3dMeshSettings;
    aero3d::FlowSettings body3dFlowSettings;
    std::shared_ptr<const aero3d::FlowResult> body3dSettingsResult;
    std::vector<std::pair<int, double>> body3dHistory;
    std::shared_ptr<const aero3d::FlowResult> body3dHistoryResult;
    // Counts the 3-D solves started; the self-tests compare it around a request.
    int flowSolveSerial = 0;
    // The last 3-D solve asked for gave up for want of memory, its mesh's or its solve's (the
    // reason it gave says so): a capture then ends in its memory form.
    bool lastBody3dOutOfMemory = false;
    // The self-tests' stop hook of a solve on the calling thread: false stops it.
    std::function<bool()> testKeepSolving;
    // The jet of a solve whose caller passes its own mesh settings: off but while the self-tests'
    // studio solve with the jet runs.
    aero3d::FlowSettings::Jet testJet;

    aero3d::SweepResult aeroSweep;
    VehicleAeroTable aeroTableFromProject;
    double aeroSweepMomentReferenceM = 0.0;
    int aeroSweepModel = 0;
    int aeroSweepCells = 0;
    QString aeroSweepSolvedKey;

    QString flightRunSolvedKey;

    // The 3-D result last kept as a wind-tunnel study, and the id of the record made from it.
    std::shared_ptr<const aero3d::FlowResult> lastKeptStudyResult;
    QString lastKeptStudyId;
};

}  // namespace thlm
