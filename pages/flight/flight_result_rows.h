#pragma once

// The two label/value tables of the Flight results page: the flight from lift-off to landing
// (second stage, spent booster and fin flutter included) and the stability parameters of the
// analysed vehicle, in display order and in the current unit system.

#include <QList>
#include <QPair>
#include <QString>

namespace thlm {

struct FlightInputs;
struct FlightResult;

using TextRows = QList<QPair<QString, QString>>;

// `inputs` are the solved project's flight inputs (for the wind phrase of the distances).
TextRows flightTableRows(const FlightInputs& inputs, const FlightResult& result);
// Empty unless the vehicle was analysed.
TextRows stabilityParameterRows(const FlightResult& result);
// How the spent booster comes down before its canopies: nose first, tumbling from separation, or
// nose first until its margin reaches zero.
QString boosterTumblingPhrase(const FlightResult& result);

}  // namespace thlm
