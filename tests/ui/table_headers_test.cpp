// Stretched tables keep their header and cell texts whole: a header wraps between words when its
// column is narrow, the header grows to hold the lines, and the table is never narrower than its
// longest words need.
#include "ui/table_headers.h"

#include "ui/word_wrap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace thlm;

namespace {

// Every word of every header within its column, and the header tall enough for the lines the
// column's width breaks it into.
void expectHeadersWhole(QTableWidget& table)
{
    QHeaderView* header = table.horizontalHeader();
    const QFontMetricsF fm(header->font());
    int columns = 0;
    for (int i = 0; i < table.columnCount(); ++i) {
        const QString text = table.horizontalHeaderItem(i)->text();
        columns += header->sectionSize(i);
        for (const QString& word : text.split(QLatin1Char(' ')))
            EXPECT_LE(fm.horizontalAdvance(word), header->sectionSize(i)) << text.toStdString();
        const int lines = int(uiWrappedWords(text, fm, header->sectionSize(i) - 8).size());
        EXPECT_GE(header->height(), int(lines * fm.lineSpacing())) << text.toStdString();
    }
    // The columns fill the table, as stretched columns do.
    EXPECT_EQ(columns, table.viewport()->width());
}

} // namespace

TEST(TableHeaders, NarrowStretchedColumnsWrapTheirHeadersWhole)
{
    const QStringList headers[] = {
        {QStringLiteral("Height above the site (ft)"), QStringLiteral("Wind (ft/s)"), QStringLiteral("From (\u00b0)")},
        {QStringLiteral("Stream"), QStringLiteral("Count"), QStringLiteral("Cd"), QStringLiteral("\u00f8 (mm)"),
         QStringLiteral("\u1e41/hole (g/s)"), QStringLiteral("vj (m/s)"), QStringLiteral("Re"),
         QStringLiteral("\u0394P/Pc (%)"), QStringLiteral("Total (g/s)")}};
    for (const QStringList& texts : headers) {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* table = new QTableWidget(2, int(texts.size()));
        table->setHorizontalHeaderLabels(texts);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        uiKeepStretchedHeadersWhole(table);
        layout->addWidget(table);
        // As narrow as the layout may make it, then wide enough for every header on one line.
        for (int width : {0, 1400}) {
            holder.resize(std::max(width, holder.minimumSizeHint().width()), 240);
            holder.show();
            for (int k = 0; k < 4; ++k)
                QApplication::processEvents();
            SCOPED_TRACE(texts.join(QLatin1Char('|')).toStdString() + " at " + std::to_string(holder.width()));
            EXPECT_GE(table->width(), table->minimumWidth());
            expectHeadersWhole(*table);
        }
        // A unit switch renames the headers; the table's least width follows.
        const int before = table->minimumWidth();
        QStringList longer = texts;
        longer[0] = QStringLiteral("Heightabovethesiteinonewordthatcannotwrap (m)");
        table->setHorizontalHeaderLabels(longer);
        EXPECT_GT(table->minimumWidth(), before);
    }
}

TEST(TableHeaders, WrappedCellsShowTheirWholeTextWithoutAnEllipsis)
{
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* table = new QTableWidget(0, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    uiKeepStretchedHeadersWhole(table);
    uiWrapCellTexts(table);
    layout->addWidget(table);
    const std::pair<const char*, const char*> rows[] = {{"Thermochemistry source", "Chemical equilibrium"},
                                                        {"Isp (ambient)", "N/A \u2014 separated flow"},
                                                        {"Thrust", "15568 N"}};
    table->setRowCount(int(std::size(rows)));
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < 2; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(c == 0 ? rows[r].first : rows[r].second)));
    holder.resize(holder.minimumSizeHint().width(), 300);
    holder.show();
    for (int k = 0; k < 4; ++k)
        QApplication::processEvents();
    EXPECT_EQ(table->textElideMode(), Qt::ElideNone);
    const QFontMetricsF fm(table->font());
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            const QString text = table->item(r, c)->text();
            for (const QString& word : text.split(QLatin1Char(' ')))
                EXPECT_LE(fm.horizontalAdvance(word), table->columnWidth(c)) << text.toStdString();
            // The row is as tall as the text needs at its column's width.
            const int lines = int(uiWrappedWords(text, fm, table->columnWidth(c) - 12).size());
            EXPECT_GE(table->rowHeight(r), int(lines * fm.lineSpacing())) << text.toStdString();
        }
}
