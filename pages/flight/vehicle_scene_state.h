#pragma once

// The Vehicle card's content for one instant of the last flight: the scene to draw, whether the
// instant slider may move, the nine readouts, the note and the mass and stability tables.

#include "pages/flight/flight_result_rows.h"
#include "flight/pictures/vehicle_scene.h"

#include <QStringList>

#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct VehicleCardState {
    VehicleScene scene;
    bool sliderEnabled = false;
    QStringList readouts;  // Time, Altitude, Airspeed, Mach, Mass, CG, CP, Margin, Drag coefficient
    QString note;          // the build's warnings
    QList<QStringList> massRows;       // Part, Mass, Station
    QList<QStringList> stabilityRows;  // Part, normal-force slope, centre of pressure
};

// `project` carries the Flight tab's inputs; `result` is null without a solve. `sliderValue` is
// 0..1000 of the ascent from lift-off to apogee; it counts only while the slider is enabled.
VehicleCardState vehicleCardState(const ProjectData& project, const EngineSolveResult* result, bool stale,
                                  int sliderValue);

// A curve's value at t: linear between samples, held at the ends; 0 for an empty curve or one
// whose length differs from the times.
double curveValueAt(const std::vector<double>& timeS, const std::vector<double>& values, double t);

}  // namespace thlm
