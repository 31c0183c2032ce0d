#pragma once

// The curves and the spread note of the hybrid Propellants page's law chart.

#include "project/regression_law.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace thlm {

// 61 points (flux in kg/m²·s, rate in mm/s) at equal steps of log flux from `fromFlux` to `toFlux`,
// both ends included; none unless the coefficient is above 0 and 0 < from < to.
std::vector<QPointF> regressionCurvePoints(const RegressionLaw& law, double fromFlux, double toFlux);

// The note under the chart for the built-in laws of one pair: none, one, or the spread of the
// laws at the geometric middle of the flux range they were all tested over (empty when the
// ranges do not overlap).
QString hybridLawSpreadNote(const std::vector<RegressionLaw>& laws);

} // namespace thlm
