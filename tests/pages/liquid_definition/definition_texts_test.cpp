// The free functions of the definition pages: choice labels, decks, the matched-expansion texts,
// the pressurization card texts, the custom propellant form and the CSV quoting of the self-test.

#include "app/selftests/window/liquid_definition_selftest.h"
#include "ui/choice_buttons.h"
#include "thermo/expansion_ratio_finder.h"
#include "engine/pressurization.h"
#include "pages/liquid_definition/library_page.h"
#include "pages/liquid_definition/liquid_choice_labels.h"
#include "pages/liquid_definition/matched_expansion.h"
#include "pages/liquid_definition/pressurization_page.h"
#include "pages/liquid_definition/propellant_decks.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to sit in QString's
// own global namespace. Moved into thlm it would not be found, and a failed comparison would no
// longer print the text in quotes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

// Reads the rows from top to bottom, so one comparison checks both which names a deck shows and
// their order.
QStringList entries(const QListWidget& deck)
{
    QStringList out;
    for (int row = 0; row < deck.count(); ++row)
        out << deck.item(row)->text();
    return out;
}

TEST(LiquidChoiceLabels, MapValuesAndResultKeys)
{
    // A mode value outside 0 to 4 reads as mode 0: both 5 and -1 give "Target vacuum thrust".
    for (const auto& [value, label] : {std::pair{0, "Target vacuum thrust"}, std::pair{1, "Known total mass flow"},
                                       std::pair{2, "Known injector geometry"}, std::pair{3, "Known throat diameter"},
                                       std::pair{4, "Known feed or tank pressure"},
                                       std::pair{5, "Target vacuum thrust"}, std::pair{-1, "Target vacuum thrust"}})
        EXPECT_EQ(sizingModeLabel(value), QString::fromLatin1(label)) << value;
    // Here too a value past the last choice falls back to the first, so 4 reads as "Auto".
    for (const auto& [value, label] :
         {std::pair{0, "Auto"}, std::pair{1, "Tabulated CEA"}, std::pair{2, "Screening fallback"},
          std::pair{3, "Chemical equilibrium"}, std::pair{4, "Auto"}})
        EXPECT_EQ(thermoSelectionLabel(value), QString::fromLatin1(label)) << value;
    // A key with no label comes back unchanged. The match is case-sensitive, which is why
    // "Tabulated_CEA" stays as it is while "tabulated_cea" becomes "Tabulated CEA".
    for (const auto& [key, label] :
         {std::pair{"tabulated_cea", "Tabulated CEA"}, std::pair{"fallback_correlation", "Screening fallback"},
          std::pair{"chemical_equilibrium", "Chemical equilibrium"},
          std::pair{"enhanced_fallback", "enhanced_fallback"}, std::pair{"Tabulated_CEA", "Tabulated_CEA"},
          std::pair{"", ""}})
        EXPECT_EQ(thermoSourceLabel(QString::fromLatin1(key)), QString::fromLatin1(label)) << key;
}

TEST(PropellantDecks, ListTheBuiltInNamesInOrder)
{
    // The sizes are asserted before the fixed indices below are read. The deck tests further down
    // count on them too: 18 oxidizers plus two custom ones make 20, and 24 fuels plus one unlisted
    // name make 25.
    ASSERT_EQ(builtInOxidizerNames().size(), 18u);
    ASSERT_EQ(builtInFuelNames().size(), 24u);
    EXPECT_EQ(builtInOxidizerNames().front(), QStringLiteral("LOX"));
    EXPECT_EQ(builtInOxidizerNames()[5], QStringLiteral("NTO"));
    EXPECT_EQ(builtInOxidizerNames().back(), QStringLiteral("OF2"));
    EXPECT_EQ(builtInFuelNames().front(), QStringLiteral("Ethanol"));
    EXPECT_EQ(builtInFuelNames()[20], QStringLiteral("Aerozine50"));
    EXPECT_EQ(builtInFuelNames().back(), QStringLiteral("NH3"));
}

TEST(PropellantDecks, FilterSelectAndInsertTheUnlisted)
{
    QListWidget deck;
    // The third argument filters and the fourth selects. The filter is a substring match that
    // ignores case, so "lox" keeps LOX and FLOX; the selection also ignores case but needs the
    // whole name, so it lands on LOX and no extra row is added.
    fillPropellantDeck(&deck, builtInOxidizerNames(), QStringLiteral("lox"), QStringLiteral("lox"));
    EXPECT_EQ(entries(deck), (QStringList{"LOX", "FLOX"}));
    ASSERT_TRUE(deck.currentItem());
    EXPECT_EQ(deck.currentItem()->text(), QStringLiteral("LOX"));

    // No name equals "lo", so the selection itself is put in as the top row and made current,
    // above the two names the filter keeps. Each fill replaces the rows of the one before.
    fillPropellantDeck(&deck, builtInOxidizerNames(), QStringLiteral("lo"), QStringLiteral("lo"));
    EXPECT_EQ(entries(deck), (QStringList{"lo", "LOX", "FLOX"}));
    EXPECT_EQ(deck.currentRow(), 0);

    // An empty filter keeps all 18 names, and an empty selection adds no row and leaves nothing
    // current.
    fillPropellantDeck(&deck, builtInOxidizerNames(), QString(), QString());
    EXPECT_EQ(deck.count(), 18);
    EXPECT_EQ(deck.currentItem(), nullptr);

    fillPropellantDeck(&deck, builtInFuelNames(), QStringLiteral("RP-1"), QStringLiteral("RP-1"));
    EXPECT_EQ(entries(deck), (QStringList{"RP-1"}));
    EXPECT_EQ(deck.currentRow(), 0);

    // A name no deck lists is kept as given, blanks and all.
    fillPropellantDeck(&deck, builtInFuelNames(), QString(), QStringLiteral(" Unlisted "));
    // The unlisted name goes above the whole fuel list, hence 24 + 1 rows. It is not trimmed, so
    // the stored choice and the shown one stay the same text.
    EXPECT_EQ(deck.item(0)->text(), QStringLiteral(" Unlisted "));
    EXPECT_EQ(deck.count(), 25);
}

TEST(PropellantDecks, CustomEntriesAreStarredAboveInReverseOrderAndMatchWithoutTheStar)
{
    std::vector<CustomPropellant> custom(3);
    custom[0].name = QStringLiteral("MyOx");
    custom[0].type = QStringLiteral("oxidizer");
    custom[1].name = QStringLiteral("MyFuel");
    custom[1].type = QStringLiteral("fuel");
    custom[2].name = QStringLiteral("MyOx2");
    custom[2].type = QStringLiteral("oxidizer");
    // Only entries of the asked type are taken, and each later one lands above the earlier: MyOx2,
    // MyOx, then the built-in list from LOX on. MyFuel is left out, giving 18 + 2 names.
    const std::vector<QString> names = deckNamesWithCustom(builtInOxidizerNames(), custom, QStringLiteral("oxidizer"));
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[0], QStringLiteral("\u2605 MyOx2"));
    EXPECT_EQ(names[1], QStringLiteral("\u2605 MyOx"));
    EXPECT_EQ(names[2], QStringLiteral("LOX"));
    // The type is compared with case, so "Fuel" does not match the stored "fuel" and just the 24
    // built-in names come back.
    EXPECT_TRUE(deckNamesWithCustom(builtInFuelNames(), custom, QStringLiteral("Fuel")).size() == 24u);

    QListWidget deck;
    // The filter keeps both starred names, since MyOx2 contains MyOx. The selection is compared
    // without the star and without case but as a whole name, so "myox" picks row 1 and is not
    // inserted as an unlisted name.
    fillPropellantDeck(&deck, names, QStringLiteral("MyOx"), QStringLiteral("myox"));
    EXPECT_EQ(entries(deck), (QStringList{"\u2605 MyOx2", "\u2605 MyOx"}));
    EXPECT_EQ(deck.currentRow(), 1);
    // Only the exact prefix of star and one space is removed. A star without the space, or one
    // behind a leading blank, counts as part of the name.
    EXPECT_EQ(deckEntryName(QStringLiteral("\u2605 MyOx")), QStringLiteral("MyOx"));
    EXPECT_EQ(deckEntryName(QStringLiteral("\u2605MyOx")), QStringLiteral("\u2605MyOx"));
    EXPECT_EQ(deckEntryName(QStringLiteral(" \u2605 MyOx")), QStringLiteral(" \u2605 MyOx"));
}

TEST(ChoiceButtons, CheckByKeyAndReadTheFirstChecked)
{
    QButtonGroup group;
    const QList<QPushButton*> buttons =
        addChoiceButtons(&group, nullptr, "gasKey",
                         {{"GN2", QStringLiteral("GN2"), QString()}, {"He", QStringLiteral("He"), QString()}});
    // With no button checked the answer is an invalid QVariant, which callers can tell apart from
    // a real key.
    EXPECT_FALSE(checkedChoice(buttons, "gasKey").isValid());
    checkChoice(buttons, "gasKey", QStringLiteral("he"), Qt::CaseInsensitive);
    // The key comes back in the button's own spelling, "He", not in the "he" that was asked for.
    EXPECT_EQ(checkedChoice(buttons, "gasKey").toString(), QStringLiteral("He"));
    // A key no button carries leaves every button unchecked, also in an exclusive group.
    checkChoice(buttons, "gasKey", QStringLiteral("Xe"));
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    // An exclusive QButtonGroup does not let its checked button simply be unchecked, so clearing
    // the choice needs a way round that; the group must still be exclusive afterwards.
    EXPECT_TRUE(group.exclusive());
    // QButtonGroup does not own its buttons, and these have no parent widget to delete them.
    for (QPushButton* b : buttons)
        delete b;
}

TEST(MatchedExpansionTexts, AmbientBasisAndResultTexts)
{
    // Ambient pressure is shown in kPa with two decimals, but small values such as 50 Pa in Pa
    // with one decimal. At exactly 100 Pa the kPa form already applies.
    EXPECT_EQ(ambientPressureText(101325.0), QStringLiteral("101.33 kPa"));
    EXPECT_EQ(ambientPressureText(50.0), QStringLiteral("50.0 Pa"));
    EXPECT_EQ(ambientPressureText(100.0), QStringLiteral("0.10 kPa"));

    EngineSolveResult solved;
    solved.geometry.throatDiameterM = 0.05;
    solved.summary.chamber.pressurePa = 2.0e6;
    solved.performance.effectiveMixtureRatio = 1.65;
    solved.summary.exit.gamma = 1.2345;
    solved.summary.thermoBackend = QStringLiteral("tabulated_cea");
    // The unit system is shared by the whole process and outlives a test, so it is set here before
    // texts in MPa are compared.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    const MatchedExpansionBasis fresh = matchedExpansionBasis(true, false, solved);
    EXPECT_TRUE(fresh.solved);
    EXPECT_EQ(fresh.note, QStringLiteral("Basis: current non-stale solve, Pc = 2.000 MPa and O/F = 1.6500."));
    // The double nearest to 1.2345 lies slightly below it, so three decimals give 1.234 and not
    // 1.235.
    EXPECT_EQ(fresh.gammaNote, QStringLiteral("\u03b3 = 1.234 from solved exit/nozzle state (tabulated_cea source)."));
    // A stale solve still lends its throat diameter, but its gamma is dropped to 0 and the gamma
    // note is empty. With no solve at all even the diameter is 0, although the result passed in
    // holds 0.05.
    const MatchedExpansionBasis stale = matchedExpansionBasis(true, true, solved);
    EXPECT_FALSE(stale.solved);
    EXPECT_EQ(stale.throatDiameterM, 0.05);
    EXPECT_EQ(stale.gamma, 0.0);
    EXPECT_TRUE(stale.gammaNote.isEmpty());
    EXPECT_EQ(matchedExpansionBasis(false, false, solved).throatDiameterM, 0.0);
    ProjectData project;
    // A fresh basis puts the solved chamber pressure and mixture ratio into the returned project;
    // a stale one leaves the project's own pressure in place.
    const ProjectData working = matchedExpansionProject(project, fresh);
    EXPECT_EQ(working.chamberPressurePa, 2.0e6);
    EXPECT_EQ(working.mixtureRatio, 1.65);
    EXPECT_EQ(matchedExpansionProject(project, stale).chamberPressurePa, project.chamberPressurePa);

    ExpansionRatioResult r;
    r.expansionRatio = 45.6;
    r.exitMach = 3.91234;
    r.exitPressurePa = 101325.04;
    r.gamma = 1.2;
    EXPECT_EQ(
        matchedResultBody(r, 101325.0, QStringLiteral("Basis.")),
        QStringLiteral("Matched-expansion result (Pe = Pamb = 101.33 kPa):\n\n\u03b5 = 45.600 (Ae/At)\nExit Mach: "
                       "3.912\nExit pressure Pe: 101325.0 Pa\n\u03b3 used: 1.200\nBasis."));
    r.clamped = true;
    EXPECT_EQ(matchedResultTitle(r), QStringLiteral("Matched \u03b5 was clamped to the design maximum"));
    // The preview shows the ratio with two decimals, 45.60, where the result body has 45.600, and
    // puts a placeholder where there is no nozzle size yet.
    EXPECT_EQ(vacuumPreviewText(r, QStringLiteral("B")),
              QStringLiteral("Strategy: \n\u03b5 = 45.60   \u00b7   exit Mach 3.912   \u00b7   Pe = 101325.0 Pa\nExit "
                             "diameter: (solve to compute)   \u00b7   nozzle length: (solve to compute)\nB"));
    for (int s = 0; s <= 4; ++s)
        EXPECT_NE(vacuumParameter(project, s), nullptr);
    // Values past the last strategy give a null pointer, so a caller has to test the result before
    // reading through it.
    EXPECT_EQ(vacuumParameter(project, 5), nullptr);
    EXPECT_EQ(*vacuumParameter(project, 3), 500.0);
}

TEST(PressurizationTexts, BlowdownRatioAndWarningFromTheUllage)
{
    ProjectData project;
    project.feedSystemType = FeedSystemType::Blowdown;
    PerformanceResult performance;
    performance.totalMassFlowKgS = 5.0;
    performance.oxidizerMassFlowKgS = 3.0;
    performance.fuelMassFlowKgS = 2.0;
    performance.thrustN = 15000.0;
    FeedSystemResult feed;
    feed.requiredTankPressurePa = 1.5e6;
    feed.oxidizerDensityKgM3 = 1440.0;
    feed.fuelDensityKgM3 = 900.0;
    PressurizationResult r = computePressurizationResult(project, performance, feed);
    // The project's defaults supply the ullage of 0.2 and the exponent of 1.2. The gas expands
    // from a fifth of the tank to all of it, so the pressure falls by 5^1.2 = 6.899.
    EXPECT_NEAR(r.blowdownRatio, 1.0 / std::pow(0.2, 1.2), 1e-12);
    EXPECT_NEAR(r.blowdownRatio, 6.899, 5e-4);
    EXPECT_EQ(pressurizationValueText(PressurizationQuantity::BlowdownRatio, r), QStringLiteral("6.90:1"));
    EXPECT_FALSE(r.warningText.isEmpty());
    project.blowdownUllageFraction = 0.5;
    r = computePressurizationResult(project, performance, feed);
    // With half the tank as ullage the ratio is 2^1.2 = 2.297 and the warning goes away, so its
    // limit lies somewhere between these two ratios.
    EXPECT_NEAR(r.blowdownRatio, 2.297, 5e-4);
    EXPECT_EQ(pressurizationValueText(PressurizationQuantity::BlowdownRatio, r), QStringLiteral("2.30:1"));
    EXPECT_TRUE(r.warningText.isEmpty());

    // Masses, litres and kilowatts read the same in both systems; pressures and thrust follow them.
    r.oxidizerTankVolumeM3 = 0.0123456;
    // These two fields are overwritten by hand to test the rounding alone: 0.0123456 m³ reads
    // 12.35 L and 123456 W reads 123.5 kW.
    r.pumpPowerW = 123456.0;
    // The result keeps SI values and the unit system is read when the text is made, so the same r
    // can be shown in both systems.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    EXPECT_EQ(pressurizationValueText(PressurizationQuantity::OxidizerMass, r), QStringLiteral("90.000 kg"));
    EXPECT_EQ(pressurizationValueText(PressurizationQuantity::OxidizerTankVolume, r), QStringLiteral("12.35 L"));
    EXPECT_EQ(pressurizationValueText(PressurizationQuantity::PumpPower, r), QStringLiteral("123.5 kW"));
    EXPECT_TRUE(
        pressurizationValueText(PressurizationQuantity::InitialTankPressure, r).endsWith(QLatin1String(" psi")));
    EXPECT_TRUE(pressurizationValueText(PressurizationQuantity::ThrustAtStart, r).endsWith(QLatin1String(" lbf")));
    // Puts the shared setting back for the tests that follow. The checks above are EXPECTs, which
    // do not leave the test on failure, so this line is still reached.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EXPECT_TRUE(
        pressurizationValueText(PressurizationQuantity::InitialTankPressure, r).endsWith(QLatin1String(" MPa")));
    EXPECT_EQ(pumpCycleDescription(QStringLiteral("Electric")).left(14), QStringLiteral("Electric motor"));
    EXPECT_TRUE(pumpCycleDescription(QStringLiteral("Nuclear")).isEmpty());
}

TEST(CustomPropellantForm, RefusesInOrderAndReadsTheCLocale)
{
    // Blanks around name, reference and notes must be trimmed off, as the checks below show.
    const CustomPropellantForm good{QStringLiteral("  LOX-85 "), QStringLiteral("1141.0"), QStringLiteral("0.0002"),
                                    QStringLiteral(" NIST "),    QStringLiteral(" cold "), QStringLiteral("fuel")};
    const CustomPropellantEntry ok = readCustomPropellantForm(good);
    ASSERT_TRUE(ok.ok);
    // The form has no field for an id, so the entry comes back with -1.
    EXPECT_EQ(ok.propellant.id, -1);
    EXPECT_EQ(ok.propellant.name, QStringLiteral("LOX-85"));
    EXPECT_EQ(ok.propellant.densityKgM3, 1141.0);
    EXPECT_EQ(ok.propellant.viscosityPaS, 0.0002);
    EXPECT_EQ(ok.propellant.reference, QStringLiteral("NIST"));
    EXPECT_EQ(ok.propellant.notes, QStringLiteral("cold"));
    EXPECT_EQ(ok.propellant.type, QStringLiteral("fuel"));

    const QString name = QStringLiteral("Enter a name before adding a custom propellant.");
    const QString density = QStringLiteral("Density must be a positive number (kg/m\u00b3).");
    const QString viscosity = QStringLiteral("Viscosity must be a positive number (Pa\u00b7s).");
    const QString reference = QStringLiteral("Please provide a source or reference for the propellant data.");
    struct Case {
        void (*edit)(CustomPropellantForm&);
        QString message;
    };
    const Case cases[] = {
        {[](CustomPropellantForm& f) {
             f.name = QStringLiteral("   ");
             // Two fields are wrong here, and the name's message must win: the name is checked
             // before the density.
             f.density = QStringLiteral("x");
         },
         name},
        {[](CustomPropellantForm& f) {
             f.density = QStringLiteral("0");
             // Likewise the density is checked before the viscosity.
             f.viscosity = QStringLiteral("x");
         },
         density},
        {[](CustomPropellantForm& f) { f.density = QStringLiteral("-5"); }, density},
        {[](CustomPropellantForm& f) { f.density = QStringLiteral("abc"); }, density},
        {[](CustomPropellantForm& f) { f.density = QStringLiteral("1141,0"); }, density},
        {[](CustomPropellantForm& f) { f.density = QStringLiteral("inf"); }, density},
        {[](CustomPropellantForm& f) { f.density = QStringLiteral("nan"); }, density},
        {[](CustomPropellantForm& f) { f.density = QStringLiteral("1e999"); }, density},
        {[](CustomPropellantForm& f) { f.viscosity = QStringLiteral("0"); }, viscosity},
        {[](CustomPropellantForm& f) { f.viscosity = QStringLiteral("nan"); }, viscosity},
        {[](CustomPropellantForm& f) { f.viscosity = QStringLiteral("1e999"); }, viscosity},
        {[](CustomPropellantForm& f) { f.reference = QStringLiteral("  "); }, reference},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one edit from leaking into the next.
        CustomPropellantForm form = good;
        c.edit(form);
        const CustomPropellantEntry refused = readCustomPropellantForm(form);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, c.message);
    }
    CustomPropellantForm untyped = good;
    // A form without a type is taken as an oxidizer instead of being refused.
    untyped.type.clear();
    EXPECT_EQ(readCustomPropellantForm(untyped).propellant.type, QStringLiteral("oxidizer"));
}

TEST(CustomPropellantForm, RetargetsOnlyTheSideOfItsTypeByExactName)
{
    ProjectData project;
    project.oxidizer = QStringLiteral("MyOx");
    // Both sides hold the same name, so only the entry's type can decide which one is renamed.
    project.fuel = QStringLiteral("MyOx");
    CustomPropellant imported;
    imported.type = QStringLiteral("oxidizer");
    retargetRenamedPropellant(project, imported, QStringLiteral("MyOx"), QStringLiteral("MyOx (from project)"));
    EXPECT_EQ(project.oxidizer, QStringLiteral("MyOx (from project)"));
    EXPECT_EQ(project.fuel, QStringLiteral("MyOx"));
    // The type is compared with case here as well: "Fuel" is not "fuel", so the fuel keeps its
    // name although the old name matches.
    imported.type = QStringLiteral("Fuel");
    retargetRenamedPropellant(project, imported, QStringLiteral("MyOx"), QStringLiteral("other"));
    EXPECT_EQ(project.fuel, QStringLiteral("MyOx"));
}

TEST(SelftestCsv, FieldsAreQuotedAsRfc4180Asks)
{
    EXPECT_EQ(csvField(QStringLiteral("plain")), QStringLiteral("plain"));
    // Blanks and dots do not call for quotes; a comma, a quote or a line break does.
    EXPECT_EQ(csvField(QStringLiteral("12.50 kg")), QStringLiteral("12.50 kg"));
    EXPECT_EQ(csvField(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    // Inner quotes are doubled before the outer pair is added, so these 8 characters become 12.
    EXPECT_EQ(csvField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(csvField(QStringLiteral("two\nlines")), QStringLiteral("\"two\nlines\""));
}

} // namespace
} // namespace thlm
