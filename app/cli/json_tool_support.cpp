#include "app/cli/json_tool_support.h"

#include "project/memory_outcome.h"
#include "engine/engine_solve.h"
#include "engine/liquid_input_checks.h"
#include "project/project_data.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <system_error>

namespace thlm {
namespace {

// Larger inputs are refused as unreadable rather than held in memory.
constexpr qint64 kMaxInputBytes = 64LL * 1024 * 1024;

}  // namespace

ToolInput readToolInput(QIODevice& device)
{
    // One read of a pipe returns only what the writer has sent so far; a read of 0 bytes is the
    // end (the file device waits for at least one byte), a negative one an error.
    constexpr qint64 kChunk = 1 << 20;
    ToolInput input;
    qint64 filled = 0;
    while (filled <= kMaxInputBytes) {
        const qint64 want = std::min(kChunk, kMaxInputBytes + 1 - filled);
        input.bytes.resize(filled + want);
        const qint64 got = device.read(input.bytes.data() + filled, want);
        if (got <= 0)
            break;
        filled += got;
    }
    input.bytes.resize(filled);
    if (filled > kMaxInputBytes) {
        input.bytes.clear();
        input.oversized = true;
    }
    return input;
}

ToolInput readStandardToolInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    return readToolInput(input);
}

QString oversizedInputError()
{
    return QStringLiteral("Input is larger than the %1 MB limit of the command-line JSON tools.")
        .arg(kMaxInputBytes / (1024 * 1024));
}

QString tooManyValuesInputError()
{
    return QStringLiteral("Input holds more than the %1 JSON values a project may hold; it was not read.")
        .arg(kProjectMaxJsonValues);
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString& error)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        error = QStringLiteral("Invalid JSON input");
        return std::nullopt;
    }
    if (!jsonValueCountWithin(document.object(), kProjectMaxJsonValues)) {
        error = tooManyValuesInputError();
        return std::nullopt;
    }
    return document.object();
}

std::optional<EngineSolveResult> solveEngineReporting(const ProjectData& project, QString& error,
                                                      const std::vector<CustomPropellant>* customPropellants)
{
    if (std::optional<EngineSolveResult> refused = liquidInputErrorRefusal(project, customPropellants))
        return refused;
    try {
        // A motor solve tells memory that ran out in its result, not by throwing.
        return unlessOutOfMemory(solveEngine(project, customPropellants, nullptr));
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is the tool's failure, said as such, not the input's refusal
    } catch (const std::system_error&) {
        throw;  // and so is a worker thread the system would not start (a port grid's)
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("The solve failed with an unknown error.");
    }
    return std::nullopt;
}

bool writeLine(FILE* stream, const QByteArray& bytes)
{
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    const bool ended = std::fputc('\n', stream) != EOF;
    const bool flushed = std::fflush(stream) == 0;
    return written && ended && flushed && !std::ferror(stream);
}

QJsonValue jsonNumber(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QByteArray jsonValueText(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray orderedObjectTextFromRendered(const std::vector<std::pair<const char*, QByteArray>>& members)
{
    QByteArray text = "{";
    for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ',';
        text += jsonValueText(QString::fromLatin1(members[i].first));
        text += ':';
        text += members[i].second;
    }
    text += '}';
    return text;
}

QByteArray orderedObjectText(const std::vector<std::pair<const char*, QJsonValue>>& members)
{
    std::vector<std::pair<const char*, QByteArray>> rendered;
    rendered.reserve(members.size());
    for (const auto& [key, value] : members)
        rendered.emplace_back(key, jsonValueText(value));
    return orderedObjectTextFromRendered(rendered);
}

int refuseJsonInput(const QString& error)
{
    writeLine(stderr, orderedObjectText({{"ok", false}, {"error", error}}));
    return 1;
}

}  // namespace thlm
