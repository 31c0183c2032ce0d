/*
 * Self-tests that drive a main window with two-stage flight cases and pass one verdict per check
 * to the caller's report callback. The first group sends a case through the input pages, solves
 * it, then compares opening heights, drag areas and descent rates with independent hand formulas
 * before exporting a PDF of the same solution. The second group sends another case through the
 * pages, a project file and the pages again, comparing the result with the case as loaded. Both
 * groups work on the same window, so the order of loading, solving and reading matters within
 * each. When a case file cannot be read, the group still reports each of its checks, as failed.
 */
#include "app/selftests/project_io/project_io_stage_recovery_checks.h"
#include "app/selftests/flight_figures.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/selftests/project_io/project_io_motor_lookup.h"

#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/motor_file_json.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "vehicle/atmosphere.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace thlm {

namespace {

// The figures this case should give are written as literals in the checks below (150 m and 200 m,
// canopy diameters 0.4, 1.0, 0.5 and 1.2 m), so a change to the case file has to be carried into
// them.
const QString kRecoveryCase = QStringLiteral("validation_cases/253_flight_two_stages_booster_drogue_and_main.json");
const QString kTwoStageCase = QStringLiteral("validation_cases/149_flight_two_stages.json");

// The tolerance is relative above 1 and absolute below it: 2e-10 for an expected 200, but 1e-12
// for 0.4. A NaN on either side compares as different.
bool sameValue(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

// An empty provider fails the match even when both sides are empty, so two motors that have both
// lost their source do not count as the same.
bool sameSource(const MotorFileSource& a, const MotorFileSource& b)
{
    return !a.provider.isEmpty() && a.provider == b.provider && a.motorId == b.motorId && a.fileId == b.fileId &&
           a.fileSha256 == b.fileSha256 && a.designation == b.designation && a.manufacturer == b.manufacturer;
}

// Linear interpolation of a sampled height at a time; NaN outside the samples.
double heightAt(const std::vector<double>& timeS, const std::vector<double>& heightM, double t)
{
    // The shorter length bounds the loop, so arrays of unequal size are never read past their end;
    // fewer than two samples give NaN.
    const size_t n = std::min(timeS.size(), heightM.size());
    for (size_t k = 1; k < n; ++k) {
        if (!(timeS[k - 1] <= t && t <= timeS[k]))
            continue;
        const double span = timeS[k] - timeS[k - 1];
        // With samples of 160 m at 10 s and 140 m at 12 s, t = 11 s gives f = 0.5 and a height of
        // 150 m. Two samples at the same time would divide by zero, so the earlier one is taken.
        const double f = span > 0.0 ? (t - timeS[k - 1]) / span : 0.0;
        return heightM[k - 1] + f * (heightM[k] - heightM[k - 1]);
    }
    // NaN makes the later "within half a metre" comparisons false, so an opening time outside the
    // curve fails the check without a separate test.
    return std::nan("");
}

// Area of a flat disc times the drag coefficient: 0.4 m across at 1.5 gives about 0.1885 m2, and
// 1.0 m gives about 1.1781 m2.
double canopyDragArea(double diameterM, double dragCoefficient)
{
    return std::numbers::pi / 4.0 * diameterM * diameterM * dragCoefficient;
}

// Steady descent under canopies alone, √(2 m g / (ρ C_D A)), at a height above sea level.
double terminalRateMS(double massKg, double dragAreaM2, double altitudeM)
{
    // Gravity and air density are both taken at the given height, so callers must add the site's
    // altitude to a height above the ground.
    return std::sqrt(2.0 * massKg * gravityAt(altitudeM) / (standardAtmosphere(altitudeM).densityKgM3 * dragAreaM2));
}

// The body's own drag only slows a stage below its canopies' rate, by a few per cent at most.
bool descendsAsItsCanopies(double rateMS, double canopyRateMS)
{
    // For a canopy rate of 10 m/s this accepts 9.5 to 10.02 m/s. The small margin above leaves
    // room for numerical difference, and a NaN rate fails.
    return rateMS <= canopyRateMS * 1.002 && rateMS >= canopyRateMS * 0.95;
}

bool isPdf(const QString& path)
{
    QFile file(path);
    // The file must open before its size and first bytes are looked at, and the read starts at the
    // beginning, where the signature stands. The size floor rejects a file that has a header and
    // little else.
    return file.open(QIODevice::ReadOnly) && file.size() > 1000 && file.read(5) == "%PDF-";
}

// Checks 54 to 56 on the case whose stages each carry a drogue and a main opening at a height.
void runRecoveryChecks(MainWindow& window, const QString& folder, const FlightCheckReport& report)
{
    ProjectData recovery;
    if (!readCaseProject(kRecoveryCase, recovery) || !recovery.flight.stage2.enabled) {
        std::printf("    %s cannot be read as a two-stage case (run from the build or source folder)\n",
                    kRecoveryCase.toUtf8().constData());
        report(QStringLiteral("stage recovery: the screen keeps the booster's drogue, main and main height and the "
                              "sustainer's"),
               false);
        report(QStringLiteral("stage recovery: each stage's main opens at its own height, after its own apogee"), false);
        report(QStringLiteral("stage recovery: the PDF is written from the solved snapshot"), false);
        return;
    }
    // A default project goes in first, so that values found after the round trip come from this
    // case and not from what the window held before.
    putProjectInWindow(window, ProjectData());
    QList<QString> messages;
    const ProjectData back = window.testProjectAfterUiRoundTrip(recovery, EngineeringUnitSystem::Si, messages);
    const FlightInputs& f = back.flight;
    const Stage2Inputs& s = f.stage2;
    for (const QString& message : messages)
        std::printf("    read error: %s\n", message.toUtf8().constData());
    // The case's own values, as its description gives them.
    const struct {
        double shown;
        double expected;
    } kept[] = {{s.boosterDrogueDiameterM, 0.4},     {s.boosterDrogueDragCoefficient, 1.5},
                {s.boosterParachuteDiameterM, 1.0},  {s.boosterParachuteDragCoefficient, 1.5},
                {s.boosterMainDeployAltitudeM, 150}, {f.drogueDiameterM, 0.5},
                {f.drogueDragCoefficient, 1.5},      {f.parachuteDiameterM, 1.2},
                {f.parachuteDragCoefficient, 1.5},   {f.mainDeployAltitudeM, 200}};
    // Any message from reading the pages fails the check, even if all ten values match.
    bool screenOk = messages.isEmpty() && s.enabled;
    for (const auto& value : kept)
        screenOk = screenOk && sameValue(value.shown, value.expected);
    report(QStringLiteral("stage recovery: the screen keeps the booster's drogue, main and main height and the sustainer's"),
           screenOk);

    // The solve has to come before the references below are used: they point into the window's
    // last result and are not copies, so a further solve in between would change what they show.
    solveMotorCaseStep(window);
    const FlightResult& r = window.lastResult.flight;
    const BoosterFlight& b = r.booster;
    const double boosterMainHeight = heightAt(b.curve.time_s, b.curve.altitude_m, b.main_deploy_time_s);
    const double sustainerMainHeight = heightAt(r.curve.time_s, r.curve.altitude_m, r.main_deploy_time_s);
    // An empty reason means both stages flew. It only decides what is printed; the conditions
    // below test the solved and flown flags themselves.
    const QString unflown = !r.solved ? unflownReason(r) : !b.flown ? QStringLiteral("the booster was not flown") : QString();
    if (unflown.isEmpty())
        std::printf("  booster: apogee %.1f m at %.2f s, main at %.1f m at %.2f s, drag areas %.4f and %.4f m2\n"
                    "  sustainer: apogee %.1f m at %.2f s, main at %.1f m at %.2f s\n",
                    b.apogee_m, b.apogee_time_s, boosterMainHeight, b.main_deploy_time_s, b.drogue_drag_area_m2,
                    b.parachute_drag_area_m2, r.apogee_m, r.apogee_time_s, sustainerMainHeight, r.main_deploy_time_s);
    else
        std::printf("  two stages: not flown: %s\n", unflown.toUtf8().constData());
    // Each main opens on the way down through its own stage's deploy height (heights above the
    // site); the half-metre allows for the event search's last step.
    const bool opensOk =
        r.solved && r.staged && r.separation_time_s > 0.0 && b.flown && b.apogee_m > 150.0 && r.apogee_m > 200.0 &&
        b.main_deploy_time_s > b.apogee_time_s && r.main_deploy_time_s > r.apogee_time_s &&
        std::fabs(b.main_deploy_time_s - r.main_deploy_time_s) > 1.0 && std::fabs(boosterMainHeight - 150.0) < 0.5 &&
        std::fabs(sustainerMainHeight - 200.0) < 0.5 && b.drogue_drag_area_m2 > 0.0 &&
        b.parachute_drag_area_m2 > b.drogue_drag_area_m2 &&
        std::fabs(b.drogue_drag_area_m2 - canopyDragArea(0.4, 1.5)) < 1e-9 &&
        std::fabs(b.parachute_drag_area_m2 - canopyDragArea(1.0, 1.5)) < 1e-9;
    // Long after its apogee each stage falls at the steady rate of what has opened above it.
    const double site = back.flight.launchAltitudeM;
    const double boosterDrogueArea = canopyDragArea(0.4, 1.5);
    // The drogue stays open beside the main, so the areas add: about 0.1885 + 1.1781 = 1.3666 m2
    // for the booster, and 0.2945 + 1.6965 = 1.9910 m2 for the sustainer.
    const double boosterArea = boosterDrogueArea + canopyDragArea(1.0, 1.5);
    const double sustainerDrogueArea = canopyDragArea(0.5, 1.5);
    const double sustainerArea = sustainerDrogueArea + canopyDragArea(1.2, 1.5);
    // The sustainer comes down with its motor burnt out, so its propellant is taken off the stage
    // mass before the steady rate is worked out.
    const double sustainerKg = r.sustainer_mass_kg - back.flight.stage2.motor.propellantMassKg;
    // Drogue rates are compared at the height where the main opens, the end of the drogue phase,
    // and landing rates at the site itself, because the thinner air higher up gives a faster
    // steady fall.
    const struct {
        double rate;
        double canopyRate;
    } descents[] = {{b.drogue_descent_rate_m_s, terminalRateMS(b.mass_kg, boosterDrogueArea, site + 150.0)},
                    {b.landing_velocity_m_s, terminalRateMS(b.mass_kg, boosterArea, site)},
                    {r.drogue_descent_rate_m_s, terminalRateMS(sustainerKg, sustainerDrogueArea, site + 200.0)},
                    {r.landing_velocity_m_s, terminalRateMS(sustainerKg, sustainerArea, site)}};
    bool descentOk = true;
    if (unflown.isEmpty())
        std::printf("  descent rates (m/s; under the canopies alone):");
    for (const auto& d : descents) {
        if (unflown.isEmpty())
            std::printf(" %.3f (%.3f)", d.rate, d.canopyRate);
        descentOk = descentOk && descendsAsItsCanopies(d.rate, d.canopyRate);
    }
    if (unflown.isEmpty())
        std::printf("\n");
    report(QStringLiteral("stage recovery: each stage's main opens at its own height, after its own apogee"),
           opensOk && descentOk);

    const QString pdf = QDir(reportEvidenceFolder(folder)).filePath(QStringLiteral("two_stages_recovery.pdf"));
    // A PDF left by an earlier run would satisfy the file test even if this export wrote nothing.
    QFile::remove(pdf);
    QString error;
    const bool written = window.testExportSolidReport(pdf, error);
    if (!written)
        std::printf("    %s\n", error.toUtf8().constData());
    const Stage2Inputs& solved = window.solvedProject.flight.stage2;
    // Besides a readable PDF, this needs a result that is not stale and a solved project still
    // holding both deploy heights, 150 m and 200 m, which ties the report to the inputs that were
    // flown.
    report(QStringLiteral("stage recovery: the PDF is written from the solved snapshot"),
           written && isPdf(pdf) && window.hasResult && !window.resultsStale && r.staged && solved.enabled &&
               sameValue(solved.boosterMainDeployAltitudeM, 150.0) &&
               sameValue(window.solvedProject.flight.mainDeployAltitudeM, 200.0));
}

// Checks 57 and 58 on the two stages flown on the J360 and I218R files.
void runBoattailAndReopenChecks(MainWindow& window, const QString& folder, const FlightCheckReport& report)
{
    ProjectData staged;
    // The body and both thrust curves must be present, since the checks below extend the one and
    // compare the others.
    if (!readCaseProject(kTwoStageCase, staged) || staged.flight.vehicle.body.isEmpty() ||
        staged.flight.motorFile.timeS.empty() || staged.flight.stage2.motor.timeS.empty()) {
        std::printf("    %s cannot be read as a two-stage case on two motor files (run from the build or source folder)\n",
                    kTwoStageCase.toUtf8().constData());
        report(QStringLiteral("vehicle: an unnamed section that narrows is shown and kept as a boattail"), false);
        report(QStringLiteral("motor identity, two stages: save and reopen keep each stage's motor file and source"),
               false);
        return;
    }
    // The section's name is deliberately not set here, as the check is about the name the pages
    // give it. Its aft end is 0.8 of the body diameter, so a 0.1 m body would narrow to 0.08 m.
    VehicleBodySection tail;
    tail.lengthM = 0.05;
    tail.aftDiameterM = 0.8 * staged.flight.vehicle.bodyDiameterM;
    staged.flight.vehicle.body.append(tail);

    QList<QString> messages;
    const ProjectData back = window.testProjectAfterUiRoundTrip(staged, EngineeringUnitSystem::Si, messages);
    QStringList sections;
    for (const VehicleBodySection& section : back.flight.vehicle.body)
        sections << QStringLiteral("%1 %2 m").arg(section.name).arg(section.lengthM);
    std::printf("  body sections after the screen: %s\n", sections.join(QStringLiteral(" | ")).toUtf8().constData());
    const QTableWidget* table = window.flightPages->bodySectionTable;
    // A missing table counts as zero rows, which keeps the item lookup below from being reached
    // and fails the check.
    const int rows = table ? table->rowCount() : 0;
    const QTableWidgetItem* shownName = rows > 0 ? table->item(rows - 1, 0) : nullptr;
    const QList<VehicleBodySection>& body = back.flight.vehicle.body;
    // The row count must equal the section count, so that the last row is the added section and
    // not a spare line.
    const bool shown = messages.isEmpty() && body.size() == staged.flight.vehicle.body.size() && rows == body.size() &&
                       shownName && shownName->text() == QLatin1String("Boattail");

    // The project as the pages gave it back goes through a file and into the window again.
    const QString path = QDir(folder).filePath(QStringLiteral("motor_identity_staged.kvrproj"));
    ProjectDocument document;
    document.project = back;
    QString error;
    bool reopenedOk = writeProjectFile(path, document, QStringLiteral("test"), error);
    ProjectDocument read;
    QList<QString> warnings;
    // Reading is tried only after a successful write, so a file left at this path by an earlier
    // run cannot stand in for the new one.
    reopenedOk = reopenedOk && readProjectFile(path, read, error, warnings);
    if (!reopenedOk)
        std::printf("    %s\n", error.toUtf8().constData());
    // The window is emptied between the two trips, then filled from the file and read back from
    // its pages. What is compared is therefore what survived both the file and the screen.
    putProjectInWindow(window, ProjectData());
    putProjectInWindow(window, read.project);
    window.readProjectFromUi();
    const FlightInputs& reopened = window.project.flight;
    // The boattail as the pages named it, and as it comes back from the file.
    bool keptOk = shown && reopenedOk && reopened.vehicle.body.size() == body.size();
    // The same name, length and diameter are required at both points, so a name given by the pages
    // but lost on reopening fails too.
    for (const QList<VehicleBodySection>* sections : {&body, &reopened.vehicle.body})
        keptOk = keptOk && !sections->isEmpty() && sections->last().name == QLatin1String("Boattail") &&
                 std::fabs(sections->last().lengthM - 0.05) < 1e-9 &&
                 std::fabs(sections->last().aftDiameterM - tail.aftDiameterM) < 1e-9;
    report(QStringLiteral("vehicle: an unnamed section that narrows is shown and kept as a boattail"), keptOk);
    // The comparison goes back to the case as first loaded, not to the project after the pages, so
    // a loss on either trip shows up.
    const FlightInputs& flown = staged.flight;
    report(QStringLiteral("motor identity, two stages: save and reopen keep each stage's motor file and source"),
           reopenedOk && reopened.stage2.enabled && reopened.motorSource == FlightMotorSource::File &&
               !flown.motorFile.timeS.empty() && sameMotorFile(reopened.motorFile, flown.motorFile) && sameSource(reopened.motorFile.source, flown.motorFile.source) &&
               !flown.stage2.motor.timeS.empty() && sameMotorFile(reopened.stage2.motor, flown.stage2.motor) &&
               sameSource(reopened.stage2.motor.source, flown.stage2.motor.source) &&
               reopened.motorFile.source.designation == QLatin1String("J360") &&
               reopened.stage2.motor.source.designation == QLatin1String("I218R"));
}

} // namespace

// Each group loads its own case and takes no result from the other. The window is left holding the
// reopened second case.
void runStageRecoveryChecks(MainWindow& window, const QString& folder, const FlightCheckReport& report)
{
    runRecoveryChecks(window, folder, report);
    runBoattailAndReopenChecks(window, folder, report);
}

} // namespace thlm
