/*
 * Gathers the sentences for one grain segment's problems. The size checks do not stop at the first
 * failure, so one row can report several, and the port's shape is checked only once the diameters
 * make sense.
 */
#include "pages/solid/solid_input_texts.h"

#include "motors/solid/port_shape.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

QStringList solidGrainRowProblems(const SolidGrainSegment& s, int row)
{
    QStringList problems;
    // The sentence counts rows from 1 and the path given to the shape check from 0: row 0 is
    // "Grain segment 1" and "solid.grain.segments[0]".
    const QString name = QStringLiteral("Grain segment %1").arg(row + 1);
    const bool outer = std::isfinite(s.outerDiameterM) && s.outerDiameterM > 0.0;
    const bool core = std::isfinite(s.coreDiameterM) && s.coreDiameterM >= 0.0;
    if (!outer)
        problems << QStringLiteral("%1: the outer diameter must be above 0.").arg(name);
    if (!core)
        problems << QStringLiteral("%1: the core diameter must be 0 (an end burner) or more.").arg(name);
    // Compared only when both diameters passed, so a bad one is not reported twice.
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
            problems << p;
    }
    return problems;
}

} // namespace thlm
