/*
 * Chooses the figures a matched-expansion run works from and words its results.
 * matchedExpansionBasis takes them from a current solve or falls back to the entered inputs, and
 * matchedExpansionProject applies that choice to a copy of the project for the finder. The
 * remaining functions format a finder result for the dialogs, with the basis note passed along so
 * the reader sees where the numbers came from. The vacuum functions share the strategy numbers 0
 * to 4, which have to mean the same in each switch.
 */
#include "pages/liquid_definition/matched_expansion.h"

#include "thermo/expansion_ratio_finder.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

namespace thlm {

namespace {

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// Zero, a negative value or NaN counts as a length not yet known and gives the hint instead of a
// number; 0.25 gives "0.2500 m".
QString metresOrSolve(double value)
{
    return value > 0.0 ? fixed(value, 4) + QStringLiteral(" m") : QStringLiteral("(solve to compute)");
}

} // namespace

MatchedExpansionBasis matchedExpansionBasis(bool hasResult, bool stale, const EngineSolveResult& result)
{
    MatchedExpansionBasis basis;
    basis.throatDiameterM = hasResult ? result.geometry.throatDiameterM : 0.0;
    // A result with no chamber pressure is treated like no solve, so that a zero does not replace
    // the entered value in matchedExpansionProject.
    basis.solved = hasResult && !stale && result.summary.chamber.pressurePa > 0.0;
    if (basis.solved) {
        basis.chamberPressurePa = result.summary.chamber.pressurePa;
        basis.mixtureRatio = result.performance.effectiveMixtureRatio;
        basis.gamma = result.summary.exit.gamma;
        // Both texts go in with one arg call, which replaces the places in a single pass, so a
        // percent sign inside an inserted text is not taken for a place.
        basis.note = QStringLiteral("Basis: current non-stale solve, Pc = %1 and O/F = %2.")
                         .arg(formatPressure(basis.chamberPressurePa), fixed(basis.mixtureRatio, 4));
        // The gamma is that of the nozzle exit, not of the chamber. Without a usable solve this
        // note stays empty.
        basis.gammaNote = QStringLiteral("\u03b3 = %1 from solved exit/nozzle state (%2 source).")
                              .arg(fixed(basis.gamma, 3), result.summary.thermoBackend);
    } else {
        // The pressure, O/F and gamma of the basis keep their zeros here, so callers have to look
        // at `solved` before using them.
        basis.note = QStringLiteral("Basis: current entered Pc and O/F. Re-solve after applying epsilon to confirm the "
                                    "final Pe/Pa.");
    }
    return basis;
}

ProjectData matchedExpansionProject(const ProjectData& project, const MatchedExpansionBasis& basis)
{
    // Works on a copy: the caller's project keeps its entered pressure and O/F. Other fields come
    // from the project even when the basis is solved.
    ProjectData working = project;
    if (basis.solved) {
        working.chamberPressurePa = basis.chamberPressurePa;
        working.mixtureRatio = basis.mixtureRatio;
    }
    return working;
}

QString ambientPressureText(double ambientPa)
{
    // 50000 Pa reads "50.00 kPa" and 100 Pa reads "0.10 kPa", while 99.9 Pa stays "99.9 Pa"; in
    // kPa with two decimals, near-vacuum pressures would round to zero.
    return ambientPa >= 100.0 ? fixed(ambientPa / 1000.0, 2) + QStringLiteral(" kPa")
                              : fixed(ambientPa, 1) + QStringLiteral(" Pa");
}

QString matchedResultTitle(const ExpansionRatioResult& result)
{
    return result.clamped ? QStringLiteral("Matched \u03b5 was clamped to the design maximum")
                          : QStringLiteral("Matched-expansion result");
}

QString matchedResultBody(const ExpansionRatioResult& result, double ambientPa, const QString& basisNote)
{
    // Only an unclamped result is introduced with Pe = Pamb. At the design maximum the exit
    // pressure need not equal the ambient, so the heading names the ambient alone.
    const QString head =
        result.clamped
            ? QStringLiteral("Matched \u03b5 clamped to the design maximum (ambient = %1):")
                  .arg(ambientPressureText(ambientPa))
            : QStringLiteral("Matched-expansion result (Pe = Pamb = %1):").arg(ambientPressureText(ambientPa));
    return QStringLiteral("%1\n\n\u03b5 = %2 (Ae/At)\nExit Mach: %3\nExit pressure Pe: %4 Pa\n\u03b3 used: %5\n%6")
        .arg(head, fixed(result.expansionRatio, 3), fixed(result.exitMach, 3), fixed(result.exitPressurePa, 1),
             fixed(result.gamma, 3), basisNote);
}

QString vacuumStrategyLabel(int strategy)
{
    switch (strategy) {
    case 0: return QStringLiteral("Maximum expansion ratio");
    case 1: return QStringLiteral("Maximum exit diameter");
    case 2: return QStringLiteral("Maximum nozzle length");
    case 3: return QStringLiteral("Minimum practical exit pressure");
    case 4: return QStringLiteral("User-specified design \u03b5");
    default: return QString();
    }
}

QString vacuumParameterLabel(int strategy)
{
    switch (strategy) {
    case 0: return QStringLiteral("Max \u03b5 (Ae/At)");
    case 1: return QStringLiteral("Max exit diameter (m)");
    case 2: return QStringLiteral("Max nozzle length (m)");
    case 3: return QStringLiteral("Min exit pressure (Pa)");
    case 4: return QStringLiteral("Design \u03b5 (Ae/At)");
    default: return QString();
    }
}

// Returns a pointer into the caller's project, so writing through it changes that project, and it
// is usable only while the project exists. Strategy 2, for example, gives the nozzle length limit
// that vacuumParameterLabel calls "Max nozzle length (m)". Check for null before use.
double* vacuumParameter(ProjectData& project, int strategy)
{
    switch (strategy) {
    case 0: return &project.vacuumMaxExpansionRatio;
    case 1: return &project.vacuumMaxExitDiameterM;
    case 2: return &project.vacuumMaxNozzleLengthM;
    case 3: return &project.vacuumMinExitPressurePa;
    case 4: return &project.vacuumDesignExpansionRatio;
    default: return nullptr;
    }
}

// The exit diameter and nozzle length go through metresOrSolve, so a result without real
// dimensions still gives a readable preview.
QString vacuumPreviewText(const ExpansionRatioResult& result, const QString& basisNote)
{
    return QStringLiteral(
               "Strategy: %1\n\u03b5 = %2   \u00b7   exit Mach %3   \u00b7   Pe = %4 Pa\nExit diameter: %5   "
               "\u00b7   nozzle length: %6\n%7")
        .arg(result.strategy, fixed(result.expansionRatio, 2), fixed(result.exitMach, 3),
             fixed(result.exitPressurePa, 1), metresOrSolve(result.exitDiameterM), metresOrSolve(result.nozzleLengthM),
             basisNote);
}

} // namespace thlm
