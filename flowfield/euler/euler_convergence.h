#pragma once

// The verdicts a steady march ends with, computed from its histories and flags alone: the
// mass-balance severity and gate, the residual trend, a one-word classification, the plume
// convergence class and the residual quality. Pure post-processing: nothing here changes a field.

#include "flowfield/euler/euler_solver_result.h"

#include <QString>

#include <vector>

namespace thlm {

struct EulerMassBalanceGate {
    bool converged = false;
    bool convergedWithPreliminaryImbalance = false;
    bool massBalanceFailure = false;
    bool massBalanceUnavailable = false;
};

struct ResidualTrendStats {
    bool valid = false;
    int count = 0;
    double min = 0.0;
    double max = 0.0;
    double slope = 0.0;  // decades per sample
    double oscillationOrders = 0.0;
    int signReversals = 0;
    bool oscillating = false;
    bool stalled = false;
};

// Unavailable for a negative, infinite or NaN fraction (-0 counts as 0); else the bands, each lower
// bound inclusive.
EulerMassBalanceSeverity classifyEulerMassBalance(double fraction);
// Exactly one flag when the test was met, none otherwise. The third argument is ignored.
EulerMassBalanceGate applyEulerMassBalanceGate(bool convergenceTestMet, EulerMassBalanceSeverity severity,
                                               bool openDomain = false);
// "%1%" with one decimal, or "n/a" when the balance cannot be stated.
QString eulerMassImbalancePercentText(const EulerSolverResult& result);
// The mass-balance status as the pages show it: `massBalanceStatus`, or the severity's name when it
// is empty; on an outlet-backflow regime the balance is said to hold only for the net flux, so no
// "GOOD" stands beside a result that is not valid.
QString eulerMassBalanceShownText(const EulerSolverResult& result);
// Statistics of the last samples of a series; window 0 takes max(20, min(n, 1000)) samples.
ResidualTrendStats residualTrendStatistics(const std::vector<double>& series, int window);

// Residual definitions, drops and trend (step A), with the trend judged on the state-scaled update
// history when `updateNorm` is set and usable.
void updateEulerResidualTrend(EulerSolverResult& result, bool updateNorm);
// The one-word classification and its detail (step B).
void classifyEulerConvergence(EulerSolverResult& result, double tolerance);
// The plume convergence class of an open plume-domain solve (step C).
void classifyEulerPlumeConvergence(EulerSolverResult& result, double tolerance);
// Steps A, B and C in that order, for another tolerance.
void updateEulerConvergenceDiagnostics(EulerSolverResult& result, double tolerance);
// The residual-quality label and detail (step D); appends its warning on every call.
void populateResidualQuality(EulerSolverResult& result);

}  // namespace thlm
