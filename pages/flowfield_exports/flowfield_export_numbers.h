#pragma once

// Number texts of the flowfield tables: a value that cannot be shown is "--".

#include <QString>

namespace thlm {

// QString::number(value, 'g', digits), or "--" when the value is infinite or not a number.
QString flowfieldExportNumber(double value, int digits = 10);

// "true" or "false".
QString flowfieldExportFlag(bool value);

}  // namespace thlm
