#pragma once

// The moments of a solved flight at which a run solves the 3-D flow, and the motor's jet at the
// moments it burns. The mesh is of the whole vehicle as it leaves the pad, so a span ends at
// apogee, or at stage separation for a two-stage flight.

#include "project/aero3d_settings.h"

#include <QString>

#include <vector>

namespace thlm {
struct FlightResult;
struct EngineSolveResult;
}  // namespace thlm

namespace thlm::aero3d {

struct FlightSpan {
    double startS = 0.0;
    double endS = 0.0;
    QString endLabel;  // empty, "apogee" or the separation text
};

struct FlightInstant {
    double timeS = 0.0;
    double altitudeM = 0.0;
    double mach = 0.0;
    double alphaDeg = 0.0;
    double airspeedMS = 0.0;
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    double cgStationM = 0.0;
    double thrustN = 0.0;
    FlowSettings::Jet jet;
};

FlightSpan flightSpan(const FlightResult& flight, double fromS, double toS);

// At most count instants, evenly over the part of the span flown at minMach or faster.
std::vector<FlightInstant> flightInstants(const FlightResult& flight, double launchAltitudeM, int count, double fromS,
                                          double toS, double minMach);

// The nozzle-exit jet of a solid or hybrid motor at a flight time from its burn curve, or, for a
// negative time or another engine, the exit state the result holds now. Changes result.
bool motorJet(EngineSolveResult& result, double timeS, FlowSettings::Jet& jet, double& exitRadiusM, QString& error);

// Gives every burning instant its jet; message is empty when all got one.
void addMotorJet(std::vector<FlightInstant>& instants, const EngineSolveResult& result, QString& message);

}  // namespace thlm::aero3d
