/*
 * Writes one burnable and one impossible grain segment into a bare table, reads them back and
 * checks that marking names the bad row in a message, a background and a tool tip. Marking works
 * on what was read from the cells, so after a row is rewritten the table has to be read and marked
 * again.
 */
#include "pages/solid/solid_input_texts.h"

#include "pages/solid/grain_table.h"
#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QTableWidget>

namespace thlm {
namespace {

TEST(SolidInputTexts, AGrainRowThatCannotBurnIsMarkedWhereItIsTyped)
{
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    QTableWidget table(2, kSolidGrainColumns);
    SolidGrainSegment good = defaultGrainSegment();
    good.outerDiameterM = 0.1;
    good.coreDiameterM = 0.04;
    good.lengthM = 0.15;
    SolidGrainSegment bad = good;
    bad.coreDiameterM = 0.127;  // a core wider than the grain
    writeSolidGrainRow(&table, 0, good);
    writeSolidGrainRow(&table, 1, bad);
    const QStringList problems = markSolidGrainRows(&table, readSolidGrainTable(&table));
    // Asserted, since front() below needs an entry.
    ASSERT_EQ(problems.size(), 1);
    // Row index 1 is told as segment 2, and 0.127 / 0.0254 gives 5.000 in.
    EXPECT_EQ(problems.front(), QStringLiteral("Grain segment 2: the core diameter 5.000 in must be below the outer "
                                               "diameter 3.937 in."));
    EXPECT_EQ(table.item(0, GrainCoreColumn)->background().style(), Qt::NoBrush);
    EXPECT_NE(table.item(1, GrainCoreColumn)->background().style(), Qt::NoBrush);
    EXPECT_EQ(table.item(1, GrainCoreColumn)->toolTip(), problems.front());

    // Mended, the mark goes.
    writeSolidGrainRow(&table, 1, good);
    EXPECT_TRUE(markSolidGrainRows(&table, readSolidGrainTable(&table)).isEmpty());
    EXPECT_EQ(table.item(1, GrainCoreColumn)->background().style(), Qt::NoBrush);
}

}  // namespace
}  // namespace thlm
