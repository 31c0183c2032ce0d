#include "pages/catalog/catalog_texts.h"

#include <QLocale>

#include <cmath>

namespace thlm {

QString catalogNumberText(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("—");
    const int decimals = x >= 100.0 ? 0 : x >= 10.0 ? 1 : x >= 1.0 ? 2 : 3;
    return QLocale().toString(x, 'f', decimals);
}

QString catalogMassText(double kg)
{
    if (!std::isfinite(kg))
        return QStringLiteral("—");
    return catalogNumberText(kg) + QStringLiteral(" kg");
}

QString plainTooltip(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Rich text on purpose, so that the escaped text is shown as it reads and not guessed at.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p>%1</p>").arg(escaped);
}

}  // namespace thlm
