/*
 * Checks that one fin set can be scaled until the vehicle has a wanted margin at lift-off, and
 * that each refusal reads as it should. The solved KNSB example is the common starting point; a
 * test that needs another vehicle edits its own copy, so the shared one stays as solved. A sizing
 * runs from the margin wanted to one scale for the set and then to rounded sizes, and the margin
 * is computed again from the vehicle handed back. The scaling, the rounding and the search are
 * also called directly.
 */
#include "vehicle/fin_sizing.h"

#include "solved_examples.h"
#include "vehicle/vehicle_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

const test::SolvedExample& knsb() { return test::solvedKnsb(); }

// The summary is compared as UTF-8 bytes, so a sign such as × takes two places when a sentence is
// cut to a number of characters.
std::string summaryOf(const ProjectData& p, double margin, int set)
{
    return sizeFinsForMargin(p, knsb().motor, margin, set).summary.toStdString();
}

bool onTenthMillimetre(double lengthM)
{
    // One step is 0.1 mm, so 0.1301 m is 1301 steps. Such lengths have no exact binary form, hence
    // the tolerance of a millionth of a step.
    const double steps = lengthM * 10000.0;
    return std::fabs(steps - std::round(steps)) < 1e-6;
}

}  // namespace

TEST(FinSizing, ReachesTheMarginWithRoundedSizes)
{
    const ProjectData& p = knsb().project;
    double entered = 0.0;
    ASSERT_TRUE(marginAtLiftOff(p, knsb().motor, p.flight.vehicle, entered));
    for (double wanted : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(wanted);
        const FinSizingResult r = sizeFinsForMargin(p, knsb().motor, wanted, 0);
        ASSERT_TRUE(r.ok) << r.summary.toStdString();
        // Sizes are rounded upward, so the margin may pass the one wanted but must not fall short
        // of it.
        EXPECT_GE(r.marginCal, wanted);
        const VehicleFinSet& f = r.vehicle.fins[0];
        for (double length : {f.rootChordM, f.tipChordM, f.spanM, f.sweepM})
            EXPECT_TRUE(onTenthMillimetre(length)) << length;
        // The mass is a whole number of tenths of a gram: 0.1 g is 0.0001 kg.
        EXPECT_NEAR(f.massKg * 10000.0, std::round(f.massKg * 10000.0), 1e-6);
        // The proportions are kept: the scale is common to all four lengths.
        EXPECT_NEAR(f.rootChordM / f.spanM, 0.13 / 0.08, 0.01);
        EXPECT_TRUE(r.summary.startsWith(QStringLiteral("Fins × ")));
        EXPECT_TRUE(r.summary.endsWith(QStringLiteral("(was %1). Fin mass scaled with area.")
                                           .arg(QString::number(entered, 'f', 2))));
        double check = 0.0;
        ASSERT_TRUE(marginAtLiftOff(p, knsb().motor, r.vehicle, check));
        // The two must agree to the last bit: the margin reported is that of the rounded vehicle
        // handed back, not that of the exact scale before rounding.
        EXPECT_EQ(check, r.marginCal);
    }
    // Fins half their size reach about a third of the margin: the margin grows with the fins.
    EXPECT_LT(sizeFinsForMargin(p, knsb().motor, 0.5, 0).vehicle.fins[0].spanM,
              sizeFinsForMargin(p, knsb().motor, 1.5, 0).vehicle.fins[0].spanM);
}

TEST(FinSizing, Refusals)
{
    const ProjectData& p = knsb().project;
    // Sets count from zero in the call and from one in the sentence, so -1 reads as 0 and 1 reads
    // as 2.
    EXPECT_EQ(summaryOf(p, 1.0, -1), "There is no fin set 0 to size.");
    EXPECT_EQ(summaryOf(p, 1.0, 1), "There is no fin set 2 to size.");
    // NaN is false in every ordered comparison, so a range check has to be written so that it
    // refuses NaN as well.
    for (double bad : {10.000001, -0.1, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(summaryOf(p, bad, 0), "The margin wanted must be from 0 to 10 calibres.");
    // Minus zero compares equal to zero and so is inside the range. Searching backwards from
    // position 0 tests only the start of the text.
    EXPECT_EQ(summaryOf(p, -0.0, 0).rfind("Fins × ", 0), 0u);
    // Ten calibres pass the check and are out of reach.
    EXPECT_EQ(summaryOf(p, 10.0, 0).substr(0, 48), "Fins of these proportions cannot give 10 cal. Th");

    ProjectData bare = p;
    bare.flight.vehicle.fins.clear();
    EXPECT_EQ(summaryOf(bare, 1.0, 0), "No fins to size. Add a fin set first.");
    ProjectData drawn = p;
    // These points draw a trapezoid with a 0.13 m root and a 0.06 m tip, and the set is still
    // refused: having an outline is what counts.
    drawn.flight.vehicle.fins[0].outline = {{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0}};
    EXPECT_EQ(summaryOf(drawn, 1.0, 0),
              "Fins has an outline: the sizing scales a trapezoid's root, tip, span and sweep. Edit the outline's "
              "points in Vehicle Studio, or reset it to a trapezoid to size it.");
    EXPECT_EQ(sizeFinsForMargin(p, EngineSolveResult{}, 1.0, 0).summary.toStdString(), "Solve the motor first.");
    ProjectData broken = p;
    broken.flight.vehicle.nose.massKg = -1.0;
    EXPECT_EQ(summaryOf(broken, 1.0, 0), "The vehicle as entered has errors. Correct them first.");
}

TEST(FinSizing, SeveralSetsAndSetsNotNeeded)
{
    ProjectData p = knsb().project;
    VehicleFinSet canard = p.flight.vehicle.fins[0];
    canard.rootChordM = 0.05;
    canard.tipChordM = 0.03;
    canard.spanM = 0.03;
    canard.sweepM = 0.02;
    canard.aftOffsetM = 0.3;
    canard.massKg = 0.02;
    p.flight.vehicle.fins.append(canard);
    p.flight.vehicle.fins.append(canard);
    // Both small sets now sit ahead of the original one, which stays at index 0 as the only set
    // that can add margin by growing.
    p.flight.vehicle.fins[2].aftOffsetM = 0.5;
    const FinSizingResult second = sizeFinsForMargin(p, knsb().motor, 1.5, 1);
    // Forward fins cost margin: the second set is best as small as it can be, and not needed.
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.summary.startsWith(QStringLiteral("Fin set 2 is not needed for 1.5 cal: without it the margin "
                                                         "at lift-off is ")))
        << second.summary.toStdString();
    const FinSizingResult aft = sizeFinsForMargin(p, knsb().motor, 1.5, 0);
    ASSERT_TRUE(aft.ok) << aft.summary.toStdString();
    EXPECT_TRUE(aft.summary.startsWith(QStringLiteral("Fin set 1 × ")));
    EXPECT_TRUE(aft.summary.endsWith(QStringLiteral(" ") + severalFinSetsCaveat()));

    // One set, a margin the bare body already has: the fins are not needed at all.
    ProjectData noseHeavy = knsb().project;
    // Twenty kilograms at the nose tip pull the centre of gravity far forward, so the body has its
    // margin without fins.
    noseHeavy.flight.vehicle.masses[0].massKg = 20.0;
    noseHeavy.flight.vehicle.masses[0].stationM = 0.0;
    EXPECT_EQ(summaryOf(noseHeavy, 0.2, 0).substr(0, 34), "The fins are not needed for 0.2 ca");
}

TEST(FinSizing, GrowthThatStopsFittingReportsTheBestMargin)
{
    // Fins that grow forward past the nose end the growth with the best margin met before.
    ProjectData p = knsb().project;
    p.flight.vehicle.fins[0].aftOffsetM = 0.5;
    const FinSizingResult r = sizeFinsForMargin(p, knsb().motor, 9.0, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.summary.startsWith(QStringLiteral("Fins of these proportions cannot give 9 cal. The most is ")))
        << r.summary.toStdString();

    const FinScaleSearch none = searchFinScale(p, knsb().motor, p.flight.vehicle, 0, 1.0, 2.0, 1.5);
    EXPECT_FALSE(none.found);
    // The best margin is still -1e9, far below any real one: no scale in this search gave a margin
    // to record.
    EXPECT_EQ(none.bestMarginCal, -1e9);
}

TEST(FinSizing, ScaleAndRoundUp)
{
    VehicleInputs v = knsb().project.flight.vehicle;
    const VehicleInputs scaled = scaleFinSet(v, 0, 2.0);
    EXPECT_DOUBLE_EQ(scaled.fins[0].spanM, 0.16);
    // Twice the lengths make four times the area, so 0.1 kg becomes 0.4 kg, while the thickness
    // below is not scaled.
    EXPECT_DOUBLE_EQ(scaled.fins[0].massKg, 0.4);
    EXPECT_EQ(scaled.fins[0].thicknessM, v.fins[0].thicknessM);
    v.fins[0].rootChordM = 0.13000000001;  // on a 0.1 mm step within rounding
    // A tenth of a step above 0.06 m, which is enough to go up to 0.0601 m.
    v.fins[0].tipChordM = 0.06001;
    v.fins[0].massKg = 1.0;
    const VehicleInputs rounded = roundFinSetUp(v, 0);
    EXPECT_DOUBLE_EQ(rounded.fins[0].rootChordM, 0.13);
    EXPECT_DOUBLE_EQ(rounded.fins[0].tipChordM, 0.0601);
    EXPECT_DOUBLE_EQ(rounded.fins[0].spanM, 0.08);
    // The area grows by 0.09/190.01: the mass follows it to the tenth of a gram.
    EXPECT_DOUBLE_EQ(rounded.fins[0].massKg, 1.0005);
}
