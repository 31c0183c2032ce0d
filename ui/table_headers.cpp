#include "ui/table_headers.h"

#include "ui/word_wrap.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// A horizontal header whose texts wrap between words when their column is narrower than they are.
class WrappingHeader : public QHeaderView {
public:
    explicit WrappingHeader(QTableView* table) : QHeaderView(Qt::Horizontal, table), table(table)
    {
        const QHeaderView* old = table->horizontalHeader();
        setDefaultAlignment(old->defaultAlignment());
        setSectionsClickable(old->sectionsClickable());
        setHighlightSections(old->highlightSections());
        setStretchLastSection(old->stretchLastSection());
        setMinimumSectionSize(old->minimumSectionSize());
        setSectionResizeMode(QHeaderView::Stretch);
        // A column that narrows may need another line: the view lays its header out again, and a
        // table held to a height grows by the header's further lines, so that its rows keep their room.
        const int heldHeight = table->maximumHeight();
        connect(this, &QHeaderView::sectionResized, this, [this, heldHeight]() {
            QMetaObject::invokeMethod(
                this->table,
                [this, heldHeight]() {
                    QMetaObject::invokeMethod(this->table, "updateGeometries");
                    if (heldHeight < QWIDGETSIZE_MAX)
                        this->table->setMaximumHeight(heldHeight + std::max(0, sizeHint().height() - oneLineHeight()));
                },
                Qt::QueuedConnection);
        });
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(std::max(size.height(), wrappedHeight()));
        return size;
    }

    // The narrowest a section may be: its longest word and the style's padding.
    int narrowestSection(int logical) const
    {
        return int(std::ceil(uiLongestWordWidth(headerText(logical), QFontMetricsF(headerFont())))) + padding(logical);
    }

protected:
    // The text broken between words only (never inside "(g/s)"), one line per row.
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logical);
        const double width = sectionSize(logical) - padding(logical);
        if (width > 0)
            option->text = uiWrappedWords(option->text, QFontMetricsF(headerFont()), width).join(QLatin1Char('\n'));
    }

private:
    QString headerText(int logical) const
    {
        return model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
    }
    QFont headerFont() const
    {
        QFont f = font();
        if (model()) {
            const QVariant v = model()->headerData(0, orientation(), Qt::FontRole);
            if (v.canConvert<QFont>())
                f = v.value<QFont>();
        }
        return f;
    }
    // What the style adds around a one-line text.
    int padding(int logical) const
    {
        const QString text = headerText(logical);
        const int whole = QHeaderView::sectionSizeFromContents(logical).width();
        return std::max(0, whole - int(std::ceil(QFontMetricsF(headerFont()).horizontalAdvance(text))));
    }
    int oneLineHeight() const
    {
        int height = 0;
        for (int i = 0; i < count(); ++i)
            height = std::max(height, QHeaderView::sectionSizeFromContents(i).height());
        return height;
    }
    int wrappedHeight() const
    {
        const QFontMetricsF fm(headerFont());
        int height = 0;
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            const int oneLine = QHeaderView::sectionSizeFromContents(i).height();
            const double width = sectionSize(i) - padding(i);
            const int lines = width > 0 ? int(uiWrappedWords(headerText(i), fm, width).size()) : 1;
            height = std::max(height, oneLine + int(std::ceil((std::max(lines, 1) - 1) * fm.lineSpacing())));
        }
        return height;
    }

    QTableView* table;
};

// The widest section the shown headers need (each at least its longest word) and how many show.
struct HeaderColumns {
    int widest = 0;
    int shown = 0;
};

HeaderColumns headerColumns(const QTableView* table)
{
    const QHeaderView* header = table->horizontalHeader();
    const auto* wrapping = dynamic_cast<const WrappingHeader*>(header);
    HeaderColumns columns;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        ++columns.shown;
        columns.widest = std::max(columns.widest, wrapping ? wrapping->narrowestSection(i) : header->sectionSizeHint(i));
    }
    return columns;
}

// The longest word of any cell, with the cell's padding: a wrapped cell is never narrower.
int widestCellWord(const QTableView* table)
{
    const QAbstractItemModel* model = table->model();
    double widest = 0.0;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QVariant font = model->data(index, Qt::FontRole);
            const QFontMetricsF fm(font.canConvert<QFont>() ? font.value<QFont>() : table->font());
            widest = std::max(widest, uiLongestWordWidth(model->data(index, Qt::DisplayRole).toString(), fm));
        }
    constexpr int kCellPadding = 12;  // the item's margins and the grid line
    return widest > 0.0 ? int(std::ceil(widest)) + kCellPadding : 0;
}

// Holds the table's minimum width to what its headers and, when its cells wrap, their longest
// words need, as the model changes.
class WidthKeeper : public QObject {
public:
    explicit WidthKeeper(QTableView* table) : QObject(table), table(table)
    {
        QAbstractItemModel* model = table->model();
        for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved,
                            &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &WidthKeeper::refit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &WidthKeeper::refit);
        connect(model, &QAbstractItemModel::dataChanged, this, &WidthKeeper::refit);
        connect(model, &QAbstractItemModel::modelReset, this, &WidthKeeper::refit);
        // The model empties itself while the table is taken down, after its row header has gone.
        connect(table->verticalHeader(), &QObject::destroyed, this, [this]() { closing = true; });
    }
    static WidthKeeper* of(QTableView* table)
    {
        for (QObject* child : table->children())
            if (auto* keeper = dynamic_cast<WidthKeeper*>(child))
                return keeper;
        return new WidthKeeper(table);
    }

    bool headers = false;
    bool cells = false;

    void refit()
    {
        if (closing || (!headers && !cells))
            return;
        const HeaderColumns header = headerColumns(table);
        const int column = cells ? std::max(header.widest, widestCellWord(table)) : header.widest;
        table->setMinimumWidth(uiHeaderTextsWidth(table) + header.shown * (column - header.widest));
    }

private:
    QTableView* table;
    bool closing = false;
};

} // namespace

bool uiHeadersWrapped(const QTableView* table)
{
    return table && dynamic_cast<const WrappingHeader*>(table->horizontalHeader());
}

int uiHeaderTextsWidth(const QTableView* table)
{
    if (!table || !table->model())
        return 0;
    // Stretched columns share the width equally, so each needs the widest one's width.
    const HeaderColumns header = headerColumns(table);
    int width = 2 * table->frameWidth() + header.shown * header.widest;
    if (!table->verticalHeader()->isHidden())
        width += table->verticalHeader()->sizeHint().width();
    // Room for a vertical scroll bar, which takes its width from the columns when rows overflow.
    if (table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += table->verticalScrollBar()->sizeHint().width();
    return width;
}

void uiKeepStretchedHeadersWhole(QTableView* table)
{
    if (!table || !table->model())
        return;
    table->setHorizontalHeader(new WrappingHeader(table));
    WidthKeeper* keeper = WidthKeeper::of(table);
    keeper->headers = true;
    keeper->refit();
}

void uiWrapCellTexts(QTableView* table)
{
    if (!table || !table->model())
        return;
    table->setWordWrap(true);
    table->setTextElideMode(Qt::ElideNone);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    WidthKeeper* keeper = WidthKeeper::of(table);
    keeper->cells = true;
    keeper->refit();
}

} // namespace thlm
