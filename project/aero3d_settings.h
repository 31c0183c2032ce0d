#pragma once

// The mesh and flow settings of a 3-D vehicle flow solve, as plain values: one definition, used by
// the solver and stored by a kept wind-tunnel study. The defaults are the solver's own; a study
// records whether it knows the settings it was solved with (settingsKnown) and writes none when it
// does not.

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

namespace thlm::aero3d {

struct FlowResult;

struct MeshSettings {
    qint32 bodyColumns = 160;
    qint32 aheadColumns = 30;
    qint32 wakeColumns = 50;
    qint32 radialCells = 70;
    qint32 finSpanCells = 24;
    qint32 wakeRadialCells = 20;
    qint32 azimuthalCells = 48;
    double aheadLengths = 0.5;
    double wakeLengths = 1.0;
    double farRadiusLengths = 0.8;
    double firstCellM = 0.0;        // 0: inviscid, 0.002 of the outer radius
    double finFirstAngleRad = 0.0;  // 0: chosen from the first cell or the azimuthal count
    double nozzleExitRadiusM = 0.0;
    bool finInPitchPlane = true;  // every fin set turned by half its spacing
    bool sting = false;
};

enum class FlowModel : int { Inviscid = 0, Laminar = 1, Turbulent = 2 };

// ρ, u, v, w, p.
using CellState = std::array<double, 5>;

struct FlowSettings {
    // The motor's jet through the mesh's nozzle exit.
    struct Jet {
        bool on = false;
        double exitPressurePa = 0.0;
        double exitTemperatureK = 0.0;
        double exitVelocityMS = 0.0;  // axial, along +x
        double gamma = 0.0;
        double gasConstantJKgK = 0.0;
    };

    FlowModel model = FlowModel::Inviscid;
    double freeStreamTurbulenceRatio = 3.0;
    double mach = 2.0;
    double alphaRad = 0.0;
    double pressurePa = 101325.0;
    double temperatureK = 288.15;
    double pitchRateRadS = 0.0;
    double momentReferenceXM = 0.0;
    bool secondOrder = true;
    qint32 firstOrderIterations = 50;
    qint32 maxIterations = 6000;
    double tolerance = 1e-5;
    double cfl = 10.0;
    qint32 sweeps = 4;
    double freezeLimiterBelow = 0.001;
    qint32 threads = 0;  // 0 or less: chosen from the hardware
    double timeStepS = 0.0;  // above 0: time-accurate
    qint32 steps = 0;
    qint32 innerIterations = 30;
    double innerTolerance = 1e-6;
    double innerDrop = 0.01;
    qint32 frameInterval = 1;
    std::function<bool(int step, double timeS, const FlowResult&)> onFrame;
    Jet jet;
    std::vector<CellState> initialState;
    std::vector<double> initialExhaustFraction;
    std::vector<double> initialNuTilde;
    std::function<bool(int iteration, double updateRms)> onProgress;
};

}  // namespace thlm::aero3d
