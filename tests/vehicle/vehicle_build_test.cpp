/*
 * Checks buildVehicle, which turns the vehicle part of a project into sections, fins, mass points
 * and a motor layout, or into error sentences. The tests start from an example project loaded
 * afresh, change the fields under study, build, and compare the result with values worked out by
 * hand from the same dimensions. Errors and warnings are mostly compared as whole lists of exact
 * text, so a changed word, a new message or another order fails a test. Range faults are expected
 * to leave the layout empty, while parts that do not fit are reported by a build that may still
 * hold part of the layout. A warning leaves the build usable.
 */
#include "vehicle/vehicle_build.h"

#include "test_projects.h"

#include "tests/support/qt_print.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

ProjectData knsb() { return test::exampleProject("solid_rocket_knsb.json"); }

// Keeps the order of the points, because the tests check that order too: sections from the nose
// aft, then fins, mass items and motor hardware.
QStringList names(const QList<MassPoint>& points)
{
    QStringList list;
    for (const MassPoint& p : points)
        list << p.name;
    return list;
}

// Runs the change on a project of its own and builds it at once. The caller gets just the result,
// so a test that also needs the changed project has to make its own copy and call buildVehicle
// itself.
VehicleBuild buildWith(const std::function<void(ProjectData&)>& change)
{
    ProjectData p = knsb();
    change(p);
    return buildVehicle(p);
}

// Picks the wording "> 0" or ">= 0" in the expected sentence. The values tried are not finite or
// are -1, which break both rules, so the table does not tell the two apart at zero; it checks that
// the message states the right one.
enum class Rule { Positive, NonNegative };

// One input under test. The path is what the message prints after "flight.vehicle.", the unit is
// printed after the rule and may carry a remark such as "(0 for a tube)", and set writes the value
// to the field that the path names.
struct RangeRow {
    const char* path;
    const char* unit;
    Rule rule;
    std::function<void(VehicleInputs&, double)> set;
};

}  // namespace

// Follows the positions from the nose tip aft, then works back from the nozzle exit through the
// motor. Stations are in metres from the nose tip, so a part further forward has the smaller
// number.
TEST(VehicleBuild, ExampleLaysOutItsBodyFinsMassesAndMotor)
{
    const VehicleBuild b = buildVehicle(knsb());
    // ASSERT rather than EXPECT here and on the list sizes below: the lines after them index into
    // those lists, which would be out of range after a failed build.
    ASSERT_TRUE(b.ok) << b.errors.join("\n").toStdString();
    EXPECT_TRUE(b.warnings.isEmpty()) << b.warnings.join("\n").toStdString();
    const VehicleGeometry& g = b.geometry;
    ASSERT_EQ(g.sections.size(), 2);
    EXPECT_EQ(g.sections[0].name, QStringLiteral("Nose (tangent ogive)"));
    EXPECT_EQ(g.sections[1].name, QStringLiteral("Body tube 1"));
    EXPECT_DOUBLE_EQ(g.lengthM, 1.16);
    EXPECT_DOUBLE_EQ(g.referenceDiameterM, 0.066);
    EXPECT_NEAR(g.referenceAreaM2, kPi * 0.033 * 0.033, 1e-18);
    EXPECT_NEAR(g.finenessRatio, 1.16 / 0.066, 1e-12);
    ASSERT_EQ(g.fins.size(), 1);
    // The fins sit flush with the aft end, so the root starts one chord ahead of it: 1.16 - 0.13 =
    // 1.03 m.
    EXPECT_NEAR(g.fins[0].rootLeadingEdgeM, 1.16 - 0.13, 1e-15);
    EXPECT_DOUBLE_EQ(g.fins[0].bodyRadiusM, 0.033);
    // Both faces of three fins count, each face being 0.0076 m²: 2 * 3 * 0.0076 = 0.0456 m².
    EXPECT_NEAR(g.finWettedAreaM2, 2 * 3 * 0.0076, 1e-15);
    EXPECT_EQ(names(b.massPoints), QStringList({"Nose", "Body tube 1", "Fins", "Payload and electronics",
                                                "Recovery gear", "Motor hardware"}));
    // The two lists run in parallel, with the inertia at an index belonging to the mass point at
    // that index. A point added to one and not the other would shift the rest.
    EXPECT_EQ(b.massPointInertiasKgM2.size(), size_t(b.massPoints.size()));

    // Two 85 mm BATES segments ahead of a 9.5 mm throat, area ratio 5, 45° in and 15° out.
    ASSERT_TRUE(b.hasMotor);
    EXPECT_FALSE(b.hybrid);
    ASSERT_EQ(b.grainPieces.size(), 2);
    // Areas go with the square of the radius, so an area ratio of 5 makes the exit radius sqrt(5)
    // times the throat radius: 4.75 mm becomes about 10.62 mm.
    const double rt = 0.00475, re = rt * std::sqrt(5.0);
    EXPECT_DOUBLE_EQ(b.nozzleExitM, 1.16);
    // The diverging cone opens by 5.87 mm in radius at 15°, which takes 5.87 / tan 15° = 21.9 mm
    // of length and puts the throat near station 1.138 m.
    EXPECT_NEAR(b.throatM, 1.16 - (re - rt) / std::tan(15.0 * kPi / 180.0), 1e-12);
    // At 45° the converging cone is as long as its radius drops, from 25 mm to 4.75 mm. That is
    // 20.25 mm, so the grain ends near 1.118 m.
    EXPECT_NEAR(b.grainAftM, b.throatM - (0.025 - rt), 1e-12);
    // Two segments of 85 mm stacked without a gap give the 0.17 m, and the motor's forward end
    // falls near 0.948 m.
    EXPECT_NEAR(b.motorForwardM, b.grainAftM - 0.17, 1e-12);
    EXPECT_NEAR(b.grainPieces[1].endM, b.grainAftM, 1e-12);
    EXPECT_DOUBLE_EQ(b.motorDryMassKg, 0.45);
    // The hardware balances halfway between its forward end and the nozzle exit, here near 1.054
    // m.
    EXPECT_NEAR(b.motorDryCgM, (b.motorForwardM + b.nozzleExitM) / 2.0, 1e-12);
    // The hardware's own inertia is that of a shell r²/2 + L²/12 about its middle.
    const double length = b.nozzleExitM - b.motorForwardM;
    // The motor hardware is the last mass point of a solid rocket, hence back(). With a length of
    // about 0.212 m the result is roughly 0.45 * (0.00031 + 0.00375) = 0.00183 kg m².
    EXPECT_NEAR(b.massPointInertiasKgM2.back(), 0.45 * (0.025 * 0.025 / 2 + length * length / 12), 1e-12);
}

// Puts four bad values into each listed input and demands one exact sentence. For nose.lengthM and
// -1 that is "flight.vehicle.nose.lengthM: must be a finite number > 0 m (got -1)". An input added
// to the range checks needs a row here to be covered.
TEST(VehicleBuild, EveryRangeCheckGivesItsSentenceAndNoLayout)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RangeRow rows[] = {
        {"bodyDiameterM", "m", Rule::Positive, [](VehicleInputs& v, double x) { v.bodyDiameterM = x; }},
        {"nose.lengthM", "m", Rule::Positive, [](VehicleInputs& v, double x) { v.nose.lengthM = x; }},
        {"nose.massKg", "kg", Rule::NonNegative, [](VehicleInputs& v, double x) { v.nose.massKg = x; }},
        {"body[0].lengthM", "m", Rule::Positive, [](VehicleInputs& v, double x) { v.body[0].lengthM = x; }},
        {"body[0].aftDiameterM", "m (0 for a tube)", Rule::NonNegative,
         [](VehicleInputs& v, double x) { v.body[0].aftDiameterM = x; }},
        {"body[0].massKg", "kg", Rule::NonNegative, [](VehicleInputs& v, double x) { v.body[0].massKg = x; }},
        {"fins[0].rootChordM", "m", Rule::Positive, [](VehicleInputs& v, double x) { v.fins[0].rootChordM = x; }},
        {"fins[0].tipChordM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.fins[0].tipChordM = x; }},
        {"fins[0].spanM", "m", Rule::Positive, [](VehicleInputs& v, double x) { v.fins[0].spanM = x; }},
        {"fins[0].sweepM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.fins[0].sweepM = x; }},
        {"fins[0].thicknessM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.fins[0].thicknessM = x; }},
        {"fins[0].aftOffsetM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.fins[0].aftOffsetM = x; }},
        {"fins[0].massKg", "kg", Rule::NonNegative, [](VehicleInputs& v, double x) { v.fins[0].massKg = x; }},
        {"fins[0].shearModulusPa", "Pa", Rule::NonNegative,
         [](VehicleInputs& v, double x) {
             // A shear modulus without a source draws a sentence of its own, so a source goes in
             // with it and leaves the range as the sole fault.
             v.fins[0].shearModulusPa = x;
             v.fins[0].shearModulusSource = QStringLiteral("G10 sheet");
         }},
        {"masses[1].massKg", "kg", Rule::NonNegative, [](VehicleInputs& v, double x) { v.masses[1].massKg = x; }},
        {"masses[1].stationM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.masses[1].stationM = x; }},
        {"masses[1].lengthM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.masses[1].lengthM = x; }},
        {"motor.hardwareCgFromExitM", "m", Rule::NonNegative,
         [](VehicleInputs& v, double x) { v.motor.hardwareCgFromExitM = x; }},
        {"motor.tankInnerDiameterM", "m", Rule::NonNegative,
         [](VehicleInputs& v, double x) { v.motor.tankInnerDiameterM = x; }},
        {"motor.tankLengthM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.motor.tankLengthM = x; }},
        {"motor.tankToGrainM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.motor.tankToGrainM = x; }},
        {"motor.tankDryMassKg", "kg", Rule::NonNegative, [](VehicleInputs& v, double x) { v.motor.tankDryMassKg = x; }},
        {"tubeWallThicknessM", "m", Rule::NonNegative, [](VehicleInputs& v, double x) { v.tubeWallThicknessM = x; }},
        {"motorTubeOuterDiameterM", "m", Rule::NonNegative,
         [](VehicleInputs& v, double x) { v.motorTubeOuterDiameterM = x; }},
        {"launchGuides.outerDiameterM", "m", Rule::Positive,
         [](VehicleInputs& v, double x) {
             // The fields run kind, count, outside diameter, bore, length, width, height. The
             // whole guide is set first so that its other sizes are valid, and then the one under
             // test is overwritten; in the other order the assignment would wipe out the bad
             // value.
             v.launchGuides = {LaunchGuideKind::Lug, 2, 0.01, 0.0, 0.03, 0.0, 0.0};
             v.launchGuides.outerDiameterM = x;
         }},
        {"launchGuides.lengthM", "m", Rule::Positive,
         [](VehicleInputs& v, double x) {
             v.launchGuides = {LaunchGuideKind::Lug, 2, 0.01, 0.005, 0.03, 0.0, 0.0};
             v.launchGuides.lengthM = x;
         }},
        {"launchGuides.widthM", "m", Rule::Positive,
         [](VehicleInputs& v, double x) {
             // A button is described by its width and height, so the three lug sizes stay at zero
             // without drawing a complaint.
             v.launchGuides = {LaunchGuideKind::Button, 2, 0.0, 0.0, 0.0, 0.01, 0.008};
             v.launchGuides.widthM = x;
         }},
        {"launchGuides.heightM", "m", Rule::Positive,
         [](VehicleInputs& v, double x) {
             v.launchGuides = {LaunchGuideKind::Button, 2, 0.0, 0.0, 0.0, 0.01, 0.008};
             v.launchGuides.heightM = x;
         }},
    };
    for (const RangeRow& row : rows) {
        // NaN fails every ordered comparison and +inf passes a plain "x > 0", so a check on sign
        // alone would miss one or both. -inf and -1 cover the negative side.
        for (double value : {nan, inf, -inf, -1.0}) {
            SCOPED_TRACE(std::string(row.path) + " = " + std::to_string(value));
            // A fresh project for each value keeps an earlier bad value from adding its error to
            // this one.
            ProjectData p = knsb();
            row.set(p.flight.vehicle, value);
            const VehicleBuild b = buildVehicle(p);
            QString expected = QStringLiteral("flight.vehicle.%1: must be a finite number %2 %3 (got %4)")
                                   .arg(QString::fromUtf8(row.path),
                                        row.rule == Rule::Positive ? QStringLiteral("> 0") : QStringLiteral(">= 0"),
                                        QString::fromUtf8(row.unit), QString::number(value, 'g', 6));
            // A bore of 0 is not less than an outside diameter of -1, and a centre of gravity
            // cannot lie within a nose of NaN length, so one bad size may rightly draw two
            // sentences. The companion sentence is dropped for those two rows alone, and the rest
            // are compared in full.
            QList<QString> errors = b.errors;
            // The nose's centre of gravity and a lug's bore are judged against these two as well.
            if (QByteArray(row.path) == "launchGuides.outerDiameterM")
                errors.removeIf([](const QString& e) { return e.contains(QStringLiteral("innerDiameterM")); });
            if (QByteArray(row.path) == "nose.lengthM")
                errors.removeIf([](const QString& e) { return e.contains(QStringLiteral("cgFromTipM")); });
            EXPECT_EQ(errors, QList<QString>{expected});
            EXPECT_FALSE(b.ok);
            // A value out of range stops the build before anything is laid out, so callers never
            // get positions worked out from NaN or a negative length.
            EXPECT_TRUE(b.geometry.sections.isEmpty());
            EXPECT_TRUE(b.massPoints.isEmpty());
            EXPECT_FALSE(b.hasMotor);
        }
    }
}

// The inputs whose checks have sentences of their own, under the same four bad values. An empty
// sentence means the value is in range for that input and no check on it may complain.
TEST(VehicleBuild, OwnSentenceChecksUnderNonFiniteAndNegativeValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The sentence is a function of the printed value, because for some inputs the wording differs
    // between -1 and a value that is not finite.
    struct Row {
        const char* path;
        std::function<void(VehicleInputs&, double)> set;
        std::function<QString(const QString& got)> sentence;
    };
    // A lug that passes its checks: two of them, 10 mm outside, 5 mm bore, 30 mm long. Tests start
    // from it so that the field they spoil is the only fault.
    const auto lug = [](VehicleInputs& v) { v.launchGuides = {LaunchGuideKind::Lug, 2, 0.01, 0.005, 0.03, 0.0, 0.0}; };
    const Row rows[] = {
        {"nose.cgFromTipM", [](VehicleInputs& v, double x) { v.nose.cgFromTipM = x; },
         [](const QString& got) {
             return QStringLiteral("flight.vehicle.nose.cgFromTipM: must be from 0 to the nose length, 0 for the "
                                   "centroid of its shell (got %1)").arg(got);
         }},
        {"surfaceRoughnessM", [](VehicleInputs& v, double x) { v.surfaceRoughnessM = x; },
         [](const QString& got) {
             return QStringLiteral("flight.vehicle.surfaceRoughnessM: must be from 0 to 0.005 m (got %1)").arg(got);
         }},
        {"motor.nozzleExitAftM", [](VehicleInputs& v, double x) { v.motor.nozzleExitAftM = x; },
         [](const QString& got) {
             // A finite offset, forward or aft, is a placement and not an input fault.
             return got == QStringLiteral("-1")
                        ? QString()
                        : QStringLiteral("flight.vehicle.motor.nozzleExitAftM: must be a finite number of metres");
         }},
        {"launchGuides.innerDiameterM",
         [lug](VehicleInputs& v, double x) {
             // The valid lug comes first because it replaces the whole guide, including the bore
             // set on the next line.
             lug(v);
             v.launchGuides.innerDiameterM = x;
         },
         [](const QString& got) {
             return QStringLiteral("flight.vehicle.launchGuides.innerDiameterM: must be from 0 to less than the "
                                   "outside diameter (got %1)").arg(got);
         }},
        {"fins[0].outline",
         [](VehicleInputs& v, double x) { v.fins[0].outline = {{0, 0}, {0.07, x}, {0.13, 0.08}, {0.13, 0}}; },
         [](const QString& got) {
             // The bad value is the distance from the body of the second outline point. Outlines
             // are entered in metres but the message prints millimetres and counts points from 1,
             // so (0.07, -1) is reported as "point 2 (70, -1000) mm".
             const QString prefix = QStringLiteral("flight.vehicle.fins[0].outline: ");
             if (got == QStringLiteral("-1"))
                 return prefix + QStringLiteral("point 2 (70, -1000) mm is on or inside the body: only the first "
                                                "and last points lie on the body (s = 0), every other point needs s > 0");
             return prefix + QStringLiteral("point 2 is not a finite number");
         }},
    };
    for (const Row& row : rows) {
        for (double value : {nan, inf, -inf, -1.0}) {
            // The same text goes into the message and serves as the key by which the sentence
            // functions recognise -1, so its format has to match the one the build uses.
            const QString got = QString::number(value, 'g', 6);
            SCOPED_TRACE(std::string(row.path) + " = " + got.toStdString());
            ProjectData p = knsb();
            row.set(p.flight.vehicle, value);
            const VehicleBuild b = buildVehicle(p);
            const QString expected = row.sentence(got);
            // The build may still fail for another reason. An offset of -1 m moves the nozzle exit
            // to 0.16 m and the motor's forward end to about -0.05 m, ahead of the nose tip. The
            // test therefore looks for the input's own path among the errors instead of asking for
            // success.
            if (expected.isEmpty()) {
                for (const QString& e : b.errors)
                    EXPECT_FALSE(e.contains(QString::fromUtf8(row.path))) << e.toStdString();
                continue;
            }
            EXPECT_EQ(b.errors, QList<QString>{expected});
            EXPECT_FALSE(b.ok);
            EXPECT_TRUE(b.geometry.sections.isEmpty());
            EXPECT_TRUE(b.massPoints.isEmpty());
        }
    }

    // The two counts are whole numbers: only −1 applies.
    const VehicleBuild fins = buildWith([](ProjectData& p) { p.flight.vehicle.fins[0].count = -1; });
    EXPECT_EQ(fins.errors, QList<QString>{"flight.vehicle.fins[0].count: must be 3 to 8 fins (got -1)"});
    // The lug is needed because the count is checked when there are guides to count: the next test
    // sets a count of 0 on the example's own guides and it builds, while a lug with a count of 0
    // is refused.
    const VehicleBuild guides = buildWith([lug](ProjectData& p) {
        lug(p.flight.vehicle);
        p.flight.vehicle.launchGuides.count = -1;
    });
    EXPECT_EQ(guides.errors, QList<QString>{"flight.vehicle.launchGuides.count: must be 1 to 100 (got -1)"});
    EXPECT_TRUE(guides.geometry.sections.isEmpty());
}

// Tries values on and just past each limit, along with faults that depend on two fields together.
TEST(VehicleBuild, ChecksWithTheirOwnSentences)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Holds one change and the single sentence it must produce.
    struct Case {
        std::function<void(VehicleInputs&)> change;
        const char* error;  // empty: the vehicle builds
    };
    // The limits themselves are mostly allowed: a centre of gravity at the full nose length of
    // 0.26 m builds and 0.27 m does not, a roughness of 0.005 m builds and 0.0050001 m does not,
    // and 8 fins build where 9 do not. The bore is the exception, since a bore equal to the
    // outside diameter would leave no wall and is refused.
    const Case cases[] = {
        {[](VehicleInputs& v) { v.nose.cgFromTipM = v.nose.lengthM; }, ""},
        {[](VehicleInputs& v) { v.nose.cgFromTipM = 0.27; },
         "flight.vehicle.nose.cgFromTipM: must be from 0 to the nose length, 0 for the centroid of its shell (got 0.27)"},
        {[nan](VehicleInputs& v) { v.nose.cgFromTipM = nan; },
         "flight.vehicle.nose.cgFromTipM: must be from 0 to the nose length, 0 for the centroid of its shell (got nan)"},
        {[](VehicleInputs& v) { v.surfaceRoughnessM = 0.005; }, ""},
        {[](VehicleInputs& v) { v.surfaceRoughnessM = 0.0050001; },
         "flight.vehicle.surfaceRoughnessM: must be from 0 to 0.005 m (got 0.0050001)"},
        {[](VehicleInputs& v) { v.surfaceRoughnessM = -1; },
         "flight.vehicle.surfaceRoughnessM: must be from 0 to 0.005 m (got -1)"},
        {[](VehicleInputs& v) { v.body.clear(); },
         "flight.vehicle.body: the vehicle needs at least one body section aft of the nose"},
        {[](VehicleInputs& v) { v.fins[0].count = 2; }, "flight.vehicle.fins[0].count: must be 3 to 8 fins (got 2)"},
        {[](VehicleInputs& v) { v.fins[0].count = 9; }, "flight.vehicle.fins[0].count: must be 3 to 8 fins (got 9)"},
        {[](VehicleInputs& v) { v.fins[0].count = 8; }, ""},
        {[](VehicleInputs& v) { v.fins[0].shearModulusPa = 3e9; },
         "flight.vehicle.fins[0].shearModulusSource: the fin material's shear modulus is given without a source"},
        {[](VehicleInputs& v) {
             // A thickness of zero is within its own range. It becomes an error once a modulus is
             // given, because the flutter check then has to use it.
             v.fins[0].shearModulusPa = 3e9;
             v.fins[0].shearModulusSource = QStringLiteral("G10 sheet");
             v.fins[0].thicknessM = 0.0;
         },
         "flight.vehicle.fins[0].thicknessM: the flutter check needs the fin's thickness"},
        {[](VehicleInputs& v) { v.fins[0].outline = {{0, 0}, {0.1, 0}}; },
         "flight.vehicle.fins[0].outline: the outline needs at least 3 points: the root leading edge, one point off "
         "the body, the root trailing edge"},
        {[](VehicleInputs& v) { v.motor.nozzleExitAftM = -0.1; }, ""},
        {[](VehicleInputs& v) { v.motor.nozzleExitAftM = std::numeric_limits<double>::infinity(); },
         "flight.vehicle.motor.nozzleExitAftM: must be a finite number of metres"},
        {[](VehicleInputs& v) { v.launchGuides.count = 0; }, ""},
        {[](VehicleInputs& v) { v.launchGuides = {LaunchGuideKind::Lug, 0, 0.01, 0.005, 0.03, 0, 0}; },
         "flight.vehicle.launchGuides.count: must be 1 to 100 (got 0)"},
        {[](VehicleInputs& v) { v.launchGuides = {LaunchGuideKind::Lug, 2, 0.01, 0.01, 0.03, 0, 0}; },
         "flight.vehicle.launchGuides.innerDiameterM: must be from 0 to less than the outside diameter (got 0.01)"},
        {[](VehicleInputs& v) { v.launchGuides = {LaunchGuideKind::Button, 101, 0, 0, 0, 0.01, 0.008}; },
         "flight.vehicle.launchGuides.count: must be 1 to 100 (got 101)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ProjectData p = knsb();
        c.change(p.flight.vehicle);
        const VehicleBuild b = buildVehicle(p);
        // Looks at the first character, which is the terminating zero for an empty string. The
        // pointer itself is never null in this table. A case that builds may still carry warnings.
        if (*c.error == 0) {
            EXPECT_TRUE(b.ok) << b.errors.join("\n").toStdString() << b.warnings.join("\n").toStdString();
        } else {
            EXPECT_EQ(b.errors, QList<QString>{QString::fromUtf8(c.error)});
            EXPECT_TRUE(b.geometry.sections.isEmpty());
        }
    }

    // The reader's problems come first and stop the build; an outline sentence is not repeated.
    ProjectData p = knsb();
    p.flight.vehicle.fins[0].outline = {{0, 0}, {0.1, 0}};
    const QString outline = QStringLiteral("flight.vehicle.fins[0].outline: the outline needs at least 3 points: the "
                                           "root leading edge, one point off the body, the root trailing edge");
    // The short outline is really in the project and is also among the reader's problems, so a
    // build that went on to its own checks would list it a second time. Comparing with the
    // problems list demands two entries, in the reader's order.
    p.flight.vehicle.problems = {QStringLiteral("flight.vehicle.colour: unknown key"), outline};
    EXPECT_EQ(buildVehicle(p).errors, p.flight.vehicle.problems);
}

// The five body sections replace the single tube and bring the length to 0.26 + 0.3 + 0.2 + 0.4 +
// 0.05 + 0.05 = 1.26 m.
TEST(VehicleBuild, NamesSectionsAndLeavesOutMassesOfNoWeight)
{
    const VehicleBuild b = buildWith([](ProjectData& p) {
        VehicleInputs& v = p.flight.vehicle;
        v.nose.massKg = 0.0;
        // The fields are name, length, aft diameter (0 for a tube) and mass. An unnamed tube is
        // numbered by its place in the body, so the third section is "Body tube 3" although just
        // one unnamed tube precedes it. Narrowing from 0.066 to 0.05 m gives "Boattail", widening
        // back gives "Shoulder", and a given name loses its outer spaces.
        v.body = {VehicleBodySection{QString(), 0.3, 0.0, 0.1}, VehicleBodySection{QStringLiteral(" Avionics bay "), 0.2, 0.066, 0.1},
                  VehicleBodySection{QString(), 0.4, 0.0, 0.1}, VehicleBodySection{QString(), 0.05, 0.05, 0.02},
                  VehicleBodySection{QString(), 0.05, 0.066, 0.02}};
        v.masses[0].name = QString();
        // Station 2 m lies behind the aft end at 1.26 m. It is a valid number by itself, so it can
        // be judged only once the length is known.
        v.masses[1].stationM = 2.0;
    });
    QStringList sections;
    for (const VehicleSection& s : b.geometry.sections)
        sections << s.name;
    EXPECT_EQ(sections, QStringList({"Nose (tangent ogive)", "Body tube 1", "Avionics bay", "Body tube 3", "Boattail",
                                     "Shoulder"}));
    // No mass means no mass point, yet the nose stays among the sections above: shape and weight
    // are handled separately.
    EXPECT_FALSE(names(b.massPoints).contains(QStringLiteral("Nose")));
    EXPECT_TRUE(names(b.massPoints).contains(QStringLiteral("Mass item 1")));
    EXPECT_TRUE(names(b.massPoints).contains(QStringLiteral("Recovery gear")));  // listed despite its station
    EXPECT_EQ(b.errors, QList<QString>{QStringLiteral(
                            "flight.vehicle.masses[1].stationM: 2 m is aft of the vehicle's aft end (1.26 m)")});
    EXPECT_FALSE(b.ok);
    // The shoulder brings the diameter back to 0.066 m, so the base radius is that of the last
    // section's aft end and not of the narrowest one.
    EXPECT_NEAR(b.geometry.baseRadiusM, 0.033, 1e-15);
}

// Covers where fin roots may lie. A root that runs onto the nose is an error; overlap, a tapering
// body and a free outline are warnings.
TEST(VehicleBuild, FinSetsThatDoNotFitOverlapOrTaper)
{
    // The root would start at 1.16 - 0.8 - 0.13 = 0.23 m, while the nose reaches to 0.26 m.
    const VehicleBuild ahead = buildWith([](ProjectData& p) { p.flight.vehicle.fins[0].aftOffsetM = 0.8; });
    EXPECT_EQ(ahead.errors, QList<QString>{QStringLiteral("flight.vehicle.fins[0]: the root chord does not fit on the "
                                                          "body aft of the nose (root leading edge at station 0.23 m)")});
    EXPECT_TRUE(ahead.geometry.fins.isEmpty());

    // The first root covers 1.03 to 1.16 m and the second 0.93 to 1.06 m, so they share 0.03 m.
    // With more than one set the names also gain a number, "Fins, set 1" in place of "Fins".
    const VehicleBuild two = buildWith([](ProjectData& p) {
        VehicleFinSet forward = p.flight.vehicle.fins[0];
        forward.aftOffsetM = 0.1;
        p.flight.vehicle.fins.append(forward);
    });
    ASSERT_TRUE(two.ok);
    ASSERT_EQ(two.warnings.size(), 2);
    EXPECT_TRUE(two.warnings[0].startsWith(QStringLiteral("SEVERAL FIN SETS — ")));
    EXPECT_EQ(two.warnings[1], QStringLiteral("FIN SETS OVERLAP — fins, set 1 and fins, set 2 share part of the body's "
                                              "length. Where each set's fins sit around the body is not modelled, so "
                                              "their fins may meet."));
    EXPECT_EQ(names(two.massPoints).mid(2, 2), QStringList({"Fins, set 1", "Fins, set 2"}));

    // The added cone makes the vehicle 1.36 m long, and the offset puts the root from 1.13 to 1.26
    // m, across the joint at 1.16 m where the body starts to narrow.
    const VehicleBuild tapering = buildWith([](ProjectData& p) {
        p.flight.vehicle.body.append(VehicleBodySection{QString(), 0.2, 0.05, 0.05});
        p.flight.vehicle.fins[0].aftOffsetM = 0.1;
    });
    EXPECT_TRUE(tapering.ok);
    EXPECT_EQ(tapering.warnings.size(), 1);
    EXPECT_TRUE(tapering.warnings[0].startsWith(QStringLiteral("FINS ON A TAPERING BODY — the body diameter changes "
                                                               "along the root of fins;")));

    const VehicleBuild outline = buildWith([](ProjectData& p) {
        p.flight.vehicle.fins[0].outline = {{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0}};
    });
    ASSERT_TRUE(outline.ok);
    EXPECT_EQ(outline.warnings, QList<QString>{QStringLiteral(
                                    "FIN OUTLINE — the stability and drag build-up take fin set 1 as the trapezoid of "
                                    "the same span, area, root chord and centroid (root 130.0 mm, tip 60.0 mm, sweep "
                                    "70.0 mm); the mass, the drawings and the 3-D CFD use the outline itself.")});
}

// Stored CFD results carry a key of the shape they were computed for. The build uses a table while
// its key matches the present vehicle, and otherwise drops it with a warning.
TEST(VehicleBuild, CfdTablesCountOnlyForTheirShape)
{
    // Both keys are taken from the vehicle as it stands, and the tube is lengthened from 0.9 to
    // 0.95 m afterwards when stale tables are wanted. Changing it before the keys were taken would
    // make them match the new shape. The two Mach numbers and one angle call for two values each
    // of cn and xcpM.
    const auto withTables = [](bool current) {
        return buildWith([current](ProjectData& p) {
            VehicleInputs& v = p.flight.vehicle;
            v.bodyPressureDrag.mach = {0.3, 1.2};
            v.bodyPressureDrag.cd = {0.1, 0.2};
            v.bodyPressureDrag.bodyKey = vehicleBodyKey(v);
            v.aeroTable.mach = {0.5, 1.5};
            v.aeroTable.alphaDeg = {4.0};
            v.aeroTable.cn = {0.5, 0.6};
            v.aeroTable.xcpM = {0.9, 0.95};
            v.aeroTable.shapeKey = vehicleShapeKey(v);
            if (!current)
                v.body[0].lengthM = 0.95;
        });
    };
    const VehicleBuild fresh = withTables(true);
    EXPECT_TRUE(fresh.warnings.isEmpty());
    EXPECT_EQ(fresh.geometry.pressureDragMach.size(), size_t(2));
    EXPECT_FALSE(fresh.geometry.aeroTable.isEmpty());
    const VehicleBuild stale = withTables(false);
    ASSERT_EQ(stale.warnings.size(), 2);
    EXPECT_TRUE(stale.warnings[0].startsWith(QStringLiteral("VEHICLE CHANGED SINCE ITS 3-D CFD — ")));
    EXPECT_TRUE(stale.warnings[1].startsWith(QStringLiteral("BODY CHANGED SINCE ITS CFD — ")));
    // Stale numbers do not reach the geometry, so later calculations cannot use them by mistake.
    EXPECT_TRUE(stale.geometry.aeroTable.isEmpty());
    EXPECT_TRUE(stale.geometry.pressureDragMach.empty());
}

// Checks the area that guides present to the flow, summed over their count.
TEST(VehicleBuild, LaunchGuideFrontalAreas)
{
    // The full outside disc is expected for each lug, 2 * 7.85e-5 = 1.571e-4 m². At this length
    // the 8 mm bore takes nothing off.
    const VehicleBuild lugs = buildWith([](ProjectData& p) {
        p.flight.vehicle.launchGuides = {LaunchGuideKind::Lug, 2, 0.01, 0.008, 0.05, 0, 0};
    });
    // A lug five diameters long: the factor is 1 and the bore is open.
    EXPECT_NEAR(lugs.geometry.launchGuideAreaM2, 2 * (kPi / 4) * 0.0001, 1e-15);
    // A lug 5 mm long and 10 mm across has a length of half its diameter. The factor rises to 1.15
    // and half the bore area is taken off: 1.15 * (π/4) * 0.000068 = 6.14e-5 m².
    const VehicleBuild shortLugs = buildWith([](ProjectData& p) {
        p.flight.vehicle.launchGuides = {LaunchGuideKind::Lug, 1, 0.01, 0.008, 0.005, 0, 0};
    });
    EXPECT_NEAR(shortLugs.geometry.launchGuideAreaM2, 1.15 * (kPi / 4) * (0.0001 - 0.000064 * 0.5), 1e-15);
    // A button counts as a plain rectangle, width times height: 2 * 0.01 * 0.008 = 1.6e-4 m².
    const VehicleBuild buttons = buildWith([](ProjectData& p) {
        p.flight.vehicle.launchGuides = {LaunchGuideKind::Button, 2, 0, 0, 0, 0.01, 0.008};
    });
    EXPECT_NEAR(buttons.geometry.launchGuideAreaM2, 2 * 0.01 * 0.008, 1e-18);
}

// The motor can come from an imported file instead of the grain design. It then has a length and a
// dry mass but no nozzle geometry to work back through, so its forward end is the nozzle exit less
// the length.
TEST(VehicleBuild, MotorFileAndItsFit)
{
    const VehicleBuild none = buildWith([](ProjectData& p) { p.flight.motorSource = FlightMotorSource::File; });
    EXPECT_EQ(none.errors, QList<QString>{QStringLiteral("flight.motorFile: no motor file imported")});
    EXPECT_FALSE(none.hasMotor);

    const ProjectData twoStage = test::exampleProject("two_stage_rocket.json");
    // Borrows the second stage's motor of another example and overrides its length, so that the
    // expected stations follow from the arguments. A cg of 0 stands for "not entered".
    const auto withFile = [&](double length, double cg) {
        return buildWith([&](ProjectData& p) {
            p.flight.motorSource = FlightMotorSource::File;
            p.flight.motorFile = twoStage.flight.stage2.motor;
            p.flight.motorFile.lengthM = length;
            p.flight.stageLabel = QStringLiteral("Sustainer");
            p.flight.vehicle.motor.hardwareCgFromExitM = cg;
        });
    };
    const VehicleBuild file = withFile(0.25, 0.0);
    ASSERT_TRUE(file.ok) << file.errors.join("\n").toStdString();
    EXPECT_TRUE(file.usesMotorFile);
    // Has to hold before the next line dereferences it.
    ASSERT_TRUE(file.motorFileBurn);
    EXPECT_TRUE(file.motorFileBurn->valid);
    EXPECT_NEAR(file.motorForwardM, 1.16 - 0.25, 1e-12);
    EXPECT_NEAR(file.motorDryMassKg, 0.25, 1e-12);
    EXPECT_NEAR(file.motorDryCgM, 1.16 - 0.125, 1e-12);  // no cg column: half the length
    EXPECT_EQ(file.massPoints.back().name, QStringLiteral("Sustainer motor (empty)"));
    // An entered centre of gravity is measured forward from the nozzle exit and replaces the
    // half-length rule: 1.16 - 0.05 = 1.11 m.
    EXPECT_NEAR(withFile(0.25, 0.05).motorDryCgM, 1.11, 1e-12);

    // A 1.18 m motor in a 1.16 m vehicle has its forward end at -0.02 m. The advice to choose a
    // shorter motor is particular to motor files; a designed motor is to be shortened, as the next
    // test shows.
    const VehicleBuild tooLong = withFile(1.18, 0.0);
    EXPECT_EQ(tooLong.errors, QList<QString>{QStringLiteral("flight.vehicle.motor: the motor does not fit — it reaches "
                                                            "0.02 m ahead of the nose tip. Lengthen the body or choose "
                                                            "a shorter motor.")});
}

TEST(VehicleBuild, DesignedMotorFitStageNamesAndWidth)
{
    const ProjectData base = knsb();
    const VehicleBuild b = buildVehicle(base);
    // Takes the motor's length from an unchanged build, about 0.212 m, so that the offsets below
    // can put its forward end at a chosen station.
    const double motorLength = b.nozzleExitM - b.motorForwardM;
    // The exit moves to 1.16 + motorLength - 1.18, so the forward end lands at 1.16 - 1.18 = -0.02
    // m whatever the motor's length.
    const VehicleBuild ahead = buildWith([&](ProjectData& p) { p.flight.vehicle.motor.nozzleExitAftM = motorLength - 1.18; });
    EXPECT_EQ(ahead.errors, QList<QString>{QStringLiteral("flight.vehicle.motor: the motor does not fit — it reaches "
                                                          "0.02 m ahead of the nose tip. Lengthen the body or shorten "
                                                          "the motor.")});
    // By the same sum the forward end lands at 1.16 - 1.06 = 0.1 m, inside the 0.26 m nose. That
    // is unusual but possible, so it is a warning and the build stands.
    const VehicleBuild intoNose = buildWith([&](ProjectData& p) { p.flight.vehicle.motor.nozzleExitAftM = motorLength - 1.06; });
    EXPECT_TRUE(intoNose.ok);
    EXPECT_EQ(intoNose.warnings, QList<QString>{QStringLiteral("MOTOR REACHES INTO THE NOSE — its forward end is at "
                                                               "station 0.1 m and the nose ends at 0.26 m.")});
    const VehicleBuild booster = buildWith([](ProjectData& p) { p.flight.stageLabel = QStringLiteral("Booster"); });
    EXPECT_EQ(booster.massPoints.back().name, QStringLiteral("Booster motor hardware"));
    // 0.07 m of grain in a body of 0.066 m. Widening one segment is enough to bring the warning.
    const VehicleBuild wide = buildWith([](ProjectData& p) { p.solid.segments[0].outerDiameterM = 0.07; });
    EXPECT_EQ(wide.warnings, QList<QString>{QStringLiteral("GRAIN WIDER THAN THE BODY — the grain's outer diameter "
                                                           "(0.07 m) is larger than the body around it.")});
    // A liquid engine gives no motor layout here, and that is no error: the body, fins and masses
    // still build.
    const VehicleBuild liquid = buildWith([](ProjectData& p) { p.engineType = EngineType::Liquid; });
    EXPECT_TRUE(liquid.ok);
    EXPECT_FALSE(liquid.hasMotor);
    // At most 200 propellant pieces.
    const VehicleBuild many = buildWith([](ProjectData& p) {
        // The segments are cut to 0.1 mm so that a thousand of them take up 0.1 m and the motor
        // still fits. With their real length the build would fail on fit before the cap could be
        // seen.
        p.solid.segments[0].count = 1000;
        p.solid.segments[0].lengthM = 0.0001;
    });
    EXPECT_EQ(many.grainPieces.size(), 200);
}

// A hybrid adds an oxidizer tank ahead of the motor. Its length is either entered or worked out
// from the feed's tank volume and the inner diameter.
TEST(VehicleBuild, HybridTank)
{
    const ProjectData hybrid = test::exampleProject("hybrid_rocket_nitrous.json");
    const VehicleBuild b = buildVehicle(hybrid);
    ASSERT_TRUE(b.ok) << b.errors.join("\n").toStdString();
    ASSERT_TRUE(b.hybrid);
    ASSERT_TRUE(b.hasTank);
    EXPECT_NEAR(b.tankAftM, b.motorForwardM - 0.06, 1e-12);
    // 1.2 L in a 70 mm bore: 0.0012 / (π * 0.035²) = 0.3118 m.
    EXPECT_NEAR(b.tankAftM - b.tankForwardM, 0.0012 / (kPi * 0.035 * 0.035), 1e-12);
    // Skips the five points ahead of the motor. In a hybrid the empty tank comes after the motor
    // hardware, so the last mass point is no longer the motor.
    EXPECT_EQ(names(b.massPoints).mid(5), QStringList({"Motor hardware", "Oxidizer tank (empty)"}));

    ProjectData prescribed = hybrid;
    // A prescribed flow has no tank volume from which a length could follow, so a length of 0
    // stops meaning "work it out" and becomes an error. Entering 0.3 m settles it.
    prescribed.hybrid.feed.mode = HybridFeedMode::PrescribedFlow;
    EXPECT_EQ(buildVehicle(prescribed).errors,
              QList<QString>{QStringLiteral("flight.vehicle.motor.tankLengthM: without a tank feed (nitrous blowdown or "
                                            "pressurized liquid) the tank's length must be given; with one it follows "
                                            "from the tank volume")});
    prescribed.flight.vehicle.motor.tankLengthM = 0.3;
    EXPECT_TRUE(buildVehicle(prescribed).ok);
    ProjectData noDiameter = hybrid;
    // Zero passes the range check on this field, since a solid motor has no tank. The need for a
    // diameter is a separate check for hybrids.
    noDiameter.flight.vehicle.motor.tankInnerDiameterM = 0.0;
    EXPECT_EQ(buildVehicle(noDiameter).errors,
              QList<QString>{QStringLiteral("flight.vehicle.motor.tankInnerDiameterM: a hybrid needs the inner diameter "
                                            "of its oxidizer tank")});
    ProjectData wideTank = hybrid;
    // Looks for the warning among the others instead of comparing the whole list, because a wider
    // tank also changes the tank's length and may have other effects.
    wideTank.flight.vehicle.motor.tankInnerDiameterM = 0.09;
    EXPECT_TRUE(buildVehicle(wideTank).warnings.contains(QStringLiteral(
        "TANK WIDER THAN THE BODY — the oxidizer tank's inner diameter (0.09 m) is larger than the body around it.")));
}

// The oxidizer a tank feed draws from its tank volume has to fit in the tank the vehicle carries:
// 1.2 L in a 70 mm bore needs V/(pi r^2) = 0.3118 m of tank.
TEST(VehicleBuild, EnteredTankLengthMustHoldTheFeedsTankVolume)
{
    const ProjectData hybrid = test::exampleProject("hybrid_rocket_nitrous.json");
    const double fullLength = 0.0012 / (kPi * 0.035 * 0.035);
    // Both tank feeds refuse 0.05 m, and so does a tank 0.1 % too short, while the exact length
    // passes and so must not be lost to rounding. A length of 0 follows from the volume, and a
    // prescribed flow has no volume to compare with.
    const struct {
        HybridFeedMode mode;
        double tankLengthM;
        bool ok;
    } rows[] = {
        {HybridFeedMode::NitrousBlowdown, 0.05, false},
        {HybridFeedMode::PressurizedLiquid, 0.05, false},
        {HybridFeedMode::NitrousBlowdown, 0.999 * fullLength, false},
        {HybridFeedMode::NitrousBlowdown, fullLength, true},
        {HybridFeedMode::NitrousBlowdown, 0.5, true},
        {HybridFeedMode::NitrousBlowdown, 0.0, true},
        {HybridFeedMode::PrescribedFlow, 0.05, true},
    };
    for (const auto& row : rows) {
        ProjectData p = hybrid;
        p.hybrid.feed.mode = row.mode;
        p.hybrid.feed.supplyPressurePa = 6e6;
        p.flight.vehicle.motor.tankLengthM = row.tankLengthM;
        const VehicleBuild b = buildVehicle(p);
        EXPECT_EQ(b.ok, row.ok) << int(row.mode) << " " << row.tankLengthM << ": " << b.errors.join("\n").toStdString();
    }
    ProjectData shortTank = hybrid;
    // The sentence's figures follow from the bore: 0.05 m * π * 0.035² = 1.92423e-4 m³, or
    // 0.192423 L, against the 1.2 L required.
    shortTank.flight.vehicle.motor.tankLengthM = 0.05;
    EXPECT_EQ(buildVehicle(shortTank).errors,
              QList<QString>{QStringLiteral("flight.vehicle.motor.tankLengthM: a tank 0.05 m long and 0.07 m across "
                                            "inside holds 0.192423 L, less than the 1.2 L of the oxidizer feed's tank "
                                            "(hybrid.feed.tankVolumeM3); make it at least 0.311814 m long, or 0 to "
                                            "follow from the tank volume")});
}

// The added cone runs from radius 0.033 m at station 1.16 m to 0.025 m at 1.36 m, so a tube, a
// taper and both ends can be probed on one vehicle.
TEST(VehicleBuild, RadiusAtAStation)
{
    const VehicleBuild b = buildWith([](ProjectData& p) {
        p.flight.vehicle.body.append(VehicleBodySection{QString(), 0.2, 0.05, 0.05});
    });
    const VehicleGeometry& g = b.geometry;
    // Stations off the vehicle are allowed. Ahead of the tip the radius is 0, and behind the aft
    // end it stays at the last radius, as station 5.0 shows below.
    EXPECT_NEAR(vehicleRadiusAt(g, -1.0), 0.0, 1e-15);
    EXPECT_EQ(vehicleRadiusAt(g, 0.5), 0.033);
    // Halfway along the cone: (0.033 + 0.025) / 2 = 0.029 m.
    EXPECT_NEAR(vehicleRadiusAt(g, 1.26), 0.029, 1e-15);
    EXPECT_EQ(vehicleRadiusAt(g, 5.0), 0.025);
    // A geometry without sections, such as a refused build leaves behind, gives 0 instead of
    // reading a section that is not there.
    EXPECT_EQ(vehicleRadiusAt(VehicleGeometry{}, 1.0), 0.0);
}

// Builds at the limit of 1000 fin sets and with over 10,000 masses, so a step whose cost grows
// with the square of the number of parts would show as a slow test.
TEST(VehicleBuild, ManyFinSetsAndMassItemsBuild)
{
    ProjectData p = knsb();
    VehicleInputs& v = p.flight.vehicle;
    // Makes room for the fins. The last set is 149.85 m ahead of the aft end of a 160.26 m
    // vehicle, so its root starts at 10.28 m, well behind the nose. The furthest added mass sits
    // at 100.29 m.
    v.body[0].lengthM = 160.0;
    // Copied before the list is cleared, because clearing destroys the element that serves as the
    // pattern.
    const VehicleFinSet fins = v.fins[0];
    v.fins.clear();
    for (int i = 0; i < 1000; ++i) {
        VehicleFinSet set = fins;
        // Steps of 0.15 m leave 20 mm between roots of 0.13 m, so no pair overlaps and the single
        // warning is the one about several sets.
        set.aftOffsetM = i * 0.15;
        v.fins.append(set);
    }
    for (int i = 0; i < 10000; ++i)
        v.masses.append(VehicleMassItem{QString(), 0.001, 0.3 + i * 0.01, 0.0});
    const VehicleBuild b = buildVehicle(p);
    EXPECT_TRUE(b.ok) << b.errors.mid(0, 3).join("\n").toStdString();
    EXPECT_EQ(b.geometry.fins.size(), 1000);
    // The 3 are nose, body tube and motor hardware; the 10002 are the added masses and the
    // example's own two.
    EXPECT_EQ(b.massPoints.size(), 3 + 1000 + 10002);
    EXPECT_EQ(b.warnings.size(), 1);  // several sets, none overlapping
}

// 50,000 fin sets (3,000 took 43 s and 4 GB when every pair was compared), or as many body
// sections or masses, are refused with one sentence before any part is measured.
TEST(VehicleBuild, MorePartsThanAnyVehicleHasAreRefusedFirst)
{
    struct Case {
        const char* sentence;
        std::function<void(VehicleInputs&)> grow;
    };
    // The body and mass rows are one past their limits, 1001 against 1000 and 20001 against 20000,
    // and so pin the exact bound. Many of the copied parts would not fit the vehicle either, yet a
    // single sentence is expected, which shows that the count is judged first.
    const Case cases[] = {
        {"flight.vehicle.fins: a vehicle may have at most 1000 fin sets (got 50000)",
         [](VehicleInputs& v) { v.fins = QList<VehicleFinSet>(50000, v.fins[0]); }},
        {"flight.vehicle.body: a vehicle may have at most 1000 body sections (got 1001)",
         [](VehicleInputs& v) { v.body = QList<VehicleBodySection>(1001, v.body[0]); }},
        {"flight.vehicle.masses: a vehicle may have at most 20000 mass items (got 20001)",
         [](VehicleInputs& v) { v.masses = QList<VehicleMassItem>(20001, VehicleMassItem{QString(), 0.01, 0.3, 0.0}); }},
    };
    for (const Case& c : cases) {
        const VehicleBuild b = buildWith([&](ProjectData& p) { c.grow(p.flight.vehicle); });
        EXPECT_FALSE(b.ok);
        EXPECT_EQ(b.errors, QList<QString>{QString::fromUtf8(c.sentence)});
        EXPECT_TRUE(b.geometry.fins.isEmpty() && b.geometry.sections.isEmpty());
    }
}

// The sorted pass finds exactly the pairs the pairwise test defines, in the order i then j, and
// names at most fifty of them.
TEST(VehicleBuild, OverlappingFinSetsAreThePairsWhoseRootsShareLength)
{
    // Picks out the overlap warnings alone, since a vehicle with several fin sets also gets the
    // general warning about them.
    const auto overlaps = [](const VehicleBuild& b) {
        QList<QString> found;
        for (const QString& w : b.warnings)
            if (w.startsWith(QStringLiteral("FIN SETS OVERLAP — ")))
                found.append(w);
        return found;
    };
    // Twelve sets at uneven offsets along a 1.6 m tube: root chords of 0.13 m.
    const double offsets[] = {0.0, 0.5, 0.1, 0.62, 0.05, 0.9, 0.2, 0.13, 1.0, 0.3, 1.1, 0.74};
    const VehicleBuild spread = buildWith([&](ProjectData& p) {
        VehicleInputs& v = p.flight.vehicle;
        v.body[0].lengthM = 1.6;
        const VehicleFinSet base = v.fins[0];
        v.fins.clear();
        for (double offset : offsets) {
            VehicleFinSet set = base;
            set.aftOffsetM = offset;
            v.fins.append(set);
        }
    });
    ASSERT_TRUE(spread.ok) << spread.errors.join('\n').toStdString();
    QList<QString> expected;
    const qsizetype n = qsizetype(std::size(offsets));
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j) {
            // The leading edges are read from the build and not worked out again from the offsets.
            // Sets at 0.0 and 0.13 m sit exactly one chord apart, and rounding decides such a
            // pair, so both sides have to compare the same numbers.
            const double a = spread.geometry.fins[i].rootLeadingEdgeM;
            const double b = spread.geometry.fins[j].rootLeadingEdgeM;
            const double chord = spread.geometry.fins[i].rootChordM;
            // Two roots overlap when each starts before the other ends. Sets 1 and 3, at offsets
            // 0.0 and 0.1 m, share 0.03 m. One chord serves both sides because the sets are copies
            // of one fin.
            if (a < b + chord && b < a + chord)
                expected.append(QStringLiteral("FIN SETS OVERLAP — fins, set %1 and fins, set %2 share part of the "
                                               "body's length. Where each set's fins sit around the body is not "
                                               "modelled, so their fins may meet.")
                                    .arg(i + 1)
                                    .arg(j + 1));
        }
    // Without this, the comparison below would also pass if neither side found a pair.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(overlaps(spread), expected);

    // Sixty sets in one place: 1770 pairs, fifty named and one line for the rest.
    const VehicleBuild stacked = buildWith([](ProjectData& p) {
        // 60 * 59 / 2 = 1770 pairs, far past the fifty that are named.
        p.flight.vehicle.fins = QList<VehicleFinSet>(60, p.flight.vehicle.fins[0]);
    });
    ASSERT_TRUE(stacked.ok);
    const QList<QString> named = overlaps(stacked);
    ASSERT_EQ(named.size(), 51);
    EXPECT_TRUE(named[0].startsWith(QStringLiteral("FIN SETS OVERLAP — fins, set 1 and fins, set 2 share")));
    // The order is i then j, so the fifty places all go to set 1, paired with sets 2 to 51.
    EXPECT_TRUE(named[49].startsWith(QStringLiteral("FIN SETS OVERLAP — fins, set 1 and fins, set 51 share")));
    EXPECT_EQ(named[50], QStringLiteral("FIN SETS OVERLAP — more pairs of fin sets than the 50 named above share part of "
                                        "the body's length."));
}

// Sizes across the vehicle are bounded at 12 m, every other length at 75 km. At the bound nothing
// is refused; beyond it the sentence says the size is taken for a mistake.
TEST(VehicleBuild, SizesBeyondTheirBoundsAreRefused)
{
    // The ending shared by the size sentences below, kept in one place so that they are all held
    // to the same words.
    const QString reason = QStringLiteral("a larger size is taken for a mistake in the input");
    const struct {
        const char* path;
        double bound;
        std::function<void(VehicleInputs&, double)> set;
    } rows[] = {
        {"bodyDiameterM", 12.0, [](VehicleInputs& v, double x) { v.bodyDiameterM = x; }},
        {"body[0].aftDiameterM", 12.0, [](VehicleInputs& v, double x) { v.body[0].aftDiameterM = x; }},
        {"launchGuides.widthM", 12.0,
         [](VehicleInputs& v, double x) {
             // A valid button is needed first, as sizes of guides that are not fitted would not be
             // judged.
             v.launchGuides = {LaunchGuideKind::Button, 2, 0.0, 0.0, 0.0, 0.01, 0.008};
             v.launchGuides.widthM = x;
         }},
        {"nose.lengthM", 75000.0, [](VehicleInputs& v, double x) { v.nose.lengthM = x; }},
        {"body[0].lengthM", 75000.0, [](VehicleInputs& v, double x) { v.body[0].lengthM = x; }},
        {"fins[0].spanM", 75000.0, [](VehicleInputs& v, double x) { v.fins[0].spanM = x; }},
        {"fins[0].rootChordM", 75000.0, [](VehicleInputs& v, double x) { v.fins[0].rootChordM = x; }},
        {"fins[0].thicknessM", 75000.0, [](VehicleInputs& v, double x) { v.fins[0].thicknessM = x; }},
        {"masses[1].stationM", 75000.0, [](VehicleInputs& v, double x) { v.masses[1].stationM = x; }},
        {"motor.tankLengthM", 75000.0, [](VehicleInputs& v, double x) { v.motor.tankLengthM = x; }},
    };
    for (const auto& row : rows) {
        // Just past the bound, for instance 12.0012 m against 12 m, then values so large that
        // squaring 1e308 would overflow to infinity. The bound has to catch them before any such
        // sum.
        for (double value : {row.bound * 1.0001, 1e17, 1e308}) {
            SCOPED_TRACE(std::string(row.path) + " = " + std::to_string(value));
            const VehicleBuild b = buildWith([&](ProjectData& p) { row.set(p.flight.vehicle, value); });
            EXPECT_FALSE(b.ok);
            // Contains, not equality: a part this large may well break other rules, such as the
            // limit on the whole length.
            EXPECT_TRUE(b.errors.contains(QStringLiteral("flight.vehicle.%1: must be at most %2 m (got %3): %4")
                                              .arg(QString::fromUtf8(row.path), QString::number(row.bound, 'g', 6),
                                                   QString::number(value, 'g', 6), reason)))
                << b.errors.join("\n").toStdString();
        }
        SCOPED_TRACE(std::string(row.path) + " at the bound");
        // The bound itself is allowed, so no sentence of this kind may name the input. Other
        // errors are accepted, since a nose of 75000 m plus the tube is longer than the whole
        // vehicle may be.
        const VehicleBuild b = buildWith([&](ProjectData& p) { row.set(p.flight.vehicle, row.bound); });
        for (const QString& e : b.errors)
            EXPECT_FALSE(e.startsWith(QStringLiteral("flight.vehicle.%1:").arg(QString::fromUtf8(row.path))) &&
                         e.contains(QStringLiteral("must be at most")))
                << e.toStdString();
    }
    // A vehicle of a few kilometres, far past the old bound of 1 km, builds.
    const VehicleBuild long_ = buildWith([](ProjectData& p) { p.flight.vehicle.body[0].lengthM = 5000.0; });
    EXPECT_TRUE(long_.ok) << long_.errors.join("\n").toStdString();
    // Parts each within the bound that add up to more: 0.26 m of nose and two tubes of 40 km.
    const VehicleBuild stacked = buildWith([](ProjectData& p) {
        // The total is 80000.26 m, which prints as 80000.3 with six digits. Checking parts one by
        // one would miss this.
        p.flight.vehicle.body[0].lengthM = 40000.0;
        p.flight.vehicle.body.append(p.flight.vehicle.body[0]);
    });
    EXPECT_TRUE(stacked.errors.contains(QStringLiteral("flight.vehicle.body: the vehicle from the nose tip to the aft "
                                                       "end must be at most 75000 m long (got %1 m): %2")
                                            .arg(QString::number(80000.0 + knsb().flight.vehicle.nose.lengthM, 'g', 6),
                                                 reason)))
        << stacked.errors.join("\n").toStdString();
    // The offset may be negative, so its bound applies on both sides and the message gives the
    // whole range.
    const VehicleBuild outside = buildWith([](ProjectData& p) { p.flight.vehicle.motor.nozzleExitAftM = -80000.0; });
    EXPECT_TRUE(outside.errors.contains(
        QStringLiteral("flight.vehicle.motor.nozzleExitAftM: must be from -75000 to 75000 m (got -80000): ") + reason));
}

// An input the reader refused as not a number is named once, by the reader's sentence, and not
// again as a range with "(got nan)".
TEST(VehicleBuild, AnInputThatIsNotANumberIsReportedOnce)
{
    ProjectData p = knsb();
    // Goes through JSON because the fault must arise in the reader: a field of the struct is a
    // double and could not hold text.
    QJsonObject vehicle = vehicleInputsToJson(p.flight.vehicle);
    QJsonArray fins = vehicle.value(QStringLiteral("fins")).toArray();
    QJsonObject fin = fins.at(0).toObject();
    // The text holds digits of another script. It is still a JSON string and not a number, so it
    // has to be refused and not read as zero.
    fin.insert(QStringLiteral("sweepM"), QString::fromUtf8("١٢٣"));
    // Qt's JSON values are copies, so the changed fin has to go back into the array, and the array
    // into the object, or the change would be lost.
    fins.replace(0, fin);
    vehicle.insert(QStringLiteral("fins"), fins);
    vehicle.insert(QStringLiteral("surfaceRoughnessM"), QStringLiteral("smooth"));
    p.flight.vehicle = vehicleInputsFromJson(vehicle);
    const VehicleBuild b = buildVehicle(p);
    EXPECT_FALSE(b.ok);
    // The roughness comes first although the fin was changed first: the order is the reader's own.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(b.errors, (QList<QString>{QStringLiteral("flight.vehicle.surfaceRoughnessM: must be a number"),
                                        QStringLiteral("flight.vehicle.fins[0].sweepM: must be a number")}))
        << b.errors.join("\n").toStdString();
}
