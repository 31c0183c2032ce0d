/*
 * Drives the main window as a user would through choosing a catalogue motor, flying it, sizing a
 * parachute on it, switching motor source and saving, and passes each outcome to a report
 * callback. A step puts a project in the window, solves it where a result is needed, places an
 * answer in motorCatalogDialogHook and clicks a Browse button; the checks then compare
 * window.project, the last result and the card texts with what was expected. All steps work on the
 * same window, so the project, the unsaved edits and the hook left by one step are the starting
 * point of the next, and their order matters. References are computed here or taken from `chosen`,
 * the catalogue motor found beforehand.
 */
#include "app/selftests/project_io/project_io_flight_checks.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/window/main_window.h"
#include "app/selftests/project_io/project_io_motor_lookup.h"
#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_curves.h"
#include "motors/catalog/offline_catalog_transport.h"
#include "motors/files/motor_file_burn.h"
#include "pages/catalog/catalog_selftest_steps.h"
#include "pages/catalog/motor_catalog_dialog.h"
#include "pages/flight/flight_pages.h"
#include "project/motor_file_json.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "vehicle/atmosphere.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace thlm {

namespace {

const QString kEstes = QStringLiteral("Estes Industries");

// The project body without the flight's motor file and motor source.
QJsonObject withoutMotorChoice(const ProjectData& project)
{
    QJsonObject body = projectToJson(project);
    QJsonObject flight = body.value(QStringLiteral("flight")).toObject();
    flight.remove(QStringLiteral("motorFile"));
    flight.remove(QStringLiteral("motorSource"));
    // toObject() gave a copy, so the trimmed flight has to be put back; without this the body
    // would still hold both keys. The second stage's motor stays in the comparison, so a Browse
    // that wrote to the wrong stage shows up as a difference.
    body.insert(QStringLiteral("flight"), flight);
    return body;
}

QPushButton* button(MainWindow& window, const char* objectName)
{
    // Null when no push button carries that object name. The callers below dereference the result
    // directly, so the names they pass must match those set on the pages.
    return window.findChild<QPushButton*>(QString::fromLatin1(objectName));
}

// Finds an edit by its exact tooltip, the first match winning. The tooltip's wording therefore
// acts as a key: rewording it on the page makes this return null and fails the checks that type
// into the field.
QLineEdit* fieldWithToolTip(MainWindow& window, const QString& toolTip)
{
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        if (edit->toolTip() == toolTip)
            return edit;
    return nullptr;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    // Uses the line edit's editing calls instead of setText, which would reset the modified flag
    // and the undo history. The field is left like one a user has typed in and not yet saved.
    edit->selectAll();
    edit->del();
    edit->insert(text);
}

QStringList panelTexts(const MainWindow& window)
{
    QStringList texts;
    // Keeps one entry per panel, an empty string where a panel has no label, so the list's size is
    // the number of panels and a missing label fails a text search instead of being skipped.
    for (const CommercialMotorPanel& panel : window.flightPages->commercialMotorPanels)
        texts << (panel.summary ? panel.summary->text() : QString());
    return texts;
}

bool everyPanelSays(const MainWindow& window, const QString& text)
{
    const QStringList texts = panelTexts(window);
    // No panels counts as a failure; the loop alone would pass without having looked at anything.
    // The text is HTML-escaped before the search, as the labels hold escaped text: a name with "&"
    // is looked for as "&amp;".
    if (texts.isEmpty())
        return false;
    for (const QString& t : texts)
        if (!t.contains(text.toHtmlEscaped()))
            return false;
    return true;
}

} // namespace

double parachuteDiameterFor(double massKg, double altitudeM, double dragCoefficient, double descentRateMS)
{
    const double g = gravityAt(altitudeM);
    const double rho = standardAtmosphere(altitudeM).densityKgM3;
    return std::sqrt(8.0 * massKg * g / (M_PI * rho * dragCoefficient * descentRateMS * descentRateMS));
}

// Takes a solved example through a choice for the flight, a choice for the sustainer, a save and
// reopen, and a cancelled Browse. Each part builds on the motor set by the one before, so none can
// be moved or run alone.
void runFlightMotorChoiceChecks(MainWindow& window, const MotorFileData& chosen, const QString& folder,
                                const FlightCheckReport& report)
{
    const ProjectData example = projectFromCaseFile(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    putProjectInWindow(window, example);
    solveMotorCaseStep(window);
    // The pages are read back before the snapshot is taken, so any difference made by the round
    // trip through the fields is already in the baseline and cannot be mistaken for an effect of
    // Browse.
    window.readProjectFromUi();
    const ProjectData before = window.project;
    // The hook answers the dialog in place of a user, so it has to be in place before the click
    // that opens it.
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("C6-5"), kEstes, QStringLiteral("C6"));
    const bool clicked = clickButton(window, "flightBrowseMotors");
    const FlightInputs& flight = window.project.flight;
    // An empty `chosen` is ruled out explicitly, as two empty motor files would otherwise have
    // nothing to differ in. The earlier result has to survive and be marked stale: hasResult and
    // resultsStale are both expected.
    report(QStringLiteral("commercial motors: using it sets the flight's motor file and source, and the results go stale"),
           clicked && !chosen.timeS.empty() && sameMotorFile(flight.motorFile, chosen) &&
               flight.motorSource == FlightMotorSource::File && window.hasResult && window.resultsStale);
    // Compares the whole project as JSON, so a stray change to a field nobody listed here is
    // caught too.
    report(QStringLiteral("commercial motors: no other input changes (vehicle, recovery, launch and the project's motor)"),
           clicked && withoutMotorChoice(before) == withoutMotorChoice(window.project));

    const QString a10 = QStringLiteral("A10");
    // The sustainer gets a different motor from the booster's C6. If the stage button wrote to the
    // flight's own file, the comparison with `chosen` below would fail.
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("Estes A10-3T"), kEstes, a10);
    const bool stageClicked = clickButton(window, "flightStageBrowseMotors");
    report(QStringLiteral("commercial motors: the sustainer's motor is set on its own, the flight's motor file kept"),
           stageClicked && window.project.flight.stage2.motor.source.designation == a10 &&
               sameMotorFile(window.project.flight.motorFile, chosen) &&
               window.project.flight.motorSource == FlightMotorSource::File &&
               window.testMotorFileLabels().contains(a10));

    ProjectData reopened;
    const bool saved = saveAndReadProject(window.project, QDir(folder).filePath(QStringLiteral("commercial_motor.kvrproj")), reopened);
    // No flight is solved here: "fly" is judged by the reopened file having no problems and
    // converting to a valid burn. The provider is compared on its own, beside the curve.
    report(QStringLiteral("commercial motors: saved and reopened, the curve and its source are the same, and fly"),
           saved && sameMotorFile(reopened.flight.motorFile, chosen) &&
               reopened.flight.motorFile.source.provider == chosen.source.provider &&
               motorFileProblems(reopened.flight.motorFile).isEmpty() && motorFileBurn(reopened.flight.motorFile).valid);

    window.readProjectFromUi();
    const QJsonObject shown = projectToJson(window.project);
    const QString labels = window.testMotorFileLabels();
    // The baseline project and labels are taken before this cancelled Browse, and the pages are
    // read again after it, so a change left only in a field is noticed as well as one in
    // window.project.
    window.motorCatalogDialogHook = cancelCatalogAnswer();
    const bool cancelClicked = clickButton(window, "flightBrowseMotors");
    window.readProjectFromUi();
    report(QStringLiteral("commercial motors: Cancel chooses nothing and leaves the page as it was"),
           cancelClicked && projectToJson(window.project) == shown && window.testMotorFileLabels() == labels);
    // Clears the answer so that a later Browse is not given this one.
    window.motorCatalogDialogHook = nullptr;
}

void runMotorFilePageChecks(MainWindow& window, const MotorFileData& chosen, const QString& folder,
                            const FlightCheckReport& report)
{
    // 22: a project with a motor file and no grain flies the file.
    const ProjectData grainless = projectFromCaseFile(QStringLiteral("validation_cases/249_motor_catalog_flight_without_grain.json"));
    // The case is read by a path relative to the working folder, unlike the examples under ":/",
    // which are built into the program. When it or `chosen` is unusable, one failed report stands
    // for the whole group, so a run from the wrong folder cannot look like a pass.
    if (grainless.engineType != EngineType::Solid || grainless.flight.motorFile.timeS.empty() || chosen.timeS.empty()) {
        report(QStringLiteral("commercial motors and the motor cards (checks 22 to 34): validation case 249 and the "
                              "catalogue's Estes C6 are needed, run from the build or source folder"),
               false);
        return;
    }
    putProjectInWindow(window, grainless);
    solveMotorCaseStep(window);
    const QString status = window.testStatusText();
    const QString state = window.testSolveStateText();
    // The line breaks are replaced in a copy, because `state` is checked in its original form
    // below. The temporary byte arrays live until the end of the statement, long enough for
    // printf.
    std::printf("  status: %s\n  solve state: %s\n", status.toUtf8().constData(),
                QString(state).replace(QLatin1Char('\n'), QStringLiteral(" | ")).toUtf8().constData());
    report(QStringLiteral("commercial motors: with no grain, the solve reports the flight on the file, on the Flight page"),
           status.startsWith(QStringLiteral("Flight on the motor file Estes Industries C6 solved: apogee")) &&
               !status.contains(QStringLiteral("did not solve (see Review); it is not flown")) &&
               state.startsWith(QStringLiteral("Flown on motor file")) && !state.contains(QStringLiteral("did not solve")) &&
               window.testCurrentMainTab() == QLatin1String("Flight"));

    // 23: on a motor file with a designed grain, the canopy carries the mass less the file's propellant.
    ProjectData designed = projectFromCaseFile(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    // A small file on a large grain: the two masses after the burn differ by far more than 10 %.
    const MotorFileData h128 = catalogueMotor(window.motorCatalogCacheDirectory(), QStringLiteral("H128W"),
                                              QStringLiteral("AeroTech"), QStringLiteral("H128W"));
    designed.flight.motorFile = h128;
    // The grain stays designed while the flight uses the file, so one solve gives both propellant
    // masses and the sizing has a real chance of picking the wrong one.
    designed.flight.motorSource = FlightMotorSource::File;
    putProjectInWindow(window, designed);
    solveMotorCaseStep(window);
    const double altitude = window.project.flight.launchAltitudeM;
    const double liftoff = window.lastResult.flight.liftoff_mass_kg;
    // The first entry is the grain's propellant mass at the start of the burn. front() on an empty
    // vector is undefined, and the 0.0 used instead fails the check for more than 0.4 kg.
    const double grainKg = window.lastResult.burn.curve.propellantMassKg.empty()
                               ? 0.0
                               : window.lastResult.burn.curve.propellantMassKg.front();
    const double fileKg = h128.propellantMassKg;
    // The same 5 m/s and 1.5 go into the two references below. The answer holds the diameter
    // shown, then the message.
    QStringList sized = window.testSizeParachute(QStringLiteral("5"), QStringLiteral("1.5"));
    const double fileReference = parachuteDiameterFor(liftoff - fileKg, altitude, 1.5, 5.0);
    const double grainReference = parachuteDiameterFor(liftoff - grainKg, altitude, 1.5, 5.0);
    double shownM = sized.isEmpty() ? 0.0 : sized[0].toDouble();
    // The diameter goes with the square root of the mass, so being more than 10 % above the
    // grain's reference takes a mass over 1.21 times as large. That gap keeps the 0.1 % match with
    // the file's reference from being met by either mass.
    report(QStringLiteral("size parachute on a motor file: the file's propellant, not the grain's (%1 m for %2 kg; the "
                          "grain's %3 kg would give %4 m)")
               .arg(shownM, 0, 'f', 3)
               .arg(liftoff - fileKg, 0, 'f', 3)
               .arg(liftoff - grainKg, 0, 'f', 3)
               .arg(grainReference, 0, 'f', 3),
           window.lastResult.flight.solved && grainKg > 0.4 && std::fabs(shownM - fileReference) <= 1e-3 * fileReference &&
               std::fabs(shownM - grainReference) > 0.1 * grainReference && sized.size() == 2 &&
               sized[1].startsWith(QStringLiteral("Parachute ")));

    // 24: with no grain designed, 0.06022 kg after the burn.
    putProjectInWindow(window, grainless);
    solveMotorCaseStep(window);
    sized = window.testSizeParachute(QStringLiteral("5"), QStringLiteral("1.5"));
    shownM = sized.isEmpty() ? 0.0 : sized[0].toDouble();
    // The mass is written out instead of being derived from the solve, so an error in the solved
    // liftoff mass cannot cancel itself in the reference.
    const double reference = parachuteDiameterFor(0.06022, window.project.flight.launchAltitudeM, 1.5, 5.0);
    report(QStringLiteral("size parachute on a motor file with no grain designed: %1 m for 0.06022 kg").arg(shownM, 0, 'f', 4),
           std::fabs(shownM - reference) <= 1e-3 * reference && sized.size() == 2 &&
               sized[1].startsWith(QStringLiteral("Parachute ")));

    // 25: a motor file that cannot be flown sizes nothing.
    ProjectData broken = grainless;
    // For 0.010 kg of propellant the loaded mass becomes 0.009 kg, which would leave an empty case
    // of −0.001 kg. Only this copy is altered.
    broken.flight.motorFile.loadedMassKg = 0.9 * broken.flight.motorFile.propellantMassKg;  // lighter than its propellant
    putProjectInWindow(window, broken);
    const QString diameterBefore = window.flightPages->mainDiameterEdit->text();
    const QStringList first = window.testSizeParachute(QStringLiteral("5"), QStringLiteral("1.5"));
    // Sizing is tried twice because a first attempt that quietly wrote to the field would show in
    // the second answer; both must equal the text read beforehand.
    const QStringList second = window.testSizeParachute(QStringLiteral("5"), QStringLiteral("1.5"));
    report(QStringLiteral("size parachute on a motor file that cannot be flown: no size, the diameter left as it was"),
           !motorFileProblems(broken.flight.motorFile).isEmpty() && first.size() == 2 && first == second &&
               first[0] == diameterBefore && first[1].startsWith(QStringLiteral("Describe the vehicle first")));

    // 26: the Define sidebar's card, for solid and hybrid only.
    const ProjectData solid = projectFromCaseFile(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    const ProjectData hybrid = projectFromCaseFile(QStringLiteral(":/examples/hybrid_rocket_nitrous.json"));
    QWidget* sidebar = window.defineMotorCard;
    bool sidebarOk = sidebar != nullptr;
    ProjectData liquid;
    putProjectInWindow(window, liquid);
    // isHidden() tells whether the card itself was hidden. isVisible() would also be false when a
    // parent is not on screen, such as an unselected tab. The null test comes first in each of
    // these conditions and keeps a missing card from being dereferenced.
    sidebarOk = sidebarOk && sidebar->isHidden();
    putProjectInWindow(window, hybrid);
    sidebarOk = sidebarOk && !sidebar->isHidden();
    putProjectInWindow(window, solid);
    QString compactText;
    for (const CommercialMotorPanel& panel : window.flightPages->commercialMotorPanels)
        if (panel.compact && panel.summary)
            compactText = panel.summary->text();
    sidebarOk = sidebarOk && !sidebar->isHidden() && compactText == QLatin1String("None chosen.");
    report(QStringLiteral("define: the commercial motor card is in Define's sidebar for solid and hybrid, not for liquid"),
           sidebarOk);

    // 27 to 29: Browse from the sidebar, with an unsaved Define edit on screen.
    solveMotorCaseStep(window);
    QLineEdit* caseDiameter =
        fieldWithToolTip(window, QStringLiteral("Inside diameter of the case or liner the grain is bonded to."));
    // Typed but not read into the project, so Browse has to leave it alone. The field is in
    // millimetres: 47.5 must later be read as 0.0475 m.
    typeInto(caseDiameter, QStringLiteral("47.5"));
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("C6-5"), kEstes, QStringLiteral("C6"));
    const bool sidebarClicked = clickButton(window, "defineSidebarBrowseMotors");
    report(QStringLiteral("define sidebar: Browse commercial motors chooses the motor Flight flies, results go stale"),
           sidebarClicked && sameMotorFile(window.project.flight.motorFile, chosen) &&
               window.project.flight.motorSource == FlightMotorSource::File && window.resultsStale);
    const QString name = motorFileDisplayName(chosen);
    const QStringList cards = panelTexts(window);
    bool cardsOk = cards.size() >= 3 && everyPanelSays(window, name);
    // `cardsOk` is tested before the label is used. A panel without a label has already made
    // everyPanelSays false, so its null pointer is not reached.
    for (const CommercialMotorPanel& panel : window.flightPages->commercialMotorPanels)
        if (!panel.compact)
            cardsOk = cardsOk && panel.summary->text().contains(QStringLiteral("Curve: ")) &&
                      panel.summary->text().contains(chosen.source.provider.toHtmlEscaped()) &&
                      panel.summary->toolTip() == motorFileSourceText(chosen.source);
    report(QStringLiteral("define: every card shows the chosen motor, its curve and its source"), cardsOk);
    window.readProjectFromUi();
    report(QStringLiteral("define: the unsaved Define edit is still on screen and is read with the motor"),
           caseDiameter && caseDiameter->text() == QLatin1String("47.5") &&
               std::fabs(window.project.solid.sizing.grainOuterDiameterM - 0.0475) < 1e-9 &&
               sameMotorFile(window.project.flight.motorFile, chosen));

    // 30 to 32: the solid Motor page's card.
    const QJsonObject shown = projectToJson(window.project);
    window.motorCatalogDialogHook = cancelCatalogAnswer();
    const bool cancelClicked = clickButton(window, "solidMotorBrowseMotors");
    window.readProjectFromUi();
    report(QStringLiteral("motor page: Cancel changes nothing and keeps the unsaved edit"),
           cancelClicked && projectToJson(window.project) == shown && caseDiameter->text() == QLatin1String("47.5"));
    // Solving again clears the stale mark left by the sidebar's choice, so the mark checked next
    // comes from the button clicked here.
    solveMotorCaseStep(window);
    const bool own = clickButton(window, "solidMotorFlyOwnMotor");
    const bool ownOk = own && window.project.flight.motorSource == FlightMotorSource::Project && window.resultsStale &&
                       window.flightPages->motorSourceCombo->currentIndex() == 0 &&
                       !button(window, "solidMotorFlyMotorFile")->isHidden();
    // Moving the index from 0 to 1 emits currentIndexChanged even when done from code, so the page
    // can react as it does to a user. The project and both buttons must follow without the pages
    // being read back.
    window.flightPages->motorSourceCombo->setCurrentIndex(1);
    const bool fromFlight = window.project.flight.motorSource == FlightMotorSource::File &&
                            button(window, "solidMotorFlyMotorFile")->isHidden() &&
                            !button(window, "solidMotorFlyOwnMotor")->isHidden();
    // The clicks run left to right: to this project's motor, then back to the file, ending at
    // index 1.
    const bool back = clickButton(window, "solidMotorFlyOwnMotor") && clickButton(window, "solidMotorFlyMotorFile") &&
                      window.project.flight.motorSource == FlightMotorSource::File &&
                      window.flightPages->motorSourceCombo->currentIndex() == 1;
    report(QStringLiteral("motor page and Flight: one source; fly this project's motor and back, from either, results stale"),
           ownOk && fromFlight && back);
    // The A10 replaces the C6 already chosen, so cards still showing the old motor would fail.
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("Estes A10-3T"), kEstes, QStringLiteral("A10"));
    const bool solidClicked = clickButton(window, "solidMotorBrowseMotors");
    const MotorFileData a10 = window.project.flight.motorFile;
    report(QStringLiteral("solid Motor page and Flight: Browse gives the same motor file, shown in Define"),
           solidClicked && a10.source.designation == QLatin1String("A10") &&
               !panelTexts(window).isEmpty() && panelTexts(window).first().contains(motorFileDisplayName(a10).toHtmlEscaped()) &&
               window.testMotorFileLabels().startsWith(motorFileSummary(a10)));

    // 33: the hybrid Motor page's card.
    putProjectInWindow(window, hybrid);
    QLineEdit* thrust = fieldWithToolTip(
        window, QStringLiteral("Thrust averaged over the burn, at the ambient pressure below (vacuum thrust when it is 0)."));
    typeInto(thrust, QStringLiteral("812"));
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("C6-5"), kEstes, QStringLiteral("C6"));
    const bool hybridClicked = clickButton(window, "hybridMotorBrowseMotors");
    report(QStringLiteral("hybrid Motor page: Browse chooses the flight's motor; the unsaved target edit is kept"),
           hybridClicked && thrust && thrust->text() == QLatin1String("812") &&
               sameMotorFile(window.project.flight.motorFile, chosen) &&
               window.project.flight.motorSource == FlightMotorSource::File);

    // 34: saved and reopened.
    window.readProjectFromUi();
    ProjectData reopened;
    const bool saved =
        saveAndReadProject(window.project, QDir(folder).filePath(QStringLiteral("motor_library_entry.kvrproj")), reopened);
    // An empty project goes in first to clear the cards. Otherwise text left from before the save
    // could satisfy the checks even if reopening filled in nothing.
    putProjectInWindow(window, ProjectData());
    putProjectInWindow(window, reopened);
    report(QStringLiteral("save and reopen: the chosen motor, its source and Flown in Flight return to every card"),
           saved && sameMotorFile(reopened.flight.motorFile, chosen) && everyPanelSays(window, name) &&
               everyPanelSays(window, QStringLiteral("Flown in Flight")));
    window.motorCatalogDialogHook = nullptr;
}

} // namespace thlm
