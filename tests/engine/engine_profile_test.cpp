// Wall contour construction and sampling against the geometry it is built from.
#include "engine/engine_profile.h"

#include "engine/liquid_solver.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

constexpr double kDeg = M_PI / 180.0;

// A chamber of 0.2 m, throat 0.08 m, exit 0.4 m (ε 25), 0.3 m long with a 0.35 m nozzle.
NozzleContourSpec roomySpec(int kind)
{
    // Kind 0 ends in a straight cone, while 1 and 2 end in a Bézier bell. The sizes leave spare
    // room: the converging cone takes 0.06 / tan 30° ≈ 0.104 m of the 0.3 m chamber, so no blend
    // has to shrink unless a test shortens something.
    NozzleContourSpec s;
    s.contourKind = kind;
    s.nozzleHalfAngleDeg = kind == 1 ? 30.0 : 15.0;
    s.exitAngleDeg = 8.0;
    s.chamberDiameterM = 0.2;
    s.chamberLengthM = 0.3;
    s.convergingAngleDeg = 30.0;
    s.throatDiameterM = 0.08;
    s.exitDiameterM = 0.4;
    // Held apart from the diameters, though it agrees with them here: (0.4 / 0.08)² = 25. A test
    // can therefore change it without moving the wall.
    s.expansionRatio = 25.0;
    s.nozzleLengthM = 0.35;
    return s;
}

// Collects the segment names in wall order, so one comparison covers the presence, the count and
// the order of the segments.
std::vector<QString> names(const EngineProfile& p)
{
    std::vector<QString> out;
    for (const auto& s : p.segments)
        out.push_back(s.name);
    return out;
}

// Compares prefixes because messages go on with figures or advice. Texts are read as UTF-8, since
// some hold a degree sign.
bool hasMessageStartingWith(const EngineProfile& p, const char* start)
{
    for (const QString& m : p.messages)
        if (m.startsWith(QString::fromUtf8(start)))
            return true;
    return false;
}

// Each spec breaks one rule of the geometry. A refusal must give exactly one message, no segments
// and an empty sampled wall, so a caller can tell it from a contour that was merely adjusted,
// which stays valid and may carry messages.
TEST(EngineProfile, RefusalsLeaveOneMessageAndNoSegments)
{
    struct Case {
        const char* what;
        NozzleContourSpec spec;
        const char* message;
    };
    NozzleContourSpec equalRadii = roomySpec(1);
    // The chamber is brought down to the throat, not the throat up to the chamber, so the throat
    // radius is 0.04 in all four cases and one check at the end of the loop serves them.
    equalRadii.chamberDiameterM = equalRadii.throatDiameterM;
    NozzleContourSpec noNozzle = roomySpec(1);
    noNozzle.nozzleLengthM = 0.0;
    NozzleContourSpec notANumber = roomySpec(1);
    // Comparisons with NaN are false, so a plain "less than or equal to zero" test would let it
    // through; this case needs a check of its own kind.
    notANumber.chamberLengthM = std::nan("");
    NozzleContourSpec narrowExit = roomySpec(1);
    narrowExit.exitDiameterM = 0.07;
    const Case cases[] = {
        {"equal radii", equalRadii, "Chamber radius is not larger than the throat radius"},
        {"no nozzle", noNozzle, "Geometry is non-physical"},
        {"nan", notANumber, "Geometry is non-physical"},
        {"narrow exit", narrowExit, "Exit radius is not larger than the throat radius"},
    };
    for (const Case& c : cases) {
        const EngineProfile p = buildEngineProfile(c.spec);
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(p.valid);
        // Asserted because the next line reads the first message.
        ASSERT_EQ(p.messages.size(), 1u);
        EXPECT_TRUE(p.messages[0].startsWith(c.message));
        EXPECT_TRUE(p.segments.empty());
        EXPECT_TRUE(sampleUpperContour(c.spec, 50).empty());
        EXPECT_DOUBLE_EQ(p.throatRadiusM, 0.04);  // the recorded sizes are still filled
    }
}

// Checks the bell contour from chamber to exit, first as segments and then as sampled points.
// Later lines address segments 2, 3 and 5 by index, so they rely on the name order checked first.
TEST(EngineProfile, BellChainIsContinuousTangentAndMonotonic)
{
    const EngineProfile p = buildEngineProfile(roomySpec(1));
    ASSERT_TRUE(p.valid);
    EXPECT_TRUE(p.messages.empty());
    EXPECT_EQ(names(p), (std::vector<QString>{"chamber", "chamber_fillet", "converging_cone",
                                              "throat_upstream", "throat_downstream",
                                              "diverging_bell"}));
    // With Rt = 40 mm the blends are 60 mm upstream and 15.28 mm downstream. The fillet takes the
    // smaller of 0.4·Rc = 40 mm and 60 mm, and the exit lies at 0.3 + 0.35 = 0.65 m.
    EXPECT_DOUBLE_EQ(p.throatUpstreamRadiusM, 1.5 * 0.04);
    EXPECT_DOUBLE_EQ(p.throatDownstreamRadiusM, 0.382 * 0.04);
    EXPECT_DOUBLE_EQ(p.chamberFilletRadiusM, std::min(0.4 * 0.1, 1.5 * 0.04));
    EXPECT_DOUBLE_EQ(p.exitXM, 0.65);

    // Arcs: both ends lie on the circle and every sweep is counter-clockwise and under 180°.
    for (const ProfileSegment& s : p.segments) {
        if (s.kind != ProfileSegmentKind::Arc)
            continue;
        EXPECT_NEAR(std::hypot(s.startX - s.centerX, s.startR - s.centerR), s.radius, 1e-12) << s.name.toStdString();
        EXPECT_NEAR(std::hypot(s.endX - s.centerX, s.endR - s.centerR), s.radius, 1e-12) << s.name.toStdString();
        // Adding 360 before the remainder keeps a sweep across the zero angle positive: from 350°
        // to 10° gives −340 + 360 = 20°.
        const double sweep = std::fmod(s.angleToDeg - s.angleFromDeg + 360.0, 360.0);
        EXPECT_GT(sweep, 0.0);
        EXPECT_LT(sweep, 180.0);
    }
    // The throat is the lowest point, at x = Lc; the cone runs at the converging angle.
    const ProfileSegment& cone = p.segments[2];
    // The radius falls as x grows, so start minus end gives the slope as a positive number.
    EXPECT_NEAR((cone.startR - cone.endR) / (cone.endX - cone.startX), std::tan(30 * kDeg), 1e-12);
    EXPECT_DOUBLE_EQ(p.segments[3].endX, 0.3);
    EXPECT_DOUBLE_EQ(p.segments[3].endR, 0.04);
    // The bell leaves the throat blend at 30° and meets the exit at 8°.
    const auto& q = p.segments[5].controlPoints;
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR((q[1].second - q[0].second) / (q[1].first - q[0].first), std::tan(30 * kDeg), 1e-12);
    EXPECT_NEAR((q[3].second - q[2].second) / (q[3].first - q[2].first), std::tan(8 * kDeg), 1e-12);
    EXPECT_DOUBLE_EQ(q[3].first, 0.65);
    EXPECT_DOUBLE_EQ(q[3].second, 0.2);

    const std::vector<ContourPoint> wall = sampleUpperContour(roomySpec(1), 100);
    ASSERT_GT(wall.size(), 10u);
    EXPECT_DOUBLE_EQ(wall.front().first, 0.0);
    EXPECT_DOUBLE_EQ(wall.front().second, 0.1);
    EXPECT_NEAR(wall.back().first, 0.65, 1e-12);
    EXPECT_NEAR(wall.back().second, 0.2, 1e-12);
    // Starts above the largest radius, 0.2 m. The loop skips the first point, which sits on the
    // chamber wall and cannot be the lowest.
    double lowest = 1.0;
    for (std::size_t i = 1; i < wall.size(); ++i) {
        EXPECT_GT(wall[i].first, wall[i - 1].first - 1e-12);  // no duplicated joints, no overrun
        // A joint shared by two segments must appear once. Were it repeated, the distance would be
        // zero, and later code that divides by a chord length would fail on it.
        EXPECT_GT(std::hypot(wall[i].first - wall[i - 1].first, wall[i].second - wall[i - 1].second), 1e-9);
        lowest = std::min(lowest, wall[i].second);
    }
    // The throat has to be a sample itself. If the sampling stepped over the joint of the two
    // arcs, the lowest point would lie above 0.04 by more than this tolerance.
    EXPECT_NEAR(lowest, 0.04, 1e-12);
}

TEST(EngineProfile, ConicalNozzleEndsInAStraightCone)
{
    const EngineProfile p = buildEngineProfile(roomySpec(0));
    ASSERT_TRUE(p.valid);
    const ProfileSegment& last = p.segments.back();
    EXPECT_EQ(last.name, "diverging_cone");
    EXPECT_EQ(last.kind, ProfileSegmentKind::Line);
    for (const auto& s : p.segments)
        EXPECT_NE(s.kind, ProfileSegmentKind::CubicBezier);
    // A cone uses 1.5·Rt downstream of the throat where the bell uses 0.382·Rt. The arc turns
    // until its slope is 15°, so the cone starts at about x = 0.3155 m and r = 42.04 mm.
    const double s = 1.5 * 0.04;
    EXPECT_NEAR(last.startX, 0.3 + s * std::sin(15 * kDeg), 1e-12);
    EXPECT_NEAR(last.startR, 0.04 + s * (1 - std::cos(15 * kDeg)), 1e-12);
}

// The initial angle is 33° + 1.1·ln ε, with ε held at 1.5 or more and the angle at 45° or less.
// For ε = 25 it is about 36.5°; for 1e6 the formula gives about 48.2° and the cap applies; 1.2 is
// treated as 1.5.
TEST(EngineProfile, TicAnglesFollowTheExpansionRatio)
{
    struct Case {
        double eps;
        double initialDeg;
    };
    for (const Case& c : {Case{1.2, 33.0 + 1.1 * std::log(1.5)}, Case{25.0, 33.0 + 1.1 * std::log(25.0)},
                          Case{1e6, 45.0}}) {
        NozzleContourSpec spec = roomySpec(2);
        // Only the ratio changes and the diameters stay, so a change in the angles comes from the
        // ratio alone.
        spec.expansionRatio = c.eps;
        const EngineProfile p = buildEngineProfile(spec);
        ASSERT_TRUE(p.valid);
        const auto& q = p.segments.back().controlPoints;
        EXPECT_NEAR((q[1].second - q[0].second) / (q[1].first - q[0].first), std::tan(c.initialDeg * kDeg), 1e-9);
        // The exit angle is 2.5° for this kind, although the spec asks for 8°.
        EXPECT_NEAR((q[3].second - q[2].second) / (q[3].first - q[2].first), std::tan(2.5 * kDeg), 1e-12);
    }
    EXPECT_NEAR(33.0 + 1.1 * std::log(1.5), 33.45, 0.01);
}

TEST(EngineProfile, ShortChamberShrinksTheUpstreamBlends)
{
    // The blends fit when their radius sum M stays within B = sin θc (Lc − Lcone) / (1 − cos θc),
    // the sum at which the straight chamber vanishes.
    NozzleContourSpec spec = roomySpec(1);
    spec.chamberLengthM = 0.12;
    const double th = 30 * kDeg;
    const double lcone = 0.06 / std::tan(th);
    // With these sizes the cone takes 103.9 mm and b comes to 60 mm, while the wanted radii add up
    // to m = 60 + 40 = 100 mm. The blends therefore have to shrink by 40 %.
    const double b = std::sin(th) * (0.12 - lcone) / (1 - std::cos(th));
    const double m = 1.5 * 0.04 + std::min(0.4 * 0.1, 1.5 * 0.04);
    // Guards the premise: if the sizes in roomySpec change so that the blends fit, the test stops
    // here instead of failing on a message that was never due.
    ASSERT_LT(b, 0.98 * m);
    const EngineProfile p = buildEngineProfile(spec);
    ASSERT_TRUE(p.valid);
    // The byte array made by toUtf8() lives until the end of the full expression, so the pointer
    // stays valid while the helper reads it.
    EXPECT_TRUE(hasMessageStartingWith(
        p, QString("Throat upstream radius and chamber fillet reduced by %1%")
               .arg((1 - b / m) * 100, 0, 'f', 1).toUtf8().constData()));
    // Shrunk to this limit, the blends use up the straight chamber. The fillet then becomes the
    // first segment and starts at x = 0.
    EXPECT_NEAR(p.throatUpstreamRadiusM + p.chamberFilletRadiusM, b, 1e-12);
    EXPECT_EQ(p.segments.front().name, "chamber_fillet");
    EXPECT_NEAR(p.segments.front().startX, 0.0, 1e-12);
}

// An angle of 2° is raised to 5°, and even then the cone needs 0.06 / tan 5° ≈ 685.8 mm against a
// chamber of 100 mm. No length is left for a straight chamber or a fillet, so the cone comes
// first.
TEST(EngineProfile, ShallowConvergingAngleIsRaisedAndClampsTheChamber)
{
    NozzleContourSpec spec = roomySpec(1);
    spec.convergingAngleDeg = 2.0;
    spec.chamberLengthM = 0.1;
    const EngineProfile p = buildEngineProfile(spec);
    const double lcone = 0.06 / std::tan(5 * kDeg);
    EXPECT_EQ(p.messages.front(),
              QString::asprintf("Converging cone (%.1f mm at 5°) is longer than the chamber length "
                                "(100.0 mm). The chamber straight section is zero; increase chamber "
                                "length or the converging angle.",
                                lcone * 1000));
    EXPECT_TRUE(hasMessageStartingWith(p, "Converging section exceeds the chamber length"));
    const ProfileSegment& cone = p.segments.front();
    EXPECT_EQ(cone.name, "converging_cone");
    // The cone keeps its 5° slope and is not steepened to fit the chamber.
    EXPECT_NEAR((cone.startR - cone.endR) / (cone.endX - cone.startX), std::tan(5 * kDeg), 1e-12);
}

TEST(EngineProfile, ShortBellNozzleCutsTheDownstreamArc)
{
    NozzleContourSpec spec = roomySpec(1);
    spec.nozzleLengthM = 0.01;  // 0.382·Rt·sin 30° = 7.64 mm > 5 mm
    const EngineProfile p = buildEngineProfile(spec);
    ASSERT_TRUE(p.valid);
    // An arc that turns through θ reaches R·sin θ along the axis. That reach is held to half the
    // nozzle length, here 5 mm, which gives R = 5 / sin 30° = 10 mm.
    EXPECT_DOUBLE_EQ(p.throatDownstreamRadiusM, 0.005 / std::sin(30 * kDeg));
    EXPECT_TRUE(hasMessageStartingWith(
        p, "Throat downstream radius reduced from 15.28 mm to 10.00 mm so it does not overrun"));
}

// A solid motor gets a cone even though the project asks for a bell, with its half angle taken
// from the solid settings and used at the exit as well. Switching the same project to a liquid
// engine brings the bell back, so the engine type alone decides.
TEST(EngineProfile, MotorProjectsGetAConicalNozzle)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.nozzleContourType = NozzleContourType::Bell;
    project.solid.nozzleHalfAngleDeg = 12.0;
    EngineSolveResult result;
    result.geometry.chamberDiameterM = 0.1;
    result.geometry.chamberLengthM = 0.5;
    result.geometry.convergingAngleDeg = 45.0;
    result.geometry.throatDiameterM = 0.03;
    result.geometry.exitDiameterM = 0.07;
    result.geometry.nozzleLengthM = 0.08;
    const NozzleContourSpec spec = nozzleContourSpec(project, result);
    EXPECT_EQ(spec.contourKind, 0);
    EXPECT_DOUBLE_EQ(spec.nozzleHalfAngleDeg, 12.0);
    EXPECT_DOUBLE_EQ(spec.exitAngleDeg, 12.0);
    const EngineProfile p = buildEngineProfile(project, result);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.segments.back().name, "diverging_cone");

    project.engineType = EngineType::Liquid;
    EXPECT_EQ(nozzleContourSpec(project, result).contourKind, 1);
    // Compared exactly, unlike the 1e-12 used for other wall ends: the last sample must be the
    // computed end, 0.5 + 0.08, and not a point reached by adding up steps.
    EXPECT_EQ(sampleUpperContour(project, result, 40).back().first, 0.58);
}

// Feeds a real solve of the default project into the contour, so the sizes come from the solver
// and not from the test. It checks that the wall ends at the solved length and exit radius.
TEST(EngineProfile, SolvedReferenceCaseGivesAValidContour)
{
    const ProjectData project;
    const EngineSolveResult result = Solver{}.solve(project, nullptr);
    ASSERT_GT(result.geometry.throatDiameterM, 0.0);
    const EngineProfile p = buildEngineProfile(project, result);
    ASSERT_TRUE(p.valid);
    // A valid contour may still carry notes about adjusted blends; what must not appear is a
    // geometry error.
    for (const QString& m : p.messages)
        EXPECT_FALSE(m.startsWith("Geometry error")) << m.toStdString();
    EXPECT_DOUBLE_EQ(p.throatRadiusM, result.geometry.throatDiameterM / 2);
    EXPECT_EQ(p.segments.back().name, "diverging_bell");
    const std::vector<ContourPoint> wall = sampleUpperContour(project, result, 200);
    ASSERT_FALSE(wall.empty());
    EXPECT_NEAR(wall.back().first, result.geometry.chamberLengthM + result.geometry.nozzleLengthM, 1e-12);
    EXPECT_NEAR(wall.back().second, result.geometry.exitDiameterM / 2, 1e-12);
    // The exit radius squared over the throat radius squared is the expansion ratio.
    EXPECT_NEAR(std::pow(wall.back().second / p.throatRadiusM, 2), result.geometry.expansionRatio, 1e-9);
}

// The angular step is the smaller of the sagitta step, 2·acos(1 − tolerance / radius), and the
// given maximum, with a floor of 0.5°. The count is rounded up, so the real step is never longer
// than the chosen one.
TEST(ProfileSampling, ArcStepsHoldTheSagittaAndTheMaximumStep)
{
    ProfileSegment a;
    a.kind = ProfileSegmentKind::Arc;
    a.radius = 0.01;
    a.angleFromDeg = 0.0;
    a.angleToDeg = 90.0;
    a.startX = 0.01;
    a.startR = 0.0;
    a.endX = 0.0;
    a.endR = 0.01;
    // The sagitta step 2·acos(0.9) ≈ 51.7° is capped by 5°: 18 intervals.
    EXPECT_NEAR(2 * std::acos(0.9) / kDeg, 51.68, 0.01);
    const auto pts = sampleSegment(a, 1e-3, 5.0);
    // 90° in 5° steps is 18 intervals, and both ends are kept, hence 19 points.
    ASSERT_EQ(pts.size(), 19u);
    for (const auto& p : pts)
        EXPECT_NEAR(std::hypot(p.first, p.second), 0.01, 1e-15);
    EXPECT_NEAR(pts.front().first, 0.01, 1e-15);
    // A tight tolerance sets the step by the sagitta: every chord stays within it.
    const auto fine = sampleSegment(a, 1e-6, 45.0);
    const double step = 90.0 / (fine.size() - 1) * kDeg;
    EXPECT_LE(0.01 * (1 - std::cos(step / 2)), 1e-6);
    // A full circle at the 0.5° floor is 720 intervals.
    a.angleToDeg = 360.0;
    // The ends coincide on a full turn. The sweep must still be read as 360° and not wrapped to
    // zero, and the closing point makes 721 points for 720 intervals.
    a.endX = a.startX;
    a.endR = a.startR;
    EXPECT_EQ(sampleSegment(a, 0.0, 0.0).size(), 721u);
}

// A solved engine's arc angles carry the last bits of the solve that gave them; an equilibrium
// solve warm-started from an earlier answer moves them by a few units in the last place. The
// count of a sweep of whole steps must not move with them, nor anything drawn from the contour.
TEST(ProfileSampling, ASweepOfWholeStepsKeepsItsCountUnderRoundOff)
{
    ProfileSegment a;
    a.kind = ProfileSegmentKind::Arc;
    a.radius = 0.05;
    a.angleFromDeg = -90.0;
    a.startX = 0.0;
    a.startR = -0.05;
    // The offset is a few units in the last place of 45. Plain rounding up would turn a sweep of
    // 45° + 4e-14° into ten intervals, so the count needs some slack to stay at nine intervals and
    // ten points.
    for (double off : {-4e-14, 0.0, 4e-14}) {
        a.angleToDeg = -45.0 + off;
        // The end is recomputed from the shifted angle so that the angles and the end point
        // describe the same arc.
        a.endX = 0.05 * std::cos(a.angleToDeg * kDeg);
        a.endR = 0.05 * std::sin(a.angleToDeg * kDeg);
        EXPECT_EQ(sampleSegment(a, 1e-3, 5.0).size(), 10u) << "45 degrees in 5-degree steps, off by " << off;
    }
    // A sweep that is a step and a real part over still takes the extra step.
    a.angleToDeg = -44.9;
    EXPECT_EQ(sampleSegment(a, 1e-3, 5.0).size(), 11u);
}

// The stored angles run counter-clockwise from 60° to 90°, but the wall runs the other way, from
// the chamber at 90° to the cone at 60°. Sampling has to return the points from start to end, or
// the joined wall would double back on itself.
TEST(ProfileSampling, FilletRunsFromTheChamberWallToTheCone)
{
    const EngineProfile p = buildEngineProfile(roomySpec(1));
    const ProfileSegment& fillet = p.segments[1];
    ASSERT_EQ(fillet.name, "chamber_fillet");
    EXPECT_NEAR(fillet.angleToDeg, 90.0, 1e-12);
    EXPECT_NEAR(fillet.angleFromDeg, 60.0, 1e-12);
    const auto pts = sampleSegment(fillet, 1e-5, 5.0);
    EXPECT_NEAR(pts.front().first, fillet.startX, 1e-12);
    EXPECT_NEAR(pts.front().second, fillet.startR, 1e-12);
    EXPECT_NEAR(pts.back().first, fillet.endX, 1e-12);
    EXPECT_NEAR(pts.back().second, fillet.endR, 1e-12);
}

TEST(ProfileSampling, BezierIsSimplifiedWithinTheTolerance)
{
    const EngineProfile p = buildEngineProfile(roomySpec(1));
    const ProfileSegment& bell = p.segments.back();
    for (double tol : {1e-5, 1e-4, 1e-3}) {
        const auto pts = sampleSegment(bell, tol, 5.0);
        ASSERT_GE(pts.size(), 6u);
        EXPECT_DOUBLE_EQ(pts.front().first, bell.startX);
        EXPECT_DOUBLE_EQ(pts.back().second, bell.endR);
        // Every point of the dense curve lies within the tolerance of the polyline.
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0, u = 1 - t;
            const auto& c = bell.controlPoints;
            const double x = u * u * u * c[0].first + 3 * u * u * t * c[1].first + 3 * u * t * t * c[2].first + t * t * t * c[3].first;
            const double r = u * u * u * c[0].second + 3 * u * u * t * c[1].second + 3 * u * t * t * c[2].second + t * t * t * c[3].second;
            double best = 1.0;
            for (std::size_t k = 1; k < pts.size(); ++k) {
                const double dx = pts[k].first - pts[k - 1].first, dr = pts[k].second - pts[k - 1].second;
                // Projects the curve point onto the chord and holds the result to its two ends, so
                // the distance is to the chord itself and not to the line through it.
                const double s = std::clamp(((x - pts[k - 1].first) * dx + (r - pts[k - 1].second) * dr) / (dx * dx + dr * dr), 0.0, 1.0);
                best = std::min(best, std::hypot(x - pts[k - 1].first - s * dx, r - pts[k - 1].second - s * dr));
            }
            // The small factor allows for round-off when a point sits right at the tolerance.
            EXPECT_LE(best, tol * 1.0000001);
        }
    }
    // A coarse tolerance leaves too few points: nine even steps instead.
    EXPECT_EQ(sampleSegment(bell, 1.0, 5.0).size(), 9u);
    ProfileSegment broken = bell;
    // A cubic needs four control points. With three the sampler falls back to two points and does
    // not read past the end.
    broken.controlPoints.resize(3);
    EXPECT_EQ(sampleSegment(broken, 1e-4, 5.0).size(), 2u);
}

// The values fit a divisor of six per requested point, but at least 32, and a lower limit of 2e-5:
// a count of 1 divides by 32, a count of 10 by 60, and 0.001 / 600 ≈ 1.7e-6 is raised to the
// limit.
TEST(ProfileSampling, WholeWallToleranceByCount)
{
    EXPECT_DOUBLE_EQ(upperContourTolerance(0.5, 1), 0.5 / 32);
    EXPECT_DOUBLE_EQ(upperContourTolerance(0.5, 10), 0.5 / 60);
    EXPECT_DOUBLE_EQ(upperContourTolerance(0.001, 100), 2e-5);
    // More points asked for never gives fewer.
    EXPECT_LE(sampleUpperContour(roomySpec(1), 10).size(), sampleUpperContour(roomySpec(1), 400).size());
}

}  // namespace
}  // namespace thlm
