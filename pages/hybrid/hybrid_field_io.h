#pragma once

// Writing and reading the number fields of the hybrid pages; every reader takes the text as it
// stands, in the unit shown.

class QLineEdit;

namespace thlm {

// Short form (numberCellText) of a shared unit kind ("length", "pressure", "force", "mass_flow",
// "mass" or none); empty when the value is not above 0.
void showHybridShort(QLineEdit* edit, double siValue, const char* kind, bool emptyUnlessPositive = true);
// Six significant digits of value × scale; empty when the value is not above 0 and `emptyUnlessPositive`.
void showHybridSixDigits(QLineEdit* edit, double value, double scale, bool emptyUnlessPositive);
// °C or °F, six significant digits; empty at or below 0 K.
void showHybridTemperature(QLineEdit* edit, double kelvin);
// L or in³, six significant digits; empty when not above 0.
void showHybridVolume(QLineEdit* edit, double cubicMetres);

// The lenient readers: the typed number converted; `fallback` for text that does not read (an
// empty text included).
double hybridTemperatureValue(const QLineEdit* edit, double fallback);
double hybridVolumeValue(const QLineEdit* edit, double fallback);
// A plain number divided by `scale` (a percentage has 100).
double hybridScaledValue(const QLineEdit* edit, double scale, double fallback);

// Whether the trimmed text is empty.
bool hybridFieldEmpty(const QLineEdit* edit);

} // namespace thlm
