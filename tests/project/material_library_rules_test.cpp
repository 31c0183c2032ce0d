/*
 * Checks how a propellant or regression law in use is matched to a library entry by its values.
 * The match functions return the index of the entry, or -1 when none fits. Numbers may differ by
 * the rounding that display and unit conversion cause, while texts, the number of ranges and the
 * oxidizer and fuel must agree.
 */
#include "project/material_library_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace thlm {
namespace {

// KNSB as published (Nakka): density, gamma, c* and one burn-rate range in pascals.
MaterialRecord knsbEntry()
{
    MaterialRecord record;
    record.id = QStringLiteral("knsb");
    record.kind = MaterialKind::SolidPropellant;
    SolidPropellant& p = record.propellant;
    p.name = QStringLiteral("KNSB");
    p.densityKgM3 = 1841.0;
    p.gamma = 1.137;
    p.cStarMS = 908.3;
    p.burnRateRanges = {{103000.0, 807000.0, 10.71, BurnRateCoefficientBasis::MmSMpa, 0.625, QStringLiteral("Nakka")}};
    return record;
}

// The oxidizer and fuel belong to the record and not to the law, which is why the law match takes
// them as separate arguments.
MaterialRecord lawEntry()
{
    MaterialRecord record;
    record.id = QStringLiteral("fit");
    record.kind = MaterialKind::RegressionLaw;
    record.oxidizer = QStringLiteral("N2O");
    record.fuel = QStringLiteral("HTPB");
    record.law.name = QStringLiteral("Fit");
    record.law.coefficient = 0.155;
    record.law.exponent = 0.5;
    record.law.minOxidizerFluxKgM2S = 40.0;
    record.law.maxOxidizerFluxKgM2S = 400.0;
    return record;
}

// An entry shown on a page and read back is the entry still: 103,000 Pa shows as 14.9389 psi, which
// reads back as 103,000.09 Pa. An edit a user can see, or another text, is another value.
TEST(MaterialLibraryRules, AnEntryReadBackFromItsShownTextsIsStillMatched)
{
    struct Case {
        const char* what;
        std::function<void(SolidPropellant&)> change;
        int match;
    };
    // The cases bracket the tolerance. The psi round trip shifts the pressure by about 9 parts in
    // 10 million and still matches, while 0.6251 for 0.625 is off by about 1.6 parts in 10,000 and
    // does not.
    const Case cases[] = {
        {"as stored", [](SolidPropellant&) {}, 0},
        {"range read back from psi", [](SolidPropellant& p) { p.burnRateRanges[0].minPressurePa = 14.9389 * 6894.757293168; }, 0},
        {"c* read back from six digits", [](SolidPropellant& p) { p.cStarMS = 908.300001; }, 0},
        {"range edited to 0.104 MPa", [](SolidPropellant& p) { p.burnRateRanges[0].minPressurePa = 104000.0; }, -1},
        {"exponent edited in its fourth digit", [](SolidPropellant& p) { p.burnRateRanges[0].exponent = 0.6251; }, -1},
        {"another source", [](SolidPropellant& p) { p.burnRateRanges[0].source = QStringLiteral("Own tests"); }, -1},
        {"a second range", [](SolidPropellant& p) { p.burnRateRanges.append(p.burnRateRanges[0]); }, -1},
        {"named as built in", [](SolidPropellant& p) { p.builtInId = QStringLiteral("knsb"); }, -1},
    };
    const std::vector<MaterialRecord> library = {knsbEntry()};
    for (const Case& c : cases) {
        // A fresh copy for each case, so one change cannot carry over into the next.
        SolidPropellant p = knsbEntry().propellant;
        c.change(p);
        EXPECT_EQ(solidPropellantLibraryMatch(library, p), c.match) << c.what;
    }

    const std::vector<MaterialRecord> laws = {lawEntry()};
    RegressionLaw law = lawEntry().law;
    // A relative difference of 1e-9, well inside the rounding allowed.
    law.maxOxidizerFluxKgM2S = 400.0000004;
    EXPECT_EQ(regressionLawLibraryMatch(laws, QStringLiteral("N2O"), QStringLiteral("HTPB"), law), 0);
    EXPECT_EQ(regressionLawLibraryMatch(laws, QStringLiteral("GOX"), QStringLiteral("HTPB"), law), -1);
    // The flux limit keeps its tiny offset, which matched above, so the coefficient alone causes
    // this mismatch.
    law.coefficient = 0.156;
    EXPECT_EQ(regressionLawLibraryMatch(laws, QStringLiteral("N2O"), QStringLiteral("HTPB"), law), -1);
}

} // namespace
} // namespace thlm
