#pragma once

// Runs one axisymmetric flowfield solve, steady or time-accurate, in the background: it meshes the
// nozzle, marches, turns every solver callback into one queued progress sample and ends with
// exactly one `finished`. Its only inputs are the request and the cancel flag; it never touches the
// page, the project or a widget.

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"
#include "flowfield/transient/transient_settings.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace thlm {

struct FlowfieldGpuResidentOps;

struct FlowfieldSolveRequest {
    ProjectData project;
    EngineSolveResult engineResult;
    EngineProfile profile;
    FlowfieldSolution referenceSolution;
    FlowfieldMeshSettings meshSettings;
    EulerSolverSettings solverSettings;  // its two callbacks are replaced by the worker's own
    std::vector<EulerConservedState> previousState;
    bool restartFromPrevious = false;  // steady runs only
    QString solveKey;
    FlowfieldSolveMode solveMode = FlowfieldSolveMode::Steady;
    TransientSolveSettings transientSettings;
    std::vector<BcProfileBinding> profileBindings;
    // The device layer's resident operations (flowfieldMetalResidentOps()), so that a Metal GPU
    // request marches resident on the device; null keeps every march on the CPU.
    const FlowfieldGpuResidentOps* residentOps = nullptr;
};

struct FlowfieldSolveProgress {
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    int iteration = 0;
    double residual = 0.0;
    double elapsedSeconds = 0.0;
    double cfl = 0.0;
    QString status;
    bool transient = false;
    std::int64_t physicalStep = 0;
    double physicalTime = 0.0;
    double dt = 0.0;
    double maxCfl = 0.0;
    double updateDensity = kNaN;
    double updateMomentum = kNaN;
    double updateEnergy = kNaN;
    double updateTurbulence = kNaN;
    double massImbalance = kNaN;
    double outletMassFlow = kNaN;
    double outletMomentumFlux = kNaN;
    double outletMeanPressure = kNaN;
    double peakMach = kNaN;
    bool liveStatsFresh = false;
    int retriesThisStep = 0;
    std::int64_t retriesTotal = 0;
    double minDensity = kNaN;
    double minPressure = kNaN;
    double domainMass = kNaN;
};

struct FlowfieldSolveOutput {
    QString solveKey;
    QString strategyLabel;
    int maxIterations = 0;
    double tolerance = 0.0;
    FlowfieldMeshSettings meshSettings;
    EulerSolverSettings solverSettings;
    FlowfieldMesh mesh;
    EulerSolverResult result;
    QString restartNote;
    bool transient = false;
    TransientSolveResult transientResult;
};

// Whether the run stopped because the memory it needed ran out: in its mesh, its march or the
// worker itself.
bool flowfieldSolveRanOutOfMemory(const FlowfieldSolveOutput& output);

// The sample the worker emits before meshing: its starting CFL from the solver settings.
double flowfieldSolveStartingCfl(const EulerSolverSettings& settings);

class FlowfieldSolveWorker : public QObject {
    Q_OBJECT
public:
    explicit FlowfieldSolveWorker(FlowfieldSolveRequest request, QObject* parent = nullptr);

    // Any thread, any time; repeated calls change nothing.
    void requestCancel();

public slots:
    void solve();

signals:
    void progress(const thlm::FlowfieldSolveProgress& sample);
    void finished(const thlm::FlowfieldSolveOutput& output);

private:
    FlowfieldSolveRequest request;
    std::atomic<bool> cancelRequested{false};
};

}  // namespace thlm

Q_DECLARE_METATYPE(thlm::FlowfieldSolveProgress)
Q_DECLARE_METATYPE(thlm::FlowfieldSolveOutput)
