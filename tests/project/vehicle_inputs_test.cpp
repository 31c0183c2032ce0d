/*
 * Checks the enumeration texts of the vehicle inputs, their JSON reader and writer, and the text
 * keys built from the geometry. The reader does not fail as a whole: it returns a VehicleInputs
 * and gathers messages in its problem list, each with the full path of the member at fault. The
 * body and shape keys are stored with the drag and aero tables, so a table carries the geometry it
 * was made for. Tests that need a real shape start from one example vehicle and change a copy or a
 * few fields.
 */
#include "project/vehicle_inputs.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

namespace {

QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QList<QString> problemsOf(const char* json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    // An array has to be handed on as an array so that the reader can refuse it. Taking object()
    // of it would give an empty object and the case would pass without a message.
    return vehicleInputsFromJson(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()))
        .problems;
}

// The expected keys further down spell out these dimensions digit by digit, so a changed length
// here changes those texts too.
VehicleInputs exampleVehicle()
{
    VehicleInputs v;
    v.bodyDiameterM = 0.066;
    v.nose.lengthM = 0.26;
    v.body.append(VehicleBodySection{QString(), 0.9, 0.0, 0.42});
    VehicleFinSet fins;
    fins.count = 3;
    fins.rootChordM = 0.13;
    fins.tipChordM = 0.06;
    fins.spanM = 0.08;
    fins.sweepM = 0.07;
    fins.thicknessM = 0.003;
    fins.massKg = 0.1;
    v.fins.append(fins);
    return v;
}

}  // namespace

TEST(VehicleInputs, EnumerationsKeysAndLabels)
{
    NoseShape shape = NoseShape::Parabolic;
    // Matching is by exact case, and a failed match must leave the output alone. Starting from
    // Parabolic makes an unwanted write visible.
    EXPECT_FALSE(noseShapeFromString(QStringLiteral("Conical"), shape));
    EXPECT_EQ(shape, NoseShape::Parabolic);
    EXPECT_TRUE(noseShapeFromString(QStringLiteral("conical"), shape));
    EXPECT_EQ(shape, NoseShape::Conical);
    // A value outside the enumeration gets the text of a fallback, here and for the fin edge and
    // launch guide below, so the writer has a readable key in those cases.
    EXPECT_EQ(noseShapeToString(NoseShape(7)), QStringLiteral("tangent_ogive"));
    EXPECT_EQ(noseShapeLabel(NoseShape(7)), QStringLiteral("Tangent ogive"));
    EXPECT_EQ(noseShapeLabel(NoseShape::VonKarman), QStringLiteral("Von Kármán"));
    EXPECT_EQ(finEdgeToString(FinEdge(5)), QStringLiteral("rounded"));
    EXPECT_EQ(finEdgeLabel(FinEdge(5)), QStringLiteral("Rounded edges"));
    EXPECT_EQ(finEdgeLabel(FinEdge::Airfoil), QStringLiteral("Airfoil (rounded front, tapered back)"));
    EXPECT_EQ(launchGuideKindToString(LaunchGuideKind(3)), QStringLiteral("none"));
}

TEST(VehicleInputs, BodyAndShapeKeys)
{
    EXPECT_EQ(vehicleBodyKey(VehicleInputs{}), QStringLiteral("tangent_ogive|0|0"));
    VehicleInputs v = exampleVehicle();
    // The parts are nose shape, nose length, body diameter and then one entry per body section.
    // The section's last value, 0.42, does not appear, and the default vehicle has no section
    // entry.
    EXPECT_EQ(vehicleBodyKey(v), QStringLiteral("tangent_ogive|0.26|0.066|0.9:0"));
    // The shape key is the body key followed by the fins: count, root chord, tip chord, span,
    // sweep, thickness and aft offset.
    EXPECT_EQ(vehicleShapeKey(v), QStringLiteral("tangent_ogive|0.26|0.066|0.9:0|fins 3:0.13:0.06:0.08:0.07:0.003:0"));

    const QString shape = vehicleShapeKey(v);
    VehicleInputs same = v;
    // None of these four changes counts as a change of shape, so a table made for the vehicle
    // still matches after them.
    same.fins[0].edge = FinEdge::Square;
    same.fins[0].massKg = 2.0;
    same.fins[0].shearModulusPa = 3e9;
    same.body[0].name = QStringLiteral("Tube");
    EXPECT_EQ(vehicleShapeKey(same), shape);
    VehicleInputs thicker = v;
    thicker.fins[0].thicknessM = 0.004;
    EXPECT_NE(vehicleShapeKey(thicker), shape);
    VehicleInputs offset = v;
    offset.fins[0].aftOffsetM = 2e-05;
    // Small numbers are written in exponent form, and a key compared with this text must use the
    // same form.
    EXPECT_TRUE(vehicleShapeKey(offset).endsWith(QStringLiteral(":0.003:2e-05")));

    v.fins[0].outline = {{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0}};
    // An outline is added after the plain dimensions and does not replace them.
    EXPECT_EQ(vehicleShapeKey(v), shape + QStringLiteral(" outline 0:0 0.07:0.08 0.13:0.08 0.13:0"));
}

TEST(VehicleInputs, ReaderMessages)
{
    struct Case {
        const char* json;
        QList<QString> problems;
    };
    // The two values of cn for each Mach number make four in a table of 2 Mach numbers by 2
    // angles. The first aero table has the right sizes but starts at angle 0, which is not
    // positive. The table with three cnq values passes because it has no cmq, while one cmq for
    // two Mach numbers is refused. For the drag table, 0.3 followed by 0.3 does not increase, and
    // one pair of values is too few.
    const Case cases[] = {
        {"[]", {"flight.vehicle: must be an object"}},
        {R"({"bodyDiameterM": "0.066"})", {"flight.vehicle.bodyDiameterM: must be a number"}},
        {R"({"fins": [{"count": 3}, {"count": 3, "colour": 1}]})", {"flight.vehicle.fins[1].colour: unknown key"}},
        {R"({"fins": [{"count": 3.5}]})", {"flight.vehicle.fins[0].count: must be a whole number"}},
        {R"({"fins": [{"outline": []}]})",
         {"flight.vehicle.fins[0].outline: the outline needs at least 3 points: the root leading edge, one point off "
          "the body, the root trailing edge"}},
        {R"({"bodyPressureDrag": {"mach": [0.3, 0.3], "cd": [0.1, 0.2]}})",
         {"flight.vehicle.bodyPressureDrag: Mach numbers must be positive and increasing, and every cd a number"}},
        {R"({"bodyPressureDrag": {"mach": [0.5], "cd": [0.2]}})",
         {"flight.vehicle.bodyPressureDrag: mach and cd must be arrays of the same length, at least 2"}},
        {R"({"bodyPressureDrag": {"mach": [0.5, 0.6], "cd": [0.2, "x"]}})",
         {"flight.vehicle.bodyPressureDrag: Mach numbers must be positive and increasing, and every cd a number"}},
        {R"({"aeroTable": {"mach": [0.5, 1], "alphaDeg": [0, 4], "cn": [0, 1, 0, 1], "xcpM": [1, 1, 1, 1]}})",
         {"flight.vehicle.aeroTable: mach and alphaDeg must be increasing and positive, with cn and xcpM (and caBody) "
          "of mach x alphaDeg numbers, and cmq with cnq one per Mach number"}},
        {R"({"aeroTable": {"mach": [0.5, 1], "alphaDeg": [4], "cn": [1, 1], "xcpM": [1, 1], "cnq": [1, 2, 3]}})", {}},
        {R"({"aeroTable": {"mach": [0.5, 1], "alphaDeg": [4], "cn": [1, 1], "xcpM": [1, 1], "cmq": [1]}})",
         {"flight.vehicle.aeroTable: mach and alphaDeg must be increasing and positive, with cn and xcpM (and caBody) "
          "of mach x alphaDeg numbers, and cmq with cnq one per Mach number"}},
        {R"({"motor": {"pressurantMassEntered": 1}})",
         {"flight.vehicle.motor.pressurantMassEntered: must be true or false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(problemsOf(c.json), c.problems);
    }
    const VehicleInputs nan = vehicleInputsFromJson(parse(R"({"bodyDiameterM": "0.066"})"));
    // A number of the wrong type reads as NaN, so it cannot be mistaken for an entered 0.
    EXPECT_TRUE(std::isnan(nan.bodyDiameterM));
    const VehicleInputs bad = vehicleInputsFromJson(parse(R"({"fins": [{"outline": [[0, 0], [0.07, 0.08], [0.13]]}]})"));
    // One point with a single coordinate drops the whole outline, not just that point.
    EXPECT_TRUE(bad.fins[0].outline.isEmpty());
    const VehicleInputs stored =
        vehicleInputsFromJson(parse(R"({"fins": [{"outline": [[0, 0], [0.13, 0], [0.13, 0.08], [0.07, 0.08]]}]})"));
    // These points run round the fin the opposite way from the outline in the shape key test, so
    // the list does not end at the root trailing edge.
    EXPECT_EQ(stored.fins[0].outline.size(), 4);  // kept for the editor despite its problem
    EXPECT_EQ(stored.problems.size(), 1);
}

TEST(VehicleInputs, DefaultWritesTheBareObjectAndReadsBackClean)
{
    const QJsonObject o = vehicleInputsToJson(VehicleInputs{});
    // Drag table, aero table and motor are left out when unset, while the empty lists are still
    // written.
    EXPECT_EQ(o, parse(R"({"bodyDiameterM": 0, "nose": {"shape": "tangent_ogive", "lengthM": 0, "massKg": 0},
                           "body": [], "fins": [], "masses": []})"));
    const VehicleInputs back = vehicleInputsFromJson(o);
    EXPECT_TRUE(back.problems.isEmpty());
    EXPECT_EQ(vehicleInputsToJson(back), o);
}

TEST(VehicleInputs, TablesRoundTrip)
{
    VehicleInputs v = exampleVehicle();
    v.bodyPressureDrag.mach = {0.3, 0.9, 1.2};
    v.bodyPressureDrag.cd = {0.1, 0.15, 0.3};
    v.bodyPressureDrag.source = QStringLiteral("body flow, 3 Mach numbers");
    // The key is taken from the finished geometry, so it has to come after exampleVehicle has
    // filled in the dimensions.
    v.bodyPressureDrag.bodyKey = vehicleBodyKey(v);
    VehicleAeroTable& t = v.aeroTable;
    t.mach = {0.5, 1.5};
    t.alphaDeg = {2.0, 4.0};
    // Two Mach numbers by two angles need four values here and in xcpM and caBody, but the damping
    // lists have one per Mach number.
    t.cn = {0.1, 0.2, 0.15, 0.3};
    t.xcpM = {0.9, 0.91, 0.95, 0.96};
    t.caBody = {0.3, 0.31, 0.5, 0.51};
    t.cmq = {-10.0, -8.0};
    t.cnq = {5.0, 4.0};
    t.dampingReferenceXM = 0.7;
    t.viscous = true;
    t.source = QStringLiteral("3-D sweep");
    t.shapeKey = vehicleShapeKey(v);
    const QJsonObject o = vehicleInputsToJson(v);
    const VehicleInputs back = vehicleInputsFromJson(o);
    ASSERT_TRUE(back.problems.isEmpty()) << back.problems.join("\n").toStdString();
    EXPECT_EQ(back.bodyPressureDrag.mach, v.bodyPressureDrag.mach);
    EXPECT_EQ(back.bodyPressureDrag.cd, v.bodyPressureDrag.cd);
    EXPECT_EQ(back.bodyPressureDrag.bodyKey, v.bodyPressureDrag.bodyKey);
    EXPECT_EQ(back.aeroTable.cn, t.cn);
    EXPECT_EQ(back.aeroTable.cmq, t.cmq);
    EXPECT_EQ(back.aeroTable.dampingReferenceXM, 0.7);
    EXPECT_TRUE(back.aeroTable.viscous);
    EXPECT_EQ(back.aeroTable.shapeKey, t.shapeKey);
    // Comparing the written forms also covers the members not compared one by one above.
    EXPECT_EQ(vehicleInputsToJson(back), o);

    // Without a full damping pair the damping members are not written.
    v.aeroTable.cmq.clear();
    const QJsonObject noDamping = vehicleInputsToJson(v).value(QStringLiteral("aeroTable")).toObject();
    // cnq still holds its two values in the vehicle, yet it goes unwritten along with the
    // reference point.
    EXPECT_FALSE(noDamping.contains(QStringLiteral("cnq")));
    EXPECT_FALSE(noDamping.contains(QStringLiteral("dampingReferenceXM")));
    v.aeroTable.cn.pop_back();
    // With three cn values where 2 x 2 needs four, the table counts as empty although its other
    // lists are full, and the writer then drops all of it.
    EXPECT_TRUE(v.aeroTable.isEmpty());
    EXPECT_FALSE(vehicleInputsToJson(v).contains(QStringLiteral("aeroTable")));
}
