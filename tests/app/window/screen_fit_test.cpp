// The window opens at its own size where the screen holds it and within the screen otherwise.
#include "app/window/main_window.h"
#include "app/window/screen_fit.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>

using namespace thlm;

TEST(ScreenFit, TheWindowsSizeIsKeptWhereTheScreenHoldsItAndBoundedOtherwise)
{
    struct Case {
        QRect available;
        QSize expected;
    };
    const QSize wanted(1500, 980);
    // Width and height are bounded each on its own: on 1080 x 1920 the width 1500 falls to 1080
    // while 980 stays. The null rectangle, a screen that reports no area, leaves the wanted size
    // as it is.
    for (const Case& c : {Case{QRect(0, 0, 1920, 1080), wanted}, Case{QRect(0, 0, 1280, 800), QSize(1280, 800)},
                          Case{QRect(0, 27, 1280, 773), QSize(1280, 773)}, Case{QRect(0, 0, 1080, 1920), QSize(1080, 980)},
                          Case{QRect(), wanted}})
        EXPECT_EQ(sizeWithinScreen(wanted, c.available), c.expected)
            << c.available.width() << " x " << c.available.height();
}

TEST(ScreenFit, AWindowStartingOffTheScreenIsMovedOntoItAndBounded)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(available.width() + 400, available.height() + 300);
    // Only a strip about ten pixels wide starts on the screen, and the size exceeds it by 400 and
    // 300, so fitToScreen must both shrink the window and move it to pass.
    window.move(available.right() - 10, available.top());
    fitToScreen(window);
    EXPECT_TRUE(available.contains(window.geometry())) << window.x() << ", " << window.y();
    EXPECT_EQ(window.size(), available.size());
}

// The pages are laid out for 1280 x 800: the window's contents let it shrink to that.
TEST(ScreenFit, TheMainWindowCanShrinkToTheScreenItIsDrawnFor)
{
    QDir().mkpath(test::isolatedHome() + QStringLiteral("/.thlm_native"));
    MainWindow window(test::isolatedHome() + QStringLiteral("/.thlm_native/projects.sqlite3"));
    EXPECT_EQ(window.size(), QSize(1500, 980));
    // The larger of the layout's hint and the set minimum is taken in each dimension, so either
    // one growing past the limit fails the test.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), 1280);
    EXPECT_LE(least.height(), 800);
}
