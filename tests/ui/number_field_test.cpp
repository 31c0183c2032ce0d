#include "ui/number_field.h"

#include "ui/page_building.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <limits>

using namespace thlm;

// A field holds only its text: what it shows is what a read returns, so the value solved is the
// one the user sees, within the 1e-7 that the shown decimals keep.
TEST(NumberField, AUnitFieldReadsTheTextItShows)
{
    QList<QLineEdit*> bad;
    QList<QString> messages;
    QLineEdit edit;
    const QString pressure = QStringLiteral("pressure");
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        UnitSystemScope scope(system);
        const double pc = 841160.3898;
        uiShowInput(&edit, pc, pressure);
        EXPECT_EQ(edit.text(), uiInputText(pc, pressure));
        const double back = uiReadInput(&edit, pressure, -1.0, "Chamber Pressure", bad, messages);
        EXPECT_EQ(back, toSiValue(pressure, edit.text().toDouble()));
        EXPECT_NEAR(back, pc, pc * 1e-7);
        // Typed text is read in the unit shown.
        edit.setText(QStringLiteral("20"));
        EXPECT_DOUBLE_EQ(uiReadInput(&edit, QStringLiteral("length"), -1.0, "Length", bad, messages),
                         system == EngineeringUnitSystem::Si ? 0.020 : 20 * 0.0254);
    }
    EXPECT_TRUE(bad.isEmpty());
}

// A value a file could not give shows as an empty field, which a read then asks a number for; a
// page's own text for a value not set stays.
TEST(NumberField, ANumberThatIsNotFiniteShowsAsAnEmptyField)
{
    QLineEdit edit(QStringLiteral("12"));
    uiShowInput(&edit, std::numeric_limits<double>::quiet_NaN(), QStringLiteral("length"));
    EXPECT_TRUE(edit.text().isEmpty());
    uiShowNumber(&edit, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(edit.text().isEmpty());
    QList<QLineEdit*> bad;
    QList<QString> messages;
    EXPECT_EQ(uiReadNumber(&edit, 4.0, "Injector Face Diameter", bad, messages), 4.0);
    EXPECT_EQ(bad.size(), 1);
    uiShowText(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
}

TEST(NumberField, PlainNumbersReadBackAsShown)
{
    QList<QLineEdit*> bad;
    QList<QString> messages;
    QLineEdit edit;
    struct Case {
        double value;
        NumberText form;
        double scale;
        const char* text;
    };
    const Case cases[] = {
        {0.123456789, NumberText::General6, 1.0, "0.123457"},
        {0.05, NumberText::Shortest, 1.0, "0.05"},
        {0.1234, NumberText::Shortest, 100.0, "12.34"},
        {0.1, NumberText::Shortest, 100.0, "10"},
    };
    for (const Case& c : cases) {
        uiShowNumber(&edit, c.value, c.form, c.scale);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
        // The six-digit form reads back as shown; the shortest form is the value itself.
        const double read = uiReadNumber(&edit, -1.0, "Value", bad, messages, c.scale);
        if (c.form == NumberText::Shortest)
            EXPECT_DOUBLE_EQ(read, c.value) << c.text;
        else
            EXPECT_EQ(read, QString::fromLatin1(c.text).toDouble() / c.scale) << c.text;
    }
    // A typed percentage is divided by the scale.
    edit.setText(QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(uiReadNumber(&edit, -1.0, "Mass Margin (%)", bad, messages, 100.0), 0.125);
    EXPECT_TRUE(bad.isEmpty());
}

TEST(NumberField, UnreadableTextKeepsTheFallbackAndIsNamed)
{
    QList<QLineEdit*> bad;
    QList<QString> messages;
    QLineEdit edit;
    uiShowNumber(&edit, 2.5);
    edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(uiReadNumber(&edit, 7.0, "Ratio", bad, messages), 7.0);
    ASSERT_EQ(bad.size(), 1);
    EXPECT_EQ(messages.value(0), QStringLiteral("\u2022 Ratio: cannot parse \"abc\" as a number"));
}

TEST(NumberField, CountFieldsTakeOnlyWholeNumbersThatFitAnInt)
{
    QLineEdit edit;
    struct Case {
        const char* text;
        bool readable;
        int value;
    };
    const Case cases[] = {{"48", true, 48},          {" -3 ", true, -3},    {"12.0", false, 5}, {"1e3", false, 5},
                          {"", false, 5},            {"  ", false, 5},      {"2147483647", true, 2147483647},
                          {"2147483648", false, 5},  {"0x10", false, 5}};
    for (const Case& c : cases) {
        QList<QLineEdit*> bad;
        QList<QString> messages;
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(readCountField(&edit, 5, "Channel Count", bad, messages), c.value) << c.text;
        EXPECT_EQ(bad.isEmpty(), c.readable) << c.text;
    }
    QList<QLineEdit*> bad;
    QList<QString> messages;
    edit.clear();
    readCountField(&edit, 5, "Channel Count", bad, messages);
    EXPECT_EQ(messages.value(0), QStringLiteral("\u2022 Channel Count: cannot parse \"(empty)\" as a number"));
}
