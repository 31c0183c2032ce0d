#pragma once

// Roache's grid-convergence index of one quantity from its three finest values at a constant
// refinement ratio, safety factor 1.25, with the apparent order of convergence and the Richardson
// extrapolation.

#include <QString>

namespace thlm {

struct GridConvergenceEstimate {
    bool orderInRange = false;  // the apparent order was found within [0.5, 8]
    double apparentOrder = 0.0;
    bool asymptotic = false;  // the coarse and fine indices agree within 15 % of r^p
    double gciFinePct = 0.0;
    double extrapolatedValue = 0.0;
    QString note;  // why there is no index, or "in asymptotic range"
};

// fine, medium and coarse: the finest, second finest and third finest values; ratio r > 1.
GridConvergenceEstimate estimateGridConvergence(double fine, double medium, double coarse, double ratio);

}  // namespace thlm
