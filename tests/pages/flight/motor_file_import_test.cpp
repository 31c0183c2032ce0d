// Importing motor files: what is refused and with which words, and the choice among several.
#include "pages/flight/motor_file_import.h"
#include "pages/flight/motor_file_label.h"

#include "motors/catalog/catalog_records.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace thlm {
namespace {

QString fixture(const char* name)
{
    return QStringLiteral(THLM_TEST_FIXTURES "/") + QLatin1String(name);
}

TEST(MotorFileImport, RefusesWhatCannotBeFlownOrRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.eng"));
    const QString binary = dir.filePath(QStringLiteral("binary.eng"));
    const QString huge = dir.filePath(QStringLiteral("huge.eng"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        QFile f(binary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 97 + 13) & 0xff));
        f.write(bytes);
    }
    {
        // 100 MB, sparse: refused from its size without a byte being read.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(100LL * 1000 * 1000));
    }
    struct Case {
        QString path;
        const char* startsWith;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.eng")), "Could not open "},
        {empty, "No motor read from the file:\n"},
        {binary, "No motor read from the file:\n"},
        {huge, "Could not import "},
    };
    for (const Case& c : cases) {
        const MotorFileImport import = readMotorFileForImport(c.path);
        EXPECT_FALSE(import.ok) << c.path.toStdString();
        EXPECT_TRUE(import.error.startsWith(QString::fromUtf8(c.startsWith))) << import.error.toStdString();
        EXPECT_GT(import.error.size(), int(qstrlen(c.startsWith))) << "the reason follows: " << c.path.toStdString();
    }
    EXPECT_TRUE(readMotorFileForImport(huge).error.contains(QStringLiteral("16 MiB")));

    const MotorFileImport unflyable = readMotorFileForImport(fixture("unflyable.eng"));
    ASSERT_TRUE(unflyable.ok) << unflyable.error.toStdString();
    ASSERT_EQ(unflyable.motors.size(), 1u);
    EXPECT_TRUE(motorNotFlyableText(unflyable.motors.front()).startsWith(QStringLiteral("This motor cannot be flown:\n")));
}

TEST(MotorFileImport, SeveralMotorsAreChosenBySummary)
{
    const MotorFileImport import = readMotorFileForImport(fixture("two_motors.eng"));
    ASSERT_TRUE(import.ok) << import.error.toStdString();
    ASSERT_EQ(import.motors.size(), 2u);
    EXPECT_EQ(import.motors[0].fileName, QStringLiteral("two_motors.eng"));
    const QString second = motorFileSummary(import.motors[1]);
    EXPECT_EQ(motorWithSummary(import.motors, second).name, QStringLiteral("I200"));
    EXPECT_EQ(motorWithSummary(import.motors, QStringLiteral("no such motor")).name, QStringLiteral("H100"));
    EXPECT_TRUE(motorNotFlyableText(import.motors[0]).isEmpty());
}

TEST(MotorFileImport, FormatFollowsThePathEnding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/m.rse", "rse"}, {"/a/M.RSE", "rse"}, {"/a/m.eng", "eng"}, {"/a/m.txt", "eng"}, {"/a/rse", "eng"},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(motorFileFormatOf(QString::fromLatin1(path)), QString::fromLatin1(format)) << path;
}

TEST(MotorFileLabel, SummaryWithItsOrigin)
{
    const MotorFileImport import = readMotorFileForImport(fixture("two_motors.eng"));
    ASSERT_TRUE(import.ok);
    MotorFileData imported = import.motors.front();
    const QString summary = motorFileSummary(imported);
    EXPECT_EQ(motorFileLabelText(imported), summary + QStringLiteral(" (two_motors.eng)"));
    MotorFileData listed = imported;
    listed.source.provider = QStringLiteral("any");
    listed.source.manufacturer = QStringLiteral("Hobby Rocket Works");
    listed.source.designation = QStringLiteral("H100");
    EXPECT_EQ(motorFileLabelText(listed), summary + QStringLiteral(" — Hobby Rocket Works H100 from %1, %2")
                                                        .arg(catalogProviderName(), catalogLicenseText(QString())));
    imported.fileName.clear();
    EXPECT_EQ(motorFileLabelText(imported), summary);
    EXPECT_EQ(motorFileLabelOrNone(MotorFileData{}, false), QStringLiteral("No motor file chosen."));
    EXPECT_EQ(motorFileLabelOrNone(MotorFileData{}, true), QStringLiteral("No sustainer motor chosen."));
}

}  // namespace
}  // namespace thlm
