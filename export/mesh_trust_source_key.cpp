/*
 * Builds a text key for one solved case, so that results can be matched by comparing strings. The
 * project, the gas and boundary values and the mesh shape each become a nested object, and the
 * solver's choices are added beside them at the top level. Choices the solver may settle for
 * itself are read from the result, while plain numeric inputs come from the settings. Numbers are
 * compared exactly, without a tolerance, so the smallest change in an input gives another key.
 */
#include "export/mesh_trust_source_key.h"

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/mesh_settings.h"
#include "project/project_json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace thlm {

QString meshTrustSourceKey(const ProjectData& project, const FlowfieldMeshSettings& m, const EulerSolverResult& r,
                           const EulerSolverSettings& s)
{
    // Works on its own JSON object, so the removals below leave the project alone. Editing a name,
    // customer, note or kept result does not change the key; whatever else projectToJson writes
    // does, including entries added to it later, unless they are removed here.
    QJsonObject body = projectToJson(project);
    for (const char* name : {"projectName", "customer", "notes", "keptResults"})
        body.remove(QLatin1String(name));
    // value() hands back a copy of the nested object, so the trimmed one has to be inserted again
    // to take effect. The check keeps a project without a flight entry from gaining an empty one.
    if (body.contains(QLatin1String("flight"))) {
        QJsonObject flight = body.value(QLatin1String("flight")).toObject();
        flight.remove(QLatin1String("windTunnelStudies"));
        body.insert(QLatin1String("flight"), flight);
    }

    QJsonObject gas;
    gas.insert(QLatin1String("gamma"), s.gamma);
    gas.insert(QLatin1String("gasConstantJKgK"), s.gasConstantJKgK);
    gas.insert(QLatin1String("chamberTotalPressurePa"), s.chamberTotalPressurePa);
    gas.insert(QLatin1String("chamberTotalTemperatureK"), s.chamberTotalTemperatureK);
    gas.insert(QLatin1String("ambientPressurePa"), s.ambientPressurePa);
    gas.insert(QLatin1String("ambientTemperatureK"), s.ambientTemperatureK);

    // Plume controls enter only when the plume domain does, so inactive ones cannot split the key of
    // a nozzle-only mesh.
    QJsonObject shape;
    // No cell count goes in here: one would give each level of a refinement sweep its own key, and
    // the levels could no longer be matched.
    shape.insert(QLatin1String("throatRefinement"), m.throatRefinement);
    shape.insert(QLatin1String("wallRefinement"), m.wallRefinement);
    shape.insert(QLatin1String("exitRefinement"), m.exitRefinement);
    shape.insert(QLatin1String("includePlume"), m.includePlume);
    if (m.includePlume) {
        shape.insert(QLatin1String("maxGrowthRatio"), m.maxGrowthRatio);
        shape.insert(QLatin1String("plumeLengthExitDiam"), m.plumeLengthExitDiam);
        shape.insert(QLatin1String("plumeRadiusExitDiam"), m.plumeRadiusExitDiam);
        // Stored as the enumerator's number, so renumbering the enum changes the key of the same
        // mesh.
        shape.insert(QLatin1String("farfieldBoundaryShape"), static_cast<int>(m.farfieldBoundaryShape));
        // The mesh settings carry their own ambient values beside those in the gas group; a
        // difference in either one splits the key.
        shape.insert(QLatin1String("ambientPressurePa"), m.ambientPressurePa);
        shape.insert(QLatin1String("ambientTemperatureK"), m.ambientTemperatureK);
        shape.insert(QLatin1String("upstreamBoundaryOffsetExitDiam"), m.upstreamBoundaryOffsetExitDiam);
        shape.insert(QLatin1String("allowUpstreamBoundaryExtension"), m.allowUpstreamBoundaryExtension);
        shape.insert(QLatin1String("nozzleLipClearanceExitDiam"), m.nozzleLipClearanceExitDiam);
        shape.insert(QLatin1String("shockCellSpacingEstimateExitDiam"), m.shockCellSpacingEstimateExitDiam);
        shape.insert(QLatin1String("minCellsPerShockCellSpacing"), m.minCellsPerShockCellSpacing);
        shape.insert(QLatin1String("plumeSeamFlareTangentOverride"), m.plumeSeamFlareTangentOverride);
    }

    QJsonObject key;
    key.insert(QLatin1String("project"), body);
    key.insert(QLatin1String("gasBoundary"), gas);
    key.insert(QLatin1String("meshShape"), shape);
    // These are the values the solve reports having used, so a run that ended up with another
    // scheme than requested is keyed by what really ran.
    key.insert(QLatin1String("accuracy"), eulerAccuracyName(r.accuracyUsed));
    key.insert(QLatin1String("limiter"), r.limiterName);
    key.insert(QLatin1String("slopeScale"), r.slopeScaleUsed);
    key.insert(QLatin1String("convMetric"), eulerConvergenceMetricName(r.metricUsed));
    key.insert(QLatin1String("convTol"), s.tolerance);
    key.insert(QLatin1String("farfieldBc"), s.farfieldBc);
    key.insert(QLatin1String("viscous"), r.viscousUsed);
    key.insert(QLatin1String("wallThermal"), r.wallThermalUsed);
    key.insert(QLatin1String("turbulenceModel"), flowfieldTurbulenceModelName(r.turbulenceModelUsed));
    key.insert(QLatin1String("eddyCoupled"), r.turbulenceCoupled);
    key.insert(QLatin1String("passiveScalar"), r.passiveScalarAvailable);
    // The way of computing counts as part of the case: the same inputs run on another backend get
    // a different key.
    key.insert(QLatin1String("backend"), eulerExecutionBackendName(r.backendUsed));
    key.insert(QLatin1String("gpuResidentMarch"), r.gpuResidentMarchUsed);
    key.insert(QLatin1String("gpuFluxAccel"), r.gpuInviscidAccelerationUsed);
    // Viscous inputs enter only with a viscous solve, so inactive ones cannot split an inviscid key.
    if (r.wallThermalUsed == 1)
        key.insert(QLatin1String("wallTemperatureK"), s.wallTemperatureK);
    // Changing the Prandtl number from 0.70 to 0.72 therefore gives a viscous solve a new key and
    // leaves an inviscid one as it was.
    if (r.viscousUsed) {
        key.insert(QLatin1String("powerLawOmega"), s.powerLawOmega);
        QJsonObject transport;
        transport.insert(QLatin1String("valid"), s.transport.valid);
        transport.insert(QLatin1String("refTemperatureK"), s.transport.refTemperatureK);
        transport.insert(QLatin1String("refViscosityPaS"), s.transport.refViscosityPaS);
        transport.insert(QLatin1String("prandtl"), s.transport.prandtl);
        transport.insert(QLatin1String("cpJkgK"), s.transport.cpJkgK);
        transport.insert(QLatin1String("omega"), s.transport.omega);
        key.insert(QLatin1String("transport"), transport);
    }
    // QJsonObject keeps its keys sorted, so the order of the inserts above does not matter and
    // equal content gives equal text.
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

}  // namespace thlm
