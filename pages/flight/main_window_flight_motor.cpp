// The motor a flight flies: the import of a motor file, a file chosen elsewhere, the switch
// between the project's motor and the file, the "Commercial motor" cards and the status after a
// Solve that flew a motor file.
#include "app/window/main_window.h"

#include "app/window/flight_texts.h"
#include "ui/page_building.h"
#include "motors/catalog/catalog_curves.h"
#include "motors/catalog/catalog_records.h"
#include "pages/flight/flight_pages.h"
#include "flight/pictures/flight_value_texts.h"
#include "pages/flight/motor_file_import.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Sets which motor the flight uses, from a file or from the project, and shows that choice on the
// motor cards. Both ways of changing it keep one order: read the page into the project, change the
// project, write it back to the page, then mark the case dirty and the results stale. The cards
// register their labels and buttons in a shared list, and one routine rewrites them all from the
// project being edited. The status after a solve reads the solved copy instead. A file motor
// counts as chosen once it has time samples.
bool motorChosen(const MotorFileData& file) { return !file.timeS.empty(); }

// A designed motor with nothing to burn: a solid without grain segments, a hybrid without a grain.
bool projectHasNoGrain(const ProjectData& project)
{
    if (project.engineType == EngineType::Solid)
        return project.solid.segments.isEmpty();
    // Written as a negated comparison so that a length that is not a number counts as no grain, as
    // zero and negative ones do.
    if (project.engineType == EngineType::Hybrid)
        return !(project.hybrid.grainLengthM > 0.0);
    // Other engine types have no grain to miss, so they are judged by their solve alone.
    return false;
}

} // namespace

// Runs in steps that can each end the import: pick a file, read it, pick one motor if there are
// several, check that it can fly. The project is touched only after the last of them.
void MainWindow::importMotorFileFromUi(bool sustainer)
{
    const QString caption = QStringLiteral("Import motor file");
    const QString filter = QStringLiteral("Motor files (*.eng *.rse);;All files (*)");
    const QString path = importFileDialogHook ? importFileDialogHook(caption, QDir::homePath(), filter)
                                              : QFileDialog::getOpenFileName(this, caption, QDir::homePath(), filter);
    if (path.isEmpty())
        return;
    const auto warn = [this, &caption](const QString& text) {
        if (flightWarningHook)
            flightWarningHook(caption, text);
        else
            QMessageBox::warning(this, caption, text);
    };
    const MotorFileImport read = readMotorFileForImport(path);
    if (!read.ok) {
        warn(read.error);
        return;
    }
    QString chosenSummary;
    // A file with one motor raises no question, and chosenSummary stays empty for the lookup
    // below.
    if (read.motors.size() > 1) {
        QStringList summaries;
        for (const MotorFileData& motor : read.motors)
            summaries << motorFileSummary(motor);
        bool accepted = false;
        if (motorChoiceDialogHook) {
            chosenSummary = motorChoiceDialogHook(summaries);
            // The hook has no accepted flag, so an empty answer stands for a cancelled dialog.
            accepted = !chosenSummary.isEmpty();
        } else {
            // The list starts at its first entry and is not editable, so an accepted answer is one
            // of the summaries.
            chosenSummary = QInputDialog::getItem(this, caption, QStringLiteral("The file has several motors:"), summaries,
                                                  0, false, &accepted);
        }
        if (!accepted)
            return;
    }
    const MotorFileData& motor = motorWithSummary(read.motors, chosenSummary);
    // Checked before the motor is stored, so one that cannot fly leaves the project's present
    // motor in place.
    const QString notFlyable = motorNotFlyableText(motor);
    if (!notFlyable.isEmpty()) {
        warn(notFlyable);
        return;
    }
    useMotorFile(motor, sustainer);
    // The motor is already in use here, so what the import left out is told in the status line and
    // not as a failure.
    const QString leftOut = motorImportedWarningText(motor);
    if (!leftOut.isEmpty())
        setStatus(leftOut);
}

void MainWindow::useMotorFile(const MotorFileData& file, bool sustainer)
{
    // The page is read before the motor is stored. Done afterwards, the read could put older page
    // values over it, and without it the write-back below could drop edits not yet in the project.
    readFlightFromUi();
    // A sustainer motor goes to the second stage and leaves the motor source alone; any other
    // motor also switches the flight to the file, so it is flown at once.
    if (sustainer) {
        project.flight.stage2.motor = file;
    } else {
        project.flight.motorFile = file;
        project.flight.motorSource = FlightMotorSource::File;
    }
    applyFlightToUi();
    markCaseDirty();
    markResultsStale();
}

void MainWindow::setFlightMotorSourceFromUi(bool useFile)
{
    // Without a chosen motor file there is nothing to switch to, so the request is dropped before
    // the page is read.
    if (useFile && !motorChosen(project.flight.motorFile))
        return;
    readFlightFromUi();
    const FlightMotorSource wanted = useFile ? FlightMotorSource::File : FlightMotorSource::Project;
    // Compared after the read, against the page's latest state. Asking for the source already set
    // must not make the results stale.
    if (project.flight.motorSource == wanted)
        return;
    project.flight.motorSource = wanted;
    applyFlightToUi();
    markCaseDirty();
    markResultsStale();
}

// Builds one card, in a short form for the define sidebar and a full form elsewhere. The card is
// added to the panel list in flightPages, so flightPages must exist before this is called.
QWidget* MainWindow::buildCommercialMotorCard(const QString& prefix)
{
    const bool compact = prefix == QLatin1String("defineSidebar");
    // uiCard sets this pointer through its last argument; the widgets below are added to that
    // layout.
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Commercial motor"),
                           compact ? QString()
                                   : QStringLiteral("A listed motor, flown in Flight with its own thrust curve and masses."),
                           body);
    CommercialMotorPanel panel;
    panel.compact = compact;
    panel.summary = new QLabel;
    panel.summary->setObjectName(QStringLiteral("commercialMotorSummary"));
    panel.summary->setWordWrap(true);
    // The summary is shown as rich text, so the texts put into it have names and file names
    // escaped first.
    panel.summary->setTextFormat(Qt::RichText);
    body->addWidget(panel.summary);
    auto* browse = new QPushButton(compact ? QStringLiteral("Browse motors\u2026")
                                           : QStringLiteral("Browse commercial motors\u2026"));
    browse->setObjectName(prefix + QStringLiteral("BrowseMotors"));
    browse->setToolTip(QStringLiteral("Motors listed by ") + catalogProviderName() +
                       QStringLiteral(", with the data files the app holds for them: choose one to fly it in Flight. The "
                                      "inputs here stay as they are."));
    connect(browse, &QPushButton::clicked, this, [this]() { browseCommercialMotorsFromUi(false); });
    // The compact card has only the browse button. Its two switch buttons are never made, which is
    // why the sync tests each pointer before using it.
    if (compact) {
        body->addWidget(browse);
    } else {
        auto* row = new QHBoxLayout;
        panel.flyChosenButton = new QPushButton(QStringLiteral("Fly the chosen motor"));
        panel.flyChosenButton->setObjectName(prefix + QStringLiteral("FlyMotorFile"));
        panel.flyOwnButton = new QPushButton(QStringLiteral("Fly this project's motor"));
        panel.flyOwnButton->setObjectName(prefix + QStringLiteral("FlyOwnMotor"));
        connect(panel.flyChosenButton, &QPushButton::clicked, this, [this]() { setFlightMotorSourceFromUi(true); });
        connect(panel.flyOwnButton, &QPushButton::clicked, this, [this]() { setFlightMotorSourceFromUi(false); });
        row->addWidget(browse);
        row->addWidget(panel.flyChosenButton);
        row->addWidget(panel.flyOwnButton);
        row->addStretch();
        body->addLayout(row);
    }
    // Appended before the sync, so that the sync also fills the new card.
    flightPages->commercialMotorPanels.append(panel);
    syncCommercialMotorPanels();
    return card;
}

// Texts that are the same for every card are worked out once, then each card picks its short or
// full wording. It reads the project being edited, so the cards follow a choice before the next
// solve.
void MainWindow::syncCommercialMotorPanels()
{
    const FlightInputs& in = project.flight;
    const MotorFileData& file = in.motorFile;
    const bool chosen = motorChosen(file);
    const bool flown = in.motorSource == FlightMotorSource::File;
    const bool two = in.stage2.enabled;
    const QString name = motorFileDisplayName(file).toHtmlEscaped();
    QString sustainerLine;
    if (two)
        sustainerLine = motorChosen(in.stage2.motor)
                            ? QStringLiteral("Sustainer: ") + motorFileDisplayName(in.stage2.motor).toHtmlEscaped() +
                                  QStringLiteral(" (motor file)")
                            : QStringLiteral("Sustainer: no motor file chosen");
    // A motor with a provider is named by provider and licence, one without by its file name, and
    // one with neither by a general phrase.
    const QString sourceLine =
        !file.source.provider.isEmpty()
            ? QStringLiteral("%1 data file, %2").arg(file.source.provider, catalogLicenseText(file.source.license)).toHtmlEscaped()
            : (file.fileName.isEmpty() ? QStringLiteral("a motor file")
                                       : QStringLiteral("Imported from %1").arg(file.fileName.toHtmlEscaped()));
    QString flownLine;
    // Being chosen and being flown are separate: the source can be set to a file while none is
    // chosen, and a chosen file can wait while the project's motor flies.
    if (flown)
        flownLine = !chosen ? QStringLiteral("Flight is set to fly a motor file; none is chosen.")
                            : (two ? QStringLiteral("Flown in Flight as the booster's motor.") : QStringLiteral("Flown in Flight."));
    else
        flownLine = two ? QStringLiteral("Chosen, not flown: the booster flies this project's motor.")
                        : QStringLiteral("Chosen, not flown: Flight flies this project's motor.");
    for (const CommercialMotorPanel& panel : flightPages->commercialMotorPanels) {
        if (!panel.summary)
            continue;
        QString text;
        if (!chosen)
            text = flown ? flownLine
                         : (panel.compact ? QStringLiteral("None chosen.")
                                          : QStringLiteral("None chosen. Flight flies this project's motor."));
        else if (panel.compact)
            text = QStringLiteral("<b>%1</b><br>%2").arg(name, flown ? QStringLiteral("Flown in Flight")
                                                                      : QStringLiteral("Chosen, not flown"));
        else
            text = QStringLiteral("<b>%1</b><br>Curve: %2<br>%3<br>%4")
                       .arg(name, motorFileSummary(file).toHtmlEscaped(), sourceLine, flownLine);
        // Two stages reword only the texts that must name the booster. A full card with a chosen
        // motor keeps its text, since flownLine already names the booster, and so does a flight
        // set to a file with none chosen. The sustainer line is then added in every case.
        if (two) {
            if (!chosen && !flown)
                text = panel.compact ? QStringLiteral("Booster: this project's motor")
                                     : QStringLiteral("None chosen. The booster flies this project's motor.");
            else if (chosen && panel.compact)
                text = QStringLiteral("<b>%1</b><br>%2").arg(name, flown ? QStringLiteral("Booster, flown in Flight")
                                                                          : QStringLiteral("Chosen, not flown"));
            text += QStringLiteral("<br>") + sustainerLine;
        }
        panel.summary->setText(text);
        panel.summary->setToolTip(motorFileSourceText(file.source));
        // At most one switch button shows: this one for a chosen motor that is not flown, the
        // other while a file is flown. With nothing chosen and the project's motor flying, both
        // are hidden.
        if (panel.flyChosenButton)
            panel.flyChosenButton->setVisible(chosen && !flown);
        if (panel.flyOwnButton)
            panel.flyOwnButton->setVisible(flown);
    }
}

QString MainWindow::motorFileFlightStatus() const
{
    // Taken from the solved project, so the status names the motor that was flown even if another
    // has been chosen since.
    const MotorFileData& file = solvedProject.flight.motorFile;
    // Trimming keeps a file that gives only a motor name from starting with a space.
    const QString name = !file.source.provider.isEmpty()
                             ? file.source.manufacturer + QLatin1Char(' ') + file.source.designation
                             : (file.manufacturer + QLatin1Char(' ') + file.name).trimmed();
    // A project with no grain has no motor of its own to solve: saying it "did not solve" would
    // read as a failure of the flight.
    QString note;
    // Asked before convergence, because a project without a grain would otherwise fall through to
    // the "did not solve" note.
    if (projectHasNoGrain(solvedProject))
        note = QStringLiteral("This project has no grain designed; only the motor file is flown.");
    else if (lastResult.summary.convergence.converged)
        note = QStringLiteral("This project's own motor also solved; it is not flown.");
    else
        note = QStringLiteral("This project's own motor did not solve (see Review); it is not flown.");
    // The three texts go in with one arg call, so a percent sign and digit inside a motor's name
    // is not taken for a placeholder.
    if (lastResult.flight.solved)
        return QStringLiteral("Flight on the motor file %1 solved: apogee %2. %3")
            .arg(name, heightText(lastResult.flight.apogee_m), note);
    return QStringLiteral("Flight on the motor file %1 not solved; the reason is on the Flight page. %2").arg(name, note);
}

} // namespace thlm
