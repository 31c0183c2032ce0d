/*
 * Formats numbers and flags for table cells; the digits are significant ones, so 1234.567 with
 * four becomes 1235.
 */
#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include <cmath>

namespace thlm {

QString flowfieldExportNumber(double value, int digits)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    return QString::number(value, 'g', digits);
}

QString flowfieldExportFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace thlm
