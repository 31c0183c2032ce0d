#include "export/reports/engine_report_values.h"

#include "export/reports/report_page_kit.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

namespace {

bool containsSeparated(const QString& regime)
{
    return regime.contains(QStringLiteral("Separated"), Qt::CaseInsensitive);
}

}  // namespace

EngineReportValues engineReportValues(const ProjectData& project, const EngineSolveResult& result)
{
    EngineReportValues v;
    const SeparationResult& separation = result.separation;
    const double ispAmbient = result.performance.ispAmbientS;
    const QString& regime = result.performance.nozzleRegime;
    v.separationDetected = (separation.valid && separation.separated) || ispAmbient < 0.0 || containsSeparated(regime);
    // The one rule the pages use too.
    v.attachedFlow = ambientPerformanceAttached(result);
    v.nozzleFlowModelLabel = project.nozzleFlowMode == NozzleFlowMode::Frozen ? QStringLiteral("Frozen composition")
                                                                              : QStringLiteral("Equilibrium estimate");
    switch (result.summary.fidelity) {
    case ResultFidelity::Invalid:
        v.statusHeadline = QStringLiteral("INVALID — SOLVE ABORTED");
        v.statusColor = reportcolor::red();
        break;
    case ResultFidelity::ScreeningCorrelation:
        v.statusHeadline = QStringLiteral("SCREENING — Engineering correlations");
        v.statusColor = reportcolor::amber();
        break;
    case ResultFidelity::EmbeddedCeaTable:
        v.statusHeadline = QStringLiteral("PRELIMINARY — Embedded CEA reference tables");
        v.statusColor = reportcolor::green();
        break;
    case ResultFidelity::ChemicalEquilibrium:
        v.statusHeadline = QStringLiteral("PRELIMINARY — chemical equilibrium");
        v.statusColor = reportcolor::green();
        break;
    default:
        v.statusHeadline = QStringLiteral("UNVERIFIED — Assumed data");
        v.statusColor = reportcolor::red();
        break;
    }
    const double solvedPc = result.summary.chamber.pressurePa;
    v.reportChamberPressurePa = solvedPc > 0.0 ? solvedPc : project.chamberPressurePa;
    return v;
}

QString feedSystemTypeName(FeedSystemType type)
{
    switch (type) {
    case FeedSystemType::Blowdown:
        return QStringLiteral("Blowdown (no regulator)");
    case FeedSystemType::Regulated:
        return QStringLiteral("Regulated (pressurant bottle + regulator)");
    case FeedSystemType::PumpFed:
        return QStringLiteral("Pump-fed");
    }
    return QStringLiteral("Unknown");
}

bool isHardDesignWarning(const QString& warning)
{
    return warning.contains(QStringLiteral("HARD"), Qt::CaseInsensitive) ||
           warning.contains(QStringLiteral("exceeds available"), Qt::CaseInsensitive) ||
           warning.contains(QStringLiteral("not feasible"), Qt::CaseInsensitive);
}

bool thermoBackendIsAvailable(const QString& backendText)
{
    return backendText.contains(QStringLiteral("CEA"), Qt::CaseInsensitive) ||
           backendText.contains(QStringLiteral("Tabulated"), Qt::CaseInsensitive) ||
           backendText.contains(QStringLiteral("equilibrium"), Qt::CaseInsensitive);
}

int stationsWithSpecies(const EngineSolveResult& result)
{
    const SolveSummary& s = result.summary;
    return int(!s.chamber.species.empty()) + int(!s.throat.species.empty()) + int(!s.exit.species.empty());
}

bool anyStationHasTransport(const EngineSolveResult& result)
{
    const SolveSummary& s = result.summary;
    return s.chamber.hasTransportProperties || s.throat.hasTransportProperties || s.exit.hasTransportProperties;
}

}  // namespace thlm
