// Two independent computations of the same physics: the built-in tables (NASA CEA2) and the
// program's own shifting-equilibrium rocket performance, fed the same reactant cards.
#include "chem/cea_tables.h"
#include "chem/nasa_database.h"
#include "chem/rocket_performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace thlm {
namespace {

// Rebuilds the reactants behind selected built-in tables, runs the rocket calculation at a few of
// their nodes and compares the two sets of figures. Each card becomes a species with its own
// weight and enthalpy, and components() gathers these into the weighted lists a RocketInput takes.
// Those lists hold bare pointers, so the species must stay alive until the last calculation for
// the pair is done. A case also ties a table to an oxidizer enthalpy offset, and the comparison
// means something only when the two describe the same level.
constexpr double kCalorie = 4.184;
// Turns an exhaust velocity in m/s into the seconds used by the tables: 3000 m/s is about 305.9 s.
constexpr double kG = 9.80665;

// A reactant given by formula and assigned enthalpy, as CEA2 reads a card with its own formula.
struct Card {
    const char* name;
    std::vector<std::pair<const char*, double>> formula;
    int phase;           // 0 gas, 1 condensed
    double enthalpyCal;  // cal/mol at the card's temperature
    double temperatureK;
};

// In g/mol. A card with another element needs its weight added here, because an unlisted symbol
// counts as 0.
double atomicWeight(const QString& symbol)
{
    if (symbol == "C") return 12.0107;
    if (symbol == "H") return 1.00794;
    if (symbol == "O") return 15.9994;
    if (symbol == "N") return 14.0067;
    return 0.0;
}

chem::Species speciesOf(const Card& card)
{
    chem::Species s;
    s.name = card.name;
    s.phase = card.phase;
    for (const auto& [symbol, count] : card.formula) {
        s.formula.push_back({symbol, count});
        // Counts may be fractional, as in RP-1. For water the sum is 2 × 1.00794 + 15.9994 =
        // 18.01528 g/mol.
        s.molecularWeight += atomicWeight(symbol) * count;
    }
    s.enthalpyJMol = card.enthalpyCal * kCalorie;
    s.enthalpyTemperatureK = card.temperatureK;
    return s;
}

// One family member of the tables with the cards it was generated from.
struct PairCase {
    const char* label;
    const CeaTable* table;
    std::vector<std::pair<Card, double>> oxidizer;  // card, mass share
    std::vector<std::pair<Card, double>> fuel;
    // Per kg of oxidizer; must equal the level whose table is chosen, or the two sides start from
    // different enthalpies.
    double oxidizerOffsetJKg;
    const char* nasaFuel;  // a NASA reactant in place of the fuel cards, or null
};

const CeaTable* level(const CeaOxidizerLevels& family, double h)
{
    for (int i = 0; i < family.count; ++i) {
        // Exact comparison of doubles works because callers pass whole J/kg values. A level that
        // is not listed gives null, which the test asserts against.
        if (family.levels[i].oxidizerEnthalpyJKg == h)
            return family.levels[i].table;
    }
    return nullptr;
}

const Card kLox{"O2(L)", {{"O", 2}}, 1, -3102.0, 90.18};
// Gaseous oxygen at 298.15 K is the zero of the enthalpy scale; the liquid card above lies 3102
// cal/mol below it.
const Card kGox{"O2(G)", {{"O", 2}}, 0, 0.0, 298.15};
const Card kN2o{"NitrousOxide", {{"N", 2}, {"O", 1}}, 0, 19467.0, 298.15};
const Card kN2o4{"N2O4(L)", {{"N", 2}, {"O", 4}}, 1, -4676.0, 298.15};
const Card kH2o2{"H2O2(L)", {{"H", 2}, {"O", 2}}, 1, -44880.0, 298.15};
const Card kWater{"WATER", {{"H", 2}, {"O", 1}}, 1, -68317.0, 298.15};
const Card kRp1{"RP-1", {{"C", 1}, {"H", 1.9423}}, 1, -5430.0, 298.15};
const Card kLh2{"H2(L)", {{"H", 2}}, 1, -2154.0, 20.27};
const Card kLch4{"CH4(L)", {{"C", 1}, {"H", 4}}, 1, -21390.0, 111.66};
const Card kMmh{"CH6N2(L)", {{"C", 1}, {"H", 6}, {"N", 2}}, 1, 12900.0, 298.15};
const Card kEthanol{"C2H5OH(L)", {{"C", 2}, {"H", 6}, {"O", 1}}, 1, -66370.0, 298.15};
// The subscripts weigh about 100 g (87.88 C + 10.42 H + 1.70 O), so the 1200 cal belong to that
// amount, not to a polymer molecule.
const Card kHtpb{"R-45(HTPB)", {{"C", 7.3165}, {"H", 10.3360}, {"O", 0.1063}}, 1, 1200.0, 298.15};
const Card kPmma{"PMMA", {{"C", 5}, {"H", 8}, {"O", 2}}, 1, -102900.0, 298.15};

std::vector<chem::ReactantComponent> components(const std::vector<std::pair<Card, double>>& cards,
                                                std::vector<std::unique_ptr<chem::Species>>& keep)
{
    std::vector<chem::ReactantComponent> list;
    for (const auto& [card, share] : cards) {
        // Separate allocations keep the addresses fixed while the vector grows, so pointers
        // already placed in a list stay valid when the fuel is added after the oxidizer.
        keep.push_back(std::make_unique<chem::Species>(speciesOf(card)));
        list.push_back({keep.back().get(), share, card.temperatureK});
    }
    return list;
}

// Several pairs and enthalpy levels, all five pressures, the lowest, a middle and the highest
// O/F node: c*, Tc and the vacuum Isp at both area ratios within 0.1 %.
TEST(TableVsEquilibrium, ShiftingEquilibriumReproducesTablePoints)
{
    ASSERT_TRUE(chem::NasaDatabase::instance().loadError.isEmpty());
    const CeaOxidizerLevels n2oRp1 = oxidizerEnthalpyLevels(ceaTable("N2O", "RP1"));
    const CeaOxidizerLevels goxHtpb = hybridCeaLevels("GOX", "HTPB");
    // Mass shares within one side add up to 1, as in 0.9 peroxide with 0.1 water.
    const std::vector<PairCase> cases = {
        {"LOX/RP1", ceaTable("LOX", "RP1"), {{kLox, 1}}, {{kRp1, 1}}, 0.0, nullptr},
        {"LOX/LH2", ceaTable("LOX", "LH2"), {{kLox, 1}}, {{kLh2, 1}}, 0.0, nullptr},
        {"LOX/CH4", ceaTable("LOX", "CH4"), {{kLox, 1}}, {{kLch4, 1}}, 0.0, nullptr},
        {"N2O4/MMH", ceaTable("N2O4", "MMH"), {{kN2o4, 1}}, {{kMmh, 1}}, 0.0, nullptr},
        {"90%H2O2/Ethanol", ceaTable("H2O2", "Ethanol"), {{kH2o2, 0.9}, {kWater, 0.1}}, {{kEthanol, 1}}, 0.0, nullptr},
        {"N2O/RP1 -300 kJ/kg", level(n2oRp1, -300000), {{kN2o, 1}}, {{kRp1, 1}}, -300000.0, nullptr},
        {"GOX/HTPB -200 kJ/kg", level(goxHtpb, -200000), {{kGox, 1}}, {{kHtpb, 1}}, -200000.0, nullptr},
        {"GOX/HTPB +100 kJ/kg", level(goxHtpb, 100000), {{kGox, 1}}, {{kHtpb, 1}}, 100000.0, nullptr},
        {"N2O/HTPB -500 kJ/kg", level(hybridCeaLevels("N2O", "HTPB"), -500000), {{kN2o, 1}}, {{kHtpb, 1}}, -500000.0, nullptr},
        {"LOX/HDPE", hybridCeaTable("LOX", "HDPE"), {{kLox, 1}}, {}, 0.0, "(CH2)x(cr)"},
        {"LOX/PMMA", hybridCeaTable("LOX", "PMMA"), {{kLox, 1}}, {{kPmma, 1}}, 0.0, nullptr},
    };
    for (const PairCase& c : cases) {
        ASSERT_NE(c.table, nullptr) << c.label;
        // Declared inside the loop and before the input, so it outlives the pointers the input
        // holds.
        std::vector<std::unique_ptr<chem::Species>> keep;
        chem::RocketInput input;
        input.oxidizer = components(c.oxidizer, keep);
        if (c.nasaFuel) {
            const chem::Species* fuel = chem::NasaDatabase::instance().reactant(c.nasaFuel);
            ASSERT_NE(fuel, nullptr) << c.nasaFuel;
            // This species belongs to the database and is not put in keep.
            input.fuel = {{fuel, 1.0, 298.15}};
        } else {
            input.fuel = components(c.fuel, keep);
        }
        input.frozen = false;
        input.computeTransport = false;
        input.oxidizerEnthalpyOffsetJKg = c.oxidizerOffsetJKg;
        for (const CeaPressureRow& row : c.table->rows) {
            const auto points = row.points;
            // Nine points would give nodes 0, 4 and 8. A row needs at least one point, since
            // size() - 1 wraps around on an empty one.
            for (std::size_t k : {std::size_t(0), points.size() / 2, points.size() - 1}) {
                const CeaPoint& point = points[k];
                input.mixtureRatio = point.mixtureRatio;
                input.chamberPressurePa = row.chamberPressurePa;
                // Must match the area ratio of the tables' low Isp column; 40 below does the same
                // for the high one.
                input.areaRatio = 8;
                const chem::RocketResult low = chem::rocketPerformance(input);
                input.areaRatio = 40;
                const chem::RocketResult high = chem::rocketPerformance(input);
                const std::string where = std::string(c.label) + " at " + std::to_string(row.chamberPressurePa)
                    + " Pa, O/F " + std::to_string(point.mixtureRatio);
                ASSERT_TRUE(low.ok && high.ok) << where << ": " << low.error.toStdString() << high.error.toStdString();
                // A ratio near 1 makes the tolerance relative: a c* of 1800 m/s may differ by 1.8
                // m/s. Chamber values don't depend on the area ratio, so the low run alone serves
                // for them.
                EXPECT_NEAR(low.cStarMS / point.cStarMS, 1.0, 1e-3) << where;
                EXPECT_NEAR(low.chamber.temperatureK / point.chamberTemperatureK, 1.0, 1e-3) << where;
                EXPECT_NEAR(low.ispVacuumMS / kG / point.ispVacAtLowS, 1.0, 1e-3) << where;
                EXPECT_NEAR(high.ispVacuumMS / kG / point.ispVacAtHighS, 1.0, 1e-3) << where;
            }
        }
    }
}

}  // namespace
}  // namespace thlm
