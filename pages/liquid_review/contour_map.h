#pragma once

// The heat map of a two-dimensional sweep: cells coloured from blue through white to red by the
// metric, grey where a point did not solve, with tick labels, axis titles and a colour legend.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <vector>

namespace thlm {

struct ContourGrid {
    QList<double> x;             // display values, at most 40
    QList<double> y;
    std::vector<double> values;  // row-major by y: element j·nx + i; NaN where a point failed
    QString metricTitle;
    QString xTitle;
    QString yTitle;
};

// The range of the finite values and how many there are; minimum > maximum when there are none.
struct ContourRange {
    double minimum = 0.0;
    double maximum = 0.0;
    int count = 0;
};
ContourRange contourRange(const std::vector<double>& values);

// The colour of t in [0, 1] (clamped): below 0.5 (⌊510t⌋, ⌊510t⌋, 255), from 0.5 on
// (255, ⌊510(1−t)⌋, ⌊510(1−t)⌋). NaN gives #CCCCCC.
QColor contourColor(double t);

// Cell width 560 / nx and height 360 / ny (integer division), each at least 12 px.
QSize contourCellSize(int nx, int ny);
// The image size: the plot (nx and ny cells) and a margin of 136 × 72 px.
QSize contourImageSize(int nx, int ny);
// Tick indices 0, k, 2k, ... below count, with k = count / divisor (integer division) but at least 1.
QList<int> contourTickIndices(int count, int divisor);

// The map of a grid whose values span more than one number; a null image otherwise, and where the
// picture could not have its memory.
QImage drawContourMap(const ContourGrid& grid);

} // namespace thlm
