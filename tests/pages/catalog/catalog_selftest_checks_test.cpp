// The catalogue's self-test checks pass on the shipped catalogue and the provider-answer case, and
// fail when what they check is missing.

#include "pages/catalog/catalog_selftest_checks.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Sorts the checks' labels by outcome, in the order reported, so a test can look at both the count
// and a given label.
struct Lines {
    QStringList passed, failed;
    CatalogueCheckReport report()
    {
        // The callback holds a pointer to this object, so the Lines has to outlive the checks it
        // is handed to.
        return [this](const QString& label, bool ok) { (ok ? passed : failed) << label; };
    }
};

const QString kCase = QStringLiteral(THLM_SOURCE_DIR "/validation_cases/248_motor_catalog_provider_answers.json");

TEST(CatalogueSelfTestChecks, AllPassOnTheShippedCatalogue)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("motor_catalog"));
    Lines lines;
    // The opening checks run first and the update checks then use the same folder. The labels are
    // looked up by position below, so the order of the checks matters here.
    const MotorFileData chosen = runCatalogueOpeningChecks(folder, lines.report());
    runCatalogueUpdateChecks(folder, kCase, lines.report());
    EXPECT_TRUE(lines.failed.isEmpty()) << lines.failed.join(QLatin1Char('\n')).toStdString();
    // The count catches a check that drops out without reporting a failure, which an empty failed
    // list alone would let through.
    ASSERT_EQ(lines.passed.size(), 9);
    EXPECT_EQ(lines.passed[0],
              QStringLiteral("commercial motors: opens on the copy in the app (1124 motors, 948 with a curve), nothing sent"));
    EXPECT_EQ(lines.passed[4],
              QStringLiteral("commercial motors: Estes C6 shows its ISC-licensed curve under the file's own name (C6)"));
    EXPECT_EQ(chosen.source.designation, QStringLiteral("C6"));
}

TEST(CatalogueSelfTestChecks, WithoutTheCaseFileTheUpdateChecksFail)
{
    QTemporaryDir home;
    Lines lines;
    runCatalogueUpdateChecks(home.filePath(QStringLiteral("motor_catalog")), home.filePath(QStringLiteral("missing.json")),
                             lines.report());
    EXPECT_EQ(lines.passed.size(), 1);  // the failed and cut-short updates need no file
    EXPECT_EQ(lines.failed.size(), 2);
}

}  // namespace
}  // namespace thlm
