// First-pass coolant properties near 20 °C (cryogens near saturation), their temperature-adjustment
// coefficients and liquid ranges, estimated saturation temperatures, and hot-wall conductivities.
#include "engine/regen_cooling.h"

namespace thlm::detail {

// Fields are filled by position: density, viscosity, cp, conductivity, note. Lookup is by exact
// name, so each accepted spelling needs its own row; "RP-1" and "RP1" repeat the same numbers, and
// an edit to one must be copied to the other or the result would depend on the spelling.
const std::vector<CoolantRow>& coolantRows()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // note pointers stay valid for callers that hold them.
    static const std::vector<CoolantRow> rows = {
        {"Ethanol", 789, 0.0012, 2440, 0.171, "Ethanol at 20 C — first-pass liquid properties"},
        {"ETHANOL", 789, 0.0012, 2440, 0.171, "Ethanol at 20 C — first-pass liquid properties"},
        {"Methanol", 792, 0.00059, 2530, 0.201, "Methanol at 20 C — first-pass liquid properties"},
        {"METHANOL", 792, 0.00059, 2530, 0.201, "Methanol at 20 C — first-pass liquid properties"},
        {"RP-1", 810, 0.0018, 2090, 0.145, "RP-1 at 20 C — first-pass hydrocarbon properties"},
        {"RP1", 810, 0.0018, 2090, 0.145, "RP-1 at 20 C — first-pass hydrocarbon properties"},
        {"RJ-1", 891, 0.0017, 2150, 0.14, "RJ-1 at 20 C — first-pass hydrocarbon properties"},
        {"Methane", 422.6, 0.00011, 3480, 0.195,
         "Liquid methane near saturation — first-pass cryogenic properties (NIST ~0.19-0.20 W/m·K)"},
        {"CH4", 422.6, 0.00011, 3480, 0.195,
         "Liquid methane near saturation — first-pass cryogenic properties (NIST ~0.19-0.20 W/m·K)"},
        {"MMH", 880, 0.00082, 2750, 0.18, "MMH at 20 C — first-pass properties"},
        {"UDMH", 790, 0.00056, 2500, 0.17, "UDMH at 20 C — first-pass properties"},
        {"Aerozine50", 893, 0.00069, 2550, 0.175, "Aerozine-50 at 20 C — first-pass properties"},
        {"Aerozine-50", 893, 0.00069, 2550, 0.175, "Aerozine-50 at 20 C — first-pass properties"},
        {"N2H4", 1004, 0.0009, 3050, 0.32, "Hydrazine at 20 C — first-pass properties"},
        {"LOX", 1141, 0.0002, 1670, 0.152, "LOX near saturation — first-pass cryogenic properties"},
        {"LO2", 1141, 0.0002, 1670, 0.152, "LOX near saturation — first-pass cryogenic properties"},
        {"NTO", 1441, 0.00042, 1540, 0.12, "NTO at 20 C — first-pass oxidizer properties"},
        {"N2O4", 1441, 0.00042, 1540, 0.12, "NTO at 20 C — first-pass oxidizer properties"},
        {"N2O", 744, 0.00035, 1880, 0.11, "Nitrous oxide liquid — first-pass properties"},
        {"Nitrous Oxide", 744, 0.00035, 1880, 0.11, "Nitrous oxide liquid — first-pass properties"},
        {"90_H2O2", 1385, 0.00115, 2600, 0.39, "90% hydrogen peroxide — first-pass properties"},
        {"Peroxide90", 1385, 0.00115, 2600, 0.39, "90% hydrogen peroxide — first-pass properties"},
    };
    return rows;
}

// Unlike the property rows, one row here serves several spellings, and RJ-1 shares the
// coefficients of RP-1 while keeping its own base properties.
const std::vector<CoolantTemperatureRow>& coolantTemperatureRows()
{
    // The last column must be the temperature at which the matching property row holds, since
    // adjustments start from there: 293.15 K for the 20 °C liquids, 111 K for methane, 90 K for
    // oxygen. As an example of the slopes, ethanol 10 K above its reference gains 10 x 4.4 = 44
    // J/(kg·K) on its 2440.
    static const std::vector<CoolantTemperatureRow> rows = {
        {{"Ethanol", "ETHANOL"}, 1419, 0.00105, 4.4, -0.0003, 165, 500, 293.15},
        {{"Methanol", "METHANOL"}, 1288, 0.00115, 4.4, -0.0003, 180, 495, 293.15},
        {{"RP-1", "RP1", "RJ-1"}, 1501, 0.0008, 3.8, -0.0003, 225, 570, 293.15},
        {{"Methane", "CH4"}, 346, 0.0035, 8.0, -0.0006, 91, 180, 111},
        {{"LOX", "LO2"}, 261, 0.004, 0.0, -0.0006, 56, 148, 90},
        {{"NTO", "N2O4"}, 1061, 0.0015, 1.3, -0.00045, 262, 420, 293.15},
        {{"N2O", "Nitrous Oxide"}, 1082, 0.004, 3.0, -0.00045, 183, 300, 293.15},
        {{"MMH"}, 1237, 0.0009, 2.6, -0.0003, 221, 575, 293.15},
        {{"UDMH"}, 1146, 0.001, 2.8, -0.0003, 216, 510, 293.15},
        {{"Aerozine50", "Aerozine-50"}, 1096, 0.00095, 2.7, -0.0003, 255, 545, 293.15},
        {{"N2H4"}, 1181, 0.0008, 1.0, -0.0003, 275, 645, 293.15},
        {{"90_H2O2", "Peroxide90"}, 1391, 0.00075, 0.8, -0.0003, 262, 690, 293.15},
    };
    return rows;
}

// Kept apart from the table because its empty name list can match nothing; a search has to fall
// back to it explicitly.
const CoolantTemperatureRow& defaultCoolantTemperatureRow()
{
    static const CoolantTemperatureRow row = {{}, 1200, 0.0008, 3.0, -0.0003, 220, 550, 293.15};
    return row;
}

// Flat name and value pairs, so here again each spelling stands on its own and aliases must carry
// equal temperatures.
const std::vector<NamedValue>& coolantSaturationRows()
{
    static const std::vector<NamedValue> rows = {
        {"RP-1", 620},       {"RP1", 620},        {"Ethanol", 513},     {"ETHANOL", 513},
        {"Methanol", 475},   {"METHANOL", 475},   {"Methane", 190},     {"CH4", 190},
        {"LH2", 33},         {"LOX", 155},        {"LO2", 155},         {"N2O", 310},
        {"Nitrous Oxide", 310}, {"NTO", 431},     {"N2O4", 431},        {"MMH", 585},
        {"UDMH", 522},       {"Aerozine50", 555}, {"Aerozine-50", 555}, {"N2H4", 653},
        {"90_H2O2", 680},    {"Peroxide90", 680},
    };
    return rows;
}

// Conductivity sets the temperature drop through the hot wall: at equal heat flux and thickness,
// 316SS at 16 has 20 times the drop of CuCrZr at 320.
const std::vector<NamedValue>& wallConductivityRows()
{
    static const std::vector<NamedValue> rows = {
        {"CuCrZr", 320}, {"CopperC18150", 300}, {"316SS", 16}};
    return rows;
}

}  // namespace thlm::detail
