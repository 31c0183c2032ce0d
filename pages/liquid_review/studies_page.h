#pragma once

// The Studies page: the 1-D sweep and 2-D contour controls, the sweep chart and metric row, the
// contour map and the results table.

#include <QString>

class QWidget;

namespace thlm {

struct LiquidReviewPages;

// Builds the page into `pages`; the buttons' clicks are left to the window, except the mode and
// X-axis rows, whose effects stay on the page.
QWidget* buildStudiesPage(LiquidReviewPages& pages);

// The axis table's default range of a swept key as display texts (the X row's "defStart",
// "defEnd" and "defStep"); the label of the axis button.
struct StudyAxisDefaults {
    QString label;
    QString start;
    QString end;
    QString step;
};
StudyAxisDefaults studyAxisDefaults(const QString& key);

// What the sweep chart says before any sweep has run.
QString sweepChartEmptyText();

// The visibility of the 1-D and 2-D controls, chart, map and table for a mode key ("2d" or else).
void showStudyMode(LiquidReviewPages& pages, const QString& modeKey);

// The current contour map placeholder style in the given colours.
QString contourMapPlaceholderStyle(const QString& background, const QString& border, const QString& text);

} // namespace thlm
