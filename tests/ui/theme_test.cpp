/*
 * Checks the theme from its stored key to its drawn pixels: how a mode is read, saved and resolved
 * to a light or dark appearance, and what tokens, palette and style sheet that appearance gives.
 * Tokens are the common source, since the palette and the sheet are both built from them. The last
 * two tests dress a widget in both, grab it and judge the grey levels of its pixels. Some tests
 * change state shared by the whole process, the THLM_SYSTEM_APPEARANCE variable and the
 * application's palette and sheet, so they clear the variable and the sheet before they end. A
 * QApplication must exist before the widget tests run.
 */
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace thlm;

// Reading a key ignores case and surrounding spaces, and a word that names no mode, such as sepia,
// gives System instead of an error.
TEST(Theme, AppearanceModeKeys)
{
    struct Case { const char* key; AppearanceMode mode; };
    const Case cases[] = {
        {"", AppearanceMode::System},       {"sepia", AppearanceMode::System},
        {"  SYSTEM ", AppearanceMode::System}, {" light", AppearanceMode::Light},
        {"DARK", AppearanceMode::Dark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appearanceModeFromKey(QString::fromUtf8(c.key)), c.mode) << c.key;
    EXPECT_EQ(appearanceModeKey(AppearanceMode::Dark), QStringLiteral("dark"));
    // A number outside the named modes is still written as a key that reads back as System.
    EXPECT_EQ(appearanceModeKey(static_cast<AppearanceMode>(9)), QStringLiteral("system"));
    EXPECT_EQ(appearanceModeLabel(AppearanceMode::System), QStringLiteral("System / Auto"));
}

TEST(Theme, FixedModesIgnoreThePlatformAndSystemFollowsIt)
{
    // The variable stands in for the desktop's own setting, so the result does not depend on the
    // machine. Each fixed mode is tried under the opposite value: a Light that followed the
    // platform would come out Dark here.
    qputenv("THLM_SYSTEM_APPEARANCE", "dark");
    EXPECT_EQ(effectiveAppearanceForMode(AppearanceMode::Light), EffectiveAppearance::Light);
    EXPECT_EQ(effectiveAppearanceForMode(AppearanceMode::System), EffectiveAppearance::Dark);
    qputenv("THLM_SYSTEM_APPEARANCE", "light");
    EXPECT_EQ(effectiveAppearanceForMode(AppearanceMode::Dark), EffectiveAppearance::Dark);
    EXPECT_EQ(effectiveAppearanceForMode(AppearanceMode::System), EffectiveAppearance::Light);
    qunsetenv("THLM_SYSTEM_APPEARANCE");
}

TEST(Theme, SettingsRoundTrip)
{
    // Declared before the settings and so destroyed after them: the file is still there when
    // QSettings writes its last changes.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    // With nothing stored yet, the mode falls back to System.
    EXPECT_EQ(loadAppearanceMode(settings), AppearanceMode::System);
    saveAppearanceMode(settings, AppearanceMode::Dark);
    settings.sync();
    EXPECT_EQ(loadAppearanceMode(settings), AppearanceMode::Dark);
    // The stored path and word are fixed here because renaming either would lose the choice
    // already saved in a user's settings.
    EXPECT_EQ(settings.value(QStringLiteral("preferences/appearance")).toString(), QStringLiteral("dark"));
}

TEST(Theme, TokensAndPalette)
{
    const ThemeTokens dark = themeTokens(EffectiveAppearance::Dark);
    const ThemeTokens light = themeTokens(EffectiveAppearance::Light);
    EXPECT_EQ(dark.accent.name(), QStringLiteral("#4da3ff"));
    EXPECT_EQ(light.accent.name(), QStringLiteral("#111111"));
    EXPECT_EQ(light.plotNoData.name(), QStringLiteral("#e9e9eb"));
    EXPECT_EQ(dark.windowBackground.name(), QStringLiteral("#15171b"));
    const QPalette p = themePalette(light);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), light.windowBackground);
    // The checks spread over the Active, Inactive and Disabled groups, because a palette holds a
    // separate colour for each and one left unset would show only in that state.
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), light.accent);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), light.textDisabled);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Button), light.surfaceAlt);
    // darker(125) divides the colour's brightness by 1.25, so this role moves with the border
    // token.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Dark), light.border.darker(125));
}

TEST(Theme, StyleSheetParameters)
{
    const QString light = appStyleSheet(themeTokens(EffectiveAppearance::Light));
    const QString dark = appStyleSheet(themeTokens(EffectiveAppearance::Dark));
    EXPECT_TRUE(light.contains(QStringLiteral("background: rgba(0,0,0,46); border-radius: 3px")));
    // Alpha runs to 255 here: black at 82 is about 32 % opaque, and the dark sheet's white at 78
    // about 31 %.
    EXPECT_TRUE(light.contains(QStringLiteral("QScrollBar::handle:vertical:hover { background: rgba(0,0,0,82); }")));
    EXPECT_TRUE(dark.contains(QStringLiteral("QScrollBar::handle:vertical:hover { background: rgba(255,255,255,78); }")));
    EXPECT_TRUE(light.contains(QStringLiteral("QTabBar::tab:selected { color: #171411; border-color: #d2d2d7; background: #ffffff; }")));
    EXPECT_TRUE(dark.contains(QStringLiteral("border-color: #38404a; background: #2b313a; }")));
    // A percent sign would be a placeholder that no argument filled. The check holds only as long
    // as no rule uses a percentage.
    EXPECT_FALSE(light.contains(QLatin1Char('%')));
    EXPECT_TRUE(light.startsWith(QStringLiteral("QMainWindow { background: #f5f5f7; }QWidget { color: #171411;")));
    EXPECT_TRUE(dark.endsWith(QStringLiteral("QSplitter::handle:pressed { background-color: #4da3ff; }")));
}

TEST(Theme, ApplyingSetsPaletteSheetAndRootProperty)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The cast gives null under a plain QCoreApplication, and the test must stop before it uses
    // the pointer.
    ASSERT_NE(app, nullptr);
    QWidget root;
    applyApplicationTheme(app, &root, AppearanceMode::Dark);
    EXPECT_EQ(root.property("effectiveAppearance").toString(), QStringLiteral("dark"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#15171b"));
    // Without a root widget the application is still themed; only the property is left out.
    applyApplicationTheme(app, nullptr, AppearanceMode::Light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#f5f5f7"));
    EXPECT_TRUE(app->styleSheet().contains(QStringLiteral("#f5f5f7")));
    // Without an application the call changes nothing: the root still says dark from the first
    // call, though Light was asked for.
    applyApplicationTheme(nullptr, &root, AppearanceMode::Light);
    EXPECT_EQ(root.property("effectiveAppearance").toString(), QStringLiteral("dark"));
    // The sheet would otherwise restyle the widgets of later tests in this process.
    app->setStyleSheet(QString());
}

TEST(Theme, ADisabledMenuItemIsDrawnDisabled)
{
    // Two items of one menu under the application style: the disabled one's text is lighter.
    const ThemeTokens tokens = themeTokens(EffectiveAppearance::Light);
    QMenu menu;
    menu.setStyleSheet(appStyleSheet(tokens));
    menu.setPalette(themePalette(tokens));
    // Both items carry the same text, so their darkest pixels can differ only through their state.
    QAction* on = menu.addAction(QStringLiteral("Burn Video (solid and hybrid motors)..."));
    QAction* off = menu.addAction(QStringLiteral("Burn Video (solid and hybrid motors)..."));
    off->setEnabled(false);
    // Polishing applies the sheet's fonts and padding, which the size and the item rectangles then
    // depend on.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage picture = menu.grab().toImage();
    // Smoothed glyph edges blend into the background, so the darkest pixel is the one nearest the
    // text colour. An empty rectangle gives 255, white.
    const auto darkestIn = [&picture](const QRect& rect) {
        int darkest = 255;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        return darkest;
    };
    // Clipping to the picture keeps pixel() from being asked for a point outside the image.
    const int enabled = darkestIn(menu.actionGeometry(on).intersected(picture.rect()));
    const int disabled = darkestIn(menu.actionGeometry(off).intersected(picture.rect()));
    // Text of #171411 has grey (23·11 + 20·16 + 17·5) / 32 = 20, so the disabled item's darkest
    // pixel would have to be above 60.
    EXPECT_GT(disabled, enabled + 40) << "enabled " << enabled << ", disabled " << disabled;
}

TEST(Theme, ASpinBoxDrawsAnUpAndADownArrow)
{
    // Under the application's sheet a spin box's buttons each hold a triangle: the up arrow widest
    // at its foot, the down arrow at its head, not a bare line beside the number.
    const ThemeTokens tokens = themeTokens(EffectiveAppearance::Light);
    QDoubleSpinBox spin;
    spin.setStyleSheet(appStyleSheet(tokens));
    spin.setPalette(themePalette(tokens));
    spin.setValue(2.0);
    spin.resize(110, 40);
    spin.ensurePolished();
    const QImage picture = spin.grab().toImage();
    QStyleOptionSpinBox option;
    // Copies the widget's rectangle and state, from which the style places the buttons, so it must
    // follow the resize.
    option.initFrom(&spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const auto darkRowWidths = [&](QStyle::SubControl control) {
        const QRect button =
            spin.style()->subControlRect(QStyle::CC_SpinBox, &option, control, &spin).intersected(picture.rect());
        // One count of dark pixels per row, top to bottom. Rows without any are left out, so the
        // front is the arrow's first row and the back its last.
        std::vector<int> widths;
        // Leave out the button's own border at its left edge.
        for (int y = button.top(); y <= button.bottom(); ++y) {
            int n = 0;
            for (int x = button.left() + 2; x <= button.right(); ++x)
                n += qGray(picture.pixel(x, y)) < 180 ? 1 : 0;
            if (n > 0)
                widths.push_back(n);
        }
        return widths;
    };
    for (QStyle::SubControl control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        const std::vector<int> rows = darkRowWidths(control);
        // A bare line would give one or two rows. Stopping here also keeps front() and back() off
        // an empty list.
        ASSERT_GE(rows.size(), 3u) << "no arrow in button " << int(control);
        // Rows of 1, 3 and 5 pixels pass as an up arrow, since 5 > 1 + 2; rows of equal width fail
        // both ways.
        if (control == QStyle::SC_SpinBoxUp)
            EXPECT_GT(rows.back(), rows.front() + 2);
        else
            EXPECT_GT(rows.front(), rows.back() + 2);
    }
}
