// The project-file half of --project-io-selftest, run as the mode runs it.

#include "app/selftests/window/shell_selftest_modes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <functional>

namespace thlm {
namespace {

TEST(ProjectIoSelfTest, EveryOneOfThe34ChecksPassesInItsOrder)
{
    QStringList labels;
    QStringList failed;
    const bool ok = runProjectIoSelfTest([&](const QString& label, bool pass) {
        labels << label;
        if (!pass)
            failed << label;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(labels.size(), 34);
    EXPECT_EQ(labels[5], QStringLiteral("solid inputs on a liquid project survive round-trip"));
    EXPECT_EQ(labels[10], QStringLiteral("hybrid user-defined law, fuel density, blowdown feed and transients survive "
                                         "round-trip"));
    EXPECT_EQ(labels[11], QStringLiteral("built vehicle and flight inputs survive round-trip"));
    EXPECT_EQ(labels[14], QStringLiteral("temp directory available"));
    EXPECT_EQ(labels[33], QStringLiteral("imported copy: another propellant's copy is not used"));
    for (const QString& label : labels)
        EXPECT_FALSE(label.contains(QStringLiteral("not built yet"))) << label.toStdString();
}

TEST(ProjectIoSelfTest, NeedsNoWorkingDirectoryFilesAndAnEmptyReporterThrowsAtOnce)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    EXPECT_TRUE(runProjectIoSelfTest([](const QString&, bool) {}));
    QDir::setCurrent(before);
    EXPECT_THROW(runProjectIoSelfTest(std::function<void(const QString&, bool)>()), std::bad_function_call);
}

} // namespace
} // namespace thlm
