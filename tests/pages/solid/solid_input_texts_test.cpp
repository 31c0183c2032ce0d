#include "pages/solid/solid_input_texts.h"

#include "pages/solid/grain_table.h"
#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QTableWidget>

namespace thlm {
namespace {

TEST(SolidInputTexts, ModelMessagesNameTheFieldAndUseThePagesUnits)
{
    const auto US = EngineeringUnitSystem::UsCustomary;
    const auto SI = EngineeringUnitSystem::Si;
    struct Case {
        EngineeringUnitSystem system;
        const char* message;
        const char* shown;
    };
    // 0.127 m is 5 in, 0.1 m is 3.937 in.
    const Case cases[] = {
        {US, "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].coreDiameterM: 0.127 m must be below the outer diameter 0.1 m",
         "SOLVE ABORTED — SOLID INPUT: Grain segment 1, core diameter: 5.000 in must be below the outer diameter 3.937 in"},
        {SI, "solid.grain.segments[2].coreDiameterM: 0.127 m must be below the outer diameter 0.1 m",
         "Grain segment 3, core diameter: 127.0 mm must be below the outer diameter 100.0 mm"},
        {US, "solid.throatDiameterM: must be a finite number > 0 m (got 0)",
         "Throat diameter: must be a finite number > 0 in (got 0 in)"},
        {US, "solid.grain.segments[0].lengthM: must be a finite number > 0 m (got -0.0254)",
         "Grain segment 1, length: must be a finite number > 0 in (got -1.000 in)"},
        {US, "solid.expansionRatio: must be a finite number > 1, exit area over throat area (got 0.5)",
         "Expansion ratio: must be a finite number > 1, exit area over throat area (got 0.5)"},
        {US, "solid.grain.segments: at least one grain segment is required",
         "Grain segments: at least one grain segment is required"},
        {US, "SOLVE ABORTED — SOLID INPUT: solid.case.innerDiameterM: 0.0254 m is smaller than the grain's outer "
             "diameter 0.1 m; the grain must fit inside the case (0 takes the grain's outer diameter)",
         "SOLVE ABORTED — SOLID INPUT: Case inner diameter: 1.000 in is smaller than the grain's outer diameter "
         "3.937 in; the grain must fit inside the case (0 takes the grain's outer diameter)"},
        {US, "KN OUT OF RANGE — nothing here names an input.", "KN OUT OF RANGE — nothing here names an input."},
    };
    for (const Case& c : cases) {
        UnitSystemScope scope(c.system);
        EXPECT_EQ(solidMessageForPage(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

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
    ASSERT_EQ(problems.size(), 1);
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
