#pragma once

// The machine-readable object of one solve result: the liquid-engine form with its performance,
// chemistry, stations, geometry, feed, cooling, injector and nozzle screens (and the steady
// flowfield result when one is attached), or the motor form for
// solid, hybrid, unrecognized and vehicle-flight results. Pure; never fails. Numbers that are not
// finite are written as null.

#include "project/engine_station_state.h"
#include "project/solve_result.h"

#include <QJsonObject>
#include <QString>

namespace thlm {

struct EulerSolverResult;
struct TransientSolveResult;

QJsonObject solveResultToJson(const EngineSolveResult& result);
// With a steady flowfield result attached (null: none): a liquid result nests it as
// "flowfield_studio"; the motor forms ignore it.
QJsonObject solveResultToJson(const EngineSolveResult& result, const EulerSolverResult* steady);
// With a time-accurate result attached as well (null: none): a liquid result nests it as
// "flowfield_transient"; the motor forms ignore both.
QJsonObject solveResultToJson(const EngineSolveResult& result, const EulerSolverResult* steady,
                              const TransientSolveResult* transient);

// One station's gas state, checked first: an implausible state carries only its reason.
QJsonObject stationStatesJson(const EngineStationState& station, ResultFidelity fidelity, bool isThroat);

QJsonObject injectorJson(const InjectorSide& side);

// The station-source key of a fidelity: "validation_failure", "placeholder", "isentropic_estimate",
// "embedded_cea_table" or "chemical_equilibrium".
QString stationSourceKey(ResultFidelity fidelity);

// The flown motor file: only "defined" false for an empty curve.
QJsonObject flownMotorFileToJson(const MotorFileData& file);

// The viewer block of a result written without a viewer.
QJsonObject viewerBackendJson();

}  // namespace thlm
