#pragma once

// The metrics read from a case's solve result: summary, performance, geometry, feed, injector,
// cooling, gas states, the solid and hybrid motor results, the flight and vehicle results, the burn
// history and its RASP export, and the property models that take their state from the name
// ("n2o.", "atmosphere.").

#include "project/solve_result.h"

#include <QString>

namespace thlm {

// True when the name is recognised, with its value (NaN when there is nothing to measure) in
// actual; false for an unknown name. Never reports an error text.
bool checkEngineMetrics(const EngineSolveResult& result, const QString& metric, double& actual);

namespace validation {

// The families behind checkEngineMetrics, each true when it recognised the name.
bool liquidEngineMetric(const EngineSolveResult& result, const QString& metric, double& actual);
bool solidMotorMetric(const EngineSolveResult& result, const QString& metric, double& actual);
bool hybridMotorMetric(const EngineSolveResult& result, const QString& metric, double& actual);
bool nitrousOxideMetric(const QString& metric, double& actual);
bool flightMetric(const EngineSolveResult& result, const QString& metric, double& actual);
bool atmosphereMetric(const QString& metric, double& actual);
bool vehicleResultMetric(const EngineSolveResult& result, const QString& metric, double& actual);
bool burnMetric(const EngineSolveResult& result, const QString& metric, double& actual);

}  // namespace validation

}  // namespace thlm
