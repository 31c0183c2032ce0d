/*
 * Builds the JSON document of a motor result from the solve result, block by block. The fidelity
 * decides its shape: an Invalid result loses the performance, thermo and geometry blocks but keeps
 * its summary and warnings, and the solid and burn blocks follow their own conditions. Values that
 * were not set are left out instead of being written as zero or empty text.
 */
#include "motors/solid/solid_result_json.h"

#include <QJsonArray>

namespace thlm {
namespace {

QString engineTypeText(EngineType type)
{
    switch (type) {
    case EngineType::Liquid: return QStringLiteral("liquid");
    case EngineType::Solid: return QStringLiteral("solid");
    case EngineType::Hybrid: return QStringLiteral("hybrid");
    default: break;
    }
    return QStringLiteral("unrecognized");
}

// Takes any container of QString that a range-for can walk, so the caller need not convert its
// list first.
QJsonArray textArray(const auto& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

} // namespace

QJsonObject motorSolveResultToJson(const EngineSolveResult& r)
{
    const SolveSummary& s = r.summary;
    // Inserting a QJsonObject stores its value at that moment, so the summary has to be complete,
    // optional keys included, before the document is built from it. The same holds for the
    // performance and thermo blocks below.
    QJsonObject summary{
        {QStringLiteral("engine_type"), engineTypeText(s.engineType)},
        {QStringLiteral("fidelity"), resultFidelityKey(s.fidelity)},
        {QStringLiteral("convergence"), QJsonObject{
             {QStringLiteral("converged"), s.convergence.converged},
             {QStringLiteral("iterations"), s.convergence.iterations},
             {QStringLiteral("termination_reason"), s.convergence.terminationReason},
         }},
    };
    if (!s.thermoBackend.isEmpty())
        summary.insert(QStringLiteral("thermo_backend"), s.thermoBackend);
    if (!s.nozzleFlowModel.isEmpty())
        summary.insert(QStringLiteral("nozzle_flow_model"), s.nozzleFlowModel);
    // Success is read from the fidelity alone, not from the convergence flag, which is reported
    // separately in the summary.
    const bool ok = s.fidelity != ResultFidelity::Invalid;
    QJsonObject document{{QStringLiteral("summary"), summary}, {QStringLiteral("ok"), ok}};
    if (ok) {
        const PerformanceResult& p = r.performance;
        QJsonObject performance{
            {QStringLiteral("thrust_n"), p.thrustN},
            {QStringLiteral("thrust_ambient_n"), p.thrustAmbientN},
            {QStringLiteral("isp_vac_s"), p.ispVacS},
            {QStringLiteral("isp_ambient_s"), p.ispAmbientS},
            {QStringLiteral("cstar_ms"), p.cstarMS},
            {QStringLiteral("cf_vac"), p.cfVac},
            {QStringLiteral("cf_ambient"), p.cfAmbient},
            {QStringLiteral("total_mass_flow_kg_s"), p.totalMassFlowKgS},
            {QStringLiteral("exit_mach"), p.exitMach},
            {QStringLiteral("exit_pressure_pa"), p.exitPressurePa},
            {QStringLiteral("exit_pressure_ratio"), p.exitPressureRatio},
            {QStringLiteral("effective_exhaust_velocity_ms"), p.effectiveExhaustVelocityMS},
        };
        // Only a hybrid has separate oxidizer and fuel flows here; for other types the keys are
        // absent, so a reader must not expect them.
        if (s.engineType == EngineType::Hybrid) {
            performance.insert(QStringLiteral("oxidizer_mass_flow_kg_s"), p.oxidizerMassFlowKgS);
            performance.insert(QStringLiteral("fuel_mass_flow_kg_s"), p.fuelMassFlowKgS);
            performance.insert(QStringLiteral("mixture_ratio"), p.effectiveMixtureRatio);
        }
        document.insert(QStringLiteral("performance"), performance);
        QJsonObject thermo{{QStringLiteral("gamma"), s.gamma}, {QStringLiteral("source"), s.source}};
        // A temperature of 0 means there is none to report. Molecular weight and gas constant are
        // written as a pair, decided by the molecular weight, so one never appears without the
        // other.
        if (p.chamberTemperatureK > 0.0)
            thermo.insert(QStringLiteral("chamber_temperature_k"), p.chamberTemperatureK);
        if (s.molecularWeightKgKmol > 0.0) {
            thermo.insert(QStringLiteral("molecular_weight_kg_kmol"), s.molecularWeightKgKmol);
            thermo.insert(QStringLiteral("gas_constant_j_kg_k"), s.gasConstantJKgK);
        }
        document.insert(QStringLiteral("thermo"), thermo);
        const GeometryResult& g = r.geometry;
        document.insert(QStringLiteral("geometry"), QJsonObject{
            {QStringLiteral("throat_diameter_m"), g.throatDiameterM},
            {QStringLiteral("throat_area_m2"), g.throatAreaM2},
            {QStringLiteral("exit_diameter_m"), g.exitDiameterM},
            {QStringLiteral("exit_area_m2"), g.exitAreaM2},
            {QStringLiteral("expansion_ratio"), g.expansionRatio},
        });
    }
    // Placed outside the ok block so that a refused solid motor still delivers its details.
    if (s.engineType == EngineType::Solid)
        document.insert(QStringLiteral("solid"), solidMotorResultToJson(r.solid));
    // The burn depends on its own valid flag, so it can accompany a result that is not ok.
    // QJsonObject keeps its keys sorted, so the order of these insertions does not set the order
    // in the printed text.
    if (r.burn.valid)
        document.insert(QStringLiteral("burn"), burnHistoryToJson(r.burn));
    document.insert(QStringLiteral("warnings"), textArray(s.warnings));
    return document;
}

} // namespace thlm
