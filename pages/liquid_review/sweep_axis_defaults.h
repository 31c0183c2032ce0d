#pragma once

#include <QString>

namespace thlm {

// The button text and default range, as display texts in the current unit system, of a swept
// input of the Studies page ("pc", "pa" or "alt"). Every range runs upward (start below end), as
// the sweeps require; ambient pressure thus runs from near vacuum up to sea level.
struct SweepAxisDefaults {
    bool known = false;
    QString text;
    QString start;
    QString end;
    QString step;
};

SweepAxisDefaults sweepAxisDefaults(const QString& sweepKey);

} // namespace thlm
