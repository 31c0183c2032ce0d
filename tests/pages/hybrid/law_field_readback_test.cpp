// The law's a, n and flux limits are shown with ten significant digits, and a field reads its
// text: a value those digits hold comes back as the very double, one that needs more comes back as
// its ten-digit text; a typed text reads as typed.

#include "pages/solid/solid_field_values.h"
#include "project/units.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(LawFieldReadback, TenDigitTextsReadBackAsShown)
{
    // Published laws (a in mm/s with G in g/cm²·s, n, flux range in kg/m²·s), then values after
    // conversions that need all seventeen digits.
    const double exact[] = {0.0304, 0.681, 0.417, 0.347, 0.155, 0.5, 32.4, 120.2, 230.0};
    const double converted[] = {0.0304 * std::pow(10.0, -0.681), 0.417 / 3.0, 1.0 / 7.0, 0.1 + 1e-16, 2.0 / 3.0 * 1e-5};
    const auto check = [](double v, bool heldByTenDigits) {
        QLineEdit edit;
        showSolidGeneral(&edit, v, 10);
        const double back = editNumberOrNaN(&edit);
        EXPECT_EQ(back, edit.text().toDouble()) << edit.text().toStdString();
        if (heldByTenDigits)
            EXPECT_EQ(back, v) << edit.text().toStdString();
        else
            EXPECT_NEAR(back, v, 5e-10 * std::fabs(v)) << edit.text().toStdString();
        // A plain number has no unit: the unit system does not move it.
        engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
        EXPECT_EQ(editNumberOrNaN(&edit), back);
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
        // Typed text is read as typed.
        const QString shown = edit.text();
        edit.setText(shown + QStringLiteral("1"));
        EXPECT_EQ(editNumberOrNaN(&edit), (shown + QStringLiteral("1")).toDouble());
        edit.setText(QStringLiteral("x"));
        EXPECT_TRUE(std::isnan(editNumberOrNaN(&edit)));
    };
    for (const double v : exact)
        check(v, true);
    for (const double v : converted)
        check(v, false);
}

} // namespace
} // namespace thlm
