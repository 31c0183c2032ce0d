/*
 * Builds three solver results by hand, turns each into a JSON manifest with
 * flowfieldEvidenceManifest, and checks the returned objects without running a solve. The results
 * differ in the few flags that separate a nozzle exit, a plume domain and an unconverged solve,
 * while staleness is passed as an argument beside the result. One ok flag goes through each check
 * and decides the RESULT line and the exit code. The text checks match fragments of the manifest's
 * wording, so rewording a warning or the disclaimer can fail them.
 */
#include "app/selftests/flowfield/evidence_bundle_selftest.h"
#include "app/selftests/selftest_report.h"

#include "export/evidence_manifest.h"
#include "flowfield/euler/euler_solver_result.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace thlm {

namespace {

// A fixed identity unlike this build's, so a manifest that re-derived it would be caught.
QJsonObject handMadeBuild()
{
    QJsonObject build;
    build.insert(QStringLiteral("app_version"), QStringLiteral("KVR Thrustloom v2.1.1"));
    build.insert(QStringLiteral("branch"), QStringLiteral("Release"));
    // This value and the branch above are repeated as literals in the first check below, so each
    // pair has to change together.
    build.insert(QStringLiteral("commit"), QStringLiteral("7a3c91f2"));
    build.insert(QStringLiteral("build_type"), QStringLiteral("Release"));
    build.insert(QStringLiteral("binary_path"), QStringLiteral("C:/application/KVR Thrustloom.exe"));
    build.insert(QStringLiteral("binary_mtime"), QStringLiteral("2026-06-14T00:00:00"));
    return build;
}

// Sets just the flags shared by the three cases. The caller then marks the domain, through
// isNozzleExit or plumeDiagnosticsAvailable, and whatever is not set keeps its default.
EulerSolverResult solvedResult(bool converged)
{
    EulerSolverResult r;
    r.valid = true;
    r.converged = converged;
    r.physical = true;
    r.exitPlaneIntegrals.available = true;
    return r;
}

bool anyWarningContains(const QJsonObject& manifest, const QString& fragment, Qt::CaseSensitivity cs)
{
    // A manifest without a warnings key yields an empty array here, so the loop does not run and
    // the answer is false. The check that asked for the warning then fails in the ordinary way.
    for (const QJsonValue& w : manifest.value(QStringLiteral("warnings")).toArray()) {
        if (w.toString().contains(fragment, cs))
            return true;
    }
    return false;
}

bool nonEmptyArray(const QJsonObject& o, const char* key)
{
    // A missing key gives an undefined value, which is not an array, so an absent key, a value of
    // another type and an empty array all answer false.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isArray() && !v.toArray().isEmpty();
}

}  // namespace

int runFlowfieldEvidenceBundleSelftest(const CliContext&)
{
    std::fputs("[flowfield-evidence-bundle-selftest]\n", stdout);
    const QJsonObject build = handMadeBuild();

    EulerSolverResult nozzle = solvedResult(true);
    nozzle.exitPlaneIntegrals.isNozzleExit = true;
    nozzle.status = QStringLiteral("Converged");
    nozzle.massBalanceStatus = QStringLiteral("balanced (0.02%)");
    EulerSolverResult plume = solvedResult(true);
    plume.plumeDiagnosticsAvailable = true;
    EulerSolverResult staleUnconverged = solvedResult(false);
    staleUnconverged.exitPlaneIntegrals.isNozzleExit = true;

    const QJsonObject nozzleManifest = flowfieldEvidenceManifest(nozzle, build, false);
    const QJsonObject plumeManifest = flowfieldEvidenceManifest(plume, build, false);
    // Staleness comes in through the last argument, while non-convergence comes from the result
    // itself, so this one manifest has to report two independent conditions.
    const QJsonObject staleManifest = flowfieldEvidenceManifest(staleUnconverged, build, true);

    bool ok = true;
    const QJsonObject copied = nozzleManifest.value(QStringLiteral("build")).toObject();
    reportCheck(ok, QStringLiteral("manifest: carries the supplied build identity verbatim"),
                copied.value(QStringLiteral("commit")).toString() == QLatin1String("7a3c91f2")
                    && copied.value(QStringLiteral("branch")).toString() == QLatin1String("Release"));

    const QJsonObject nozzleStatus = nozzleManifest.value(QStringLiteral("status")).toObject();
    // The defaults of toBool make a missing key fail: an absent nozzle_thrust_valid reads as
    // false, and an absent stale reads as true before it is negated.
    reportCheck(ok, QStringLiteral("manifest: nozzle-exit domain, nozzle thrust valid, not stale"),
                nozzleStatus.value(QStringLiteral("domain_type")).toString().contains(QLatin1String("nozzle-only"))
                    && nozzleStatus.value(QStringLiteral("nozzle_thrust_valid")).toBool()
                    && !nozzleStatus.value(QStringLiteral("stale")).toBool(true));

    const QString disclaimer = nozzleManifest.value(QStringLiteral("disclaimer")).toString();
    reportCheck(ok, QStringLiteral("manifest: can/cannot-prove + disclaimer present and honest"),
                nonEmptyArray(nozzleManifest, "can_prove") && nonEmptyArray(nozzleManifest, "cannot_prove")
                    && disclaimer.contains(QLatin1String("NOT validated")) && disclaimer.contains(QLatin1String("flight")));

    const QJsonObject plumeStatus = plumeManifest.value(QStringLiteral("status")).toObject();
    // The warning may spell plume in either case, but domain_type must contain it in lower case.
    // As above, the default of true makes a missing nozzle_thrust_valid fail.
    reportCheck(ok, QStringLiteral("manifest: plume domain labeled not-nozzle-thrust + warned"),
                anyWarningContains(plumeManifest, QStringLiteral("Plume"), Qt::CaseInsensitive)
                    && plumeStatus.value(QStringLiteral("domain_type")).toString().contains(QLatin1String("plume"))
                    && !plumeStatus.value(QStringLiteral("nozzle_thrust_valid")).toBool(true));

    reportCheck(ok, QStringLiteral("manifest: stale + non-converged both flagged in status and warnings"),
                anyWarningContains(staleManifest, QStringLiteral("STALE"), Qt::CaseSensitive)
                    && anyWarningContains(staleManifest, QStringLiteral("did NOT converge"), Qt::CaseSensitive)
                    && staleManifest.value(QStringLiteral("status")).toObject().value(QStringLiteral("stale")).toBool());

    std::fputs(ok ? "RESULT: PASS\n" : "RESULT: FAIL\n", stdout);
    std::fflush(stdout);
    return ok ? 0 : 1;
}

}  // namespace thlm
