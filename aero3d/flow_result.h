#pragma once

// One 3-D solution over the half model: the cell states, the loads of each part of the surface
// doubled to the whole vehicle, the coefficients, wall samples and the caveats. It holds no
// convergence history; callers collect that from the progress callback.

#include "aero3d/aero3d_mesh.h"
#include "project/aero3d_settings.h"

#include <QString>

#include <utility>
#include <vector>

namespace thlm::aero3d {

// Air throughout the 3-D solver.
inline constexpr double kAirGamma = 1.4;
inline constexpr double kAirGasConstant = 287.05307204706463;
inline constexpr double kAirCp = 1004.6857521647264;
inline constexpr double kAirGammaR = 401.87430086589046;
inline constexpr double kAirGammaMinusOne = 0.3999999999999999;  // where the start energy is formed

struct PartLoad {
    QString name;
    double normalForceN = 0.0;  // along +y
    double axialForceN = 0.0;   // along +x
    double momentNm = 0.0;      // about the moment reference
    double frictionAxialN = 0.0;
};

struct WallSample {
    Vec3 centre;
    Vec3 normal;  // out of the fluid cell into the wall
    int part = 0;
    double areaM2 = 0.0;
    double pressurePa = 0.0;
    Vec3 shearPa;
    double frictionVelocityMS = 0.0;
    double yPlus = 0.0;
};

struct FlowResult {
    bool ok = false;
    bool converged = false;
    QString message;
    // The message is memory that ran out: the solve's own, its workers' stacks, or a callback's.
    bool outOfMemory = false;
    std::vector<CellState> cellStates;
    int iterations = 0;
    double updateRms = 0.0;
    int limiterHeldFrom = -1;
    double finalCfl = 0.0;
    bool jetOn = false;
    FlowModel model = FlowModel::Inviscid;
    double mach = 0.0;
    double alphaRad = 0.0;
    double pitchRateRadS = 0.0;
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    std::vector<double> exhaustFraction;
    double jetGamma = 0.0;
    double jetGasConstant = 0.0;
    double jetMassFlowKgS = 0.0;
    double jetThrustN = 0.0;
    double exhaustOutflowKgS = 0.0;
    int steps = 0;
    double timeS = 0.0;
    int relaxedSteps = 0;
    int cflCutFrom = -1;
    double seconds = 0.0;
    double speedMS = 0.0;
    double dynamicPressurePa = 0.0;
    double referencePressurePa = 0.0;
    double gamma = 0.0;
    double gasConstant = 0.0;
    std::vector<PartLoad> parts;
    double cn = 0.0;
    double ca = 0.0;
    double cm = 0.0;
    double xcpM = 0.0;
    double referenceAreaM2 = 0.0;
    double referenceLengthM = 0.0;
    double caFriction = 0.0;
    std::vector<double> eddyViscosityRatio;
    std::vector<double> nuTilde;
    double yPlusMax = 0.0;
    double yPlusMean = 0.0;
    std::vector<WallSample> wallSamples;
    int sweeps = 0;
    QString note;
};

// Blocking; runs on the caller's thread with a worker group of its own, joined before it returns.
// Refusals, failures and stops are results (ok false with a sentence). A callback that runs out of
// memory, or could not start a thread, ends the solve as memory that ran out, never as a stop.
FlowResult solveFlow(const Mesh& mesh, const FlowSettings& settings);

// γ and R of air mixed by mass with the exhaust gas.
std::pair<double, double> mixtureGas(double exhaustFraction, double exhaustGamma, double exhaustGasConstant);

double freeStreamSpeedMS(double mach, double temperatureK);

// The settings check of a solve: an empty text when the settings may be solved on the mesh.
QString flowSettingsProblem(const Mesh& mesh, const FlowSettings& settings);

// The worker threads a solve uses: the setting when above 0, else the hardware count less two
// from four threads up and one below that.
int solveThreads(int setting, unsigned hardwareThreads);

}  // namespace thlm::aero3d
