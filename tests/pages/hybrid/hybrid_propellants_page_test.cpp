/*
 * Drives the hybrid propellant page through its widgets and checks what the window then holds. A
 * test takes the example motor or shows a changed copy of it, picks from the combos or types into
 * the fields, and compares labels, chart series and window->project. Combo choices reach the
 * project at once, so several tests read window->project directly; typed values are checked
 * through readBack(), which returns the project as the page gives it. The central rule is that an
 * empty builtInId marks a law as the user's own, while a set id names a library law whose fields
 * stay locked.
 */
#include "hybrid_window.h"

#include "ui/simple_line_chart.h"
#include "project/hybrid_materials.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace thlm::test {
namespace {

using HybridPropellantsPage = HybridWindow;

// Picks an item as the user does: sets it and sends activated.
void choose(QComboBox* combo, int index)
{
    // In Qt setCurrentIndex sends only currentIndexChanged; activated comes from a user's pick
    // alone. Sending it by hand runs the handlers that treat the change as a choice and not as a
    // refill of the combo.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
// findData gives -1 for an id that is not in the list. choose() would then clear the selection, so
// a wrong id shows up as a failed check after the call.
void chooseData(QComboBox* combo, const QString& data) { choose(combo, combo->findData(data)); }
void chooseText(QComboBox* combo, const QString& text) { choose(combo, combo->findText(text)); }

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// A user's own law with numbers of all the ten digits the page shows: the law comes back as it is.
RegressionLaw ownLaw()
{
    // builtInId is left at its default, because a set id would make this a library law. The
    // numbers carry ten significant digits, as in 21.23456789, so rounding to fewer digits
    // anywhere on the way through the page breaks the exact comparisons.
    RegressionLaw law;
    law.name = QStringLiteral("My HTPB fit");
    law.coefficient = 0.1234567890;
    law.exponent = 0.4987654321;
    law.basis = RegressionLawBasis::MmSGCm2S;
    law.minOxidizerFluxKgM2S = 21.23456789;
    law.maxOxidizerFluxKgM2S = 345.6789012;
    law.source = QStringLiteral("Motor tests 2024, series B");
    law.conditions = QStringLiteral("Lab motor, 38 mm port");
    return law;
}

TEST_F(HybridPropellantsPage, TheExampleShowsTheNitrousLawsWithTheChosenOneSolid)
{
    const HybridPages& hp = pages();
    EXPECT_EQ(hp.hybridOxidizerCombo->currentData().toString(), QStringLiteral("N2O"));
    EXPECT_EQ(hp.hybridFuelCombo->currentData().toString(), QStringLiteral("HTPB"));
    const std::vector<RegressionLaw> laws = builtInRegressionLaws(QStringLiteral("N2O"), QStringLiteral("HTPB"));
    ASSERT_FALSE(laws.empty());
    // The built-in laws, then User-defined (no library entries in a fresh database).
    ASSERT_EQ(hp.hybridLawCombo->count(), int(laws.size()) + 1);
    EXPECT_EQ(hp.hybridLawCombo->itemText(hp.hybridLawCombo->count() - 1), QStringLiteral("User-defined"));
    EXPECT_EQ(hp.hybridLawCombo->currentData().toString(), QStringLiteral("HTPB-N2O-REZAEI"));
    // The basis combo is disabled and the coefficient is read-only, so the numbers of a library
    // law can be read but not changed under its id.
    EXPECT_TRUE(hp.hybridLawCoefficientEdit->isReadOnly());
    EXPECT_FALSE(hp.hybridLawBasisCombo->isEnabled());
    EXPECT_TRUE(hp.hybridLawNoteLabel->text().startsWith(QStringLiteral("Built-in law. Choose User-defined")));

    const QList<SimpleChartSeries>& series = hp.hybridLawChart->series();
    ASSERT_EQ(series.size(), int(laws.size()));
    // Series i belongs to law i, so the chart must keep the order of builtInRegressionLaws. Only
    // the law in use is solid, which is how the search below finds it.
    for (int i = 0; i < series.size(); ++i)
        EXPECT_EQ(series[i].dashed, laws[std::size_t(i)].builtInId != QLatin1String("HTPB-N2O-REZAEI")) << i;
    // The chosen law's curve, r = a·(G/10)ⁿ mm/s, over its tested flux: a power law, so the rate at
    // the geometric middle of the range is the geometric mean of the end rates.
    const auto chosen = std::find_if(series.begin(), series.end(), [](const SimpleChartSeries& s) { return !s.dashed; });
    ASSERT_NE(chosen, series.end());
    // With 61 points the indices run from 0 to 60 and point 30 is the exact middle. The sizes are
    // asserted first because points[30] is read further down.
    ASSERT_EQ(chosen->points.size(), 61);
    const auto rate = [](double g) { return 0.3977 * std::pow(g / 10.0, 0.3667); };
    EXPECT_NEAR(chosen->points.front().x(), 32.4, 1e-9);
    EXPECT_NEAR(chosen->points.front().y(), rate(32.4), 1e-9);
    EXPECT_NEAR(chosen->points.front().y(), 0.612, 0.0005);
    EXPECT_NEAR(chosen->points.back().y(), 0.990, 0.0005);
    // With end rates of about 0.612 and 0.990 the middle must be near sqrt(0.612 · 0.990) = 0.778.
    // The arithmetic mean, 0.801, would fail, so this also proves that the flux steps are
    // geometric and not even.
    EXPECT_NEAR(chosen->points[30].y(), std::sqrt(chosen->points.front().y() * chosen->points.back().y()), 1e-9);
    EXPECT_TRUE(hp.hybridTableNoteLabel->text().startsWith(QStringLiteral("Thermochemistry table: O/F ")));
}

TEST_F(HybridPropellantsPage, OxygenWithHtpbShowsTheSpreadOfItsThreeLaws)
{
    HybridPages& hp = pages();
    chooseData(hp.hybridOxidizerCombo, QStringLiteral("GOX"));
    EXPECT_EQ(window->project.hybrid.oxidizer, QStringLiteral("GOX"));
    const std::vector<RegressionLaw> laws = builtInRegressionLaws(QStringLiteral("GOX"), QStringLiteral("HTPB"));
    // Asserted and not merely expected, since front() on an empty vector is undefined.
    ASSERT_EQ(laws.size(), 3u);
    // The nitrous law gave way to the pair's first law.
    EXPECT_EQ(window->project.hybrid.regressionLaw.builtInId, laws.front().builtInId);
    EXPECT_EQ(hp.hybridLawChart->series().size(), 3);
    // The percentage belongs to the unrounded rates. The printed ends alone would give 1.59 / 1.23
    // = 1.293, or 29 %, so working it out from the rounded text would fail here.
    EXPECT_EQ(hp.hybridLawChartNoteLabel->text(),
              QStringLiteral("At 230 kg/m\u00b2\u00b7s, inside every law's tested range, the 3 laws give 1.23 to 1.59 "
                             "mm/s: the highest is 28 % above the lowest."));
    // Liquid oxygen burns HTPB by the same laws.
    const QStringList gox = itemTexts(hp.hybridLawCombo);
    // GOX and LOX must offer the same texts in the same order, and the law taken over from GOX
    // must still be selected after the switch.
    chooseData(hp.hybridOxidizerCombo, QStringLiteral("LOX"));
    EXPECT_EQ(itemTexts(hp.hybridLawCombo), gox);
    EXPECT_EQ(window->project.hybrid.regressionLaw.builtInId, laws.front().builtInId);
}

TEST_F(HybridPropellantsPage, AFuelSwitchReplacesABuiltInLawAndKeepsTheUsersOwn)
{
    HybridPages& hp = pages();
    // p is a local copy that the combos do not touch. It still says PMMA after the first switch,
    // so showing it again below makes HDPE a real change the second time too.
    ProjectData p = example();
    p.hybrid.oxidizer = QStringLiteral("GOX");
    p.hybrid.fuel = QStringLiteral("PMMA");
    p.hybrid.regressionLaw = builtInRegressionLaws(p.hybrid.oxidizer, p.hybrid.fuel).front();
    show(p);
    chooseData(hp.hybridFuelCombo, QStringLiteral("HDPE"));
    const std::vector<RegressionLaw> hdpe = builtInRegressionLaws(QStringLiteral("GOX"), QStringLiteral("HDPE"));
    ASSERT_FALSE(hdpe.empty());
    // The PMMA law has no place under HDPE, so the first law of the new pair takes over, and the
    // project counts as modified.
    EXPECT_EQ(window->project.hybrid.regressionLaw.builtInId, hdpe.front().builtInId);
    EXPECT_TRUE(window->projectModified);

    p.hybrid.regressionLaw = ownLaw();
    show(p);
    chooseData(hp.hybridFuelCombo, QStringLiteral("HDPE"));
    // The whole hybrid input is compared as JSON. The expected value is p with only the fuel
    // replaced, so a switch that also touched the user's law, or any other stored field, would
    // fail.
    EXPECT_EQ(json(window->project.hybrid), [&] {
        HybridMotorInputs in = p.hybrid;
        in.fuel = QStringLiteral("HDPE");
        return json(in);
    }());
}

TEST_F(HybridPropellantsPage, APairWithoutLawsSaysSo)
{
    HybridPages& hp = pages();
    chooseData(hp.hybridFuelCombo, QStringLiteral("PMMA"));
    // The example's nitrous law does not fit PMMA and no library law can replace it. The id is
    // therefore cleared, and the combo is left with User-defined alone.
    EXPECT_TRUE(window->project.hybrid.regressionLaw.builtInId.isEmpty());
    EXPECT_EQ(hp.hybridLawNoteLabel->text(),
              QStringLiteral("This build has no published regression law for nitrous oxide with PMMA. Enter one with its "
                             "source: a, n, the units of a and the oxidizer flux range of the tests."));
    EXPECT_EQ(hp.hybridLawChartNoteLabel->text(), QStringLiteral("No published law for this pair is in this build."));
    EXPECT_TRUE(hp.hybridLawChart->series().isEmpty());
    EXPECT_EQ(itemTexts(hp.hybridLawCombo), QStringList{QStringLiteral("User-defined")});
}

TEST_F(HybridPropellantsPage, UserDefinedMakesAnEditableCopyOfTheBuiltInLaw)
{
    HybridPages& hp = pages();
    // The law is copied before the choice so that the numbers can be compared with it afterwards.
    // The id is a fixed one that the example is known to use.
    const RegressionLaw builtIn = *findBuiltInRegressionLaw(QStringLiteral("HTPB-N2O-REZAEI"));
    chooseText(hp.hybridLawCombo, QStringLiteral("User-defined"));
    const RegressionLaw& law = window->project.hybrid.regressionLaw;
    EXPECT_TRUE(law.builtInId.isEmpty());
    RegressionLaw expected = builtIn;
    // The id is the only difference allowed: name, numbers, source and conditions must all carry
    // over as the starting point for editing.
    expected.builtInId.clear();
    EXPECT_EQ(regressionLawJson(law), regressionLawJson(expected));
    EXPECT_FALSE(hp.hybridLawCoefficientEdit->isReadOnly());
    EXPECT_TRUE(hp.hybridLawBasisCombo->isEnabled());
    EXPECT_EQ(hp.hybridLawNoteLabel->text(),
              QStringLiteral("User-defined law. KVR has not checked these values against their source."));
    // The user's copy is drawn solid beside the dashed built-in laws.
    const QList<SimpleChartSeries>& series = hp.hybridLawChart->series();
    ASSERT_FALSE(series.isEmpty());
    EXPECT_EQ(series.back().name, QStringLiteral("User-defined"));
    EXPECT_FALSE(series.back().dashed);
    // The bound i + 1 < size leaves out the last series, which is the user's own. It also stays
    // correct for a list of one, where the loop does not run.
    for (int i = 0; i + 1 < series.size(); ++i)
        EXPECT_TRUE(series[i].dashed);
    // A range of 0 to 0 draws no curve of the user's.
    type(hp.hybridLawFluxMinEdit, QStringLiteral("0"));
    type(hp.hybridLawFluxMaxEdit, QStringLiteral("0"));
    // Sent once more when both ends hold 0, so that the chart is redrawn from the finished range
    // and not from a half-typed one.
    emit hp.hybridLawFluxMaxEdit->textEdited(hp.hybridLawFluxMaxEdit->text());
    for (const SimpleChartSeries& s : hp.hybridLawChart->series())
        EXPECT_NE(s.name, QStringLiteral("User-defined"));
}

TEST_F(HybridPropellantsPage, OwnFuelDensityTakesTheBuiltInValueToStartFrom)
{
    HybridPages& hp = pages();
    EXPECT_FALSE(hp.hybridOwnDensityCheck->isChecked());
    EXPECT_EQ(hp.hybridFuelDensityEdit->text(), QStringLiteral("930"));
    EXPECT_TRUE(hp.hybridFuelDensityEdit->isReadOnly());
    hp.hybridOwnDensityCheck->setChecked(true);
    // A stored density of 0 means that the built-in value applies. Ticking the box writes the 930
    // on show into the project, and unticking it further down puts the 0 back while the field
    // shows 930 again.
    EXPECT_EQ(window->project.hybrid.fuelDensityKgM3, 930.0);
    // The source starts empty, since a number that is now the user's own must not carry a source
    // the user has not given.
    EXPECT_TRUE(window->project.hybrid.fuelDensitySource.isEmpty());
    EXPECT_TRUE(hp.hybridDensitySourceEdit->text().isEmpty());
    EXPECT_FALSE(hp.hybridFuelDensityEdit->isReadOnly());
    EXPECT_FALSE(hp.hybridDensitySourceEdit->isReadOnly());
    type(hp.hybridFuelDensityEdit, QStringLiteral("918.5"));
    type(hp.hybridDensitySourceEdit, QStringLiteral("Grain weighed and measured"));
    ProjectData back = readBack();
    EXPECT_EQ(back.hybrid.fuelDensityKgM3, 918.5);
    EXPECT_EQ(back.hybrid.fuelDensitySource, QStringLiteral("Grain weighed and measured"));
    hp.hybridOwnDensityCheck->setChecked(false);
    EXPECT_EQ(window->project.hybrid.fuelDensityKgM3, 0.0);
    EXPECT_EQ(hp.hybridFuelDensityEdit->text(), QStringLiteral("930"));
    EXPECT_TRUE(hp.hybridFuelDensityEdit->isReadOnly());
}

TEST_F(HybridPropellantsPage, UnknownIdsStayAndShowAsSuch)
{
    HybridPages& hp = pages();
    ProjectData p = example();
    p.hybrid.fuel = QStringLiteral("Paraffin-X");
    p.hybrid.regressionLaw = RegressionLaw();
    // The id is set on a default law, so the page has no numbers to fall back on and can only
    // report the name.
    p.hybrid.regressionLaw.builtInId = QStringLiteral("NOT-IN-THIS-BUILD");
    show(p);
    EXPECT_EQ(hp.hybridFuelCombo->currentText(), QStringLiteral("Paraffin-X (no data in this build)"));
    EXPECT_EQ(hp.hybridTableNoteLabel->text(), QStringLiteral("No thermochemistry table for this pair in this build."));
    EXPECT_EQ(hp.hybridLawCombo->currentText(), QStringLiteral("User-defined"));
    EXPECT_EQ(hp.hybridLawNoteLabel->text(),
              QStringLiteral("This project names the built-in law \"NOT-IN-THIS-BUILD\", which this build does not have. "
                             "Choose another law or User-defined."));
    // Without a built-in density to start from the box does not stay ticked.
    hp.hybridOwnDensityCheck->setChecked(true);
    EXPECT_EQ(window->project.hybrid.fuelDensityKgM3, 0.0);
    EXPECT_FALSE(hp.hybridOwnDensityCheck->isChecked());
    // Showing the project and reading it back must not replace ids this build does not know;
    // otherwise merely opening and saving would lose them.
    const ProjectData back = readBack();
    EXPECT_EQ(back.hybrid.fuel, QStringLiteral("Paraffin-X"));
    EXPECT_EQ(back.hybrid.regressionLaw.builtInId, QStringLiteral("NOT-IN-THIS-BUILD"));
    // A second showing leaves one placeholder, not two.
    show(back);
    // The unknown fuel adds one entry to the known ones. If old placeholders were not removed when
    // the combo is refilled, the count would grow with each showing.
    EXPECT_EQ(hp.hybridFuelCombo->count(), int(hybridFuels().size()) + 1);
}

TEST_F(HybridPropellantsPage, LawsComeBackExactlyInBothUnitSystems)
{
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        ProjectData p = example();
        show(p);
        // A built-in law is stored as its id alone.
        ProjectData back = readBack();
        EXPECT_EQ(regressionLawJson(back.hybrid.regressionLaw), regressionLawJson(p.hybrid.regressionLaw));
        // The name stays empty although the page displays the law, which shows that the library
        // text is not copied into the project.
        EXPECT_EQ(back.hybrid.regressionLaw.name, QString());
        p.hybrid.regressionLaw = ownLaw();
        p.hybrid.fuelDensityKgM3 = 921.1234567;
        p.hybrid.fuelDensitySource = QStringLiteral("Supplier sheet");
        show(p);
        back = readBack();
        EXPECT_EQ(regressionLawJson(back.hybrid.regressionLaw), regressionLawJson(p.hybrid.regressionLaw));
        EXPECT_EQ(back.hybrid.fuelDensityKgM3, p.hybrid.fuelDensityKgM3);
        // The law and the density must match exactly. The remaining inputs pass through fields
        // with units and are allowed a tolerance of 5e-6.
        EXPECT_EQ(changes(back.hybrid, p.hybrid, 5e-6), QStringList());
        // The law and the density have no unit: a unit switch does not touch them.
        useUnits(system == EngineeringUnitSystem::Si ? EngineeringUnitSystem::UsCustomary : EngineeringUnitSystem::Si);
        back = readBack();
        EXPECT_EQ(regressionLawJson(back.hybrid.regressionLaw), regressionLawJson(p.hybrid.regressionLaw));
        EXPECT_EQ(back.hybrid.fuelDensityKgM3, p.hybrid.fuelDensityKgM3);
        useUnits(system);
    }
}

TEST_F(HybridPropellantsPage, AnEmptyCoefficientReadsAsNotANumber)
{
    HybridPages& hp = pages();
    chooseText(hp.hybridLawCombo, QStringLiteral("User-defined"));
    type(hp.hybridLawCoefficientEdit, QString());
    type(hp.hybridLawExponentEdit, QStringLiteral("abc"));
    const ProjectData back = readBack();
    // NaN is unequal even to itself, so isnan is the only usable check. An empty field and the
    // text abc must both give NaN and not 0, which would pass for a typed number.
    EXPECT_TRUE(std::isnan(back.hybrid.regressionLaw.coefficient));
    EXPECT_TRUE(std::isnan(back.hybrid.regressionLaw.exponent));
    // Lenient fields leave no message behind.
    EXPECT_TRUE(window->unparsableFieldMessages.isEmpty());
}

} // namespace
} // namespace thlm::test
