#pragma once

// Everything the vehicle section drawing needs, copied whole into the view: the built vehicle,
// its state at the shown instant, the centre of pressure and the texts around the drawing.

#include "project/vehicle_inputs.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <QString>

namespace thlm {

struct VehicleScene {
    bool hasVehicle = false;  // when false only `message` is drawn
    QString message;
    VehicleBuild build;
    VehicleInputs vehicle;  // its mass items are drawn
    bool massKnown = false;
    VehicleMassState mass;  // at the shown instant
    bool cpKnown = false;
    double cpStationM = 0.0;
    double marginCal = 0.0;
    bool cgTrackKnown = false;
    double cgLiftoffM = 0.0;
    double cgBurnoutM = 0.0;
    bool burning = false;
    bool stale = false;
    double stageJointStationM = -1.0;  // -1: no joint
    QString caption;
    bool compact = false;  // a small picture without labels, bars or margins
};

}  // namespace thlm
