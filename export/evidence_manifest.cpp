/*
 * Condenses a solver result into a manifest that can be read without the solver. The exit-plane
 * data and the plume flag are first reduced to two mutually exclusive conditions, plume domain and
 * valid nozzle thrust. These feed the domain text, the status and the warnings, so the three
 * cannot contradict each other. The build object passes through unchanged, and the lists of what
 * can and cannot be proved are fixed text that does not vary with the result.
 */
#include "export/evidence_manifest.h"

#include <QJsonArray>

namespace thlm {

namespace {

// Keeps the order of the texts and reads them as UTF-8, so a literal may hold non-ASCII
// characters.
QJsonArray textArray(std::initializer_list<const char*> texts)
{
    QJsonArray array;
    for (const char* text : texts)
        array.append(QString::fromUtf8(text));
    return array;
}

// Describes the model in fixed text and adds the state the solver reported; the text has to be
// revised by hand when the solver gains or loses a physics option.
QJsonObject solverJson(const EulerSolverResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("model"),
             QStringLiteral("2D axisymmetric finite-volume Euler (preliminary; inviscid unless the laminar, "
                            "Spalart-Allmaras or k-omega SST option was selected). Calorically perfect gas, frozen "
                            "gamma. No reacting chemistry; no k-epsilon, LES or DNS."));
    o.insert(QStringLiteral("result_state"), r.resultState.isEmpty() ? QStringLiteral("unknown") : r.resultState);
    o.insert(QStringLiteral("convergence_classification"), r.convergenceClassification);
    // The class text gates all three plume keys: a recommendation without a class is not written,
    // while the mass-hold flag is written even when false, once there is a class.
    if (!r.plumeConvergenceClassText.isEmpty()) {
        o.insert(QStringLiteral("plume_convergence_class"), r.plumeConvergenceClassText);
        if (!r.plumeConvergenceRecommendation.isEmpty())
            o.insert(QStringLiteral("plume_convergence_recommendation"), r.plumeConvergenceRecommendation);
        o.insert(QStringLiteral("mass_hold_engaged"), r.massHoldEngaged);
    }
    o.insert(QStringLiteral("converged"), r.converged);
    o.insert(QStringLiteral("marched"), r.marched);
    return o;
}

}  // namespace

QJsonObject flowfieldEvidenceManifest(const EulerSolverResult& r, const QJsonObject& build, bool stale)
{
    const EulerExitPlaneIntegrals& plane = r.exitPlaneIntegrals;
    // An outlet that is not the nozzle exit means a plume domain even without its diagnostics.
    const bool plume = r.plumeDiagnosticsAvailable || (plane.available && !plane.isNozzleExit);
    // A plume domain never reads as nozzle thrust, whatever its integrals claim: the status would
    // otherwise call the thrust valid beside a domain text that says it is not.
    const bool nozzleThrustValid = plane.available && plane.isNozzleExit && !plume;

    // Plume is tested first. The last case is a result with neither plume diagnostics nor an
    // available exit plane; it gets the unknown text but no domain warning below.
    QString domainType;
    if (plume)
        domainType = QStringLiteral("plume / farfield outlet (NOT the nozzle exit — nozzle thrust/Cf/Isp are NOT "
                                    "valid here)");
    else if (nozzleThrustValid)
        domainType = QStringLiteral("nozzle-only (outlet plane is the nozzle exit)");
    else
        domainType = QStringLiteral("unknown / no exit-plane integrals");

    // The thrust flag speaks of the domain alone: a stale or unconverged nozzle-only result still
    // has it true, so it must be read together with the converged and stale entries beside it.
    QJsonObject status;
    status.insert(QStringLiteral("converged"), r.converged);
    status.insert(QStringLiteral("stale"), stale);
    status.insert(QStringLiteral("mass_balance"), r.massBalanceStatus);
    status.insert(QStringLiteral("domain_type"), domainType);
    status.insert(QStringLiteral("nozzle_thrust_valid"), nozzleThrustValid);

    // Ordered by how much they undermine the numbers: stale inputs, then missing convergence, then
    // the domain, and last the solver's own diagnosis, recommendation and suggestions. The array
    // is written even when empty.
    QJsonArray warnings;
    if (stale)
        warnings.append(QStringLiteral("Result is STALE — inputs changed after this solve. Re-solve before relying on it."));
    if (!r.converged)
        warnings.append(QStringLiteral("Solve did NOT converge — treat every number as indicative only."));
    if (plume)
        warnings.append(QStringLiteral("Plume/farfield domain — nozzle thrust, Cf and Isp are not valid; the outlet "
                                       "plane is not the nozzle exit."));
    if (!r.failureDiagnosis.isEmpty())
        warnings.append(r.failureDiagnosis);
    if (!r.setupRecommendation.isEmpty())
        warnings.append(r.setupRecommendation);
    for (const QString& suggestion : r.recoverySuggestions)
        warnings.append(suggestion);

    QJsonObject o;
    o.insert(QStringLiteral("bundle"), QStringLiteral("KVR Thrustloom — Flowfield results"));
    o.insert(QStringLiteral("build"), build);
    o.insert(QStringLiteral("solver"), solverJson(r));
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("warnings"), warnings);
    // These claims are constant, so the mesh item is worded conditionally rather than tested
    // against the result.
    o.insert(QStringLiteral("can_prove"),
             textArray({"Which app build produced this result (version, branch, commit, build type, binary date).",
                        "The solved state: converged, stale, mass balance, domain type.",
                        "Mesh sensitivity, if a mesh comparison is included.",
                        "The values shown on screen; the JSON, CSV and VTK files hold the same values."}));
    o.insert(QStringLiteral("cannot_prove"),
             textArray({"Physical accuracy or agreement with test data. This is a preliminary solver.",
                        "Fitness for flight qualification. Outputs are preliminary, not flight data.",
                        "Boundary-layer separation or side-load magnitude (the separation screen is a fixed pressure "
                        "ratio with large scatter).",
                        "Reacting-flow, real-gas or scale-resolving turbulence effects (not modeled)."}));
    o.insert(QStringLiteral("disclaimer"),
             QStringLiteral("Preliminary engineering output. NOT validated CFD and NOT flight-qualification data. "
                            "Independent verification, qualified review, and hardware test are required."));
    return o;
}

}  // namespace thlm
