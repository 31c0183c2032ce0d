/*
 * Reads a CSV file back without using the exporter's own code, so a test compares against a
 * separate reading of the format. readCsvTable loads the file, peels off the leading "#" lines,
 * then hands the remaining text to parseCsvRecords and splits the first record off as the header.
 * Check `opened` first: a file that cannot be opened gives an otherwise empty table.
 */
#pragma once

// An independent reader for the tests: RFC 4180 records (quoted fields with doubled quotes and
// embedded line breaks), "#" comment lines before the header skipped and kept apart.

#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace thlm::test {

struct CsvTable {
    bool opened = false;
    QStringList comments;  // without their "# "
    QStringList header;
    std::vector<QStringList> rows;
    QByteArray bytes;
};

inline std::vector<QStringList> parseCsvRecords(const QString& text)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one character, so the second is
                // skipped: "a""b" reads as a"b.
                if (k + 1 < text.size() && text[k + 1] == QLatin1Char('"')) {
                    field += c;
                    ++k;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n')) {
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Keeps a last record that lacks a line break. After a closing line break `any` is false, so
    // no empty extra row appears.
    if (any)
        records.push_back(record << field);
    return records;
}

inline CsvTable readCsvTable(const QString& path)
{
    CsvTable t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    t.opened = true;
    t.bytes = f.readAll();
    QString text = QString::fromUtf8(t.bytes);
    // Comments must go before parsing, since their commas and quotes would otherwise be split as
    // table data.
    while (text.startsWith(QLatin1Char('#'))) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        t.comments << text.mid(2, end < 0 ? -1 : end - 2);
        text = end < 0 ? QString() : text.mid(end + 1);
    }
    std::vector<QStringList> records = parseCsvRecords(text);
    if (!records.empty()) {
        t.header = records.front();
        t.rows.assign(records.begin() + 1, records.end());
    }
    return t;
}

}  // namespace thlm::test
