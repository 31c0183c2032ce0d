// The Flight tab's frame: the results header, the four inner pages, the launch replay with its
// controls, the vehicle section card and the Dispersion card, and the inner tabs' size policies.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "pages/flight/dispersion_view.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flight_results_page.h"
#include "pages/flight/launch_view.h"
#include "pages/flight/text_table.h"
#include "pages/flight/vehicle_scene_state.h"
#include "pages/flight/vehicle_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace thlm {

namespace {

// The label is made without a parent; the layout it is added to hands it to that layout's widget,
// which then owns it.
QLabel* subtitleLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("cardSubtitle"));
    return label;
}

QPushButton* toolButton(const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

// The page of the current tab is as tall as it needs; the others take no room.
void applyFlightPagePolicies(QTabWidget* tabs)
{
    // A tab widget sizes itself for the largest of its pages, and an ignored policy takes a page
    // out of that. With four tabs and index 2 current, pages 0, 1 and 3 are ignored. The policies
    // depend on the current tab, so they must be set again at each change.
    for (int i = 0; i < tabs->count(); ++i) {
        const QSizePolicy::Policy policy = i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        if (QWidget* page = tabs->widget(i))
            page->setSizePolicy(policy, policy);
    }
}

} // namespace

// Needs flightPages to exist. The cards are built first, then the tabs, and the signals are
// connected last, so nothing set while building reaches the handlers. What those signals would
// have done for the first tab is therefore done by hand.
QWidget* MainWindow::buildFlightTab()
{
    FlightPages& f = *flightPages;
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    f.root = root;
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(4, 6, 4, 0);
    rootLayout->setSpacing(8);
    QVBoxLayout* launchLayout = nullptr;
    QVBoxLayout* resultsLayout = nullptr;
    QVBoxLayout* dispersionLayout = nullptr;
    // Each call hands back, through its argument, the layout that the page's cards go into.
    QWidget* launchPage = makeScrollPage(launchLayout);
    QWidget* resultsPage = makeScrollPage(resultsLayout);
    QWidget* dispersionPage = makeScrollPage(dispersionLayout);
    f.launchRecoveryPage = launchPage;
    f.flightResultsPage = resultsPage;
    f.dispersionPage = dispersionPage;

    // The header: eight tiles, the note and the keep/compare row.
    f.flightResultsHeader = new QWidget;
    auto* headerLayout = new QVBoxLayout(f.flightResultsHeader);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    // The tiles and the note are the results page's; it fills them.
    if (!flightResults)
        flightResults = std::make_unique<FlightResultsPage>();
    // The results page object must exist by now, because this call fills in its tiles and the
    // cards further down belong to the same object.
    headerLayout->addWidget(buildFlightResultsHeader(*flightResults));
    headerLayout->addWidget(buildKeepCompareRow(QStringLiteral("flightKeepRow")));
    rootLayout->addWidget(f.flightResultsHeader);

    // Card "Launch": the replay and its controls.
    QVBoxLayout* body = nullptr;
    // Each uiCard call points body at the new card's layout, and the same variable serves three
    // cards in turn. Everything for one card must be added before the next call, or it lands in
    // the wrong card.
    QWidget* launchCard =
        uiCard(QStringLiteral("Launch"),
               QStringLiteral("The flight to scale. Scroll to zoom, drag to look around; close in, the vehicle is drawn in "
                              "section as it is at that instant."),
               body);
    f.launchView = new LaunchView;
    f.launchView->setMinimumHeight(520);
    body->addWidget(f.launchView);
    auto* replayRow = new QHBoxLayout;
    f.launchPlayButton = new QPushButton(QStringLiteral("Play"));
    f.launchTimeSlider = new QSlider(Qt::Horizontal);
    // The slider counts thousandths of the flight, not seconds, so its range need not change with
    // the scene: in an 80 s flight one step is 0.08 s.
    f.launchTimeSlider->setRange(0, 1000);
    f.launchSpeedCombo = new QComboBox;
    f.launchSpeedCombo->setToolTip(QStringLiteral("Playback speed against flight time."));
    // The factor is stored as the item's data and read back from there, so the text can change
    // freely. Only the first entry spells out std::pair; the others take their type from it. Index
    // 1, set below, is real time.
    for (const auto& [text, factor] : {std::pair{"0.25 x", 0.25}, {"1 x", 1.0}, {"4 x", 4.0}, {"16 x", 16.0}})
        f.launchSpeedCombo->addItem(QString::fromLatin1(text), factor);
    f.launchSpeedCombo->setCurrentIndex(1);
    auto* wholeFlight = toolButton(QStringLiteral("Whole flight"), QString());
    auto* vehicleButton = toolButton(QStringLiteral("Vehicle"), QString());
    auto* sectionButton = toolButton(
        QStringLiteral("Section"),
        QStringLiteral("Close in on the vehicle: its section at this instant, grain and tank as the burn has left them."));
    auto* motorButton =
        toolButton(QStringLiteral("Motor"), QStringLiteral("Close in on the motor: grain, case and nozzle at this instant."));
    auto* flowButton = toolButton(
        QStringLiteral("Solve the flow"),
        QStringLiteral("Solves the motor's flow at instants through the burn, at the altitude reached: the port, the "
                       "nozzle and the plume. Shown in the vehicle and behind it. About a minute."));
    auto* videoButton = toolButton(
        QStringLiteral("Launch video\u2026"),
        QStringLiteral("An MP4 of the launch with a set camera: the pad, the motor close in through the early burn (with "
                       "its flow, when solved), the vehicle to burnout, then the whole flight."));
    replayRow->addWidget(f.launchPlayButton);
    replayRow->addWidget(f.launchTimeSlider, 1);
    replayRow->addWidget(f.launchSpeedCombo);
    for (QPushButton* button : {wholeFlight, vehicleButton, sectionButton, motorButton, flowButton, videoButton})
        replayRow->addWidget(button);
    body->addLayout(replayRow);
    resultsLayout->addWidget(launchCard);

    // Card "Vehicle": the section view, its instant slider and the nine readouts.
    f.vehicleSectionCard =
        uiCard(QStringLiteral("Vehicle"), QStringLiteral("Section through the axis, to scale. Stations from the nose tip."),
               body);
    f.vehicleView = new VehicleView;
    body->addWidget(f.vehicleView);
    auto* instantRow = new QHBoxLayout;
    f.vehicleTimeSlider = new QSlider(Qt::Horizontal);
    f.vehicleTimeSlider->setRange(0, 1000);
    // Stays disabled until updateVehicleView finds a state that allows it.
    f.vehicleTimeSlider->setEnabled(false);
    f.vehicleTimeSlider->setToolTip(QStringLiteral("After a solve: the vehicle at any instant of the ascent."));
    instantRow->addWidget(subtitleLabel(QStringLiteral("Lift-off")));
    instantRow->addWidget(f.vehicleTimeSlider, 1);
    instantRow->addWidget(subtitleLabel(QStringLiteral("Apogee")));
    body->addLayout(instantRow);
    auto* readouts = new QGridLayout;
    readouts->setHorizontalSpacing(18);
    readouts->setVerticalSpacing(1);
    // The order is a contract: updateVehicleView fills the labels by position from the card
    // state's readouts, so a title moved or added here needs the same change there.
    const QStringList readoutTitles = {QStringLiteral("Time"),         QStringLiteral("Altitude"),
                                       QStringLiteral("Airspeed"),     QStringLiteral("Mach"),
                                       QStringLiteral("Mass"),         QStringLiteral("Centre of gravity"),
                                       QStringLiteral("Centre of pressure"), QStringLiteral("Margin"),
                                       QStringLiteral("Drag coefficient")};
    // Emptied first, so that building the tab again does not leave pointers to earlier labels at
    // the front of the list.
    f.vehicleReadoutLabels.clear();
    for (int i = 0; i < readoutTitles.size(); ++i) {
        // A dash stands in each readout until updateVehicleView writes a value.
        auto* value = new QLabel(QStringLiteral("\u2013"));
        value->setObjectName(QStringLiteral("cardTitle"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* title = new QLabel(readoutTitles[i]);
        title->setObjectName(QStringLiteral("metricTitle"));
        readouts->addWidget(value, 0, i);
        readouts->addWidget(title, 1, i);
        f.vehicleReadoutLabels.append(value);
    }
    body->addLayout(readouts);
    f.vehicleViewNote = new QLabel;
    f.vehicleViewNote->setObjectName(QStringLiteral("cardSubtitle"));
    f.vehicleViewNote->setWordWrap(true);
    // Hidden while empty, so it takes no room; updateVehicleView shows it when there is a note.
    f.vehicleViewNote->hide();
    body->addWidget(f.vehicleViewNote);

    // The Launch and recovery page: the two input cards, the vehicle actions and the parts box.
    QWidget* builderCard = buildVehicleBuilderCard();
    launchLayout->addWidget(buildFlightLaunchCard());
    launchLayout->addWidget(buildFlightStageCard());
    QWidget* vehicleCard =
        uiCard(QStringLiteral("Vehicle"), QStringLiteral("Lay out, size, draw and fly the vehicle."), body);
    auto* studioRow = new QHBoxLayout;
    studioRow->addWidget(subtitleLabel(QStringLiteral("The vehicle is edited in Vehicle Studio (3-D view, undo).")));
    auto* openStudio = new QPushButton(QStringLiteral("Open Vehicle Studio"));
    openStudio->setObjectName(QStringLiteral("flightOpenVehicleStudio"));
    studioRow->addWidget(openStudio);
    studioRow->addStretch();
    body->addLayout(studioRow);
    // This function does not make the actions box, so one of the build calls above this line, or
    // something before them, must have set it.
    body->addWidget(f.vehicleActionsBox);
    f.vehicleTablesToggle = new QToolButton;
    f.vehicleTablesToggle->setObjectName(QStringLiteral("vehicleTablesToggle"));
    f.vehicleTablesToggle->setCheckable(true);
    f.vehicleTablesToggle->setText(QStringLiteral("Vehicle parts as a table"));
    f.vehicleTablesToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The right arrow, the unchecked button and the hidden box below all say closed, and have to
    // agree at the start because the toggled signal has not fired.
    f.vehicleTablesToggle->setArrowType(Qt::RightArrow);
    f.vehicleTablesToggle->setAutoRaise(true);
    QFont bold = f.vehicleTablesToggle->font();
    bold.setWeight(QFont::Bold);
    f.vehicleTablesToggle->setFont(bold);
    f.vehicleTablesToggle->setToolTip(
        QStringLiteral("The vehicle's parts as fields and tables, and its section drawing. The same vehicle as Vehicle "
                       "Studio's; an edit in either is the other's."));
    body->addWidget(f.vehicleTablesToggle);
    launchLayout->addWidget(vehicleCard);
    f.vehicleTablesBox = new QWidget;
    f.vehicleTablesBox->setObjectName(QStringLiteral("vehicleTablesBox"));
    auto* tablesLayout = new QVBoxLayout(f.vehicleTablesBox);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    tablesLayout->setSpacing(12);
    tablesLayout->addWidget(f.vehicleSectionCard);
    tablesLayout->addWidget(builderCard);
    f.vehicleTablesBox->hide();
    launchLayout->addWidget(f.vehicleTablesBox);
    launchLayout->addStretch();

    // The Flight results page's cards under the replay, and the Dispersion card, are the results
    // page's own.
    f.flightResultsHost = new QWidget;
    f.flightResultsHost->setObjectName(QStringLiteral("flightResultsHost"));
    f.flightResultsHostLayout = new QVBoxLayout(f.flightResultsHost);
    f.flightResultsHostLayout->setContentsMargins(0, 0, 0, 0);
    f.flightResultsHostLayout->setSpacing(12);
    resultsLayout->addWidget(f.flightResultsHost);
    f.flightResultsHostLayout->addWidget(buildFlightResultsCards());
    // Comes after the cards have been added, so that the host already holds them.
    watchBuiltVehicle(*flightResults, f.flightResultsHost);
    resultsLayout->addStretch();
    dispersionLayout->addWidget(buildFlightDispersionCard());
    dispersionLayout->addStretch();
    // The dispersion fields are reached through both objects, which point to the same widgets. The
    // copies are taken after the dispersion card is built; before it, the pointers would not yet
    // be those of the new card.
    const FlightResultsPage& r = *flightResults;
    f.dispersionWindSpeedEdit = r.dispersionWindSpeedEdit;
    f.dispersionWindDirectionEdit = r.dispersionWindDirectionEdit;
    f.dispersionThrustEdit = r.dispersionThrustEdit;
    f.dispersionDragEdit = r.dispersionDragEdit;
    f.dispersionMassEdit = r.dispersionMassEdit;
    f.dispersionRailAngleEdit = r.dispersionRailAngleEdit;
    f.dispersionFlightsSpin = r.dispersionFlightsSpin;
    f.dispersionNote = r.dispersionNote;
    f.dispersionView = r.dispersionView;

    // The Aerodynamics card goes to Vehicle Studio, so it is made before the studio's page.
    f.aeroCard = buildAerodynamicsCard();
    flightTabs = new QTabWidget;
    flightTabs->setDocumentMode(true);
    // The tab titles also serve as keys: the header rule, the studio sync and the motor captures
    // compare them as text. A title changed here must be changed in those places too.
    flightTabs->addTab(buildVehicleStudioPage(), QStringLiteral("Vehicle Studio"));
    flightTabs->addTab(launchPage, QStringLiteral("Launch and recovery"));
    flightTabs->addTab(resultsPage, QStringLiteral("Flight results"));
    flightTabs->addTab(dispersionPage, QStringLiteral("Dispersion"));
    // Tool tips go by index, so they follow the order of the addTab calls above.
    flightTabs->setTabToolTip(0, QStringLiteral("The vehicle in 3-D: its parts as a tree, each part's values, undo and "
                                                "redo, and the wind tunnel (the 3-D CFD) on the vehicle as edited."));
    flightTabs->setTabToolTip(1, QStringLiteral("The launch site, the wind, the recovery and a second stage; laying out, "
                                                "sizing and drawing the vehicle; and its parts as a table."));
    flightTabs->setTabToolTip(2, QStringLiteral("The flight solved: the launch to scale, mass and stability, trajectory, "
                                                "loads, the flight table, sensitivity, and the warnings."));
    flightTabs->setTabToolTip(3, QStringLiteral("The vehicle flown many times with its inputs spread about their values."));
    // The first tab added became current before currentChanged was connected, so the policies, and
    // the header's visibility below, are set here once.
    applyFlightPagePolicies(flightTabs);
    // The tiles belong to a solved flight, so only the two result pages show them. The titles are
    // read at the time of the call, and an index of -1 gives an empty title and hides the header.
    const auto headerShownFor = [this](int index) {
        const QString text = flightTabs->tabText(index);
        return text == QLatin1String("Flight results") || text == QLatin1String("Dispersion");
    };
    f.flightResultsHeader->setVisible(headerShownFor(flightTabs->currentIndex()));
    rootLayout->addWidget(flightTabs, 1);

    // Wiring.
    connect(f.launchPlayButton, &QPushButton::clicked, this, [this]() {
        FlightPages& p = *flightPages;
        // The button text is taken from the view's state after the request, not from the request
        // itself, so the two agree even if the view does not start.
        p.launchView->setPlaying(!p.launchView->isPlaying());
        p.launchPlayButton->setText(p.launchView->isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    });
    // Turns thousandths into seconds: 250 in an 80 s flight is 20 s. Moves made by the replay
    // itself are left out through launchSliderSyncing.
    connect(f.launchTimeSlider, &QSlider::valueChanged, this, [this](int v) {
        FlightPages& p = *flightPages;
        if (!p.launchSliderSyncing)
            p.launchView->setTime(p.launchView->length() * v / 1000.0);
    });
    connect(f.launchSpeedCombo, &QComboBox::currentIndexChanged, this, [this]() {
        FlightPages& p = *flightPages;
        p.launchView->setPlaybackSpeed(p.launchSpeedCombo->currentData().toDouble());
    });
    // The view reports its time here, and the slider and the button follow it.
    f.launchView->setTimeCallback([this](double t) {
        FlightPages& p = *flightPages;
        if (!p.launchTimeSlider)
            return;
        // setValue emits valueChanged at once. Without the flag the rounded position would go back
        // to the view: 20.03 s of 80 s rounds to 250, which is 20.00 s, and playback would be
        // pulled back.
        p.launchSliderSyncing = true;
        // The lower bound on the length avoids a division by zero when there is no flight; time 0
        // then gives position 0.
        p.launchTimeSlider->setValue(int(std::lround(t * 1000.0 / std::max(p.launchView->length(), 1e-9))));
        // Set here as well as on a click, because playback can also stop without one.
        p.launchPlayButton->setText(p.launchView->isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"));
        p.launchSliderSyncing = false;
    });
    connect(wholeFlight, &QPushButton::clicked, this, [this]() { flightPages->launchView->fitFlight(); });
    connect(vehicleButton, &QPushButton::clicked, this, [this]() { flightPages->launchView->showVehicle(4.0); });
    connect(sectionButton, &QPushButton::clicked, this, [this]() { flightPages->launchView->showVehicle(1.25); });
    connect(motorButton, &QPushButton::clicked, this, [this]() { flightPages->launchView->showMotor(); });
    connect(flowButton, &QPushButton::clicked, this, [this]() { solveLaunchFlowFromUi(); });
    connect(videoButton, &QPushButton::clicked, this, [this]() { exportLaunchVideoFromUi(); });
    connect(f.vehicleTimeSlider, &QSlider::valueChanged, this, [this]() { updateVehicleView(); });
    connect(openStudio, &QPushButton::clicked, this, [this]() { showVehicleStudio(); });
    connect(f.vehicleTablesToggle, &QToolButton::toggled, this, [this](bool on) { setVehicleTablesOpen(on); });
    // Entering the studio brings it up to date with the project, so edits made on the other pages
    // show there. The policies are renewed at each change, since the page that needs room is now
    // another one.
    connect(flightTabs, &QTabWidget::currentChanged, this, [this, headerShownFor](int index) {
        applyFlightPagePolicies(flightTabs);
        flightPages->flightResultsHeader->setVisible(headerShownFor(index));
        if (flightTabs->tabText(index) == QLatin1String("Vehicle Studio"))
            syncStudioFromProject();
        updateStateRow();
    });
    return root;
}

// Draws the vehicle from a copy of the project with the current field values read into it, so an
// edit shows at once while the project itself stays unchanged. Runs on each slider move as well as
// after an edit.
void MainWindow::updateVehicleView()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleView)
        return;
    ProjectData shown = project;
    readFlightInputs(shown.flight);
    // An attempted flight is enough, even when it was not solved; without one the card state gets
    // no result and works from the inputs alone.
    const bool solved = hasResult && lastResult.flight.attempted;
    const VehicleCardState state = vehicleCardState(shown, solved ? &lastResult : nullptr, resultsStale,
                                                    f.vehicleTimeSlider ? f.vehicleTimeSlider->value() : 0);
    f.vehicleView->setScene(state.scene);
    f.vehicleView->fitHeight();
    if (f.vehicleTimeSlider)
        f.vehicleTimeSlider->setEnabled(state.sliderEnabled);
    // Stops at the shorter of the two lists, so a label without a readout keeps its text.
    for (int i = 0; i < f.vehicleReadoutLabels.size() && i < state.readouts.size(); ++i)
        f.vehicleReadoutLabels[i]->setText(state.readouts[i]);
    if (f.vehicleViewNote) {
        f.vehicleViewNote->setText(state.note);
        f.vehicleViewNote->setVisible(!state.note.isEmpty());
    }
    // The mass and stability tables of "Mass and stability" show the same instant's vehicle.
    if (flightResults) {
        fillTextTable(flightResults->massTable, state.massRows);
        fillTextTable(flightResults->stabilityTable, state.stabilityRows);
    }
}

// Starts from an empty scene with a message and replaces it only when the last flight may be
// shown. Either way the view is stopped and given the scene, so an old flight does not stay on
// screen.
void MainWindow::updateLaunchReplay()
{
    FlightPages& f = *flightPages;
    if (!f.launchView)
        return;
    // The replay shows the flight as last solved, not the inputs being edited, and only while it
    // is current: a stale flight gets the empty scene and its message.
    const FlightResult& flight = lastResult.flight;
    // A stored result is not enough: an edit since the solve, a liquid engine or a flight that did
    // not solve all leave the empty scene.
    const bool current = hasResult && !resultsStale && lastResult.summary.engineType != EngineType::Liquid &&
                         flight.attempted && flight.solved;
    LaunchScene scene;
    scene.message = QStringLiteral("Solve to fly it, then watch the launch here.");
    if (current) {
        // Replaces the whole scene, the message included, so the launch flow has to be added after
        // it.
        scene = launchSceneFor(solvedProject, lastResult);
        // The launch flow goes in only while it belongs to this motor and flight; it stays held.
        if (f.flows.launchFlow && launchFlowKey() == f.flows.launchFlowSolvedKey)
            scene.launchFlow = f.flows.launchFlow;
    }
    // Playback stops before the scene changes, so the new flight does not start running partway;
    // it is then framed whole and set to time 0.
    f.launchView->setPlaying(false);
    f.launchView->setScene(scene);
    if (scene.ok) {
        f.launchView->fitFlight();
        f.launchView->setTime(0.0);
    }
}

void MainWindow::vehicleInputEdited()
{
    // Writing a project into the fields can fire the same change signals as typing. Without this
    // check, loading a project would mark the case as edited and its results as stale.
    if (applyingProjectToUi)
        return;
    updateVehicleView();
    markCaseDirty();
    markResultsStale();
}

} // namespace thlm
