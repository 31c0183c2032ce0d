// Every number field of the liquid pages: the texts it shows, its read back in both unit systems,
// and bad input (letters, blanks, "nan", "1e999") reported under its own name with the previous
// value kept.

#include "app/selftests/window/liquid_definition_selftest.h"
#include "ui/page_building.h"
#include "project/project_json.h"
#include "tests/pages/liquid_definition/definition_window.h"
#include "project/json_differences.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QValidator>

namespace thlm {
namespace {

using test::DefinitionWindow;
using Field = QLineEdit* LiquidDefinitionPages::*;

// Pairs a field with its reported name. A pointer to member needs no page object, so the table can
// be constant and is applied to the current pages with p.*named.field.
struct NamedField {
    Field field;
    const char* label;
};

// The 66 number fields with the names under which a read reports them.
const NamedField kFields[] = {
    {&LiquidDefinitionPages::relaxationFactorEdit, "Under-relaxation factor"},
    {&LiquidDefinitionPages::maxIterationsEdit, "Max iterations"},
    {&LiquidDefinitionPages::oxidizerDpFractionEdit, "Oxidizer \u0394P/Pc"},
    {&LiquidDefinitionPages::fuelDpFractionEdit, "Fuel \u0394P/Pc"},
    {&LiquidDefinitionPages::oxidizerInletPressureEdit, "Oxidizer injector inlet P"},
    {&LiquidDefinitionPages::fuelInletPressureEdit, "Fuel injector inlet P"},
    {&LiquidDefinitionPages::supplyPressureEdit, "Supply pressure"},
    {&LiquidDefinitionPages::supplyLineLossEdit, "Line loss fraction (est.)"},
    {&LiquidDefinitionPages::supplyValveLossEdit, "Valve loss fraction (est.)"},
    {&LiquidDefinitionPages::targetThrustEdit, "Target Thrust"},
    {&LiquidDefinitionPages::knownMassFlowEdit, "Total Mass Flow"},
    {&LiquidDefinitionPages::knownThroatDiameterEdit, "Throat Diameter"},
    {&LiquidDefinitionPages::chamberPressureEdit, "Chamber Pressure"},
    {&LiquidDefinitionPages::ambientPressureEdit, "Ambient Pressure"},
    {&LiquidDefinitionPages::expansionRatioEdit, "Expansion Ratio"},
    {&LiquidDefinitionPages::mixtureRatioEdit, "Mixture Ratio (O/F)"},
    {&LiquidDefinitionPages::oxidizerInletTempEdit, "Oxidizer Inlet Temp"},
    {&LiquidDefinitionPages::fuelInletTempEdit, "Fuel Inlet Temp"},
    {&LiquidDefinitionPages::feedTankPressureEdit, "Feed Tank Pressure"},
    {&LiquidDefinitionPages::injectorDpFractionEdit, "Injector \u0394P Fraction"},
    {&LiquidDefinitionPages::lineLossEdit, "Line Loss Fraction"},
    {&LiquidDefinitionPages::valveLossEdit, "Valve Loss Fraction"},
    {&LiquidDefinitionPages::tankMarginEdit, "Tank Margin Fraction"},
    {&LiquidDefinitionPages::oxidizerCdEdit, "Oxidizer Cd"},
    {&LiquidDefinitionPages::fuelCdEdit, "Fuel Cd"},
    {&LiquidDefinitionPages::injectorFaceDiameterEdit, "Injector Face Diameter"},
    {&LiquidDefinitionPages::oxidizerHoleCountEdit, "Oxidizer Orifice Count"},
    {&LiquidDefinitionPages::fuelHoleCountEdit, "Fuel Orifice Count"},
    {&LiquidDefinitionPages::oxidizerHoleDiameterEdit, "Oxidizer Orifice Diameter"},
    {&LiquidDefinitionPages::fuelHoleDiameterEdit, "Fuel Orifice Diameter"},
    {&LiquidDefinitionPages::oxidizerJetAngleEdit, "Oxidizer Jet Angle"},
    {&LiquidDefinitionPages::fuelJetAngleEdit, "Fuel Jet Angle"},
    {&LiquidDefinitionPages::impingementDistanceEdit, "Impingement Distance"},
    {&LiquidDefinitionPages::injectorLdEdit, "Injector L/D"},
    {&LiquidDefinitionPages::characteristicLengthEdit, "Characteristic Length (L*)"},
    {&LiquidDefinitionPages::contractionRatioEdit, "Contraction Ratio"},
    {&LiquidDefinitionPages::minChamberLdEdit, "Chamber Min L/D"},
    {&LiquidDefinitionPages::convergingAngleEdit, "Converging Angle"},
    {&LiquidDefinitionPages::nozzleHalfAngleEdit, "Nozzle Half-Angle"},
    {&LiquidDefinitionPages::bellExitAngleEdit, "Bell Exit Angle"},
    {&LiquidDefinitionPages::bellLengthFractionEdit, "Bell Length Fraction"},
    {&LiquidDefinitionPages::combustionEfficiencyEdit, "Combustion Efficiency"},
    {&LiquidDefinitionPages::nozzleEfficiencyEdit, "Nozzle Efficiency"},
    {&LiquidDefinitionPages::hotWallThicknessEdit, "Hot Wall Thickness"},
    {&LiquidDefinitionPages::channelCountEdit, "Channel Count"},
    {&LiquidDefinitionPages::channelWidthEdit, "Channel Width"},
    {&LiquidDefinitionPages::channelDepthEdit, "Channel Depth"},
    {&LiquidDefinitionPages::landWidthEdit, "Land Width"},
    {&LiquidDefinitionPages::jacketThicknessEdit, "Jacket Thickness"},
    {&LiquidDefinitionPages::coolantInletTempEdit, "Coolant Inlet Temperature"},
    {&LiquidDefinitionPages::filmFractionEdit, "Film Cooling Fraction"},
    {&LiquidDefinitionPages::filmInletTempEdit, "Film Inlet Temperature"},
    {&LiquidDefinitionPages::burnDurationEdit, "Burn Duration"},
    {&LiquidDefinitionPages::blowdownUllageEdit, "Blowdown Ullage Fraction"},
    {&LiquidDefinitionPages::blowdownPolytropicEdit, "Blowdown Polytropic Index"},
    {&LiquidDefinitionPages::blowdownUllageTempEdit, "Blowdown Ullage Temperature"},
    {&LiquidDefinitionPages::bottlePressureEdit, "Bottle Pressure"},
    {&LiquidDefinitionPages::bottleTempEdit, "Bottle Temperature"},
    {&LiquidDefinitionPages::regulatedUllageEdit, "Regulated Ullage Fraction"},
    {&LiquidDefinitionPages::pumpInletPressureEdit, "Pump Inlet Pressure"},
    {&LiquidDefinitionPages::turbopumpEfficiencyEdit, "Turbopump Efficiency"},
    {&LiquidDefinitionPages::safetyFactorEdit, "Mass Safety Factor"},
    {&LiquidDefinitionPages::fittingFactorEdit, "Fitting Factor"},
    {&LiquidDefinitionPages::engineMassMultiplierEdit, "Engine Mass Multiplier"},
    {&LiquidDefinitionPages::feedHardwareFractionEdit, "Feed Hardware Fraction"},
    {&LiquidDefinitionPages::massMarginEdit, "Mass Margin (%)"},
};

// The project as compact JSON bytes. Qt keeps object keys sorted, so equal projects give equal
// bytes, and one comparison covers every value that projectToJson() writes.
QByteArray body(const ProjectData& project)
{
    return QJsonDocument(projectToJson(project)).toJson(QJsonDocument::Compact);
}

class PageFields : public DefinitionWindow {};

TEST_F(PageFields, ShowTheTextsOfTheirFormsAndReadBackWhatTheyShowed)
{
    LiquidDefinitionPages& p = pages();
    ProjectData project;
    project.filmCoolingFuelFraction = 0.05;
    // Has more digits than the field shows, so this value must lose some of them on the way
    // through the page.
    project.coupledRelaxationFactor = 0.123456789;
    show(project);
    // Pressures are shown in MPa: 101325 Pa becomes 0.101325.
    EXPECT_EQ(p.ambientPressureEdit->text(), QStringLiteral("0.101325"));
    EXPECT_EQ(p.filmFractionEdit->text(), QStringLiteral("0.05"));
    // The margin is stored as a fraction and shown in percent, so 0.1 reads as 10.
    EXPECT_EQ(p.massMarginEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(p.relaxationFactorEdit->text(), QStringLiteral("0.123457"));
    EXPECT_EQ(p.maxIterationsEdit->text(), QStringLiteral("200"));
    // Zero is shown as a bare "0" without decimals, and stays so after the change of units below.
    EXPECT_EQ(p.injectorFaceDiameterEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(p.bottlePressureEdit->text(), QStringLiteral("30.000"));
    // What the fields show is what is read: the six digits of the relaxation factor, and every
    // unit field within 1e-7 of the value it was shown for.
    ProjectData shown = project;
    // The expected project takes over the rounded factor, because the read goes by the text and
    // not by the value that was shown.
    shown.coupledRelaxationFactor = 0.123457;
    window->readProjectFromUi();
    EXPECT_TRUE(window->unparsableFieldMessages.isEmpty());
    EXPECT_EQ(window->project.coupledRelaxationFactor, 0.123457);
    // An empty list means that no value differs beyond the tolerance, which leaves room for the
    // digits lost in the texts.
    EXPECT_EQ(jsonDifferences(projectToJson(window->project), projectToJson(shown), 1e-7), QStringList());

    useUnits(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(p.ambientPressureEdit->text(), QStringLiteral("14.69595"));
    EXPECT_EQ(p.injectorFaceDiameterEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(p.chamberPressureLabel->text(), QStringLiteral("Target chamber pressure (psi)"));
    window->readProjectFromUi();
    // 101325 Pa is 14.6959488 psi and is shown as 14.69595, which reads back as about 101325.008
    // Pa. That is a relative error of 8.3e-8, so the 1e-7 allowed below leaves little room for
    // fewer digits.
    EXPECT_DOUBLE_EQ(window->project.ambientPressurePa, 14.69595 * 6894.757293168);
    EXPECT_EQ(jsonDifferences(projectToJson(window->project), projectToJson(shown), 1e-7), QStringList());

    // Typed values are read in the shown units; the margin in percent.
    type(p.massMarginEdit, QStringLiteral("12.5"));
    type(p.ambientPressureEdit, QStringLiteral("14.69595"));
    // Whole-number fields round to the nearest integer: 12.6 has to give 13, where cutting off the
    // decimals would give 12.
    type(p.maxIterationsEdit, QStringLiteral("12.6"));
    window->readProjectFromUi();
    EXPECT_DOUBLE_EQ(window->project.massBudget.massMarginFraction, 0.125);
    EXPECT_NEAR(window->project.ambientPressurePa, 101325.0, 101325.0 * 1e-7);
    EXPECT_EQ(window->project.coupledMaxIterations, 13);
    // The general discharge coefficient has no entry of its own in the field table; after a read
    // it equals the oxidizer's.
    EXPECT_EQ(window->project.dischargeCoefficient, window->project.oxidizerDischargeCoefficient);
}

TEST_F(PageFields, EveryFieldReportsBadTextUnderItsNameAndKeepsItsValue)
{
    LiquidDefinitionPages& p = pages();
    const ProjectData changed = everyLiquidInputChanged();
    show(changed);
    // Read once before the snapshot, because showing a project rounds some values. Without this
    // the first comparison would catch that rounding instead of an effect of the bad text.
    window->readProjectFromUi();
    const QByteArray before = body(window->project);
    // Each of the 66 fields gets the seven bad texts in turn, 462 reads in all, with the other
    // fields left valid.
    for (const NamedField& named : kFields) {
        QLineEdit* edit = p.*named.field;
        ASSERT_NE(edit, nullptr) << named.label;
        const QString shown = edit->text();
        // "nan" and "inf" are texts that Qt's own conversion accepts, so the read also needs a
        // check for finite values. "1e999" is well formed but too large for a double, and "1,5"
        // must not pass as a decimal comma.
        for (const char* bad : {"abc", "  ", "nan", "inf", "1e999", "1,5", "0x10"}) {
            edit->setText(QString::fromLatin1(bad));
            window->readProjectFromUi();
            // The message quotes the text without its outer blanks. A field of blanks only would
            // leave empty quotes, so it is reported as "(empty)".
            const QString trimmed = QString::fromLatin1(bad).trimmed();
            const QString expected =
                QStringLiteral("\u2022 %1: cannot parse \"%2\" as a number")
                    .arg(QString::fromUtf8(named.label), trimmed.isEmpty() ? QStringLiteral("(empty)") : trimmed);
            // The whole list is compared, so a second message, from another field or left over
            // from the read before, fails as well.
            EXPECT_EQ(window->unparsableFieldMessages, QStringList{expected}) << named.label << " " << bad;
            EXPECT_EQ(window->unparsableFields, QList<QLineEdit*>{edit}) << named.label;
            // The bytes cover the entire project, so this also catches a bad text in one field
            // that disturbs the value of another.
            EXPECT_EQ(body(window->project), before) << named.label << " " << bad;
        }
        // Puts the valid text back before the next field is tried; otherwise its reads would
        // report two fields.
        edit->setText(shown);
    }
    // With all texts valid again, a read must clear the messages of the last failure.
    window->readProjectFromUi();
    EXPECT_TRUE(window->unparsableFieldMessages.isEmpty());
}

TEST_F(PageFields, CheckedReadRefusesWithTheBoxAndOutlinesTheField)
{
    LiquidDefinitionPages& p = pages();
    const double before = window->project.chamberPressurePa;
    p.chamberPressureEdit->setText(QStringLiteral("ten"));
    QString text;
    // Set up before the checked read, because that call opens the box and needs an answer.
    answerNextBox(QMessageBox::Ok, &text);
    EXPECT_FALSE(window->readProjectFromUiChecked(QStringLiteral("Solve")));
    // The box takes rich text, so the quotes around the typed text arrive escaped as &quot;.
    EXPECT_TRUE(text.contains(QStringLiteral("Chamber Pressure: cannot parse &quot;ten&quot; as a number")))
        << text.toStdString();
    // The colour marks the field as the one to correct; the good read further down must remove it
    // again.
    EXPECT_TRUE(p.chamberPressureEdit->styleSheet().contains(QLatin1String("#bf1b1b")));
    EXPECT_EQ(window->project.chamberPressurePa, before);
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Solve blocked: 1 field(s) could not be parsed \u2014 fix the highlighted fields."));
    type(p.chamberPressureEdit, QStringLiteral("0.9"));
    EXPECT_TRUE(window->readProjectFromUiChecked(QStringLiteral("Solve")));
    EXPECT_TRUE(p.chamberPressureEdit->styleSheet().isEmpty());
    // 0.9 MPa is 900000 Pa, which also shows that the corrected text reached the project.
    EXPECT_EQ(window->project.chamberPressurePa, 900000.0);
    // An emphasised known input gets its emphasis back once corrected.
    p.targetThrustEdit->setText(QStringLiteral("x"));
    answerNextBox(QMessageBox::Ok);
    EXPECT_FALSE(window->readProjectFromUiChecked(QStringLiteral("Solve")));
    type(p.targetThrustEdit, QStringLiteral("15000"));
    EXPECT_TRUE(window->readProjectFromUiChecked(QStringLiteral("Solve")));
    // The chamber pressure field went back to an empty style sheet, but this one has a style of
    // its own. Simply clearing the error outline would lose the bold weight.
    EXPECT_TRUE(p.targetThrustEdit->styleSheet().contains(QLatin1String("font-weight: 600")));
}

TEST_F(PageFields, NegativeNumbersReadAndTheSolveRefusesThemWithoutACrash)
{
    LiquidDefinitionPages& p = pages();
    for (const NamedField& named : kFields)
        (p.*named.field)->setText(QStringLiteral("-3"));
    window->readProjectFromUi();
    // The read judges only whether a text is a number. Ranges are left to the input warnings and
    // the solve, so -3 goes into the project as -3 MPa and as a channel count of -3.
    EXPECT_TRUE(window->unparsableFieldMessages.isEmpty());
    EXPECT_EQ(window->project.chamberPressurePa, -3.0e6);
    EXPECT_EQ(window->project.channelCount, -3);
    window->refreshInputWarnings();
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false when
    // the page around it is not on screen.
    EXPECT_FALSE(window->inputWarningLabel->isHidden());
    EXPECT_TRUE(window->inputWarningLabel->text().contains(QStringLiteral("\u2715  ")));
    QString box;
    answerNextBox(QMessageBox::Ok, &box);
    window->solveCase();
    // The solve must stop before it produces a result; the box and the status line then say why.
    EXPECT_FALSE(window->hasResult);
    EXPECT_TRUE(box.startsWith(QLatin1String("<b>Solve blocked")));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve blocked: fix the highlighted input errors first."));
}

TEST_F(PageFields, ValidatorsReadTheCLocaleWhateverTheDefault)
{
    // In German the comma is the decimal sign and the dot groups thousands, so a validator that
    // followed the default locale would take "1,5" and misjudge "1.5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LiquidDefinitionPages& p = pages();
    // validate() takes the text and the cursor position by reference and may change both, so it
    // gets local copies. The field must have a validator.
    const auto state = [](QLineEdit* edit, const char* text) {
        QString t = QString::fromLatin1(text);
        int pos = 0;
        return edit->validator()->validate(t, pos);
    };
    for (QLineEdit* edit : {p.chamberPressureEdit, p.massMarginEdit, p.mixtureRatioEdit}) {
        ASSERT_NE(edit->validator(), nullptr);
        EXPECT_EQ(state(edit, "1.5"), QValidator::Acceptable);
        EXPECT_EQ(state(edit, "2.5e6"), QValidator::Acceptable);
        // Only "not acceptable" is asked for, since a validator may call such a text intermediate,
        // meaning unfinished, rather than invalid. Letters can never become a number, so they must
        // be invalid outright.
        EXPECT_NE(state(edit, "1,5"), QValidator::Acceptable);
        EXPECT_EQ(state(edit, "abc"), QValidator::Invalid);
    }
    EXPECT_EQ(state(p.channelCountEdit, "48"), QValidator::Acceptable);
    // The count has a lower and an upper bound: 0 and 100001 both fall outside.
    EXPECT_NE(state(p.channelCountEdit, "0"), QValidator::Acceptable);
    EXPECT_NE(state(p.channelCountEdit, "100001"), QValidator::Acceptable);
    // The fields the pass leaves free.
    EXPECT_EQ(p.relaxationFactorEdit->validator(), nullptr);
    EXPECT_EQ(p.oxidizerInletTempEdit->validator(), nullptr);
    EXPECT_EQ(p.minChamberLdEdit->validator(), nullptr);
    // The default locale applies to the whole process, so it is set back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(PageFields, KeysNoButtonCarriesCheckNothingAndReadBackAsTheFileHadThem)
{
    LiquidDefinitionPages& p = pages();
    ProjectData project;
    project.wallMaterial = QStringLiteral("Niobium C-103");
    project.regenCoolantSource = QStringLiteral("water");
    project.blowdownPressurantGas = QStringLiteral("Xe");
    project.regulatedPressurantGas = QStringLiteral("Ar");
    project.pumpFedCycle = QStringLiteral("Nuclear");
    // A key that looks like markup has to come back letter for letter, like any other unknown key.
    project.massBudget.tankMaterial = QStringLiteral("<b>Steel</b>");
    // Each of the six keys belongs to one of the button rows checked below, and none of those rows
    // has a button for it.
    show(project);
    for (const QList<QPushButton*>* row : {&p.wallMaterialButtons, &p.coolantSourceButtons, &p.blowdownGasButtons,
                                           &p.regulatedGasButtons, &p.pumpCycleButtons, &p.tankMaterialButtons})
        for (QPushButton* button : *row)
            EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
    window->readProjectFromUi();
    // With no button checked the read must keep the key the project came with. Falling back to a
    // first or default button would change a file merely by opening and saving it.
    EXPECT_EQ(jsonDifferences(projectToJson(window->project), projectToJson(project), 1e-7), QStringList());

    // A choice made on the page replaces the unknown key.
    p.wallMaterialButtons[2]->click();
    window->readProjectFromUi();
    EXPECT_EQ(window->project.wallMaterial, QStringLiteral("CuCrZr"));
    // The choice replaces only the key of its own row; the unknown pump cycle is still there after
    // the same read.
    EXPECT_EQ(window->project.pumpFedCycle, QStringLiteral("Nuclear"));
}

TEST_F(PageFields, ProgramPageTrimsTheNameKeepsTheNotesAndMarksOnlyModified)
{
    LiquidDefinitionPages& p = pages();
    // Solved first, so that there are current results which the edits below could wrongly mark as
    // stale.
    solve();
    window->projectModified = false;
    type(p.projectNameEdit, QStringLiteral("   "));
    p.programNotesEdit->setPlainText(QStringLiteral("  first\nsecond  "));
    // Name and notes are saved with the project but do not enter the solve, so editing them sets
    // the modified flag and leaves the results current.
    EXPECT_TRUE(window->projectModified);
    EXPECT_FALSE(window->resultsStale);
    window->readProjectFromUi();
    // A name of blanks only is empty after trimming and is replaced by the default name, so the
    // project always has one.
    EXPECT_EQ(window->project.projectName, QStringLiteral("Untitled Engine"));
    // Notes are free text: leading blanks, trailing blanks and the line break come back unchanged.
    EXPECT_EQ(window->project.notes, QStringLiteral("  first\nsecond  "));
    type(p.projectNameEdit, QStringLiteral("  Named  "));
    window->readProjectFromUi();
    EXPECT_EQ(window->project.projectName, QStringLiteral("Named"));
    ProjectData opened;
    opened.notes = QStringLiteral("from a file");
    show(opened);
    // Showing a project fills the same widgets as typing does, but it must not count as an edit.
    // The flag was set by the edits above and has to be false after show().
    EXPECT_FALSE(window->projectModified);
    EXPECT_EQ(p.programNotesEdit->toPlainText(), QStringLiteral("from a file"));
}

// Each shipped example's name reads whole in the name field at 1280 x 800: the field shows the
// same text from its first character as from its last, and the page needs no sideways scroll.
TEST_F(PageFields, TheNameFieldShowsEachExamplesWholeName)
{
    // The width decides whether a name fits, so the size is fixed first and the events are
    // processed to let the layout take it up.
    window->resize(1280, 800);
    QApplication::processEvents();
    LiquidDefinitionPages& p = pages();
    const QStringList files = QDir(QStringLiteral(":/examples")).entryList({QStringLiteral("*.json")}, QDir::Files);
    // An empty list would let the loop pass without checking a single name, for instance when the
    // resources are not linked in.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        QFile json(QStringLiteral(":/examples/") + file);
        ASSERT_TRUE(json.open(QIODevice::ReadOnly)) << file.toStdString();
        const ProjectData example = projectFromJson(QJsonDocument::fromJson(json.readAll()).object());
        ASSERT_FALSE(example.projectName.isEmpty()) << file.toStdString();
        show(example);
        // The page has to be on screen, with its layout done, before the field has its real width
        // and can be grabbed.
        window->showMainSection(QStringLiteral("Define"), 0);
        QApplication::processEvents();
        ASSERT_TRUE(p.projectNameEdit->isVisible());
        ASSERT_EQ(p.projectNameEdit->text(), example.projectName);
        // A line edit scrolls to keep its cursor in view. The first picture is taken with the
        // cursor at the start and the second with it at the end, so a name that is too long gives
        // two different pictures.
        p.projectNameEdit->home(false);
        const QImage first = p.projectNameEdit->grab().toImage();
        p.projectNameEdit->end(false);
        const QImage last = p.projectNameEdit->grab().toImage();
        EXPECT_EQ(first, last) << example.projectName.toStdString() << " in a field " << p.projectNameEdit->width()
                               << " px wide";
        // The field widens; its label keeps to one line beside it.
        for (QLabel* label : p.projectNameEdit->parentWidget()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Project name"))
                EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << example.projectName.toStdString();
        // Only the scroll areas around the name field matter; other pages may scroll sideways
        // without failing this test.
        for (QScrollArea* scroll : window->findChildren<QScrollArea*>())
            if (scroll->isAncestorOf(p.projectNameEdit))
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << example.projectName.toStdString();
    }
}

} // namespace
} // namespace thlm
