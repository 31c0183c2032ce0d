#pragma once

// Chart heights that keep a long rotated y-axis title whole: the chart draws that title along the
// plot's height and cuts what does not fit.

#include <QFont>

class SimpleLineChart;

namespace thlm {

// The font the chart draws its axis titles in: two points under its own, at least eight.
QFont chartAxisTitleFont(const SimpleLineChart& chart);

// The least height, never below `floor`, at which the chart, `width` wide, draws its y-axis title
// whole.
int chartHeightForYTitle(const SimpleLineChart& chart, int width, int floor);

}  // namespace thlm
