#include "tests/support/home_keeper.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#ifdef THLM_TEST_GUI
#include "ui/font_fallbacks.h"

#include <QApplication>
#include <QStyleFactory>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    thlm::test::isolateUserFolders();
#ifdef THLM_TEST_GUI
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
#ifdef THLM_TEST_GUI
    // The application's own style and font, so that window tests measure what a user sees.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    thlm::installApplicationFont();
#endif
    TestApplication::setOrganizationName(QStringLiteral("Kavrix"));
    TestApplication::setApplicationName(QStringLiteral("Loomwright-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    // Tests of one run share the home: each leaves it as it found it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new thlm::test::HomeKeeper(thlm::test::isolatedHome()));
    return RUN_ALL_TESTS();
}
