// Reading a case file: the six refusals, the defaults and the values of the wrong type.
#include "validation/validation_case.h"

#include "tests/validation/case_files.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QTemporaryDir>

namespace thlm {
namespace {

// One row of the refusal table: the file's text and the message it must produce. The path is known
// only at run time, so the expected message is stored as the two parts around it.
struct RefusalCase {
    const char* label;
    QByteArray text;
    QString messageStart;  // followed by the path
    // Null when the message ends with the path.
    QString messageEnd;
};

// Carries no state of its own; it only hands each row of the table to the test below.
class ValidationCaseRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Writes the row's text to a real file and compares the whole message, so a change in wording or
// in the place of the path fails here.
TEST_P(ValidationCaseRefusal, NamesTheFile)
{
    const RefusalCase& c = GetParam();
    QTemporaryDir dir;
    // The folder is new on each run, so the returned path has to be put into the expected message.
    const QString path = test::writeCaseFile(dir.path(), QStringLiteral("case.json"), c.text);
    ValidationCase loaded;
    QString error;
    EXPECT_FALSE(loadValidationCase(path, loaded, error)) << c.label;
    EXPECT_EQ(error, c.messageStart + path + c.messageEnd) << c.label;
}

// Rows with the same message show different ways to reach it: absent, empty and non-array checks
// all count as no checks, and an element that is not an object counts as a check without a metric.
// In the last row an absolute tolerance of 0 and a relative one of -1 both count as not set. A
// file that cannot be opened has its own test, since no text could provoke that message.
INSTANTIATE_TEST_SUITE_P(
    SixMessages, ValidationCaseRefusal,
    ::testing::Values(
        RefusalCase{"not JSON", "{ not json", QStringLiteral("Validation case is not a JSON object: "), QString()},
        RefusalCase{"a top-level array", R"([{"checks": []}])", QStringLiteral("Validation case is not a JSON object: "),
                    QString()},
        RefusalCase{"an unknown project key", R"({"project": {"mixtureRatio": 2, "notAKey": 1}, "checks": []})",
                    QStringLiteral("Unknown project override key in "), QStringLiteral(": notAKey")},
        RefusalCase{"no checks", R"({"project": {}})", QStringLiteral("Validation case has no checks: "), QString()},
        RefusalCase{"empty checks", R"({"checks": []})", QStringLiteral("Validation case has no checks: "), QString()},
        RefusalCase{"checks not an array", R"({"checks": {"metric": "a"}})",
                    QStringLiteral("Validation case has no checks: "), QString()},
        RefusalCase{"a check without metric", R"({"checks": [{"expected": 1, "absoluteTolerance": 1}]})",
                    QStringLiteral("Validation check is missing metric in "), QString()},
        RefusalCase{"a check element that is not an object", R"({"checks": [3]})",
                    QStringLiteral("Validation check is missing metric in "), QString()},
        RefusalCase{"no tolerance above 0",
                    R"({"checks": [{"metric": "solid.kn", "absoluteTolerance": 0, "relativeTolerance": -1}]})",
                    QStringLiteral("Validation check must define a tolerance in "), QStringLiteral(" for metric solid.kn")}));

// The folder does not exist, so opening fails before there is anything to parse. The message ends
// with the path as it was passed in.
TEST(ValidationCaseFile, UnreadableFileIsRefused)
{
    ValidationCase loaded;
    QString error;
    const QString path = QStringLiteral("/nonexistent/folder/case.json");
    EXPECT_FALSE(loadValidationCase(path, loaded, error));
    EXPECT_EQ(error, QStringLiteral("Could not open validation case: ") + path);
}

// A case over its size limit is said to be too large, not to be unopenable.
TEST(ValidationCaseFile, ACaseOverItsSizeLimitIsSaidToBeTooLarge)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 64 * 1024 * 1024 is 67108864, so one byte more is the smallest size to be refused. The
    // content is not JSON either, so getting the size message shows that the size is judged before
    // the text is parsed.
    ASSERT_TRUE(file.resize(64LL * 1024 * 1024 + 1));  // sparse: no time or disk spent
    file.close();
    ValidationCase loaded;
    QString error;
    EXPECT_FALSE(loadValidationCase(path, loaded, error));
    EXPECT_EQ(error, QStringLiteral("The validation case %1 is 67108865 bytes, more than the 67108864 bytes a case may "
                                    "hold; it was not read.")
                         .arg(path));
}

// One file mixes given, absent, wrongly typed and unlisted keys. Unlisted keys inside portFlow and
// inside a check are tolerated, unlike an unknown key under project, which refuses the case.
TEST(ValidationCaseFile, DefaultsAndFallbacks)
{
    QTemporaryDir dir;
    const QString path = test::writeCaseFile(dir.path(), QStringLiteral("a.b.json"), R"({
        "solidFlowInstantFraction": 0.5,
        "portFlow": {"gas": {"gamma": 1.2, "massFlowKgS": 3.0}, "unknownKey": 1},
        "materialLibraryFiles": ["text of a file", {"format": "kvr-material-library"}],
        "sizeFinSet": "two",
        "checks": [{"metric": "solid.kn", "relativeTolerance": 0.01, "unlisted": true}]
    })");
    ValidationCase loaded;
    QString error;
    ASSERT_TRUE(loadValidationCase(path, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.name, QStringLiteral("a.b"));  // the file name without its last extension only
    // Only the solid key is given in this file, and its value lands in the common field.
    EXPECT_EQ(loaded.flowInstantFraction, 0.5);
    EXPECT_EQ(loaded.sizeFinSet, 0);                // a string reads as the integer default
    // Keys absent from the file leave -1 in these two fields, a value that no real input would
    // give.
    EXPECT_EQ(loaded.sizeFinsForMarginCal, -1.0);
    EXPECT_EQ(loaded.designForApogee.apogeeM, -1.0);
    // The sizes are asserted before the elements are read, because indexing a shorter list would
    // be undefined.
    ASSERT_EQ(loaded.materialLibraryFiles.size(), 2u);
    EXPECT_EQ(loaded.materialLibraryFiles[0], QStringLiteral("text of a file"));
    // A text entry is kept as it stands, while an object entry is written back to indented JSON.
    // The line break and four spaces are the layout QJsonDocument gives a key of the top object.
    EXPECT_TRUE(loaded.materialLibraryFiles[1].contains(QStringLiteral("\n    \"format\": \"kvr-material-library\"")));
    ASSERT_EQ(loaded.checks.size(), 1u);
    // A check without a category counts as physics, and one without an expected value expects 0.
    EXPECT_EQ(loaded.checks[0].category, QStringLiteral("physics"));
    EXPECT_EQ(loaded.checks[0].expected, 0.0);
    // The project is the reference project when no overrides are given.
    EXPECT_EQ(loaded.project.mixtureRatio, ProjectData().mixtureRatio);
}

// When both keys are present the general one decides, whatever the solid one says.
TEST(ValidationCaseFile, FlowInstantFractionWinsOverTheSolidKey)
{
    ValidationCase loaded;
    QString error;
    ASSERT_TRUE(validationCaseFromBytes(
        R"({"flowInstantFraction": 0.25, "solidFlowInstantFraction": 0.5, "checks": [{"metric": "m", "absoluteTolerance": 1}]})",
        QStringLiteral("x.json"), loaded, error));
    EXPECT_EQ(loaded.flowInstantFraction, 0.25);
    // The same object is read into again, still holding 0.25 from the first case. The reader must
    // reset the field, or the old instant would leak into a case that names none.
    ASSERT_TRUE(validationCaseFromBytes(R"({"checks": [{"metric": "m", "absoluteTolerance": 1}]})", QStringLiteral("x.json"),
                                        loaded, error));
    // A negative fraction stands for no instant given.
    EXPECT_LT(loaded.flowInstantFraction, 0.0);
}

// A count asks for work or memory: a small file must not be able to ask for days or terabytes of it
// (2147483647 load stations were 15 GB), so the reader refuses it before anything runs.
TEST(ValidationCaseFile, CountsOutOfTheirRangeRefuseTheCase)
{
    // A valid checks list goes into every body below, so the count is the only thing left to
    // refuse.
    const QByteArray checks = R"("checks": [{"metric": "m", "absoluteTolerance": 1}])";
    struct Case { const char* body; const char* error; };
    // The rows cover a value far above the range, one too large for an int, one just below the
    // lower end, a fraction and a negative number. The message repeats the number as it was
    // written in value, 1e17 as 1e+17 and 240.5 unrounded, so the range has to be judged before
    // any conversion to an integer. Keys are named by their full path, however deep they are
    // nested.
    const Case refused[] = {
        {R"("freeBody": {"lengthM": 2, "stations": 2147483647})",
         "freeBody.stations must be a whole number from 2 to 100000 (got 2147483647)."},
        {R"("freeBody": {"stations": 1e17})", "freeBody.stations must be a whole number from 2 to 100000 (got 1e+17)."},
        {R"("freeBody": {"stations": 1})", "freeBody.stations must be a whole number from 2 to 100000 (got 1)."},
        {R"("freeBody": {"stations": 240.5})", "freeBody.stations must be a whole number from 2 to 100000 (got 240.5)."},
        {R"("portFlow": {"axialCells": 1e9})", "portFlow.axialCells must be a whole number from 2 to 5000 (got 1000000000)."},
        {R"("bodyFlow": {"mesh": {"radialCells": -5}})",
         "bodyFlow.mesh.radialCells must be a whole number from 2 to 5000 (got -5)."},
        {R"("aero3d": {"flightRun": {"instants": 100000}})",
         "aero3d.flightRun.instants must be a whole number from 1 to 2000 (got 100000)."},
    };
    for (const Case& c : refused) {
        ValidationCase loaded;
        QString error;
        EXPECT_FALSE(validationCaseFromBytes("{" + QByteArray(c.body) + ", " + checks + "}", QStringLiteral("x.json"),
                                             loaded, error))
            << c.body;
        // The file name comes first and the reason after it, so the table needs to hold only the
        // reason.
        EXPECT_EQ(error, QStringLiteral("Validation case count out of range in x.json: ") + QString::fromUtf8(c.error));
    }
    // For a sweep the limit is on the length of the list. The loop writes 201 Mach numbers from
    // 0.5 to 2.5, one more than allowed, and leaves out the comma after the last one so that the
    // text stays valid JSON.
    QByteArray sweep = R"("aero3d": {"sweep": {"mach": [)";
    for (int i = 0; i < 201; ++i)
        sweep += QByteArray::number(0.5 + 0.01 * i) + (i < 200 ? "," : "");
    sweep += "]}}";
    ValidationCase loaded;
    QString error;
    EXPECT_FALSE(validationCaseFromBytes("{" + sweep + ", " + checks + "}", QStringLiteral("x.json"), loaded, error));
    EXPECT_EQ(error, QStringLiteral("Validation case count out of range in x.json: aero3d.sweep.mach holds 201 values; "
                                    "a sweep takes at most 200."));
    // The counts of the published cases, and the ends of each range, pass.
    EXPECT_TRUE(validationCaseFromBytes(R"({"freeBody": {"lengthM": 2, "stations": 241}, )" + checks + "}",
                                        QStringLiteral("x.json"), loaded, error))
        << error.toStdString();
    // The freeBody section is kept as a JSON object in the loaded case, so its count is read back
    // by key.
    EXPECT_EQ(loaded.freeBody.value(QStringLiteral("stations")).toInt(), 241);
    // Both ends belong to their range: 100000 is the highest number of stations and 2 the lowest
    // number of axial cells.
    EXPECT_TRUE(validationCaseFromBytes(R"({"freeBody": {"stations": 100000}, "portFlow": {"axialCells": 2}, )" + checks +
                                            "}",
                                        QStringLiteral("x.json"), loaded, error))
        << error.toStdString();
}

}  // namespace
}  // namespace thlm
