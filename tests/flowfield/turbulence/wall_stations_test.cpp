// The wall of a converged laminar result on the conical nozzle: shear along the whole wall, heat
// flux by the wall's thermal condition, y+ against the wall-normal spacing, and the texts of runs
// that have no wall shear to show.

#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/turbulence/turbulence_diagnostics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::ConicalCase;

ConicalCase wallCase(double wallRefinement)
{
    ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    FlowfieldMeshSettings m;
    m.axialCells = 24;
    m.radialCells = 8;
    m.wallRefinement = wallRefinement;
    c.mesh = generateAxisymmetricMesh(c.spec, c.profile, m);
    return c;
}

EulerSolverSettings wallSettings(const ConicalCase& c)
{
    EulerSolverSettings s = c.settings;
    s.maxIterations = 6000;
    s.tolerance = 1e-5;
    s.cfl = 0.8;
    s.viscous = true;
    test::useTestTransport(s);
    return s;
}

bool hasWarning(const EulerSolverResult& r, const char* start)
{
    for (const EulerSolverWarning& w : r.warnings)
        if (w.message.startsWith(QString::fromUtf8(start)))
            return true;
    return false;
}

TEST(WallStations, ConvergedLaminarWall)
{
    // Uniform radial spacing (refinement 1) and two clustered meshes of the same cell count.
    const double refinements[] = {1.0, 3.0, 6.0};
    double previousMaxYPlus = 0.0;
    for (double refine : refinements) {
        SCOPED_TRACE(refine);
        const ConicalCase c = wallCase(refine);
        EulerSolverSettings s = wallSettings(c);
        const EulerSolverResult r = solveEuler(c.mesh, c.reference, s);
        ASSERT_TRUE(r.converged) << r.status.toStdString();
        // One station per wall face, in axial order, every one sheared by the no-slip wall.
        ASSERT_EQ(r.wallStations.size(), static_cast<std::size_t>(c.mesh.axialCells));
        for (std::size_t k = 0; k < r.wallStations.size(); ++k) {
            const EulerWallStation& w = r.wallStations[k];
            if (k > 0)
                EXPECT_GE(w.x, r.wallStations[k - 1].x);
            EXPECT_GT(w.tauW, 0.0);
            EXPECT_EQ(w.qW, 0.0);  // adiabatic wall
            EXPECT_GT(w.y, 0.0);
            EXPECT_GE(w.reX, 0.0);
        }
        EXPECT_TRUE(r.yPlusAvailable);
        EXPECT_EQ(r.yPlusStatus, QStringLiteral("y+ from 24 wall station(s) — laminar wall y+ estimate (molecular wall "
                                                "viscosity)"));
        EXPECT_LE(r.minYPlus, r.meanYPlus);
        EXPECT_LE(r.meanYPlus, r.maxYPlus);
        EXPECT_FALSE(r.wallQuality.isEmpty());
        // Clustering towards the wall shrinks the wall cell and with it y+.
        if (previousMaxYPlus > 0.0)
            EXPECT_LT(r.maxYPlus, previousMaxYPlus);
        previousMaxYPlus = r.maxYPlus;
        // Equal radial spacing h: the wall cell's centre lies h/2 from the wall, its neighbour's 3h/2,
        // so the growth estimate d_n/d − 2 is exactly 1.
        if (refine == 1.0) {
            ASSERT_TRUE(r.wallGrowthAvailable);
            EXPECT_NEAR(r.wallGrowthRatio, 1.0, 1e-9);
        }

        // A wall held well below the gas temperature takes heat in everywhere.
        s.wallThermal = 1;
        s.wallTemperatureK = 800.0;
        const EulerSolverResult cooled = solveEuler(c.mesh, c.reference, s);
        ASSERT_TRUE(cooled.converged);
        for (const EulerWallStation& w : cooled.wallStations)
            EXPECT_GT(w.qW, 0.0);
    }
}

TEST(WallStations, RunsWithoutAWallVerdict)
{
    const ConicalCase c = wallCase(3.0);
    EulerSolverSettings s = wallSettings(c);
    s.viscous = false;
    s.maxIterations = 20;
    const EulerSolverResult inviscid = solveEuler(c.mesh, c.reference, s);
    EXPECT_TRUE(inviscid.wallStations.empty());
    EXPECT_EQ(inviscid.yPlusStatus,
              QStringLiteral("y+ unavailable — requires a viscous wall solve (an inviscid run has no wall shear)."));

    s.viscous = true;
    const EulerSolverResult unfinished = solveEuler(c.mesh, c.reference, s);
    ASSERT_TRUE(unfinished.valid);
    EXPECT_FALSE(unfinished.converged);
    EXPECT_TRUE(unfinished.wallStations.empty());
    EXPECT_FALSE(unfinished.yPlusAvailable);
    EXPECT_EQ(unfinished.yPlusStatus, QStringLiteral("y+ unavailable — requires a converged viscous wall result."));
    EXPECT_TRUE(hasWarning(unfinished, "Near-wall y+/wall-quality metrics unavailable"));
}

// The y+ bands: 5 exactly is wall-resolved, 30 to 300 inclusive the wall-function band, anything
// else neither (with both warnings); growth above 1.3 warns in every band.
TEST(WallStations, WallQualityBands)
{
    const struct {
        double minYPlus, maxYPlus, growth;
        bool sa;
        const char* starts;
        bool tooCoarse;
        int warnings;
    } cases[] = {
        {0.5, 5.0, 1.0, false, "Near-wall mesh is wall-resolved", false, 0},
        {0.5, 5.0, 1.0, true, "Near-wall mesh is wall-resolved (y+ ~ O(1)); the coupled Spalart-Allmaras", false, 0},
        {30.0, 300.0, 1.0, false, "Near-wall mesh sits in the wall-function band", false, 0},
        {29.0, 300.0, 1.0, false, "Near-wall mesh is neither", true, 2},
        {30.0, 300.1, 1.0, true, "Near-wall mesh is neither", true, 2},
        {0.5, 5.0, 1.31, false, "Near-wall mesh is wall-resolved", false, 1},
        {40.0, 100.0, 1.3, false, "Near-wall mesh sits in the wall-function band", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxYPlus);
        const WallQualityVerdict v = classifyWallQuality(c.minYPlus, c.maxYPlus, true, c.growth, c.sa);
        EXPECT_TRUE(v.text.startsWith(QString::fromUtf8(c.starts))) << v.text.toStdString();
        EXPECT_EQ(v.tooCoarse, c.tooCoarse);
        EXPECT_EQ(v.bandChecked, c.tooCoarse);
        EXPECT_EQ(v.warnings.size(), c.warnings);
    }
    // The Spalart-Allmaras wording names the model in the warnings.
    const WallQualityVerdict sa = classifyWallQuality(29.0, 400.0, false, 0.0, true);
    ASSERT_EQ(sa.warnings.size(), 2);
    EXPECT_TRUE(sa.warnings[0].contains(QStringLiteral("the current SA-noft2 wall heat flux")));
    EXPECT_TRUE(sa.warnings[1].contains(QStringLiteral("(max y+ = 400.00; target y+ ~ 1)")));
}

}  // namespace
}  // namespace thlm
