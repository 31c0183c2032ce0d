/*
 * Turns the exit-plane integrals, wall screen and residuals of a steady result into the records
 * that the ambient study and the mesh-trust report take. One test, nozzleExitIntegrals, gates both
 * the study inputs and the altitude study, so a result without usable exit data yields a default
 * record and an empty study. The trust level runs that altitude study itself to obtain its
 * sea-level thrust, and hands over each quantity with an availability flag.
 */
#include "flowfield/euler/euler_result_adapters.h"

#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/standard_atmosphere.h"

#include <cmath>
#include <limits>

namespace thlm {
namespace {

bool nozzleExitIntegrals(const EulerSolverResult& r)
{
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    return e.available && e.isNozzleExit && std::isfinite(e.vacuumThrustN) && e.areaM2 > 0.0;
}

// A quantity counts as available only when the caller's condition holds and the value is finite,
// so a NaN is passed on but marked as missing.
MeshTrustQoiInput qoi(double value, bool available)
{
    return {value, available && std::isfinite(value)};
}

}  // namespace

AmbientStudyInputs eulerAmbientStudyInputs(const EulerSolverResult& r)
{
    AmbientStudyInputs in;
    if (!nozzleExitIntegrals(r))
        return in;
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    in.vacuumThrustN = e.vacuumThrustN;
    in.exitAreaM2 = e.areaM2;
    in.massFlowKgS = e.massFlowKgS;
    in.exitStaticPressurePa = e.massAvgPressurePa;
    in.chamberPressurePa = e.referenceChamberPressurePa;
    in.throatAreaM2 = e.referenceThroatAreaM2;
    in.minDownstreamWallPressurePa = r.wallSeparationScreen.minDownstreamWallPressurePa;
    in.isNozzleExit = true;
    in.valid = true;
    return in;
}

std::vector<AmbientStudyRow> eulerAmbientAltitudeStudy(const EulerSolverResult& r)
{
    if (!nozzleExitIntegrals(r))
        return {};
    std::vector<double> altitudes = defaultAltitudeLadderM();
    std::vector<double> pressures;
    for (double z : altitudes)
        pressures.push_back(standardAtmospherePressurePa(z));
    // Vacuum closes the ladder as pressure 0 with a NaN altitude. The two vectors are matched by
    // index, so both must grow together.
    pressures.push_back(0.0);
    altitudes.push_back(std::numeric_limits<double>::quiet_NaN());
    return nozzleAmbientStudy(eulerAmbientStudyInputs(r), pressures, altitudes);
}

MeshTrustLevel eulerMeshTrustLevel(const EulerSolverResult& r, const FlowfieldMesh& mesh, const QString& label,
                                   bool stale)
{
    bool converged = r.converged;
    // A RANS level counts as converged only when its transported turbulence equations converged as
    // well as the mean flow.
    if (r.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras)
        converged = converged && r.saConverged;
    if (r.turbulenceModelUsed == FlowfieldTurbulenceModel::KOmegaSst)
        converged = converged && r.sstConverged;
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    const bool exit = e.available && e.isNozzleExit;
    const std::vector<AmbientStudyRow> study = eulerAmbientAltitudeStudy(r);
    MeshTrustQoiInputs q;
    q.vacuumThrustN = qoi(e.vacuumThrustN, exit);
    q.ambientThrustN = qoi(e.ambientThrustN, exit && e.ambientAvailable);
    q.cfVacuum = qoi(e.cfVacuum, exit && e.cfVacuum > 0.0);
    q.ispVacuumS = qoi(e.equivalentVacuumIspS, exit && e.equivalentVacuumIspS > 0.0);
    q.massFlowKgS = qoi(e.massFlowKgS, e.available && e.massFlowKgS > 0.0);
    q.exitMach = qoi(e.massAvgMach, exit && e.massAvgMach > 0.0);
    q.separationXOverL =
        qoi(r.wallSeparationScreen.onsetXOverL, r.wallSeparationScreen.available && r.wallSeparationScreen.flagged);
    // The ladder starts at sea level, so the first row carries that thrust; the empty test keeps
    // front() from being called without rows.
    q.seaLevelThrustN = qoi(study.empty() ? 0.0 : study.front().ambientThrustN, !study.empty());
    q.massImbalancePct = qoi(r.massImbalanceFraction * 100.0, r.massBalanceSeverity != EulerMassBalanceSeverity::Unavailable);
    q.convergenceResidual =
        qoi(r.residualHistory.finalDensity, r.marched && positiveFinite(r.residualHistory.finalDensity));
    return makeMeshTrustLevel(label, static_cast<std::int64_t>(mesh.cells.size()), mesh.axialCells, mesh.radialCells,
                              converged, stale, exit, r.wallSeparationScreen.available, r.wallSeparationScreen.flagged, q);
}

}  // namespace thlm
