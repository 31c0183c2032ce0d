// The Launch and recovery card at 1280 x 800 in the application's font, in both unit systems: the
// winds-aloft headers read whole, and the table is not cut off by the column beside it.
#include "flight_window.h"

#include "tests/pages/table_text_checks.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>

namespace thlm::test {
namespace {

class LaunchCardLayout : public FlightWindow {
protected:
    void SetUp() override
    {
        FlightWindow::SetUp();
        window->resize(1280, 800);
        window->show();
        for (int i = 0; i < window->mainTabs->count(); ++i)
            if (window->mainTabs->tabText(i) == QStringLiteral("Flight"))
                window->mainTabs->setCurrentIndex(i);
        window->flightTabs->setCurrentIndex(1);
        settle();
    }
    static void settle()
    {
        for (int k = 0; k < 6; ++k)
            QApplication::processEvents();
    }
};

TEST_F(LaunchCardLayout, TheWindsAloftHeadersReadWholeInBothUnitSystems)
{
    QTableWidget* table = pages().windAloftTable;
    ASSERT_TRUE(table->isVisible());
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        settle();
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        const QString unit = system == EngineeringUnitSystem::Si ? QStringLiteral("m") : QStringLiteral("ft");
        ASSERT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Height above the site (%1)").arg(unit));
        EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("From (\u00b0)"));
        expectTableTextsWhole(*table, false);
        // The example's two layers still have their rows in view under the taller header.
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_LE(table->rowHeight(0) + table->rowHeight(1), table->viewport()->height());
    }
}

} // namespace
} // namespace thlm::test
