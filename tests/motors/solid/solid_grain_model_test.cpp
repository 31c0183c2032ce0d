/*
 * Checks the solid grain burnback model and the burn-rate range tracking against values worked out
 * by hand. The grain tests build a model from segments and compare burning area, propellant left
 * and free volume with closed forms at chosen web depths. The range tests turn a propellant's
 * pressure ranges into spans of Kn and follow a state inside, between and beyond them. The last
 * test joins both halves by cutting a burn into pieces.
 */
#include "motors/solid/solid_grain_model.h"
#include "motors/solid/solid_range_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

SolidGrainSegment bates(double D, double d, double L, int count)
{
    SolidGrainSegment s;
    s.outerDiameterM = D;
    s.coreDiameterM = d;
    s.lengthM = L;
    s.count = count;
    return s;
}

// Uses EXPECT because gtest's ASSERT macros need a void function; after a failed build the caller
// goes on with the model as it stands. The density of 1800 kg/m³ returns in the mass check below.
SolidGrainModel build(const QList<SolidGrainSegment>& segments)
{
    SolidGrainModel model;
    int failed = -1;
    QString failure;
    EXPECT_TRUE(buildSolidGrainModel(segments, 1800, model, failed, failure)) << failure.toStdString();
    return model;
}

TEST(SolidGrainModel, BatesAreaIsTheClosedFormWithEndFaces)
{
    const QList<SolidGrainSegment> segments = {bates(0.05, 0.02, 0.085, 2)};
    const SolidGrainModel m = build(segments);
    ASSERT_EQ(m.nodesM.size(), 1u);
    // The core reaches the case at (0.05 − 0.02) / 2 = 0.015 m, well before the end faces would
    // meet at 0.085 / 2 = 0.0425 m.
    EXPECT_DOUBLE_EQ(m.maxWebM, 0.015);
    for (double x : {0.0, 0.004, 0.01, 0.015}) {
        const double d = 0.02 + 2 * x, L = 0.085 - 2 * x;
        const double closedForm = 2 * (kPi * d * L + 2 * kPi / 4 * (0.05 * 0.05 - d * d));
        // At web 0.015 the area is still 2π · 0.05 · 0.055 = 0.0173 m², the value just before
        // burnout, while the propellant left there is already 0.
        EXPECT_NEAR(grainBurningAreaM2(m, x), closedForm, 1e-15) << x;
        EXPECT_NEAR(propellantLeftKg(m, 0, x), x < 0.015 ? 1800 * 2 * kPi / 4 * (0.0025 - d * d) * L : 0.0, 1e-12);
    }
    EXPECT_NEAR(grainFreeVolumeM3(m, 0.0), 2 * kPi / 4 * 0.0004 * 0.085, 1e-15);
}

TEST(SolidGrainModel, EndBurnerAndMergedBurnouts)
{
    // With no port and one burning face the web is the whole length, and the area stays at the
    // full disc.
    SolidGrainSegment endBurner = bates(0.05, 0.0, 0.2, 1);
    endBurner.coreBurning = false;
    endBurner.forwardEndBurning = false;
    const SolidGrainModel e = build({endBurner});
    EXPECT_DOUBLE_EQ(e.maxWebM, 0.2);
    EXPECT_NEAR(grainBurningAreaM2(e, 0.1), kPi / 4 * 0.0025, 1e-15);
    EXPECT_EQ(grainFreeVolumeM3(e, 0.0), 0.0);

    // The wider core shortens the second web by 5e-14 m. Both burnouts must merge into one node,
    // or a sliver of an interval would lie between them.
    const SolidGrainModel two = build({bates(0.05, 0.02, 0.085, 1), bates(0.05, 0.02 + 1e-13, 0.085, 1)});
    EXPECT_EQ(two.burnoutWebsM.size(), 1u);
    EXPECT_EQ(two.entryBurnoutNode[0], two.entryBurnoutNode[1]);
}

TEST(SolidGrainModel, StarTableNodesBelowAnEarlierBurnoutOnly)
{
    SolidGrainSegment star = bates(0.1, 0.02, 0.03, 1);  // end faces burn out at 15 mm
    star.port = SolidPortKind::Star;
    star.portPoints = 6;
    // The tips leave (0.1 − 0.05) / 2 = 0.025 m of web, more than the 0.015 m at which the end
    // faces meet.
    star.portTipDiameterM = 0.05;
    const SolidGrainModel m = build({star});
    EXPECT_DOUBLE_EQ(m.maxWebM, 0.015);
    for (double node : m.nodesM)
        EXPECT_LE(node, 0.015);
    EXPECT_GT(m.nodesM.size(), 3u);
    // The interval polynomials reproduce the table's perimeter and port area.
    const SolidGrainEntry& entry = m.entries[0];
    for (double x : {0.001, 0.007, 0.0149}) {
        const double L = 0.03 - 2 * x;
        const double expected = entry.portTable->perimeterAt(x) * L + 2 * (entry.caseAreaM2 - entry.portTable->portAreaAt(x));
        EXPECT_NEAR(grainBurningAreaM2(m, x), expected, 1e-12 * expected);
    }
}

SolidPropellant kndx()
{
    return *findBuiltInSolidPropellant(QStringLiteral("KNDX-NAKKA"));
}

TEST(SolidRangeModel, HeldBetweenPlateauRanges)
{
    const SolidPropellant p = kndx();
    const double rho = p.densityKgM3, cstar = p.cStarMS;
    const std::vector<BurnRateRangeSpan> spans = rangeSpans(p, rho, cstar);
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_TRUE(spans[0].continuesToNext);
    EXPECT_FALSE(spans[4].continuesToNext);
    // Find a gap between two ranges that continue into each other.
    int gap = -1;
    for (int j = 0; j + 1 < 5 && gap < 0; ++j)
        if (spans[j].knHigh < spans[j + 1].knLow)
            gap = j;
    ASSERT_GE(gap, 0);
    // Midway in the gap neither law has a steady pressure inside its own range, so the state stays
    // on the bound the two ranges share.
    const double kn = 0.5 * (spans[gap].knHigh + spans[gap + 1].knLow);
    std::vector<int> inRange;
    const auto candidates = rangeCandidatesAtKn(p, rho, cstar, kn, inRange);
    EXPECT_TRUE(inRange.empty());
    RangeState state;
    EXPECT_EQ(initialRangeState(spans, kn, candidates, inRange, state), InitialRangeOutcome::Held);
    EXPECT_EQ(state.rangeIndex, gap);
    EXPECT_TRUE(state.held);
    const SteadyState held = steadyStateAtKn(p, rho, cstar, state, kn);
    EXPECT_EQ(held.pressurePa, p.burnRateRanges[gap].maxPressurePa);
    // The pressure is fixed while held, so the burn rate is the one that closes the mass balance.
    EXPECT_NEAR(rho * held.burnRateMS * kn, held.pressurePa / cstar, 1e-9 * held.pressurePa / cstar);
    // From the held state a Kn at the next range's low end moves up.
    RangeState moving = state;
    EXPECT_EQ(trackRange(spans, moving, spans[gap + 1].knLow * 1.0001), RangeStepOutcome::InRange);
    EXPECT_EQ(moving.rangeIndex, gap + 1);
    EXPECT_FALSE(moving.held);
    // The outermost ranges have no neighbour to move to, so leaving them is reported as an
    // outcome.
    RangeState top{4, false};
    EXPECT_EQ(trackRange(spans, top, spans[4].knHigh * 2), RangeStepOutcome::RisesAbove);
    RangeState bottom{0, false};
    EXPECT_EQ(trackRange(spans, bottom, spans[0].knLow / 2), RangeStepOutcome::FallsBelow);
}

TEST(SolidRangeModel, SharedBoundBelongsToTheUpperRange)
{
    SolidPropellant p;
    p.densityKgM3 = 1000;
    p.burnRateRanges = {{1e5, 1e6, 1, BurnRateCoefficientBasis::MSPa, 0.0, QStringLiteral("s")},
                        {1e6, 2e6, 1, BurnRateCoefficientBasis::MSPa, 0.0, QStringLiteral("s")}};
    EXPECT_EQ(rangeHoldingPressure(p, 1e6), 1);
    // The last range keeps its own upper bound, since no range above it could take it.
    EXPECT_EQ(rangeHoldingPressure(p, 2e6), 1);
    EXPECT_EQ(rangeHoldingPressure(p, 2.1e6), -1);
    // With a = 1 m/s and n = 0, p = Kn·ρ·c*: Kn 1 with c* 1000 gives exactly the shared bound.
    std::vector<int> inRange;
    const auto c = rangeCandidatesAtKn(p, 1000, 1000, 1.0, inRange);
    EXPECT_FALSE(c[0].inRange);
    EXPECT_TRUE(c[1].inRange);
    EXPECT_EQ(rangeCandidatesText(p, c), QStringLiteral("burnRateRanges[0] 0.1 MPa to 1 MPa: law gives 1 MPa; "
                                                        "burnRateRanges[1] 1 MPa to 2 MPa: law gives 1 MPa"));
}

TEST(SolidRangeModel, ConstantAreaIntervalIsOnePiece)
{
    SolidGrainSegment endBurner = bates(0.05, 0.0, 0.2, 1);
    endBurner.coreBurning = false;
    endBurner.forwardEndBurning = false;
    const SolidGrainModel m = build({endBurner});
    const SolidPropellant p = kndx();
    // The area, and with it Kn, is constant along the web, so no span bound is crossed and nothing
    // splits the interval.
    const auto pieces = burnPieces(m, rangeSpans(p, 1879, 912), p, 1879, 912, 1e-5, 0.0);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].startWebM, 0.0);
    EXPECT_EQ(pieces[0].endWebM, 0.2);
}

} // namespace
} // namespace thlm
