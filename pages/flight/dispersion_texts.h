#pragma once

// The texts around a dispersion run and the sensitivity table: the rich-text summary under the
// landing map, the status lines, and the signed changes of the sensitivity rows.

#include <QString>
#include <QStringList>

namespace thlm {

struct FlightDispersionResult;
struct FlightSensitivityRow;

// "<b>97 of 100 flights landed.</b><br>Apogee …" with heights in the current unit system.
QString dispersionNoteText(const FlightDispersionResult& result);
// "Dispersion: %1 flights." after a run that landed enough flights, else "Dispersion not run: "
// and the run's message ("Stopped." after Cancel).
QString dispersionStatusText(const FlightDispersionResult& result);

// "%1%2 %3": "+" or "−" (U+2212) from `signValue`, nothing at 0; the magnitude of `shownValue`.
QString signedChangeText(int decimals, const QString& unit, double signValue, double shownValue);

// The four cells of a sensitivity row; a row that did not fly has "Not flown: <reason>" second
// and nothing after it. In US customary units "+1 m/s" in the label reads "+3.28 ft/s".
QStringList sensitivityRowCells(const FlightSensitivityRow& row);

}  // namespace thlm
