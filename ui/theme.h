#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;
class QSettings;
class QWidget;

namespace thlm {

// The user's appearance choice.
enum class AppearanceMode { System = 0, Light = 1, Dark = 2 };
// What the choice resolves to.
enum class EffectiveAppearance { Light = 0, Dark = 1 };

QString appearanceModeKey(AppearanceMode mode);
QString appearanceModeLabel(AppearanceMode mode);
AppearanceMode appearanceModeFromKey(const QString& key);

// Every colour of the window comes from one of these records.
struct ThemeTokens {
    EffectiveAppearance appearance = EffectiveAppearance::Light;
    QColor windowBackground;
    QColor surface;
    QColor surfaceAlt;
    QColor textPrimary;
    QColor textSecondary;
    QColor textDisabled;
    QColor border;
    QColor accent;
    QColor accentText;
    QColor warning;
    QColor warningBackground;
    QColor danger;
    QColor dangerBackground;
    QColor success;
    QColor successBackground;
    QColor plotBackground;
    QColor plotPanel;
    QColor plotLine;
    QColor plotOutline;
    QColor plotAccent;
    QColor plotText;
    QColor plotNoData;
};

EffectiveAppearance systemEffectiveAppearance();
EffectiveAppearance effectiveAppearanceForMode(AppearanceMode mode);
ThemeTokens themeTokens(EffectiveAppearance appearance);
QPalette themePalette(const ThemeTokens& tokens);
QString appStyleSheet(const ThemeTokens& tokens);

// Palette and style sheet onto the application; the root widget's "effectiveAppearance"
// property becomes "dark" or "light". A null application does nothing.
void applyApplicationTheme(QApplication* application, QWidget* root, AppearanceMode mode);

void saveAppearanceMode(QSettings& settings, AppearanceMode mode);
AppearanceMode loadAppearanceMode(const QSettings& settings);

} // namespace thlm
