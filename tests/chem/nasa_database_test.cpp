/*
 * Checks the NASA thermodynamic and transport data in two ways. Tests of the built-in data go
 * through db() and compare counts, reference properties, lookups and the intervals added above
 * 6000 K or extended down to 200 K. Tests of the parsers feed short hand-made texts to parseThermo
 * and parseTransport, and expect either the records or a false return with an exact message. The
 * texts are fixed-column records, so their spacing matters as much as their numbers.
 */
#include "chem/nasa_database.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm::chem {
namespace {

// Hands out the shared instance by reference, so tests can compare the pointers that lookups
// return without copying the database.
const NasaDatabase& db() { return NasaDatabase::instance(); }

TEST(NasaDatabase, BuiltInFilesHoldTheirPublishedCounts)
{
    // Checked first, and fatal, so that a failed load shows its own message and not a row of wrong
    // counts.
    ASSERT_TRUE(db().loadError.isEmpty()) << db().loadError.toStdString();
    EXPECT_EQ(db().products.size(), 2030u);
    EXPECT_EQ(db().reactants.size(), 81u);
    EXPECT_EQ(db().transport.size(), 107u);
    int pairs = 0;
    // A record with a partner describes a pair of species; the other 107 - 41 = 66 describe one
    // species alone.
    for (const TransportRecord& r : db().transport)
        pairs += r.partner.isEmpty() ? 0 : 1;
    EXPECT_EQ(pairs, 41);
    for (const Species& s : db().products) {
        // Other tests index fits[1] and fits[2] of gases directly, which relies on phase 0 always
        // having three slots.
        if (s.phase == 0)
            ASSERT_EQ(s.fits.size(), 3u) << s.name.toStdString();
    }
}

TEST(NasaDatabase, ElectronEnthalpyIsZeroAtReferenceTemperature)
{
    const Species* e = db().product(QStringLiteral("e-"));
    ASSERT_NE(e, nullptr);
    // hR is enthalpy over the gas constant, in kelvin, and not divided by temperature as well: the
    // water test multiplies it by r alone to get J/mol.
    EXPECT_NEAR(e->fitFor(298.15).hR(298.15), 0.0, 1e-9);
}

// Values of the standard reference tables (JANAF) at 298.15 K and 1000 K.
TEST(NasaDatabase, FitsReproduceReferenceProperties)
{
    const Species* h2o = db().product(QStringLiteral("H2O"));
    ASSERT_NE(h2o, nullptr);
    const double r = 8.31451;
    EXPECT_NEAR(h2o->fitFor(298.15).cpR(298.15) * r, 33.59, 0.02);
    // Formation enthalpy is part of hR, so water comes out at -241826 J/mol, a value of about
    // -29085 K before the multiplication. Nitrogen, an element in its reference state, gives zero
    // at the same temperature below.
    EXPECT_NEAR(h2o->fitFor(298.15).hR(298.15) * r, -241826.0, 1.0);
    EXPECT_NEAR(h2o->fitFor(298.15).sR(298.15) * r, 188.83, 0.02);
    EXPECT_NEAR(h2o->fitFor(1000.0).cpR(1000.0) * r, 41.27, 0.03);
    const Species* n2 = db().product(QStringLiteral("N2"));
    ASSERT_NE(n2, nullptr);
    EXPECT_NEAR(n2->fitFor(298.15).hR(298.15), 0.0, 1e-3);
    EXPECT_NEAR(n2->fitFor(298.15).sR(298.15) * r, 191.61, 0.02);
}

TEST(NasaDatabase, SynthesisedThirdIntervalIsContinuousAndReachesItsLimit)
{
    struct Case { const char* name; double limit; };
    for (const Case c : {Case{"H2O", 7.25}, Case{"CH4", 13.25}, Case{"ALF", 4.5}}) {
        const Species* s = db().product(QString::fromLatin1(c.name));
        ASSERT_NE(s, nullptr) << c.name;
        const ThermoFit& below = s->fits[1];
        const ThermoFit& above = s->fits[2];
        EXPECT_DOUBLE_EQ(above.tLowK, 6000.0);
        EXPECT_DOUBLE_EQ(above.tHighK, 20000.0);
        // All three properties must join at 6000 K. Enthalpy and entropy have integration
        // constants of their own, so a continuous heat capacity does not make them continuous.
        // Enthalpy gets a looser tolerance because its values are thousands of times larger.
        EXPECT_NEAR(below.cpR(6000.0), above.cpR(6000.0), 1e-9) << c.name;
        EXPECT_NEAR(below.hR(6000.0), above.hR(6000.0), 1e-6) << c.name;
        EXPECT_NEAR(below.sR(6000.0), above.sR(6000.0), 1e-9) << c.name;
        // Evaluated far beyond the interval's upper end, where the heat capacity must have settled
        // on its limit.
        EXPECT_NEAR(above.cpR(1.0e6), c.limit, 1e-9) << c.name;
        // In the NASA polynomial a[0] multiplies T^-2 and a[4] multiplies T^2; a synthesised
        // interval uses neither.
        EXPECT_EQ(above.a[0], 0.0);
        EXPECT_EQ(above.a[4], 0.0);
    }
    // Data that reach 20000 K are kept as published: argon's top fit is not linear in T.
    const Species* ar = db().product(QStringLiteral("Ar"));
    ASSERT_NE(ar, nullptr);
    EXPECT_NE(ar->fits[2].a[0], 0.0);
}

TEST(NasaDatabase, GasDataStartingAbove200KCoverFrom200K)
{
    const Species* he = db().product(QStringLiteral("He")); // file data begin at 300 K
    ASSERT_NE(he, nullptr);
    EXPECT_DOUBLE_EQ(he->fits[0].tLowK, 200.0);
    // 2.5 is cp/R of a monatomic ideal gas at any temperature, so stretching helium's first
    // interval downwards does not change its value.
    EXPECT_NEAR(he->fitFor(200.0).cpR(200.0), 2.5, 1e-12);
}

TEST(NasaDatabase, LookupsAreExactAndReactantsComeFirst)
{
    const Species* lox = db().reactant(QStringLiteral("O2(L)"));
    ASSERT_NE(lox, nullptr);
    // This reactant has no polynomial, only one enthalpy at one temperature, so callers must check
    // for empty fits before evaluating it.
    EXPECT_TRUE(lox->fits.empty());
    EXPECT_DOUBLE_EQ(lox->enthalpyJMol, -12979.0);
    EXPECT_DOUBLE_EQ(lox->enthalpyTemperatureK, 90.17);
    // A name found only among the products is still returned by reactant(), and as the same
    // record, not a copy.
    EXPECT_EQ(db().reactant(QStringLiteral("O2")), db().product(QStringLiteral("O2")));
    EXPECT_EQ(db().product(QStringLiteral("o2")), nullptr);

    const Species* ar = db().product(QStringLiteral("Ar"));
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->atomsOf(QStringLiteral("Ar")), 0.0);
    // Element symbols are stored in upper case and matched exactly, unlike the species name "Ar".
    // A symbol that does not match counts as 0 atoms, with no error.
    EXPECT_EQ(ar->atomsOf(QStringLiteral("AR")), 1.0);
    EXPECT_EQ(ar->baseName(), QStringLiteral("Ar"));

    const Species* water = db().product(QStringLiteral("H2O(L)"));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->baseName(), QStringLiteral("H2O"));
    const Species* polymer = db().reactant(QStringLiteral("(CH2)x(cr)"));
    ASSERT_NE(polymer, nullptr);
    // Only the group at the very end is removed, so the parentheses inside the formula stay. The
    // next case does not end in a parenthesis and is left whole.
    EXPECT_EQ(polymer->baseName(), QStringLiteral("(CH2)x"));
    Species noParen{QStringLiteral("AB(cr)x"), {}, 1};
    EXPECT_EQ(noParen.baseName(), QStringLiteral("AB(cr)x"));
}

TEST(NasaDatabase, TransportLookupsAndFits)
{
    const TransportRecord* a = db().binaryTransport(QStringLiteral("O2"), QStringLiteral("N2"));
    ASSERT_NE(a, nullptr);
    // Equal pointers: the order of the two names must not matter, and both orders find the same
    // record.
    EXPECT_EQ(a, db().binaryTransport(QStringLiteral("N2"), QStringLiteral("O2")));
    const TransportRecord* c = db().pureTransport(QStringLiteral("C"));
    ASSERT_NE(c, nullptr);
    // A species can also appear in pair records, so the pure lookup must return one without a
    // partner.
    EXPECT_TRUE(c->partner.isEmpty());
    const TransportRecord* ar = db().pureTransport(QStringLiteral("Ar"));
    ASSERT_NE(ar, nullptr);
    // The fit gives the natural logarithm, hence the exp. The result is in micropoise, about 22.7
    // microPa s for argon at 300 K.
    EXPECT_NEAR(std::exp(ar->lnViscosity(300.0)), 227.3, 0.5);
    TransportRecord empty;
    EXPECT_EQ(empty.lnViscosity(300.0), 0.0);
}

TEST(NasaDatabase, MalformedThermoTextIsRefusedWithItsReason)
{
    const QByteArray ranges = "    200.00   1000.00   6000.00  20000.\n";
    // Fields touch each other: "1000.0007" is the upper limit 1000.000 followed by the count 7,
    // for the seven exponents after it. The wide gap in the third line is a blank coefficient
    // field, so the spacing must be kept.
    const QByteArray fit = "    200.000   1000.0007 -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0\n"
                           " 0.000000000D+00 0.000000000D+00 2.500000000D+00 0.000000000D+00 0.000000000D+00\n"
                           " 0.000000000D+00 0.000000000D+00                -7.453750000D+02 1.000000000D+00\n";
    struct Case { QByteArray text; const char* message; };
    // The digit that starts a record's second line is its number of fits. A 2 with one block is
    // cut short; a 4 with all four blocks is complete and is refused for the count alone. A 0
    // needs a temperature line instead.
    const Case cases[] = {
        {"no header here\n", "thermo.inp: no 'thermo' header"},
        {"! comment\nthermo", "thermo.inp: no temperature ranges"},
        {"thermo\n" + ranges + "XY", "thermo.inp: record cut short at XY"},
        {"thermo\n" + ranges + "XY\n 0 g 1/00 X   1.00    0.00    0.00    0.00    0.00 1   10.0   1.0",
         "thermo.inp: no temperature for XY"},
        {"thermo\n" + ranges + "XY\n 2 g 1/00 X   1.00    0.00    0.00    0.00    0.00 0   10.0   1.0\n" + fit,
         "thermo.inp: fit cut short at XY"},
        {"thermo\n" + ranges + "XY\n 4 g 1/00 X   1.00    0.00    0.00    0.00    0.00 0   10.0   1.0\n" + fit
             + fit + fit + fit,
         "thermo.inp: more than three gas fits for XY"},
        {"thermo\n" + ranges + "END PRODUCTS\n", "thermo.inp: no product species"},
    };
    for (const Case& c : cases) {
        // Fresh outputs for each case, so a message left by one case cannot satisfy the next.
        std::vector<Species> products, reactants;
        QString error;
        EXPECT_FALSE(NasaDatabase::parseThermo(c.text, products, reactants, error));
        EXPECT_EQ(error.toStdString(), c.message);
    }
    std::vector<Species> products, reactants;
    QString error;
    // The header ends in "\r\n" to show that Windows line ends are accepted. XY(L) follows END
    // PRODUCTS and so lands in the reactants, with 90 K read from its extra line.
    const QByteArray good = "thermo\r\n" + ranges + "XY\n 1 g 1/00 X   1.00    0.00    0.00    0.00    0.00 0   10.0   1.0\n"
        + fit + "END PRODUCTS\nXY(L)\n 0 g 1/00 X   1.00    0.00    0.00    0.00    0.00 1   10.0   -5.0\n    90.0\nEND REACTANTS\n";
    ASSERT_TRUE(NasaDatabase::parseThermo(good, products, reactants, error)) << error.toStdString();
    ASSERT_EQ(products.size(), 1u);
    ASSERT_EQ(reactants.size(), 1u);
    EXPECT_DOUBLE_EQ(reactants[0].enthalpyTemperatureK, 90.0);
    // Only the first slot is filled, so no third interval is synthesised.
    EXPECT_EQ(products[0].fits[2].a[2], 0.0);
    // The third coefficient of the text block, 2.5, arrives in the first slot, which covers 200 to
    // 1000 K.
    EXPECT_DOUBLE_EQ(products[0].fits[0].a[2], 2.5);
}

TEST(NasaDatabase, OnlyTheEndOfReactantsLineEndsTheReading)
{
    const QByteArray ranges = "    200.00   1000.00   6000.00  20000.\n";
    const QByteArray fit = "    200.000   1000.0007 -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0\n"
                           " 0.000000000D+00 0.000000000D+00 2.500000000D+00 0.000000000D+00 0.000000000D+00\n"
                           " 0.000000000D+00 0.000000000D+00                -7.453750000D+02 1.000000000D+00\n";
    // Builds a complete record without fits, whose last line is the temperature of its enthalpy.
    auto reactant = [](const char* name) {
        return QByteArray(name) + "\n 0 g 1/00 X   1.00    0.00    0.00    0.00    0.00 1   10.0   -5.0\n    90.0\n";
    };
    // A repeated end-of-products line keeps the reading in the reactants; lower case ends count too.
    const QByteArray text = "thermo\n" + ranges + "XY\n 1 g 1/00 X   1.00    0.00    0.00    0.00    0.00 0   10.0   1.0\n"
        + fit + "END PRODUCTS\n" + reactant("XA(L)") + "end products\n" + reactant("XB(L)") + "end reactants\n"
        + reactant("XC(L)");
    std::vector<Species> products, reactants;
    QString error;
    ASSERT_TRUE(NasaDatabase::parseThermo(text, products, reactants, error)) << error.toStdString();
    EXPECT_EQ(products.size(), 1u);
    // XA(L) and XB(L) are read, one on each side of the repeated line; XC(L) comes after the end
    // of the reactants and must be ignored.
    ASSERT_EQ(reactants.size(), 2u);
    EXPECT_EQ(reactants[1].name, QStringLiteral("XB(L)"));
}

TEST(NasaDatabase, MalformedTransportTextIsRefusedWithItsReason)
{
    struct Case { QByteArray text; const char* message; };
    // The second text announces V4C0 with no coefficient lines after it. The third has a valid
    // header and end but nothing between them, which is an error and not an empty table.
    const Case cases[] = {
        {"nothing\n", "trans.inp: no 'transport' header"},
        {"transport property coefficients\nXX                                V4C0\n", "trans.inp: bad record XX"},
        {"transport property coefficients\nend\n", "trans.inp: no records"},
    };
    for (const Case& c : cases) {
        std::vector<TransportRecord> records;
        QString error;
        EXPECT_FALSE(NasaDatabase::parseTransport(c.text, records, error));
        EXPECT_EQ(error.toStdString(), c.message);
    }
}

TEST(NasaDatabase, MissingFilesGiveTheLoadError)
{
    // load() returns a database even when the files cannot be read, so callers learn of the
    // failure from loadError and must look at it before using the lists.
    const NasaDatabase missing = NasaDatabase::load(QStringLiteral(":/no/thermo.inp"), QStringLiteral(":/no/trans.inp"));
    EXPECT_EQ(missing.loadError.toStdString(), "The built-in NASA thermodynamic data are missing from this build.");
    EXPECT_TRUE(missing.products.empty());
}

} // namespace
} // namespace thlm::chem
