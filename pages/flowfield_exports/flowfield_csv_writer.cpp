#include "pages/flowfield_exports/flowfield_csv_writer.h"

#include "platform/atomic_file.h"

#include <QIODevice>

namespace thlm {

QString csvQuote(const QString& field)
{
    if (field.isEmpty())
        return field;
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
                             || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return field;
    QString inner = field;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString csvTextCell(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') || first == QChar(0x2212)
        || first == QLatin1Char('@'))
        return QLatin1Char('\'') + text;
    return text;
}

QString csvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            line += QLatin1Char(',');
        line += csvQuote(fields[k]);
    }
    return line;
}

namespace {

void appendRow(QByteArray& out, const QStringList& fields)
{
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            out += ',';
        out += csvQuote(fields[k]).toUtf8();
    }
    out += '\n';
}

}  // namespace

bool writeCsvFile(const QString& path, const QStringList& header, const QList<QStringList>& rows, QString& error,
                  const QStringList& commentLines)
{
    AtomicFileWriter out(path);
    QString writeError;
    if (!out.open(writeError)) {
        error = QStringLiteral("Failed to open CSV for writing: ") + path;
        return false;
    }
    QIODevice& file = out.device();
    // Built in large pieces and handed over as they fill, so a million-row table needs no second copy.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray buffer;
    buffer.reserve(kChunk + 4096);
    bool ok = true;
    auto spill = [&](bool force) {
        if (ok && (force || buffer.size() >= kChunk)) {
            ok = file.write(buffer) == buffer.size();
            buffer.clear();
        }
    };
    for (const QString& comment : commentLines) {
        buffer += "# ";
        buffer += comment.toUtf8();
        buffer += '\n';
    }
    appendRow(buffer, header);
    for (const QStringList& row : rows) {
        appendRow(buffer, row);
        spill(false);
    }
    spill(true);
    if (!ok) {
        error = QStringLiteral("Failed while writing CSV: ") + path;
        return false;
    }
    if (!out.commit(writeError)) {
        error = (out.failedStage() == AtomicFileWriter::Stage::Write ? QStringLiteral("Failed while writing CSV: ")
                                                                      : QStringLiteral("Failed to finalize CSV: ")) +
                path;
        return false;
    }
    error.clear();
    return true;
}

}  // namespace thlm
