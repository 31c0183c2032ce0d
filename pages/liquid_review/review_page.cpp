/*
 * Assembles the widget tree of the review page and computes no results. buildReviewPage creates
 * the outer frame and calls one builder per section, and those builders create labels, tables,
 * charts and text panes and store their pointers in the shared LiquidReviewPages struct. The new
 * widgets start empty or with placeholder text, to be filled in through those pointers. Choosing a
 * row in the section list drives a stacked widget by index, so list rows and stacked pages must
 * stay in the same order. Helpers that make a container hand back its inner layout through a
 * reference parameter, and the caller adds content to that.
 */
#include "pages/liquid_review/review_page.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "ui/table_headers.h"
#include "ui/theme.h"
#include "pages/liquid_review/liquid_review_pages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace thlm {

namespace {

// Shared by the status lines of the summary and exports sections. The transparent background lets
// the surface behind the label show through.
constexpr const char* kGreyLabelStyle = "color:#6e6e73; font-size:12px; background:transparent;";
constexpr const char* kStabilityValueStyle = "font-size: 18px; font-weight: 700; color: #111111;";

// A section page: a frameless scroll area whose content ends with a stretch.
QWidget* sectionPage(QVBoxLayout*& layout)
{
    // The area is returned without a parent, so the caller must place it in a container that takes
    // ownership. Whatever the layout argument held on entry is overwritten.
    auto* area = new QScrollArea;
    // Lets the content widget follow the viewport size. Without it the content would stay at its
    // own size hint, leaving the cards narrow on a wide window.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The viewport and the content widget carry the same object name, so a style rule selecting
    // that name matches both surfaces.
    area->viewport()->setObjectName(QStringLiteral("appRoot"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("appRoot"));
    // No stretch is added here. Each section builder adds its cards first and calls addStretch(1)
    // last, which pushes the cards to the top when the page is taller than its content.
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    area->setWidget(content);
    return area;
}

// A plain card: a "card" frame with its title and, when given, a word-wrapped subtitle.
QFrame* plainCard(const QString& title, const QString& subtitle, QVBoxLayout*& layout, int vertical = 16, int spacing = 10)
{
    // Returned without a parent, like the scroll area above, while layout is pointed at the inside
    // of the new card. Code that builds several cards with one layout variable must fill a card
    // before making the next, or keep the returned frame.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, vertical, 18, vertical);
    layout->setSpacing(spacing);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(titleLabel);
    // An empty subtitle creates no label at all, so the card doesn't gain a blank line and an
    // extra spacing gap.
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle);
        sub->setObjectName(QStringLiteral("cardSubtitle"));
        sub->setWordWrap(true);
        layout->addWidget(sub);
    }
    return card;
}

// Zero for either minimum means leave Qt's own minimum alone, so a caller can constrain just the
// width by passing 0 for the height.
QTextEdit* textPane(int minimumHeight = 0, int minimumWidth = 0)
{
    auto* edit = new QTextEdit;
    edit->setReadOnly(true);
    if (minimumHeight > 0)
        edit->setMinimumHeight(minimumHeight);
    if (minimumWidth > 0)
        edit->setMinimumWidth(minimumWidth);
    return edit;
}

// Sets up title and height but no data. The caller stores the pointer in a LiquidReviewPages
// member and also adds the chart to a card, which gives it a parent.
SimpleLineChart* chart(const QString& title, int minimumHeight)
{
    auto* c = new SimpleLineChart;
    c->setTitle(title);
    c->setMinimumHeight(minimumHeight);
    return c;
}

// The grid has no parent until a section passes it to addLayout. Widgets put in it before then are
// reparented at that point.
QGridLayout* metricGrid()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    return grid;
}

// As with metricGrid, ownership passes to the page through addLayout. The 12 px gap equals the
// vertical spacing of the section pages, so cards are evenly spaced both ways.
QHBoxLayout* row()
{
    auto* r = new QHBoxLayout;
    r->setSpacing(12);
    return r;
}

QWidget* summarySection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* body = nullptr;
    // body goes in as null and is dereferenced a few lines later, so it depends on uiCard pointing
    // it at the inner layout of the new card.
    layout->addWidget(uiCard(QStringLiteral("Solve summary"),
                             QStringLiteral("Solve mode, convergence, and headline results for the last solve."), body));
    p.solveSummaryLabel = new QLabel(QStringLiteral("Solve the engine to compute results."));
    p.solveSummaryLabel->setWordWrap(true);
    p.solveSummaryLabel->setStyleSheet(QString::fromLatin1(kGreyLabelStyle));
    // Starts with no rows, because the number of parameters to show isn't fixed here, unlike the
    // station, drill and mode tables, which are created with a set row count.
    p.solveSummaryTable = makeResultTable(0, {QStringLiteral("Parameter"), QStringLiteral("Value")}, 320);
    body->addWidget(p.solveSummaryLabel);
    body->addWidget(p.solveSummaryTable);
    layout->addStretch(1);
    return page;
}

// Three equally wide tables on top, then a wide systems table beside the warnings pane. The first
// card is a title strip with nothing added to it.
QWidget* performanceSection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* card = nullptr;
    layout->addWidget(plainCard(QStringLiteral("Performance"), QString(), card));
    const QStringList twoColumns = {QStringLiteral("Parameter"), QStringLiteral("Value")};
    QHBoxLayout* tables = row();
    // One variable serves five cards in turn. Each uiCard call redirects it, so the addWidget that
    // follows must come before the next uiCard call, or the table would land in the wrong card.
    QVBoxLayout* body = nullptr;
    p.performanceSummaryTable = makeResultTable(0, twoColumns, 250);
    p.configurationTable = makeResultTable(0, twoColumns, 250);
    p.geometrySnapshotTable = makeResultTable(0, twoColumns, 250);
    tables->addWidget(uiCard(QStringLiteral("Performance Summary"),
                             QStringLiteral("Performance quantities from the solved case."), body), 1);
    body->addWidget(p.performanceSummaryTable);
    tables->addWidget(uiCard(QStringLiteral("Configuration"),
                             QStringLiteral("Thermochemistry source, nozzle model, and applied efficiency assumptions."), body),
                      1);
    body->addWidget(p.configurationTable);
    tables->addWidget(uiCard(QStringLiteral("Geometry Snapshot"),
                             QStringLiteral("Key chamber and nozzle dimensions tied directly to the solved case."), body),
                      1);
    body->addWidget(p.geometrySnapshotTable);
    layout->addLayout(tables);
    QHBoxLayout* lower = row();
    p.systemsSummaryTable =
        makeResultTable(0, {QStringLiteral("Subsystem"), QStringLiteral("Parameter"), QStringLiteral("Value")}, 340);
    // Stretch 2 here against 1 for the warnings card. With 912 px available, the 12 px gap leaves
    // 900, split into 600 and 300 as long as the minimum widths allow it.
    lower->addWidget(uiCard(QStringLiteral("Systems Summary"),
                            QStringLiteral("Feed, injector, and cooling results from the solved case."), body), 2);
    body->addWidget(p.systemsSummaryTable);
    p.warningsAssumptionsEdit = textPane(340);
    lower->addWidget(uiCard(QStringLiteral("Warnings and Assumptions"),
                            QStringLiteral("Warnings, model limitations, and assumptions recorded during the solve."), body),
                     1);
    body->addWidget(p.warningsAssumptionsEdit);
    layout->addLayout(lower);
    layout->addStretch(1);
    return page;
}

// Puts the diagram and the solved dimensions side by side at equal stretch. A diagramPath that
// can't be loaded gives a null pixmap, which the diagram widget shows as a plain white area.
QWidget* geometrySection(LiquidReviewPages& p, const QString& diagramPath)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* card = nullptr;
    layout->addWidget(plainCard(QStringLiteral("Geometry Review"),
                                QStringLiteral("Reference geometry definitions and solved engine dimensions."), card));
    QHBoxLayout* cards = row();
    // The frame is kept in its own variable because card is redirected by the next plainCard call,
    // and the frame itself is needed to add it to the row.
    QFrame* diagramCard = plainCard(QStringLiteral("Definition Diagram"), QString(), card);
    auto* diagram = new AspectRatioPixmapWidget(QPixmap(diagramPath));
    // Matches the 300 px floor in heightForWidth, so change the two together.
    diagram->setMinimumHeight(300);
    diagram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addWidget(diagram);
    cards->addWidget(diagramCard, 1);
    QFrame* solvedCard = plainCard(QStringLiteral("Solved Geometry"), QString(), card);
    // The arguments are height first, then width: the height minimum is left alone and the 400 px
    // applies to the width.
    p.solvedGeometryEdit = textPane(0, 400);
    card->addWidget(p.solvedGeometryEdit);
    cards->addWidget(solvedCard, 1);
    layout->addLayout(cards);
    layout->addStretch(1);
    return page;
}

// Metric cards come first, then two station tables, then three text panes in a row. The card
// variable moves from one card to the next, so the order of the addWidget calls decides where each
// widget ends up.
QWidget* thermochemistrySection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QGridLayout* grid = metricGrid();
    // Each entry holds the address of a struct member, not its current value, so the loop can pass
    // the member itself to uiMetricCard. The two integers are grid row and column: the first row
    // fills columns 0 to 3, the second just 0 and 1.
    const std::tuple<const char*, QLabel**, int, int> metrics[] = {
        {"Source Used", &p.sourceUsedLabel, 0, 0}, {"Flow Model", &p.flowModelLabel, 0, 1},
        {"Gamma", &p.gammaLabel, 0, 2},            {"Molecular Weight", &p.molecularWeightLabel, 0, 3},
        {"c*", &p.cstarLabel, 1, 0},               {"Tc", &p.chamberTemperatureLabel, 1, 1}};
    for (const auto& [title, label, r, c] : metrics)
        grid->addWidget(uiMetricCard(QString::fromUtf8(title), *label), r, c);
    layout->addLayout(grid);
    QVBoxLayout* card = nullptr;
    layout->addWidget(plainCard(QStringLiteral("Station Thermodynamic States"),
                                QStringLiteral("Chamber, throat, and exit thermodynamic conditions from the solved case."),
                                card));
    // Three rows, one each for chamber, throat and exit. The transport table below uses the same
    // count, so adding a station means changing both.
    p.stationStatesTable = makeResultTable(3,
                                           {QStringLiteral("Station"), QStringLiteral("Pressure"), QStringLiteral("P/Pc"),
                                            QStringLiteral("Temperature"), QStringLiteral("Gamma"), QStringLiteral("MW"),
                                            QStringLiteral("Mach")},
                                           150);
    card->addWidget(p.stationStatesTable);
    layout->addWidget(plainCard(QStringLiteral("Transport Properties"),
                                QStringLiteral("Station transport properties in SI units. Dashes (--) indicate values not "
                                               "available from the selected thermochemistry source."),
                                card));
    p.transportPropertiesTable = makeResultTable(
        3,
        {QStringLiteral("Station"), QStringLiteral("Cp"), QStringLiteral("Viscosity"), QStringLiteral("Conductivity"),
         QStringLiteral("Pr")},
        150);
    p.transportPropertiesTable->setToolTip(QStringLiteral(
        "Transport properties from the chemical equilibrium: Cp, viscosity, conductivity and Prandtl number, with "
        "reactions in shifting equilibrium and for frozen composition in frozen flow."));
    card->addWidget(p.transportPropertiesTable);
    auto* species = new QLabel(QStringLiteral("Product species (mole and mass fractions per station) are in the exported "
                                              "PDF report and JSON when the chemical equilibrium is the source."));
    species->setObjectName(QStringLiteral("cardSubtitle"));
    species->setWordWrap(true);
    species->setToolTip(QStringLiteral("Combustion product mole and mass fractions from the chemical equilibrium."));
    // card still points at the transport card here, so the note sits directly under that table.
    card->addWidget(species);
    QHBoxLayout* texts = row();
    const std::pair<const char*, QTextEdit**> panes[] = {{"Thermochemistry Source", &p.thermochemistrySourceEdit},
                                                         {"Off-Design Nozzle Review", &p.offDesignNozzleEdit},
                                                         {"Warnings and Limits", &p.warningsLimitsEdit}};
    // Every pass makes a new card, writes a new pane through the stored member address and gives
    // the card stretch 1, so the three panes share the width equally.
    for (const auto& [title, edit] : panes) {
        QFrame* frame = plainCard(QString::fromUtf8(title), QString(), card);
        *edit = textPane(220);
        card->addWidget(*edit);
        texts->addWidget(frame, 1);
    }
    layout->addLayout(texts);
    layout->addStretch(1);
    return page;
}

QWidget* injectorSection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* card = nullptr;
    layout->addWidget(plainCard(
        QStringLiteral("Injector Sizing Results"),
        QStringLiteral("Per-stream orifice sizing, injection velocity, Reynolds number, and pressure drop fraction. Face "
                       "geometry, element pitch, and ligament check are shown below when a face diameter is available."),
        card));
    QGridLayout* grid = metricGrid();
    // Same address-table pattern as in the thermochemistry section, but the position is left out
    // because the four cards sit in one row and a running column counter places them.
    const std::pair<const char*, QLabel**> metrics[] = {{"Momentum Ratio", &p.momentumRatioLabel},
                                                        {"Face Packing", &p.facePackingLabel},
                                                        {"Element Pitch", &p.elementPitchLabel},
                                                        {"Estimated Spray Angle", &p.sprayAngleLabel}};
    int column = 0;
    for (const auto& [title, label] : metrics)
        grid->addWidget(uiMetricCard(QString::fromUtf8(title), *label), 0, column++);
    layout->addLayout(grid);
    QHBoxLayout* charts = row();
    QVBoxLayout* body = nullptr;
    p.perElementFlowChart = chart(QStringLiteral("Per-Element Flow"), 240);
    charts->addWidget(uiCard(QStringLiteral("Per-Element Flow Split"),
                             QStringLiteral("Oxidizer and fuel mass flow carried by each orifice, shown in g/s per hole."),
                             body),
                      1);
    body->addWidget(p.perElementFlowChart);
    p.injectionVelocityChart = chart(QStringLiteral("Injection Velocity"), 240);
    charts->addWidget(uiCard(QStringLiteral("Injection Velocity by Stream"),
                             QStringLiteral("Jet velocity comparison for oxidizer and fuel streams in the solved injector."),
                             body),
                      1);
    body->addWidget(p.injectionVelocityChart);
    layout->addLayout(charts);
    layout->addWidget(uiCard(QStringLiteral("Injector Drill Chart"),
                             QStringLiteral("Computed orifice properties for each propellant stream."), body));
    p.drillChartTable = makeResultTable(
        2,
        {QStringLiteral("Stream"), QStringLiteral("Count"), QStringLiteral("Cd"), QStringLiteral("\u00f8 (mm)"),
         QStringLiteral("\u1e41/hole (g/s)"), QStringLiteral("vj (m/s)"), QStringLiteral("Re"),
         QStringLiteral("\u0394P/Pc (%)"), QStringLiteral("Total (g/s)")},
        90);
    body->addWidget(p.drillChartTable);
    // Starts as a dash and stays reachable through drillChartNote, so its text can be replaced
    // later. Word wrap lets a longer text grow downwards instead of widening the card.
    auto* note = new QLabel(QStringLiteral("\u2014"));
    note->setObjectName(QStringLiteral("fieldNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #636366; font-size: 11px;"));
    body->addWidget(note);
    p.drillChartNote = note;
    layout->addStretch(1);
    return page;
}

QWidget* thermalSection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* card = nullptr;
    layout->addWidget(plainCard(QStringLiteral("Thermal Review"),
                                QStringLiteral("Zoned regenerative-cooling results arranged for thermal design review: "
                                               "heat flux, wall temperatures, coolant heating, and coolant-side pressure "
                                               "loss."),
                                card));
    QGridLayout* grid = metricGrid();
    const std::pair<const char*, QLabel**> metrics[] = {{"Peak Heat Flux", &p.peakHeatFluxLabel},
                                                        {"Coolant Pressure Drop", &p.coolantPressureDropLabel},
                                                        {"Coolant Outlet", &p.coolantOutletLabel},
                                                        {"Peak Hot-Wall Temperature", &p.peakHotWallTempLabel}};
    int column = 0;
    for (const auto& [title, label] : metrics)
        grid->addWidget(uiMetricCard(QString::fromUtf8(title), *label), 0, column++);
    // Has to follow the loop above, since the label exists only after uiMetricCard has created it
    // and stored it in the member.
    p.coolantPressureDropLabel->setToolTip(QStringLiteral(
        "Cooling-channel pressure drop. Currently reported separately unless a future coupled regen/feed solve "
        "includes it."));
    layout->addLayout(grid);
    QVBoxLayout* body = nullptr;
    // Fields are card title, card subtitle, the title drawn in the chart, and the address of the
    // member that receives the chart. The order of entries is the reading order on the page.
    const std::tuple<const char*, const char*, const char*, SimpleLineChart**> charts[] = {
        {"Heat Flux by Zone", "Chamber, throat, and nozzle local heat-flux levels in MW/m\u00b2.", "Heat Flux",
         &p.heatFluxChart},
        {"Coolant Temperature Progression", "Bulk coolant temperature carried zone-to-zone through the cooling circuit.",
         "Coolant Temperature", &p.coolantTemperatureChart},
        {"Coolant Pressure Drop by Zone", "Zone-by-zone coolant-side pressure losses through the regenerative circuit.",
         "Coolant Pressure Drop", &p.coolantPressureDropChart},
        {"Wall Temperature by Zone", "Hot-side and coolant-side wall temperatures for quick thermal margin review.",
         "Wall Temperature", &p.wallTemperatureChart}};
    QHBoxLayout* pair = nullptr;
    int index = 0;
    for (const auto& [title, subtitle, chartTitle, member] : charts) {
        // An even index opens a new row and an odd one joins it: entries 0 and 1 share the first
        // row, 2 and 3 the second. With an odd number of entries the last chart would fill a whole
        // row by itself.
        if (index++ % 2 == 0) {
            pair = row();
            layout->addLayout(pair);
        }
        *member = chart(QString::fromUtf8(chartTitle), 260);
        // The heat-flux subtitle contains a superscript two, which takes two bytes in UTF-8.
        // Decoding with fromLatin1 would turn it into two wrong characters, so these strings go
        // through fromUtf8.
        pair->addWidget(uiCard(QString::fromUtf8(title), QString::fromUtf8(subtitle), body), 1);
        body->addWidget(*member);
    }
    layout->addWidget(uiCard(QStringLiteral("Thermal Notes"),
                             QStringLiteral("Model source, cooling-path summary, and cautionary notes for the solved case."),
                             body));
    p.thermalNotesEdit = textPane(180);
    body->addWidget(p.thermalNotesEdit);
    layout->addStretch(1);
    return page;
}

// Two value cards, a mode table and a notes pane. The value labels are created here directly
// instead of through uiMetricCard, which lets them use their own larger style.
QWidget* stabilitySection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* card = nullptr;
    layout->addWidget(plainCard(
        QStringLiteral("Combustion Stability Assessment"),
        QStringLiteral("Acoustic mode frequencies for the solved chamber geometry and preliminary injection coupling "
                       "check. Modes are flagged if within +/-30% of an injection orifice residence frequency. This is a "
                       "first-principles screening estimate \u2014 full stability analysis requires dedicated tools."),
        card));
    QHBoxLayout* values = row();
    // std::pair deduces const char* for both titles although the literals differ in length. That
    // gives the two entries one type, which the braced list needs in order to be iterated.
    for (const auto& [title, label] : {std::pair{"Preliminary Assessment", &p.stabilityAssessmentLabel},
                                       std::pair{"Chamber Sound Speed", &p.chamberSoundSpeedLabel}}) {
        QFrame* frame = plainCard(QString::fromLatin1(title), QString(), card, 14, 6);
        *label = new QLabel(QStringLiteral("\u2014"));
        (*label)->setStyleSheet(QString::fromLatin1(kStabilityValueStyle));
        card->addWidget(*label);
        values->addWidget(frame, 1);
    }
    // The two cards have stretch 1 each and the empty space 2, so each card gets about a quarter
    // of the row and the right half stays free.
    values->addStretch(2);
    layout->addLayout(values);
    layout->addWidget(plainCard(QStringLiteral("Acoustic Modes"),
                                QStringLiteral("First longitudinal (1L), first and second tangential (1T/2T), and first "
                                               "radial (1R) modes computed from Bessel function zeros applied to the "
                                               "solved chamber geometry."),
                                card));
    // Four rows for the modes named in the subtitle: 1L, 1T, 2T and 1R.
    p.acousticModesTable = makeResultTable(4,
                                           {QStringLiteral("Mode"), QStringLiteral("Frequency (Hz)"),
                                            QStringLiteral("Period (ms)"), QStringLiteral("Coupling Flag")},
                                           160);
    card->addWidget(p.acousticModesTable);
    layout->addWidget(plainCard(QStringLiteral("Analysis Notes"), QString(), card));
    p.stabilityNotesEdit = textPane(120);
    card->addWidget(p.stabilityNotesEdit);
    layout->addStretch(1);
    return page;
}

// Creates the status line and the three export buttons. No click handler is attached here; the
// buttons are reached through their pointers in the struct.
QWidget* exportsSection(LiquidReviewPages& p)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = sectionPage(layout);
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Exports"),
                             QStringLiteral("Generate reports and CAD geometry from the current solved result."), body));
    p.exportsStatusLabel = new QLabel(QStringLiteral("Solve the engine to enable exports."));
    p.exportsStatusLabel->setWordWrap(true);
    p.exportsStatusLabel->setStyleSheet(QString::fromLatin1(kGreyLabelStyle));
    body->addWidget(p.exportsStatusLabel);
    auto* buttons = new QHBoxLayout;
    p.reportPdfButton = new QPushButton(QStringLiteral("Report PDF\u2026"));
    p.reportPngsButton = new QPushButton(QStringLiteral("Report PNGs\u2026"));
    p.dxfButton = new QPushButton(QStringLiteral("DXF geometry\u2026"));
    for (QPushButton* b : {p.reportPdfButton, p.reportPngsButton, p.dxfButton})
        buttons->addWidget(b);
    // Takes up the spare width, so the buttons stay together at the left at their natural size
    // instead of being spread across the card.
    buttons->addStretch(1);
    body->addLayout(buttons);
    auto* note = new QLabel(QStringLiteral(
        "PDF includes the solve mode, convergence status, station states, and product-species / transport "
        "availability. DXF defaults to compatibility-safe (LINE/ARC + polyline divergent); the entity mode and units "
        "are chosen in the DXF dialog. Stale results require confirmation before any export."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#8e8e93; font-size:11px; background:transparent;"));
    body->addWidget(note);
    layout->addStretch(1);
    return page;
}

} // namespace

// A null pixmap is accepted without complaint. The size and paint methods each test for it.
AspectRatioPixmapWidget::AspectRatioPixmapWidget(const QPixmap& pixmap) : pixmap_(pixmap) {}
AspectRatioPixmapWidget::~AspectRatioPixmapWidget() = default;

// A fixed preferred size, independent of the pixmap. The real proportions enter through
// heightForWidth.
QSize AspectRatioPixmapWidget::sizeHint() const { return QSize(560, 380); }

// Layouts consult heightForWidth only when this returns true, so with a null pixmap the widget is
// laid out like an ordinary one from its size hint.
bool AspectRatioPixmapWidget::hasHeightForWidth() const { return !pixmap_.isNull(); }

// Scales the pixmap's height by the ratio of the given width to the pixmap's width. A 1600 x 900
// pixmap at width 800 gives 450; at width 400 it gives 225, which the floor raises to 300.
int AspectRatioPixmapWidget::heightForWidth(int width) const
{
    // Also keeps the division below from having a zero divisor.
    if (pixmap_.isNull() || pixmap_.width() <= 0)
        return QWidget::heightForWidth(width);
    // The conversion to double matters: in integer arithmetic 900 / 1600 would be 0, and any
    // landscape pixmap would collapse to the 300 px floor. lround returns long, hence the cast
    // before std::max, which needs both arguments of one type.
    const long h = std::lround(double(pixmap_.height()) / double(pixmap_.width()) * double(width));
    return std::max(300, int(h));
}

// Draws the pixmap as large as fits, centred, inside a 4 px margin. In an 808 x 608 widget the
// available area is 800 x 600, so a 1600 x 900 pixmap becomes 800 x 450 with its corner at (4,
// 79).
void AspectRatioPixmapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Done before the null test, so a missing pixmap still leaves a clean white panel. It also
    // fills the bands left over when the widget's proportions differ from the pixmap's.
    painter.fillRect(rect(), Qt::white);
    if (pixmap_.isNull())
        return;
    const QSize available(width() - 8, height() - 8);
    // Computes just a size. The stored pixmap is scaled afresh from full resolution on each paint,
    // so repeated resizing doesn't degrade the image.
    const QSize scaled = pixmap_.size().scaled(available, Qt::KeepAspectRatio);
    const QPoint origin((available.width() - scaled.width()) / 2 + 4, (available.height() - scaled.height()) / 2 + 4);
    painter.drawPixmap(QRect(origin, scaled), pixmap_);
}

// Common setup for the result tables of all sections. The column count comes from the header list,
// so adding a header is enough to add a column; code that fills cells by column index must then
// follow.
QTableWidget* makeResultTable(int rows, const QStringList& headers, int minimumHeight)
{
    auto* table = new QTableWidget(rows, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    // Columns divide the full width equally, and in this mode the user can't drag them to another
    // size.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    // Together with the edit triggers below this makes the table display-only: cells can be
    // neither selected nor edited by the user, while code can still set their contents.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setMinimumHeight(minimumHeight);
    uiKeepStretchedHeadersWhole(table);
    uiWrapCellTexts(table);
    return table;
}

// Returns a widget without a parent that the caller must take over. The pointers stored in p refer
// to children of that widget, so they dangle once it is deleted, and a second call overwrites them
// with those of the new page.
QWidget* buildReviewPage(LiquidReviewPages& p, const ThemeTokens& tokens, const QString& diagramPath)
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    p.reviewStaleBanner = new QLabel(QStringLiteral(
        "\u26a0  Results stale \u2014 re-solve required. These results were calculated from previous inputs and may "
        "not match the current setup."));
    p.reviewStaleBanner->setWordWrap(true);
    // %1 appears twice, and arg replaces both occurrences, so the text and the border share the
    // warning colour while %2 sets the background.
    p.reviewStaleBanner->setStyleSheet(
        QStringLiteral("color:%1; background:%2; border:1px solid %1; border-radius:8px; padding:10px 14px; font-weight:600;")
            .arg(tokens.warning.name(), tokens.warningBackground.name()));
    // An explicitly hidden child stays hidden when its parent is shown and takes no room in the
    // layout. The banner therefore appears only after something calls show on it.
    p.reviewStaleBanner->hide();
    layout->addWidget(p.reviewStaleBanner);
    QVBoxLayout* header = nullptr;
    auto* headerCard = new QFrame;
    headerCard->setObjectName(QStringLiteral("card"));
    header = new QVBoxLayout(headerCard);
    header->setContentsMargins(18, 16, 18, 16);
    header->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Review"));
    title->setObjectName(QStringLiteral("cardTitle"));
    header->addWidget(title);
    layout->addWidget(headerCard);

    auto* sections = row();
    auto* nav = new QWidget;
    nav->setObjectName(QStringLiteral("appRoot"));
    // The navigation column stays between 280 and 320 px, and the stack, added with stretch 1,
    // receives the remaining width.
    nav->setMinimumWidth(280);
    nav->setMaximumWidth(320);
    auto* navLayout = new QVBoxLayout(nav);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(12);
    QVBoxLayout* body = nullptr;
    navLayout->addWidget(uiCard(QStringLiteral("Sections"), QString(), body));
    p.sectionList = new QListWidget;
    // The row number doubles as the page index in the stack, so row 3, Thermochemistry, must open
    // the fourth page. Insert, remove or move an entry here and in the page list below together.
    p.sectionList->addItems({QStringLiteral("Solve summary"), QStringLiteral("Performance"), QStringLiteral("Geometry"),
                             QStringLiteral("Thermochemistry"), QStringLiteral("Injector"), QStringLiteral("Thermal"),
                             QStringLiteral("Stability"), QStringLiteral("Exports")});
    p.sectionList->setSelectionMode(QAbstractItemView::SingleSelection);
    p.sectionList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    p.sectionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.sectionList->setMinimumHeight(360);
    p.sectionList->setSpacing(4);
    body->addWidget(p.sectionList);
    navLayout->addStretch(1);
    sections->addWidget(nav);
    auto* stack = new QStackedWidget;
    // A braced list is evaluated left to right, so the builders run in the order written and the
    // pages get indexes 0 to 7. All sections are built up front, which means their struct members
    // are set even for pages the user hasn't opened.
    for (QWidget* page : {summarySection(p), performanceSection(p), geometrySection(p, diagramPath),
                          thermochemistrySection(p), injectorSection(p), thermalSection(p), stabilitySection(p),
                          exportsSection(p)})
        stack->addWidget(page);
    sections->addWidget(stack, 1);
    layout->addLayout(sections, 1);
    // Passing stack as the context object drops the connection when the stack is destroyed, so the
    // captured pointer isn't used after that.
    QObject::connect(p.sectionList, &QListWidget::currentRowChanged, stack, [stack](int r) {
        // The list reports row -1 when it has no current item, for example after being cleared;
        // the page on display then stays as it is.
        if (r >= 0 && r < stack->count())
            stack->setCurrentIndex(r);
    });
    // The stack already shows its first page, since the first widget added becomes current. This
    // call highlights the matching row so that list and page agree from the start.
    p.sectionList->setCurrentRow(0);
    return root;
}

} // namespace thlm
