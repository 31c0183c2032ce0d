// The example projects compiled in as resources read cleanly into the vehicles they describe.
#include "project/project_json.h"
#include "test_projects.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace thlm;

namespace {

// What one example must read back as. The two counts are the lengths of the vehicle's body and fin
// lists, not the number of fins in a set.
struct Example {
    const char* path;
    const char* name;
    EngineType engineType;
    int bodySections;
    int finSets;
};

const Example kExamples[] = {
    {":/examples/solid_rocket_knsb.json", "Solid rocket — KNSB motor, dual deployment", EngineType::Solid, 1, 1},
    {":/examples/hybrid_rocket_nitrous.json", "Hybrid rocket — nitrous oxide tank and HTPB", EngineType::Hybrid, 1,
     1},
    {":/examples/two_stage_rocket.json", "Two-stage rocket — solid booster, sustainer on a synthetic motor file",
     EngineType::Solid, 2, 2},
};

}  // namespace

TEST(ExampleProjects, EachReadsWithoutProblems)
{
    // An ASSERT that fails ends the whole test, so later examples are then not tried, while a
    // failed EXPECT lets the loop go on. The trace names the example in either case.
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.path);
        QFile file(QString::fromUtf8(e.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Hand-written with a one-space indent, the engine type first.
        EXPECT_TRUE(text.startsWith("{\n \"engineType\": ")) << text.left(40).toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        ASSERT_TRUE(document.isObject());
        const ProjectData p = projectFromJson(document.object());
        // The names contain a long dash, so the bytes must be decoded as UTF-8 to match.
        EXPECT_EQ(p.projectName, QString::fromUtf8(e.name));
        EXPECT_EQ(p.engineType, e.engineType);
        // Reading reports trouble in lists instead of failing, and each part of the project keeps
        // its own. All five have to be empty, since a problem in the vehicle need not appear in
        // the project's list.
        EXPECT_TRUE(p.problems.isEmpty()) << p.problems.join("\n").toStdString();
        EXPECT_TRUE(p.solid.problems.isEmpty()) << p.solid.problems.join("\n").toStdString();
        EXPECT_TRUE(p.hybrid.problems.isEmpty()) << p.hybrid.problems.join("\n").toStdString();
        EXPECT_TRUE(p.flight.problems.isEmpty()) << p.flight.problems.join("\n").toStdString();
        EXPECT_TRUE(p.flight.vehicle.problems.isEmpty()) << p.flight.vehicle.problems.join("\n").toStdString();
        // The launch altitude and the two masses are common to all three examples, so they are not
        // in the table.
        EXPECT_EQ(p.flight.launchAltitudeM, 300.0);
        EXPECT_EQ(p.flight.vehicle.body.size(), e.bodySections);
        EXPECT_EQ(p.flight.vehicle.fins.size(), e.finSets);
        EXPECT_EQ(p.flight.vehicle.masses.size(), 2);
    }
}

TEST(ExampleProjects, CarryTheirMotorsAndStages)
{
    const ProjectData solid = test::exampleProject("solid_rocket_knsb.json");
    ASSERT_EQ(solid.solid.segments.size(), 1);
    EXPECT_EQ(solid.solid.segments[0].count, 2);
    EXPECT_EQ(solid.flight.windAloft.size(), 2);
    EXPECT_EQ(solid.flight.vehicle.nose.shape, NoseShape::TangentOgive);

    const ProjectData hybrid = test::exampleProject("hybrid_rocket_nitrous.json");
    EXPECT_EQ(hybrid.hybrid.feed.mode, HybridFeedMode::NitrousBlowdown);
    // Exact comparison works because the number goes from the text to the project unscaled, and
    // the same decimal gives the same double.
    EXPECT_EQ(hybrid.hybrid.feed.tankVolumeM3, 0.0012);
    EXPECT_EQ(hybrid.flight.vehicle.motor.tankInnerDiameterM, 0.07);
    EXPECT_EQ(hybrid.flight.vehicle.motor.tankDryMassKg, 0.55);

    const ProjectData twoStage = test::exampleProject("two_stage_rocket.json");
    EXPECT_TRUE(twoStage.flight.stage2.enabled);
    // One of the two body sections belongs to the sustainer. The list runs from the front, so
    // index 0 is the sustainer's and index 1 is the booster tube checked below; swapping them
    // would hand the wrong section to the second stage.
    EXPECT_EQ(twoStage.flight.stage2.sustainerBodySections, 1);
    EXPECT_EQ(twoStage.flight.stage2.motor.timeS.size(), size_t(5));
    EXPECT_EQ(twoStage.flight.vehicle.fins[0].aftOffsetM, 0.55);
    EXPECT_EQ(twoStage.flight.vehicle.body[1].name, QStringLiteral("Booster tube"));
}
