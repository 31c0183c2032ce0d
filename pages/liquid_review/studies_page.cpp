/*
 * Builds the widgets of the parametric study page and switches them between a one-variable sweep
 * and a two-variable contour. buildStudiesPage creates the controls, charts and table and stores
 * their pointers in the caller's LiquidReviewPages, which showStudyMode then uses, so the page has
 * to be built before a mode is shown. Buttons carry their meaning as dynamic properties (mode,
 * sweep key, default range, metric), and the click handlers read these instead of comparing
 * captions. Default texts come from studyAxisDefaults in the unit system in force when they are
 * asked for.
 */
#include "pages/liquid_review/studies_page.h"

#include "pages/liquid_review/sweep_axis_defaults.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/liquid_review/sweep_study.h"
#include "project/units.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

constexpr const char* kRowLabelStyle = "color: #6e6e73; font-size: 12px; background: transparent;";

// The label is made without a parent; it gets one when the row layout holding it is placed in a
// widget's layout.
QLabel* rowLabel(const QString& text, const char* style = kRowLabelStyle)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

// Joining the group is what makes the buttons of a row exclusive. The group does not own the
// button, which is parented later through its layout.
QPushButton* segmented(const QString& text, QButtonGroup* group, bool checked)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QStringLiteral("segmented"));
    b->setCheckable(true);
    b->setChecked(checked);
    group->addButton(b);
    return b;
}

QFormLayout* rangeForm()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    return form;
}

// uiFormRow hands the new edit back through the `edit` reference. It is used straight afterwards,
// so the helper has to have set it.
QLineEdit* rangeRow(QFormLayout* form, const QString& label, const QString& text, const QString& tip)
{
    QLineEdit* edit = nullptr;
    uiFormRow(form, label, edit, text, QString());
    edit->setToolTip(tip);
    // The range edits hold display numbers; the window's number-only validator stays off them so
    // that any typed text reaches the sweep's own reading.
    edit->setProperty("freeText", true);
    return edit;
}

} // namespace

// O/F and expansion ratio have no unit, so their ranges are fixed texts here; the other keys go to
// sweepAxisDefaults, which converts to the current unit system. A key known to neither yields four
// empty texts.
StudyAxisDefaults studyAxisDefaults(const QString& key)
{
    if (key == QLatin1String("of"))
        return {QStringLiteral("O/F Ratio"), QStringLiteral("0.8"), QStringLiteral("3.0"), QStringLiteral("0.1")};
    if (key == QLatin1String("eps"))
        return {QStringLiteral("Expansion Ratio \u03b5"), QStringLiteral("5"), QStringLiteral("60"), QStringLiteral("5")};
    const SweepAxisDefaults d = sweepAxisDefaults(key);
    // The chamber pressure caption is taken from chamberPressureAxisTitle, which builds the same
    // wording as d.text, so that function is the one to edit when the button caption has to
    // change.
    return {key == QLatin1String("pc") ? chamberPressureAxisTitle() : d.text, d.start, d.end, d.step};
}

QString sweepChartEmptyText() { return QStringLiteral("Run a sweep to plot results."); }

QString contourMapPlaceholderStyle(const QString& background, const QString& border, const QString& text)
{
    // The three-argument form of arg() replaces the markers in a single pass, so a percent sign
    // inside a colour text would not be taken for a marker.
    return QStringLiteral("background:%1; border:1px solid %2; border-radius:8px; color:%3; font-size:13px;")
        .arg(background, border, text);
}

namespace {

// The line under a chart that says which points it leaves out; hidden until it has a text.
QLabel* chartNote()
{
    auto* note = new QLabel;
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #6e6e73; font-size: 11px; background: transparent;"));
    note->hide();
    return note;
}

} // namespace

// Any key other than "2d" selects the sweep view. The X axis row and the metric row are not
// touched here, as both modes use them. Nothing is cleared on a switch, so chart, map and table
// keep their contents while hidden.
void showStudyMode(LiquidReviewPages& p, const QString& modeKey)
{
    const bool twoD = modeKey == QLatin1String("2d");
    p.sweepControlsPanel->setVisible(!twoD);
    p.contourControlsPanel->setVisible(twoD);
    p.sweepChart->setVisible(!twoD);
    // A note shows only in its own mode and only when it has a text, so that an empty line takes
    // no room under the chart. This is decided at the moment of the switch; code that fills a note
    // later has to show it as well.
    p.sweepChartNote->setVisible(!twoD && !p.sweepChartNote->text().isEmpty());
    p.contourMapLabel->setVisible(twoD);
    p.contourMapNote->setVisible(twoD && !p.contourMapNote->text().isEmpty());
    p.sweepResultsTable->setVisible(!twoD);
}

// The returned scroll area has no parent, so the caller takes it over; it owns everything built
// below. The axis and metric button lists in `p` must be empty on entry, because the first button
// of each row is checked on the strength of its list still being empty.
QWidget* buildStudiesPage(LiquidReviewPages& p)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setObjectName(QStringLiteral("appRoot"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(10);
    // Set after the layout has been installed on `content`: QScrollArea asks for that order, and
    // content whose layout came later would not become visible.
    area->setWidget(content);

    // uiCard hands the card's inner layout back through this reference; the mode row, the axis row
    // and both control panels go into it.
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Parametric Sweep"),
                             QStringLiteral("Vary O/F ratio, chamber pressure, expansion ratio, ambient pressure, or "
                                            "altitude and evaluate engine performance across the range. Altitude sweeps "
                                            "use the standard atmosphere for ambient pressure."),
                             body),
                      0);

    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    modeRow->addWidget(rowLabel(QStringLiteral("Mode:")));
    // The button groups are children of `content`, so they and their signal connections end with
    // the page.
    auto* modeGroup = new QButtonGroup(content);
    modeGroup->setExclusive(true);
    QPushButton* oneD = segmented(QStringLiteral("1D Parametric"), modeGroup, true);
    oneD->setProperty("modeKey", QStringLiteral("1d"));
    oneD->setToolTip(QStringLiteral("Sweep a single variable and plot one output metric as a line chart."));
    QPushButton* twoD = segmented(QStringLiteral("2D Contour"), modeGroup, false);
    twoD->setProperty("modeKey", QStringLiteral("2d"));
    twoD->setToolTip(QStringLiteral("Sweep two variables simultaneously and render the output as a colour heatmap. Grid "
                                    "capped at 40x40 = 1,600 points."));
    // The order is part of what the list offers: index 0 is the 1-D button, index 1 the 2-D one.
    p.sweepModeButtons = {oneD, twoD};
    modeRow->addWidget(oneD);
    modeRow->addWidget(twoD);
    modeRow->addStretch(1);
    body->addLayout(modeRow);

    // The X axis row sits in the card itself, outside both control panels, and therefore stays in
    // view when the mode changes.
    auto* axisRow = new QHBoxLayout;
    axisRow->setSpacing(8);
    axisRow->addWidget(rowLabel(QStringLiteral("X axis:")));
    auto* axisGroup = new QButtonGroup(content);
    axisGroup->setExclusive(true);
    for (const char* key : {"of", "pc", "eps", "pa", "alt"}) {
        const StudyAxisDefaults d = studyAxisDefaults(QString::fromLatin1(key));
        // "of" comes first and is checked because the list is empty at that point. The start texts
        // of the range edits and the chart's first X title below are written for this key, so a
        // new first key needs them changed too.
        QPushButton* b = segmented(d.label, axisGroup, p.sweepAxisButtons.isEmpty());
        b->setProperty("sweepKey", QString::fromLatin1(key));
        // The default range is stored as display text in the units in force now. The click handler
        // copies it unchanged, so after a change of unit system these properties and the caption
        // have to be written again.
        b->setProperty("defStart", d.start);
        b->setProperty("defEnd", d.end);
        b->setProperty("defStep", d.step);
        p.sweepAxisButtons.append(b);
        axisRow->addWidget(b);
    }
    axisRow->addStretch(1);
    body->addLayout(axisRow);

    p.sweepControlsPanel = new QWidget;
    auto* sweepPanel = new QVBoxLayout(p.sweepControlsPanel);
    sweepPanel->setContentsMargins(0, 0, 0, 0);
    auto* sweepRow = new QHBoxLayout;
    sweepRow->setSpacing(20);
    QFormLayout* xForm = rangeForm();
    // These three texts repeat the "of" defaults, since no click has happened yet that would copy
    // them from the checked axis button.
    p.sweepStartEdit = rangeRow(xForm, QStringLiteral("Start"), QStringLiteral("0.8"),
                                QStringLiteral("Starting value of the swept variable (inclusive)."));
    p.sweepEndEdit = rangeRow(xForm, QStringLiteral("End"), QStringLiteral("3.0"),
                              QStringLiteral("Ending value of the swept variable (inclusive)."));
    p.sweepStepEdit = rangeRow(xForm, QStringLiteral("Step"), QStringLiteral("0.1"),
                               QStringLiteral("Step size between sweep points. Smaller steps give finer resolution at the "
                                              "cost of more solves."));
    sweepRow->addLayout(xForm);
    auto* sweepButtons = new QVBoxLayout;
    sweepButtons->setSpacing(6);
    p.runSweepButton = new QPushButton(QStringLiteral("Run Sweep"));
    p.runSweepButton->setObjectName(QStringLiteral("primary"));
    p.runSweepButton->setToolTip(
        QStringLiteral("Solve the engine at each point in the sweep range and update the chart and table."));
    p.exportSweepPngButton = new QPushButton(QStringLiteral("Export PNG"));
    p.exportSweepPngButton->setToolTip(QStringLiteral("Save the current chart as a high-resolution PNG raster image."));
    p.exportSweepSvgButton = new QPushButton(QStringLiteral("Export SVG"));
    p.exportSweepSvgButton->setToolTip(
        QStringLiteral("Save the current chart as an SVG vector graphic for scalable editing and export."));
    p.exportSweepPdfButton = new QPushButton(QStringLiteral("Export PDF"));
    p.exportSweepPdfButton->setToolTip(QStringLiteral("Save the current chart as a vector PDF suitable for reports."));
    for (QPushButton* b : {p.runSweepButton, p.exportSweepPngButton, p.exportSweepSvgButton, p.exportSweepPdfButton}) {
        b->setMinimumWidth(130);
        sweepButtons->addWidget(b);
    }
    sweepButtons->addStretch(1);
    sweepRow->addLayout(sweepButtons);
    sweepPanel->addLayout(sweepRow);
    body->addWidget(p.sweepControlsPanel);

    p.contourControlsPanel = new QWidget;
    auto* contourPanel = new QVBoxLayout(p.contourControlsPanel);
    contourPanel->setContentsMargins(0, 4, 0, 0);
    contourPanel->setSpacing(8);
    auto* yRow = new QHBoxLayout;
    yRow->setSpacing(8);
    yRow->addWidget(rowLabel(QStringLiteral("Y axis:")));
    auto* yGroup = new QButtonGroup(content);
    yGroup->setExclusive(true);
    // The order differs from the X row so that the two axes start on different variables, chamber
    // pressure here against O/F there. These buttons carry no default range, and their clicks are
    // not connected on this page.
    for (const char* key : {"pc", "eps", "of", "pa", "alt"}) {
        QPushButton* b = segmented(studyAxisDefaults(QString::fromLatin1(key)).label, yGroup, p.contourYAxisButtons.isEmpty());
        b->setProperty("sweepKey", QString::fromLatin1(key));
        p.contourYAxisButtons.append(b);
        yRow->addWidget(b);
    }
    yRow->addStretch(1);
    contourPanel->addLayout(yRow);
    auto* yRange = new QHBoxLayout;
    yRange->setSpacing(20);
    QFormLayout* yForm = rangeForm();
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    // Gives a pressure in MPa as display text for the checked "pc" axis: one decimal in SI, whole
    // psi otherwise. The range 1 to 12 by 2 thus reads "1.0", "12.0", "2.0" or "145", "1740",
    // "290". Stepped by sweepAxisValues, both give six points, ending at 11 MPa or 1595 psi,
    // because the next one lies too far beyond the end.
    const auto pressure = [si](double mpa) {
        return si ? QString::number(mpa, 'f', 1) : QString::number(mpa * 1.0e6 / 6894.757293168, 'f', 0);
    };
    p.contourYStartEdit = rangeRow(yForm, QStringLiteral("Y Start"), pressure(1.0),
                                   QStringLiteral("Starting value of the Y-axis swept variable."));
    p.contourYEndEdit = rangeRow(yForm, QStringLiteral("Y End"), pressure(12.0),
                                 QStringLiteral("Ending value of the Y-axis swept variable."));
    p.contourYStepEdit = rangeRow(yForm, QStringLiteral("Y Step"), pressure(2.0),
                                  QStringLiteral("Y-axis step size. Grid is capped at 40x40 = 1,600 solve points total."));
    yRange->addLayout(yForm);
    yRange->addStretch(1);
    auto* contourButtons = new QVBoxLayout;
    contourButtons->setSpacing(6);
    p.runContourButton = new QPushButton(QStringLiteral("Run Contour"));
    p.runContourButton->setObjectName(QStringLiteral("primary"));
    p.runContourButton->setMinimumWidth(130);
    p.runContourButton->setToolTip(QStringLiteral("Solve the full X\u00d7Y grid and render the result as an annotated "
                                                  "heatmap.\nA progress bar tracks completion and the solve can be "
                                                  "cancelled mid-run."));
    contourButtons->addWidget(p.runContourButton);
    contourButtons->addStretch(1);
    yRange->addLayout(contourButtons);
    contourPanel->addLayout(yRange);
    // Hidden to agree with the 1-D button checked above, as the contour map is further down;
    // showStudyMode is not called while the page is being built.
    p.contourControlsPanel->hide();
    body->addWidget(p.contourControlsPanel);

    auto* chartArea = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartArea);
    chartLayout->setContentsMargins(0, 0, 0, 4);
    chartLayout->setSpacing(6);
    p.sweepChart = new SimpleLineChart;
    // Names the axis and the metric that are checked at the start, "of" and "isp_vac".
    p.sweepChart->setAxisTitles(QStringLiteral("O/F Ratio"), QStringLiteral("Isp_vac (s)"));
    p.sweepChart->setMinimumHeight(260);
    p.sweepChart->setEmptyText(sweepChartEmptyText());
    chartLayout->addWidget(p.sweepChart, 1);
    p.sweepChartNote = chartNote();
    chartLayout->addWidget(p.sweepChartNote);
    auto* metricRow = new QHBoxLayout;
    metricRow->setSpacing(6);
    metricRow->addWidget(rowLabel(QStringLiteral("Plot:"), "color: #6e6e73; font-size: 11px; background: transparent;"));
    auto* metricGroup = new QButtonGroup(content);
    metricGroup->setExclusive(true);
    // The keys are the ones sweepMetricLabel, sweepMetricColumn and sweepMetricValue understand. A
    // new metric has to be added to all three, or it ends up with an empty label, column -1 and
    // NaN.
    const std::pair<const char*, const char*> metrics[] = {
        {"isp_vac", "Isp vac"},   {"isp_amb", "Isp amb"},       {"tc", "Tc"},          {"cstar", "c*"},
        {"cf_vac", "Cf vac"},     {"thrust", "Thrust vac"},     {"thrust_amb", "Thrust amb"},
        {"mdot", "\u1e41"},       {"tank_p", "Tank P"},         {"pe", "Pe"}};
    for (const auto& [key, text] : metrics) {
        // The captions are read as UTF-8 because the dotted m of the mass flow does not exist in
        // Latin-1; the keys are plain ASCII.
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setCheckable(true);
        b->setChecked(p.sweepMetricButtons.isEmpty());
        metricGroup->addButton(b);
        b->setProperty("paramKey", QString::fromLatin1(key));
        // The label text is fixed in today's units, while the key beside it is independent of them
        // and lets sweepMetricLabel supply a new label after a change of units.
        b->setProperty("yAxisLabelKey", QString::fromLatin1(key));
        b->setProperty("yAxisLabel", sweepMetricLabel(QString::fromLatin1(key)));
        p.sweepMetricButtons.append(b);
        metricRow->addWidget(b);
    }
    metricRow->addStretch(1);
    chartLayout->addLayout(metricRow);
    p.contourMapLabel = new QLabel(QStringLiteral("Run Contour to generate heatmap"));
    p.contourMapLabel->setAlignment(Qt::AlignCenter);
    p.contourMapLabel->setMinimumHeight(300);
    p.contourMapLabel->setStyleSheet(QStringLiteral("background: #f5f5f7; border: 1px solid #d2d2d7; border-radius: 8px; "
                                                    "color: #6e6e73; font-size: 13px;"));
    p.contourMapLabel->hide();
    // Chart and map have the same stretch factor, and as a hidden widget takes no room in the
    // layout, whichever is shown fills the space.
    chartLayout->addWidget(p.contourMapLabel, 1);
    p.contourMapNote = chartNote();
    chartLayout->addWidget(p.contourMapNote);
    layout->addWidget(chartArea, 2);

    // kSweepColumnCount has to agree with the number of texts in sweepTableHeaders, because
    // setting the header labels does not add columns.
    p.sweepResultsTable = new QTableWidget(0, kSweepColumnCount);
    p.sweepResultsTable->setHorizontalHeaderLabels(sweepTableHeaders());
    p.sweepResultsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    p.sweepResultsTable->verticalHeader()->hide();
    p.sweepResultsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.sweepResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.sweepResultsTable->setMinimumHeight(160);
    layout->addWidget(p.sweepResultsTable, 1);
    layout->addStretch(1);

    // The handlers keep this pointer, so the LiquidReviewPages object must stay at its address for
    // as long as the page lives. Naming `content` as the context drops the connections when it is
    // destroyed.
    LiquidReviewPages* pages = &p;
    // buttonClicked follows a click, not setChecked(), so code that changes the mode itself has to
    // call showStudyMode as well.
    QObject::connect(modeGroup, &QButtonGroup::buttonClicked, content, [pages](QAbstractButton* b) {
        showStudyMode(*pages, b->property("modeKey").toString());
    });
    // A click on the axis already checked is reported too, so it replaces a range the user has
    // typed with that axis's defaults.
    QObject::connect(axisGroup, &QButtonGroup::buttonClicked, content, [pages](QAbstractButton* b) {
        pages->sweepStartEdit->setText(b->property("defStart").toString());
        pages->sweepEndEdit->setText(b->property("defEnd").toString());
        pages->sweepStepEdit->setText(b->property("defStep").toString());
    });
    return area;
}

} // namespace thlm
