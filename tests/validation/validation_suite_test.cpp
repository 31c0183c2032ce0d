// The suite driver: the case folder, the order of the report, early stops, the flow actions' lines
// and the flow instant.
#include "validation/validation_suite.h"

#include "tests/validation/case_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace thlm {
namespace {

// Lists files and folders at every depth. QDirIterator promises no order, so the list is sorted to
// let two listings of the same folder compare equal.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Both refusals come before any case has run, so the caller's report keeps its old text and the
// counts stay 0.
TEST(ValidationSuite, MissingAndEmptyFoldersLeaveTheReport)
{
    QTemporaryDir dir;
    QString report = QStringLiteral("untouched");
    QString error;
    const QString missing = dir.filePath(QStringLiteral("nothing_here"));
    ValidationSummary summary = runValidationSuite(missing, report, error);
    EXPECT_EQ(error, QStringLiteral("Validation case directory does not exist: ") + missing);
    EXPECT_EQ(report, QStringLiteral("untouched"));
    EXPECT_EQ(summary.cases, 0);

    error.clear();
    // The folder now holds a file, but only JSON files count as cases.
    test::writeCaseFile(dir.path(), QStringLiteral("notes.txt"), "not a case");
    summary = runValidationSuite(dir.path(), report, error);
    EXPECT_EQ(error, QStringLiteral("No validation case JSON files found in: ") + dir.path());
    EXPECT_EQ(report, QStringLiteral("untouched"));
    EXPECT_EQ(summary.cases + summary.passed + summary.failed, 0);
}

TEST(ValidationSuite, DefaultFolderSearch)
{
    // A folder that was given comes back exactly as written, without a check that it exists and
    // without cleaning the "./" out of it.
    EXPECT_EQ(validationCaseFolder(QStringLiteral("given/./folder")), QStringLiteral("given/./folder"));
    QTemporaryDir dir;
    // The current folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Built from the current path and not from dir.path(), since the system may report the same
    // folder under another name when a symbolic link is involved.
    const QString built = QDir(QDir::currentPath()).filePath(QStringLiteral("validation_cases"));
    // No folder here: a candidate beside the executable when one exists, else the first as built.
    const QString none = validationCaseFolder(QString());
    EXPECT_TRUE(none == built || (QFileInfo(none).isDir() && none == QDir::cleanPath(none))) << none.toStdString();
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("validation_cases")));
    // Once the folder exists in the current directory it wins, and its path is returned cleaned.
    EXPECT_EQ(validationCaseFolder(QString()), QDir::cleanPath(built));
    QDir::setCurrent(before);
}

TEST(ValidationSuite, CasesRunInFileOrderAndTheSummaryEndsTheReport)
{
    QTemporaryDir dir;
    // The second case is written first, so the order in the report has to come from the file
    // names.
    test::writeCaseFile(dir.path(), QStringLiteral("b_second.json"), test::passingCase("second"));
    test::writeCaseFile(dir.path(), QStringLiteral("a_first.json"), R"({"name": "first", "source": "US 1976",
        "checks": [{"metric": "atmosphere.densityKgM3@0", "expected": 1.3, "absoluteTolerance": 1e-3, "category": "model_basis"}]})");
    // Taken before the run and compared with a listing after it, so a file left behind by the
    // suite would show.
    const QStringList before = filesUnder(dir.path());
    QString report;
    QString error;
    const ValidationSummary summary = runValidationSuite(dir.path(), report, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(summary.cases, 2);
    EXPECT_EQ(summary.passed, 1);
    EXPECT_EQ(summary.failed, 1);
    const QStringList lines = report.split(QLatin1Char('\n'));
    // Protects the fixed indexes below, which go up to 11.
    ASSERT_GE(lines.size(), 12);
    // Indexes 0 to 3 are the header. The first case takes 4 to 7 and an empty line at 8 closes it.
    // The second case gives no source, so its check follows its name directly.
    EXPECT_EQ(lines[4], QStringLiteral("[first]"));
    EXPECT_EQ(lines[5], QStringLiteral("Source: US 1976"));
    EXPECT_TRUE(lines[6].contains(QStringLiteral("[FAIL · exceeds documented model-basis band; abs<= 0.001]")));
    EXPECT_EQ(lines[7], QStringLiteral("Case result: FAIL"));
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], QStringLiteral("[second]"));
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral("[PASS]")));
    EXPECT_EQ(lines[11], QStringLiteral("Case result: PASS"));
    // This works only while the report has no newline at its end; with one, the last element would
    // be empty.
    EXPECT_EQ(lines.last(), QStringLiteral("Summary: 2 cases, 1 passed, 1 failed"));
    EXPECT_FALSE(report.endsWith(QLatin1Char('\n')));
    // Reading is all it does.
    EXPECT_EQ(filesUnder(dir.path()), before);
}

// The first case is sound, yet nothing of it survives: the old report text is cleared and the
// counts are 0. This differs from a missing or empty folder, which leaves the report alone.
TEST(ValidationSuite, AnUnknownMetricInTheLastCaseDiscardsTheReport)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("a.json"), test::passingCase("a"));
    test::writeCaseFile(dir.path(), QStringLiteral("b.json"),
                        R"({"checks": [{"metric": "solid.notAMetric", "absoluteTolerance": 1}]})");
    QString report = QStringLiteral("old");
    QString error;
    const ValidationSummary summary = runValidationSuite(dir.path(), report, error);
    EXPECT_EQ(error, QStringLiteral("Unknown validation metric: solid.notAMetric"));
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(summary.cases, 0);
}

// The loader's message reaches the caller unchanged, with the path of the bad file, and the good
// case before it leaves no partial report.
TEST(ValidationSuite, ABadCaseFileStopsTheSuiteWithItsMessage)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("a.json"), test::passingCase("a"));
    const QString bad = test::writeCaseFile(dir.path(), QStringLiteral("b.json"), "[1, 2]");
    QString report;
    QString error;
    runValidationSuite(dir.path(), report, error);
    EXPECT_EQ(error, QStringLiteral("Validation case is not a JSON object: ") + bad);
    EXPECT_TRUE(report.isEmpty());
}

// The flow actions run, and their report lines stand under the case's name and source. A port
// flow asked of the liquid reference project is refused by the instant, a body of unknown nose
// shape is not meshed and neither is a cone of no angle: the lines say why, and the checks on
// them pass or fail on the values the families give.
TEST(ValidationSuite, FlowActionsReportWhyNothingWasSolved)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("a.json"), R"({"name": "port", "source": "a test",
        "portFlow": {"flowInstantFraction": 0.5},
        "checks": [{"metric": "portflow.valid", "expected": 0, "absoluteTolerance": 0.5},
                   {"metric": "portflow.meanMach", "expected": 0, "absoluteTolerance": 1}]})");
    test::writeCaseFile(dir.path(), QStringLiteral("b.json"), R"({"name": "nose",
        "bodyFlow": {"nose": {"shape": "blunt", "fineness": 3}},
        "checks": [{"metric": "bodyflow.valid", "expected": 0, "absoluteTolerance": 0.5}]})");
    test::writeCaseFile(dir.path(), QStringLiteral("c.json"), R"({"name": "flat cone",
        "bodyFlow": {"cone": {"halfAngleDeg": 0, "lengthM": 1, "cylinderLengthM": 1}},
        "checks": [{"metric": "bodyflow.valid", "expected": 0, "absoluteTolerance": 0.5}]})");
    QString report;
    QString error;
    const ValidationSummary summary = runValidationSuite(dir.path(), report, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(summary.cases, 3);
    // The nose case and the cone case pass because they expect valid to be 0. The port case fails
    // as a whole, although its own valid check holds.
    EXPECT_EQ(summary.passed, 2);  // a NaN Mach number fails its check
    // The text runs over several lines on purpose: it fixes the order of name, source, action line
    // and checks, not just their presence.
    EXPECT_TRUE(report.contains(QStringLiteral("[port]\nSource: a test\nPort flow: 0 cells, Port flow is solved for a "
                                               "solid motor with a burn curve. (0.0 s)\n  portflow.valid  expected=0  "
                                               "actual=0 ")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("portflow.meanMach  expected=0  actual=nan "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("[nose]\nBody flow: 0 cells, Unknown nose shape. (0.0 s)\n")))
        << report.toStdString();
    // The zero-radius body is not meshed, in the mesher's words.
    const QString flat = report.section(QStringLiteral("[flat cone]\n"), 1).section(QStringLiteral("Case result:"), 0, 0);
    EXPECT_TRUE(flat.startsWith(QStringLiteral("Body flow: 0 cells, Mesh: The body has no cross-section: its largest "
                                               "radius is 0")))
        << report.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("\n  bodyflow.valid  expected=0  actual=0 "))) << report.toStdString();
}

// The first check names a known metric and the second does not. The unknown name ends the suite
// with an error and an empty report instead of counting as a failed check.
TEST(ValidationSuite, AThreeDimensionalCaseStillStopsOnAnUnknownName)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("a.json"),
                        R"({"aero3d": {"nose": {"shape": "blunt"}}, "checks": [
                            {"metric": "aero3d.mesh.valid", "absoluteTolerance": 1},
                            {"metric": "flight.noSuchValue", "absoluteTolerance": 1}]})");
    QString report;
    QString error;
    runValidationSuite(dir.path(), report, error);
    EXPECT_EQ(error, QStringLiteral("Unknown validation metric: flight.noSuchValue"));
    EXPECT_TRUE(report.isEmpty());
}

// The fraction is multiplied by the index of the last positive pressure, rounded and held between
// 0 and that index. With 4 as the last index, 0.5 gives 2 and 1.5 gives 6, which is cut to 4. A
// result of -1 means there is no instant to use.
TEST(ValidationFlowInstant, IndexIsHeldInsideTheHistory)
{
    BurnHistory burn;
    burn.valid = true;
    burn.curve.chamberPressurePa = {0.0, 1e6, 2e6, 3e6, 2e6, 0.0};  // last positive sample: index 4
    EXPECT_EQ(validationFlowInstantIndex(burn, 0.0), 0);
    EXPECT_EQ(validationFlowInstantIndex(burn, 0.5), 2);
    EXPECT_EQ(validationFlowInstantIndex(burn, 0.625), 3);  // 2.5 rounds away from zero
    EXPECT_EQ(validationFlowInstantIndex(burn, 1.0), 4);
    EXPECT_EQ(validationFlowInstantIndex(burn, 1.5), 4);   // would be 6, past the burn
    // A negative fraction is how a loaded case says that it names no instant, so it gives -1 and
    // is not raised to 0. NaN is treated the same way.
    EXPECT_EQ(validationFlowInstantIndex(burn, -1.0), -1);
    EXPECT_EQ(validationFlowInstantIndex(burn, std::numeric_limits<double>::quiet_NaN()), -1);
    // The history is still marked valid here, so the answer has to come from the pressures
    // themselves.
    burn.curve.chamberPressurePa = {0.0, 0.0, -1.0};
    EXPECT_EQ(validationFlowInstantIndex(burn, 0.5), -1);  // no positive pressure: no flow instant
}

}  // namespace
}  // namespace thlm
