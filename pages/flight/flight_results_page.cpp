/*
 * Builds the cards of the results page and fills them. The build functions store the widgets in
 * FlightResultsPage, and the show, clear and read functions reach them through those pointers,
 * with null checks so that they can run on a page where some were not built.
 * showFlightResultsContent copies in prepared content and decides between filling and clearing;
 * loads, sensitivity and dispersion have functions of their own. The cards must be built before
 * watchBuiltVehicle is called, because it takes the two boxes it shows and hides from the page.
 */
#include "pages/flight/flight_results_page.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "project/flight_inputs.h"
#include "pages/flight/dispersion_texts.h"
#include "pages/flight/flight_field_units.h"
#include "pages/flight/loads_card.h"
#include "pages/flight/table_height.h"

#include <QEvent>
#include <QFormLayout>
#include <QPointer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace thlm {

namespace {

const QColor kRed(208, 69, 69);

// The box has no parent yet; it gets one when the caller adds it to a layout that belongs to a
// widget. Its own layout comes back through the reference. Zero margins keep nested columns flush
// with the cards around them.
QWidget* column(QVBoxLayout*& layout)
{
    auto* box = new QWidget;
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return box;
}

// Starts with no rows. Selection and editing are both off, so the cells cannot be changed or
// highlighted by the user.
QTableWidget* readOnlyTable(const QStringList& headers)
{
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

SimpleLineChart* newChart(const QString& emptyText, int minimumHeight)
{
    auto* chart = new SimpleLineChart;
    chart->setEmptyText(emptyText);
    chart->setMinimumHeight(minimumHeight);
    return chart;
}

// The two charts come back through the references, so the caller can pass the page's own pointers
// and have them set. Equal stretch gives each chart half of the card's width.
void addChartPairCard(QVBoxLayout* target, const QString& title, const QString& subtitle, SimpleLineChart*& first,
                      SimpleLineChart*& second)
{
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(title, subtitle, body);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    first = newChart(QStringLiteral("Solve to draw this."), 300);
    second = newChart(QStringLiteral("Solve to draw this."), 300);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    body->addLayout(row);
    target->addWidget(card);
}

void setRows(QTableWidget* table, const TextRows& rows)
{
    if (table)
        setTableRows(table, rows);
}

// Removing the rows does not by itself change the height set for the table, so it is fitted again
// afterwards.
void emptyTable(QTableWidget* table)
{
    if (!table)
        return;
    table->setRowCount(0);
    fitTableHeight(table);
}

void clearChart(SimpleLineChart* chart)
{
    if (chart)
        chart->clearAll();
}

// Follows the frame's vehicle mode, which it sets as a property of the results host.
class BuiltVehicleWatcher : public QObject {
public:
    // The host is passed as the QObject parent, so the watcher is deleted along with it and needs
    // no other owner.
    BuiltVehicleWatcher(QObject* parent, QWidget* stability, QWidget* charts)
        : QObject(parent), stability_(stability), charts_(charts)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event after a dynamic property has been set, so reading the property back
        // gives the new value. The name is compared because other properties of the host raise the
        // same event.
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "builtVehicle") {
            // A property that has been removed reads as an invalid QVariant, which converts to
            // false and hides both boxes.
            const bool built = watched->property("builtVehicle").toBool();
            for (QWidget* box : {stability_, charts_})
                if (box)
                    box->setVisible(built);
        }
        // False lets the event go on to the host; the watcher only listens.
        return false;
    }

private:
    // QPointer turns null when its widget is destroyed, so the filter can go on running after the
    // boxes are gone.
    QPointer<QWidget> stability_;
    QPointer<QWidget> charts_;
};

// Used for clearing only, so the order does not matter. A chart added to showFlightResultsContent
// belongs here as well, or it would keep its old curves when no flight is shown. The shear and
// bending charts are not listed because showLoadsContent clears them.
QList<SimpleLineChart*> resultCharts(const FlightResultsPage& p)
{
    return {p.flightPathChart, p.altitudeChart, p.speedChart, p.accelerationChart,
            p.marginChart,     p.stationsChart, p.dragMachChart, p.marginMachChart};
}

}  // namespace

// Makes the tiles and the note line under them, and leaves their labels in the page for
// showFlightResultsContent to fill.
QWidget* buildFlightResultsHeader(FlightResultsPage& page)
{
    QVBoxLayout* layout = nullptr;
    QWidget* header = column(layout);
    layout->setSpacing(8);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // The order is that of the texts from metricTiles; moving a title here without moving its text
    // there would put a value under the wrong heading.
    const QStringList titles{QStringLiteral("Apogee"),
                             QStringLiteral("Highest speed"),
                             QStringLiteral("Highest acceleration"),
                             QStringLiteral("Speed off the rail"),
                             QStringLiteral("Lowest stability margin"),
                             QStringLiteral("Lands from the pad"),
                             QStringLiteral("Descent rate at the ground"),
                             QStringLiteral("Lift-off mass")};
    // The list gets its full length first because uiMetricCard writes each label into its slot by
    // reference.
    page.metricLabels = QList<QLabel*>(titles.size(), nullptr);
    // Four tiles to a row: index 5, "Lands from the pad", goes to row 1, column 1.
    for (int i = 0; i < titles.size(); ++i)
        grid->addWidget(uiMetricCard(titles[i], page.metricLabels[i]), i / 4, i % 4);
    layout->addLayout(grid);
    page.note = new QLabel;
    page.note->setObjectName(QStringLiteral("cardSubtitle"));
    page.note->setWordWrap(true);
    layout->addWidget(page.note);
    return header;
}

// Builds the cards from top to bottom. `body` is reused: each uiCard call points it at the new
// card's layout, so a card's widgets must be added before the next uiCard call, or they would end
// up in the wrong card.
QWidget* buildFlightResultsCards(FlightResultsPage& page)
{
    QVBoxLayout* layout = nullptr;
    QWidget* cards = column(layout);

    // This card has a box apart from `chartsBox` because the trajectory and speed cards lie
    // between them and stay visible when there is no built vehicle.
    QVBoxLayout* stability = nullptr;
    page.stabilityBox = column(stability);
    QVBoxLayout* body = nullptr;
    stability->addWidget(uiCard(QStringLiteral("Mass and stability"),
                                QStringLiteral("Low-speed normal force by Barrowman's method. Margin in calibres of the "
                                               "largest body diameter."),
                                body));
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* left = new QVBoxLayout;
    page.massTable = readOnlyTable({QStringLiteral("Part"), QStringLiteral("Mass"), QStringLiteral("Station")});
    left->addWidget(page.massTable);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    page.stabilityTable = readOnlyTable(
        {QStringLiteral("Part"), QStringLiteral("Normal-force slope (1/rad)"), QStringLiteral("Centre of pressure")});
    page.stabilityParams = makeParameterTable(60);
    right->addWidget(page.stabilityTable);
    right->addWidget(page.stabilityParams);
    right->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    body->addLayout(row);
    layout->addWidget(page.stabilityBox);

    addChartPairCard(layout, QStringLiteral("Trajectory"),
                     QStringLiteral("From the side, or from above when the flight leaves one vertical plane."),
                     page.flightPathChart, page.altitudeChart);
    addChartPairCard(layout, QStringLiteral("Speed and acceleration"),
                     QStringLiteral("To apogee. Acceleration is along the flight path."), page.speedChart,
                     page.accelerationChart);

    QVBoxLayout* charts = nullptr;
    // Groups the stability, Mach number and loads cards, so that one setVisible call on the box
    // shows or hides all three.
    page.chartsBox = column(charts);
    addChartPairCard(charts, QStringLiteral("Stability in flight"), QStringLiteral("Lift-off to apogee."),
                     page.marginChart, page.stationsChart);
    addChartPairCard(charts, QStringLiteral("Drag and stability against Mach number"),
                     QStringLiteral("In the air of the launch site. Dashed: motor burning."), page.dragMachChart,
                     page.marginMachChart);
    QWidget* loads = uiCard(QStringLiteral("Loads in flight"),
                            QStringLiteral("At the instant of the largest bending moment, off the rail to apogee."), body);
    loads->setToolTip(QStringLiteral(
        "The air's normal force on each part against the inertia of the whole vehicle as a free rigid body: the shear "
        "force and bending moment along the body, and the root loads of the most loaded fin. A rigid vehicle; pitch "
        "damping, gusts and the body's flexing are not in them."));
    page.loadsTable = makeParameterTable(60);
    body->addWidget(page.loadsTable);
    auto* loadsRow = new QHBoxLayout;
    loadsRow->setSpacing(14);
    page.shearChart = newChart(QStringLiteral("Solve with a built vehicle in wind to draw this."), 260);
    page.bendingChart = newChart(QStringLiteral("Solve with a built vehicle in wind to draw this."), 260);
    loadsRow->addWidget(page.shearChart, 1);
    loadsRow->addWidget(page.bendingChart, 1);
    body->addLayout(loadsRow);
    charts->addWidget(loads);
    layout->addWidget(page.chartsBox);

    // The uiCard call has already set `body` to this card's layout by the time the table is made
    // and added below.
    layout->addWidget(uiCard(QStringLiteral("Flight"), QStringLiteral("Lift-off to landing."), body));
    page.flightTable = makeParameterTable(120);
    body->addWidget(page.flightTable);

    QWidget* sensitivity = uiCard(QStringLiteral("Sensitivity"),
                                  QStringLiteral("The vehicle flown again with one change at a time."), body);
    page.sensitivityTable = new QTableWidget(0, 4);
    page.sensitivityTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The call without a section number sets all columns to stretch, so the exception for column 0
    // has to come after it. The change names then get the width they need, and the three value
    // columns share the rest.
    page.sensitivityTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    page.sensitivityTable->verticalHeader()->setVisible(false);
    page.sensitivityTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page.sensitivityTable->setSelectionMode(QAbstractItemView::NoSelection);
    page.sensitivityTable->setToolTip(
        QStringLiteral("Each row is a whole flight with one input changed; the columns are the changes from the flight "
                       "above. Landing distance: from the pad, positive is further away."));
    body->addWidget(page.sensitivityTable);
    // Called with no result to set the column titles and fit the height, so the table is
    // presentable before any sensitivity run.
    showSensitivityRows(page.sensitivityTable, nullptr);
    layout->addWidget(sensitivity);

    layout->addWidget(uiCard(QStringLiteral("Warnings and basis"),
                             QStringLiteral("What the result rests on, and anything that limits it."), body));
    page.fliesLine = new QLabel;
    page.fliesLine->setObjectName(QStringLiteral("flightFliesLine"));
    page.fliesLine->setWordWrap(true);
    page.fliesLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page.fliesLine->setToolTip(QStringLiteral(
        "From the project's own tables and the shape they were solved for, as the flight decides it. A CFD table is put "
        "in use with the sweep's \"Fly with\" box under Vehicle Studio > Advanced setup."));
    page.warningsLabel = new QLabel;
    page.warningsLabel->setWordWrap(true);
    page.warningsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(page.fliesLine);
    body->addWidget(page.warningsLabel);
    return cards;
}

// Lays the input form on the left and the plot on the right. The spread fields are only created
// here; showDispersionSpreads puts values into them and readDispersionSpreads takes them back out.
QWidget* buildDispersionCard(FlightResultsPage& page)
{
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Dispersion"),
                           QStringLiteral("The vehicle flown many times, each input drawn about its value with the "
                                          "spread given (one standard deviation)."),
                           body);
    auto* row = new QHBoxLayout;
    row->setSpacing(22);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    // The one field whose unit depends on the unit system, so its label names none, while the
    // others carry % or ° in the label.
    uiFormRow(form, QStringLiteral("Wind speed ±"), page.dispersionWindSpeedEdit, QString(), QStringLiteral("velocity"));
    page.dispersionWindSpeedEdit->setToolTip(QStringLiteral("Added to the surface wind and to every layer aloft."));
    uiFormRow(form, QStringLiteral("Wind direction ± (°)"), page.dispersionWindDirectionEdit, QString(), QString());
    uiFormRow(form, QStringLiteral("Thrust ± (%)"), page.dispersionThrustEdit, QString(), QString());
    page.dispersionThrustEdit->setToolTip(
        QStringLiteral("Delivered thrust, the burn time unchanged: total impulse varies by the same fraction."));
    uiFormRow(form, QStringLiteral("Drag ± (%)"), page.dispersionDragEdit, QString(), QString());
    uiFormRow(form, QStringLiteral("Lift-off mass ± (%)"), page.dispersionMassEdit, QString(), QString());
    uiFormRow(form, QStringLiteral("Rail angle ± (°)"), page.dispersionRailAngleEdit, QString(), QString());
    page.dispersionFlightsSpin = new QSpinBox;
    // QSpinBox clamps to this range, so a stored count of 5000 would show as 2000 and also be read
    // back as 2000.
    page.dispersionFlightsSpin->setRange(2, 2000);
    page.dispersionFlightsSpin->setValue(100);
    form->addRow(QStringLiteral("Flights"), page.dispersionFlightsSpin);
    page.runDispersionButton = new QPushButton(QStringLiteral("Run dispersion"));
    form->addRow(QString(), page.runDispersionButton);
    left->addLayout(form);
    page.dispersionNote = new QLabel;
    page.dispersionNote->setWordWrap(true);
    left->addWidget(page.dispersionNote);
    left->addStretch(1);
    page.dispersionView = new DispersionView;
    page.dispersionView->setMinimumHeight(420);
    row->addLayout(left, 2);
    row->addWidget(page.dispersionView, 3);
    body->addLayout(row);
    return card;
}

// Call this after buildFlightResultsCards, since the boxes are copied from the page at this
// moment. The present value of the property is not applied: the boxes follow only changes made
// after the filter is installed. Each call adds another watcher, so one call per host is enough.
void watchBuiltVehicle(FlightResultsPage& page, QWidget* host)
{
    if (host)
        host->installEventFilter(new BuiltVehicleWatcher(host, page.stabilityBox, page.chartsBox));
}

// Clearing comes first because the range and the reference line are set only when the content has
// them; nothing further down would remove those of an earlier flight.
void showFlightChart(SimpleLineChart* chart, const FlightChartContent& c)
{
    if (!chart)
        return;
    chart->clearAll();
    if (c.cleared)
        return;
    chart->setAxisTitles(c.xTitle, c.yTitle);
    if (c.xRangeFixed)
        chart->setXRange(c.xMin, c.xMax);
    // NaN, the default, means that the chart has no reference line.
    if (std::isfinite(c.referenceY))
        chart->setReferenceY(c.referenceY, c.referenceLabel);
    chart->setSeries(c.series);
}

// Puts the same text in every tile and empties the tables, charts and warnings that
// showFlightResultsContent fills. The note is left as it is; a caller that wants another one sets
// it afterwards.
void clearFlightResultsPage(FlightResultsPage& page, const QString& tileText)
{
    for (QLabel* label : page.metricLabels)
        if (label)
            label->setText(tileText);
    emptyTable(page.flightTable);
    emptyTable(page.stabilityParams);
    for (SimpleLineChart* chart : resultCharts(page))
        clearChart(chart);
    if (page.warningsLabel)
        page.warningsLabel->clear();
}

// Copies the content in without working anything out. The note and the warnings are written last
// and for every state, because the clearing step empties the warnings label and a failed flight
// still has to show its messages there.
void showFlightResultsContent(FlightResultsPage& page, const FlightResultsContent& c)
{
    if (c.state != FlightResultsState::ShownFlight) {
        // Covers both the failed flight and no flight. The content's own tiles are not read on
        // this path; the dash passed here is the one they hold.
        clearFlightResultsPage(page, QStringLiteral("\u2013"));
    } else {
        // Stops at the shorter of the two lists, so a page whose header was never built is passed
        // over.
        for (int i = 0; i < page.metricLabels.size() && i < c.tiles.size(); ++i)
            if (page.metricLabels[i])
                page.metricLabels[i]->setText(c.tiles[i]);
        setRows(page.flightTable, c.flightRows);
        // The table is emptied when there was no analysis, so that the parameters of an earlier
        // vehicle do not stay beside a new flight.
        if (c.vehicleAnalysed)
            setRows(page.stabilityParams, c.stabilityRows);
        else
            emptyTable(page.stabilityParams);
        // All eight charts are passed on whatever the vehicle: those not filled are marked
        // `cleared` and come out blank.
        showFlightChart(page.flightPathChart, c.flightPath);
        showFlightChart(page.altitudeChart, c.altitude);
        showFlightChart(page.speedChart, c.speed);
        showFlightChart(page.accelerationChart, c.acceleration);
        showFlightChart(page.marginChart, c.margin);
        showFlightChart(page.stationsChart, c.stations);
        showFlightChart(page.dragMachChart, c.dragMach);
        showFlightChart(page.marginMachChart, c.marginMach);
    }
    if (page.note) {
        page.note->setText(c.note);
        page.note->setVisible(c.noteVisible);
    }
    if (page.warningsLabel)
        page.warningsLabel->setText(c.warningsHtml);
}

// Fills the loads card separately from the flight content. A null table is taken to mean that the
// card was not built, and the charts are then skipped as well.
void showLoadsContent(FlightResultsPage& page, const LoadsCardContent& c)
{
    if (!page.loadsTable)
        return;
    // The rows are removed here because setTableRows is not called for an empty list, and the old
    // loads would otherwise remain. The height is fitted once the final row count is known.
    page.loadsTable->setRowCount(0);
    if (!c.rows.isEmpty())
        setTableRows(page.loadsTable, c.rows);
    fitTableHeight(page.loadsTable);
    clearChart(page.shearChart);
    clearChart(page.bendingChart);
    // With no points at all the charts stay cleared, without axis titles. If only one list has
    // points, both charts still get their titles and a series.
    if (c.shear.isEmpty() && c.bending.isEmpty())
        return;
    if (page.shearChart) {
        page.shearChart->setAxisTitles(c.stationTitle, c.shearTitle);
        SimpleChartSeries shear;
        shear.name = QStringLiteral("Shear");
        shear.points = c.shear;
        page.shearChart->setSeries({shear});
    }
    if (page.bendingChart) {
        page.bendingChart->setAxisTitles(c.stationTitle, c.bendingTitle);
        SimpleChartSeries bending;
        bending.name = QStringLiteral("Bending moment");
        bending.points = c.bending;
        bending.color = kRed;
        page.bendingChart->setSeries({bending});
    }
}

// Rebuilds the table from nothing on each call. A null result leaves only the column titles.
void showSensitivityRows(QTableWidget* table, const FlightSensitivityResult* result)
{
    if (!table)
        return;
    // Spans belong to the table and not to its items, so those of an earlier run are removed
    // before new rows are laid out.
    table->clearSpans();
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({QStringLiteral("Change"), QStringLiteral("Apogee"), QStringLiteral("Highest speed"),
                                      QStringLiteral("Landing distance")});
    if (result) {
        table->setRowCount(int(result->rows.size()));
        for (int i = 0; i < int(result->rows.size()); ++i) {
            const QStringList cells = sensitivityRowCells(result->rows[size_t(i)]);
            // The table takes ownership of each item and deletes it when the rows are removed.
            // Texts beyond the four columns are ignored.
            for (int c = 0; c < cells.size() && c < 4; ++c)
                table->setItem(i, c, new QTableWidgetItem(cells[c]));
            // A row with just two texts has no separate values, so its second text is spread over
            // columns 1 to 3.
            if (cells.size() == 2)
                table->setSpan(i, 1, 1, 3);
        }
    }
    fitTableHeight(table);
}

// Writes the spreads into the form. Wind speed alone is given as a speed; the percentages and
// angles are plain numbers, the same in both unit systems.
void showDispersionSpreads(FlightResultsPage& page, const DispersionSpreads& spreads)
{
    auto show = [](QLineEdit* edit, double si, FlightUnitKind kind) {
        if (edit)
            showFlightField(edit, si, kind, true, true);
    };
    show(page.dispersionWindSpeedEdit, spreads.windSpeedMS, FlightUnitKind::Speed);
    show(page.dispersionWindDirectionEdit, spreads.windDirectionDeg, FlightUnitKind::Plain);
    show(page.dispersionThrustEdit, spreads.thrustPercent, FlightUnitKind::Plain);
    show(page.dispersionDragEdit, spreads.dragPercent, FlightUnitKind::Plain);
    show(page.dispersionMassEdit, spreads.massPercent, FlightUnitKind::Plain);
    show(page.dispersionRailAngleEdit, spreads.railAngleDeg, FlightUnitKind::Plain);
    if (page.dispersionFlightsSpin)
        page.dispersionFlightsSpin->setValue(spreads.flights);
}

// The reverse of showDispersionSpreads. Each field must be read with the kind it was shown with,
// or a wind speed shown in ft/s would be taken for m/s. A field that does not exist leaves its
// spread at the value the caller passed in.
void readDispersionSpreads(const FlightResultsPage& page, DispersionSpreads& spreads)
{
    auto read = [](QLineEdit* edit, double& si, FlightUnitKind kind) {
        if (edit)
            si = readFlightSi(edit, kind);
    };
    read(page.dispersionWindSpeedEdit, spreads.windSpeedMS, FlightUnitKind::Speed);
    read(page.dispersionWindDirectionEdit, spreads.windDirectionDeg, FlightUnitKind::Plain);
    read(page.dispersionThrustEdit, spreads.thrustPercent, FlightUnitKind::Plain);
    read(page.dispersionDragEdit, spreads.dragPercent, FlightUnitKind::Plain);
    read(page.dispersionMassEdit, spreads.massPercent, FlightUnitKind::Plain);
    read(page.dispersionRailAngleEdit, spreads.railAngleDeg, FlightUnitKind::Plain);
    if (page.dispersionFlightsSpin)
        spreads.flights = page.dispersionFlightsSpin->value();
}

}  // namespace thlm
