// The built-in equilibrium tables: their grid, their published rows and the name registries.
#include "chem/cea_tables.h"
#include "chem/table_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace thlm {
namespace {

// Chamber pressures of the grid in pascals, lowest first. Row r of a table is compared with entry
// r by exact equality, so both the order and the digits count.
const double kPressures[] = {350000.0, 700000.0, 1400000.0, 2800000.0, 6895000.0};

// Reads the mixture ratios from the first pressure row alone. That row can stand for the whole
// table because GridCountsAndGlobalBounds checks that the other rows repeat it. The table must
// have at least one row, as front() on an empty vector is undefined.
std::vector<double> nodesOf(const CeaTable& table)
{
    std::vector<double> nodes;
    for (const CeaPoint& point : table.rows.front().points)
        nodes.push_back(point.mixtureRatio);
    return nodes;
}

// Builds an inclusive range by repeated addition. The 1e-9 slack keeps the last node if the
// running sum lands a hair above it. The callers step by 0.25, which binary floating point holds
// exactly, so the results can be compared with the tabulated nodes by ==.
std::vector<double> steps(double first, double last, double step)
{
    std::vector<double> nodes;
    for (double x = first; x <= last + 1e-9; x += step)
        nodes.push_back(x);
    return nodes;
}

// The first list is taken by value so that it can be extended in place. Nothing is sorted or
// merged here, so the caller must pass the pieces in ascending order without a shared node.
std::vector<double> join(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fields of a point in declaration order.
std::vector<double> fieldsOf(const CeaPoint& p)
{
    // This order ties three things together: the braced rows in PublishedRowsAreTabulatedExactly,
    // the low and high bounds in GridCountsAndGlobalBounds, and the field index printed when a
    // bound fails. A field added to the point has to be added in all of them.
    return {p.mixtureRatio,        p.cStarMS,       p.chamberTemperatureK, p.chamberGamma,
            p.throatFrozenGamma,   p.molecularWeightKgKmole, p.chamberCpJKgK,
            p.chamberViscosityPaS, p.chamberPrandtl, p.ispVacAtLowS,       p.ispVacAtHighS};
}

// The registries are built on first use; eight threads racing to that first use, and reading
// the tables at once, give the serial answers bit for bit.
TEST(CeaTables, ConcurrentLookupsMatchSerial)
{
    // One call gives six points: one for each of the four liquid pairs, a second one for
    // N2O/Ethanol, whose table heads a family of six levels, and one from the GOX/PMMA family.
    // Both registries and both kinds of interpolation are therefore reached by every thread.
    const auto lookups = [] {
        std::vector<CeaPoint> points;
        for (const auto& [ox, fu] : {std::pair{"LOX", "RP-1"}, std::pair{"N2O", "Ethanol"}, std::pair{"NTO", "MMH"},
                                     std::pair{"H2O2", "IPA"}}) {
            const CeaTable* table = ceaTable(ox, fu);
            // A pair without a table still adds a zeroed point. The null table then passes through
            // oxidizerEnthalpyLevels, which answers null with a count of 0.
            points.push_back(table ? interpolateCea(*table, 2.5, 1.1e6) : CeaPoint{});
            const CeaOxidizerLevels levels = oxidizerEnthalpyLevels(table);
            if (levels.count > 1)
                points.push_back(interpolateCeaAtOxidizerEnthalpy(levels, 3.3, 2.2e6, -123456.0));
        }
        const CeaOxidizerLevels hybrid = hybridCeaLevels("GOX", "PMMA");
        points.push_back(interpolateCeaAtOxidizerEnthalpy(hybrid, 1.7, 0.9e6, -50000.0));
        return points;
    };
    // The outer vector gets its full size before a thread starts, because each thread keeps a
    // reference to its own element and growth would move the elements. With one element per
    // thread, no lock is needed for the results.
    std::vector<std::vector<CeaPoint>> parallel(8);
    std::vector<std::thread> threads;
    for (auto& out : parallel)
        threads.emplace_back([&out, &lookups] { out = lookups(); });
    // The joins must come before the results are read, since they order each thread's writes
    // before the comparison below.
    for (std::thread& t : threads)
        t.join();
    // The serial run follows the threads on purpose. Placed before them, it would be the first use
    // itself and would build the registries before the threads could race for them.
    const std::vector<CeaPoint> serial = lookups();
    for (const auto& out : parallel) {
        // The size has to match before memcmp, which reads serial.size() points from both buffers
        // and would run past the end of a shorter one.
        ASSERT_EQ(out.size(), serial.size());
        EXPECT_EQ(std::memcmp(out.data(), serial.data(), serial.size() * sizeof(CeaPoint)), 0);
    }
}

TEST(CeaTables, GridCountsAndGlobalBounds)
{
    const auto tables = builtinCeaTables();
    // The 89 tables are 31 liquid entries, 25 further levels of the five N2O liquid pairs (six
    // levels each, of which level 0 is the entry's own table) and 33 hybrid tables, three fuels
    // with 4 GOX, 1 LOX and 6 N2O levels each.
    ASSERT_EQ(tables.size(), 89u);
    int points = 0;
    const double low[] = {0.5, 964.4, 932.2, 1.1113, 1.155, 6.047, 1383.2, 3.352e-05, 0.4707, 172.28, 193.34};
    const double high[] = {18, 2425, 3837.8, 1.3191, 1.3463, 31.971, 6241.3, 1.172e-04, 0.7752, 418.13, 454.95};
    // Starting from the infinities lets the first point set both bounds, whatever its values are.
    std::vector<double> seenLow(11, INFINITY), seenHigh(11, -INFINITY);
    for (const CeaTable& table : tables) {
        EXPECT_EQ(table.ispAreaRatioLow, 8.0);
        EXPECT_EQ(table.ispAreaRatioHigh, 40.0);
        // The count must stop the test here, as the loop below indexes rows and kPressures up to
        // 4.
        ASSERT_EQ(table.rows.size(), 5u);
        const std::vector<double> nodes = nodesOf(table);
        for (std::size_t r = 0; r < 5; ++r) {
            const CeaPressureRow& row = table.rows[r];
            EXPECT_EQ(row.chamberPressurePa, kPressures[r]);
            std::vector<double> rowNodes;
            for (const CeaPoint& point : row.points) {
                rowNodes.push_back(point.mixtureRatio);
                const std::vector<double> f = fieldsOf(point);
                for (int i = 0; i < 11; ++i) {
                    // A NaN has to be caught before the next two lines. Every comparison with it
                    // is false, so std::min and std::max would keep the old bound and hide it.
                    ASSERT_TRUE(std::isfinite(f[i]) && f[i] > 0.0);
                    seenLow[i] = std::min(seenLow[i], f[i]);
                    seenHigh[i] = std::max(seenHigh[i], f[i]);
                }
                ++points;
            }
            // Every pressure row must hold the same mixture ratios as the first. This is what lets
            // nodesOf speak for a whole table.
            EXPECT_EQ(rowNodes, nodes);
            // The strict comparison rules out repeated nodes as well as wrong order.
            for (std::size_t k = 1; k < nodes.size(); ++k)
                EXPECT_LT(nodes[k - 1], nodes[k]);
        }
    }
    // The node lists checked below add up to this number. The first 26 liquid entries have 162
    // nodes, the N2O liquid families 6 x 109, the GOX and LOX hybrids together 5 x 64 and the N2O
    // hybrids 6 x 87. That makes 1658 nodes, times five pressures.
    EXPECT_EQ(points, 8290);
    // The published bounds carry four or five significant digits.
    for (int i = 0; i < 11; ++i) {
        // The tolerance is relative because the fields differ by many orders of magnitude: the
        // highest c* of 2425 m/s may be off by about 0.24, the lowest viscosity of 3.352e-05 by
        // about 3.4e-09.
        EXPECT_NEAR(seenLow[i], low[i], 1e-4 * low[i]) << "field " << i;
        EXPECT_NEAR(seenHigh[i], high[i], 1e-4 * high[i]) << "field " << i;
    }
}

// One published row and where to look for it. The table pointer is borrowed and is null when the
// lookup found nothing, so it is checked before use.
struct TellingRow {
    const char* label;
    const CeaTable* table;
    double levelJKg;
    double pressurePa;
    CeaPoint point;
};

// Finds the table of one enthalpy level by exact comparison, which works because the levels are
// whole numbers of J/kg that a double holds exactly. An empty family skips the loop, so its null
// levels pointer is not read, and the result is null, as it is for an enthalpy between levels.
const CeaTable* levelTable(const CeaOxidizerLevels& family, double h)
{
    for (int i = 0; i < family.count; ++i) {
        if (family.levels[i].oxidizerEnthalpyJKg == h)
            return family.levels[i].table;
    }
    return nullptr;
}

TEST(CeaTables, PublishedRowsAreTabulatedExactly)
{
    const CeaOxidizerLevels n2oHtpb = hybridCeaLevels("N2O", "HTPB");
    // Neighbouring rows differ in one condition, so that picking the wrong row or level shows up.
    // LOX/RP1 at ratio 2.77 has 3263.9 K at 350 kPa but 3697.5 K at 6.895 MPa, and N2O/HTPB at
    // ratio 7 has 3272.6 K at -500 kJ/kg but 3382 K at 0.
    const TellingRow rows[] = {
        {"LOX/RP1", ceaTable("LOX", "RP1"), 0, 350000,
         {2.77, 1715.4, 3263.9, 1.1192, 1.2261, 23.097, 1976.6, 1.039e-04, 0.6441, 309.13, 349.54}},
        {"LOX/RP1", ceaTable("LOX", "RP1"), 0, 6895000,
         {2.77, 1781.1, 3697.5, 1.1341, 1.2113, 24.041, 2004, 1.142e-04, 0.655, 319.18, 358.12}},
        {"LOX/LH2", ceaTable("LOX", "LH2"), 0, 6895000,
         {6, 2304.3, 3483.4, 1.1401, 1.199, 13.458, 3780.3, 1.059e-04, 0.7071, 408.47, 451.67}},
        {"N2O4/MMH", ceaTable("N2O4", "MMH"), 0, 6895000,
         {1.65, 1754.1, 3184.1, 1.1772, 1.2317, 20.665, 2169.5, 9.802e-05, 0.6296, 304.14, 331.43}},
        {"GOX/HTPB", levelTable(hybridCeaLevels("GOX", "HTPB"), 0), 0, 2800000,
         {2, 1804.9, 3586.7, 1.1463, 1.236, 22.513, 1956.2, 1.069e-04, 0.6084, 319.71, 353.05}},
        {"N2O/HTPB -500", levelTable(n2oHtpb, -500000), -500000, 2800000,
         {7, 1569.6, 3272.6, 1.15, 1.2478, 27.086, 1561.2, 9.844e-05, 0.6802, 275.67, 301.72}},
        {"N2O/HTPB 0", levelTable(n2oHtpb, 0), 0, 2800000,
         {7, 1607, 3382, 1.1492, 1.2514, 26.737, 1563, 1.007e-04, 0.6739, 283.96, 311.89}},
    };
    for (const TellingRow& row : rows) {
        ASSERT_NE(row.table, nullptr) << row.label;
        const CeaPressureRow* pressureRow = nullptr;
        for (const CeaPressureRow& r : row.table->rows) {
            // The row is searched by exact pressure and the point below by exact mixture ratio. No
            // interpolation takes part, so the comparison sees the stored numbers themselves.
            if (r.chamberPressurePa == row.pressurePa)
                pressureRow = &r;
        }
        ASSERT_NE(pressureRow, nullptr) << row.label;
        const CeaPoint* found = nullptr;
        for (const CeaPoint& p : pressureRow->points) {
            if (p.mixtureRatio == row.point.mixtureRatio)
                found = &p;
        }
        ASSERT_NE(found, nullptr) << row.label;
        // The vectors are compared with ==, without a tolerance: all eleven fields must be the
        // same doubles as the literals above.
        EXPECT_EQ(fieldsOf(*found), fieldsOf(row.point)) << row.label << " at " << row.pressurePa;
    }
}

TEST(CeaTables, LiquidRegistryNodesAndAliases)
{
    const auto registry = ceaTableRegistry();
    ASSERT_EQ(registry.size(), 31u);
    // List i belongs to registry entry i, so the order of the registry is fixed here too. Failure
    // messages count from 1, like the entry numbers in
    // LiquidMatchingIsFirstEntryTrimmedCaseInsensitive.
    const std::vector<std::vector<double>> nodes = {
        {1, 1.2, 1.5, 2, 2.3, 2.6, 2.77, 3, 3.5, 4},
        {2, 3, 4, 4.5, 5, 6, 8},
        {2, 2.5, 3, 3.3, 3.5, 3.8, 4, 5},
        {1, 1.25, 1.5, 1.8, 2, 2.5, 3},
        {0.8, 1, 1.2, 1.5, 1.8, 2},
        {1.2, 1.6, 1.9, 2.2, 2.5},
        {2, 2.5, 3, 3.5, 4, 4.5},
        {2, 2.5, 3, 3.5, 4, 4.5, 5},
        {0.8, 1, 1.2, 1.3, 1.5, 1.7, 2},
        {1.5, 2, 2.5, 3, 3.5, 4, 4.5},
        {0.5, 0.7, 0.9, 1.1, 1.3, 1.6, 2},
        {1.5, 2, 2.6, 3, 3.5},
        {1.3, 1.6, 2, 2.3, 2.7, 3},
        {1.3, 1.6, 2, 2.2, 2.5, 3},
        {1, 1.3, 1.65, 2, 2.5},
        {1, 1.3, 1.65, 2, 2.5},
        {1, 1.1, 1.3, 1.4, 1.65, 1.8, 2, 2.3, 2.5},
        {1, 1.3, 1.5, 1.6, 1.8, 2, 2.5},
        {1.5, 2, 2.5, 2.65, 3},
        {0.8, 1, 1.3, 1.5, 2, 2.5},
        {3, 4.5, 6, 7, 8, 9.5},
        {3, 4, 5, 6, 7.5},
        {3, 4, 5, 6, 8},
        {3, 4, 5, 6, 8},
        {3, 4, 5, 6, 7},
        {2, 3, 4, 5, 6},
        join({2, 2.125, 2.25}, steps(2.5, 7, 0.25)),
        join({2, 2.125, 2.25}, steps(2.5, 6, 0.25)),
        join({3, 3.0625, 3.09375, 3.125}, steps(3.25, 8, 0.25)),
        {2.5, 2.75, 2.8125, 2.875, 2.9375, 3, 3.125, 3.25, 3.375, 3.5, 3.75, 4, 4.25, 4.5, 4.75, 5,
         5.2, 5.25, 5.5, 5.75, 6},
        join(join(steps(2, 3, 0.25), {3.125}), steps(3.25, 7.5, 0.25)),
    };
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const CeaTableEntry& entry = registry[i];
        ASSERT_NE(entry.table, nullptr) << i;
        EXPECT_EQ(nodesOf(*entry.table), nodes[i]) << "entry " << i + 1;
        // Each entry answers to its first two aliases.
        EXPECT_EQ(ceaTable(entry.oxidizerAliases[0], entry.fuelAliases[0]) != nullptr, true);
        const CeaOxidizerLevels family = oxidizerEnthalpyLevels(entry.table);
        // Indices 26 to 30 are the five N2O pairs; the other liquid entries head no family. The
        // assertion also guards the indexing of levels below.
        ASSERT_EQ(family.count, i >= 26 ? 6 : 0) << "entry " << i + 1;
        // Nitrous-oxide families: -500 to 0 kJ/kg every 100 kJ/kg, each level on the entry's nodes.
        for (int k = 0; k < family.count; ++k) {
            EXPECT_EQ(family.levels[k].oxidizerEnthalpyJKg, -500000.0 + 100000.0 * k);
            EXPECT_EQ(nodesOf(*family.levels[k].table), nodes[i]);
        }
        // The last level, at enthalpy 0, must be the entry's own table and not an equal copy. The
        // same pointer is what leads from a liquid lookup to its family.
        if (family.count > 0)
            EXPECT_EQ(family.levels[5].table, entry.table);
    }
    // These sizes guard the lists built by steps against losing an end node: 3 + 19 for
    // N2O/Isopropanol, 4 + 20 for N2O/RP1 and 5 + 1 + 18 for N2O/C3H8.
    EXPECT_EQ(nodes[26].size(), 22u);
    EXPECT_EQ(nodes[28].size(), 24u);
    EXPECT_EQ(nodes[30].size(), 24u);
}

TEST(CeaTables, LiquidMatchingIsFirstEntryTrimmedCaseInsensitive)
{
    // Takes entry numbers counted from 1, so entry(1) is registry index 0.
    const auto entry = [](int number) { return ceaTableRegistry()[number - 1].table; };
    EXPECT_EQ(ceaTable("  lox ", "rp-1"), entry(1));
    EXPECT_EQ(ceaTable("GOX", "H2"), entry(2));
    EXPECT_EQ(ceaTable("MON-15", "MMH"), entry(15));
    // MON-15 has an entry of its own with MMH, number 15, but with UDMH it falls to entry 19, the
    // N2O4/UDMH table. An oxidizer alias may thus belong to several entries, and the pair decides.
    EXPECT_EQ(ceaTable("MON-15", "UDMH"), entry(19));
    // Matching needs a listed alias and does not know synonyms: Hydrazine is refused with NTO,
    // while N2H4 finds entry 20. LNG and GCH4 with N2O differ in the same way.
    EXPECT_EQ(ceaTable("NTO", "Hydrazine"), nullptr);
    EXPECT_EQ(ceaTable("NTO", "N2H4"), entry(20));
    EXPECT_EQ(ceaTable("N2O", "LNG"), nullptr);
    EXPECT_EQ(ceaTable("N2O", "GCH4"), entry(30));
    EXPECT_EQ(ceaTable("nitrous oxide", "ipa"), entry(27));
    // Plain H2O2 with RP-1 gives entry 25, the 90 % peroxide table, and not entry 21, which holds
    // 98 % peroxide with the same fuel.
    EXPECT_EQ(ceaTable("H2O2", "RP-1"), entry(25));
    // HTPB is served by the hybrid registry alone; the liquid lookup does not fall back to it.
    EXPECT_EQ(ceaTable("LOX", "HTPB"), nullptr);
    EXPECT_EQ(ceaTable("", ""), nullptr);
}

TEST(CeaTables, SourceTexts)
{
    // An unknown pair gives a null string, which is stricter than an empty one: QString tells the
    // two apart.
    EXPECT_TRUE(ceaTableSource("LOX", "HTPB").isNull());
    EXPECT_EQ(ceaTableSource("LOX", "Ethanol"),
              QString::fromUtf8("NASA CEA2 (LOX/C2H5OH \u2014 pure ethanol, no water dilution), "
                                "equilibrium chamber c*/Tc/MW/\u03b3, frozen-composition chamber "
                                "transport, frozen-\u03b3 throat tabulated, equilibrium Isp_vac "
                                "ceiling, Pc grid 0.35\u20136.895 MPa, generated 2026-07-11"));
    EXPECT_EQ(hybridCeaTableSource("N2O", "PMMA"),
              QString::fromUtf8("NASA CEA2 (N2O/PMMA \u2014 N2O card at 298.15 K, (C5H8O2)n with h "
                                "= -102.9 kcal/mol (AIAA 2006-4504 Table 3); oxidizer -500 to 0 "
                                "kJ/kg from the card, linear between levels 100 kJ/kg apart), "
                                "equilibrium chamber c*/Tc/MW/\u03b3, frozen-composition chamber "
                                "transport, frozen-\u03b3 throat tabulated, equilibrium Isp_vac "
                                "ceiling, Pc grid 0.35\u20136.895 MPa, generated 2026-10-16"));
    EXPECT_TRUE(hybridCeaTableSource("O2", "HTPB").isNull());
    for (const HybridCeaEntry& entry : hybridCeaRegistry())
        EXPECT_TRUE(QString::fromUtf8(entry.source).contains(QString::fromUtf8("\u2014 ")));
}

// Every entry's source text is one form around its own pair description.
TEST(CeaTables, EverySourceTextNamesItsPair)
{
    // Puts the pair description and the date into the wording shared by all entries. Liquid and
    // hybrid tables carry different dates, so the date is a parameter.
    const auto sourceText = [](const QString& pair, const char* date) {
        return QString::fromUtf8("NASA CEA2 (") + pair
            + QString::fromUtf8("), equilibrium chamber c*/Tc/MW/\u03b3, frozen-composition chamber transport, "
                                "frozen-\u03b3 throat tabulated, equilibrium Isp_vac ceiling, Pc grid "
                                "0.35\u20136.895 MPa, generated ")
            + QString::fromUtf8(date);
    };
    const char* liquid[] = {"LOX/RP1", "LOX/LH2", "LOX/CH4",
                            "LOX/C2H5OH \u2014 pure ethanol, no water dilution", "LOX/CH3OH",
                            "LOX/Isopropanol", "LOX/C3H8", "LOX/C2H6", "LOX/NH3", "LOX/Propylene (C3H6)",
                            "LOX/N2H4", "IRFNA/UDMH", "IRFNA/MMH", "IRFNA/A50", "MON15/MMH", "MON25/MMH",
                            "N2O4/MMH", "N2O4/A50", "N2O4/UDMH", "N2O4/N2H4", "98%H2O2/RP1", "98%H2O2/C2H5OH",
                            "90%H2O2/Isopropanol", "90%H2O2/C2H5OH", "90%H2O2/RP1", "90%H2O2/CH3OH",
                            "N2O/Isopropanol", "N2O/C2H5OH", "N2O/RP1", "N2O/CH4", "N2O/C3H8"};
    const auto registry = ceaTableRegistry();
    // The lengths must agree before the loop uses one index for both lists.
    ASSERT_EQ(registry.size(), std::size(liquid));
    for (std::size_t i = 0; i < registry.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(registry[i].source), sourceText(QString::fromUtf8(liquid[i]), "2026-07-11"))
            << "entry " << i + 1;
        // Looking an entry up by its own first aliases must lead back to its own text. An earlier
        // entry answering to the same pair would be found first and fail here.
        EXPECT_EQ(ceaTableSource(registry[i].oxidizerAliases[0], registry[i].fuelAliases[0]),
                  QString::fromUtf8(registry[i].source));
    }

    // These endings go to the families with several levels. The LOX hybrids have a single level,
    // so there is nothing to interpolate and their texts end after the fuel.
    const char* gox = "; oxidizer -200 to +100 kJ/kg from the card, linear between levels 100 kJ/kg apart";
    const char* n2o = "; oxidizer -500 to 0 kJ/kg from the card, linear between levels 100 kJ/kg apart";
    const char* pmma = "(C5H8O2)n with h = -102.9 kcal/mol (AIAA 2006-4504 Table 3)";
    // The order is that of the registry: fuel by fuel, and within each fuel GOX, LOX, N2O.
    // HybridRegistryFamilies relies on the same pattern.
    const QString hybrid[] = {
        QString::fromUtf8("GOX/HTPB \u2014 O2(G) at 298.15 K, R-45 card") + gox,
        QString::fromUtf8("LOX/HTPB \u2014 O2(L) at 90.18 K, R-45 card"),
        QString::fromUtf8("N2O/HTPB \u2014 N2O card at 298.15 K, R-45 card") + n2o,
        QString::fromUtf8("GOX/HDPE \u2014 O2(G) at 298.15 K, NASA reactant (CH2)x(cr)") + gox,
        QString::fromUtf8("LOX/HDPE \u2014 O2(L) at 90.18 K, NASA reactant (CH2)x(cr)"),
        QString::fromUtf8("N2O/HDPE \u2014 N2O card at 298.15 K, NASA reactant (CH2)x(cr)") + n2o,
        QString::fromUtf8("GOX/PMMA \u2014 O2(G) at 298.15 K, ") + pmma + gox,
        QString::fromUtf8("LOX/PMMA \u2014 O2(L) at 90.18 K, ") + pmma,
        QString::fromUtf8("N2O/PMMA \u2014 N2O card at 298.15 K, ") + pmma + n2o,
    };
    const auto hybrids = hybridCeaRegistry();
    ASSERT_EQ(hybrids.size(), std::size(hybrid));
    for (std::size_t i = 0; i < hybrids.size(); ++i) {
        EXPECT_EQ(hybridCeaTableSource(hybrids[i].oxidizer, hybrids[i].fuel), sourceText(hybrid[i], "2026-10-16"))
            << "hybrid " << i + 1;
    }
}

TEST(CeaTables, HybridRegistryFamilies)
{
    const auto registry = hybridCeaRegistry();
    ASSERT_EQ(registry.size(), 9u);
    const std::vector<double> gox = {-200000, -100000, 0, 100000};
    const std::vector<double> lox = {0};
    const std::vector<double> n2o = {-500000, -400000, -300000, -200000, -100000, 0};
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const HybridCeaEntry& entry = registry[i];
        // The oxidizer follows from the position in its group of three: entry 4 has remainder 1
        // and is LOX/HDPE, with one level, and entry 5 has remainder 2 and is N2O/HDPE, with six.
        const std::vector<double>& expected = i % 3 == 0 ? gox : i % 3 == 1 ? lox : n2o;
        ASSERT_EQ(entry.levelCount, static_cast<int>(expected.size())) << entry.oxidizer;
        const std::vector<double> familyNodes = nodesOf(*entry.table);
        for (int k = 0; k < entry.levelCount; ++k) {
            EXPECT_EQ(entry.levels[k].oxidizerEnthalpyJKg, expected[k]);
            EXPECT_EQ(nodesOf(*entry.levels[k].table), familyNodes);
            // Each of the three lists contains 0, so every entry's main table is also one of its
            // levels, by pointer.
            if (expected[k] == 0.0)
                EXPECT_EQ(entry.levels[k].table, entry.table);
        }
        // A hybrid pair must stay out of reach of the liquid lookup, even under the exact names of
        // its entry.
        EXPECT_EQ(ceaTable(entry.oxidizer, entry.fuel), nullptr);
        const CeaOxidizerLevels family = oxidizerEnthalpyLevels(entry.table);
        // The family found from the table must point at the entry's own level array, not at a copy
        // of it.
        EXPECT_EQ(family.levels, entry.levels);
        EXPECT_EQ(family.count, entry.levelCount);
    }
    // The GOX and LOX families of one fuel share their nodes.
    const std::vector<std::vector<double>> nodes = {
        {0.8, 1, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8, 2, 2.2, 2.4, 2.6, 2.8, 3, 3.5, 4, 5, 6, 8},
        {0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.05, 3.1, 3.25, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8,
         8.5, 9, 10, 12, 14, 18},
        {1, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 2, 2.2, 2.4, 2.6, 2.8, 3, 3.2, 3.5, 4, 5, 6, 8},
        {0.5, 0.625, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.05, 3.1, 3.15, 3.25, 3.5, 4, 4.5, 5, 5.5, 6, 6.5,
         7, 7.5, 8, 8.5, 9, 9.5, 10, 12, 14, 18},
        {0.6, 0.65, 0.7, 0.75, 0.8, 0.9, 1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8, 2, 2.2, 2.5, 3, 4, 5, 6},
        {0.5, 0.625, 0.75, 1, 1.25, 1.3125, 1.375, 1.4375, 1.5, 1.625, 1.75, 2, 2.25, 2.5, 2.75, 3, 3.5, 4,
         4.5, 5, 5.25, 5.5, 6, 7, 8, 10, 12, 14},
    };
    for (std::size_t fuel = 0; fuel < 3; ++fuel) {
        // Two lists serve each fuel, the shared GOX and LOX one and then the N2O one. For fuel 1,
        // registry entries 3 and 4 are compared with nodes[2] and entry 5 with nodes[3].
        EXPECT_EQ(nodesOf(*registry[3 * fuel].table), nodes[2 * fuel]) << registry[3 * fuel].fuel;
        EXPECT_EQ(nodesOf(*registry[3 * fuel + 1].table), nodes[2 * fuel]) << registry[3 * fuel].fuel;
        EXPECT_EQ(nodesOf(*registry[3 * fuel + 2].table), nodes[2 * fuel + 1]) << registry[3 * fuel].fuel;
    }
    EXPECT_EQ(nodes[1].size(), 28u);
    EXPECT_EQ(nodes[3].size(), 31u);
    EXPECT_EQ(nodes[5].size(), 28u);
}

TEST(CeaTables, HybridLookups)
{
    const CeaTable* loxHtpb = hybridCeaTable("LOX", "HTPB");
    ASSERT_NE(loxHtpb, nullptr);
    // A LOX hybrid is a family of one level and counts 1, whereas a liquid pair without levels
    // counts 0. Code that interpolates between levels therefore has to ask for more than one.
    EXPECT_EQ(oxidizerEnthalpyLevels(loxHtpb).count, 1);
    const CeaOxidizerLevels n2oPmma = hybridCeaLevels(" n2o", "pmma ");
    ASSERT_EQ(n2oPmma.count, 6);
    EXPECT_EQ(n2oPmma.levels[0].oxidizerEnthalpyJKg, -500000.0);
    EXPECT_EQ(n2oPmma.levels[5].oxidizerEnthalpyJKg, 0.0);
    // The hybrid lookup trims and ignores case but does not take the longer names: Nitrous Oxide
    // is refused here, although ceaTable accepts it for the liquid pairs.
    EXPECT_EQ(hybridCeaTable("Nitrous Oxide", "PMMA"), nullptr);
    EXPECT_EQ(hybridCeaTable("O2", "HTPB"), nullptr);
    // An unknown pair gives a null pointer together with a count of 0, so a loop bounded by the
    // count does not touch the pointer.
    EXPECT_EQ(hybridCeaLevels("O2", "HTPB").levels, nullptr);
    EXPECT_EQ(hybridCeaLevels("O2", "HTPB").count, 0);
    // Comparing addresses shows that the search returns the registry's own element. Index 3 is
    // GOX/HDPE.
    EXPECT_EQ(findHybridCeaEntry("gox", "hdpe"), &hybridCeaRegistry()[3]);

    EXPECT_EQ(oxidizerEnthalpyLevels(ceaTable("N2O", "Ethanol")).count, 6);
    EXPECT_EQ(oxidizerEnthalpyLevels(ceaTable("LOX", "RP1")).count, 0);
    EXPECT_EQ(oxidizerEnthalpyLevels(ceaTable("LOX", "RP1")).levels, nullptr);
    // A null table is accepted, so the result of a failed lookup can be passed straight on.
    EXPECT_EQ(oxidizerEnthalpyLevels(nullptr).count, 0);
    // A level other than 0 heads no family.
    EXPECT_EQ(oxidizerEnthalpyLevels(n2oPmma.levels[0].table).count, 0);
}

// Lower oxidizer enthalpy means a cooler, slower chamber at every point of every family.
TEST(CeaTables, FamiliesCoolWithOxidizerEnthalpy)
{
    for (const HybridCeaEntry& entry : hybridCeaRegistry()) {
        // Starting at 1 pairs each level with the one below it. The LOX entries have a single
        // level and run through no comparison.
        for (int k = 1; k < entry.levelCount; ++k) {
            // Both levels are read at the same ratio and pressure, so that enthalpy is the one
            // difference between them. The 2 MPa lie between the 1.4 and 2.8 MPa rows, so the
            // values are interpolated.
            const CeaPoint a = interpolateCea(*entry.levels[k - 1].table, 2.5, 2e6);
            const CeaPoint b = interpolateCea(*entry.levels[k].table, 2.5, 2e6);
            EXPECT_LT(a.cStarMS, b.cStarMS) << entry.oxidizer << "/" << entry.fuel;
            EXPECT_LT(a.chamberTemperatureK, b.chamberTemperatureK);
        }
    }
}

}  // namespace
}  // namespace thlm
