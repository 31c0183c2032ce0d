// The Review page of the solved reference engine at 1280 x 800 in the application's font, in both
// unit systems: the Performance cards' labels and values and the drill chart's headers read whole.
#include "tests/pages/liquid_review/review_window.h"

#include "tests/pages/table_text_checks.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

namespace thlm::test {
namespace {

class ReviewLayout : public ReviewWindow {
protected:
    static void settle()
    {
        for (int k = 0; k < 6; ++k)
            QApplication::processEvents();
    }
    // The section shown and `table` scrolled into view, as a user reads it.
    void reveal(int section, QTableWidget* table)
    {
        pages().sectionList->setCurrentRow(section);
        settle();
        for (QWidget* p = table->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                scroll->ensureWidgetVisible(table, 0, 8);
                break;
            }
        settle();
    }
};

TEST_F(ReviewLayout, PerformanceCardsAndTheDrillChartShowTheirTextsWhole)
{
    window->resize(1280, 800);
    solve();
    for (int i = 0; i < window->mainTabs->count(); ++i)
        if (window->mainTabs->tabText(i) == QStringLiteral("Review"))
            window->mainTabs->setCurrentIndex(i);
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        for (QTableWidget* table : {pages().performanceSummaryTable, pages().configurationTable, pages().geometrySnapshotTable}) {
            reveal(1, table);
            ASSERT_GT(table->rowCount(), 3);
            expectTableTextsWhole(*table, true);
        }
        reveal(4, pages().drillChartTable);
        ASSERT_EQ(pages().drillChartTable->horizontalHeaderItem(4)->text(), QStringLiteral("\u1e41/hole (g/s)"));
        expectTableTextsWhole(*pages().drillChartTable, true);
    }
}

} // namespace
} // namespace thlm::test
