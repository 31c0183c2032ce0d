/*
 * Maps two font families to substitutes and makes one of them the application font.
 */
#include "ui/font_fallbacks.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace thlm {

void installFontFallbacks()
{
    // insertSubstitutions skips families already listed for the name, so a repeated call leaves
    // the lists as they were.
    QFont::insertSubstitutions(QStringLiteral("Helvetica Neue"),
                               QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitutions(QStringLiteral("Menlo"), QStringList() << QStringLiteral("DejaVu Sans Mono")
                                                                      << QStringLiteral("Liberation Mono"));
}

void installApplicationFont()
{
    installFontFallbacks();
    QApplication::setFont(QFont(QStringLiteral("Helvetica Neue"), 12));
}

} // namespace thlm
