// The law's a, n and flux limits are shown with ten significant digits; a field nobody edited
// must read back the very double it shows, so a library law stays the same law after a Solve, and
// a typed text reads as typed.

#include "pages/solid/solid_field_values.h"
#include "project/units.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(LawFieldReadback, TenDigitTextsReadBackTheExactDouble)
{
    // Published laws (a in mm/s with G in g/cm²·s, n, flux range in kg/m²·s) and the same values
    // after conversions that need all seventeen digits.
    const double values[] = {0.0304, 0.681, 0.417, 0.347, 0.155, 0.5, 32.4, 120.2, 230.0,
                             0.0304 * std::pow(10.0, -0.681), 0.417 / 3.0, 1.0 / 7.0, 0.1 + 1e-16, 2.0 / 3.0 * 1e-5};
    for (const double v : values) {
        QLineEdit edit;
        showSolidGeneral(&edit, v, 10);
        const double back = editNumberOrNaN(&edit);
        EXPECT_EQ(back, v) << edit.text().toStdString();
        // A unit switch re-shows nothing of a plain number, and the value does not move.
        engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
        EXPECT_EQ(editNumberOrNaN(&edit), v);
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
        // Typed text is read as typed.
        const QString shown = edit.text();
        edit.setText(shown + QStringLiteral("1"));
        EXPECT_EQ(editNumberOrNaN(&edit), (shown + QStringLiteral("1")).toDouble());
        edit.setText(QStringLiteral("x"));
        EXPECT_TRUE(std::isnan(editNumberOrNaN(&edit)));
    }
}

} // namespace
} // namespace thlm
