/*
 * Follows chosen motors from the catalogue or an imported file through the solve to the places
 * that name them: the flight result, the report's motor lines, the PDF, the mass list and the
 * cards. Each case puts a project in the window, solves it, and compares the solved snapshot and
 * last result with the motor files it was given, first for one stage, then for two, then with long
 * names. A solve replaces window.lastResult and window.solvedProject, so a case's checks and PDF
 * have to be finished before the next project is solved. The two-stage cases depend on a case file
 * and report failure without it.
 */
#include "app/selftests/project_io/project_io_identity_checks.h"
#include "app/selftests/flight_figures.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/window/main_window.h"
#include "app/selftests/project_io/project_io_motor_lookup.h"
#include "export/reports/flown_motors.h"
#include "flight/stage_split.h"
#include "motors/files/motor_file_reader.h"
#include "pages/flight/flight_pages.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <cmath>
#include <cstdio>

namespace thlm {

namespace {

// Compared exactly with the manufacturer recorded in the motor's source, and part of the display
// names and report lines expected below, so the spelling has to match the catalogue's.
const QString kAeroTech = QStringLiteral("AeroTech");
const QString kCesaroni = QStringLiteral("Cesaroni Technology");

// A curve without samples ends before any burn could.
double lastSampleTime(const MotorFileData& file)
{
    // Minus one is farther than the 0.05 s tolerance from any burnout time of zero or more, so an
    // empty curve fails the comparison instead of matching a burn that did not happen.
    return file.timeS.empty() ? -1.0 : file.timeS.back();
}

// The tolerance is absolute and its limit is included. NaN or infinity on either side gives false,
// so a negated call gives true for them and needs its own test that the flight solved.
bool near(double a, double b, double tolerance)
{
    return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= tolerance;
}

// A catalogue motor that can be flown, recorded with the catalogue entry it came from.
bool chosenWithSource(const MotorFileData& file, const QString& manufacturer, const QString& designation)
{
    // The display name is checked here too, because the report lines expected later are built on
    // the same "manufacturer designation" form, for example "AeroTech M1350W".
    return !file.timeS.empty() && motorFileProblems(file).isEmpty() && !file.source.provider.isEmpty() &&
           !file.source.motorId.isEmpty() && file.source.manufacturer == manufacturer &&
           file.source.designation == designation &&
           motorFileDisplayName(file) == manufacturer + QLatin1Char(' ') + designation;
}

// Writes the window's solid report; true when a PDF file with content is there afterwards.
bool writeReport(const MainWindow& window, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    // Removes the PDF of an earlier run, which would otherwise pass the test below when nothing
    // new was written.
    QFile::remove(path);
    QString error;
    const bool written = window.testExportSolidReport(path, error);
    if (!written)
        std::printf("  %s: %s\n", name.toUtf8().constData(), error.toUtf8().constData());
    QFile file(path);
    // The order matters: the file is opened before it is read and measured. The five-byte
    // signature shows that it is a PDF, and the size limit rejects one with little more than a
    // header.
    return written && file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-" && file.size() > 1000;
}

FlownMotorsReport solvedReport(const MainWindow& window)
{
    // Built from the solved snapshot and its result, not from window.project, so edits made after
    // the solve do not enter the lines. The lines are printed so that a failed comparison can be
    // read in the log.
    const FlownMotorsReport flown = reportFlownMotors(window.solvedProject, window.lastResult);
    std::printf("  report: %s\n", flown.lines.join(QStringLiteral(" | ")).toUtf8().constData());
    return flown;
}

QStringList massRowNames(const ProjectData& project, const EngineSolveResult& motor)
{
    QStringList names;
    // Builds the vehicle afresh from the given project and collects the row names at 0.0, leaving
    // the masses out: the check that uses it asks which motor each row belongs to.
    for (const MassPoint& point : vehicleMassAt(buildVehicle(project), motor, 0.0).massPoints)
        names << point.name;
    return names;
}

// Every commercial motor card holds each of `texts`, and says how the motor is flown: `compact`
// on the sidebar's short card, `full` on the others.
bool everyCardSays(const MainWindow& window, const QStringList& texts, const QString& compact, const QString& full)
{
    const QList<CommercialMotorPanel>& panels = window.flightPages->commercialMotorPanels;
    // Without panels the loop would have nothing to reject, so an empty list is a failure.
    if (panels.isEmpty())
        return false;
    for (const CommercialMotorPanel& panel : panels) {
        if (!panel.summary)
            return false;
        const QString shown = panel.summary->text();
        // Adds the wording for this kind of card to the common texts, so each card is searched for
        // one list. The texts are escaped to match what the labels hold.
        for (const QString& text : texts + QStringList{panel.compact ? compact : full})
            if (!shown.contains(text.toHtmlEscaped()))
                return false;
    }
    return true;
}

// A synthetic RASP file with a long designation: 38 mm × 250 mm, 450 N for 1.4 s.
QString longNameMotorText()
{
    // The header line gives name, diameter and length in mm, delay, propellant mass and loaded
    // mass in kg, and maker. The reader check depends on three of these values: the name, 0.52 kg
    // loaded, and the last sample at 1.40 s, where the thrust falls to zero and the curve ends.
    return QStringLiteral("; layout test motor with a long designation\n"
                          "TEST-J450-LONG-DESIGNATION 38 250 P 0.30 0.52 Layout-Test\n"
                          "0.02 480.0\n"
                          "0.10 460.0\n"
                          "1.20 440.0\n"
                          "1.35 200.0\n"
                          "1.40 0.0\n");
}

} // namespace

// Runs the cases in a fixed order on one window. The J360 and I218R files looked up at the start
// are the references for the two-stage flights, and the designed-booster case starts from the
// snapshot solved just before it.
void runMotorIdentityChecks(MainWindow& window, const QString& folder, const FlightCheckReport& report)
{
    const QString reports = reportEvidenceFolder(folder);
    // Creates missing parent folders as well, and is harmless when the folder already exists. The
    // PDFs go here, while the synthetic motor file goes to `folder` itself.
    QDir().mkpath(reports);
    const QString cache = window.motorCatalogCacheDirectory();

    // 35: the three catalogue motors the flights below fly.
    const MotorFileData m1350 = catalogueMotor(cache, QStringLiteral("M1350W"), kAeroTech, QStringLiteral("M1350W"));
    const MotorFileData j360 = catalogueMotor(cache, QStringLiteral("J360"), kCesaroni, QStringLiteral("J360"));
    const MotorFileData i218 = catalogueMotor(cache, QStringLiteral("I218R"), kAeroTech, QStringLiteral("I218R"));
    report(QStringLiteral("motor identity: the chooser gives AeroTech M1350W, Cesaroni J360 and AeroTech I218R, with their "
                          "sources"),
           chosenWithSource(m1350, kAeroTech, QStringLiteral("M1350W")) &&
               chosenWithSource(j360, kCesaroni, QStringLiteral("J360")) &&
               chosenWithSource(i218, kAeroTech, QStringLiteral("I218R")));

    // 36 to 39: one stage, the solid example flown on the M1350W file.
    ProjectData oneStage = projectFromCaseFile(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    // The example keeps its own grain, so the solve also yields a designed motor. That gives the
    // report a second motor it could name by mistake.
    oneStage.flight.motorFile = m1350;
    oneStage.flight.motorSource = FlightMotorSource::File;
    putProjectInWindow(window, oneStage);
    solveMotorCaseStep(window);
    // A reference into the window, not a copy: after the next solve it would show that flight's
    // figures. It is used up before the motor-only case is solved.
    const FlightResult& flight = window.lastResult.flight;
    if (flight.solved)
        std::printf("  designed motor (one stage): %s; flight motor mass %.6f kg, burnout %.3f s\n",
                    window.lastResult.burn.motorDesignation.toUtf8().constData(), flight.motor_mass_kg,
                    flight.burnout_time_s);
    else
        std::printf("  designed motor (one stage): %s; not flown: %s\n",
                    window.lastResult.burn.motorDesignation.toUtf8().constData(),
                    unflownReason(flight).toUtf8().constData());
    // Looks at solvedProject, the snapshot the report is made from, and not at the project still
    // open for editing.
    report(QStringLiteral("motor identity, one stage: the solved snapshot flies the M1350W file chosen, not the designed "
                          "motor"),
           !m1350.timeS.empty() && flight.attempted && flight.solved &&
               window.solvedProject.flight.motorSource == FlightMotorSource::File &&
               sameMotorFile(window.solvedProject.flight.motorFile, m1350));
    // Two separate signs of the curve flown: the motor mass must equal the file's loaded mass to
    // 1e-9 kg, and the burnout, which comes out of the flight solve, must fall within 0.05 s of
    // the last sample.
    report(QStringLiteral("motor identity, one stage: the flight burned the M1350W curve (its loaded mass and burn time)"),
           flight.solved && near(flight.motor_mass_kg, m1350.loadedMassKg, 1e-9) &&
               near(flight.burnout_time_s, lastSampleTime(m1350), 0.05));
    report(QStringLiteral("motor identity, one stage: the PDF is written from the solved snapshot"),
           flight.solved && !window.resultsStale && writeReport(window, reports, QStringLiteral("one_stage_m1350w.pdf")));
    const FlownMotorsReport oneStageReport = solvedReport(window);
    // The whole list is compared, so an extra line naming the designed motor fails just as a wrong
    // name does.
    report(QStringLiteral("motor identity, one stage: the report names the M1350W as the flight motor, the designed motor "
                          "as not flown"),
           oneStageReport.lines == QList<QString>{QStringLiteral("Flight motor: AeroTech M1350W (motor file)")} &&
               !oneStageReport.designedMotorFlown);

    // 40 and 41: the file kept on a project with nothing to fly.
    ProjectData motorOnly = oneStage;
    // Clears the described vehicle and the directly entered mass, diameter and drag, leaving
    // nothing to fly, while the motor file and its source stay. The report must then go by whether
    // a flight was attempted, not by the presence of a file.
    motorOnly.flight.vehicle = VehicleInputs();
    motorOnly.flight.vehicleMassKg = 0.0;
    motorOnly.flight.bodyDiameterM = 0.0;
    motorOnly.flight.dragCoefficient = 0.0;
    putProjectInWindow(window, motorOnly);
    solveMotorCaseStep(window);
    const FlownMotorsReport motorOnlyReport = solvedReport(window);
    report(QStringLiteral("motor identity, motor only: a flight motor file kept with no flight asked for leaves the "
                          "designed motor as the report's motor"),
           !window.lastResult.flight.attempted && window.lastResult.burn.valid &&
               sameMotorFile(window.solvedProject.flight.motorFile, m1350) && motorOnlyReport.designedMotorFlown &&
               motorOnlyReport.lines.isEmpty());
    report(QStringLiteral("motor identity, motor only: the PDF is written"),
           writeReport(window, reports, QStringLiteral("motor_only_flight_file_kept.pdf")));

    // 42 to 47: two stages, each motor chosen on the Flight page as a user would. Without the case
    // file every check that flies it fails, saying why, and nothing is solved.
    const QString twoStageCase = QStringLiteral("validation_cases/149_flight_two_stages.json");
    const ProjectData twoStages = projectFromCaseFile(twoStageCase);
    // A case that could not be read shows itself as a project that is not solid or has no second
    // stage.
    const bool haveCase = twoStages.engineType == EngineType::Solid && twoStages.flight.stage2.enabled;
    // Stands in for `report` in the two-stage checks. With the case it passes the outcome on;
    // without it every label is failed with the missing path added, whatever `passed` says, since
    // the result on hand then belongs to an earlier case.
    const FlightCheckReport staged = [&report, haveCase, twoStageCase](const QString& label, bool passed) {
        if (haveCase)
            report(label, passed);
        else
            report(label + QStringLiteral(" (%1 is needed, run from the build or source folder)").arg(twoStageCase), false);
    };
    // Skipping the solve leaves the earlier result in place, which is why the checks that follow
    // go through `staged` and why PDFs are held back by haveCase or by a solved-flight test.
    const auto solve = [&window, haveCase] {
        if (haveCase)
            solveMotorCaseStep(window);
    };
    putProjectInWindow(window, twoStages);
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("J360"), kCesaroni, QStringLiteral("J360"));
    bool browsed = clickButton(window, "flightBrowseMotors");
    window.motorCatalogDialogHook = chooseCatalogueAnswer(QStringLiteral("I218R"), kAeroTech, QStringLiteral("I218R"));
    // The click stands to the left of && so that the sustainer's Browse runs even when the
    // booster's failed. Written the other way round, the first failure would skip the second
    // choice.
    browsed = clickButton(window, "flightStageBrowseMotors") && browsed;
    window.motorCatalogDialogHook = nullptr;
    solve();
    // Refers to the same object as `flight` above, which by now shows this solve's figures.
    const FlightResult& twoStageFlight = window.lastResult.flight;
    const FlightInputs& flown = window.solvedProject.flight;
    // Without the case nothing was solved here: the result on hand is the one-stage flight's.
    const QString twoStagesUnflown = !haveCase ? twoStageCase + QStringLiteral(" is needed") : unflownReason(twoStageFlight);
    if (twoStagesUnflown.isEmpty())
        std::printf("  two stages: booster burnout %.3f s (J360 curve ends %.3f s); sustainer ignition %.3f s, burnout "
                    "%.3f s (I218R curve ends %.3f s)\n",
                    twoStageFlight.burnout_time_s, lastSampleTime(j360), twoStageFlight.sustainer_ignition_time_s,
                    twoStageFlight.sustainer_burnout_time_s, lastSampleTime(i218));
    else
        std::printf("  two stages: not flown: %s\n", twoStagesUnflown.toUtf8().constData());
    // Different motors in the two stages make a swap visible. A separation time above zero shows
    // that the stages really parted, beyond the flag that says the flight is staged.
    staged(QStringLiteral("motor identity, two stages: the booster flies the J360 file and the sustainer the I218R file"),
           browsed && !j360.timeS.empty() && !i218.timeS.empty() && twoStageFlight.solved && twoStageFlight.staged &&
               twoStageFlight.separation_time_s > 0.0 && flown.stage2.enabled &&
               flown.motorSource == FlightMotorSource::File && sameMotorFile(flown.motorFile, j360) &&
               sameMotorFile(flown.stage2.motor, i218));
    // The sustainer's times count from launch while its curve counts from its own ignition, so the
    // difference is compared: ignition at 5.0 s and burnout at 7.2 s would give 2.2 s to set
    // against the last sample. The booster's burnout is compared directly.
    staged(QStringLiteral("motor identity, two stages: each stage burned its own curve (booster burnout, sustainer burn "
                          "time)"),
           twoStageFlight.solved && twoStageFlight.staged &&
               near(twoStageFlight.burnout_time_s, lastSampleTime(j360), 0.05) &&
               near(twoStageFlight.sustainer_burnout_time_s - twoStageFlight.sustainer_ignition_time_s,
                    lastSampleTime(i218), 0.05));
    staged(QStringLiteral("motor identity, two stages: the PDF is written from the solved snapshot"),
           twoStageFlight.solved && !window.resultsStale &&
               writeReport(window, reports, QStringLiteral("two_stages_j360_i218r.pdf")));
    const FlownMotorsReport stagedReport = solvedReport(window);
    // List equality fixes the order as well as the names: booster first, then sustainer.
    staged(QStringLiteral("motor identity, two stages: the report names the booster's J360 file and the sustainer's I218R "
                          "file"),
           stagedReport.lines == QList<QString>{QStringLiteral("Booster: Cesaroni Technology J360 (motor file)"),
                                                QStringLiteral("Sustainer: AeroTech I218R (motor file)")} &&
               !stagedReport.designedMotorFlown);
    ProjectData stack, sustainer;
    QList<QString> problems;
    // Splits the snapshot into the full stack and the sustainer alone. When this fails, both row
    // lists are left empty and the check below fails without the half-filled projects being used.
    const bool split = stagedProjects(window.solvedProject, stack, sustainer, problems);
    const QStringList stackRows = split ? massRowNames(stack, window.lastResult) : QStringList();
    const QStringList sustainerRows = split ? massRowNames(sustainer, window.lastResult) : QStringList();
    std::printf("  stack mass rows: %s\n  sustainer mass rows: %s\n",
                stackRows.join(QStringLiteral(" | ")).toUtf8().constData(),
                sustainerRows.join(QStringLiteral(" | ")).toUtf8().constData());
    // On the stack the sustainer's motor is carried as one loaded item while the booster's is
    // divided into case and propellant. On its own the sustainer's motor is divided the same way,
    // and the booster's empty motor must be gone from the list.
    staged(QStringLiteral("motor identity, two stages: the mass list names the booster's motor and the sustainer's"),
           split && stackRows.contains(QStringLiteral("Booster motor (empty)")) &&
               stackRows.contains(QStringLiteral("Booster propellant")) &&
               stackRows.contains(QStringLiteral("Sustainer motor (loaded)")) &&
               sustainerRows.contains(QStringLiteral("Sustainer motor (empty)")) &&
               sustainerRows.contains(QStringLiteral("Sustainer propellant")) &&
               !sustainerRows.contains(QStringLiteral("Booster motor (empty)")));
    const QString labels = window.testMotorFileLabels();
    std::printf("  Flight's motor labels: %s\n",
                QString(labels).replace(QLatin1Char('\n'), QStringLiteral(" | ")).toUtf8().constData());
    // The short sidebar card and the full cards word the booster's role differently, so both
    // wordings are given. The motor names have to appear on every card.
    staged(QStringLiteral("motor identity, two stages: Define's cards name the booster's motor and the sustainer's, as "
                          "Flight does"),
           everyCardSays(window,
                         {QStringLiteral("Cesaroni Technology J360"), QStringLiteral("Sustainer: AeroTech I218R (motor file)")},
                         QStringLiteral("Booster, flown in Flight"), QStringLiteral("Flown in Flight as the booster's motor.")) &&
               labels.contains(QStringLiteral("J360")) && labels.contains(QStringLiteral("I218R")));

    // 48 to 50: the booster on this project's designed motor, the sustainer on the I218R.
    ProjectData designedBooster = window.solvedProject;
    // Starts from the snapshot, so the J360 file is still in the project and only the source
    // changes. A flight that used the file because it is present would be caught by the motor mass
    // check below.
    designedBooster.flight.motorSource = FlightMotorSource::Project;
    putProjectInWindow(window, designedBooster);
    solve();
    const BurnHistory& designedBurn = window.lastResult.burn;
    // back() on an empty curve is undefined. The −1.0 used instead cannot match a burnout time
    // within 0.05 s.
    const double designedEnd = designedBurn.curve.timeS.empty() ? -1.0 : designedBurn.curve.timeS.back();
    const QString boosterUnflown =
        !haveCase ? twoStageCase + QStringLiteral(" is needed") : unflownReason(window.lastResult.flight);
    // An empty reason means that the flight was flown; the burn is tested separately because the
    // line also prints the designed motor's own curve.
    if (boosterUnflown.isEmpty() && designedBurn.valid)
        std::printf("  designed booster: %s, burnout %.3f s (its curve ends %.3f s), motor mass %.4f kg\n",
                    designedBurn.motorDesignation.toUtf8().constData(), window.lastResult.flight.burnout_time_s,
                    designedEnd, window.lastResult.flight.motor_mass_kg);
    else
        std::printf("  designed booster: not flown: %s\n",
                    (boosterUnflown.isEmpty() ? QStringLiteral("the designed motor did not burn") : boosterUnflown)
                        .toUtf8()
                        .constData());
    const FlightResult& designedFlight = window.lastResult.flight;
    // The burnout must agree with the designed curve, and the motor mass must differ from the
    // J360's loaded mass by more than 1e-6 kg, so a file flown by mistake fails even if the two
    // burn times happen to be close.
    staged(QStringLiteral("motor identity, two stages, designed booster: the booster burns the designed motor, the "
                          "sustainer the I218R"),
           designedBurn.valid && designedFlight.solved && designedFlight.staged &&
               window.solvedProject.flight.motorSource == FlightMotorSource::Project &&
               near(designedFlight.burnout_time_s, designedEnd, 0.05) &&
               !near(designedFlight.motor_mass_kg, j360.loadedMassKg, 1e-6) &&
               sameMotorFile(window.solvedProject.flight.stage2.motor, i218) &&
               near(designedFlight.sustainer_burnout_time_s - designedFlight.sustainer_ignition_time_s,
                    lastSampleTime(i218), 0.05));
    const FlownMotorsReport designedReport = solvedReport(window);
    // Only the start of the booster's line is compared, since what stands in the brackets depends
    // on the solve. The size is tested first, which keeps both indexes in range.
    staged(QStringLiteral("motor identity, two stages, designed booster: the report names it as the booster's, the I218R "
                          "the sustainer's"),
           designedReport.lines.size() == 2 &&
               designedReport.lines[0].startsWith(QStringLiteral("Booster: this project's motor (")) &&
               designedReport.lines[1] == QLatin1String("Sustainer: AeroTech I218R (motor file)") &&
               designedReport.designedMotorFlown);
    // haveCase comes first so that, without the case, no PDF of an earlier result is written under
    // this name.
    staged(QStringLiteral("motor identity, two stages, designed booster: the PDF is written"),
           haveCase && writeReport(window, reports, QStringLiteral("two_stages_designed_booster_i218r.pdf")));

    // 51: the longest names in the catalogue.
    ProjectData longNames = twoStages;
    // Starts again from the case as read, so nothing chosen in the earlier flights carries over.
    // The motors are set in the project directly and not through Browse: what matters here is how
    // the names come out.
    longNames.flight.motorSource = FlightMotorSource::File;
    longNames.flight.motorFile =
        catalogueMotor(cache, QStringLiteral("2372K1440-17A"), kCesaroni, QStringLiteral("2372K1440-17A"));
    longNames.flight.stage2.motor =
        catalogueMotor(cache, QStringLiteral("1013J453-16A"), kCesaroni, QStringLiteral("1013J453-16A"));
    putProjectInWindow(window, longNames);
    solve();
    const FlownMotorsReport longReport = solvedReport(window);
    // Written before the check and kept in a variable, so the PDF is there to look at even when
    // the report lines do not match.
    const bool longPdf = haveCase && writeReport(window, reports, QStringLiteral("two_stages_long_catalog_names.pdf"));
    staged(QStringLiteral("motor identity, long names: the longest catalog names are named in full and the PDF is written"),
           longReport.lines == QList<QString>{QStringLiteral("Booster: Cesaroni Technology 2372K1440-17A (motor file)"),
                                              QStringLiteral("Sustainer: Cesaroni Technology 1013J453-16A (motor file)")} &&
               longPdf);

    // 52 and 53: an imported file whose header names a long designation, flown as the sustainer.
    const QString enginePath = QDir(folder).filePath(QStringLiteral("layout_test.eng"));
    QFile engine(enginePath);
    // write() returns the number of bytes, or −1 on failure, so a value above zero is needed as
    // well as a successful open.
    const bool engineWritten = engine.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                               engine.write(longNameMotorText().toUtf8()) > 0;
    // Closing flushes the text to disk and lets the same object be opened again for reading;
    // open() fails on a file that is still open.
    engine.close();
    QStringList readProblems;
    std::vector<MotorFileData> read;
    if (engineWritten && engine.open(QIODevice::ReadOnly))
        read = readMotorFile(QString::fromUtf8(engine.readAll()), QStringLiteral("eng"),
                             QFileInfo(enginePath).fileName(), readProblems);
    // The count is tested first, as front() needs an element. Name, mass and end time are set
    // against the header and last line of the text written above; 1e-12 allows only for rounding,
    // since the values are plain decimals.
    const bool fileReads = read.size() == 1 && readProblems.isEmpty() && motorFileProblems(read.front()).isEmpty() &&
                           read.front().name == QLatin1String("TEST-J450-LONG-DESIGNATION") &&
                           near(read.front().loadedMassKg, 0.52, 1e-12) && near(lastSampleTime(read.front()), 1.4, 1e-12);
    report(QStringLiteral("motor identity, long names: the synthetic motor file reads"), fileReads);
    ProjectData longFile = twoStages;
    longFile.flight.motorSource = FlightMotorSource::File;
    longFile.flight.motorFile = j360;
    // If the file did not read, the case's own sustainer motor stays and the flight is still
    // solved, but the last check fails through `fileReads`.
    if (fileReads)
        longFile.flight.stage2.motor = read.front();
    putProjectInWindow(window, longFile);
    solve();
    const FlownMotorsReport longFileReport = solvedReport(window);
    const bool longFilePdf = haveCase && writeReport(window, reports, QStringLiteral("two_stages_long_file_name.pdf"));
    // The name is the maker from the end of the header line, a space, and the designation, with
    // nothing cut off. The two lines are counted before the second is indexed.
    staged(QStringLiteral("motor identity, long names: a long motor-file name is named in full and the PDF is written"),
           fileReads && longFileReport.lines.size() == 2 &&
               longFileReport.lines[1] == QLatin1String("Sustainer: Layout-Test TEST-J450-LONG-DESIGNATION (motor file)") &&
               longFilePdf);
}

} // namespace thlm
