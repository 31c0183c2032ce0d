#pragma once

// The liquid system mass budget of a solved engine: propellant, structures, pressurant, engine and
// feed hardware rolled up into dry and wet mass. Masses in kg; a default record is not valid and
// all zero.

namespace thlm {

struct MassBudgetResult {
    bool valid = false;  // the budget was computed
    double oxidizer_mass_kg = 0.0;
    double fuel_mass_kg = 0.0;
    double propellant_mass_kg = 0.0;
    double pressurant_mass_kg = 0.0;     // 0 for pump-fed feeds
    double oxidizer_tank_mass_kg = 0.0;  // 0 when no design pressure is available
    double fuel_tank_mass_kg = 0.0;      // 0 when no design pressure is available
    double bottle_mass_kg = 0.0;         // regulated feeds only
    double structure_mass_kg = 0.0;      // both tanks and the bottle
    double engine_mass_kg = 0.0;
    double feed_hardware_mass_kg = 0.0;
    double dry_mass_excl_margin_kg = 0.0;
    double margin_mass_kg = 0.0;
    double dry_mass_kg = 0.0;  // with margin
    double wet_mass_kg = 0.0;
    double propellant_mass_fraction = 0.0;  // propellant over wet mass
    double mass_ratio = 0.0;                // wet over dry mass
};

}  // namespace thlm
