#include "ui/quantities_for_page.h"

#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

using namespace thlm;

// Model sentences beside a page: each SI quantity reads in the page's units, by the factors of the
// unit system (1 psi = 6894.757 Pa, 1 in = 25.4 mm, 1 R = 1/1.8 K, 1 lb = 0.45359237 kg).
TEST(QuantitiesForPage, SiQuantitiesReadInThePagesUnits)
{
    const struct {
        EngineeringUnitSystem system;
        const char* model;
        const char* shown;
    } cases[] = {
        {EngineeringUnitSystem::UsCustomary, "ambient 689.5 kPa is above 101.325 kPa for Pc = 3.4474 MPa",
         "ambient 100.0 psi is above 14.70 psi for Pc = 500.0 psi"},
        {EngineeringUnitSystem::UsCustomary, "at the exit, 750 K", "at the exit, 1350.0 R"},
        {EngineeringUnitSystem::UsCustomary, "exit diameter 0.0254 m, D_sep = 50.8 mm", "exit diameter 1.000 in, D_sep = 2.000 in"},
        {EngineeringUnitSystem::UsCustomary, "0.45359237 kg of the 2.26796185 kg", "1.000 lb of the 5.000 lb"},
        {EngineeringUnitSystem::UsCustomary, "thrust -444.82216152605 N at 0.45359237 kg/s", "thrust -100.0 lbf at 1.000 lb/s"},
        {EngineeringUnitSystem::UsCustomary, "At sea level -0.44482216152605 kN", "At sea level -100.0 lbf"},
        {EngineeringUnitSystem::Si, "ambient 101325 Pa", "ambient 0.1013 MPa"},
        {EngineeringUnitSystem::Si, "a 0.0254 m bore", "a 25.40 mm bore"},
        // Quantities the page kit has no display for, and words that only look like units, stay.
        {EngineeringUnitSystem::UsCustomary, "density 1441.0 kg/m³, 3.5 MW/m², Kn = 300, N2O at 5 km",
         "density 1441.0 kg/m³, 3.5 MW/m², Kn = 300, N2O at 5 km"},
        {EngineeringUnitSystem::UsCustomary, "segment 2 Mach 3 and x2.5 m", "segment 2 Mach 3 and x2.5 m"},
    };
    for (const auto& c : cases) {
        const UnitSystemScope scope(c.system);
        EXPECT_EQ(quantitiesForPage(QString::fromUtf8(c.model)), QString::fromUtf8(c.shown)) << c.model;
    }
}
