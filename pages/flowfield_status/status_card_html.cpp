/*
 * Builds the small HTML pieces and number texts of the status cards; each function depends on its
 * arguments alone, and the badge escapes its text before inserting it.
 */
#include "pages/flowfield_status/status_card_html.h"

#include <cmath>

namespace thlm {

QString statusHtmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString statusBadgeHtml(const QString& colour, const QString& text)
{
    return QStringLiteral("<span style='background:%1;color:#fff;padding:2px 9px;border-radius:9px;font-weight:600;'>%2</span>")
        .arg(colour, statusHtmlEscaped(text));
}

QString statusTitleHtml(const QString& titleHtml, const QString& badgeHtml)
{
    return QStringLiteral("<div style='font-size:14px;font-weight:700;margin-bottom:6px;'>%1 &nbsp; %2</div>")
        .arg(titleHtml, badgeHtml);
}

// Keeps trailing zeros: 2.5 with 3 decimals gives "2.500".
QString fixedText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString expText(double value, int decimals)
{
    return QString::number(value, 'e', decimals);
}

// Switches to an exponent for large values: 1234567 with 4 digits gives "1.235e+06".
QString generalText(double value, int significantDigits)
{
    return QString::number(value, 'g', significantDigits);
}

// The finite test is there to reject infinity; NaN would fail the comparison anyway.
bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

}  // namespace thlm
