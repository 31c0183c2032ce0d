// The motor a flight flies, on a real window: the import of a motor file (choice among several,
// Cancel, a curve that cannot fly, a file too large), the switch between the project's motor and
// the file, and the texts of the "Commercial motor" cards.
#include "flight_window.h"

#include "pages/flight/motor_file_import.h"
#include "pages/flight/motor_file_label.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace thlm::test {
namespace {

const QString kFixtures = QStringLiteral(THLM_TEST_FIXTURES);

using FlightMotorSourceOnTab = FlightWindow;

QStringList cardTexts(MainWindow& window, bool compact)
{
    QStringList texts;
    for (const CommercialMotorPanel& panel : window.flightPages->commercialMotorPanels)
        if (panel.compact == compact && panel.summary)
            texts << panel.summary->text();
    return texts;
}

TEST_F(FlightMotorSourceOnTab, ImportOffersAChoiceAndCancelChangesNothing)
{
    answerFile = kFixtures + QStringLiteral("/two_motors.eng");
    QStringList offered;
    window->motorChoiceDialogHook = [&offered](const QStringList& summaries) {
        offered = summaries;
        return QString();
    };
    window->importMotorFileFromUi(false);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(window->project.flight.motorFile.timeS.empty());
    EXPECT_EQ(window->project.flight.motorSource, FlightMotorSource::Project);
    window->motorChoiceDialogHook = [](const QStringList& summaries) { return summaries.value(1); };
    window->importMotorFileFromUi(false);
    EXPECT_EQ(window->project.flight.motorFile.name, QStringLiteral("I200"));
    EXPECT_EQ(window->project.flight.motorSource, FlightMotorSource::File);
    EXPECT_EQ(pages().motorSourceCombo->currentIndex(), 1);
    // The sustainer's motor leaves the flight's motor source as it was.
    window->setFlightMotorSourceFromUi(false);
    window->motorChoiceDialogHook = [](const QStringList& summaries) { return summaries.value(0); };
    window->importMotorFileFromUi(true);
    EXPECT_EQ(window->project.flight.stage2.motor.name, QStringLiteral("H100"));
    EXPECT_EQ(window->project.flight.motorSource, FlightMotorSource::Project);
    EXPECT_TRUE(window->testMotorFileLabels().endsWith(motorFileLabelOrNone(window->project.flight.stage2.motor, true)));
}

TEST_F(FlightMotorSourceOnTab, UnflyableAndOversizedFilesAreRefusedWithTheirReasons)
{
    answerFile = kFixtures + QStringLiteral("/unflyable.eng");
    window->importMotorFileFromUi(false);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Import motor file: This motor cannot be flown:\n"))) << boxes[0].toStdString();
    // A file over 16 MiB is refused before it is read.
    const QString big = folder.filePath(QStringLiteral("big.eng"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMotorImportMaxBytes + 1));
    }
    answerFile = big;
    window->importMotorFileFromUi(false);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(window->project.flight.motorFile.timeS.empty());
    answerFile.clear();
    window->importMotorFileFromUi(false);
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(FlightMotorSourceOnTab, CardsSayWhatTheFlightFlies)
{
    EXPECT_EQ(cardTexts(*window, true), QStringList{QStringLiteral("None chosen.")});
    for (const QString& text : cardTexts(*window, false))
        EXPECT_EQ(text, QStringLiteral("None chosen. Flight flies this project's motor."));
    // "Motor file" with none chosen: every card says so, and only "Fly this project's motor" shows.
    pages().motorSourceCombo->setCurrentIndex(1);
    for (const QString& text : cardTexts(*window, true) + cardTexts(*window, false))
        EXPECT_EQ(text, QStringLiteral("Flight is set to fly a motor file; none is chosen."));
    for (const CommercialMotorPanel& panel : pages().commercialMotorPanels)
        if (!panel.compact) {
            EXPECT_TRUE(panel.flyChosenButton->isHidden());
            EXPECT_FALSE(panel.flyOwnButton->isHidden());
        } else {
            EXPECT_EQ(panel.flyChosenButton, nullptr);
        }
    // Two stages, nothing chosen, the project's motor flown.
    pages().motorSourceCombo->setCurrentIndex(0);
    window->readFlightFromUi();
    window->project.flight.stage2.enabled = true;
    window->applyFlightToUi();
    for (const QString& text : cardTexts(*window, false))
        EXPECT_EQ(text, QStringLiteral("None chosen. The booster flies this project's motor.<br>Sustainer: no motor file chosen"));
    EXPECT_EQ(cardTexts(*window, true).value(0), QStringLiteral("Booster: this project's motor<br>Sustainer: no motor file chosen"));
}

TEST_F(FlightMotorSourceOnTab, AnImportedFileIsFlownByTheCardsAndTheComboAlike)
{
    answerFile = kFixtures + QStringLiteral("/two_motors.eng");
    window->motorChoiceDialogHook = [](const QStringList& summaries) { return summaries.value(0); };
    window->importMotorFileFromUi(false);
    const QString full = cardTexts(*window, false).value(0);
    EXPECT_TRUE(full.contains(QStringLiteral("Imported from two_motors.eng"))) << full.toStdString();
    EXPECT_TRUE(full.endsWith(QStringLiteral("Flown in Flight."))) << full.toStdString();
    EXPECT_TRUE(cardTexts(*window, true).value(0).endsWith(QStringLiteral("<br>Flown in Flight")));
    window->setFlightMotorSourceFromUi(false);
    EXPECT_EQ(pages().motorSourceCombo->currentIndex(), 0);
    EXPECT_TRUE(cardTexts(*window, false).value(0).endsWith(QStringLiteral("Chosen, not flown: Flight flies this project's motor.")));
    EXPECT_TRUE(window->projectModified);
}

TEST_F(FlightMotorSourceOnTab, TheCatalogueCacheSitsBesideTheDatabase)
{
    EXPECT_EQ(window->motorCatalogCacheDirectory(), folder.path() + QStringLiteral("/motor_catalog"));
}

} // namespace
} // namespace thlm::test
