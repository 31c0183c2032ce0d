// The quasi-one-dimensional reference field against the isentropic closed forms, its anchoring to
// the solved station states and its provenance texts.
#include "flowfield/mesh/quasi1d_flowfield.h"

#include "flowfield/mesh/area_mach.h"
#include "chem/nozzle_relations.h"
#include "tests/flowfield/mesh/flowfield_test_cases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Checks the inversion of the area-Mach relation on its own, then the station field that
// generateQuasi1DFlowfield builds, whose exit must reproduce the same two supersonic roots. The
// field tests pair a flow source or a full reference solve with an engine profile and read back
// the stations, the anchor flags and the warnings. Where a refusal or a fallback is wanted, one or
// two values of a valid input are altered to reach it. Warnings are checked by position as well as
// by text, so their order matters here.
TEST(AreaMach, PublishedSupersonicRoots)
{
    // Isentropic-flow tables: A/A* = 10 at gamma 1.2 and A/A* = 4 at gamma 1.4.
    struct Case {
        double gamma, epsilon, mach, pressureRatio;
    };
    for (const Case& c : {Case{1.2, 10.0, 3.27834, 0.0125373}, Case{1.4, 4.0, 2.94018, 0.0297870}}) {
        const double m = machOnAreaRatioBranch(c.epsilon, c.gamma, true);
        EXPECT_NEAR(m, c.mach, 5e-6);
        // For gamma 1.2, Mach 3.27834 makes the bracket 2.07475, and its power of -6 is about
        // 0.01254.
        const double p = std::pow(1.0 + 0.5 * (c.gamma - 1.0) * m * m, -c.gamma / (c.gamma - 1.0));
        EXPECT_NEAR(p / c.pressureRatio, 1.0, 5e-6);
        // Putting the root back into the forward relation is held to 1e-9, far tighter than the
        // six-digit table values allow, so this tests the convergence of the root itself.
        EXPECT_NEAR(isentropicAreaRatio(m, c.gamma), c.epsilon, 1e-9);
    }
    // Subsonic branch: A/A* = 2 at gamma 1.4 is Mach 0.30590.
    EXPECT_NEAR(machOnAreaRatioBranch(2.0, 1.4, false), 0.30590, 2e-5);
    EXPECT_TRUE(std::isnan(machOnAreaRatioBranch(0.5, 1.4, true)));  // no root above Mach 1
}

TEST(Quasi1D, ChamberStateAloneGivesTheAreaMachSolution)
{
    struct Case {
        double gamma, epsilon, mach, pressureRatio;
    };
    for (const Case& c : {Case{1.2, 10.0, 3.27834, 0.0125373}, Case{1.4, 4.0, 2.94018, 0.0297870}}) {
        const NozzleContourSpec spec = test::conicalSpec(c.epsilon);
        const FlowfieldSolution field =
            generateQuasi1DFlowfield(test::chamberOnlySource(spec, c.gamma), buildEngineProfile(spec), {});
        ASSERT_TRUE(field.valid) << field.message.toStdString();
        const FlowfieldStation& exit = field.stations.back();
        EXPECT_NEAR(exit.areaRatio, c.epsilon, 1e-9);
        EXPECT_NEAR(isentropicAreaRatio(exit.mach, c.gamma), exit.areaRatio, 1e-9);
        EXPECT_NEAR(exit.mach, c.mach, 5e-6);
        // The expected values assume a chamber at 5e6 Pa and 3000 K with a gas constant of 350
        // J/(kg K). At gamma 1.2 the exit comes out near 62.7 kPa, 1446 K, 0.124 kg/m3 and 2555
        // m/s.
        EXPECT_NEAR(exit.pressurePa / 5e6 / c.pressureRatio, 1.0, 5e-6);
        EXPECT_NEAR(exit.temperatureK, 3000.0 / (1.0 + 0.5 * (c.gamma - 1.0) * exit.mach * exit.mach), 1e-9);
        EXPECT_NEAR(exit.densityKgM3, exit.pressurePa / (350.0 * exit.temperatureK), 1e-12);
        EXPECT_NEAR(exit.velocityMS, exit.mach * std::sqrt(c.gamma * 350.0 * exit.temperatureK), 1e-9);
        // Compared exactly: the throat station must hold Mach 1 itself, not a root found close to
        // it.
        EXPECT_EQ(field.stations[static_cast<size_t>(field.throatIndex)].mach, 1.0);
        EXPECT_FALSE(field.throatAnchored);
        EXPECT_FALSE(field.exitAnchored);
        EXPECT_TRUE(field.chamberAnchored);
        // Subsonic upstream of the throat, supersonic downstream, Mach rising all the way.
        for (size_t i = 1; i < field.stations.size(); ++i)
            EXPECT_GE(field.stations[i].mach, field.stations[i - 1].mach - 1e-12) << i;
        // Chamber sentence, two blanks, then the reconstructed stations.
        EXPECT_EQ(field.warnings.front(),
                  QStringLiteral("Chamber stagnation reference (P0/T0/gamma/R) is authoritative.  Reconstructed "
                                 "(quasi-1D fallback, authoritative state unavailable): throat, exit."));
        EXPECT_EQ(field.sourceModel, QStringLiteral("Quasi-1D mapped flowfield, anchored to solved station states"));
        EXPECT_EQ(field.message, QStringLiteral("Quasi-1D mapped flowfield generated."));
    }
}

TEST(Quasi1D, AnchoredThroatAndExitPressuresEqualTheSolvedOnes)
{
    const EngineSolveResult& r = test::referenceSolve();
    const FlowfieldSolution field = generateQuasi1DFlowfield(ProjectData(), r, test::referenceProfile(), {});
    ASSERT_TRUE(field.valid) << field.message.toStdString();
    ASSERT_TRUE(field.throatAnchored);
    ASSERT_TRUE(field.exitAnchored);
    const FlowfieldStation& throat = field.stations[static_cast<size_t>(field.throatIndex)];
    const FlowfieldStation& exit = field.stations.back();
    EXPECT_NEAR(throat.pressurePa / r.summary.throat.pressurePa, 1.0, 1e-12);
    EXPECT_NEAR(throat.temperatureK / r.summary.throat.temperatureK, 1.0, 1e-12);
    EXPECT_NEAR(exit.pressurePa / r.summary.exit.pressurePa, 1.0, 1e-12);
    EXPECT_NEAR(exit.mach / r.summary.exit.mach, 1.0, 1e-12);
    // The solved exit brings its own gas constant, so density is checked against p/(RT) with that
    // value instead of the chamber's. The tolerance is scaled by the density to make it relative.
    EXPECT_NEAR(exit.densityKgM3, r.summary.exit.pressurePa / (r.summary.exit.gasConstantJKgK * r.summary.exit.temperatureK),
                1e-9 * exit.densityKgM3);
    EXPECT_TRUE(throat.solverAnchored);
    EXPECT_TRUE(exit.solverAnchored);
    // Anchoring must not add or drop stations. The default settings sample at a density of 26, the
    // same as a resolution of 160.
    EXPECT_EQ(field.stations.size(), sampleUpperContour(test::referenceContour(), 26).size());
    EXPECT_TRUE(field.warnings.front().startsWith(
        QStringLiteral("Chamber stagnation reference (P0/T0/gamma/R) is authoritative. Stations anchored to the solved "
                       "state: throat, exit. Anchor corrections up to ")));
    EXPECT_EQ(field.chamberPressurePa, r.summary.chamber.pressurePa);
    EXPECT_EQ(field.gamma, r.summary.chamber.gamma);
    EXPECT_EQ(field.massFlowKgS, r.performance.totalMassFlowKgS);
}

TEST(Quasi1D, NoPlausibleStateGivesThePureReconstruction)
{
    const NozzleContourSpec spec = test::conicalSpec(10.0);
    FlowSource source = test::chamberOnlySource(spec, 1.2);
    source.chamber.molecularWeightKgKmol = 0.0;  // passes the gate, fails the plausibility check
    // A negative mass flow is not carried into the field, which reports 0 instead.
    source.massFlowKgS = -3.0;
    const FlowfieldSolution field = generateQuasi1DFlowfield(source, buildEngineProfile(spec), {});
    ASSERT_TRUE(field.valid);
    EXPECT_FALSE(field.chamberAnchored);
    EXPECT_EQ(field.sourceModel, QStringLiteral("Quasi-1D isentropic mapped flowfield"));
    EXPECT_EQ(field.warnings.front(), QStringLiteral("No authoritative solved station states were available; the "
                                                     "flowfield is a pure quasi-1D isentropic reconstruction."));
    EXPECT_EQ(field.warnings.at(1), QStringLiteral("Quasi-1D isentropic nozzle solution mapped onto the contour."));
    EXPECT_EQ(field.warnings.at(2), QStringLiteral("Not multidimensional CFD."));
    EXPECT_EQ(field.massFlowKgS, 0.0);
}

TEST(Quasi1D, StationsTooNarrowForTheThroatStayUnsolved)
{
    // A solved throat just under 1 % larger than the contour's, which the gate allows.
    const NozzleContourSpec spec = test::conicalSpec(10.0);
    FlowSource source = test::chamberOnlySource(spec, 1.2);
    // The contour throat then has A/A* = 1 / 1.0099 = 0.9902, inside the band from 0.98 to 1 where
    // a station may be taken as sonic instead of unsolved.
    source.throatAreaM2 *= 1.0099;  // stations near the throat have A/A* just below 1
    const FlowfieldSolution field = generateQuasi1DFlowfield(source, buildEngineProfile(spec), {});
    ASSERT_TRUE(field.valid);
    int sonic = 0;
    for (const FlowfieldStation& s : field.stations)
        if (s.areaRatio < 1.0 && s.areaRatio >= 0.98)
            sonic += s.mach == 1.0;
    EXPECT_GE(sonic, 1);
    EXPECT_FALSE(field.degradedStations);

    // The contour sampled for the stations pinched 3 % below the solved throat: A/A* of about 0.94.
    FlowSource narrow = test::chamberOnlySource(spec, 1.2);
    // The source's throatAreaM2 still holds the unpinched area, so the pinched throat has A/A* =
    // 0.97 squared = 0.9409, below the 0.98 limit.
    narrow.contour.throatDiameterM *= 0.97;
    // The expansion ratio is recomputed from the new diameter to keep the contour consistent: 10 /
    // 0.9409 is about 10.63.
    narrow.contour.expansionRatio = std::pow(narrow.contour.exitDiameterM / narrow.contour.throatDiameterM, 2);
    const EngineProfile profile = buildEngineProfile(spec);
    const FlowfieldSolution degraded = generateQuasi1DFlowfield(narrow, profile, {});
    ASSERT_TRUE(degraded.valid);
    EXPECT_TRUE(degraded.degradedStations);
    int unsolved = 0;
    for (const FlowfieldStation& s : degraded.stations) {
        if (s.areaRatio < 0.98) {
            EXPECT_TRUE(std::isnan(s.mach) && std::isnan(s.pressurePa) && std::isnan(s.velocityMS));
            ++unsolved;
        }
    }
    ASSERT_GT(unsolved, 0);
    // The count comes from the loop above, so the match also shows that no station at or above
    // 0.98 was reported as unsolved.
    EXPECT_EQ(degraded.warnings.back(), QStringLiteral("%1 of %2 station(s) could not be solved from the area-Mach "
                                                       "relation and are marked unavailable (not interpolated or guessed).")
                                            .arg(unsolved)
                                            .arg(degraded.stations.size()));
    EXPECT_EQ(degraded.message, QStringLiteral("Quasi-1D mapped flowfield generated with degraded stations (see warnings)."));
}

TEST(Quasi1D, SamplingDensityFollowsTheResolution)
{
    const NozzleContourSpec spec = test::conicalSpec(10.0);
    const EngineProfile profile = buildEngineProfile(spec);
    const FlowSource source = test::chamberOnlySource(spec, 1.2);
    struct Case {
        int resolution, density;
    };
    // The expected densities fit a sixth of the resolution, rounded down and held between 24 and
    // 200: 143 gives 23 and is raised to 24, 144 gives 24, 160 gives 26, 1200 gives 200, and 2000
    // gives 333 and is cut to 200.
    for (const Case& c : {Case{143, 24}, Case{144, 24}, Case{160, 26}, Case{1200, 200}, Case{2000, 200}}) {
        FlowfieldVisualizationSettings settings;
        settings.resolution = c.resolution;
        EXPECT_EQ(generateQuasi1DFlowfield(source, profile, settings).stations.size(),
                  sampleUpperContour(spec, c.density).size())
            << c.resolution;
    }
}

TEST(Quasi1D, RefusalsAndAThroatThatDisagreesWithTheContour)
{
    const NozzleContourSpec spec = test::conicalSpec(10.0);
    FlowSource source = test::chamberOnlySource(spec, 1.2);
    // A zero chamber pressure leaves nothing to scale the field by, so generation stops with no
    // stations and a single warning equal to the message.
    source.chamber.pressurePa = 0.0;
    const FlowfieldSolution refused = generateQuasi1DFlowfield(source, buildEngineProfile(spec), {});
    EXPECT_FALSE(refused.valid);
    ASSERT_EQ(refused.warnings.size(), 1u);
    EXPECT_EQ(refused.warnings.front(), refused.message);
    EXPECT_TRUE(refused.stations.empty());

    EngineProfile shifted = buildEngineProfile(spec);
    // The shift is a tenth of the exit position. The field still comes out valid, because the
    // throat is then taken from the contour's smallest area and not from the profile.
    shifted.throatXM += 0.1 * shifted.exitXM;
    const FlowfieldSolution moved = generateQuasi1DFlowfield(test::chamberOnlySource(spec, 1.2), shifted, {});
    ASSERT_TRUE(moved.valid);
    EXPECT_EQ(moved.warnings.front(), QStringLiteral("Profile throat position disagreed with the sampled contour; using "
                                                     "the contour minimum-area station as the throat."));
}

TEST(Quasi1D, StationValuesByField)
{
    FlowfieldStation s;
    s.mach = 2.0;
    s.pressurePa = 3.0;
    s.areaRatio = 4.0;
    EXPECT_EQ(flowfieldStationValue(s, FlowfieldField::Mach), 2.0);
    EXPECT_EQ(flowfieldStationValue(s, FlowfieldField::StaticPressure), 3.0);
    EXPECT_EQ(flowfieldStationValue(s, FlowfieldField::AreaRatio), 4.0);
    // A one-dimensional station holds no vorticity, so it reads as NaN instead of a zero that
    // could pass for a result.
    EXPECT_TRUE(std::isnan(flowfieldStationValue(s, FlowfieldField::Vorticity)));
    // A value outside the enumeration falls back to Mach, which is why the answer is 2.0.
    EXPECT_EQ(flowfieldStationValue(s, static_cast<FlowfieldField>(99)), 2.0);
}

}  // namespace
}  // namespace thlm
