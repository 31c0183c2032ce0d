/*
 * Names substitute families for Helvetica Neue; the menu bar call does nothing here.
 */
#include "app/platform_presentation.h"

#include <QFont>
#include <QStringList>

namespace thlm {

void setMacAutoHideMenuBar() {}

void installFontFallbacks()
{
    // Qt tries the substitutes in list order.
    QFont::insertSubstitutions(QStringLiteral("Helvetica Neue"),
                               QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans"));
}

} // namespace thlm
