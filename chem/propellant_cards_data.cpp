/*
 * Holds the constant tables that tie propellant names to ingredients. Each entry joins three
 * things: the aliases it answers to, the rows of species with share and temperature, and a note
 * for the user. The entries are spans over the arrays declared before them, so nothing is copied
 * and an array can serve more than one entry. The card builder scans a table from the top and
 * takes the first entry with a matching alias.
 */
#include "chem/propellant_cards.h"

namespace thlm::chem {

namespace {

constexpr const char* kNoNote = "The NO is NASA's gas at 298.15 K; its heat of solution in N2O4 is not included.";
constexpr const char* kRj1Note = "RJ-1 has no NASA thermodynamic data; RP-1's composition and enthalpy are used.";
constexpr const char* kIsopropanolNote =
    "Liquid isopropanol: NASA's C3H8O with the liquid's enthalpy of formation, -317.0 kJ/mol (NIST WebBook; Chao and Rossini, 1965).";

using Row = PropellantCardRow;

// Only the name asked for is normalised at lookup, so an alias must be written in that form
// already: "RP-1" or "lox" here would never match.
constexpr const char* aLox[] = {"LOX", "LO2", "LO2NASA", "O2(L)"};
// Plain "O2" selects the gas at 298.15 K; the liquid needs "LO2", "LOX" or "O2(L)".
constexpr const char* aGox[] = {"GOX", "GO2", "O2"};
constexpr const char* aN2o[] = {"N2O", "NITROUSOXIDE"};
constexpr const char* aNto[] = {"NTO", "N2O4"};
constexpr const char* aMon3[] = {"MON3"};
constexpr const char* aMon15[] = {"MON15"};
constexpr const char* aMon25[] = {"MON25"};
constexpr const char* aIrfna[] = {"IRFNA"};
constexpr const char* aH2o2[] = {"H2O2", "PEROXIDE", "PEROXIDE100"};
constexpr const char* aH2o2n90[] = {"90H2O2", "PEROXIDE90", "HTP90"};
constexpr const char* aH2o2n98[] = {"98H2O2", "PEROXIDE98", "HTP98"};
constexpr const char* aFlox[] = {"FLOX", "FLOX70"};
constexpr const char* aOf2[] = {"OF2", "F2O"};

// Species names are lookup keys. The temperature counts only for a record with fits; otherwise the
// record's own temperature is used.
constexpr Row rLox[] = {{"O2(L)", 1.0, 90.17}};
constexpr Row rGox[] = {{"O2", 1.0, 298.15}};
constexpr Row rN2o[] = {{"N2O", 1.0, 298.15}};
constexpr Row rNto[] = {{"N2O4(L)", 1.0, 298.15}};
// Shares are by mass. The mixing step divides by their sum, so only their proportions affect the
// result, but the description prints each as share times 100 and needs them to add up to 1.
constexpr Row rMon3[] = {{"N2O4(L)", 0.97, 298.15}, {"NO", 0.03, 298.15}};
constexpr Row rMon15[] = {{"N2O4(L)", 0.85, 298.15}, {"NO", 0.15, 298.15}};
constexpr Row rMon25[] = {{"N2O4(L)", 0.75, 298.15}, {"NO", 0.25, 298.15}};
constexpr Row rIrfna[] = {{"IRFNA", 1.0, 298.15}};
constexpr Row rH2o2[] = {{"H2O2(L)", 1.0, 298.15}};
constexpr Row rH2o2n90[] = {{"H2O2(L)", 0.9, 298.15}, {"H2O(L)", 0.1, 298.15}};
constexpr Row rH2o2n98[] = {{"H2O2(L)", 0.98, 298.15}, {"H2O(L)", 0.02, 298.15}};
// Ingredients keep separate temperatures, here 85.02 K and 90.17 K; no common mixture temperature
// is formed.
constexpr Row rFlox[] = {{"F2(L)", 0.7, 85.02}, {"O2(L)", 0.3, 90.17}};
constexpr Row rOf2[] = {{"F2O(L)", 1.0, 128.4}};

constexpr PropellantCardEntry kOxidizers[] = {
    {aLox, rLox, ""},       {aGox, rGox, ""},         {aN2o, rN2o, ""},          {aNto, rNto, ""},
    {aMon3, rMon3, kNoNote}, {aMon15, rMon15, kNoNote}, {aMon25, rMon25, kNoNote}, {aIrfna, rIrfna, ""},
    {aH2o2, rH2o2, ""},     {aH2o2n90, rH2o2n90, ""}, {aH2o2n98, rH2o2n98, ""},  {aFlox, rFlox, ""},
    {aOf2, rOf2, ""},
};

constexpr const char* aRp1[] = {"RP1", "RP1NASA", "KEROSENE"};
constexpr const char* aJetA[] = {"JETA", "JETA(L)"};
constexpr const char* aRj1[] = {"RJ1"};
constexpr const char* aEthanol[] = {"ETHANOL", "C2H5OH"};
constexpr const char* aMethanol[] = {"METHANOL", "CH3OH"};
constexpr const char* aIpa[] = {"ISOPROPANOL", "IPA", "2PROPANOL", "PROPANOL2"};
// "CH4" means the liquid here, unlike "H2" and "O2", which mean the gas; gaseous methane is
// reached through "GCH4".
constexpr const char* aMethane[] = {"METHANE", "CH4", "LCH4", "LNG"};
constexpr const char* aGch4[] = {"GCH4"};
constexpr const char* aLh2[] = {"LH2"};
constexpr const char* aGh2[] = {"GH2", "H2"};
constexpr const char* aEthane[] = {"ETHANE", "C2H6"};
constexpr const char* aPropane[] = {"PROPANE", "C3H8"};
constexpr const char* aPropylene[] = {"PROPYLENE", "C3H6"};
constexpr const char* aMmh[] = {"MMH", "CH6N2"};
constexpr const char* aUdmh[] = {"UDMH"};
constexpr const char* aA50[] = {"AEROZINE50", "A50"};
constexpr const char* aN2h4[] = {"N2H4", "HYDRAZINE"};
constexpr const char* aNh3[] = {"NH3", "AMMONIA", "LNH3"};

constexpr Row rRp1[] = {{"RP-1", 1.0, 298.15}};
constexpr Row rJetA[] = {{"Jet-A(L)", 1.0, 298.15}};
constexpr Row rEthanol[] = {{"C2H5OH(L)", 1.0, 298.15}};
constexpr Row rMethanol[] = {{"CH3OH(L)", 1.0, 298.15}};
// Must equal kIsopropanolName character for character, since that comparison routes the row to the
// specially built liquid record.
constexpr Row rIpa[] = {{"C3H8O(L),2propanol", 1.0, 298.15}};
constexpr Row rMethane[] = {{"CH4(L)", 1.0, 111.64}};
constexpr Row rGch4[] = {{"CH4", 1.0, 298.15}};
constexpr Row rLh2[] = {{"H2(L)", 1.0, 20.27}};
constexpr Row rGh2[] = {{"H2", 1.0, 298.15}};
constexpr Row rEthane[] = {{"C2H6(L)", 1.0, 184.55}};
constexpr Row rPropane[] = {{"C3H8(L)", 1.0, 231.08}};
// The ending is part of the lookup key; tidying it would ask for a different record.
constexpr Row rPropylene[] = {{"C3H6(L),propyle", 1.0, 225.43}};
constexpr Row rMmh[] = {{"CH6N2(L)", 1.0, 298.15}};
constexpr Row rUdmh[] = {{"C2H8N2(L),UDMH", 1.0, 298.15}};
constexpr Row rA50[] = {{"N2H4(L)", 0.5, 298.15}, {"C2H8N2(L),UDMH", 0.5, 298.15}};
constexpr Row rN2h4[] = {{"N2H4(L)", 1.0, 298.15}};
constexpr Row rNh3[] = {{"NH3(L)", 1.0, 239.72}};

// RJ-1 shares rRp1, so an edit to the RP-1 row changes both fuels, and only the note tells them
// apart.
constexpr PropellantCardEntry kFuels[] = {
    {aRp1, rRp1, ""},           {aJetA, rJetA, ""},       {aRj1, rRp1, kRj1Note},
    {aEthanol, rEthanol, ""},   {aMethanol, rMethanol, ""}, {aIpa, rIpa, kIsopropanolNote},
    {aMethane, rMethane, ""},   {aGch4, rGch4, ""},       {aLh2, rLh2, ""},
    {aGh2, rGh2, ""},           {aEthane, rEthane, ""},   {aPropane, rPropane, ""},
    {aPropylene, rPropylene, ""}, {aMmh, rMmh, ""},        {aUdmh, rUdmh, ""},
    {aA50, rA50, ""},           {aN2h4, rN2h4, ""},       {aNh3, rNh3, ""},
};

} // namespace

// The spans view arrays with static storage and stay valid for the whole run.
std::span<const PropellantCardEntry> oxidizerCardTable() { return kOxidizers; }
std::span<const PropellantCardEntry> fuelCardTable() { return kFuels; }

} // namespace thlm::chem
