#include "studio/readable_issue.h"

#include "studio/studio_units.h"

#include <QRegularExpression>

namespace thlm::studio {

namespace {

// "> 0 m (got -0.127)" of a model check, the bound and the value read in the field's own units.
QString inFieldUnits(QString rest, PropertyKind kind)
{
    if (kind != PropertyKind::Length && kind != PropertyKind::Mass)
        return rest;
    static const QRegularExpression kGot(
        QStringLiteral("(>=? 0) (?:m|kg) \\(got (-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?|-?inf|nan)\\)"));
    const QRegularExpressionMatch m = kGot.match(rest);
    if (!m.hasMatch())
        return rest;
    bool ok = false;
    const double si = m.captured(2).toDouble(&ok);
    const QString got = ok ? formatValue(kind, si) : m.captured(2);
    return rest.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("%1 (got %2)").arg(m.captured(1), got));
}

}  // namespace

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
    QString label;
    QString rest = match.captured(2);
    for (const Property& p : document.properties(part))
        if (!field.isEmpty() && p.key == field) {
            label = p.label;
            rest = inFieldUnits(rest, p.kind);
        }
    if (label.isEmpty())
        return partName + QStringLiteral(": ") + rest;
    if (rest.startsWith(QLatin1String("must ")))
        return partName + QStringLiteral(": ") + label + QLatin1Char(' ') + rest;
    return partName + QStringLiteral(": ") + label + QStringLiteral(": ") + rest;
}

}  // namespace thlm::studio
