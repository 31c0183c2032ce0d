#include "ui/number_field.h"

#include "ui/page_building.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <limits>

using namespace thlm;

TEST(NumberField, UnchangedUnitFieldReadsBackTheStoredValueNotItsRounding)
{
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    QLineEdit edit;
    QList<QLineEdit*> bad;
    QList<QString> messages;
    // 841160.3898 Pa shows as "122.00" psi, which parses back to a slightly different double.
    const double pc = 841160.3898;
    uiShowInput(&edit, pc, QStringLiteral("pressure"));
    EXPECT_EQ(edit.text(), uiInputText(pc, QStringLiteral("pressure")));
    EXPECT_EQ(uiReadInput(&edit, QStringLiteral("pressure"), -1.0, "Chamber Pressure", bad, messages), pc);

    // Reading after a switch of the unit system still gives the value shown.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EXPECT_EQ(uiReadInput(&edit, QStringLiteral("pressure"), -1.0, "Chamber Pressure", bad, messages), pc);
    EXPECT_TRUE(bad.isEmpty());
}

TEST(NumberField, EditedTextIsParsedAndConverted)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    QLineEdit edit;
    QList<QLineEdit*> bad;
    QList<QString> messages;
    uiShowInput(&edit, 0.0123456789, QStringLiteral("length"));
    edit.setText(QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(uiReadInput(&edit, QStringLiteral("length"), -1.0, "Length", bad, messages), 0.020);
    // Typing the shown text back again counts as unchanged.
    uiShowInput(&edit, 0.0123456789, QStringLiteral("length"));
    const QString shown = edit.text();
    edit.setText(QStringLiteral("1"));
    edit.setText(shown);
    EXPECT_EQ(uiReadInput(&edit, QStringLiteral("length"), -1.0, "Length", bad, messages), 0.0123456789);
}

TEST(NumberField, PlainNumbersInEveryFormRoundTripExactly)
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
        EXPECT_EQ(uiReadNumber(&edit, -1.0, "Value", bad, messages, c.scale), c.value);
    }
    // A typed percentage is divided by the scale.
    edit.setText(QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(uiReadNumber(&edit, -1.0, "Mass Margin (%)", bad, messages, 100.0), 0.125);

    uiShowValueAs(&edit, QStringLiteral("0"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(uiReadNumber(&edit, -1.0, "Injector Face Diameter", bad, messages)));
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
