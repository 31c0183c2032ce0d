/*
 * Turns lists of fields into CSV text and writes whole tables through an atomic file writer.
 * writeCsvFile hands its rows to writeCsvRows as a callback, so both share one path: open, comment
 * lines and header, blocks of rows, commit. Quoting is applied when fields are joined, while
 * csvTextCell is not called here, so callers apply it to free text beforehand.
 */
#include "pages/flowfield_exports/flowfield_csv_writer.h"

#include "platform/atomic_file.h"
#include "project/text_blocks.h"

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
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b" when a comma or
    // quote calls for quoting.
    QString inner = field;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString csvTextCell(const QString& text)
{
    // An empty text has no first character to look at.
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

void appendCsvFields(QByteArray& out, const QStringList& fields)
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
    // The lambda reads rows by index and changes only the buffer it is given, as blocks are made
    // on several threads.
    return writeCsvRows(
        path, header, rows.size(), [&](QByteArray& out, qsizetype k) { appendCsvFields(out, rows[k]); }, error, commentLines);
}

bool writeCsvRows(const QString& path, const QStringList& header, qsizetype rowCount,
                  const std::function<void(QByteArray&, qsizetype)>& appendRow, QString& error,
                  const QStringList& commentLines)
{
    AtomicFileWriter out(path);
    QString writeError;
    if (!out.open(writeError)) {
        error = QStringLiteral("Failed to open CSV for writing: ") + path;
        return false;
    }
    QIODevice& file = out.device();
    QByteArray head;
    // Only the start of each comment gets the mark, so a comment must not hold a line feed.
    for (const QString& comment : commentLines) {
        head += "# ";
        head += comment.toUtf8();
        head += '\n';
    }
    appendCsvFields(head, header);
    // A short write counts as a failure, and the && below then skips the rows.
    bool ok = file.write(head) == head.size();
    // Rows are made in blocks on several threads and written in order as each block is done, so a
    // million-row table needs no second copy in memory.
    constexpr qsizetype kRowsPerBlock = 4096;
    ok = ok
         && makeTextInBlocks(
             rowCount, kRowsPerBlock,
             [&](QByteArray& block, qsizetype first, qsizetype last) {
                 for (qsizetype k = first; k < last; ++k)
                     appendRow(block, k);
             },
             [&](const QByteArray& block) { return file.write(block) == block.size(); });
    if (!ok) {
        // Rows may already be in the pending file, so it is dropped rather than committed.
        out.cancel();
        error = QStringLiteral("Failed while writing CSV: ") + path;
        return false;
    }
    // Commit can still fail while writing; the failed stage picks the message that fits.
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
