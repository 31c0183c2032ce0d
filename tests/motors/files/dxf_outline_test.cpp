/*
 * Checks how readDxfOutline turns ASCII DXF text into the points of a port outline in metres, or
 * into a refusal with an exact message. Drawings come either from fixture files or from the small
 * builders here, which produce group code and value lines that drawing() wraps in an ENTITIES
 * section. The cases cover units, joining of loose pieces, arcs and bulges, mirrored entities,
 * nested outlines and size limits, and end with random damage to the input.
 */
#include "motors/files/dxf_outline.h"
#include "tests/motors/files/fixture_text.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

using test::fixtureText;

// The largest turn per arc step, 2 degrees: a full circle becomes 180 points and a half circle 90
// steps. The point counts expected below depend on it.
constexpr double kStep = std::numbers::pi / 90.0;

// An ASCII DXF text of the given groups inside one ENTITIES section, with $INSUNITS when given.
QString drawing(const QStringList& entityGroups, int units = 0)
{
    // Each group takes two lines, its code and then its value, so entityGroups must hold an even
    // number of strings or all later pairs shift by one.
    QStringList lines;
    // Zero leaves the HEADER section out altogether, which is how a drawing without units is made;
    // the reader then takes millimetres.
    if (units != 0)
        lines << "0" << "SECTION" << "2" << "HEADER" << "9" << "$INSUNITS" << "70" << QString::number(units) << "0"
              << "ENDSEC";
    lines << "0" << "SECTION" << "2" << "ENTITIES";
    lines << entityGroups;
    lines << "0" << "ENDSEC" << "0" << "EOF";
    return lines.join('\n');
}

// Groups 10 and 20 are the centre and 40 the radius, in drawing units. QString::number keeps six
// significant digits, so finer input is rounded before it is read.
QStringList circle(double cx, double cy, double r)
{
    return {"0", "CIRCLE", "10", QString::number(cx), "20", QString::number(cy), "40", QString::number(r)};
}

// The start point is in groups 10 and 20, the end point in 11 and 21. The lists can be added
// together to put several entities in one drawing.
QStringList line(double x1, double y1, double x2, double y2)
{
    return {"0", "LINE", "10", QString::number(x1), "20", QString::number(y1),
            "11", QString::number(x2), "21", QString::number(y2)};
}

TEST(DxfOutline, CircleWithoutUnitsIsMillimetres)
{
    const DxfOutline o = readDxfOutline(fixtureText("circle_no_units.dxf"), kStep);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_TRUE(o.unitsAssumed);
    EXPECT_EQ(o.units, "millimetres");
    EXPECT_EQ(o.closedOutlineCount, 1);
    // 360 / 2 = 180 points: the first point is not repeated at the end.
    ASSERT_EQ(o.points.size(), 180u);
    for (const QPointF& p : o.points)
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.01, 1e-12);
    // A single outline has no outer edge around it, and the width across that edge stays 0.
    EXPECT_DOUBLE_EQ(o.outerAcrossM, 0.0);
}

TEST(DxfOutline, StarInsideGrainEdgeInInchesWithCrlf)
{
    const DxfOutline o = readDxfOutline(fixtureText("star_in_grain_inches.dxf"), kStep);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.units, "inches");
    EXPECT_FALSE(o.unitsAssumed);
    // Both outlines are counted, but only the inner one, the ten-point star, is returned as
    // points. The outer one leaves just its width: 2 in across is 0.0508 m.
    EXPECT_EQ(o.closedOutlineCount, 2);
    ASSERT_EQ(o.points.size(), 10u);
    EXPECT_NEAR(o.points[0].x(), 0.6 * 0.0254, 1e-9);
    EXPECT_NEAR(o.outerAcrossM, 2.0 * 0.0254, 1e-9);

    // The grain edge drawn first gives the same port.
    QStringList groups = circle(0, 0, 1);
    groups << "0" << "LWPOLYLINE" << "70" << "1";
    // Ten vertices 36 degrees apart, with the radius switching between 0.6 and 0.3, make a
    // five-pointed star that lies wholly inside the circle of radius 1.
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 0.3 : 0.6;
        groups << "10" << QString::number(r * std::cos(k * std::numbers::pi / 5)) << "20"
               << QString::number(r * std::sin(k * std::numbers::pi / 5));
    }
    const DxfOutline swapped = readDxfOutline(drawing(groups, 1), kStep);
    ASSERT_TRUE(swapped.ok) << swapped.error.toStdString();
    EXPECT_EQ(swapped.points.size(), 10u);
    EXPECT_NEAR(swapped.outerAcrossM, 0.0508, 1e-9);
}

TEST(DxfOutline, LinesJoinedInAnyOrderAndDirection)
{
    const DxfOutline o = readDxfOutline(fixtureText("square_lines_cm.dxf"), kStep);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.units, "centimetres");
    // Four lines have eight ends, but each shared corner appears once in the joined outline.
    ASSERT_EQ(o.points.size(), 4u);
    for (const QPointF& p : o.points) {
        EXPECT_DOUBLE_EQ(std::fabs(p.x()), 0.01);
        EXPECT_DOUBLE_EQ(std::fabs(p.y()), 0.01);
    }

    // A stray line of no length is no outline of its own.
    const DxfOutline stray = readDxfOutline(
        drawing(line(1, -1, 1, 1) + line(2, 2, 2, 2) + line(1, 1, -1, 1) + line(-1, 1, -1, -1) + line(-1, -1, 1, -1), 5),
        kStep);
    ASSERT_TRUE(stray.ok) << stray.error.toStdString();
    EXPECT_EQ(stray.closedOutlineCount, 1);
    EXPECT_EQ(stray.points.size(), 4u);

    // The last line stops at 0.9 instead of the 1 where the first line starts, so the chain cannot
    // close. The message gives the loose end in the drawing's own units, not in metres.
    QStringList gap = line(1, -1, 1, 1) + line(1, 1, -1, 1) + line(-1, 1, -1, -1) + line(-1, -1, 0.9, -1);
    const DxfOutline open = readDxfOutline(drawing(gap, 5), kStep);
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.error, "An outline is open: nothing continues it from (0.9, -1) centimetres.");
}

TEST(DxfOutline, PolylineVerticesWithBulgesInMetres)
{
    const DxfOutline o = readDxfOutline(fixtureText("slot_polyline_metres.dxf"), kStep);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.units, "metres");
    // Four vertices and two half circles of 90 steps each, each arc ending on a vertex.
    EXPECT_EQ(o.points.size(), 4u + 2u * 89u);
    double xmax = 0.0;
    for (const QPointF& p : o.points)
        xmax = std::max(xmax, p.x());
    EXPECT_NEAR(xmax, 0.015, 1e-9);  // the bulge 1 end bows out to the right of travel (+x side)

    // The arc gives 90 steps and so 91 points. The straight side runs between the two arc ends and
    // adds no point of its own.
    const DxfOutline half = readDxfOutline(fixtureText("half_disc_arc_mm.dxf"), kStep);
    ASSERT_TRUE(half.ok) << half.error.toStdString();
    EXPECT_EQ(half.units, "millimetres");
    EXPECT_FALSE(half.unitsAssumed);
    EXPECT_EQ(half.points.size(), 91u);
}

TEST(DxfOutline, BulgeSideFollowsItsSign)
{
    for (double bulge : {1.0, -1.0}) {
        // Two vertices 2 apart, with the bulge on the first edge only; the closing edge is
        // straight. A bulge is the tangent of a quarter of the arc's angle, so 1 or -1 is a half
        // circle, here of radius 1 mm around (1, 0) mm.
        const QStringList groups = {"0", "LWPOLYLINE", "70", "1", "10", "0", "20", "0", "42", QString::number(bulge),
                                    "10", "2", "20", "0"};
        const DxfOutline o = readDxfOutline(drawing(groups), kStep);
        ASSERT_TRUE(o.ok) << o.error.toStdString();
        // Both start values lie far outside the 1 mm arc, so the first point replaces them.
        double ymin = 1.0, ymax = -1.0;
        for (const QPointF& p : o.points) {
            EXPECT_NEAR(std::hypot(p.x() - 0.001, p.y()), 0.001, 1e-12);
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
        // Travelling +x, bulge 1 lies to the right (below), bulge -1 to the left (above).
        if (bulge > 0)
            EXPECT_NEAR(ymin, -0.001, 1e-12);
        else
            EXPECT_NEAR(ymax, 0.001, 1e-12);
    }
}

// Mirrored sketches are saved with the extrusion direction 0, 0, -1: their arcs and polylines are
// given in a plane whose x axis points the other way.
TEST(DxfOutline, EntitiesSeenFromBelowAreMirrored)
{
    const DxfOutline half = readDxfOutline(fixtureText("mirrored_arc_inches.dxf"), kStep);
    ASSERT_TRUE(half.ok) << half.error.toStdString();
    EXPECT_EQ(half.units, "inches");
    EXPECT_EQ(half.points.size(), 91u);
    for (const QPointF& p : half.points) {
        EXPECT_NEAR(std::hypot(p.x() - 0.0127, p.y()), 0.0127, 1e-9);
        EXPECT_GE(p.y(), -1e-12);  // the half above the line, centre at +0.5 in
    }

    // Groups 210, 220 and 230 hold the extrusion direction. Both edges have bulge 1, which makes a
    // full circle around x = 1 mm in the entity's own plane; mirroring moves that centre to x = -1
    // mm, hence the + 0.001 below.
    const QStringList groups = {"0", "LWPOLYLINE", "70", "1", "210", "0", "220", "0", "230", "-1", "10", "0",
                                "20", "0", "42", "1", "10", "2", "20", "0", "42", "1"};
    const DxfOutline circle = readDxfOutline(drawing(groups, 4), kStep);
    ASSERT_TRUE(circle.ok) << circle.error.toStdString();
    for (const QPointF& p : circle.points)
        EXPECT_NEAR(std::hypot(p.x() + 0.001, p.y()), 0.001, 1e-12);
}

TEST(DxfOutline, Refusals)
{
    struct Case {
        const char* what;
        QString text;
        QString error;
    };
    // The number of outlines is part of the message, so the case with three circles needs its own
    // text.
    const QString outlines2 = "The drawing holds 2 closed outlines. Keep the port's outline only, or the port inside "
                              "the grain's outer edge.";
    // The binary case passes its length, 22, because the text ends in a NUL that a plain string
    // would lose. Unsupported unit codes are refused, not read as millimetres. Two circles side by
    // side are refused although the star in its grain edge has two outlines as well: one has to
    // lie inside the other.
    const Case cases[] = {
        {"empty", "", "The file is empty or is not an ASCII DXF drawing."},
        {"not DXF", "hello\nworld\n", "Line 1 is not a group code: the file is not an ASCII DXF drawing."},
        {"binary", QString::fromLatin1("AutoCAD Binary DXF\r\n\x1a\x00", 22),
         "Line 1 is not a group code: the file is not an ASCII DXF drawing."},
        {"units 3", drawing(circle(0, 0, 1), 3),
         "The drawing's units ($INSUNITS 3) are not inches, feet, millimetres, centimetres or metres."},
        {"units 7", drawing(circle(0, 0, 1), 7),
         "The drawing's units ($INSUNITS 7) are not inches, feet, millimetres, centimetres or metres."},
        {"no entities", drawing({}), "No lines, arcs, circles or polylines in the drawing's ENTITIES section."},
        {"only text", drawing({"0", "TEXT", "1", "hi"}),
         "No lines, arcs, circles or polylines in the drawing's ENTITIES section."},
        {"side by side", drawing(circle(0, 0, 1) + circle(5, 0, 1)), outlines2},
        {"three nested", drawing(circle(0, 0, 1) + circle(0, 0, 2) + circle(0, 0, 3)),
         "The drawing holds 3 closed outlines. Keep the port's outline only, or the port inside the grain's outer "
         "edge."},
    };
    for (const Case& c : cases) {
        const DxfOutline o = readDxfOutline(c.text, kStep);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.error, c.error) << c.what;
        // A refused drawing hands over no points, so a caller cannot pick up half an outline.
        EXPECT_TRUE(o.points.empty()) << c.what;
    }
    // Each number is a finite double, but arc arithmetic on values this large overflows. Only the
    // refusal is checked, not its wording.
    const QStringList overflow = {"0", "LWPOLYLINE", "70", "1", "10", "0", "20", "0", "42", "1e300",
                                  "10", "1e308", "20", "0", "10", "0", "20", "1"};
    EXPECT_FALSE(readDxfOutline(drawing(overflow), kStep).ok);
    const DxfOutline units = readDxfOutline(drawing({}, 0), kStep);
    EXPECT_TRUE(units.unitsAssumed);  // known before the refusal
}

TEST(DxfOutline, LineEndsAndRepeatedVertex)
{
    const QString text = fixtureText("circle_no_units.dxf");
    // Makes sure that chopped(1) below removes a line feed and not part of a value.
    ASSERT_TRUE(text.endsWith('\n'));
    const DxfOutline a = readDxfOutline(text, kStep);
    const DxfOutline b = readDxfOutline(text.chopped(1), kStep);
    EXPECT_EQ(a.points, b.points);
    // A leading byte order mark must not be taken as part of the first group code.
    EXPECT_EQ(readDxfOutline(QChar(0xFEFF) + text, kStep).points, a.points);

    // The fifth vertex repeats the first although flag 70 already closes the polyline. The reader
    // keeps the repeat, so code that uses the points must cope with a closing edge of zero length.
    const QStringList square = {"0", "LWPOLYLINE", "70", "1", "10", "0", "20", "0", "10", "1", "20", "0",
                                "10", "1", "20", "1", "10", "0", "20", "1", "10", "0", "20", "0"};
    const DxfOutline o = readDxfOutline(drawing(square), kStep);
    ASSERT_TRUE(o.ok);
    ASSERT_EQ(o.points.size(), 5u);
    EXPECT_EQ(o.points.front(), o.points.back());
}

TEST(DxfOutline, LimitsOnSizeAndPoints)
{
    EXPECT_TRUE(readDxfOutline(QString(kDxfMaxChars + 1, QLatin1Char('0')), kStep).error.contains("at most"));
    // A vanishing arc step would split a circle without end; the arc is capped and the total refused.
    const DxfOutline tiny = readDxfOutline(drawing(circle(0, 0, 1) + circle(0, 0, 2) + circle(0, 0, 3)), 1e-12);
    EXPECT_FALSE(tiny.ok);
    EXPECT_TRUE(tiny.error.contains("more than 200000 points")) << tiny.error.toStdString();
    // A step of 0 is accepted: one circle then gets exactly the capped number of points, while
    // three capped circles above exceed the total.
    const DxfOutline zero = readDxfOutline(drawing(circle(0, 0, 1)), 0.0);
    EXPECT_TRUE(zero.ok);
    EXPECT_EQ(zero.points.size(), size_t(kDxfMaxArcPoints));
    QStringList many;
    // The loop includes its upper bound, so it makes one line more than kDxfMaxPieces. The lines
    // form one chain, which shows that pieces are counted, not outlines.
    for (int i = 0; i <= kDxfMaxPieces; ++i)
        many += line(i, 0, i + 1, 0);
    EXPECT_TRUE(readDxfOutline(drawing(many), kStep).error.contains("separate lines and arcs"));
}

TEST(DxfOutline, FuzzRandomAndTruncatedInputReturns)
{
    // The fixed seed gives the same inputs in each run, so a failure can be repeated.
    QRandomGenerator rng(77);
    const char* names[] = {"circle_no_units.dxf", "star_in_grain_inches.dxf", "square_lines_cm.dxf",
                           "slot_polyline_metres.dxf", "half_disc_arc_mm.dxf"};
    for (const char* name : names) {
        const QString text = fixtureText(name);
        for (qsizetype cut = 0; cut <= text.size(); cut += 5) {
            const DxfOutline o = readDxfOutline(text.left(cut), kStep);
            // The rule for whatever input: a result is either usable or says why it is not.
            EXPECT_TRUE(o.ok || !o.error.isEmpty());
        }
        // Random single-line corruptions keep the pair structure so deeper stages run.
        QStringList lines = text.split('\n');
        for (int round = 0; round < 60; ++round) {
            // Each round starts again from the whole text, so a drawing has one bad line at a
            // time.
            QStringList bent = lines;
            const int k = int(rng.bounded(quint32(bent.size())));
            // The new number, from -100 up to 100, can land on a group code or on a value; the
            // number of lines stays the same.
            bent[k] = QString::number(rng.bounded(200.0) - 100.0);
            const DxfOutline o = readDxfOutline(bent.join('\n'), kStep);
            EXPECT_TRUE(o.ok || !o.error.isEmpty());
        }
    }
    for (int round = 0; round < 100; ++round) {
        QByteArray bytes(int(rng.bounded(3000)), '\0');
        for (char& b : bytes)
            b = char(rng.bounded(256));
        // Latin-1 maps every byte to one character, so no random byte is lost or merged in
        // decoding.
        const DxfOutline o = readDxfOutline(QString::fromLatin1(bytes), kStep);
        EXPECT_TRUE(o.ok || !o.error.isEmpty());
    }
}

}  // namespace
// Points on one line close into an outline that bounds no port: refused when read, not at the solve.
TEST(DxfOutline, AnOutlineOfCollinearPointsIsRefused)
{
    // The second and third points are (1, 1) and (2.5, 2.5) from the first, and 1 * 2.5 - 2.5 * 1
    // = 0, so the triangle has no area. There are three distinct points, so a check on the count
    // alone would let it pass.
    QStringList flat;
    flat << "0" << "LWPOLYLINE" << "70" << "1";
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {2.5, 2.5}})
        flat << "10" << QString::number(x) << "20" << QString::number(y);
    const DxfOutline refused = readDxfOutline(drawing(flat, 4), kStep);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("The port's outline encloses no area: its points lie on one line."));
    EXPECT_TRUE(refused.points.empty());

    // The counterpart is a triangle 10 mm long and 0.01 mm high. Its area is only 0.05 square mm
    // but not zero, so the test for no area must not use a coarse tolerance.
    QStringList thin;
    thin << "0" << "LWPOLYLINE" << "70" << "1";
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 0.01}})
        thin << "10" << QString::number(x) << "20" << QString::number(y);
    EXPECT_TRUE(readDxfOutline(drawing(thin, 4), kStep).ok) << "a thin sliver still bounds a port";
}

}  // namespace thlm
