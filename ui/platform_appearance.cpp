#include "ui/platform_appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtGlobal>

#include <optional>

namespace thlm {

namespace {

// The one piece of process state here: what the platform palette said before any theme.
std::optional<bool>& capturedPaletteIsDark()
{
    static std::optional<bool> dark;
    return dark;
}

bool paletteIsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

void capturePlatformPalette()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        capturedPaletteIsDark() = paletteIsDark(QGuiApplication::palette());
}

bool platformPrefersDark()
{
    const QByteArray forced = qgetenv("THLM_SYSTEM_APPEARANCE").trimmed().toLower();
    if (forced == "dark")
        return true;
    if (forced == "light")
        return false;
    const QByteArray gtkTheme = qgetenv("GTK_THEME").toLower();
    if (gtkTheme.endsWith(":dark"))
        return true;
    if (!capturedPaletteIsDark())
        capturePlatformPalette();
    return capturedPaletteIsDark().value_or(false);
}

} // namespace thlm
