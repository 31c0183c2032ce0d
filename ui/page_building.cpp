#include "ui/page_building.h"

#include "ui/field_reading.h"
#include "ui/form_label.h"
#include "project/units.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace thlm {

QWidget* uiCard(const QString& title, const QString& subtitle, QVBoxLayout*& body)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = new QLabel(subtitle);
        subtitleLabel->setObjectName(QStringLiteral("cardSubtitle"));
        subtitleLabel->setWordWrap(true);
        layout->addWidget(subtitleLabel);
    }
    auto* bodyWidget = new QWidget;
    bodyWidget->setObjectName(QStringLiteral("cardBody"));
    body = new QVBoxLayout(bodyWidget);
    body->setContentsMargins(0, 4, 0, 0);
    body->setSpacing(10);
    layout->addWidget(bodyWidget, 1);
    return card;
}

QLabel* uiSubtitleLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("cardSubtitle"));
    label->setWordWrap(true);
    return label;
}

void uiAddTimeChartCard(const QString& title, const QString& subtitle, SimpleLineChart*& chart, const QString& yTitle,
                        QBoxLayout* target)
{
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(title, subtitle, body);
    chart = new SimpleLineChart;
    chart->setAxisTitles(QStringLiteral("Time (s)"), yTitle);
    chart->setEmptyText(QStringLiteral("Solve to draw the curve."));
    chart->setMinimumHeight(300);
    body->addWidget(chart);
    target->addWidget(card, qobject_cast<QHBoxLayout*>(target) ? 1 : 0);
}

QWidget* uiMetricCard(const QString& title, QLabel*& value)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("metricCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(4);
    value = new QLabel(QStringLiteral("--"));
    value->setObjectName(QStringLiteral("metricValue"));
    value->setWordWrap(true);
    layout->addWidget(value);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("metricTitle"));
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    return card;
}

QLabel* uiFormRow(QFormLayout* layout, const QString& label, QLineEdit*& edit, const QString& text,
                  const QString& kind)
{
    edit = new QLineEdit(text);
    edit->setMinimumWidth(160);
    edit->setProperty("unitKind", kind);
    auto* caption = new FormLabel(unitLabelFor(label, kind));
    caption->setProperty("baseLabel", label);
    caption->setProperty("unitKind", kind);
    layout->addRow(caption, edit);
    return caption;
}

QFormLayout* uiAddForm(QBoxLayout* body, int top)
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, top, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    body->addLayout(form);
    return form;
}

QLineEdit* uiFormField(QFormLayout* form, const QString& label, const QString& text, const QString& kind,
                       const QStringList& toolTipLines)
{
    QLineEdit* edit = nullptr;
    uiFormRow(form, label, edit, text, kind);
    edit->setToolTip(toolTipLines.join(QLatin1Char('\n')));
    return edit;
}

namespace {

// First number of decimals tried for each kind, SI then US customary.
int firstDecimals(const QString& kind)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    struct Row { const char* kind; int si; int us; };
    static constexpr Row rows[] = {{"pressure", 3, 2}, {"length", 2, 3},    {"temperature", 2, 2},
                                   {"force", 1, 2},    {"mass_flow", 4, 4}, {"velocity", 2, 2}};
    for (const Row& row : rows)
        if (kind == QLatin1String(row.kind))
            return si ? row.si : row.us;
    return 0;
}

} // namespace

QString uiInputText(double value, const QString& kind)
{
    if (!isUnitKind(kind))
        return QString::number(value, 'g', 6);
    const double display = fromSiValue(kind, value);
    if (!std::isfinite(display))
        return QString::number(display, 'g', 6);
    // The fewest decimals whose text reads back to the value: what the field shows is what is solved.
    for (int d = firstDecimals(kind); d <= 15; ++d) {
        const QString text = QString::number(display, 'f', d);
        const double back = toSiValue(kind, text.toDouble());
        if (std::fabs(back - value) <= std::fabs(value) * 1e-7)
            return text;
    }
    return QString::number(display, 'g', 15);
}

double uiReadInput(QLineEdit* edit, const QString& kind, double fallback, const char* label, QList<QLineEdit*>& bad,
                   QList<QString>& messages)
{
    bool ok = false;
    const double parsed = edit ? edit->text().trimmed().toDouble(&ok) : 0.0;
    // "nan" and "inf" parse, but no field holds them as a number.
    if (!ok || !std::isfinite(parsed)) {
        noteUnreadableNumber(edit, label, bad, messages);
        return fallback;
    }
    if (kind.isEmpty())
        return parsed;
    return toSiValue(kind, parsed);
}

QString uiAssetPath(const QString& name)
{
    const QString d = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        d + QStringLiteral("/../Resources/assets/images/") + name,
        d + QStringLiteral("/assets/images/") + name,
        d + QStringLiteral("/../../assets/images/") + name,
        d + QStringLiteral("/../../../../../assets/images/") + name,
        d + QStringLiteral("/../../../../assets/images/") + name,
        d + QStringLiteral("/../../../../../../../assets/images/") + name,
    };
    for (const QString& path : candidates)
        if (QFileInfo::exists(path))
            return path;
    return candidates.first();
}

QWidget* wrapInScrollArea(QWidget* page)
{
    page->setObjectName(QStringLiteral("appRoot"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("appRoot"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setObjectName(QStringLiteral("appRoot"));
    scroll->setWidget(page);
    return scroll;
}

QWidget* scrollingPage(QWidget* page)
{
    if (!page || qobject_cast<QScrollArea*>(page))
        return page;
    // A page that styles itself by its name keeps it.
    const QString name = page->objectName();
    QWidget* scroll = wrapInScrollArea(page);
    if (!name.isEmpty())
        page->setObjectName(name);
    return scroll;
}

QWidget* makeScrollPage(QVBoxLayout*& layout)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setObjectName(QStringLiteral("appRoot"));
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("appRoot"));
    layout = new QVBoxLayout(inner);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    scroll->setWidget(inner);
    return scroll;
}

QTableWidget* makeParameterTable(int minimumHeight)
{
    auto* table = new QTableWidget(0, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setMinimumHeight(minimumHeight);
    // A long value wraps in its cell and its row grows to hold it, measured again whenever the
    // columns change width (a table filled before it was laid out measured its rows at a few
    // pixels), once the header has finished resizing.
    table->setWordWrap(true);
    QObject::connect(
        table->horizontalHeader(), &QHeaderView::sectionResized, table,
        [table](int, int oldSize, int newSize) {
            if (oldSize != newSize && table->rowCount() > 0)
                fitParameterTableHeight(table);
        },
        Qt::QueuedConnection);
    return table;
}

void setTableRows(QTableWidget* table, const QList<QPair<QString, QString>>& rows)
{
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        table->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
    fitParameterTableHeight(table);
}

void fitParameterTableHeight(QTableWidget* table)
{
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() + 4;
    for (int i = 0; i < table->rowCount(); ++i)
        height += table->rowHeight(i);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFixedHeight(height);
}

QString numberCellText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QString::number(value, 'g', 7);
    const int e = int(std::floor(std::log10(std::fabs(value))));
    const int n = e >= 0 ? e + 1 : 0;
    for (int p : {std::max(4, n), std::max(5, n), std::max(6, n)}) {
        const QString s = QString::number(value, 'g', p);
        if (std::fabs(s.toDouble() - value) <= std::fabs(value) * 5e-6)
            return s;
    }
    return QString::number(value, 'g', std::max(7, n));
}

QString massText(double kg)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const double m = si ? kg : kg * 2.2046226218487757;
    QString number;
    if (!std::isfinite(m))
        number = QStringLiteral("--");
    else if (m == 0.0)
        number = QStringLiteral("0");
    else
        number = QString::number(m, 'f', std::clamp(3 - int(std::floor(std::log10(std::fabs(m)))), 0, 4));
    return number + (si ? QStringLiteral(" kg") : QStringLiteral(" lb"));
}

SimpleChartSeries previousSolveSeries(const std::vector<double>& x, const std::vector<double>& y, double scale)
{
    SimpleChartSeries s;
    s.name = QStringLiteral("Previous solve");
    s.color = QColor(168, 168, 174);
    s.background = true;
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
        s.points.append({x[i], scale * y[i]});
    return s;
}

} // namespace thlm
