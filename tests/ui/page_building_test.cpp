/*
 * Checks the building blocks that pages are put together from: number texts and their way back to
 * SI, cell and mass texts, cards, tables and scroll wrappers. Values go in as SI and are expected
 * in the unit system of the UnitSystemScope alive at that moment, so the same number is tested
 * under both systems by opening one scope after another. uiInputText and uiReadInput are the two
 * directions of one conversion, and the tolerance of 1e-7 is what ties them. Several builders hand
 * back an inner layout or label through a reference argument, which the tests check before using.
 * The layout tests need a shown window and processed events before a height means anything.
 */
#include "ui/page_building.h"

#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>

using namespace thlm;

TEST(PageBuilding, InputTextPerKindAndSystem)
{
    // The value is in SI whatever the system; only the expected text depends on the system.
    struct Case { double value; const char* kind; EngineeringUnitSystem system; const char* text; };
    const auto SI = EngineeringUnitSystem::Si;
    const auto US = EngineeringUnitSystem::UsCustomary;
    // One value takes as many decimals as it needs: 101325 Pa is 0.101325 MPa, and five decimals,
    // 0.10133, would be off by about 5e-5 of it. Density is outside that rule: 1.23457 is about
    // 1.7e-6 of the value away from 1.23456789, more than the 1e-7 asked of the kinds in the next
    // test.
    const Case cases[] = {
        // 2 MPa is 290.0755 psi, one atmosphere 14.69595 psi, 0.1 m is 3.937008 in.
        {2.0e6, "pressure", SI, "2.000"},      {2.0e6, "pressure", US, "290.0755"},
        {101325, "pressure", SI, "0.101325"},  {101325, "pressure", US, "14.69595"},
        {0.1, "length", SI, "100.00"},         {0.1, "length", US, "3.937008"},
        {0.0, "pressure", SI, "0.000"},        {0.0, "pressure", US, "0.00"},
        {300, "temperature", SI, "300.00"},    {300, "temperature", US, "540.00"},
        // A half-millimetre hole is 0.019685039 in: eight decimals before it reads back within 1e-7.
        {0.0005, "length", US, "0.01968504"},
        {1.23456789, "density", SI, "1.23457"},
        {std::numeric_limits<double>::infinity(), "pressure", SI, "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "pressure", US, "nan"},
    };
    for (const Case& c : cases) {
        // The scope has to be open before the text is made, and it closes at the end of each pass,
        // so no case inherits the system of the one before.
        UnitSystemScope scope(c.system);
        EXPECT_EQ(uiInputText(c.value, QString::fromLatin1(c.kind)), QString::fromLatin1(c.text)) << c.value << " " << c.kind;
    }
}

// What a field shows is what is solved: the text reads back within 1e-7 of the value, and one
// decimal fewer would not (unless the kind's first decimals already do).
TEST(PageBuilding, InputTextIsTheFewestDecimalsThatReadBack)
{
    // The decimals a kind shows at the least in each system, even for a round value: pressure has
    // 3 in SI ("2.000") and 2 in US units ("0.00").
    struct Kind { const char* kind; int firstSi; int firstUs; };
    const Kind kinds[] = {{"pressure", 3, 2}, {"length", 2, 3},    {"temperature", 2, 2},
                          {"force", 1, 2},    {"mass_flow", 4, 4}, {"velocity", 2, 2}};
    // Every value is tried as SI for every kind, sensible or not. 6894.757293168 Pa is 1 psi and
    // 0.0254 m is 1 in, so these come out round and test the minimum decimals, while 1.0 / 3.0 has
    // no finite decimal form and tests the search for enough of them.
    const double values[] = {841160.3898, 15568.0, 0.0005, 2.0e-7, 1.0 / 3.0, 6894.757293168, 123456.789, 0.0254};
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        UnitSystemScope scope(system);
        for (const Kind& k : kinds) {
            const QString kind = QString::fromLatin1(k.kind);
            const int first = system == EngineeringUnitSystem::Si ? k.firstSi : k.firstUs;
            for (double value : values) {
                const QString text = uiInputText(value, kind);
                const double back = toSiValue(kind, text.toDouble());
                // The tolerance scales with the value, so a small length is held to the same
                // number of significant digits as a large pressure.
                EXPECT_LE(std::fabs(back - value), std::fabs(value) * 1e-7) << k.kind << " " << text.toStdString();
                // 2.0e-7 Pa is about 2.9e-11 psi: at 15 decimals only five digits of it are left,
                // an error near 1.6e-5 of the value, so the text takes an exponent and has no
                // decimals to count.
                if (text.contains(QLatin1Char('e')))
                    continue;  // no fixed form up to 15 decimals reads back: the general form
                // "3.937008" has 8 characters and its point at index 1, which gives 8 - 1 - 1 = 6
                // decimals; a text without a point has 0.
                const int decimals = text.contains(QLatin1Char('.')) ? int(text.size() - text.indexOf('.') - 1) : 0;
                EXPECT_GE(decimals, first) << k.kind << " " << text.toStdString();
                // At the minimum count a shorter text might read back just as well, as "2.000"
                // would, so the test for one decimal fewer applies only above it.
                if (decimals > first) {
                    // The shorter text is rounded anew from the converted value. Cutting the last
                    // digit off the text would give a larger error than rounding and let a
                    // needlessly long text pass.
                    const QString shorter = QString::number(fromSiValue(kind, value), 'f', decimals - 1);
                    EXPECT_GT(std::fabs(toSiValue(kind, shorter.toDouble()) - value), std::fabs(value) * 1e-7)
                        << k.kind << " " << text.toStdString();
                }
            }
        }
    }
}

TEST(PageBuilding, ReadInputConvertsOrNotes)
{
    // The blanks around the number are part of the test: they must not make it unreadable.
    QLineEdit edit(QStringLiteral("  12.5 "));
    // Both lists are carried through all the calls below and grow with each failure, so their
    // sizes at the end count the failures of the whole test.
    QList<QLineEdit*> bad;
    QList<QString> messages;
    {
        UnitSystemScope scope(EngineeringUnitSystem::Si);
        // 12.5 mm is 0.0125 m. The fallback of -1 could not be mistaken for a converted value.
        EXPECT_DOUBLE_EQ(uiReadInput(&edit, QStringLiteral("length"), -1, "Length", bad, messages), 0.0125);
    }
    {
        UnitSystemScope scope(EngineeringUnitSystem::UsCustomary);
        // The same text is now 12.5 in, and 12.5 * 0.0254 = 0.3175 m.
        EXPECT_DOUBLE_EQ(uiReadInput(&edit, QStringLiteral("length"), -1, "Length", bad, messages), 0.3175);
    }
    EXPECT_TRUE(bad.isEmpty());
    QLineEdit empty;
    QLineEdit letters(QStringLiteral(" abc "));
    // The fallback comes back exactly as given, with no conversion from the kind's unit, hence the
    // exact comparison with 7.0.
    EXPECT_EQ(uiReadInput(&empty, QStringLiteral("pressure"), 7.0, "Chamber pressure", bad, messages), 7.0);
    EXPECT_EQ(uiReadInput(&letters, QString(), 8.0, "Ratio", bad, messages), 8.0);
    // The messages are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(bad.size(), 2);
    // An empty field is named as "(empty)" so that the quotes are not left with nothing between
    // them, and " abc " is quoted without its blanks.
    EXPECT_EQ(messages[0], QStringLiteral("\u2022 Chamber pressure: cannot parse \"(empty)\" as a number"));
    EXPECT_EQ(messages[1], QStringLiteral("\u2022 Ratio: cannot parse \"abc\" as a number"));
}

TEST(PageBuilding, CellAndMassTexts)
{
    // Large values keep fewer decimals than small ones, trailing zeros are dropped, and nine whole
    // digits stay written out with no exponent.
    EXPECT_EQ(numberCellText(1234.5678), QStringLiteral("1234.57"));
    EXPECT_EQ(numberCellText(3.14159265), QStringLiteral("3.1416"));
    EXPECT_EQ(numberCellText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(numberCellText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(numberCellText(123456789.0), QStringLiteral("123456789"));
    {
        UnitSystemScope scope(EngineeringUnitSystem::Si);
        EXPECT_EQ(massText(0.0), QStringLiteral("0 kg"));
        EXPECT_EQ(massText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("-- kg"));
        EXPECT_EQ(massText(12.3456), QStringLiteral("12.35 kg"));
    }
    // This scope stays open to the end of the test. 1 kg is 1 / 0.45359237 = 2.2046 lb, shown with
    // four significant digits like 12.35 kg above.
    UnitSystemScope scope(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(massText(1.0), QStringLiteral("2.205 lb"));
}

TEST(PageBuilding, CardsAndSeries)
{
    // uiCard sets this to the layout for the card's content. The second call below points it at
    // the second card, so it must not be used for the first one after that.
    QVBoxLayout* body = nullptr;
    std::unique_ptr<QWidget> card(uiCard(QStringLiteral("Title"), QString(), body));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(card->objectName(), QStringLiteral("card"));
    EXPECT_EQ(card->layout()->count(), 2);  // title and body, no subtitle
    std::unique_ptr<QWidget> full(uiCard(QStringLiteral("Title"), QStringLiteral("Sub"), body));
    EXPECT_EQ(full->layout()->count(), 3);
    QLabel* value = nullptr;
    std::unique_ptr<QWidget> metric(uiMetricCard(QStringLiteral("Isp"), value));
    EXPECT_EQ(value->text(), QStringLiteral("--"));
    // The label belongs to the card and is its first item, above the caption; the test only
    // borrows the pointer.
    EXPECT_EQ(metric->layout()->itemAt(0)->widget(), value);
    // The lists differ in length, and points are made only as far as both reach: three of them.
    // The third y value, 3, times the factor 2.0 gives 6.0.
    const SimpleChartSeries s = previousSolveSeries({0, 1, 2}, {1, 2, 3, 4, 5}, 2.0);
    EXPECT_EQ(s.points.size(), 3);
    EXPECT_DOUBLE_EQ(s.points[2].y(), 6.0);
    EXPECT_TRUE(s.background);
    EXPECT_EQ(s.name, QStringLiteral("Previous solve"));
}

TEST(PageBuilding, TablesShowEveryRowAndWrappersNameTheirBackgrounds)
{
    // The 120 is only the height until rows are set; setTableRows then replaces it with the height
    // the rows need.
    std::unique_ptr<QTableWidget> table(makeParameterTable(120));
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Parameter"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    EXPECT_EQ(table->minimumHeight(), 120);
    setTableRows(table.get(), {{QStringLiteral("Thrust"), QStringLiteral("1000 N")},
                               {QStringLiteral("Isp"), QStringLiteral("250 s")},
                               {QStringLiteral("Burn time"), QStringLiteral("3.2 s")}});
    // item(2, 1) is a null pointer when the row is missing, so the count is asserted first.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("3.2 s"));
    // The header, the frame above and below, 4 pixels to spare and each row's own height. With
    // minimum and maximum both at this sum the table cannot be squeezed, which is why it can do
    // without a vertical scroll bar.
    int expected = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() + 4;
    for (int i = 0; i < 3; ++i)
        expected += table->rowHeight(i);
    EXPECT_EQ(table->minimumHeight(), expected);
    EXPECT_EQ(table->maximumHeight(), expected);
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    std::unique_ptr<QWidget> wrapped(wrapInScrollArea(page));
    auto* area = qobject_cast<QScrollArea*>(wrapped.get());
    ASSERT_NE(area, nullptr);
    // Page, scroll area and viewport each paint a background, so a style rule that picks widgets
    // by object name has to find the name on all three.
    for (QObject* named : {static_cast<QObject*>(page), static_cast<QObject*>(area), static_cast<QObject*>(area->viewport())})
        EXPECT_EQ(named->objectName(), QStringLiteral("appRoot"));
    QVBoxLayout* layout = nullptr;
    std::unique_ptr<QWidget> scrollPage(makeScrollPage(layout));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(4, 6, 4, 6));
    EXPECT_EQ(qobject_cast<QScrollArea*>(scrollPage.get())->widget()->objectName(), QStringLiteral("appRoot"));
}

// A long value reads whole: it wraps in its cell at the table's width and its row grows to hold it,
// measured again when the table is laid out wider.
TEST(PageBuilding, ALongTableValueWrapsInsteadOfEndingInAnEllipsis)
{
    // The window lives on the stack and owns the table through its layout, so the table must not
    // be given a second owner.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QTableWidget* table = makeParameterTable(60);
    layout->addWidget(table);
    window.resize(360, 400);
    const QString value = QStringLiteral("not screened (no gas viscosity in this propellant's card); the port flow is "
                                         "not checked for erosive burning");
    setTableRows(table, {{QStringLiteral("Erosive burning"), value}});
    window.show();
    // The second pass handles what the first one queued, so the row height is read after the
    // layout has settled.
    QApplication::processEvents();
    QApplication::processEvents();
    const int column = table->columnWidth(1);
    // The style's text margin on each side of a cell, and a pixel of leading per line.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // The height of 10000 is only room to wrap in; the rectangle returned has the height that the
    // text takes at the cell's inner width.
    const QRect needed =
        table->fontMetrics().boundingRect(QRect(0, 0, column - 2 * margin, 10000), Qt::TextWordWrap, value);
    const int lines = needed.height() / table->fontMetrics().lineSpacing();
    // The row may fall short by one pixel for each line, the leading allowed for above.
    EXPECT_GE(table->rowHeight(0) + lines, needed.height()) << "row " << table->rowHeight(0) << ", text " << needed.height();
    // At 360 pixels the sentence needs several lines, so a row of one or two would mean it was
    // cut.
    EXPECT_GT(table->rowHeight(0), 2 * table->fontMetrics().height());
    const int narrowRow = table->rowHeight(0);
    window.resize(1200, 400);
    QApplication::processEvents();
    QApplication::processEvents();
    // A row that kept its old height after widening would show that the text is measured once and
    // not again on resize.
    EXPECT_LT(table->rowHeight(0), narrowRow);
}
