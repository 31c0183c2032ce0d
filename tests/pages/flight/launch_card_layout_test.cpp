// The Launch and recovery page at 1280 x 800 in the application's font, in both unit systems: the
// winds-aloft headers and those of the vehicle's parts tables read whole, and no table is cut off
// by the column beside it.
#include "flight_window.h"

#include "tests/pages/table_text_checks.h"

#include <QApplication>
#include <QTabWidget>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>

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

// The parts tables, shown as a table under the vehicle drawing, with their headers as the flight
// inputs name them.
TEST_F(LaunchCardLayout, TheVehiclePartsHeadersReadWholeInBothUnitSystems)
{
    pages().vehicleTablesToggle->setChecked(true);
    settle();
    ASSERT_TRUE(pages().vehicleTablesBox->isVisible());
    struct Table {
        QTableWidget* table;
        QStringList headers;  // %1 the short length, %2 the mass unit
        int rows;             // those of the example
    };
    const Table tables[] = {
        {pages().bodySectionTable,
         {QStringLiteral("Section"), QStringLiteral("Length (%1)"), QStringLiteral("Aft diameter (%1)"),
          QStringLiteral("Mass (%2)")},
         1},
        {pages().massItemTable,
         {QStringLiteral("Item"), QStringLiteral("Mass (%2)"), QStringLiteral("Station (%1)"),
          QStringLiteral("Drawn length (%1)")},
         2},
    };
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        settle();
        const bool si = system == EngineeringUnitSystem::Si;
        SCOPED_TRACE(si ? "SI" : "US customary");
        for (const Table& t : tables) {
            SCOPED_TRACE(t.headers.join(QLatin1Char('|')).toStdString());
            for (QWidget* p = t.table->parentWidget(); p; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    scroll->ensureWidgetVisible(t.table, 0, 8);
                    break;
                }
            settle();
            ASSERT_EQ(t.table->columnCount(), 4);
            for (int c = 0; c < 4; ++c) {
                QString header = t.headers[c];
                if (header.contains(QLatin1String("%1")))
                    header = header.arg(si ? QStringLiteral("mm") : QStringLiteral("in"));
                else if (header.contains(QLatin1String("%2")))
                    header = header.arg(si ? QStringLiteral("kg") : QStringLiteral("lb"));
                EXPECT_EQ(t.table->horizontalHeaderItem(c)->text(), header);
            }
            expectTableTextsWhole(*t.table, false);
            // The example's rows still in view under the taller header.
            ASSERT_EQ(t.table->rowCount(), t.rows);
            int rowsHeight = 0;
            for (int r = 0; r < t.rows; ++r)
                rowsHeight += t.table->rowHeight(r);
            EXPECT_LE(rowsHeight, t.table->viewport()->height());
        }
    }
}

} // namespace
} // namespace thlm::test
