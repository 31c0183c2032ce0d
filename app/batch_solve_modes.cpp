// The JSON tools of the command line: a project body or hot-fire data in, one compact JSON line
// out on standard output, or one error object on standard error.
#include "app/cli_modes.h"
#include "app/cli_options.h"

#include "chem/backend/expansion_ratio_finder.h"
#include "engine/calibration_json.h"
#include "engine/engine_solve.h"
#include "engine/hotfire_reduction.h"
#include "export/json_text.h"
#include "export/solve_result_json.h"
#include "project/project_data.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace thlm {

namespace {

// Larger inputs are refused as unreadable rather than held in memory.
constexpr qint64 kMaxInputBytes = 64LL * 1024 * 1024;

// The bytes go out by length, not as a format string, so a percent sign in a message or a path
// stays as it is. The flush hands the line over at once, even when the stream is a buffered pipe.
void writeLine(FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void printJson(const QJsonObject& object)
{
    // QJsonObject keeps its members sorted by key, so this output is in key order;
    // orderedObjectText is for lines whose order matters.
    writeLine(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact));
}


// Everything the device holds, or nothing when it holds more than the cap.
QByteArray readCapped(QIODevice& device)
{
    // One byte past the cap is requested, so an input of exactly 67108864 bytes passes, while one
    // of 67108865 or more shows itself as too large without being read to its end.
    QByteArray bytes = device.read(kMaxInputBytes + 1);
    if (bytes.size() > kMaxInputBytes)
        return {};
    return bytes;
}

QByteArray readStandardInput()
{
    QFile input;
    // DontCloseHandle leaves stdin open when the QFile goes out of scope. A failed open gives the
    // same empty array as an oversized input, and parseObject turns that into "Invalid JSON
    // input".
    if (!input.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    return readCapped(input);
}

// The project body, or nothing for text that is not one JSON object or holds more values than a
// project file may (reading those would take far more memory than the text suggests).
std::optional<QJsonObject> parseObject(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Malformed or empty text gives a null document and a top-level array is no object, so the
    // first test refuses them all before any values are counted.
    if (!document.isObject() || !jsonValueCountWithin(document.object(), kProjectMaxJsonValues))
        return std::nullopt;
    return document.object();
}

QJsonValue num(double value)
{
    // JSON has no NaN or infinity; null keeps the member in the line, so a reader finds the same
    // keys every time.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// One compact object whose members keep the order given.
QByteArray orderedObjectText(const std::vector<std::pair<const char*, QJsonValue>>& members)
{
    QByteArray text = "{";
    for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ',';
        // Each key and value is serialized inside a one-element array, so Qt does the quoting and
        // escaping, and the brackets are then cut off: ["ok"] has 6 characters, and mid(1, 4)
        // leaves "ok" with its quotes.
        const QByteArray key = QJsonDocument(QJsonArray{QString::fromLatin1(members[i].first)}).toJson(QJsonDocument::Compact);
        const QByteArray value = QJsonDocument(QJsonArray{members[i].second}).toJson(QJsonDocument::Compact);
        text += key.mid(1, key.size() - 2);
        text += ':';
        text += value.mid(1, value.size() - 2);
    }
    text += '}';
    return text;
}

// The error object, "ok" first, on standard error; the exit code of a refused input.
int refuse(const QString& error)
{
    writeLine(stderr, orderedObjectText({{"ok", false}, {"error", error}}));
    return 1;
}

int refuseInvalidInput()
{
    return refuse(QStringLiteral("Invalid JSON input"));
}

// The liquid solve's runtime error becomes the error object.
std::optional<EngineSolveResult> solveReporting(const ProjectData& project, QString& error)
{
    // No exception leaves this function: the caller gets either a result, with error untouched, or
    // nullopt, with error set.
    try {
        return solveEngine(project, nullptr, nullptr);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("The solve failed with an unknown error.");
    }
    return std::nullopt;
}

}  // namespace

int runSolveMode(const CliContext& context)
{
    const QString path = optionValue(context.arguments, QStringLiteral("--solve"));
    QByteArray bytes;
    if (path.isEmpty()) {
        bytes = readStandardInput();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("Cannot open input file: ") + path);
        bytes = readCapped(file);
    }
    const std::optional<QJsonObject> body = parseObject(bytes);
    if (!body)
        return refuseInvalidInput();
    const ProjectData project = projectFromJson(*body);
    QString error;
    const std::optional<EngineSolveResult> result = solveReporting(project, error);
    // Only a solve that threw is refused here. A result marked Invalid is still printed, with exit
    // code 0.
    if (!result)
        return refuse(error);
    writeLine(stdout, compactJsonText(solveResultToJson(*result)));
    return 0;
}

int runAutoEpsMode(const CliContext&)
{
    const std::optional<QJsonObject> body = parseObject(readStandardInput());
    if (!body)
        return refuseInvalidInput();
    ProjectData project = projectFromJson(*body);
    if (project.engineType != EngineType::Liquid)
        return refuse(QStringLiteral("--auto-eps supports liquid engines only in this build"));

    // These starting values stand for the entered operating point and reach the search unchanged
    // when the solve throws or its result is Invalid; the text in error is then not reported.
    QString basis = QStringLiteral("entered Pc/O/F");
    double throatDiameterM = 0.0;
    double gamma = 0.0;
    QString note;
    QString error;
    if (const std::optional<EngineSolveResult> result = solveReporting(project, error)) {
        if (result->summary.fidelity != ResultFidelity::Invalid) {
            // The throat is taken from any result that is not Invalid, even if the chamber
            // pressure below is not positive and the basis stays "entered Pc/O/F".
            throatDiameterM = result->geometry.throatDiameterM;
            const double solvedPc = result->summary.chamber.pressurePa;
            if (solvedPc > 0.0) {
                // Mixture ratio, pressure, gamma, note and basis change together, so the search
                // works on one solved state and the printed basis names it. A gamma of 1.2 reads
                // "1.200" in the note.
                project.mixtureRatio = result->performance.effectiveMixtureRatio;
                project.chamberPressurePa = solvedPc;
                gamma = result->summary.exit.gamma;
                note = QStringLiteral("γ = %1 from solved exit/nozzle state (%2 source).")
                           .arg(QString::number(gamma, 'f', 3), result->summary.thermoBackend);
                basis = QStringLiteral("solved final Pc/O/F");
            }
        }
    }

    // This must follow the block above, which may have overwritten the project's pressure and
    // mixture ratio; the line printed below reports those same values.
    const ExpansionRatioResult eps = findAutoExpansionRatio(project, throatDiameterM, gamma, note);
    writeLine(stdout, orderedObjectText({
                          {"ok", eps.ok},
                          {"is_vacuum", eps.isVacuum},
                          {"clamped", eps.clamped},
                          {"strategy", eps.strategy},
                          {"expansion_ratio", num(eps.expansionRatio)},
                          {"exit_mach", num(eps.exitMach)},
                          {"gamma", num(eps.gamma)},
                          {"pe_over_pc", num(eps.peOverPc)},
                          {"exit_pressure_pa", num(eps.exitPressurePa)},
                          {"exit_diameter_m", num(eps.exitDiameterM)},
                          {"nozzle_length_m", num(eps.nozzleLengthM)},
                          {"throat_diameter_m", num(throatDiameterM)},
                          {"ambient_pressure_pa", num(project.ambientPressurePa)},
                          {"chamber_pressure_pa", num(project.chamberPressurePa)},
                          {"mixture_ratio", num(project.mixtureRatio)},
                          {"basis", basis},
                          {"source", eps.source},
                      }));
    // The exit code is 0 whatever eps.ok says, so a script has to read "ok" from the line itself.
    return 0;
}

int runReduceTestMode(const CliContext&)
{
    MeasuredTestData measurements;
    QString error;
    // The bytes go straight to the measurement reader, without parseObject, and a refusal carries
    // the reader's own message.
    if (!measuredTestDataFromJsonBytes(readStandardInput(), measurements, error))
        return refuse(error);
    const CalibrationResult reduction = reduceTestData(measurements, nullptr);
    printJson(calibrationResultToJson(measurements, reduction));
    return 0;
}

}  // namespace thlm
