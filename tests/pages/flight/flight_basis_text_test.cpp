// Which aerodynamics a flight would use, as one sentence: the quick vehicle, no vehicle, a build
// that fails, the build-up alone, the body table and the 3-D table with their ranges, and the
// warnings that say a stored table was solved for another shape.
#include "pages/flight/flight_basis_text.h"

#include "project/project_json.h"
#include "vehicle/vehicle_build.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace thlm {
namespace {

const QString kHead = QStringLiteral("Flight setup uses: ");
const QString kTail = QStringLiteral("Single solves and kept solves are for inspection; they are never flown.");

ProjectData solidExample()
{
    QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

TEST(FlightBasisText, QuickLiquidEmptyAndUnbuiltVehicles)
{
    ProjectData liquid;
    EXPECT_TRUE(flightFliesTextFor(liquid, true).isEmpty());
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    EXPECT_EQ(flightFliesTextFor(solid, false),
              kHead + QStringLiteral("three numbers (mass, diameter and drag coefficient); no CFD table. ") + kTail);
    EXPECT_EQ(flightFliesTextFor(solid, true), kHead + QStringLiteral("no vehicle yet. ") + kTail);
    solid.flight.vehicle.bodyDiameterM = -1.0;  // a vehicle that cannot build
    ASSERT_FALSE(buildVehicle(solid).ok);
    EXPECT_EQ(flightFliesTextFor(solid, true), kHead + QStringLiteral("nothing until the vehicle builds. ") + kTail);
}

TEST(FlightBasisText, TablesInUseAndTheirRanges)
{
    ProjectData p = solidExample();
    ASSERT_TRUE(buildVehicle(p).ok);
    const QString buildUp = QStringLiteral("the build-up's nose and transition terms");
    p.flight.vehicle.bodyPressureDrag = {};
    p.flight.vehicle.aeroTable = {};
    EXPECT_EQ(flightFliesTextFor(p, true), kHead + QStringLiteral("the build-up (no CFD table in use). ") + kTail);

    // A table stored for another body is not in use and says so after the sentence.
    VehiclePressureDragTable body;
    body.mach = {0.3, 0.9};
    body.cd = {0.1, 0.12};
    body.bodyKey = QStringLiteral("another body");
    p.flight.vehicle.bodyPressureDrag = body;
    const QString stale = flightFliesTextFor(p, true);
    EXPECT_TRUE(stale.startsWith(kHead + QStringLiteral("the build-up (no CFD table in use). BODY CHANGED SINCE ITS CFD")))
        << stale.toStdString();
    EXPECT_TRUE(stale.endsWith(QStringLiteral(" ") + kTail));
}

TEST(FlightBasisText, MachRange)
{
    EXPECT_EQ(machRangeText({0.3, 0.5, 1.25}), QStringLiteral("Mach 0.30 to 1.25"));
    EXPECT_EQ(machRangeText({0.8}), QStringLiteral("Mach 0.80 to 0.80"));
}

}  // namespace
}  // namespace thlm
