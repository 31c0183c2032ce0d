#pragma once

// The launch replay's scene: a solved flight flattened into the vertical plane through the pad and
// the landing point, with the vehicle built for drawing, and the one answer to where the vehicle
// is, how it points and in which phase it is at a flight time. The picture, the replay widget and
// the launch video all read it, so the three agree.

#include "project/flight_inputs.h"
#include "project/vehicle_inputs.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <QPolygonF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct LaunchFlow;
struct ProjectData;

struct LaunchScene {
    bool ok = false;
    QString message;
    std::vector<double> timeS;
    std::vector<double> altitudeM;
    std::vector<double> rangeM;
    std::vector<double> velocityMS;
    std::vector<double> airspeedMS;
    std::vector<double> thrustN;
    std::vector<double> mach;
    std::vector<double> attitudeDeg;  // empty unless the flight solved pitch dynamics
    double railLengthM = 0.0;
    double railTiltDeg = 0.0;
    FlightInputs wind;  // only the wind inputs are copied in
    std::array<double, 2> planeDirection{1.0, 0.0};
    double liftoffTimeS = 0.0;
    double railExitTimeS = -1.0;
    double burnoutTimeS = 0.0;
    double apogeeTimeS = 0.0;
    double landingTimeS = 0.0;
    double apogeeM = 0.0;
    double apogeeRangeM = 0.0;
    double burnoutAltitudeM = 0.0;
    double landingRangeM = 0.0;
    double landingDistanceM = 0.0;
    double parachuteDiameterM = 0.0;
    double drogueDiameterM = 0.0;
    double mainDeployTimeS = -1.0;
    std::array<double, 2> padOffsetM{0.0, 0.0};
    bool vehicleBuilt = false;
    VehicleBuild build;
    VehicleInputs vehicleInputs;
    std::shared_ptr<const EngineSolveResult> solve;
    double vehicleLengthM = 0.0;
    double bodyDiameterM = 0.0;
    std::vector<QPolygonF> outlines;  // vehicle frame: x from the nose tip aft, y radial
    std::shared_ptr<const LaunchFlow> launchFlow;
    std::shared_ptr<const LaunchScene> sustainer;
    double separationTimeS = -1.0;
    double motorClockOriginS = 0.0;
    double ignitionTimeS = 0.0;
    std::vector<double> boosterTimeS;
    std::vector<double> boosterAltitudeM;
    std::vector<double> boosterRangeM;
    double boosterLandingDistanceM = 0.0;
};

enum class LaunchPhase { OnPad = 0, OnRail = 1, Burning = 2, Coasting = 3, UnderParachute = 4, Falling = 5, Landed = 6 };

struct LaunchState {
    double xM = 0.0;
    double yM = 0.0;
    double altitudeM = 0.0;
    double attitudeRad = 0.0;
    double cgStationM = 0.0;
    LaunchPhase phase = LaunchPhase::OnPad;
};

// Never fails: without a solved flight of two samples or more, ok is false with the reason.
LaunchScene launchSceneFor(const ProjectData& project, const EngineSolveResult& solve);

// The span of the flight's ranges and booster ranges, always including the pad (0).
void launchExtent(const LaunchScene& scene, double& lowest, double& highest);

// "Lands <distance> from the pad".
QString launchLandingLabel(const LaunchScene& scene);

// A distance in the display unit system: km from 1000 m in SI, else decimals by magnitude.
QString launchDistanceText(double metres);

QString launchPhaseName(LaunchPhase phase);

// The scene shown at a time: the sustainer's after separation, else the scene itself.
const LaunchScene& launchShownScene(const LaunchScene& scene, double timeS);

// A series parallel to `times`, linear between samples and held at the ends; 0 when the lengths
// differ or there are no samples.
double launchSeriesAt(const std::vector<double>& times, const std::vector<double>& values, double t);

LaunchState launchStateAt(const LaunchScene& scene, double timeS, VehicleMassState* massOut = nullptr);

}  // namespace thlm
