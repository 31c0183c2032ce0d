#pragma once

// The mesh and flow settings of a 3-D vehicle flow solve, as plain values. A kept wind-tunnel study
// stores the settings it was solved with; what each value means is the 3-D solver's. A default
// record is the "not known" state a study starts from: every number 0, every flag false except
// secondOrder.

#include <QtGlobal>

namespace thlm::aero3d {

struct MeshSettings {
    qint32 bodyColumns = 0;
    qint32 aheadColumns = 0;
    qint32 wakeColumns = 0;
    qint32 radialCells = 0;
    qint32 finSpanCells = 0;
    qint32 wakeRadialCells = 0;
    qint32 azimuthalCells = 0;
    double aheadLengths = 0.0;
    double wakeLengths = 0.0;
    double farRadiusLengths = 0.0;
    double firstCellM = 0.0;
    double finFirstAngleRad = 0.0;
    double nozzleExitRadiusM = 0.0;
    bool finInPitchPlane = false;
};

struct FlowSettings {
    qint32 firstOrderIterations = 0;
    qint32 maxIterations = 0;
    qint32 sweeps = 0;
    double freeStreamTurbulenceRatio = 0.0;
    double pitchRateRadS = 0.0;
    double tolerance = 0.0;
    double cfl = 0.0;
    double freezeLimiterBelow = 0.0;
    double jetPressurePa = 0.0;
    double jetTemperatureK = 0.0;
    double jetVelocityMS = 0.0;
    double jetGamma = 0.0;
    double jetGasConstantJKgK = 0.0;
    bool secondOrder = true;
    bool jet = false;
};

}  // namespace thlm::aero3d
