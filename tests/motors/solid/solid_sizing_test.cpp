#include "motors/solid/solid_sizing.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

ProjectData sizingProject()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    return project;
}

TEST(SolidSizing, ExampleTargetsGiveABatesMotorThatMeetsThem)
{
    const ProjectData project = sizingProject();
    const SolidSizingResult r = sizeSolidMotor(project);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(r.belowCeiling);
    EXPECT_EQ(r.designPressurePa, 3.5e6);
    EXPECT_NEAR(r.totalImpulseNs, 700, 3.5);
    EXPECT_NEAR(r.burnTimeS, 2, 0.01);
    EXPECT_LE(r.peakChamberPressurePa, 3.5e6);
    EXPECT_GE(r.peakChamberPressurePa, 0.99 * 3.5e6);
    ASSERT_EQ(r.inputs.segments.size(), 1);
    EXPECT_EQ(r.inputs.propellant.builtInId, QStringLiteral("KNSB-NAKKA"));
    EXPECT_TRUE(r.message.contains(QStringLiteral("BATES segment(s) of 50 ×")));
    // The proposal solves to what the sizing reported.
    ProjectData proposed = project;
    proposed.solid = r.inputs;
    EXPECT_NEAR(solveSolidMotor(proposed).burn.peakChamberPressurePa, r.peakChamberPressurePa, 1e-6 * r.peakChamberPressurePa);
}

TEST(SolidSizing, RefusalsOfTheTargets)
{
    ProjectData missing = sizingProject();
    missing.solid.sizing.burnTimeS = 0;
    missing.solid.sizing.grainOuterDiameterM = 0;
    const SolidSizingResult r = sizeSolidMotor(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Enter a value above 0 for: burn time, grain outer diameter."));
    EXPECT_EQ(r.burnSolves, 0);
    EXPECT_EQ(r.belowCeilingSearches, 0);

    ProjectData longBurn = sizingProject();
    longBurn.solid.sizing.burnTimeS = 60;
    const SolidSizingResult web = sizeSolidMotorSearch(longBurn);
    EXPECT_TRUE(web.message.startsWith(QStringLiteral("A 60 s burn needs a web of "))) << web.message.toStdString();
    EXPECT_EQ(web.burnSolves, 0);
}

TEST(SolidSizing, LimitAboveTheDataIsSizedBelowIt)
{
    ProjectData high = sizingProject();
    high.solid.sizing.maxChamberPressurePa = 11e6;  // 0.9 of it lies in the top range, the limit itself above it
    const SolidSizingResult r = sizeSolidMotor(high);
    EXPECT_EQ(r.ceilingPressurePa, 11e6);
    if (r.ok) {
        EXPECT_TRUE(r.belowCeiling);
        EXPECT_LT(r.designPressurePa, r.ceilingPressurePa);
        EXPECT_EQ(r.inputs.sizing.maxChamberPressurePa, 11e6);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("Designed for a ")));
    } else {
        EXPECT_TRUE(r.message.contains(QStringLiteral("11 MPa (the pressure limit)")));
    }
    EXPECT_GT(r.belowCeilingSearches, 0);
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

TEST(SolidSizing, UnstableRangesServeNeitherTheLimitNorTheSearchBelowIt)
{
    ProjectData project = sizingProject();
    project.solid.propellant.builtInId.clear();
    project.solid.propellant.burnRateRanges = {
        {1e5, 1e7, 5e-5, BurnRateCoefficientBasis::MSPa, 1.0, QStringLiteral("a unit exponent")}};
    const SolidSizingResult r = sizeSolidMotor(project);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("The propellant's burn-rate data does not cover 3.5 MPa (the pressure limit) or 3.15 MPa "
                                        "(the pressure most of the burn runs at). Choose a limit inside the data."));
    EXPECT_EQ(r.burnSolves, 0);
    EXPECT_EQ(r.belowCeilingSearches, 0);
    EXPECT_EQ(r.ceilingPressurePa, 3.5e6);
    EXPECT_EQ(r.designPressurePa, 0.0);
}

TEST(SolidSizing, UnfinishedSolvesWidenTheThroatThroughIteration29)
{
    // So much propellant in a slim grain that the aft port chokes; a wider throat only makes it worse.
    ProjectData project = sizingProject();
    project.solid.sizing.totalImpulseNs = 5000;
    const SolidSizingResult r = sizeSolidMotorSearch(project);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.burnSolves, 31);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("No motor meeting these targets could be solved with this propellant: "
                                                    "SOLVE ABORTED — GRAIN PORT CHOKED: ")))
        << r.message.toStdString();
    EXPECT_EQ(r.inputs.segments.size(), 1);  // a failed search returns the project's inputs
    EXPECT_EQ(r.inputs.segments.front().count, 2);
    EXPECT_EQ(r.totalImpulseNs, 0.0);
}

TEST(SolidSizing, VacuumSizingKeepsTheExpansionRatio)
{
    ProjectData project = sizingProject();
    project.ambientPressurePa = 0;
    project.solid.expansionRatio = 1;  // not usable: the sizing takes 6
    project.solid.hardwareMassKg = 0.3;
    project.solid.segments.append(project.solid.segments.front());
    const SolidSizingResult r = sizeSolidMotor(project);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.inputs.expansionRatio, 6.0);
    ASSERT_EQ(r.inputs.segments.size(), 1);
    const SolidGrainSegment& s = r.inputs.segments.front();
    EXPECT_EQ(s.port, SolidPortKind::Circular);
    EXPECT_TRUE(s.coreBurning && s.forwardEndBurning && s.aftEndBurning);
    EXPECT_EQ(r.inputs.hardwareMassKg, 0.3);
    EXPECT_TRUE(r.inputs.ignitionAndTailoff);
    EXPECT_NEAR(r.totalImpulseNs, 700, 3.5);
    ProjectData proposed = project;
    proposed.solid = r.inputs;
    EXPECT_NEAR(solveSolidMotor(proposed).burn.totalImpulseVacNS, r.totalImpulseNs, 1e-9 * r.totalImpulseNs);
}

} // namespace
} // namespace thlm

#include "tests/support/memory_limits.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace thlm {
namespace {

// Under a limit that leaves little room, memory runs out in the sizing's solves or in its own
// steps: the first gives a result that says so (never a motor that "could not be solved" with
// these targets, nor a search tried again below the limit), the second std::bad_alloc. Rooms from
// none to more than the sizing needs, under an address-space and a data limit (ulimit -v, -d), in
// a process of its own whose limits it lowers.
TEST(SolidSizingDeathTest, MemoryThatRunsOutIsTheSizingsMemoryNeverItsTargets)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        const ProjectData project = sizingProject();
        const QString memory = QStringLiteral("The sizing could not be completed: the memory this process may use ran out.");
        int toldAsMemory = 0, sized = 0;
        for (const test::MemoryLimit& limit : test::kMemoryLimits)
            for (std::uint64_t room = 0; room <= (2u << 20); room += 32u << 10) {
                SolidSizingResult result;
                const bool thrown =
                    test::ranOutWithRoomUnderLimit(limit, room, 1 << 18, [&] { result = sizeSolidMotor(project); });
                if (thrown)
                    continue;
                if (result.ok) {
                    ++sized;
                    continue;
                }
                if (!result.outOfMemory || result.message != memory || result.belowCeilingSearches != 0) {
                    std::fprintf(stderr, "under %s with %llu bytes of room: %s\n", limit.held,
                                 static_cast<unsigned long long>(room), qPrintable(result.message));
                    std::exit(1);
                }
                ++toldAsMemory;
            }
        std::fprintf(stderr, "%d told as memory, %d sized\n", toldAsMemory, sized);
        std::exit(toldAsMemory > 0 ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "told as memory");
}

}  // namespace
}  // namespace thlm
