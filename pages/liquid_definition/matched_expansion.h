#pragma once

// The matched-expansion tool's basis and texts: which chamber pressure and O/F it works from,
// the result dialog's texts and the vacuum dialog's strategies and preview.

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ExpansionRatioResult;
struct ProjectData;

// What one run works from. With a held, current solve whose chamber pressure is above 0 it is
// that solve's chamber pressure, O/F and exit gamma; otherwise the entered inputs.
struct MatchedExpansionBasis {
    double throatDiameterM = 0.0; // the held result's, stale or not; 0 without one
    bool solved = false;
    double chamberPressurePa = 0.0;
    double mixtureRatio = 0.0;
    double gamma = 0.0; // 0 lets the finder choose its own source
    QString note;
    QString gammaNote;
};
MatchedExpansionBasis matchedExpansionBasis(bool hasResult, bool stale, const EngineSolveResult& result);
// The project the finder reads: the current one with the solved chamber pressure and O/F when
// the basis is solved.
ProjectData matchedExpansionProject(const ProjectData& project, const MatchedExpansionBasis& basis);

// The ambient pressure as the result names it: kPa with 2 decimals from 100 Pa, else Pa with 1.
QString ambientPressureText(double ambientPa);
QString matchedResultTitle(const ExpansionRatioResult& result);
QString matchedResultBody(const ExpansionRatioResult& result, double ambientPa, const QString& basisNote);

// The vacuum strategies 0 to 4: their combo label, parameter label and parameter in the project
// (null outside 0 to 4).
QString vacuumStrategyLabel(int strategy);
QString vacuumParameterLabel(int strategy);
double* vacuumParameter(ProjectData& project, int strategy);
QString vacuumPreviewText(const ExpansionRatioResult& result, const QString& basisNote);

} // namespace thlm
