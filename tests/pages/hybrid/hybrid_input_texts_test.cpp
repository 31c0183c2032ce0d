#include "pages/hybrid/hybrid_input_texts.h"

#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

using namespace thlm;

// The hybrid model's input paths as the Motor page labels its rows, in the rows' own units and
// scale: per cent for the liquid fill, °F or °C for the tank, inches or millimetres for lengths.
TEST(HybridInputTexts, MessagesNameTheFieldInThePagesUnitsAndScale)
{
    const struct {
        EngineeringUnitSystem system;
        const char* model;
        const char* shown;
    } cases[] = {
        {EngineeringUnitSystem::UsCustomary,
         "hybrid.feed.tankLiquidFraction: liquid volume over tank volume when loaded, above 0 and below 1 (got 1.5)",
         "Liquid fill: must be above 0 % and below 100 % of the tank volume (got 150 %)"},
        {EngineeringUnitSystem::Si,
         "hybrid.feed.tankTemperatureK: must be from 183.15 K to 309.15 K, the range of the nitrous oxide property "
         "table (got 400)",
         "Tank temperature: must be from -90 °C to 36 °C, the range of the nitrous oxide property table (got 126.85 °C)"},
        {EngineeringUnitSystem::UsCustomary, "hybrid.portDiameterM: must be a finite number > 0 m (got -0.0254)",
         "Port diameter before the burn: must be a finite number > 0 in (got -1.000 in)"},
        {EngineeringUnitSystem::Si, "hybrid.portDiameterM: must be a finite number > 0 m (got -0.0254)",
         "Port diameter before the burn: must be a finite number > 0 mm (got -25.40 mm)"},
        {EngineeringUnitSystem::UsCustomary,
         "SOLVE ABORTED — INPUT: hybrid.feed.injectorDischargeCoefficient: must be above 0 and not above 1 (got 1.2)",
         "SOLVE ABORTED — INPUT: Injector discharge coefficient: must be above 0 and not above 1 (got 1.2)"},
        // A path the pages do not show keeps its file name; other sentences only change units.
        {EngineeringUnitSystem::UsCustomary, "hybrid.regressionLaw.builtInId: unknown law", "hybrid.regressionLaw.builtInId: unknown law"},
        {EngineeringUnitSystem::UsCustomary, "Flame temperature 2897 K", "Flame temperature 5214.6 R"},
    };
    for (const auto& c : cases) {
        const UnitSystemScope scope(c.system);
        EXPECT_EQ(hybridMessageForPage(QString::fromUtf8(c.model)), QString::fromUtf8(c.shown)) << c.model;
    }
}
