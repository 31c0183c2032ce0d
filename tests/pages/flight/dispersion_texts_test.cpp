// The dispersion summary, status lines and sensitivity cells in both unit systems.
#include "pages/flight/dispersion_texts.h"

#include "flight/flight_sensitivity.h"
#include "project/flight_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(DispersionTexts, SummaryOfARun)
{
    UnitSystemScope units(EngineeringUnitSystem::Si);
    FlightDispersionResult r;
    r.ok = true;
    r.flights.resize(100);
    r.solvedCount = 97;
    r.apogeeMeanM = 1234.56;
    r.apogeeStdM = 12.34;
    r.apogeeMinM = 1200.0;
    r.apogeeMaxM = 1270.0;
    r.landingMeanEastM = 300.0;
    r.landingMeanNorthM = -300.0;
    r.farthestLandingM = 610.0;
    // Semi-axes 2.4477 √λ for eigenvalues 400 and 100 m²: 48.95 and 24.48 m.
    r.ellipseMajorM = 2.4477468306808166 * 20.0;
    r.ellipseMinorM = 2.4477468306808166 * 10.0;
    r.ellipseMajorBearingDeg = 30.4;
    EXPECT_EQ(dispersionNoteText(r),
              QString::fromUtf8("<b>97 of 100 flights landed.</b><br>Apogee 1234.6 m ± 12.3 m (one standard deviation), "
                                "1200.0 m to 1270.0 m.<br>Mean landing point 424.3 m toward 135°; farthest 610.0 m from "
                                "the pad.<br>95 % of landings inside an ellipse 97.9 m by 49.0 m across, its long axis "
                                "on 030°–210°."));
    EXPECT_EQ(dispersionStatusText(r), QStringLiteral("Dispersion: 97 flights."));
    FlightDispersionResult stopped;
    stopped.error = QStringLiteral("Stopped.");
    EXPECT_EQ(dispersionStatusText(stopped), QStringLiteral("Dispersion not run: Stopped."));
}

TEST(DispersionTexts, SignedChanges)
{
    struct Case {
        int decimals;
        double sign;
        double shown;
        const char* expected;
    };
    const Case cases[] = {
        {1, 12.34, 12.34, "+12.3 m"}, {1, -3.0, -3.0, "\u22123.0 m"}, {1, 0.0, 0.0, "0.0 m"},
        {2, 0.5, 1.64, "+1.64 m"},    {1, 0.0, std::nan(""), "--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(signedChangeText(c.decimals, QStringLiteral("m"), c.sign, c.shown), QString::fromUtf8(c.expected));
}

TEST(DispersionTexts, SensitivityCellsInBothSystems)
{
    FlightSensitivityRow wind;
    wind.label = QStringLiteral("Wind +1 m/s at every height");
    wind.solved = true;
    wind.apogeeChangeM = -10.0;
    wind.maxVelocityChangeMS = 0.3048;
    wind.landingDistanceChangeM = 30.48;
    {
        UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
        EXPECT_EQ(sensitivityRowCells(wind),
                  (QStringList{QStringLiteral("Wind +3.28 ft/s at every height"), QString::fromUtf8("\u221232.8 ft"),
                               QStringLiteral("+1.00 ft/s"), QStringLiteral("+100.0 ft")}));
    }
    UnitSystemScope units(EngineeringUnitSystem::Si);
    EXPECT_EQ(sensitivityRowCells(wind)[0], wind.label);
    FlightSensitivityRow failed;
    failed.label = QStringLiteral("Thrust +5 %");
    failed.message = QStringLiteral("hit_ground_under_power");
    EXPECT_EQ(sensitivityRowCells(failed),
              (QStringList{failed.label, QStringLiteral("Not flown: hit_ground_under_power")}));
}

}  // namespace
}  // namespace thlm
