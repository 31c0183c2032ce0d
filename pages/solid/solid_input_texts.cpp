#include "pages/solid/solid_input_texts.h"

#include "motors/solid/port_shape.h"
#include "project/units.h"
#include "ui/quantities_for_page.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace thlm {

namespace {

// The fields of the solid pages by their project-file names; lengths end in "M".
QString fieldLabel(const QString& key)
{
    static const QHash<QString, QString> kLabels = {
        {QStringLiteral("outerDiameterM"), QStringLiteral("outer diameter")},
        {QStringLiteral("coreDiameterM"), QStringLiteral("core diameter")},
        {QStringLiteral("lengthM"), QStringLiteral("length")},
        {QStringLiteral("count"), QStringLiteral("count")},
        {QStringLiteral("portTipDiameterM"), QStringLiteral("tip diameter")},
        {QStringLiteral("finWidthM"), QStringLiteral("fin width")},
        {QStringLiteral("coreOffsetM"), QStringLiteral("core offset")},
        {QStringLiteral("portPoints"), QStringLiteral("points")},
        {QStringLiteral("portPolygonM"), QStringLiteral("port outline")},
        {QStringLiteral("throatDiameterM"), QStringLiteral("Throat diameter")},
        {QStringLiteral("expansionRatio"), QStringLiteral("Expansion ratio")},
        {QStringLiteral("cStarEfficiency"), QStringLiteral("c* efficiency")},
        {QStringLiteral("nozzleEfficiency"), QStringLiteral("Nozzle efficiency")},
        {QStringLiteral("nozzleHalfAngleDeg"), QStringLiteral("Nozzle half angle")},
        {QStringLiteral("convergingAngleDeg"), QStringLiteral("Converging angle")},
        {QStringLiteral("hardwareMassKg"), QStringLiteral("Hardware mass")},
        {QStringLiteral("case.innerDiameterM"), QStringLiteral("Case inner diameter")},
    };
    return kLabels.value(key);
}

// "(got 0.127)" of a length field in the pages' unit.
QString gotLengthForPage(QString text)
{
    static const QRegularExpression kGot(QStringLiteral("\\(got (-?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?)\\)"));
    const QRegularExpressionMatch m = kGot.match(text);
    if (!m.hasMatch())
        return text;
    return text.replace(m.capturedStart(), m.capturedLength(),
                        QStringLiteral("(got %1)").arg(formatLengthWithUnits(m.captured(1).toDouble())));
}

} // namespace

QString solidMessageForPage(const QString& message)
{
    // The path at the start of the message or after its "SOLVE ABORTED — ...: " heading.
    static const QRegularExpression kPath(QStringLiteral(
        "(^|: )solid\\.(grain\\.segments(?:\\[(\\d+)\\])?\\.?)?((?:case\\.)?\\w+)?(?:\\[(\\d+)\\])?:? "));
    const QRegularExpressionMatch m = kPath.match(message);
    if (!m.hasMatch())
        return quantitiesForPage(message);
    const QString key = m.captured(4);
    const QString label = fieldLabel(key);
    QString name;
    if (!m.captured(2).isEmpty()) {
        name = m.captured(3).isEmpty() ? QStringLiteral("Grain segments")
                                       : QStringLiteral("Grain segment %1").arg(m.captured(3).toInt() + 1);
        if (!key.isEmpty())
            name += QStringLiteral(", ") + (label.isEmpty() ? key : label);
        if (!m.captured(5).isEmpty())
            name += QStringLiteral(" point %1").arg(m.captured(5).toInt() + 1);
    } else if (!label.isEmpty()) {
        name = label;
    } else {
        // A case member the pages do not show keeps its file path.
        name = key.startsWith(QLatin1String("case.")) ? QStringLiteral("solid.") + key : key;
    }
    QString rest = message.mid(m.capturedEnd());
    if (key.endsWith(QLatin1Char('M')))
        rest = gotLengthForPage(rest);
    return quantitiesForPage(message.left(m.capturedStart()) + m.captured(1) + name + QStringLiteral(": ") + rest);
}

QStringList solidGrainRowProblems(const SolidGrainSegment& s, int row)
{
    QStringList problems;
    const QString name = QStringLiteral("Grain segment %1").arg(row + 1);
    const bool outer = std::isfinite(s.outerDiameterM) && s.outerDiameterM > 0.0;
    const bool core = std::isfinite(s.coreDiameterM) && s.coreDiameterM >= 0.0;
    if (!outer)
        problems << QStringLiteral("%1: the outer diameter must be above 0.").arg(name);
    if (!core)
        problems << QStringLiteral("%1: the core diameter must be 0 (an end burner) or more.").arg(name);
    if (outer && core && s.coreDiameterM >= s.outerDiameterM)
        problems << QStringLiteral("%1: the core diameter %2 must be below the outer diameter %3.")
                        .arg(name, formatLengthWithUnits(s.coreDiameterM), formatLengthWithUnits(s.outerDiameterM));
    if (!(std::isfinite(s.lengthM) && s.lengthM > 0.0))
        problems << QStringLiteral("%1: the length must be above 0.").arg(name);
    if (s.count < 1)
        problems << QStringLiteral("%1: the count must be a whole number from 1.").arg(name);
    if (outer && core && s.coreDiameterM < s.outerDiameterM) {
        QList<QString> shape;
        checkSolidPortShape(s, QStringLiteral("solid.grain.segments[%1]").arg(row), shape);
        for (const QString& p : shape)
            problems << solidMessageForPage(p);
    }
    return problems;
}

} // namespace thlm
