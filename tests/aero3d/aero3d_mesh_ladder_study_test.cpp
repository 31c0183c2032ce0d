// The mesh a 3-D solve needs: the normal-force slope of the solid example at Mach 0.5 and 2, 2°,
// on the CFD panel's preset counts scaled so that each level doubles the cells, up to the finest
// whose solves take ten minutes each, with Roache's grid-convergence index over the three finest
// levels and the build-up beside them. A study of an hour and more, run by hand on quiet cores:
//
//   taskset -c 9-14 build/tests/aero3d/test_aero3d --gtest_also_run_disabled_tests \
//       --gtest_filter='*MeshLadder*'
//
// THLM_MESH_STUDY_MINUTES (10) bounds each solve, THLM_MESH_STUDY_THREADS (0: the solver's own
// choice) sets the threads.
#include "aero3d/mesh_ladder_study.h"

#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

double environmentNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text ? std::atof(text) : fallback;
}

QString percent(double value, double reference)
{
    return QString::number(100.0 * (value - reference) / reference, 'f', 1) + QStringLiteral(" %");
}

}  // namespace

// Slender-body theory's interference factors: without a body the fins alone (1 and 0); a body
// that fills the span doubles both (2 and 2); between, they add up to (1 + τ)² and at τ = 0.5 are
// NACA Report 1307's 1.45 and 0.80. The solid example's τ = 33/113 gives its 1.245 and 0.424.
TEST(Aero3dMeshLadder, SlenderBodyInterferenceFactorsAreNaca1307s)
{
    EXPECT_NEAR(slenderBodyInterference(1e-6).finsInBody, 1.0, 1e-5);
    EXPECT_NEAR(slenderBodyInterference(1e-6).bodyByFins, 0.0, 1e-5);
    EXPECT_NEAR(slenderBodyInterference(0.9999).finsInBody, 2.0, 1e-3);
    EXPECT_NEAR(slenderBodyInterference(0.9999).bodyByFins, 2.0, 1e-3);
    for (double tau : {0.1, 0.3, 0.6, 0.9}) {
        const SlenderBodyInterference k = slenderBodyInterference(tau);
        EXPECT_NEAR(k.finsInBody + k.bodyByFins, (1.0 + tau) * (1.0 + tau), 1e-12) << tau;
        EXPECT_GT(k.finsInBody, 1.0) << tau;
        EXPECT_LT(k.bodyByFins, k.finsInBody) << tau;
    }
    EXPECT_NEAR(slenderBodyInterference(0.5).finsInBody, 1.45, 0.005);
    EXPECT_NEAR(slenderBodyInterference(0.5).bodyByFins, 0.80, 0.005);
    EXPECT_NEAR(slenderBodyInterference(0.033 / 0.113).finsInBody, 1.245, 0.001);
    EXPECT_NEAR(slenderBodyInterference(0.033 / 0.113).bodyByFins, 0.424, 0.001);
}

TEST(Aero3dMeshLadder, DISABLED_NormalForceSlopeOfTheSolidExample)
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ProjectData project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());

    MeshLadderSettings settings;
    settings.factors = doublingFactors(0.25, 2.0);
    settings.secondsPerSolve = 60.0 * environmentNumber("THLM_MESH_STUDY_MINUTES", 10.0);
    settings.threads = static_cast<int>(environmentNumber("THLM_MESH_STUDY_THREADS", 0.0));
    const MeshLadderStudy study = runMeshLadderStudy(
        project, settings, [](const MeshLadderLevel& level, const MeshLadderPoint& p) {
            std::printf("factor %.3f, %lld cells, Mach %.1f: C_N_alpha %.3f /rad (body %.3f, fins %.3f), "
                        "x_cp %.4f m, %d iterations%s, %.0f s\n",
                        level.factor, level.cells, p.mach, p.cnAlpha, p.bodyCnAlpha, p.finCnAlpha, p.xcpM, p.iterations,
                        p.converged ? "" : " (not converged)", p.seconds);
            std::fflush(stdout);
            return true;
        });
    std::printf("%s\n", study.message.toUtf8().constData());
    ASSERT_TRUE(study.ok) << study.message.toStdString();
    ASSERT_GE(study.levels.size(), 4u) << "the ten-minute bound leaves fewer than four levels";

    for (size_t m = 0; m < settings.machs.size(); ++m) {
        const MeshLadderBuildUp& b = study.buildUp[m];
        const GridConvergenceEstimate& e = study.estimates[m];
        std::printf("\nMach %.1f, %.0f degrees: build-up C_N_alpha %.3f /rad = body %.3f (of it the viscous body lift "
                    "%.3f) + fins alone %.3f + the fins' gain from the body %.3f, x_cp %.4f m; not in it, the lift the "
                    "fins carry onto the body %.3f (slender-body K_B(W))\n",
                    b.mach, study.alphaDeg, b.cnAlpha, b.bodyCnAlpha, b.viscousBodyLiftCnAlpha, b.finsAloneCnAlpha,
                    b.finGainFromBodyCnAlpha, b.xcpM, b.liftOnBodyCnAlpha);
        std::printf("  three finest levels (ratio %.3f): %s; apparent order %.2f, GCI %.1f %%, extrapolated %.3f /rad\n",
                    study.ratio, e.note.toUtf8().constData(), e.apparentOrder, e.gciFinePct, e.extrapolatedValue);
        // Outside the asymptotic range the finest level is the best figure there is.
        const double converged = e.asymptotic ? e.extrapolatedValue : study.levels.back().points[m].cnAlpha;
        for (const MeshLadderLevel& level : study.levels) {
            const MeshLadderPoint& p = level.points[m];
            std::printf("  factor %.3f %8lld cells: %.3f /rad, %s from the converged value, %s from the build-up "
                        "(body %.3f = nose %.3f + tube ahead of the fins %.3f + beside the fins %.3f, %s against the "
                        "build-up's nose and transitions and the lift carried onto the body; fins %s against the "
                        "build-up's fins)\n",
                        level.factor, level.cells, p.cnAlpha, percent(p.cnAlpha, converged).toUtf8().constData(),
                        percent(p.cnAlpha, b.cnAlpha).toUtf8().constData(), p.bodyCnAlpha, p.noseCnAlpha,
                        p.tubeCnAlpha, p.besideFinsCnAlpha,
                        percent(p.bodyCnAlpha, b.bodyCnAlpha - b.viscousBodyLiftCnAlpha + b.liftOnBodyCnAlpha)
                            .toUtf8()
                            .constData(),
                        percent(p.finCnAlpha, b.finsAloneCnAlpha + b.finGainFromBodyCnAlpha).toUtf8().constData());
        }
        // Linear theory's sense: the slope is positive and of the build-up's order (within a factor
        // of two: the build-up's body terms and the CFD's differ most on coarse meshes).
        for (const MeshLadderLevel& level : study.levels) {
            const MeshLadderPoint& p = level.points[m];
            EXPECT_TRUE(p.ok) << p.message.toStdString();
            EXPECT_GT(p.cnAlpha, 0.5 * b.cnAlpha);
            EXPECT_LT(p.cnAlpha, 2.0 * b.cnAlpha);
        }
    }
}

// The solid example's body without its fins at Mach 0.5 and 2° on the same ladder: slender-body
// theory puts its whole normal-force slope on the nose, 2 per radian, and none on the tube behind
// it, so what a level puts above 2 is the mesh's error, which must fall level by level. Run by hand
// as the study above; THLM_MESH_STUDY_LAST (2: the ladder's last factor) shortens it.
TEST(Aero3dMeshLadder, DISABLED_BodyAloneSlopeConvergesToTheNoses)
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ProjectData project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());

    MeshLadderSettings settings;
    settings.factors = doublingFactors(0.25, environmentNumber("THLM_MESH_STUDY_LAST", 2.0));
    settings.machs = {0.5};
    settings.bodyAlone = true;
    settings.secondsPerSolve = 60.0 * environmentNumber("THLM_MESH_STUDY_MINUTES", 10.0);
    settings.threads = static_cast<int>(environmentNumber("THLM_MESH_STUDY_THREADS", 0.0));
    const MeshLadderStudy study = runMeshLadderStudy(
        project, settings, [](const MeshLadderLevel& level, const MeshLadderPoint& p) {
            std::printf("factor %.3f, %lld cells, Mach %.1f, the body alone: C_N_alpha %.3f /rad (nose %.3f, the tube "
                        "behind it %.3f), %d iterations%s, %.0f s\n",
                        level.factor, level.cells, p.mach, p.cnAlpha, p.noseCnAlpha,
                        p.tubeCnAlpha + p.besideFinsCnAlpha, p.iterations, p.converged ? "" : " (not converged)",
                        p.seconds);
            std::fflush(stdout);
            return true;
        });
    std::printf("%s\n", study.message.toUtf8().constData());
    ASSERT_TRUE(study.ok) << study.message.toStdString();
    ASSERT_GE(study.levels.size(), 4u);
    const GridConvergenceEstimate& e = study.estimates[0];
    std::printf("three finest levels (ratio %.3f): %s; apparent order %.2f, GCI %.1f %%, extrapolated %.3f /rad\n",
                study.ratio, e.note.toUtf8().constData(), e.apparentOrder, e.gciFinePct, e.extrapolatedValue);
    double lastError = 0.0;
    for (size_t k = 0; k < study.levels.size(); ++k) {
        const MeshLadderPoint& p = study.levels[k].points[0];
        ASSERT_TRUE(p.ok) << p.message.toStdString();
        const double error = p.cnAlpha - 2.0;
        EXPECT_GT(error, 0.0) << "level " << k;
        if (k > 0)
            EXPECT_LT(error, lastError) << "level " << k;
        lastError = error;
    }
    // Four levels at least halve the first level's error.
    EXPECT_LT(lastError, 0.5 * (study.levels.front().points[0].cnAlpha - 2.0));
    if (e.asymptotic)
        EXPECT_NEAR(e.extrapolatedValue, 2.0, 0.2);
}
