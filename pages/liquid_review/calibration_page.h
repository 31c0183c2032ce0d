#pragma once

// The Calibration page: measured hot-fire inputs (blank means "not measured"), their reading into
// SI values, and the result cards of a reduction.

#include "engine/hotfire_reduction.h"

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace thlm {

struct LiquidReviewPages;

// Builds the page's content into `pages` (without the scroll area); the Analyze button is left
// to the window.
QWidget* buildCalibrationPage(LiquidReviewPages& pages);
// Relabels the unit-bearing input labels in the current unit system.
void relabelCalibrationInputs(LiquidReviewPages& pages);

// A measured value: present only for a trimmed text that reads as a finite C-locale number,
// converted to SI by `toSi`.
MeasuredValue readMeasuredValue(const QLineEdit* edit, const std::function<double(double)>& toSi);
// An orifice count: a base-10 whole number in 32 bits above 0, else 0 (not given).
int readMeasuredCount(const QLineEdit* edit);
// The page's inputs as the reduction takes them, converted by the current unit system.
MeasuredTestData measuredTestDataFromPage(const LiquidReviewPages& pages);

// Replaces the results panel's cards by those of `result`; the two pill styles are the theme's
// green and amber ones.
void showCalibrationResults(QWidget* panel, const CalibrationResult& result, const QString& availablePill,
                            const QString& unavailablePill);

} // namespace thlm
