/*
 * Runs every case file of a folder and builds one text report with a summary. For each case the
 * project is changed step by step by the requested actions, solved, and then read by the metric
 * lookup, whose values are compared with the expected ones. All of a case's state sits in one
 * ValidationCaseRun, which the actions fill and the checks read, so the actions must come first. A
 * failed check only marks its case as failed, whereas a case that cannot be loaded or names an
 * unknown metric ends the whole suite with an error.
 */
#include "validation/validation_suite.h"

#include "engine/apogee_design.h"
#include "engine/engine_solve_or_refusal.h"
#include "motors/files/openmotor_import.h"
#include "motors/hybrid/hybrid_flow_instant.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "motors/solid/solid_flow_instant.h"
#include "motors/solid/solid_sizing.h"
#include "project/material_library_file.h"
#include "project/memory_outcome.h"
#include "validation/metric_dispatch.h"
#include "validation/validation_case_run.h"
#include "validation/validation_report.h"
#include "vehicle/fin_sizing.h"
#include "vehicle/free_body_loads.h"
#include "vehicle/vehicle_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cerrno>
#include <cmath>
#include <new>

#include <dirent.h>

namespace thlm {

namespace {

// Only the vehicle-flight solve records the motor files it flew; a solid or hybrid project whose
// stages fly motor files keeps them in its flight inputs, where the motor metrics then read them.
void recordFlownMotorFiles(const ProjectData& project, EngineSolveResult& result)
{
    // An empty time series means that the solve recorded no flown motor. Testing it first keeps a
    // record the solve did make from being overwritten by the input.
    if (result.motorFlown.timeS.empty() && project.flight.motorSource == FlightMotorSource::File)
        result.motorFlown = project.flight.motorFile;
    if (result.sustainerMotorFlown.timeS.empty() && project.flight.stage2.enabled)
        result.sustainerMotorFlown = project.flight.stage2.motor;
}

// A refused file adds a line to the report and does not stop the case, so a check can still look
// at the refusal. Its entry is kept too, so that positions in libraryFiles match those in the
// case.
void readLibraryFiles(ValidationCaseRun& run, QStringList& lines)
{
    const std::vector<QString>& files = run.source->materialLibraryFiles;
    for (std::size_t i = 0; i < files.size(); ++i) {
        ValidationLibraryFile entry;
        entry.ok = readMaterialLibraryFile(files[i].toUtf8(), entry.records, entry.problems);
        if (entry.ok) {
            // The round trip stays in memory: written, read again and written once more.
            const QByteArray written = materialLibraryFileBytes(entry.records);
            std::vector<MaterialRecord> again;
            QList<QString> againProblems;
            // The second writing is compared with the first, not with the text the case gave, so
            // different spacing in the original does not count as a failed round trip.
            entry.roundTrip = readMaterialLibraryFile(written, again, againProblems) &&
                              materialLibraryFileBytes(again) == written;
        } else {
            lines << QStringLiteral("Library file %1 refused: %2")
                         .arg(static_cast<int>(i))
                         .arg(QStringList(entry.problems).join(QStringLiteral(" | ")));
        }
        run.libraryFiles.push_back(std::move(entry));
    }
}

// Copies the chosen records of the first library file into the project. The two kinds are counted
// separately: for the records law, solid, solid, a solidPropellant of 1 picks the third record.
// The default of -1 matches nothing because the counters start at 0, and an index past the last
// record likewise leaves the project as it was.
void useLibraryEntries(ValidationCaseRun& run)
{
    if (run.libraryFiles.empty())
        return;
    const ValidationLibraryEntries& wanted = run.source->useLibraryEntry;
    int solids = 0;
    int laws = 0;
    for (const MaterialRecord& record : run.libraryFiles.front().records) {
        if (isSolidPropellantKind(record.kind)) {
            if (solids++ == wanted.solidPropellant)
                run.project.solid.propellant = record.propellant;
        } else if (laws++ == wanted.regressionLaw) {
            run.project.hybrid.regressionLaw = record.law;
        }
    }
}

// Builds the loads from the case alone, without the project or the solve. An absent or empty
// object leaves requested false, and a missing number in a load reads as 0.
void runFreeBody(ValidationCaseRun& run)
{
    const QJsonObject& object = run.source->freeBody;
    if (object.isEmpty())
        return;
    run.freeBody.requested = true;
    VehicleLoads& loads = run.freeBody.loads;
    for (const QJsonValue& value : object.value(QLatin1String("air")).toArray()) {
        const QJsonObject air = value.toObject();
        VehicleAirLoad load;
        load.station_m = air.value(QLatin1String("stationM")).toDouble(0.0);
        load.half_length_m = air.value(QLatin1String("halfLengthM")).toDouble(0.0);
        load.force_n = air.value(QLatin1String("forceN")).toDouble(0.0);
        loads.air.append(load);
    }
    for (const QJsonValue& value : object.value(QLatin1String("masses")).toArray()) {
        const QJsonObject mass = value.toObject();
        VehicleMassLoad load;
        load.mass_kg = mass.value(QLatin1String("massKg")).toDouble(0.0);
        load.from_m = mass.value(QLatin1String("fromM")).toDouble(0.0);
        load.to_m = mass.value(QLatin1String("toM")).toDouble(0.0);
        loads.masses.append(load);
    }
    // toInt falls back to 241 when stations is missing and also when it is not a whole number,
    // such as 12.5.
    run.freeBody.valid = freeBodyLoads(loads, object.value(QLatin1String("lengthM")).toDouble(0.0),
                                       object.value(QLatin1String("stations")).toInt(241));
}

// The actions of a case in their order: the imports and sizings, the solve, the flow instant, then
// the port, body, 3-D and free-body runs.
void runCaseActions(ValidationCaseRun& run, QStringList& lines)
{
    const ValidationCase& c = *run.source;
    if (!c.openMotorText.isEmpty()) {
        run.openMotor = readOpenMotorFile(c.openMotorText, QStringLiteral("in this case"));
        // Here and in the sizings below, a result that is not ok is kept for the metrics but
        // leaves the project unchanged.
        if (run.openMotor.ok) {
            run.project.engineType = EngineType::Solid;
            run.project.solid = run.openMotor.motor;
        }
    }
    readLibraryFiles(run, lines);
    // This must follow the import, which replaces the whole solid motor and would discard the
    // chosen propellant, and precede the sizings, which start from the project as it then stands.
    useLibraryEntries(run);
    if (c.sizeSolidFromTargets) {
        run.solidSizing = sizeSolidMotor(run.project);
        // A sizing whose memory ran out is no finding of the case: the suite ends as memory.
        endWhereMemoryRanOut(run.solidSizing);
        if (run.solidSizing.ok)
            run.project.solid = run.solidSizing.inputs;
    }
    if (c.sizeHybridFromTargets) {
        run.hybridSizing = sizeHybridMotor(run.project);
        if (run.hybridSizing.ok)
            run.project.hybrid = run.hybridSizing.inputs;
    }
    // A target of 0 counts as a request; only a negative one means none. A successful design
    // replaces the entire project, including what the earlier steps put there.
    if (c.designForApogee.apogeeM >= 0.0) {
        run.apogeeDesign = designForApogee(run.project, c.designForApogee.apogeeM, c.designForApogee.payloadKg);
        if (run.apogeeDesign.ok)
            run.project = run.apogeeDesign.project;
    }
    if (c.layOutVehicle) {
        // The layout needs a solved motor, so it gets a solve of its own. That result is not kept,
        // since the new vehicle calls for the solve that follows.
        run.layout = layOutVehicleAroundMotor(run.project, solveEngineOrRefusal(run.project), -1.0);
        if (run.layout.ok)
            run.project.flight.vehicle = run.layout.vehicle;
    }
    run.result = solveEngineOrRefusal(run.project);
    recordFlownMotorFiles(run.project, run.result);
    // Kept before the sizing replaces the vehicle, so that the earlier fins can still be read.
    // Without fin sizing it equals the project's vehicle.
    run.vehicleBeforeFinSizing = run.project.flight.vehicle;
    if (c.sizeFinsForMarginCal >= 0.0) {
        run.finSizing = sizeFinsForMargin(run.project, run.result, c.sizeFinsForMarginCal, c.sizeFinSet);
        if (run.finSizing.ok) {
            run.project.flight.vehicle = run.finSizing.vehicle;
            // The first result belongs to the old fins. The new solve replaces it completely, and
            // with it the recorded motor files, which therefore have to be filled in again.
            run.result = solveEngineOrRefusal(run.project);
            recordFlownMotorFiles(run.project, run.result);
        }
        lines << QStringLiteral("Fin sizing: ") + run.finSizing.summary;
    }
    // The flow instant is set in the result itself, so it has to wait until after the last solve,
    // which would overwrite it, and come before the port flow, which is given that result.
    if (run.result.burn.valid) {
        const int index = validationFlowInstantIndex(run.result.burn, c.flowInstantFraction);
        if (index >= 0) {
            if (run.project.engineType == EngineType::Hybrid)
                setHybridFlowInstant(run.result, index);
            else
                setSolidFlowInstant(run.result, index);
        }
    }
    run.portFlow = runPortFlowCase(c.portFlow, run.project, run.result);
    run.bodyFlow = runBodyFlowCase(c.bodyFlow, run.project);
    run.aero3d = runAero3d(c.aero3d, run.project);
    runFreeBody(run);
}

void appendNameLines(const ValidationCase& c, QStringList& lines)
{
    lines << QStringLiteral("[%1]").arg(c.name);
    if (!c.source.isEmpty())
        lines << QStringLiteral("Source: ") + c.source;
}

bool unknownMetric(const QString& metric, QString& error)
{
    error = QStringLiteral("Unknown validation metric: ") + metric;
    return false;
}

}  // namespace

// Turns a fraction of the burn into a sample index, or gives -1 when no instant is asked for or no
// sample has pressure. With chamber pressures 0, 5, 4, 3, 0 the last positive sample is 3, so a
// fraction of 0.5 gives 1.5, rounded to index 2, and a fraction of 1 gives 3.
int validationFlowInstantIndex(const BurnHistory& burn, double fraction)
{
    // Written as a negation so that NaN, for which every comparison is false, is turned away
    // together with the negative fractions.
    if (!(fraction >= 0.0))
        return -1;
    const std::vector<double>& pressure = burn.curve.chamberPressurePa;
    int last = -1;
    // The loop does not stop at the first zero, so a sample without pressure at ignition does not
    // end the search.
    for (std::size_t i = 0; i < pressure.size(); ++i)
        if (pressure[i] > 0.0)
            last = static_cast<int>(i);
    if (last < 0)
        return -1;
    // A fraction above 1 would point past the burn; the index is held to the history.
    const double scaled = std::round(fraction * static_cast<double>(last));
    // The limit is applied to the double, before the cast, because a very large fraction would not
    // fit in an int.
    return scaled >= static_cast<double>(last) ? last : static_cast<int>(scaled);
}

// The return value tells whether the case could be evaluated, and casePassed whether its checks
// held. A missed tolerance still returns true; an unknown metric returns false at once, and
// casePassed then means nothing.
bool runValidationCase(const ValidationCase& c, QStringList& lines, bool& casePassed, QString& error)
{
    ValidationCaseRun run;
    run.source = &c;
    run.project = c.project;
    casePassed = false;
    runCaseActions(run, lines);
    appendNameLines(c, lines);
    if (run.portFlow.requested)
        lines << portFlowLine(run.portFlow);
    if (run.bodyFlow.requested)
        lines << bodyFlowLine(run.bodyFlow);
    casePassed = true;
    for (const ValidationCheck& check : c.checks) {
        double actual = 0.0;
        if (!resolveValidationMetric(run, check.metric, actual))
            return unknownMetric(check.metric, error);
        const ValidationCheckOutcome outcome = evaluateValidationCheck(check, actual);
        // The outcome is evaluated before it is combined, so checks after a failed one still run
        // and get their line.
        casePassed = casePassed && outcome.passed;
        lines << validationCheckLine(check, actual, outcome);
    }
    lines << QStringLiteral("Case result: %1").arg(casePassed ? QStringLiteral("PASS") : QStringLiteral("FAIL")) << QString();
    return true;
}

// A folder given by the caller is returned as it is, even if it does not exist. Otherwise the
// working directory is tried first, then the program's folder and the two levels above it. If none
// exists, the first candidate is returned so that the caller's error names a definite path.
QString validationCaseFolder(const QString& casesDir)
{
    if (!casesDir.isEmpty())
        return casesDir;
    const QString first = QDir(QDir::currentPath()).filePath(QStringLiteral("validation_cases"));
    // applicationDirPath needs an application object; without one, the working directory takes its
    // place.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QStringList candidates{first, QDir(exeDir).filePath(QStringLiteral("validation_cases")),
                                 QDir(exeDir).filePath(QStringLiteral("../validation_cases")),
                                 QDir(exeDir).filePath(QStringLiteral("../../validation_cases"))};
    for (const QString& candidate : candidates) {
        const QString cleaned = QDir::cleanPath(candidate);
        if (QFileInfo(cleaned).isDir())
            return cleaned;
    }
    return first;
}

namespace {

// An empty QDir listing does not say why it is empty, so the folder is opened once more directly
// to get errno. Any reason other than ENOMEM returns normally and leaves the message to the
// caller.
void throwIfFolderCannotBeOpenedForMemory(const QString& folder)
{
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing) {
        ::closedir(listing);
        return;
    }
    if (errno == ENOMEM)
        throw std::bad_alloc();
}

}  // namespace

// Succeeds with a filled report, or sets error and returns an empty summary. Memory running out
// while the folder is opened leaves as std::bad_alloc instead.
ValidationSummary runValidationSuite(const QString& casesDir, QString& report, QString& error)
{
    const QString folder = validationCaseFolder(casesDir);
    const QDir dir(folder);
    if (!dir.exists()) {
        error = QStringLiteral("Validation case directory does not exist: ") + folder;
        return {};
    }
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        // A listing that came back empty because the folder could not be opened for want of memory
        // (its read buffer) is memory that ran out, not a folder without cases.
        throwIfFolderCannotBeOpenedForMemory(folder);
        error = QStringLiteral("No validation case JSON files found in: ") + folder;
        return {};
    }
    QStringList lines = validationReportHeader(folder);
    ValidationSummary summary;
    for (const QString& name : files) {
        ValidationCase validationCase;
        QString caseError;
        bool passed = false;
        // The order matters: a failed load leaves the case partly filled, and the short circuit
        // keeps it from being run.
        if (!loadValidationCase(dir.filePath(name), validationCase, caseError) ||
            !runValidationCase(validationCase, lines, passed, caseError)) {
            report.clear();
            error = caseError;
            return {};
        }
        ++summary.cases;
        // Exactly one of the two counters goes up, so passed and failed always add up to the
        // number of cases.
        ++(passed ? summary.passed : summary.failed);
    }
    lines << QStringLiteral("Summary: %1 cases, %2 passed, %3 failed").arg(summary.cases).arg(summary.passed).arg(summary.failed);
    report = lines.join(QLatin1Char('\n'));
    return summary;
}

}  // namespace thlm
