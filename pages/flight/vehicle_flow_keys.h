#pragma once

// The key texts of the vehicle flows: each is made of exactly the inputs its flow depends on,
// read from the project as last solved and its result, and is only ever compared for equality.

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// Burn time, total impulse, apogee and lift-off mass, 12 significant digits each.
QString launchFlowKeyOf(const EngineSolveResult& result);

// The body's outline and the launch site's air (altitude to 6 significant digits).
QString bodyFlowKeyOf(const ProjectData& solved);

// The body key with the fin sets.
QString body3dSweepKeyOf(const ProjectData& solved);

// The sweep key with the lift-off centre of gravity and the motor jet: with the jet on, the burn
// instant chosen for the motor's flow and the count of motor solves.
QString body3dKeyOf(const ProjectData& solved, const EngineSolveResult& result, bool jetOn, long motorSolveCount);

// The 3-D key with the flight's apogee, time to apogee, highest Mach number and angle of attack.
QString flightRunKeyOf(const QString& body3dKey, const EngineSolveResult& result);

}  // namespace thlm
