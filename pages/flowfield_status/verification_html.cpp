/*
 * Builds the row, box and list markup shared by the verification texts, escaping plain text on the
 * way in, so callers must not escape it beforehand.
 */
#include "pages/flowfield_status/verification_html.h"

#include "pages/flowfield_status/status_card_html.h"

namespace thlm {

// Both values go into one arg() call, so a "%2" within the label is not taken for a marker.
QString verificationRowHtml(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td style='color:#6e6e73;padding:2px 12px 2px 0;'>%1</td><td style='padding:2px 0;'><b>%2</b></td></tr>")
        .arg(statusHtmlEscaped(label), statusHtmlEscaped(value));
}

QString verificationBoxHtml(const QString& colour, const QString& title, const QString& bodyHtml)
{
    return QStringLiteral("<div style='border:1px solid %1;border-radius:6px;padding:8px;margin:0 0 8px 0;'><p style='margin:0 0 "
                          "5px 0;color:%1;'><b>%2</b></p>%3</div>")
        .arg(colour, statusHtmlEscaped(title), bodyHtml);
}

QString verificationListHtml(const QStringList& items, int maxItems)
{
    QString html = QStringLiteral("<ul style='margin:2px 0 4px 18px;'>");
    // With 6 items and a cap of 4, four are listed and the tail counts 2; exactly 4 items give no
    // tail.
    const qsizetype shown = maxItems > 0 ? std::min<qsizetype>(maxItems, items.size()) : items.size();
    for (qsizetype i = 0; i < shown; ++i)
        html += QStringLiteral("<li>") + statusHtmlEscaped(items.at(i)) + QStringLiteral("</li>");
    if (maxItems > 0 && items.size() > maxItems)
        html += QStringLiteral("<li>%1 more item(s) in solver details.</li>").arg(items.size() - maxItems);
    return html + QStringLiteral("</ul>");
}

}  // namespace thlm
