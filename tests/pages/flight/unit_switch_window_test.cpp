// A unit switch on the window, made as the Engineering Settings dialog makes it: the pages read in
// the units they showed and shown again in the others change no value beyond their texts' rounding,
// so the Vehicle Studio records no edit and nothing is modified, and the project saved, opened
// again and solved stays unmodified. An edit typed on the page is still one.
#include "tests/pages/flight/flight_window.h"

#include "pages/flight/flight_field_units.h"
#include "project/json_differences.h"
#include "studio/vehicle_studio.h"

namespace thlm::test {
namespace {

class UnitSwitchWindow : public FlightWindow {
protected:
    // The hybrid example opened from the menu in `units` and solved, the studio showing it.
    void openSolvedHybrid(EngineeringUnitSystem units)
    {
        useUnits(units);
        window->openExample(QStringLiteral(":/examples/hybrid_rocket_nitrous.json"));
        window->testSolveMotorCase();
        ASSERT_TRUE(window->hasResult);
        window->syncStudioFromProject();
        ASSERT_NE(window->testStudio(), nullptr);
        ASSERT_TRUE(window->testStudio()->showsProject());
    }
    // As accepting the dialog does before it marks the project: read, switch, relabel, show.
    void switchUnits(EngineeringUnitSystem units)
    {
        window->readProjectFromUi();
        window->engineeringUnitSystem = units;
        window->refreshEngineeringUnitUi();
        window->applyProjectToUi();
        window->syncStudioFromProject();
    }
    std::string undoText() const { return window->testStudio()->document().undoText().toStdString(); }
};

TEST_F(UnitSwitchWindow, ASwitchOfUnitsIsNoEditAndTheProjectOpensAndSolvesUnmodified)
{
    using U = EngineeringUnitSystem;
    const ProjectData example = exampleProject("hybrid_rocket_nitrous.json");
    ASSERT_EQ(example.flight.vehicle.surfaceRoughnessM, 2e-5);
    for (const auto& [from, to] : {std::pair{U::UsCustomary, U::Si}, std::pair{U::Si, U::UsCustomary}}) {
        SCOPED_TRACE(unitSystemKey(to).toStdString());
        openSolvedHybrid(from);
        ASSERT_FALSE(window->projectModified);
        const ProjectData before = readBack();
        switchUnits(to);
        EXPECT_EQ(undoText(), "");
        EXPECT_FALSE(window->projectModified);

        const ProjectData shown = readBack();
        // 20 µm reads back as the very number the file holds, in either system.
        EXPECT_EQ(shown.flight.vehicle.surfaceRoughnessM, 2e-5);
        const QStringList changed = jsonDifferences(projectToJson(before), projectToJson(shown), 5e-6);
        EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();

        const QString path = folder.filePath(QStringLiteral("hybrid.kvrproj"));
        window->currentFilePath = path;
        window->saveProject();
        window->openProjectFile(path);
        ASSERT_FALSE(window->projectModified);
        window->testSolveMotorCase();
        window->syncStudioFromProject();
        EXPECT_TRUE(window->hasResult);
        EXPECT_FALSE(window->projectModified);
        EXPECT_EQ(undoText(), "");
    }
}

TEST_F(UnitSwitchWindow, AValueTypedOnThePageIsStillAnEdit)
{
    openSolvedHybrid(EngineeringUnitSystem::Si);
    FlightPages& f = pages();
    ASSERT_NE(f.noseLengthEdit, nullptr);
    double shown = 0.0;
    ASSERT_TRUE(flightNumberFromText(f.noseLengthEdit->text(), shown));
    type(f.noseLengthEdit, QString::number(shown + 1.0));
    window->syncStudioFromProject();
    EXPECT_EQ(undoText(), "Edited on the Launch and recovery page");
    EXPECT_TRUE(window->projectModified);
}

}  // namespace
}  // namespace thlm::test
