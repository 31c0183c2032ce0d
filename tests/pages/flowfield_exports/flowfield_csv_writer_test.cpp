// The CSV writer: quoting, comment lines, formula-safe text cells, save paths, and failures that
// keep the earlier file.
#include "tests/pages/flowfield_exports/csv_test_reader.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_export_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace thlm {
namespace {

// Pins the exact output of csvQuote, csvTextCell and writeCsvFile against literal strings and
// against what ends up on disk. Tests that write do so in their own QTemporaryDir and read the
// result back through test::readCsvTable or as raw bytes, so they share no state. The failure
// tests first put an earlier file in place, then provoke an open or write error and check both the
// error text and the surviving content. FileSizeLimit supplies the write error. The path helpers
// at the end are checked as plain string functions, without touching a file.
TEST(FlowfieldCsvQuote, QuotesOnlyWhatMustBeQuoted)
{
    // Quotes appear only around a comma, a quote, a line feed or a carriage return, and inner
    // quotes are doubled. A lone quote therefore becomes four characters: opening quote, doubled
    // quote, closing quote.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"1.5e-07", "1.5e-07"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"bare\rreturn", "\"bare\rreturn\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvQuote(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FlowfieldCsvQuote, TextCellsThatWouldRunAsFormulasGetAnApostrophe)
{
    // Only the first character decides: =, +, -, @ and the Unicode minus U+2212 get the
    // apostrophe, while the equals sign inside "Demo = 1" does not. The HYPERLINK case keeps its
    // bare quotes, because quoting is csvQuote's separate job.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("'=HYPERLINK(\"x\")")},
        {QStringLiteral("+1"), QStringLiteral("'+1")},
        {QStringLiteral("-cmd"), QStringLiteral("'-cmd")},
        {QString(QChar(0x2212)) + QStringLiteral("2"), QStringLiteral("'") + QChar(0x2212) + QStringLiteral("2")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("Demo = 1"), QStringLiteral("Demo = 1")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvTextCell(c.in), c.out) << c.in.toStdString();
}

TEST(FlowfieldCsvWriter, WritesCommentsHeaderAndRowsThatAStandardReaderSplitsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    // A reader that split at every line break or comma would get more than two rows of three cells
    // from these values, so the comparison below fails if any quoting is lost.
    const QList<QStringList> rows{{QStringLiteral("a,b"), QStringLiteral("1"), QString()},
                                  {QStringLiteral("cr\ronly"), QStringLiteral("q\"x"), QStringLiteral("line\nfeed")}};
    // Starts non-empty so that the isEmpty check proves a successful write clears the text of an
    // earlier failure.
    QString error = QStringLiteral("stale text");
    ASSERT_TRUE(writeCsvFile(path, {QStringLiteral("name"), QStringLiteral("v"), QStringLiteral("w")}, rows, error,
                             {QStringLiteral("first, not quoted"), QStringLiteral("second")}));
    EXPECT_TRUE(error.isEmpty());
    const test::CsvTable t = test::readCsvTable(path);
    ASSERT_TRUE(t.opened);
    // The file must not open with a UTF-8 byte order mark.
    EXPECT_FALSE(t.bytes.startsWith("\xEF\xBB\xBF"));
    // The line feed inside the cell survives, and the last record also ends in a bare LF rather
    // than CR LF.
    EXPECT_TRUE(t.bytes.endsWith("\"line\nfeed\"\n"));
    EXPECT_EQ(t.comments, (QStringList{QStringLiteral("first, not quoted"), QStringLiteral("second")}));
    EXPECT_EQ(t.header, (QStringList{QStringLiteral("name"), QStringLiteral("v"), QStringLiteral("w")}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0], rows[0]);
    EXPECT_EQ(t.rows[1], rows[1]);
}

TEST(FlowfieldCsvWriter, NoRowsWritesTheHeaderLineAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.csv"));
    QString error;
    ASSERT_TRUE(writeCsvFile(path, {QStringLiteral("a"), QStringLiteral("b")}, {}, error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a,b\n"));
}

TEST(FlowfieldCsvWriter, AnUnwritablePathReportsTheOpenErrorAndLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("plain.txt"));
    {
        // The inner scope closes the file, which flushes it, before its path is used as a parent
        // folder.
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    // A path below a regular file cannot be opened.
    const QString below = regular + QStringLiteral("/t.csv");
    QString error;
    EXPECT_FALSE(writeCsvFile(below, {QStringLiteral("a")}, {{QStringLiteral("1")}}, error));
    EXPECT_EQ(error, QStringLiteral("Failed to open CSV for writing: ") + below);
    // A directory in place of the file: the open fails and the directory stays.
    const QString asDir = dir.filePath(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkdir(asDir));
    EXPECT_FALSE(writeCsvFile(asDir, {QStringLiteral("a")}, {}, error));
    EXPECT_TRUE(QFileInfo(asDir).isDir());
    QFile f(regular);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier\n"));
}

// A disk that fills up mid-file, made with the process's file-size limit (writes past it fail).
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit keeps its saved value, since a process
    // without privileges could not raise it again and the destructor would then fail to restore
    // it. SIGXFSZ is ignored before the limit is set because its default action ends the process;
    // once ignored, an oversized write returns an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so the signal's earlier handling is never in force while the
        // small limit still applies.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(FlowfieldCsvWriter, AWriteThatRunsOutOfSpaceKeepsTheEarlierFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.csv"));
    QString error;
    ASSERT_TRUE(writeCsvFile(path, {QStringLiteral("a")}, {{QStringLiteral("old")}}, error));
    QList<QStringList> many;
    // Each row takes 14 to 19 bytes, about 3.7 MB in all, so the 64 KiB limit is hit long before
    // the last row.
    for (int k = 0; k < 200000; ++k)
        many.append(QStringList{QString::number(k), QStringLiteral("0.123456789")});
    bool ok = true;
    {
        // The limit covers the whole process, so its scope holds just the write; the read-back and
        // the test's own output run under the normal limit.
        const FileSizeLimit limit(64 * 1024);
        ok = writeCsvFile(path, {QStringLiteral("a"), QStringLiteral("b")}, many, error);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("Failed while writing CSV: ") + path);
    const test::CsvTable t = test::readCsvTable(path);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].front(), QStringLiteral("old"));
    // No torn temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.csv")});
}

TEST(FlowfieldExportPaths, ProposesTheTrimmedProjectNameAndTheSuffix)
{
    // The name is trimmed, then joined to the suffix with an underscore. A name of blanks alone
    // falls back to "flowfield", which is why that word appears twice in the third expected path.
    EXPECT_EQ(flowfieldProposedExportPath(QStringLiteral("/x"), QStringLiteral("Demo"), QStringLiteral("flowfield_fields.csv")),
              QStringLiteral("/x/Demo_flowfield_fields.csv"));
    EXPECT_EQ(flowfieldProposedExportPath(QStringLiteral("/x"), QStringLiteral("  Demo \t"), QStringLiteral("a.csv")),
              QStringLiteral("/x/Demo_a.csv"));
    EXPECT_EQ(flowfieldProposedExportPath(QStringLiteral("/x"), QStringLiteral("   "), QStringLiteral("flowfield_fields.csv")),
              QStringLiteral("/x/flowfield_flowfield_fields.csv"));
    // A chosen folder comes back unchanged, and an empty choice must still give some folder to
    // start from.
    EXPECT_EQ(flowfieldExportStartFolder(QStringLiteral("/chosen")), QStringLiteral("/chosen"));
    EXPECT_FALSE(flowfieldExportStartFolder(QString()).isEmpty());
}

}  // namespace
}  // namespace thlm
