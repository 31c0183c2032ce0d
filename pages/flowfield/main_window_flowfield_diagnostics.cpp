// The diagnostics the Flowfield Studio page hosts beside its status cards: the verification box,
// the boundary summary, the capability list and the analysis workspace, each a read-only view in
// its slot, refreshed from the page's state with the cards; and the mesh-trust capture with the
// ambient/altitude study under the cards.
#include "ui/simple_line_chart.h"
#include "pages/flowfield_status/html_view_update.h"
#include "app/window/main_window.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_page_hosts.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_status/boundary_summary.h"
#include "pages/flowfield_status/capability_status.h"
#include "pages/flowfield_status/diagnostics_workspace.h"
#include "pages/flowfield_status/verification_status.h"
#include "pages/flowfield_status/ambient_study_dialog.h"
#include "pages/flowfield_status/flowfield_ambient_study_card.h"
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"
#include "pages/flowfield_status/flowfield_status_cards.h"
#include "export/mesh_trust_source_key.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "ui/field_reading.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace thlm {
namespace {

// What the host callbacks and the button handlers share. The widget pointers are not owned here:
// Qt's parent widgets own them, and one stays null when its slot was not offered, which the
// refresh functions test for. The captured levels, by contrast, are stored here and are gone once
// the last holder lets go.
struct FlowfieldDiagnosticsViews {
    QTextEdit* verification = nullptr;
    QTextEdit* boundary = nullptr;
    QTextEdit* capability = nullptr;
    FlowfieldDiagnosticsWidgets analysis;
    FlowfieldStatusCards trustCards;  // mission control and mesh trust, which show the captured levels
    std::vector<MeshTrustLevel> levels;  // in capture order, one per mesh size
};

// Gathers the state of the shown result for the cards. It asks whether the view has a field it can
// render, whereas the panels further down ask whether the 2D view mode is the current one; the two
// answers can differ.
FlowfieldCardFlags cardFlags(const FlowfieldPages& f)
{
    const bool eulerShown = f.view && f.view->hasRenderableEulerField();
    return flowfieldCardFlags(eulerShown, f.result, f.resultStale, f.transientResultLoaded);
}

// Redraws the cards that depend on the captured levels. It runs after each capture and clear as
// well as on every status refresh, since nothing else tells the cards that the list has changed.
void refreshTrustCards(MainWindow& window, const FlowfieldDiagnosticsViews& views)
{
    if (!window.flowfieldPage)
        return;
    const FlowfieldPages& f = *window.flowfieldPage;
    updateFlowfieldStatusCards(views.trustCards, f.result, f.mesh, cardFlags(f), views.levels);
}

// Builds the message but leaves showing it to the window's flowfieldMessageBox, so that both uses
// below go through one place. The return value is the button chosen, which the caller compares
// with a standard button.
int askOrInform(MainWindow& window, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, QStringLiteral("Mesh trust"), text, buttons, &window);
    box.setDefaultButton(defaultButton);
    return window.flowfieldMessageBox(box);
}

// Adds the present solve to the list of captured levels. It refuses first, then asks about a stale
// result, and changes the list only after both have passed, so a refused or cancelled capture
// leaves the earlier levels as they were.
void captureMeshTrust(MainWindow& window, FlowfieldDiagnosticsViews& views)
{
    if (!window.flowfieldPage)
        return;
    const FlowfieldPages& f = *window.flowfieldPage;
    const bool eulerShown = f.view && f.view->hasRenderableEulerField();
    const QString refusal = meshTrustCaptureRefusal(eulerShown, f.result, f.transientResultLoaded);
    if (!refusal.isEmpty()) {
        askOrInform(window, QMessageBox::Information, refusal, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Either flag is enough: the flow result may be out of date itself, or the engine result it
    // was built on may be. The combined value is also stored with the level.
    const bool stale = f.resultStale || window.resultsStale;
    if (stale &&
        askOrInform(window, QMessageBox::Question,
                    QStringLiteral("The current solve is STALE (inputs changed since it ran). Capturing a stale result will be "
                                   "flagged as such in the comparison. Re-solve first?\n\nCapture anyway (Yes) or cancel (No)?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    MeshTrustLevel level = eulerMeshTrustLevel(f.result, f.mesh, meshTrustCaptureLabel(f.mesh), stale);
    // The key is made from the project and settings the solve was run with, not from what the
    // controls show now. For a stale capture these differ, and the key must identify the inputs
    // that produced the numbers.
    level.sourceKey = meshTrustSourceKey(window.solvedProject, f.solvedMeshSettings, f.result, f.solvedSettings);
    captureMeshTrustLevel(views.levels, level);
    refreshTrustCards(window, views);
}

// Opens the study for the shown result. The page is built even when there is nothing to tabulate;
// the flags are passed along so that the text can explain why.
void showAmbientStudy(MainWindow& window)
{
    if (!window.flowfieldPage)
        return;
    const FlowfieldPages& f = *window.flowfieldPage;
    const FlowfieldCardFlags flags = cardFlags(f);
    const QString html = buildFlowfieldAmbientStudyHtml(f.result, flags.hasResult, flags.stale, flags.transientPlayback);
    // The study is computed for this test only if a fresh steady result is on show. The answer
    // tells the dialog whether there are rows to export.
    const bool hasRows = flags.hasResult && !flags.stale && !f.transientResultLoaded &&
                         !eulerAmbientAltitudeStudy(f.result).empty();
    // The window's own export: the gate's stale question and mark, its caption and file name.
    MainWindow* w = &window;
    // The pointer is captured by value, so the callback does not refer to this function's locals,
    // which are gone while the dialog is still open. The window is passed as the dialog's parent.
    const auto exportCsv = [w] { w->exportFlowfieldAmbientStudyCsv(); };
    QDialog* dialog = makeFlowfieldAmbientStudyDialog(&window, html, hasRows, exportCsv);
    // open() returns at once and leaves the dialog on screen, so no code here can delete it
    // afterwards. This attribute makes Qt free it on closing; without it each use would leave a
    // hidden dialog behind until the window goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// "Capture this solve" and "Clear" under the mesh-trust card, "Ambient / Altitude Study…" under
// the monitor.
void addTrustAndStudyButtons(MainWindow& window, const FlowfieldCardSlots& cardSlots,
                             const std::shared_ptr<FlowfieldDiagnosticsViews>& views)
{
    MainWindow* w = &window;
    // Each slot is optional, and its buttons are left out when it is absent. The object names set
    // below let other code find the buttons, so they should not be changed lightly.
    if (cardSlots.meshTrust) {
        auto* row = new QHBoxLayout;
        auto* capture = new QPushButton(QStringLiteral("Capture this solve"));
        capture->setObjectName(QStringLiteral("flowfieldMeshTrustCapture"));
        capture->setToolTip(QStringLiteral("Snapshot the current converged solve's QoIs at its mesh resolution. Refine the "
                                           "mesh, re-solve, and capture again to measure how the answer moves with the "
                                           "grid."));
        auto* clear = new QPushButton(QStringLiteral("Clear"));
        clear->setObjectName(QStringLiteral("flowfieldMeshTrustClear"));
        clear->setToolTip(QStringLiteral("Discard all captured mesh-trust levels."));
        auto* csv = new QPushButton(QStringLiteral("Mesh Trust CSV\u2026"));
        csv->setObjectName(QStringLiteral("flowfieldMeshTrustCsv"));
        auto* json = new QPushButton(QStringLiteral("Mesh Trust JSON\u2026"));
        json->setObjectName(QStringLiteral("flowfieldMeshTrustJson"));
        for (QPushButton* button : {capture, clear, csv, json})
            row->addWidget(button);
        // The stretch takes up the spare width, which keeps the four buttons together at the left.
        row->addStretch(1);
        // The button is also the context object of its own connection, so the handler is dropped
        // with the button and cannot run later with a stale window pointer.
        QObject::connect(csv, &QPushButton::clicked, csv, [w] { w->exportFlowfieldMeshTrustCsv(); });
        QObject::connect(json, &QPushButton::clicked, json, [w] { w->exportFlowfieldMeshTrustJson(); });
        cardSlots.meshTrust->addLayout(row);
        // The handler holds the shared pointer by value. The captured levels therefore live at
        // least as long as the button, even if the host callbacks are replaced.
        QObject::connect(capture, &QPushButton::clicked, capture, [w, views] { captureMeshTrust(*w, *views); });
        QObject::connect(clear, &QPushButton::clicked, clear, [w, views] {
            views->levels.clear();
            // Emptying the list does not redraw anything, so the cards are refreshed here or they
            // would go on showing the discarded levels.
            refreshTrustCards(*w, *views);
        });
    }
    if (cardSlots.monitor) {
        auto* study = new QPushButton(QStringLiteral("Ambient / Altitude Study…"));
        study->setObjectName(QStringLiteral("flowfieldAmbientStudyButton"));
        study->setToolTip(QStringLiteral("Sea-level \u2192 vacuum thrust, Cf, Isp, expansion regime and a separation screen "
                                         "vs altitude \u2014 an off-design estimate from the solved exit-plane integrals (no "
                                         "CFD re-run)."));
        cardSlots.monitor->addWidget(study);
        QObject::connect(study, &QPushButton::clicked, study, [w] { showAmbientStudy(*w); });
    }
}

// Finds a card that was already placed in the slot, searching by object name below the widget that
// holds the layout. It creates nothing, so the step that builds the cards must have run first;
// otherwise, or without a slot, the result is null.
QTextEdit* slotCard(QVBoxLayout* slot, const char* objectName)
{
    QWidget* holder = slot ? slot->parentWidget() : nullptr;
    return holder ? holder->findChild<QTextEdit*>(QString::fromLatin1(objectName)) : nullptr;
}

// Adds an empty read-only text panel; its content comes later from the refresh. Adding it to the
// layout hands ownership to the slot's widget. Null is returned for an absent slot, and the
// refresh then skips that panel.
QTextEdit* addTextView(QVBoxLayout* slot, const char* objectName)
{
    if (!slot)
        return nullptr;
    auto* view = new QTextEdit;
    view->setObjectName(QString::fromLatin1(objectName));
    view->setReadOnly(true);
    view->setMinimumHeight(220);
    slot->addWidget(view);
    return view;
}

// Starts with headers and no rows, as the refresh fills the table. Selection and editing are
// turned off because it only displays values.
QTableWidget* addTable(QHBoxLayout* row, const char* objectName, const QStringList& headers)
{
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setObjectName(QString::fromLatin1(objectName));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setMinimumHeight(160);
    // The equal stretch factor makes the tables in the row share its width evenly.
    row->addWidget(table, 1);
    return table;
}

// The grid is already installed on its tab page, so adding the chart gives it that page as parent
// and owner; the returned pointer is only for filling it.
SimpleLineChart* addChart(QGridLayout* grid, int row, int column, const char* title)
{
    auto* chart = new SimpleLineChart;
    chart->setMinimumHeight(190);
    chart->setTitle(QString::fromUtf8(title));
    grid->addWidget(chart, row, column);
    return chart;
}

// The "Plots", "Tables" and "Provenance" tabs of the analysis workspace.
FlowfieldDiagnosticsWidgets addAnalysisWorkspace(QVBoxLayout* slot)
{
    FlowfieldDiagnosticsWidgets w;
    // Without a slot all pointers stay at their defaults and no tabs are built.
    if (!slot)
        return w;
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("flowfieldAnalysisTabs"));
    slot->addWidget(tabs);  // in place first: its pages then take their style once
    auto* plots = new QWidget;
    tabs->addTab(plots, QStringLiteral("Plots"));
    auto* grid = new QGridLayout(plots);
    w.residual = addChart(grid, 0, 0, "Euler Residual History");
    w.centerline = addChart(grid, 0, 1, "Centerline Profiles");
    w.wallPressure = addChart(grid, 1, 0, "Wall Pressure");
    w.areaAverage = addChart(grid, 1, 1, "Area-Averaged Axial Profile");
    auto* tables = new QWidget;
    tabs->addTab(tables, QStringLiteral("Tables"));
    auto* row = new QHBoxLayout(tables);
    w.diagnostics = addTable(row, "flowfieldDiagnosticsTable", {QStringLiteral("Diagnostic"), QStringLiteral("Value")});
    w.fieldRange = addTable(row, "flowfieldFieldRangeTable", {QStringLiteral("Field"), QStringLiteral("Minimum"), QStringLiteral("Maximum")});
    w.meshQuality = addTable(row, "flowfieldMeshQualityTable", {QStringLiteral("Mesh quality"), QStringLiteral("Value")});
    // The quasi-1D source summary, written by the page refresh after every engine solve.
    auto* provenance = new QTextEdit;
    // This text is not part of the returned widgets. The installer looks it up by this name and
    // stores it on the page, so the name here and the one used there must stay the same.
    provenance->setObjectName(QStringLiteral("flowfieldProvenanceText"));
    provenance->setReadOnly(true);
    provenance->setMinimumHeight(150);
    tabs->addTab(provenance, QStringLiteral("Provenance"));
    return w;
}

}  // namespace

// Collects the settings as the controls now stand and runs the setup checks on them. The window
// must have a flowfield page, which is dereferenced without a test; refreshStatusPanels checks for
// it before calling. The inputs point into the page and the window and serve this call only.
FlowfieldSetupChecks currentFlowfieldSetupChecks(const MainWindow& window)
{
    const FlowfieldPages& f = *window.flowfieldPage;
    // Without a solved mesh the setup is judged on the page's preview mesh, built once per engine
    // solve, so that a change of a setting never waits for a mesh to be generated.
    FlowfieldSetupInputs setup;
    setup.solution = &f.solution;
    // The mesh of the last solve is preferred, and the preview mesh stands in until there is one.
    // The settings passed next to it are the current ones in both cases.
    setup.meshPreview = f.mesh.valid ? &f.mesh : &f.previewMesh;
    setup.meshSettings = f.meshSettings;
    // The ambient pressure is taken from the project that was solved, not from one being edited,
    // so that it agrees with the engine result passed below. Without a result it is 0.
    setup.ambientPressurePa = window.hasResult ? window.solvedProject.ambientPressurePa : 0.0;
    setup.engineResult = window.hasResult ? &window.lastResult : nullptr;
    setup.extendedOfflineStrategy = comboData(f.strategyCombo, 0) == 2;
    setup.iterationCap = comboData(f.maxItersCombo, 0);
    setup.secondOrder = comboData(f.accuracyCombo, 0) == 1;
    // A page without the viscous check box counts as inviscid.
    setup.laminarViscous = f.viscousCheck && f.viscousCheck->isChecked();
    return flowfieldSetupChecks(setup);
}

namespace {

// The capability, boundary-condition and verification panels: they follow every change of the
// settings, not only a solve.
void refreshStatusPanels(MainWindow& window, const FlowfieldDiagnosticsViews& views)
{
    if (!window.flowfieldPage)
        return;
    const FlowfieldPages& f = *window.flowfieldPage;
    const bool eulerShown = f.view && f.view->currentViewMode() == FlowfieldViewMode::Field2D;
    // Loaded is not enough: with no frames there is nothing to play back, and the panels should
    // then describe the steady result.
    const bool playback = f.transientResultLoaded && !f.transientResult.frames.empty();
    // Read from the check box, so the panels follow the present choice even before a new solve has
    // been run with it.
    const bool viscous = f.viscousCheck && f.viscousCheck->isChecked();
    const double ambientPa = window.hasResult ? window.solvedProject.ambientPressurePa : 0.0;

    if (views.verification) {
        FlowfieldVerificationInputs in;
        in.transient = &f.transientResult;
        in.playbackActive = playback;
        in.displayedFrameIndex = f.transientFrameIndex;
        // The cache figures come from the page's per-frame scalar cache and let the panel report
        // how often a frame was reused or built anew.
        in.cache.entries = static_cast<int>(f.frameScalarCache.entries.size());
        in.cache.hits = f.frameScalarCache.hits;
        in.cache.builds = f.frameScalarCache.builds;
        // The setup checks concern a steady solve that could be started now. During playback they
        // are skipped and the field keeps its default value.
        if (!playback)
            in.steady.setup = currentFlowfieldSetupChecks(window);
        in.steady.result = &f.result;
        in.steady.mesh = &f.mesh;
        in.steady.solution = &f.solution;
        in.steady.eulerViewActive = eulerShown;
        in.steady.stale = f.resultStale;
        in.steady.plumeDomain = f.meshSettings.includePlume;
        in.steady.solverModeText = f.strategyText;
        // The cap and tolerance are the values stored on the page, not a fresh reading of the
        // selectors, which the setup checks above use.
        in.steady.lastIterationCap = f.maxIterations;
        in.steady.requestedTolerance = f.tolerance;
        showFlowfieldVerification(views.verification, in);
    }
    if (views.boundary) {
        FlowfieldBoundarySummaryInputs in;
        // The settings are the current ones while the steady result may be older; the stale flag
        // passed below lets the summary tell the two apart.
        in.meshSettings = f.meshSettings;
        in.laminarWall = viscous;
        in.solution = &f.solution;
        in.ambientPressurePa = ambientPa;
        in.steady = &f.result;
        in.mesh = &f.mesh;
        in.transient = &f.transientResult;
        in.playbackActive = playback;
        in.playbackFrameIndex = f.transientFrameIndex;
        in.stale = f.resultStale;
        showFlowfieldBoundarySummary(views.boundary, in);
    }
    if (views.capability) {
        FlowfieldCapabilityInputs in;
        // Without a view the mode is reported as 0.
        in.viewMode = f.view ? static_cast<int>(f.view->currentViewMode()) : 0;
        in.viscousSelected = viscous;
        in.plumeDomain = f.meshSettings.includePlume;
        in.turbulenceSelection = comboData(f.turbulenceCombo, 0);
        in.quasi1dGamma = f.solution.gamma;
        in.meshValid = f.mesh.valid;
        in.meshQualityOk = f.mesh.qualityOk;
        in.stale = f.resultStale;
        setFlowfieldHtmlIfChanged(views.capability, flowfieldCapabilityHtml(f.result, in));
    }
}

// Fills the plots and tables. It is reached from refreshCards but not from refreshStatus, so a
// mere change of a setting updates the text panels without rebuilding the charts.
void refreshAnalysis(MainWindow& window, const FlowfieldDiagnosticsViews& views)
{
    if (!window.flowfieldPage)
        return;
    const FlowfieldPages& f = *window.flowfieldPage;
    const bool eulerShown = f.view && f.view->currentViewMode() == FlowfieldViewMode::Field2D;
    const bool playback = f.transientResultLoaded && !f.transientResult.frames.empty();
    FlowfieldDiagnosticsInputs in;
    in.solution = &f.solution;
    in.mesh = &f.mesh;
    in.previewMesh = &f.previewMesh;
    in.result = &f.result;
    in.stale = f.resultStale;
    in.eulerViewShown = eulerShown;
    in.view = f.view;
    // The view's derived fields are passed on only when they match the result cell for cell. If
    // the view still holds 4000 cells and a new result has 6000, both pointers stay unset, as
    // reading them by the result's cell index would run out of step. The first condition also
    // guarantees that the view exists.
    if (eulerShown && f.view->eulerCellCount() == f.result.cellStates.size()) {
        in.densityGradient = &f.view->cachedDensityGradient();
        in.vorticity = &f.view->cachedVorticity();
    }
    in.transient = &f.transientResult;
    // The transient pointer above is set in any case; this flag is what says whether it may be
    // used.
    in.transientAvailable = playback;
    in.transientFrameIndex = f.transientFrameIndex;
    in.strategyText = f.strategyText;
    in.maxIterations = f.maxIterations;
    in.tolerance = f.tolerance;
    in.residualHistoryCap = f.historyRetention;
    // True when a cap is set and fewer points are stored than iterations were run. With a cap of
    // 500, a run of 2000 iterations that kept 500 points is marked as thinned, while one of 300
    // that kept all 300 is not. A cap of 0 gives false.
    in.residualHistoryDownsampled = f.historyRetention > 0 &&
                                    f.result.residualHistory.iterations > static_cast<int>(f.result.residualHistory.densityResidualHistory.size());
    showFlowfieldDiagnostics(views.analysis, flowfieldDiagnosticsContent(in));
}

}  // namespace

// Adds the diagnostics to the page's host callbacks by wrapping those already present. Callbacks
// to be kept must therefore be set before this call; ones assigned later would replace the
// wrappers. All the callbacks share one views object, which they keep alive.
void installFlowfieldDiagnosticsHosts(FlowfieldPageHosts& hosts)
{
    auto views = std::make_shared<FlowfieldDiagnosticsViews>();
    // The earlier callbacks are copied out before the members are overwritten. Calling through
    // hosts from inside the new ones would make them call themselves.
    auto buildCards = hosts.buildCards;
    auto refreshStatus = hosts.refreshStatus;
    hosts.buildCards = [views, buildCards](MainWindow& window, const FlowfieldCardSlots& cardSlots) {
        // The earlier step goes first because it puts the status cards into their slots, and the
        // two lookups that follow find nothing until it has. An empty callback is accepted.
        if (buildCards)
            buildCards(window, cardSlots);
        views->trustCards.missionControl = slotCard(cardSlots.missionControl, "flowfieldMissionControl");
        views->trustCards.meshTrust = slotCard(cardSlots.meshTrust, "flowfieldMeshTrust");
        addTrustAndStudyButtons(window, cardSlots, views);
        views->verification = addTextView(cardSlots.verification, "flowfieldVerificationText");
        views->boundary = addTextView(cardSlots.boundary, "flowfieldBoundarySummary");
        views->capability = addTextView(cardSlots.capability, "flowfieldCapabilityText");
        views->analysis = addAnalysisWorkspace(cardSlots.analysis);
        // The page itself keeps the pointer to the provenance text, since the page refresh writes
        // it and the analysis refresh here does not.
        if (cardSlots.analysis && window.flowfieldPage)
            window.flowfieldPage->sourceSummaryText =
                cardSlots.analysis->parentWidget()->findChild<QTextEdit*>(QStringLiteral("flowfieldProvenanceText"));
    };
    hosts.refreshStatus = [views, refreshStatus](MainWindow& window) {
        if (refreshStatus)
            refreshStatus(window);
        // The earlier refresh has run by now, so the trust cards are drawn last with the captured
        // levels included.
        refreshTrustCards(window, *views);
        refreshStatusPanels(window, *views);
    };
    // The copy is taken from refreshStatus after it was wrapped above. Moving this assignment up
    // would capture the earlier callback, and a card refresh would then leave out the trust cards
    // and the three text panels. A refreshCards set before is replaced, not chained.
    hosts.refreshCards = [views, refresh = hosts.refreshStatus](MainWindow& window) {
        refresh(window);
        refreshAnalysis(window, *views);
    };
    // The mesh-trust exports and the results folder write the levels the card shows.
    hosts.meshTrustLevels = [views](MainWindow&) { return views->levels; };
}

}  // namespace thlm
