#pragma once

// What the JSON tools of the command line share: capped reads of standard input or a file, the
// project-body parse, the solve that reports the liquid solve's runtime error, compact objects
// whose members keep their order, and the error object on standard error.

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "project/solve_result.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace thlm {

struct CustomPropellant;
struct ProjectData;
struct EngineSolveResult;

// What a tool read: every byte to the end of the input, or the flag that the input runs past the
// tools' 64 MB cap (the bytes are then dropped).
struct ToolInput {
    QByteArray bytes;
    bool oversized = false;
};

// Reads until the end of the input, however the bytes arrive: a pipe hands them over in pieces.
ToolInput readToolInput(QIODevice& device);
ToolInput readStandardToolInput();

// The sentence that refuses an input over the cap.
QString oversizedInputError();

// The project body, or nothing with the refusal in `error`: "Invalid JSON input" for text that is
// not one JSON object, or the too-large sentence for an object of more values than a project file
// may hold.
std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString& error);
// "Input holds more than the 2000000 JSON values a project may hold; it was not read.", the
// value-count cap said as the size cap is.
QString tooManyValuesInputError();

// solveEngine without hooks, with the custom propellants given (none by default); the liquid
// solve's runtime error becomes the error text and no result. A liquid project whose inputs the
// input checks refuse is not solved, as the window's Solve refuses it: its result is the refusal.
std::optional<EngineSolveResult> solveEngineReporting(const ProjectData& project, QString& error,
                                                      const std::vector<CustomPropellant>* customPropellants = nullptr);

// The bytes and a newline, flushed; false when the stream did not take them all (a full disk, a
// closed pipe). The mode chain then ends the mode with exit 1 and a sentence on standard error.
bool writeLine(FILE* stream, const QByteArray& bytes);

// A number, or null when it is not finite.
QJsonValue jsonNumber(double value);

// The compact text of one JSON value.
QByteArray jsonValueText(const QJsonValue& value);

// One compact object whose members keep the order given.
QByteArray orderedObjectText(const std::vector<std::pair<const char*, QJsonValue>>& members);
// The same from members already written as JSON text (nested ordered objects).
QByteArray orderedObjectTextFromRendered(const std::vector<std::pair<const char*, QByteArray>>& members);

// The error object, "ok" first, on standard error; returns 1, the exit code of a refused input.
int refuseJsonInput(const QString& error);

}  // namespace thlm
