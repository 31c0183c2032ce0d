#pragma once

// The metric families read from a case's actions and from the readers and builders the suite
// calls on the case's project and texts: sizing, sensitivity, dispersion, drawing, motorfile,
// dxfoutline, library, openmotor, launch, vehicle.at, oxygen and grain.

#include "validation/validation_case_run.h"

#include <QString>

namespace thlm::validation {

// Each is true when its family recognised the name (the value, possibly NaN, in actual) and false
// for an unknown name. The sensitivity and dispersion studies run on the first check that needs
// them and are kept in the run.
bool sizingMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool sensitivityMetric(ValidationCaseRun& run, const QString& metric, double& actual);
bool dispersionMetric(ValidationCaseRun& run, const QString& metric, double& actual);
bool libraryMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool openMotorMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool launchMetric(const ValidationCaseRun& run, const QString& metric, double& actual);

bool drawingMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool motorFileMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool dxfOutlineMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool buildUpAeroMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool oxygenMetric(const ValidationCaseRun& run, const QString& metric, double& actual);
bool grainMetric(const ValidationCaseRun& run, const QString& metric, double& actual);

// The inputs of the case's project that a round trip of its file must keep: the second stage's
// and the flight's recovery ("stage2.", "flight.drogueDiameterM" and the like), and the reference
// main canopy for the flown vehicle ("parachute.diameterM").
bool projectInputMetric(const ValidationCaseRun& run, const QString& metric, double& actual);

}  // namespace thlm::validation
