#pragma once

// The CSV form every flowfield table shares: UTF-8 without a byte-order mark, line feeds, commas,
// one header row. Fields are quoted only when they must be, so numbers are never quoted. The file
// is written through a save file: only a complete file replaces an earlier one.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace thlm {

// A field with a comma, double quote, line feed or carriage return, enclosed in double quotes with
// inner quotes doubled; any other field unchanged (an empty field stays empty).
QString csvQuote(const QString& field);

// A free-text cell from the user (project, probe and preset names, labels). A text that begins
// with '=', '+', '-' (or the minus sign U+2212) or '@' would run as a formula when a spreadsheet
// opens the file, so it is written with a leading apostrophe. Numeric cells never go through here.
QString csvTextCell(const QString& text);

// The fields quoted and joined by commas, without a line end.
QString csvLine(const QStringList& fields);

// Writes the optional comment lines (each as "# " and the line, not quoted), the header row and
// the rows. True when the whole file was written and put in place, with `error` cleared; otherwise
// false with `error` one of "Failed to open CSV for writing: ", "Failed while writing CSV: " or
// "Failed to finalize CSV: " and the path, and the earlier file at the path left as it was.
bool writeCsvFile(const QString& path, const QStringList& header, const QList<QStringList>& rows, QString& error,
                  const QStringList& commentLines = {});

// The same file with `rowCount` data rows, each appended to a buffer by `appendRow(buffer, index)`
// already in CSV form with its line feed: for tables of millions of rows, which are never held as
// lists of texts. Rows are made in blocks on several threads at once (so appendRow only reads what
// it shares) and the blocks are written in row order.
bool writeCsvRows(const QString& path, const QStringList& header, qsizetype rowCount,
                  const std::function<void(QByteArray&, qsizetype)>& appendRow, QString& error,
                  const QStringList& commentLines = {});

}  // namespace thlm
