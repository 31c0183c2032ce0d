// Built-in liquid propellant reference values: density and dynamic viscosity at the stated
// condition, with their citations. Aliases of one fluid share the numbers.
#include "engine/propellant_reference.h"

namespace thlm::detail {

// The function-local static is filled on the first call and kept until the program ends, so the
// returned reference and the text pointers in its rows stay usable for callers that hold on to
// them. Row order carries meaning: where two names differ only in letter case the earlier row
// answers a case-insensitive look-up, so "ethanol" gets the "Ethanol" citation with its [PERRYS]
// table, while an exact "ETHANOL" gets its own shorter one.
const std::vector<PropellantReferenceRow>& propellantReferenceRows()
{
    // Aggregate initialisation goes by position, so two swapped doubles would still compile. A
    // corrected value has to be entered in every alias row, for example Methane, CH4 and LNG, or
    // the result would depend on the spelling chosen. The FLOX figure adds specific volumes:
    // 1/(0.7/1505 + 0.3/1141) gives about 1374 kg/m³, which the citation rounds to 1370 and the
    // row lowers to 1350. Several citations hold ° or ±, so they need decoding as UTF-8.
    static const std::vector<PropellantReferenceRow> rows = {
        {"LOX", 1141.0, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm. [RPE9] Table 7-1.", "[RPE9] LOX viscosity."},
        {"LO2", 1141.0, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm.", "[RPE9] LOX viscosity."},
        {"LO2_NASA", 1141.0, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm.", "[RPE9] LOX viscosity."},
        {"Nitrous Oxide", 744.0, 3.5e-4, "[NIST] N2O liquid at 25 °C saturated (~57 bar vapour pressure).", "[PERRYS] N2O viscosity."},
        {"N2O", 744.0, 3.5e-4, "[NIST] N2O liquid at 25 °C saturated (~57 bar vapour pressure).", "[PERRYS] N2O viscosity."},
        {"NTO", 1441.0, 4.2e-4, "[USAFPH] NTO at 20 °C, 1 atm.", "[USAFPH] NTO viscosity."},
        {"N2O4", 1441.0, 4.2e-4, "[USAFPH] NTO at 20 °C, 1 atm.", "[USAFPH] NTO viscosity."},
        {"MON-3", 1432.0, 4.2e-4, "[USAFPH] MON-3 (NTO + 3 wt% NO) at 20 °C; lower freeze point than pure NTO.", "[USAFPH] MON-3 viscosity."},
        {"MON3", 1432.0, 4.2e-4, "[USAFPH] MON-3 at 20 °C.", "[USAFPH] MON-3 viscosity."},
        {"MON15", 1390.0, 4e-4, "[USAFPH] MON-15 at 20 °C.", "[USAFPH] MON-15 viscosity."},
        {"MON-15", 1390.0, 4e-4, "[USAFPH] MON-15 at 20 °C.", "[USAFPH] MON-15 viscosity."},
        {"MON25", 1360.0, 3.9e-4, "[USAFPH] MON-25 at 20 °C.", "[USAFPH] MON-25 viscosity."},
        {"MON-25", 1360.0, 3.9e-4, "[USAFPH] MON-25 at 20 °C.", "[USAFPH] MON-25 viscosity."},
        {"IRFNA", 1510.0, 0.0015, "[USAFPH] IRFNA at 20 °C.", "[USAFPH] IRFNA viscosity."},
        {"H2O2", 1450.0, 0.00125, "[NIST] 100% H2O2 at 20 °C.", "[NIST] H2O2 viscosity."},
        {"90_H2O2", 1385.0, 0.00115, "[LPIA] 90 wt% H2O2 at 20 °C.", "[LPIA] 90% H2O2 viscosity."},
        {"Peroxide90", 1385.0, 0.00115, "[LPIA] 90 wt% H2O2 at 20 °C.", "[LPIA] 90% H2O2 viscosity."},
        {"98_H2O2", 1414.0, 0.00122, "[LPIA] 98 wt% H2O2 at 20 °C.", "[LPIA] 98% H2O2 viscosity."},
        {"Peroxide98", 1414.0, 0.00122, "[LPIA] 98 wt% H2O2 at 20 °C.", "[LPIA] 98% H2O2 viscosity."},
        {"FLOX", 1350.0, 2.5e-4,
         "FLOX-70 (70% F2/30% O2 by wt) at -183 °C, ideal-solution mass-weighted (LF2~1505, LOX~1141 "
         "kg/m3 → ~1370, rounded down ~1350, ±3%). HAZARDOUS.",
         "[NIST] estimate."},
        {"OF2", 1521.0, 3e-4, "[RPE9] OF2 liquid at -145 °C. HAZARDOUS.", "[RPE9] estimate."},
        {"Ethanol", 789.0, 0.0012, "[NIST] Ethanol at 20 °C, 1 atm. [PERRYS] Table 2-117.", "[NIST] Ethanol viscosity."},
        {"ETHANOL", 789.0, 0.0012, "[NIST] Ethanol at 20 °C, 1 atm.", "[NIST] Ethanol viscosity."},
        {"RP-1", 810.0, 0.0018, "[MILDTL] MIL-DTL-25576F RP-1 at 15.6 °C; midpoint 799-815 kg/m3.", "[MILDTL] RP-1 viscosity."},
        {"RP1", 810.0, 0.0018, "[MILDTL] MIL-DTL-25576F RP-1 at 15.6 °C.", "[MILDTL] RP-1 viscosity."},
        {"RP1_NASA", 810.0, 0.0018, "[MILDTL] MIL-DTL-25576F RP-1 at 15.6 °C.", "[MILDTL] RP-1 viscosity."},
        {"Kerosene", 810.0, 0.0018, "[MILDTL] RP-1 proxy, kerosene at 20 °C.", "[MILDTL] RP-1 viscosity."},
        {"JetA", 810.0, 0.0018, "[MILDTL] RP-1 proxy, Jet-A at 20 °C (density 775-840 kg/m3).", "[MILDTL] Jet-A viscosity."},
        {"RJ-1", 891.0, 0.0017, "[MILDTL] MIL-DTL-81682 RJ-1 at 15.6 °C; midpoint 877-907 kg/m3.", "[MILDTL] RJ-1 viscosity."},
        {"RJ1", 891.0, 0.0017, "[MILDTL] MIL-DTL-81682 RJ-1 at 15.6 °C.", "[MILDTL] RJ-1 viscosity."},
        {"Methane", 422.6, 1.1e-4, "[NIST] LCH4 at NBP 111.7 K, 1 atm. [RPE9] Table 7-1.", "[NIST] LCH4 viscosity."},
        {"CH4", 422.6, 1.1e-4, "[NIST] LCH4 at NBP 111.7 K, 1 atm.", "[NIST] LCH4 viscosity."},
        {"LNG", 422.6, 1.1e-4, "[NIST] LNG proxy: LCH4 at NBP 111.7 K, 1 atm.", "[NIST] LCH4 viscosity."},
        {"LH2", 70.8, 1.3e-5, "[NIST] LH2 at NBP 20.27 K, 1 atm. [RPE9] Table 7-1.", "[NIST] LH2 viscosity."},
        {"Methanol", 792.0, 5.9e-4, "[NIST] Methanol at 20 °C, 1 atm. [PERRYS] Table 2-119.", "[NIST] Methanol viscosity."},
        {"METHANOL", 792.0, 5.9e-4, "[NIST] Methanol at 20 °C, 1 atm.", "[NIST] Methanol viscosity."},
        {"Isopropanol", 786.0, 0.00204, "[NIST] IPA at 20 °C, 1 atm. [PERRYS] Table 2-120.", "[NIST] IPA viscosity."},
        {"IPA", 786.0, 0.00204, "[NIST] IPA at 20 °C, 1 atm. [PERRYS] Table 2-120.", "[NIST] IPA viscosity."},
        {"Propane", 493.0, 1e-4, "[NIST] Liquid propane at 25 °C saturated (~9.5 bar). NBP -42 °C value is ~581 kg/m3.", "[NIST] propane viscosity."},
        {"LPropane", 493.0, 1e-4, "[NIST] Liquid propane at 25 °C saturated (~9.5 bar). NBP -42 °C value is ~581 kg/m3.", "[NIST] propane viscosity."},
        {"C3H8", 493.0, 1e-4, "[NIST] Liquid propane (C3H8) at 25 °C saturated (~9.5 bar). NBP -42 °C value is ~581 kg/m3.", "[NIST] propane viscosity."},
        {"Ethane", 544.0, 1.3e-4, "[NIST] Liquid ethane at NBP -88.6 °C, 1 atm.", "[NIST] ethane viscosity."},
        {"C2H6", 544.0, 1.3e-4, "[NIST] Liquid ethane at NBP -88.6 °C, 1 atm.", "[NIST] ethane viscosity."},
        {"MMH", 880.0, 8.2e-4, "[USAFPH] MMH at 20 °C, 1 atm. [LPIA] CPIA/M5.", "[USAFPH] MMH viscosity."},
        {"UDMH", 790.0, 5.6e-4, "[USAFPH] UDMH at 20 °C, 1 atm. [LPIA] CPIA/M5.", "[USAFPH] UDMH viscosity."},
        {"Aerozine50", 893.0, 6.9e-4, "[LPIA] A-50 (50 wt% UDMH + 50 wt% N2H4) at 20 °C.", "[LPIA] A-50 viscosity."},
        {"Aerozine-50", 893.0, 6.9e-4, "[LPIA] A-50 (50 wt% UDMH + 50 wt% N2H4) at 20 °C.", "[LPIA] A-50 viscosity."},
        {"N2H4", 1004.0, 9e-4, "[NIST] Anhydrous hydrazine at 20 °C, 1 atm. [USAFPH].", "[USAFPH] N2H4 viscosity."},
        {"NH3", 682.0, 2.5e-4, "[NIST] Liquid ammonia at NBP -33 °C, 1 atm.", "[NIST] NH3 viscosity."},
        {"Ammonia", 682.0, 2.5e-4, "[NIST] Liquid ammonia at NBP -33 °C, 1 atm.", "[NIST] NH3 viscosity."},
        {"LNH3", 682.0, 2.5e-4, "[NIST] Liquid ammonia at NBP -33 °C, 1 atm.", "[NIST] NH3 viscosity."},
        {"Propylene", 609.0, 1.4e-4, "[NIST] Liquid propylene (propene, C3H6) at NBP -47.6 °C, 1 atm.", "[NIST] propylene viscosity."},
        {"C3H6", 609.0, 1.4e-4, "[NIST] Liquid propylene (C3H6) at NBP -47.6 °C, 1 atm.", "[NIST] propylene viscosity."},
        {"LPropylene", 609.0, 1.4e-4, "[NIST] Liquid propylene (C3H6) at NBP -47.6 °C, 1 atm.", "[NIST] propylene viscosity."},
    };
    return rows;
}

// These rows carry no density because a gas has none until pressure and temperature are given: the
// ideal-gas law turns the molar mass into one as p·M/(R·T). GOX at 1 MPa and 293.15 K comes to 1e6
// × 0.0319988 / (8.314 × 293.15), about 13.1 kg/m³.
const std::vector<GasPropellantRow>& gasPropellantRows()
{
    // Molar mass is in kg/mol although the citation beside it quotes g/mol, so 31.9988 g/mol is
    // entered as 0.0319988; the g/mol figure would make the density a thousand times too high. The
    // %1 in each density citation must survive an edit of the text, or the temperature has no
    // place to go.
    static const std::vector<GasPropellantRow> rows = {
        {"GOX", 0.0319988, 2.05e-5, "[NIST] GOX ideal-gas, M=31.9988 g/mol, T=%1 K",
         "[NIST] gaseous O2 dynamic viscosity (T-independent at screening accuracy)"},
        {"GO2", 0.0319988, 2.05e-5, "[NIST] GOX ideal-gas, M=31.9988 g/mol, T=%1 K",
         "[NIST] gaseous O2 dynamic viscosity (T-independent at screening accuracy)"},
        {"GCH4", 0.0160425, 1.1e-5, "[NIST] GCH4 ideal-gas, M=16.0425 g/mol, T=%1 K",
         "[NIST] gaseous CH4 dynamic viscosity (T-independent at screening accuracy)"},
        {"GH2", 0.00201588, 8.9e-6, "[NIST] GH2 ideal-gas, M=2.01588 g/mol, T=%1 K",
         "[NIST] gaseous H2 dynamic viscosity (T-independent at screening accuracy)"},
        {"H2", 0.00201588, 8.9e-6, "[NIST] GH2 ideal-gas, M=2.01588 g/mol, T=%1 K",
         "[NIST] gaseous H2 dynamic viscosity (T-independent at screening accuracy)"},
    };
    return rows;
}

// Keys have to be upper case because the look-up ignores letter case by way of the upper-case
// name. A name without a row gets nitrogen's numbers, which GasProperties also holds as its
// defaults, so the two places should change together.
const std::vector<GasConstantsRow>& gasConstantsRows()
{
    // The last number is the universal gas constant over the molar mass, for nitrogen
    // 8.314/0.028014 = 296.8, but it is stored and not derived, so both must be edited together.
    // Gamma sets the pressure ratio below which an orifice chokes, (2/(γ+1))^(γ/(γ−1)): 0.528 for
    // 1.4 and 0.488 for helium's 1.66.
    static const std::vector<GasConstantsRow> rows = {
        {"HE", {1.66, 0.0040026, 2077.1}},
        {"GN2", {1.4, 0.028014, 296.8}},
        {"N2", {1.4, 0.028014, 296.8}},
        {"GOX", {1.4, 0.0319988, 259.8}},
        {"GO2", {1.4, 0.0319988, 259.8}},
        {"GH2", {1.405, 0.00201588, 4124.0}},
        {"H2", {1.405, 0.00201588, 4124.0}},
        {"GCH4", {1.31, 0.0160425, 518.3}},
    };
    return rows;
}

}  // namespace thlm::detail
