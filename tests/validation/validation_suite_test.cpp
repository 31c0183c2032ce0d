// The suite driver: the case folder, the order of the report, early stops, skipped cases and the
// flow instant.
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

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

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
    test::writeCaseFile(dir.path(), QStringLiteral("notes.txt"), "not a case");
    summary = runValidationSuite(dir.path(), report, error);
    EXPECT_EQ(error, QStringLiteral("No validation case JSON files found in: ") + dir.path());
    EXPECT_EQ(report, QStringLiteral("untouched"));
    EXPECT_EQ(summary.cases + summary.passed + summary.failed, 0);
}

TEST(ValidationSuite, DefaultFolderSearch)
{
    EXPECT_EQ(validationCaseFolder(QStringLiteral("given/./folder")), QStringLiteral("given/./folder"));
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString built = QDir(QDir::currentPath()).filePath(QStringLiteral("validation_cases"));
    // No folder here: a candidate beside the executable when one exists, else the first as built.
    const QString none = validationCaseFolder(QString());
    EXPECT_TRUE(none == built || (QFileInfo(none).isDir() && none == QDir::cleanPath(none))) << none.toStdString();
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("validation_cases")));
    EXPECT_EQ(validationCaseFolder(QString()), QDir::cleanPath(built));
    QDir::setCurrent(before);
}

TEST(ValidationSuite, CasesRunInFileOrderAndTheSummaryEndsTheReport)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("b_second.json"), test::passingCase("second"));
    test::writeCaseFile(dir.path(), QStringLiteral("a_first.json"), R"({"name": "first", "source": "US 1976",
        "checks": [{"metric": "atmosphere.densityKgM3@0", "expected": 1.3, "absoluteTolerance": 1e-3, "category": "model_basis"}]})");
    const QStringList before = filesUnder(dir.path());
    QString report;
    QString error;
    const ValidationSummary summary = runValidationSuite(dir.path(), report, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(summary.cases, 2);
    EXPECT_EQ(summary.passed, 1);
    EXPECT_EQ(summary.failed, 1);
    const QStringList lines = report.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[4], QStringLiteral("[first]"));
    EXPECT_EQ(lines[5], QStringLiteral("Source: US 1976"));
    EXPECT_TRUE(lines[6].contains(QStringLiteral("[FAIL · exceeds documented model-basis band; abs<= 0.001]")));
    EXPECT_EQ(lines[7], QStringLiteral("Case result: FAIL"));
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], QStringLiteral("[second]"));
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral("[PASS]")));
    EXPECT_EQ(lines[11], QStringLiteral("Case result: PASS"));
    EXPECT_EQ(lines.last(), QStringLiteral("Summary: 2 cases, 1 passed, 1 failed"));
    EXPECT_FALSE(report.endsWith(QLatin1Char('\n')));
    // Reading is all it does.
    EXPECT_EQ(filesUnder(dir.path()), before);
}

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

struct PendingCase {
    const char* key;
    const char* words;
};

class ValidationPendingSolver : public ::testing::TestWithParam<PendingCase> {};

TEST_P(ValidationPendingSolver, CaseIsSkippedAndCountedNowhere)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("a.json"), test::passingCase("a"));
    test::writeCaseFile(dir.path(), QStringLiteral("b.json"),
                        QByteArray(R"({"name": "pending", "source": "a test", ")") + GetParam().key +
                            R"(": {"mach": 2}, "checks": [{"metric": "aero3d.flow.CN", "absoluteTolerance": 1}]})");
    QString report;
    QString error;
    const ValidationSummary summary = runValidationSuite(dir.path(), report, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(summary.cases, 1);
    EXPECT_EQ(summary.passed, 1);
    const QString block = QStringLiteral("[pending]\nSource: a test\nCase skipped: needs the %1 solver (not part of this "
                                         "build yet).\n\nSummary: 1 cases, 1 passed, 0 failed")
                              .arg(QString::fromLatin1(GetParam().words));
    EXPECT_TRUE(report.endsWith(block)) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ThreeSolvers, ValidationPendingSolver,
                         ::testing::Values(PendingCase{"portFlow", "port-flow"}, PendingCase{"bodyFlow", "body-flow"},
                                           PendingCase{"aero3d", "3-D flow"}));

TEST(ValidationSuite, ASkippedCaseStillStopsOnAnUnknownName)
{
    QTemporaryDir dir;
    test::writeCaseFile(dir.path(), QStringLiteral("a.json"),
                        R"({"aero3d": {"mesh": {}}, "checks": [{"metric": "flight.noSuchValue", "absoluteTolerance": 1}]})");
    QString report;
    QString error;
    runValidationSuite(dir.path(), report, error);
    EXPECT_EQ(error, QStringLiteral("Unknown validation metric: flight.noSuchValue"));
}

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
    EXPECT_EQ(validationFlowInstantIndex(burn, -1.0), -1);
    EXPECT_EQ(validationFlowInstantIndex(burn, std::numeric_limits<double>::quiet_NaN()), -1);
    burn.curve.chamberPressurePa = {0.0, 0.0, -1.0};
    EXPECT_EQ(validationFlowInstantIndex(burn, 0.5), -1);  // no positive pressure: no flow instant
}

}  // namespace
}  // namespace thlm
