// The vehicle-first scenario run in this process as the mode runs it, and the two routines its
// later phases lean on.

#include "app/selftests/window/vehicle_first_selftest.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "engine/engine_solve.h"
#include "project/project_json.h"
#include "project/solve_result.h"
#include "tests/app/stdout_capture.h"
#include "tests/support/working_folder_scope.h"

#include <QDir>
#include <cmath>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using InFolder = thlm::WorkingFolderScope;

TEST(VehicleFirstSelftest, PassesFromTheBuildFolderWithPictures)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    QTemporaryDir pictures;
    const thlm::test::CapturedRun run =
        thlm::test::captureStdout([&pictures] { return thlm::runVehicleFirstSelftest(pictures.path()); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.split(QLatin1Char('\n')).contains(QStringLiteral(
        "  [PASS] fixtures: the solid and hybrid examples read (run from the build or source folder)")))
        << run.output.toStdString();
    EXPECT_EQ(QDir(pictures.path()).entryList({QStringLiteral("vehicle05_*.png")}, QDir::Files).size(), 2);
}

TEST(VehicleFirstSelftest, FlightDifferencesNameTheChangedAndTheMissingMembers)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    const thlm::ProjectData solid =
        thlm::projectFromJson(thlm::readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json")));
    const thlm::EngineSolveResult flown = thlm::solveEngine(solid, nullptr, nullptr);
    ASSERT_TRUE(flown.flight.solved);
    EXPECT_TRUE(thlm::flightFieldDifferences(flown, flown).isEmpty());

    thlm::EngineSolveResult nudged = flown;
    nudged.flight.apogee_m = std::nextafter(flown.flight.apogee_m, 1e9);  // the last bit is a difference
    EXPECT_EQ(thlm::flightFieldDifferences(flown, nudged), QList<QString>{"apogee_m"});
    ASSERT_FALSE(nudged.flight.curve.altitude_m.empty());
    nudged.flight.curve.altitude_m.back() += 1.0;  // so is one sample of a curve
    EXPECT_EQ(thlm::flightFieldDifferences(flown, nudged), (QList<QString>{"apogee_m", "curve"}));

    const QList<QString> onlySecond = thlm::flightFieldDifferences(thlm::EngineSolveResult(), flown);
    ASSERT_FALSE(onlySecond.isEmpty());
    for (const QString& key : onlySecond)
        EXPECT_TRUE(key.endsWith(QStringLiteral(" (only in the second)"))) << key.toStdString();
    const QList<QString> onlyFirst = thlm::flightFieldDifferences(flown, thlm::EngineSolveResult());
    EXPECT_EQ(onlyFirst.size(), onlySecond.size());
    EXPECT_FALSE(onlyFirst.value(0).contains(QStringLiteral("only in")));
}

TEST(VehicleFirstSelftest, PresentKeysKeepTheGivenOrder)
{
    const QJsonObject object{{"solid", 1}, {"burn", 2}, {"ok", true}};
    EXPECT_EQ(thlm::presentKeys({"burn", "thermo", "solid"}, object), (QList<QString>{"burn", "solid"}));
    EXPECT_TRUE(thlm::presentKeys({"performance"}, object).isEmpty());
}

}  // namespace
