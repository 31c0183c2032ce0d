/*
 * Tests the provenance object that goes with exported flowfield results, and the build-stamp
 * object that can be placed inside it. A hand-filled solver result is passed to
 * flowfieldEvidenceManifest with a build object and a stale flag, and the returned JSON is
 * compared with texts written out here, so a reworded sentence in the exporter fails a test. No
 * solve is run: the cases start from a healthy nozzle result or a default-constructed one and
 * change just the members under test. The last test calls buildIdentityJson inside the running
 * test executable, so a QCoreApplication has to exist by then.
 */
#include "export/build_identity_json.h"
#include "export/evidence_manifest.h"

#include "identity/build_identity.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

using namespace thlm;

namespace {

// These texts are literals on purpose and not shared with the exporter: a shared constant would
// let both sides change together without a failure.
const QString kPlumeDomain = QStringLiteral(
    "plume / farfield outlet (NOT the nozzle exit — nozzle thrust/Cf/Isp are NOT valid here)");
const QString kNozzleOnly = QStringLiteral("nozzle-only (outlet plane is the nozzle exit)");
const QString kUnknownDomain = QStringLiteral("unknown / no exit-plane integrals");
// The stale text depends on the flag passed to the exporter, not on a member of the solver result,
// and it comes before the other warnings.
const QString kStaleWarning =
    QStringLiteral("Result is STALE — inputs changed after this solve. Re-solve before relying on it.");
const QString kNotConvergedWarning = QStringLiteral("Solve did NOT converge — treat every number as indicative only.");
const QString kPlumeWarning = QStringLiteral(
    "Plume/farfield domain — nozzle thrust, Cf and Isp are not valid; the outlet plane is not the nozzle exit.");

// Baseline that reads as nozzle-only with no warnings: converged, with exit-plane integrals that
// are available and sit at the nozzle exit. A diagnosis, recommendation or recovery text added
// here would break the test that expects an empty warnings array.
EulerSolverResult nozzleResult()
{
    EulerSolverResult r;
    r.valid = true;
    r.converged = true;
    r.marched = true;
    r.physical = true;
    r.exitPlaneIntegrals.available = true;
    r.exitPlaneIntegrals.isNozzleExit = true;
    r.resultState = QStringLiteral("converged");
    r.convergenceClassification = QStringLiteral("converged (state-scaled update)");
    r.massBalanceStatus = QStringLiteral("balanced (0.02%)");
    return r;
}

// Flattens a JSON array into strings. A missing or non-array value gives an empty list and a
// non-string element an empty string, so comparing whole lists also catches a wrong element type.
QStringList texts(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& v : array.toArray())
        list.append(v.toString());
    return list;
}

// A manifest without a status block yields an empty object here, and the reads that follow then
// fall back to their defaults.
QJsonObject status(const QJsonObject& manifest)
{
    return manifest.value(QStringLiteral("status")).toObject();
}

}  // namespace

TEST(EvidenceManifest, DomainTypeAndThrustValidity)
{
    struct Case {
        const char* name;
        bool integrals;
        bool nozzleExit;
        bool plumeDomain;
        QString domain;
        bool thrustValid;
        bool plumeWarning;
    };
    // The plume flag takes precedence: the three rows that set it expect the plume text whatever
    // the integrals claim. Without it, available integrals are sorted by the nozzle-exit flag;
    // without integrals that flag counts for nothing, so the last row has nozzleExit true and
    // still reads as unknown.
    const Case cases[] = {
        {"nozzle-only", true, true, false, kNozzleOnly, true, false},
        {"far outlet without plume diagnostics", true, false, false, kPlumeDomain, false, true},
        {"plume diagnostics and far outlet", true, false, true, kPlumeDomain, false, true},
        // A plume domain never reads as nozzle thrust, even with integrals that claim the nozzle exit.
        {"plume diagnostics at the nozzle exit", true, true, true, kPlumeDomain, false, true},
        {"plume diagnostics, no integrals", false, false, true, kPlumeDomain, false, true},
        {"no integrals, no plume", false, true, false, kUnknownDomain, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh baseline for each row keeps the flags of one case from leaking into the next.
        EulerSolverResult r = nozzleResult();
        r.exitPlaneIntegrals.available = c.integrals;
        r.exitPlaneIntegrals.isNozzleExit = c.nozzleExit;
        r.plumeDiagnosticsAvailable = c.plumeDomain;
        const QJsonObject m = flowfieldEvidenceManifest(r, {}, false);
        EXPECT_EQ(status(m).value(QStringLiteral("domain_type")).toString(), c.domain);
        // The fallback given to toBool is the opposite of the expected value, so a missing or
        // non-boolean member fails instead of passing by accident.
        EXPECT_EQ(status(m).value(QStringLiteral("nozzle_thrust_valid")).toBool(!c.thrustValid), c.thrustValid);
        EXPECT_EQ(texts(m.value(QStringLiteral("warnings"))).contains(kPlumeWarning), c.plumeWarning);
    }
}

TEST(EvidenceManifest, AFreshConvergedNozzleResult)
{
    const EulerSolverResult r = nozzleResult();
    const QJsonObject m = flowfieldEvidenceManifest(r, {}, false);
    // QJsonObject returns its keys sorted, so the expected list has to stay alphabetical.
    // Comparing the whole list catches an extra member as well as a missing one.
    EXPECT_EQ(m.keys(), QStringList({"build", "bundle", "can_prove", "cannot_prove", "disclaimer", "solver", "status",
                                     "warnings"}));
    EXPECT_EQ(m.value(QStringLiteral("bundle")).toString(), QStringLiteral("KVR Thrustloom — Flowfield results"));
    // The type is checked on its own because toArray turns a missing member into an empty array,
    // which would satisfy the next check.
    EXPECT_TRUE(m.value(QStringLiteral("warnings")).isArray());
    EXPECT_TRUE(m.value(QStringLiteral("warnings")).toArray().isEmpty());

    const QJsonObject s = status(m);
    EXPECT_EQ(s.keys(), QStringList({"converged", "domain_type", "mass_balance", "nozzle_thrust_valid", "stale"}));
    EXPECT_TRUE(s.value(QStringLiteral("converged")).toBool());
    // Falling back to true makes an absent flag fail.
    EXPECT_FALSE(s.value(QStringLiteral("stale")).toBool(true));
    EXPECT_EQ(s.value(QStringLiteral("mass_balance")).toString(), QStringLiteral("balanced (0.02%)"));

    const QJsonObject solver = m.value(QStringLiteral("solver")).toObject();
    EXPECT_EQ(solver.keys(), QStringList({"converged", "convergence_classification", "marched", "model", "result_state"}));
    EXPECT_EQ(solver.value(QStringLiteral("result_state")).toString(), QStringLiteral("converged"));
    EXPECT_EQ(solver.value(QStringLiteral("convergence_classification")).toString(), r.convergenceClassification);
    EXPECT_TRUE(solver.value(QStringLiteral("marched")).toBool());
    // The start and the end of the model text are pinned; the wording between them may change
    // without breaking this test.
    EXPECT_TRUE(solver.value(QStringLiteral("model")).toString().startsWith(
        QStringLiteral("2D axisymmetric finite-volume Euler (preliminary;")));
    EXPECT_TRUE(solver.value(QStringLiteral("model")).toString().endsWith(
        QStringLiteral("No reacting chemistry; no k-epsilon, LES or DNS.")));
    EXPECT_EQ(m.value(QStringLiteral("disclaimer")).toString(),
              QStringLiteral("Preliminary engineering output. NOT validated CFD and NOT flight-qualification data. "
                             "Independent verification, qualified review, and hardware test are required."));
}

TEST(EvidenceManifest, WarningsComeInTheirFixedOrder)
{
    // Gives one result a cause for each kind of warning at once, so that the order between the
    // kinds can be seen.
    EulerSolverResult r = nozzleResult();
    r.converged = false;
    r.exitPlaneIntegrals.isNozzleExit = false;
    r.failureDiagnosis = QStringLiteral("The outlet mass flow never settled.");
    r.setupRecommendation = QStringLiteral("Lengthen the plume domain.");
    r.recoverySuggestions = {QStringLiteral("Lower the CFL."), QStringLiteral("Use the first-order scheme.")};
    const QJsonObject m = flowfieldEvidenceManifest(r, {}, true);
    // State warnings come first, in the order stale, not converged, plume. The solver's diagnosis
    // and setup recommendation follow, then the recovery suggestions in their stored order.
    EXPECT_EQ(texts(m.value(QStringLiteral("warnings"))),
              QStringList({kStaleWarning, kNotConvergedWarning, kPlumeWarning, r.failureDiagnosis, r.setupRecommendation,
                           QStringLiteral("Lower the CFL."), QStringLiteral("Use the first-order scheme.")}));
    EXPECT_TRUE(status(m).value(QStringLiteral("stale")).toBool());
    EXPECT_FALSE(status(m).value(QStringLiteral("converged")).toBool(true));
    // Convergence is written in both the status and the solver block, and the two must agree.
    EXPECT_FALSE(m.value(QStringLiteral("solver")).toObject().value(QStringLiteral("converged")).toBool(true));
}

TEST(EvidenceManifest, ProofListsAreFixed)
{
    // The same four and four texts whatever the result.
    for (const EulerSolverResult& r : {nozzleResult(), EulerSolverResult()}) {
        // One healthy result and one never solved, both marked stale, have to give identical
        // lists.
        const QJsonObject m = flowfieldEvidenceManifest(r, {}, true);
        EXPECT_EQ(texts(m.value(QStringLiteral("can_prove"))),
                  QStringList({"Which app build produced this result (version, branch, commit, build type, binary date).",
                               "The solved state: converged, stale, mass balance, domain type.",
                               "Mesh sensitivity, if a mesh comparison is included.",
                               "The values shown on screen; the JSON, CSV and VTK files hold the same values."}));
        EXPECT_EQ(texts(m.value(QStringLiteral("cannot_prove"))),
                  QStringList({"Physical accuracy or agreement with test data. This is a preliminary solver.",
                               "Fitness for flight qualification. Outputs are preliminary, not flight data.",
                               "Boundary-layer separation or side-load magnitude (the separation screen is a fixed "
                               "pressure ratio with large scatter).",
                               "Reacting-flow, real-gas or scale-resolving turbulence effects (not modeled)."}));
    }
}

TEST(EvidenceManifest, SolverStateTexts)
{
    EulerSolverResult r;  // never solved
    QJsonObject solver = flowfieldEvidenceManifest(r, {}, false).value(QStringLiteral("solver")).toObject();
    // A result that was never solved still gets a readable state, not an empty text.
    EXPECT_EQ(solver.value(QStringLiteral("result_state")).toString(), QStringLiteral("unknown"));
    EXPECT_FALSE(solver.value(QStringLiteral("marched")).toBool(true));
    // These keys must be absent, not empty or false, while nothing has caused them.
    for (const char* key : {"plume_convergence_class", "plume_convergence_recommendation", "mass_hold_engaged"})
        EXPECT_FALSE(solver.contains(QLatin1String(key))) << key;

    r.plumeConvergenceClassText = QStringLiteral("plume-settling");
    r.massHoldEngaged = true;
    solver = flowfieldEvidenceManifest(r, {}, false).value(QStringLiteral("solver")).toObject();
    EXPECT_EQ(solver.value(QStringLiteral("plume_convergence_class")).toString(), QStringLiteral("plume-settling"));
    EXPECT_TRUE(solver.value(QStringLiteral("mass_hold_engaged")).toBool());
    // The class text does not bring the recommendation with it; that key waits for its own text,
    // set in the next step.
    EXPECT_FALSE(solver.contains(QStringLiteral("plume_convergence_recommendation")));

    r.plumeConvergenceRecommendation = QStringLiteral("Run more iterations.");
    solver = flowfieldEvidenceManifest(r, {}, false).value(QStringLiteral("solver")).toObject();
    EXPECT_EQ(solver.value(QStringLiteral("plume_convergence_recommendation")).toString(), r.plumeConvergenceRecommendation);
}

TEST(EvidenceManifest, BuildIsCopiedAsGiven)
{
    // Mixes a number, a nested object and a null among the strings, so a manifest that converted
    // or filtered the members of the build object would fail.
    const QJsonObject build{{QStringLiteral("commit"), QStringLiteral("0000000")},
                            {QStringLiteral("branch"), 42},
                            {QStringLiteral("nested"), QJsonObject{{QStringLiteral("a"), QJsonArray{1, true}}}},
                            {QStringLiteral("none"), QJsonValue::Null}};
    EXPECT_EQ(flowfieldEvidenceManifest(nozzleResult(), build, false).value(QStringLiteral("build")).toObject(), build);
    EXPECT_EQ(flowfieldEvidenceManifest(nozzleResult(), {}, false).value(QStringLiteral("build")).toObject(), QJsonObject());
}

TEST(BuildIdentityJson, SevenStringsFromTheBuildStamps)
{
    const QJsonObject build = buildIdentityJson();
    // Sorted again by QJsonObject, so a new stamp belongs at its alphabetical place.
    EXPECT_EQ(build.keys(), QStringList({"app_version", "binary_mtime", "binary_path", "branch", "build_channel",
                                         "build_type", "commit"}));
    for (auto it = build.begin(); it != build.end(); ++it)
        EXPECT_TRUE(it.value().isString()) << it.key().toStdString();
    EXPECT_EQ(build.value(QStringLiteral("app_version")).toString(), QStringLiteral("KVR Thrustloom v2.1.1"));
    EXPECT_EQ(build.value(QStringLiteral("branch")).toString(), buildGitBranch());
    EXPECT_EQ(build.value(QStringLiteral("commit")).toString(), buildGitCommit());
    EXPECT_EQ(build.value(QStringLiteral("build_type")).toString(), buildType());
    EXPECT_EQ(build.value(QStringLiteral("build_channel")).toString(), buildChannelName());

    const QString path = build.value(QStringLiteral("binary_path")).toString();
    EXPECT_EQ(path, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QFileInfo(path).isFile());
    const QString mtime = build.value(QStringLiteral("binary_mtime")).toString();
    // The stamp has whole seconds and no zone suffix; fractions or a trailing offset would fail
    // the anchored pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")).match(mtime).hasMatch())
        << mtime.toStdString();
    // Local time, to the second, of the running executable.
    const QDateTime modified = QFileInfo(path).lastModified();
    // Without a zone suffix the text is parsed as local time. Comparing whole seconds since the
    // epoch drops the milliseconds that the file system may report and the stamp leaves out.
    EXPECT_EQ(QDateTime::fromString(mtime, Qt::ISODate).toSecsSinceEpoch(), modified.toSecsSinceEpoch());
}
