/*
 * Checks how a propellant name becomes a card: a list of species with mass shares and
 * temperatures, a description, and a note where data are substituted. A name is normalised,
 * matched against the oxidizer or fuel table, and its rows are resolved to species records. The
 * rule that runs through the later tests is which temperature a component carries: the table's
 * when the species has temperature fits, otherwise the one at which its enthalpy was assigned. A
 * failed card has ok false, an error text and no components.
 */
#include "chem/propellant_cards.h"

#include <gtest/gtest.h>

namespace thlm::chem {
namespace {

TEST(PropellantCards, NamesAreNormalisedBeforeMatching)
{
    // Case, blanks, hyphens and underscores do not count, so these spellings reach one entry. The
    // phase suffix does count: \"O2(L)\" is the liquid, while plain \"O2\" in the next test is the
    // gas.
    for (const char* name : {"lox", "  LOX ", "L-O-X", "lo_2", "O2(L)"}) {
        const PropellantCard c = oxidizerCard(QString::fromLatin1(name));
        ASSERT_TRUE(c.ok) << name;
        // The card keeps the name as the caller wrote it, not the normalised form.
        EXPECT_EQ(c.name, QString::fromLatin1(name));
        ASSERT_EQ(c.components.size(), 1u);
        EXPECT_EQ(c.components[0].species->name, QStringLiteral("O2(L)"));
        EXPECT_EQ(c.description, QStringLiteral("O2(L) at 90.17 K"));
        EXPECT_TRUE(c.note.isEmpty());
    }
    // The whole normalised name has to match, so a known name with an extra character is refused.
    const PropellantCard unknown = oxidizerCard(QStringLiteral("LOX2"));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error, QStringLiteral("LOX2 is not an oxidizer the built-in chemistry knows."));
    EXPECT_TRUE(unknown.components.empty());
    EXPECT_EQ(fuelCard(QStringLiteral("Unobtainium 9")).error,
              QStringLiteral("Unobtainium 9 is not a fuel the built-in chemistry knows."));
    // Fuels are not oxidizers, and the reverse.
    EXPECT_FALSE(oxidizerCard(QStringLiteral("RP1")).ok);
    EXPECT_FALSE(fuelCard(QStringLiteral("LOX")).ok);
}

TEST(PropellantCards, GasAndLiquidCardsAreDistinct)
{
    const PropellantCard gox = oxidizerCard(QStringLiteral("O2"));
    ASSERT_TRUE(gox.ok);
    EXPECT_EQ(gox.components[0].species->name, QStringLiteral("O2"));
    EXPECT_EQ(gox.components[0].species->phase, 0);
    EXPECT_DOUBLE_EQ(gox.components[0].temperatureK, 298.15);

    const PropellantCard methane = fuelCard(QStringLiteral("Methane"));
    ASSERT_TRUE(methane.ok);
    const Species* liquid = methane.components[0].species;
    EXPECT_EQ(liquid->name, QStringLiteral("CH4(L)"));
    // No fits means the record holds one enthalpy at one temperature and cannot be evaluated
    // elsewhere.
    EXPECT_TRUE(liquid->fits.empty());
    // The data's own assigned temperature, not the table's rounded one.
    EXPECT_EQ(methane.components[0].temperatureK, liquid->enthalpyTemperatureK);
    EXPECT_EQ(methane.description, QStringLiteral("CH4(L) at %1 K").arg(liquid->enthalpyTemperatureK, 0, 'f', 2));
    EXPECT_EQ(fuelCard(QStringLiteral("GCH4")).components[0].species->name, QStringLiteral("CH4"));
}

TEST(PropellantCards, MixedCardsCarrySharesNotesAndDescriptions)
{
    for (const char* name : {"MON-3", "mon_3", "MON3"}) {
        const PropellantCard c = oxidizerCard(QString::fromLatin1(name));
        ASSERT_TRUE(c.ok) << name;
        ASSERT_EQ(c.components.size(), 2u);
        // Shares are mass fractions and add up to 1. The description prints them as percentages,
        // so 0.97 becomes 97 %, whereas a card with one component shows no share.
        EXPECT_DOUBLE_EQ(c.components[0].share, 0.97);
        EXPECT_DOUBLE_EQ(c.components[1].share, 0.03);
        EXPECT_EQ(c.description, QStringLiteral("N2O4(L) at 298.15 K 97 %, NO at 298.15 K 3 % by mass"));
        EXPECT_EQ(c.note, QStringLiteral("The NO is NASA's gas at 298.15 K; its heat of solution in N2O4 is not included."));
    }
    const PropellantCard flox = oxidizerCard(QStringLiteral("FLOX"));
    ASSERT_TRUE(flox.ok) << flox.error.toStdString();
    EXPECT_EQ(flox.description, QStringLiteral("F2(L) at 85.02 K 70 %, O2(L) at 90.17 K 30 % by mass"));

    const PropellantCard a50 = fuelCard(QStringLiteral("Aerozine-50"));
    ASSERT_TRUE(a50.ok);
    ASSERT_EQ(a50.components.size(), 2u);
    EXPECT_DOUBLE_EQ(a50.components[0].share, 0.5);
    EXPECT_TRUE(a50.description.endsWith(QStringLiteral(" by mass")));

    const PropellantCard rj1 = fuelCard(QStringLiteral("RJ-1"));
    ASSERT_TRUE(rj1.ok);
    // The card resolves to the RP-1 record, so the note is what tells the user that a substitute
    // stands behind the name.
    EXPECT_EQ(rj1.components[0].species->name, QStringLiteral("RP-1"));
    EXPECT_EQ(rj1.note, QStringLiteral("RJ-1 has no NASA thermodynamic data; RP-1's composition and enthalpy are used."));
}

TEST(PropellantCards, FitsDecideWhichTemperatureCounts)
{
    const PropellantCard jet = fuelCard(QStringLiteral("Jet-A"));
    ASSERT_TRUE(jet.ok);
    EXPECT_EQ(jet.components[0].species->name, QStringLiteral("Jet-A(L)"));
    EXPECT_FALSE(jet.components[0].species->fits.empty());
    const PropellantCard rp1 = fuelCard(QStringLiteral("RP-1"));
    ASSERT_TRUE(rp1.ok);
    EXPECT_TRUE(rp1.components[0].species->fits.empty());
    EXPECT_DOUBLE_EQ(rp1.components[0].temperatureK, 298.15);
}

TEST(PropellantCards, LiquidIsopropanolIsBuiltFromTheGas)
{
    const PropellantCard ipa = fuelCard(QStringLiteral("IPA"));
    ASSERT_TRUE(ipa.ok) << ipa.error.toStdString();
    const Species& s = *ipa.components[0].species;
    // The addresses are compared, not just the contents: a component holds a plain pointer, so
    // this species has to be one shared object that outlives the cards pointing to it.
    EXPECT_EQ(&s, &liquidIsopropanolSpecies());
    EXPECT_EQ(s.name, QStringLiteral("C3H8O(L),2propanol"));
    EXPECT_EQ(s.phase, 1);
    EXPECT_TRUE(s.fits.empty());
    EXPECT_DOUBLE_EQ(s.enthalpyJMol, -317000.0);
    const Species* gas = NasaDatabase::instance().product(QStringLiteral("C3H8O,2propanol"));
    ASSERT_NE(gas, nullptr);
    // The liquid has the gas's formula and molar mass; what sets it apart is its phase and its own
    // assigned enthalpy.
    EXPECT_DOUBLE_EQ(s.molecularWeight, gas->molecularWeight);
    EXPECT_EQ(s.atomsOf(QStringLiteral("C")), 3.0);
    EXPECT_EQ(ipa.description, QStringLiteral("C3H8O(L),2propanol at 298.15 K"));
    EXPECT_TRUE(ipa.note.startsWith(QStringLiteral("Liquid isopropanol: NASA's C3H8O")));
}

TEST(PropellantCards, EveryBuiltInCardResolves)
{
    // Pairs each table with the function that reads it, so an entry added to either table is
    // covered here without a new test. The first alias stands for the entry.
    for (const auto& [table, make] : {std::pair{oxidizerCardTable(), &oxidizerCard}, std::pair{fuelCardTable(), &fuelCard}}) {
        for (const PropellantCardEntry& entry : table) {
            const PropellantCard c = make(QString::fromLatin1(entry.aliases[0]));
            EXPECT_TRUE(c.ok) << entry.aliases[0] << ": " << c.error.toStdString();
            EXPECT_EQ(c.components.size(), entry.rows.size());
        }
    }
}

TEST(PropellantCards, OnlySpeciesWithFitsTakeTheRowTemperature)
{
    // These species can be evaluated over a range of temperatures. The check below works in both
    // directions, so a table species that gains or loses its fits in the data fails until this
    // list follows.
    const QStringList withFits = {"O2", "N2O", "NO", "CH4", "H2", "H2O2(L)", "H2O(L)", "Jet-A(L)",
                                  "C2H5OH(L)", "CH3OH(L)", "N2H4(L)"};
    // Light hydrocarbon liquids: the data's assigned temperature differs from the table in its last digits.
    const QStringList rounded = {"CH4(L)", "C2H6(L)", "C3H8(L)", "C3H6(L),propyle"};
    for (const auto& [table, make] : {std::pair{oxidizerCardTable(), &oxidizerCard}, std::pair{fuelCardTable(), &fuelCard}}) {
        for (const PropellantCardEntry& entry : table) {
            const PropellantCard c = make(QString::fromLatin1(entry.aliases[0]));
            // An ASSERT, because the loop below indexes the components by table row. It also
            // relies on the components keeping the order of the rows.
            ASSERT_EQ(c.components.size(), entry.rows.size()) << entry.aliases[0];
            for (std::size_t i = 0; i < entry.rows.size(); ++i) {
                const QString name = QString::fromLatin1(entry.rows[i].species);
                const Species& s = *c.components[i].species;
                SCOPED_TRACE(name.toStdString());
                EXPECT_EQ(s.name, name);
                EXPECT_EQ(!s.fits.empty(), withFits.contains(name));
                if (!s.fits.empty()) {
                    // With fits, the row's temperature is used as it stands and sets the enthalpy
                    // through the fit.
                    EXPECT_EQ(c.components[i].temperatureK, entry.rows[i].temperatureK);
                    continue;
                }
                EXPECT_EQ(c.components[i].temperatureK, s.enthalpyTemperatureK);
                if (rounded.contains(name)) {
                    // The two temperatures must differ and yet lie within 0.05 K, which proves
                    // that the component took the data's value and not the table's.
                    EXPECT_NE(s.enthalpyTemperatureK, entry.rows[i].temperatureK);
                    EXPECT_NEAR(s.enthalpyTemperatureK, entry.rows[i].temperatureK, 0.05);
                }
            }
        }
    }
}

} // namespace
} // namespace thlm::chem
