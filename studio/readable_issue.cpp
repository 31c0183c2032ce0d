#include "studio/readable_issue.h"

#include <QRegularExpression>

namespace thlm::studio {

QString readableIssue(const Document& document, const QString& message)
{
    static const QRegularExpression kPath(
        QStringLiteral("^flight\\.vehicle\\.\\w+(?:\\[\\d+\\])?(?:\\.(\\w+))?(?:\\[\\d+\\])?:? (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = kPath.match(message);
    if (!match.hasMatch())
        return message;
    const PartId part = partOfMessage(document.vehicle(), message);
    QString partName;
    for (const PartRow& row : document.parts())
        if (row.id == part)
            partName = row.label;
    if (partName.isEmpty() || part.kind == static_cast<qint32>(PartKind::Vehicle))
        return message;
    const QString field = match.captured(1);
    const QString rest = match.captured(2);
    QString label;
    for (const Property& p : document.properties(part))
        if (!field.isEmpty() && p.key == field)
            label = p.label;
    if (label.isEmpty())
        return partName + QStringLiteral(": ") + rest;
    if (rest.startsWith(QLatin1String("must ")))
        return partName + QStringLiteral(": ") + label + QLatin1Char(' ') + rest;
    return partName + QStringLiteral(": ") + label + QStringLiteral(": ") + rest;
}

}  // namespace thlm::studio
