/*
 * Bounds a window to the usable screen area, size first and position second, because the
 * containment test needs the new size.
 */
#include "app/window/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace thlm {

QSize sizeWithinScreen(QSize wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    // Each side is bounded separately, so the proportions may change: 1200 x 900 in an area of
    // 1000 x 950 gives 1000 x 900.
    return QSize(std::min(wanted.width(), available.width()), std::min(wanted.height(), available.height()));
}

void fitToScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    window.resize(sizeWithinScreen(window.size(), available));
    if (!available.contains(QRect(window.pos(), window.size())))
        window.move(available.topLeft());
}

} // namespace thlm
