/*
 * Joins hand-written propellant names and provenance texts to the generated CEA tables and looks
 * tables up by oxidizer and fuel name. The text arrays and the generated family arrays run in
 * parallel, and each registry combines them by index on its first use, then stays unchanged for
 * the rest of the process. Liquid lookups go through alias lists and take the first entry that
 * matches, so entry order matters; hybrid lookups compare one name per side. A registry entry
 * points at its family's table for 0 J/kg, and oxidizerEnthalpyLevels leads from that table back
 * to the other enthalpy levels.
 */
#include "chem/cea_tables.h"

#include "chem/cea_tables_data.h"

#include <array>

namespace thlm {
namespace {

// The source texts share one form; only the pair description differs.
#define THLM_LIQUID_SOURCE(pair)                                                                 \
    "NASA CEA2 (" pair "), equilibrium chamber c*/Tc/MW/\u03b3, frozen-composition chamber "      \
    "transport, frozen-\u03b3 throat tabulated, equilibrium Isp_vac ceiling, Pc grid "             \
    "0.35\u20136.895 MPa, generated 2026-07-11"
// Adjacent string literals are joined at compile time, so pair must be a literal or a macro that
// expands to literals. The wording repeats the liquid macro except for the closing date, so a
// change to the shared text belongs in both.
#define THLM_HYBRID_SOURCE(pair)                                                                 \
    "NASA CEA2 (" pair "), equilibrium chamber c*/Tc/MW/\u03b3, frozen-composition chamber "      \
    "transport, frozen-\u03b3 throat tabulated, equilibrium Isp_vac ceiling, Pc grid "             \
    "0.35\u20136.895 MPa, generated 2026-10-16"

// In the liquid registry GOX and LOX are aliases of one oxidizer and find the same table. The
// hybrid registry keeps them as separate entries.
constexpr const char* kOxygen[] = {"LOX", "GOX", "LO2", "LO2_NASA", "O2"};
// The MON-15 and MON-25 names also appear in kMon15 and kMon25, whose MMH entries stand earlier in
// kLiquidEntries. MON-15 with MMH therefore finds the MON15 table, while MON-15 with UDMH falls
// through to the N2O4/UDMH entry. Moving the N2O4/MMH entry ahead of those two would hide them.
constexpr const char* kNitrogenTetroxide[] = {"NTO",    "N2O4",  "MON-3",  "MON3",
                                              "MON-15", "MON15", "MON-25", "MON25"};
// Plain H2O2 without a strength means the 90% tables; the 98% ones must be asked for by a name in
// kPeroxide98.
constexpr const char* kPeroxide90[] = {"90_H2O2", "H2O2", "Peroxide90"};
constexpr const char* kPeroxide98[] = {"98_H2O2", "Peroxide98"};
constexpr const char* kIrfna[] = {"IRFNA"};
constexpr const char* kMon15[] = {"MON-15", "MON15"};
constexpr const char* kMon25[] = {"MON-25", "MON25"};
constexpr const char* kNitrousOxide[] = {"N2O", "Nitrous Oxide"};

// The long lists serve the oxygen entries and the shorter ones other oxidizers. JetA with LOX
// finds the RP-1 table, but JetA with N2O finds nothing.
constexpr const char* kRp1Long[] = {"RP-1", "RP1", "RP1_NASA", "Kerosene", "JetA", "RJ-1", "RJ1"};
constexpr const char* kRp1[] = {"RP-1", "RP1", "Kerosene"};
constexpr const char* kHydrogen[] = {"LH2", "GH2", "H2"};
constexpr const char* kMethaneLong[] = {"Methane", "CH4", "LCH4", "GCH4", "LNG"};
constexpr const char* kMethane[] = {"Methane", "CH4", "LCH4", "GCH4"};
constexpr const char* kEthanol[] = {"Ethanol", "ETHANOL"};
constexpr const char* kMethanol[] = {"Methanol", "METHANOL"};
constexpr const char* kIsopropanolLong[] = {"Isopropanol", "IPA", "Propanol2", "2-Propanol"};
constexpr const char* kIsopropanol[] = {"Isopropanol", "IPA"};
constexpr const char* kPropane[] = {"Propane", "C3H8", "LPropane"};
constexpr const char* kEthane[] = {"Ethane", "C2H6"};
constexpr const char* kAmmonia[] = {"NH3", "Ammonia", "LNH3"};
constexpr const char* kPropylene[] = {"Propylene", "C3H6", "LPropylene"};
constexpr const char* kHydrazine[] = {"N2H4", "Hydrazine"};
constexpr const char* kHydrazineShort[] = {"N2H4"};
constexpr const char* kUdmh[] = {"UDMH"};
constexpr const char* kMmh[] = {"MMH"};
constexpr const char* kAerozine[] = {"Aerozine50", "Aerozine-50"};

// Holds what is written by hand for one liquid pair. The table is missing here because the
// generated arrays are only declared extern, so their contents cannot be read in a constant
// expression; ceaTableRegistry adds it at run time.
struct LiquidEntryText {
    std::span<const char* const> oxidizerAliases;
    std::span<const char* const> fuelAliases;
    const char* source;
};

// Registry order is the generated data's order: entry i reads cea_data::liquidFamilies[i].
constexpr LiquidEntryText kLiquidEntries[cea_data::kLiquidPairCount] = {
    {kOxygen, kRp1Long, THLM_LIQUID_SOURCE("LOX/RP1")},
    {kOxygen, kHydrogen, THLM_LIQUID_SOURCE("LOX/LH2")},
    {kOxygen, kMethaneLong, THLM_LIQUID_SOURCE("LOX/CH4")},
    {kOxygen, kEthanol, THLM_LIQUID_SOURCE("LOX/C2H5OH \u2014 pure ethanol, no water dilution")},
    {kOxygen, kMethanol, THLM_LIQUID_SOURCE("LOX/CH3OH")},
    {kOxygen, kIsopropanolLong, THLM_LIQUID_SOURCE("LOX/Isopropanol")},
    {kOxygen, kPropane, THLM_LIQUID_SOURCE("LOX/C3H8")},
    {kOxygen, kEthane, THLM_LIQUID_SOURCE("LOX/C2H6")},
    {kOxygen, kAmmonia, THLM_LIQUID_SOURCE("LOX/NH3")},
    {kOxygen, kPropylene, THLM_LIQUID_SOURCE("LOX/Propylene (C3H6)")},
    {kOxygen, kHydrazine, THLM_LIQUID_SOURCE("LOX/N2H4")},
    {kIrfna, kUdmh, THLM_LIQUID_SOURCE("IRFNA/UDMH")},
    {kIrfna, kMmh, THLM_LIQUID_SOURCE("IRFNA/MMH")},
    {kIrfna, kAerozine, THLM_LIQUID_SOURCE("IRFNA/A50")},
    {kMon15, kMmh, THLM_LIQUID_SOURCE("MON15/MMH")},
    {kMon25, kMmh, THLM_LIQUID_SOURCE("MON25/MMH")},
    {kNitrogenTetroxide, kMmh, THLM_LIQUID_SOURCE("N2O4/MMH")},
    {kNitrogenTetroxide, kAerozine, THLM_LIQUID_SOURCE("N2O4/A50")},
    {kNitrogenTetroxide, kUdmh, THLM_LIQUID_SOURCE("N2O4/UDMH")},
    {kNitrogenTetroxide, kHydrazineShort, THLM_LIQUID_SOURCE("N2O4/N2H4")},
    {kPeroxide98, kRp1, THLM_LIQUID_SOURCE("98%H2O2/RP1")},
    {kPeroxide98, kEthanol, THLM_LIQUID_SOURCE("98%H2O2/C2H5OH")},
    {kPeroxide90, kIsopropanol, THLM_LIQUID_SOURCE("90%H2O2/Isopropanol")},
    {kPeroxide90, kEthanol, THLM_LIQUID_SOURCE("90%H2O2/C2H5OH")},
    {kPeroxide90, kRp1, THLM_LIQUID_SOURCE("90%H2O2/RP1")},
    {kPeroxide90, kMethanol, THLM_LIQUID_SOURCE("90%H2O2/CH3OH")},
    {kNitrousOxide, kIsopropanol, THLM_LIQUID_SOURCE("N2O/Isopropanol")},
    {kNitrousOxide, kEthanol, THLM_LIQUID_SOURCE("N2O/C2H5OH")},
    {kNitrousOxide, kRp1, THLM_LIQUID_SOURCE("N2O/RP1")},
    {kNitrousOxide, kMethane, THLM_LIQUID_SOURCE("N2O/CH4")},
    {kNitrousOxide, kPropane, THLM_LIQUID_SOURCE("N2O/C3H8")},
};

// Passed as part of the pair description, so it lands inside the parentheses of the source text,
// hence the leading semicolon. It describes four levels: -200, -100, 0 and +100 kJ/kg.
#define THLM_GOX_LEVELS "; oxidizer -200 to +100 kJ/kg from the card, linear between levels 100 kJ/kg apart"
// Six levels from -500 to 0 kJ/kg, with the card's own enthalpy as the highest.
#define THLM_N2O_LEVELS "; oxidizer -500 to 0 kJ/kg from the card, linear between levels 100 kJ/kg apart"
#define THLM_PMMA_CARD "(C5H8O2)n with h = -102.9 kcal/mol (AIAA 2006-4504 Table 3)"

// One name per side and no aliases: "Nitrous Oxide" finds a liquid entry but no hybrid one, which
// answers only to N2O.
struct HybridEntryText {
    const char* oxidizer;
    const char* fuel;
    const char* source;
};

// Registry order is the generated data's order: entry i reads cea_data::hybridFamilies[i].
constexpr HybridEntryText kHybridEntries[cea_data::kHybridPairCount] = {
    {"GOX", "HTPB", THLM_HYBRID_SOURCE("GOX/HTPB \u2014 O2(G) at 298.15 K, R-45 card" THLM_GOX_LEVELS)},
    {"LOX", "HTPB", THLM_HYBRID_SOURCE("LOX/HTPB \u2014 O2(L) at 90.18 K, R-45 card")},
    {"N2O", "HTPB", THLM_HYBRID_SOURCE("N2O/HTPB \u2014 N2O card at 298.15 K, R-45 card" THLM_N2O_LEVELS)},
    {"GOX", "HDPE",
     THLM_HYBRID_SOURCE("GOX/HDPE \u2014 O2(G) at 298.15 K, NASA reactant (CH2)x(cr)" THLM_GOX_LEVELS)},
    {"LOX", "HDPE", THLM_HYBRID_SOURCE("LOX/HDPE \u2014 O2(L) at 90.18 K, NASA reactant (CH2)x(cr)")},
    {"N2O", "HDPE",
     THLM_HYBRID_SOURCE("N2O/HDPE \u2014 N2O card at 298.15 K, NASA reactant (CH2)x(cr)" THLM_N2O_LEVELS)},
    {"GOX", "PMMA", THLM_HYBRID_SOURCE("GOX/PMMA \u2014 O2(G) at 298.15 K, " THLM_PMMA_CARD THLM_GOX_LEVELS)},
    {"LOX", "PMMA", THLM_HYBRID_SOURCE("LOX/PMMA \u2014 O2(L) at 90.18 K, " THLM_PMMA_CARD)},
    {"N2O", "PMMA", THLM_HYBRID_SOURCE("N2O/PMMA \u2014 N2O card at 298.15 K, " THLM_PMMA_CARD THLM_N2O_LEVELS)},
};

// The family's table at 0 J/kg (every built-in family has one).
const CeaTable* levelZeroTable(const CeaOxidizerLevels& family)
{
    for (int i = 0; i < family.count; ++i) {
        // Exact comparison works because the level is a stored constant and 0 has an exact double
        // representation.
        if (family.levels[i].oxidizerEnthalpyJKg == 0.0)
            return family.levels[i].table;
    }
    return nullptr;
}

// Expects a name that is already trimmed, since only case is ignored. The aliases are plain ASCII,
// so reading them as Latin-1 is correct, and an empty name matches none of them.
bool anyAliasMatches(std::span<const char* const> aliases, const QString& name)
{
    for (const char* alias : aliases) {
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Both names must match within the same entry, and the first such entry wins. For " mon15 " and
// "mmh" the trimmed names reach the MON15/MMH entry before N2O4/MMH. The pointer leads into the
// static registry and stays valid for the whole process.
const CeaTableEntry* findLiquidEntry(const QString& oxidizer, const QString& fuel)
{
    const QString ox = oxidizer.trimmed();
    const QString fu = fuel.trimmed();
    for (const CeaTableEntry& entry : ceaTableRegistry()) {
        if (anyAliasMatches(entry.oxidizerAliases, ox) && anyAliasMatches(entry.fuelAliases, fu))
            return &entry;
    }
    return nullptr;
}

}  // namespace

std::span<const CeaTableEntry> ceaTableRegistry()
{
    // A local static is initialised once, even when several threads make the first call together,
    // so the returned span needs no lock.
    static const std::array<CeaTableEntry, cea_data::kLiquidPairCount> registry = [] {
        std::array<CeaTableEntry, cea_data::kLiquidPairCount> entries{};
        for (int i = 0; i < cea_data::kLiquidPairCount; ++i) {
            const LiquidEntryText& text = kLiquidEntries[i];
            // Entry i takes its text and its family by the same index, so inserting or moving a
            // row in kLiquidEntries without the same change in the generated data would pair names
            // with another propellant's table.
            entries[i] = {text.oxidizerAliases, text.fuelAliases,
                          levelZeroTable(cea_data::liquidFamilies[i]), text.source};
        }
        return entries;
    }();
    return registry;
}

std::span<const HybridCeaEntry> hybridCeaRegistry()
{
    static const std::array<HybridCeaEntry, cea_data::kHybridPairCount> registry = [] {
        std::array<HybridCeaEntry, cea_data::kHybridPairCount> entries{};
        for (int i = 0; i < cea_data::kHybridPairCount; ++i) {
            const HybridEntryText& text = kHybridEntries[i];
            const CeaOxidizerLevels& family = cea_data::hybridFamilies[i];
            // levels points into the generated array and is not copied; table is one of those same
            // levels, repeated for callers that need only 0 J/kg.
            entries[i] = {text.oxidizer,   text.fuel,   levelZeroTable(family),
                          family.levels,   family.count, text.source};
        }
        return entries;
    }();
    return registry;
}

// Covers all levels, not just those in the registries: 26 single-level liquid pairs plus 5 * 6
// nitrous-oxide tables make 56, and the hybrids add 3 * 4 + 3 * 1 + 3 * 6 = 33, which gives the 89
// of kTableCount.
std::span<const CeaTable> builtinCeaTables()
{
    return cea_data::tables;
}

const CeaTable* ceaTable(const QString& oxidizer, const QString& fuel)
{
    const CeaTableEntry* entry = findLiquidEntry(oxidizer, fuel);
    return entry ? entry->table : nullptr;
}

QString ceaTableSource(const QString& oxidizer, const QString& fuel)
{
    const CeaTableEntry* entry = findLiquidEntry(oxidizer, fuel);
    // The source texts contain a gamma and dashes, so they must be decoded as UTF-8, unlike the
    // names.
    return entry ? QString::fromUtf8(entry->source) : QString();
}

const HybridCeaEntry* findHybridCeaEntry(const QString& oxidizer, const QString& fuel)
{
    const QString ox = oxidizer.trimmed();
    const QString fu = fuel.trimmed();
    for (const HybridCeaEntry& entry : hybridCeaRegistry()) {
        if (ox.compare(QLatin1String(entry.oxidizer), Qt::CaseInsensitive) == 0
            && fu.compare(QLatin1String(entry.fuel), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

const CeaTable* hybridCeaTable(const QString& oxidizer, const QString& fuel)
{
    const HybridCeaEntry* entry = findHybridCeaEntry(oxidizer, fuel);
    return entry ? entry->table : nullptr;
}

CeaOxidizerLevels hybridCeaLevels(const QString& oxidizer, const QString& fuel)
{
    const HybridCeaEntry* entry = findHybridCeaEntry(oxidizer, fuel);
    return entry ? CeaOxidizerLevels{entry->levels, entry->levelCount} : CeaOxidizerLevels{};
}

QString hybridCeaTableSource(const QString& oxidizer, const QString& fuel)
{
    const HybridCeaEntry* entry = findHybridCeaEntry(oxidizer, fuel);
    return entry ? QString::fromUtf8(entry->source) : QString();
}

// Finds the family by the table's address, not its contents. Pass a pointer obtained from a
// registry or lookup; a copy of a table, or a family's table at a level other than 0 J/kg, gives
// the empty view.
CeaOxidizerLevels oxidizerEnthalpyLevels(const CeaTable* table)
{
    if (!table)
        return {};
    // The nitrous-oxide liquid families are the liquid entries with more than one level.
    for (const CeaOxidizerLevels& family : cea_data::liquidFamilies) {
        // Single-level liquid families are passed over, so the LOX/RP1 table gives a count of 0.
        // The hybrid loop below has no such test, and LOX/HTPB returns its family with a count of
        // 1. Code that decides whether to interpolate should test for a count above 1, not for an
        // empty view.
        if (family.count > 1 && levelZeroTable(family) == table)
            return family;
    }
    for (const HybridCeaEntry& entry : hybridCeaRegistry()) {
        if (entry.table == table)
            return {entry.levels, entry.levelCount};
    }
    return {};
}

}  // namespace thlm
