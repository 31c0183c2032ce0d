#pragma once

// The built-in equilibrium tables: NASA CEA results for 31 liquid and 9 hybrid propellant pairs
// on a fixed grid of chamber pressures and mixture ratios, and the name registries that pick a
// table for an oxidizer and a fuel name. The numbers are constant data that exist before main()
// runs; tables are read through chem/table_interpolation.h.

#include <QString>

#include <span>

namespace thlm {

// One tabulated or interpolated state. A point whose every field is 0 (the zero point) stands
// for the absence of data.
struct CeaPoint {
    double mixtureRatio = 0.0;            // O/F by mass
    double cStarMS = 0.0;                 // equilibrium characteristic velocity, m/s
    double chamberTemperatureK = 0.0;     // equilibrium combustion temperature, K
    double chamberGamma = 0.0;            // equilibrium ratio of specific heats, chamber
    double throatFrozenGamma = 0.0;       // ratio of specific heats at the throat, frozen at the chamber
    double molecularWeightKgKmole = 0.0;  // chamber products, kg/kmol
    double chamberCpJKgK = 0.0;           // frozen-composition cp of the chamber gas, J/(kg K)
    double chamberViscosityPaS = 0.0;     // frozen-composition viscosity of the chamber gas, Pa s
    double chamberPrandtl = 0.0;          // frozen-composition Prandtl number of the chamber gas
    double ispVacAtLowS = 0.0;            // shifting-equilibrium vacuum Isp at ispAreaRatioLow, s
    double ispVacAtHighS = 0.0;           // shifting-equilibrium vacuum Isp at ispAreaRatioHigh, s
};

// One chamber pressure of a table, its points in strictly ascending O/F.
struct CeaPressureRow {
    double chamberPressurePa = 0.0;
    std::span<const CeaPoint> points;
};

// The table of one propellant pair at one oxidizer enthalpy level, rows in strictly ascending
// chamber pressure. The built-in tables never change and live for the whole process.
struct CeaTable {
    double ispAreaRatioLow = 8.0;
    double ispAreaRatioHigh = 40.0;
    std::span<const CeaPressureRow> rows;
};

// One member of a family of tables that differ only in the oxidizer's enthalpy, given as the
// offset in J/kg from the reactant card named in the table's source text.
struct CeaOxidizerLevel {
    double oxidizerEnthalpyJKg = 0.0;
    const CeaTable* table = nullptr;
};

// A view of a family, levels in ascending enthalpy; {nullptr, 0} is the empty view.
struct CeaOxidizerLevels {
    const CeaOxidizerLevel* levels = nullptr;
    int count = 0;
};

// An entry of the liquid registry: the names it answers to (compared trimmed, case-insensitive)
// and its table with its provenance text (UTF-8).
struct CeaTableEntry {
    std::span<const char* const> oxidizerAliases;
    std::span<const char* const> fuelAliases;
    const CeaTable* table = nullptr;
    const char* source = nullptr;
};

// An entry of the hybrid registry; table is the family's level at 0 J/kg.
struct HybridCeaEntry {
    const char* oxidizer = nullptr;  // Latin-1
    const char* fuel = nullptr;      // Latin-1
    const CeaTable* table = nullptr;
    const CeaOxidizerLevel* levels = nullptr;
    int levelCount = 0;
    const char* source = nullptr;  // UTF-8
};

// The 31 liquid entries and the 9 hybrid entries, in registry order.
std::span<const CeaTableEntry> ceaTableRegistry();
std::span<const HybridCeaEntry> hybridCeaRegistry();

// Every built-in table, liquid pairs first (in registry order, nitrous-oxide families as their
// six levels), then the hybrid families.
std::span<const CeaTable> builtinCeaTables();

// The liquid table of a pair: the first registry entry whose oxidizer and fuel aliases both match
// the trimmed names ignoring case; null when none does. Never a hybrid table.
const CeaTable* ceaTable(const QString& oxidizer, const QString& fuel);
// The matching liquid entry's source text, or a null QString.
QString ceaTableSource(const QString& oxidizer, const QString& fuel);

// The hybrid entry whose oxidizer and fuel equal the trimmed names ignoring case (no aliases).
const HybridCeaEntry* findHybridCeaEntry(const QString& oxidizer, const QString& fuel);
const CeaTable* hybridCeaTable(const QString& oxidizer, const QString& fuel);
CeaOxidizerLevels hybridCeaLevels(const QString& oxidizer, const QString& fuel);
QString hybridCeaTableSource(const QString& oxidizer, const QString& fuel);

// The family a table heads: one of the five nitrous-oxide liquid families (six levels) or a
// hybrid family; {nullptr, 0} for null or any other table. Callers interpolate in oxidizer
// enthalpy when the count is above 1.
CeaOxidizerLevels oxidizerEnthalpyLevels(const CeaTable* table);

}  // namespace thlm
