/*
 * Checks how the text of a line edit is read as a number, and what is recorded or returned when it
 * cannot be.
 */
#include "ui/field_reading.h"

#include "project/units.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace thlm;

TEST(FieldReading, UnreadableNumberIsNoted)
{
    QLineEdit blank(QStringLiteral("   "));
    QLineEdit letters(QStringLiteral("  12,5x "));
    QList<QLineEdit*> edits;
    QList<QString> messages{QStringLiteral("earlier")};

    // Both calls append to the same lists, so the earlier message stays first and two fields give
    // three messages. Blank text is reported as "(empty)", and a null name leaves nothing before
    // the colon.
    noteUnreadableNumber(&blank, "Chamber Pressure", edits, messages);
    noteUnreadableNumber(&letters, nullptr, edits, messages);

    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0], &blank);
    EXPECT_EQ(edits[1], &letters);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("earlier"));
    EXPECT_EQ(messages[1], QStringLiteral("\u2022 Chamber Pressure: cannot parse \"(empty)\" as a number"));
    EXPECT_EQ(messages[2], QStringLiteral("\u2022 : cannot parse \"12,5x\" as a number"));
}

TEST(FieldReading, LineEditValue)
{
    QLineEdit edit(QStringLiteral("  12.5 "));
    // The fallback differs from the typed number, so the result shows which of the two was
    // returned.
    EXPECT_DOUBLE_EQ(lineEditValue(&edit, -1.0), 12.5);
    edit.setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(lineEditValue(&edit, -1.0), -1.0);
    edit.clear();
    EXPECT_DOUBLE_EQ(lineEditValue(&edit, 7.0), 7.0);
    // No unit is converted, whatever the system.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    edit.setText(QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(lineEditValue(&edit, 0.0), 100.0);
}

