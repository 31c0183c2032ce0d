// The Flowfield Studio page frame: run strip, workflow accordion and its sections, the viewer card
// and the card slots below it. The handlers live in the page's other method files.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/transient/transient_settings.h"
#include "flowfield/views/flowfield_plots.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_page_builders.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_playback_clock.h"
#include "pages/flowfield/flowfield_solver_presets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace thlm {

namespace {

// An item of a selector that can be seen but not chosen.
void disableComboItem(QComboBox* combo, int index, const QString& toolTip)
{
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model)
        return;
    if (QStandardItem* item = model->item(index)) {
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        if (!toolTip.isEmpty())
            item->setToolTip(toolTip);
    }
}

QComboBox* dataCombo(const QList<QPair<QString, int>>& items)
{
    auto* combo = new QComboBox;
    for (const auto& [text, data] : items)
        combo->addItem(text, data);
    return combo;
}

void compactCombo(QComboBox* combo, int minimumWidth)
{
    combo->setMinimumWidth(minimumWidth);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
}

}  // namespace

QWidget* MainWindow::buildFlowfieldTab()
{
    FlowfieldPages& f = *flowfieldPage;
    installFlowfieldPageHosts(f.hosts);
    installFlowfieldExportHosts(f.hosts);
    FlowfieldPageBuilder b(themeTokens(effectiveAppearanceForMode(appearanceMode)));

    auto* page = new QScrollArea;
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->viewport()->setObjectName(QStringLiteral("appRoot"));
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(4, 6, 4, 6);
    rootLayout->setSpacing(12);
    // The page is assembled top-down: every container joins its parent before it is filled, so
    // each widget takes its style once instead of again with every enclosing container it joins.
    page->setWidget(root);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("studioSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(8);
    rootLayout->addWidget(splitter, 2);

    QVBoxLayout* studioBody = nullptr;
    f.studioCard = uiCard(QStringLiteral("Flowfield Studio"), QStringLiteral("Setup, solve, and result tools grouped by task."),
                          studioBody);
    f.studioCard->setMinimumWidth(300);
    f.studioCard->setMaximumWidth(1200);
    f.studioCard->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    splitter->addWidget(f.studioCard);
    QVBoxLayout* viewerBody = nullptr;
    f.viewerCard = uiCard(QStringLiteral("Viewer"),
                          QStringLiteral("Interactive result canvas. Select a tool and frame the view from the toolbar."),
                          viewerBody);
    f.viewerCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.viewerCard->setMinimumWidth(420);
    splitter->addWidget(f.viewerCard);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({360, 900});

    // Run strip: stays above the accordion, so the run button is visible whatever is open.
    auto* strip = new QWidget;
    strip->setStyleSheet(QStringLiteral("background:%1; border:1px solid %2; border-radius:8px;").arg(b.colour(2), b.colour(6)));
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(8, 6, 8, 6);
    stripLayout->setSpacing(3);
    auto* stripRow = new QHBoxLayout;
    stripRow->setSpacing(6);
    f.runButton = new QPushButton(QStringLiteral("Run 2D solve"));
    f.runButton->setObjectName(QStringLiteral("ghost"));
    f.runButton->setAccessibleName(QStringLiteral("flowfieldRunButton"));
    f.runButton->setToolTip(QStringLiteral("Run the preliminary 2D axisymmetric solve on the mesh with the selected physics and "
                                           "strategy. Preliminary analysis; not validated CFD."));
    f.runButton->setEnabled(false);
    connect(f.runButton, &QPushButton::clicked, this, [this]() {
        if (flowfieldPage->solveRunning)
            requestStopFlowfieldSolve();
        else
            runFlowfieldEuler();
    });
    stripRow->addWidget(f.runButton, 0);
    f.stripReadiness = new QLabel(QStringLiteral("\u2014"));
    f.stripReadiness->setObjectName(QStringLiteral("flowfieldStripReadiness"));
    f.stripReadiness->setTextFormat(Qt::RichText);
    f.stripReadiness->setWordWrap(true);
    f.stripReadiness->setStyleSheet(QStringLiteral("font-size:11px; font-weight:700; border:none; background:transparent;"));
    stripRow->addWidget(f.stripReadiness, 1);
    stripLayout->addLayout(stripRow);
    const auto addStripLabel = [&](QLabel*& member, const char* name) {
        member = new QLabel(QStringLiteral("\u2014"));
        member->setObjectName(QString::fromLatin1(name));
        member->setWordWrap(true);
        member->setTextFormat(Qt::RichText);
        member->setStyleSheet(
            QStringLiteral("color:%1; font-size:11px; border:none; background:transparent;").arg(b.colour(3)));
        stripLayout->addWidget(member);
    };
    addStripLabel(f.stripEngine, "flowfieldStripEngine");
    addStripLabel(f.stripMesh, "flowfieldStripMesh");
    addStripLabel(f.stripBackend, "flowfieldStripBackend");
    addStripLabel(f.stripState, "flowfieldStripState");
    studioBody->addWidget(strip, 0);

    auto* accordionScroll = new QScrollArea;
    accordionScroll->setWidgetResizable(true);
    accordionScroll->setFrameShape(QFrame::NoFrame);
    accordionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    accordionScroll->setStyleSheet(
        QStringLiteral("QScrollArea{ background:transparent; } QScrollArea > QWidget > QWidget{ background:transparent; }"));
    accordionScroll->viewport()->setStyleSheet(QStringLiteral("background:transparent;"));
    f.accordion = new QWidget;
    f.accordion->setObjectName(QStringLiteral("flowfieldWorkflowAccordion"));
    f.accordion->setStyleSheet(QStringLiteral("background:transparent;"));
    b.accordionLayout = new QVBoxLayout(f.accordion);
    b.accordionLayout->setContentsMargins(0, 0, 0, 0);
    b.accordionLayout->setSpacing(4);
    accordionScroll->setWidget(f.accordion);
    accordionScroll->setMinimumHeight(320);
    studioBody->addWidget(accordionScroll, 1);
    // The first section's header must be in sight when the page first shows, whatever the layout
    // passes before did to the scroll position.
    accordionScroll->installEventFilter(new FlowfieldScrollToTopOnShow(accordionScroll));

    QVBoxLayout* presetsSection = b.addWorkflowSection(QStringLiteral("Solver presets"), true);
    QVBoxLayout* setupSection = b.addWorkflowSection(QStringLiteral("Setup"), false);
    QVBoxLayout* meshSection = b.addWorkflowSection(QStringLiteral("Mesh & Preflight"), false);
    QVBoxLayout* solveSection = b.addWorkflowSection(QStringLiteral("Solve"), false);
    QVBoxLayout* viewerSection = b.addWorkflowSection(QStringLiteral("Results Viewer"), false);
    QVBoxLayout* probesSection = b.addWorkflowSection(QStringLiteral("Probes"), false);
    QVBoxLayout* tracesSection = b.addWorkflowSection(QStringLiteral("Traces"), false);
    QVBoxLayout* exportSection = b.addWorkflowSection(QStringLiteral("Export"), false);
    b.accordionLayout->addStretch(1);

    // ---- Setup: scene, domain and physics ----
    b.current = setupSection;
    b.addSectionHeader(QStringLiteral("Scene"));
    f.sceneCombo = dataCombo({{QStringLiteral("Quasi-1D mapped"), 0},
                              {QStringLiteral("Axisymmetric mesh preview"), 1},
                              {QStringLiteral("2D inviscid Euler"), 2}});
    compactCombo(f.sceneCombo, 120);
    b.addLabeledRow(QStringLiteral("Mode"))->addWidget(f.sceneCombo, 1);
    buildFlowfieldPlumeDomainControls(*this, b);
    buildFlowfieldPhysicsControls(*this, b);

    // ---- Mesh & Preflight ----
    // The page opens on a lighter mesh than the record's default; the preview mesh keeps these
    // construction-time settings whatever the controls say later.
    f.meshSettings.axialCells = 100;
    f.meshSettings.radialCells = 24;
    f.meshSettings.ambientTemperatureK = 288.15;
    f.previewMeshSettings = f.meshSettings;
    b.current = meshSection;
    b.addSectionHeader(QStringLiteral("Mesh resolution"));
    auto* meshNote = new QLabel(QStringLiteral("Structured 2D axisymmetric mesh. The preflight below updates live; changing "
                                               "any value re-meshes on the next Run and marks an existing result stale."));
    meshNote->setWordWrap(true);
    meshNote->setStyleSheet(QStringLiteral("color:%1; font-size:11px;").arg(b.colour(4)));
    meshSection->addWidget(meshNote);
    // One label and its field to a grid line: two pairs side by side do not fit the setup column
    // of a 1280-pixel window, whose right-hand fields they cut off. The fields keep their order.
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    const auto gridLabel = [&](const QString& text, int& row, int& column) {
        row = 2 * row + column / 2;
        column = 0;
        auto* label = new QLabel(text);
        label->setStyleSheet(QStringLiteral("color:#6e6e73;"));
        label->setWordWrap(true);
        grid->addWidget(label, row, column);
    };
    const auto intSpin = [&](QSpinBox*& spin, const QString& label, int row, int column, int lo, int hi, int value,
                             const QString& toolTip) {
        gridLabel(label, row, column);
        spin = new QSpinBox;
        spin->setRange(lo, hi);
        spin->setValue(value);
        spin->setToolTip(toolTip);
        grid->addWidget(spin, row, column + 1);
    };
    const auto realSpin = [&](QDoubleSpinBox*& spin, const QString& label, int row, int column, double lo, double hi,
                              double step, double value, const QString& toolTip) {
        gridLabel(label, row, column);
        spin = new QDoubleSpinBox;
        spin->setRange(lo, hi);
        spin->setSingleStep(step);
        spin->setDecimals(2);
        spin->setValue(value);
        spin->setToolTip(toolTip);
        grid->addWidget(spin, row, column + 1);
    };
    // The controls open on the record's values.
    const FlowfieldMeshSettings& opening = f.meshSettings;
    intSpin(f.axialCellsSpin, QStringLiteral("Nozzle axial cells"), 0, 0, 20, 20000, opening.axialCells,
            QStringLiteral("Cells along the axis through the nozzle."));
    f.axialCellsSpin->setAccessibleName(QStringLiteral("meshAxialCellsSpin"));
    intSpin(f.radialCellsSpin, QStringLiteral("Radial cells"), 0, 2, 4, 5000, opening.radialCells,
            QStringLiteral("Cells across the radius (axis to wall). Also sets the plume radial resolution (single structured "
                           "block)."));
    realSpin(f.throatRefinementSpin, QStringLiteral("Throat refinement"), 1, 0, 1, 12, 0.5, opening.throatRefinement,
             QStringLiteral("Axial clustering near the throat (1 = none)."));
    realSpin(f.wallRefinementSpin, QStringLiteral("Wall refinement"), 1, 2, 1, 12, 0.5, opening.wallRefinement,
             QStringLiteral("Radial clustering toward the wall (1 = none)."));
    realSpin(f.exitRefinementSpin, QStringLiteral("Exit/shear refinement"), 2, 0, 1, 12, 0.5, opening.exitRefinement,
             QStringLiteral("Axial clustering near the nozzle exit / shear layer (1 = none)."));
    intSpin(f.plumeAxialCellsSpin, QStringLiteral("Plume axial cells"), 2, 2, 2, 2000, 60,
            QStringLiteral("Extra downstream axial cells when the plume domain is enabled. The generator clamps the effective "
                           "plume axial resolution to 2000."));
    realSpin(f.plumeLengthSpin, QStringLiteral("Plume length (exit dia)"), 3, 0, 0.5, 30, 0.5, 6.0,
             QStringLiteral("Downstream plume domain length, in exit diameters."));
    realSpin(f.farfieldRadiusSpin, QStringLiteral("Farfield radius (exit dia)"), 3, 2, 1, 30, 0.5, 4.0,
             QStringLiteral("Plume farfield (outer) radius, in exit diameters."));
    realSpin(f.upstreamOffsetSpin, QStringLiteral("Full upstream ambient boundary offset"), 4, 0, 0, 20, 0.5, 0.0,
             QStringLiteral("For plume-safe/custom external domains, move the whole upstream/back ambient farfield plane "
                            "behind the nozzle/chamber exit by this many exit diameters. This does not create a "
                            "non-reflecting boundary."));
    realSpin(f.lipClearanceSpin, QStringLiteral("Nozzle-lip ambient clearance"), 4, 2, 0, 10, 0.25, 0.75,
             QStringLiteral("Minimum open ambient clearance around the nozzle lip for the full external domain, in exit "
                            "diameters. Wired only for plume-safe/custom full-plane domains."));
    // On two lines: a check box does not wrap, and on one line it is wider than the setup column.
    f.moveAmbientBoundaryCheck = new QCheckBox(QStringLiteral("Move entire ambient boundary\nbehind nozzle/chamber exit"));
    f.moveAmbientBoundaryCheck->setToolTip(
        QStringLiteral("When enabled with a nonzero offset and plume domain, the mesh uses a full external ambient plane "
                       "behind the exit/lip, not a local strip. Leave off for compact preview."));
    grid->addWidget(f.moveAmbientBoundaryCheck, 10, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    meshSection->addLayout(grid);
    b.addSectionHeader(QStringLiteral("Preflight"));
    f.meshPreflightText = new QTextEdit;
    f.meshPreflightText->setObjectName(QStringLiteral("flowfieldMeshPreflightText"));
    f.meshPreflightText->setReadOnly(true);
    f.meshPreflightText->setMinimumHeight(120);
    meshSection->addWidget(f.meshPreflightText);

    // ---- Solver presets ----
    b.current = presetsSection;
    f.presetCombo = new QComboBox;
    f.presetCombo->setMinimumWidth(150);
    f.presetCombo->setToolTip(QStringLiteral("Named starting configurations. Applying one sets the mesh, accuracy, domain, "
                                             "convergence metric, and iteration cap together; all controls stay editable "
                                             "afterward."));
    for (const FlowfieldSolverPreset& preset : flowfieldSolverPresets())
        f.presetCombo->addItem(preset.name);
    QHBoxLayout* presetRow = b.addLabeledRow(QStringLiteral("Preset"));
    presetRow->addWidget(f.presetCombo, 1);
    auto* applyPreset = new QPushButton(QStringLiteral("Apply preset"));
    applyPreset->setCursor(Qt::PointingHandCursor);
    presetRow->addWidget(applyPreset, 0);
    f.presetDescriptionLabel = new QLabel;
    f.presetDescriptionLabel->setWordWrap(true);
    f.presetDescriptionLabel->setTextFormat(Qt::RichText);
    f.presetDescriptionLabel->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:11px;"));
    presetsSection->addWidget(f.presetDescriptionLabel);
    connect(f.presetCombo, &QComboBox::currentIndexChanged, this, [this](int index) { showFlowfieldPresetDescription(index); });
    connect(applyPreset, &QPushButton::clicked, this,
            [this]() { applyFlowfieldSolverPreset(flowfieldPage->presetCombo->currentIndex()); });
    {
        const int engineering = f.presetCombo->findText(QStringLiteral("Engineering Solve"), Qt::MatchExactly | Qt::MatchCaseSensitive);
        f.presetCombo->setCurrentIndex(engineering >= 0 ? engineering : 0);
        showFlowfieldPresetDescription(f.presetCombo->currentIndex());
    }

    // ---- Solve ----
    b.current = solveSection;
    buildFlowfieldSolveControls(*this, b);

    // ---- Results Viewer ----
    b.current = viewerSection;
    b.addSectionHeader(QStringLiteral("Field & display"));
    f.fieldCombo = new QComboBox;
    compactCombo(f.fieldCombo, 120);
    for (const int field : {0, 1, 2, 3, 4, 11, 6, 10, 12, 5, 7, 8, 9, 13, 14})
        f.fieldCombo->addItem(flowfieldFieldLabel(static_cast<FlowfieldField>(field)), field);
    const auto addWallOutputFieldItem = [&](const QString& text, const QString& toolTip) {
        f.fieldCombo->addItem(text, -1);
        disableComboItem(f.fieldCombo, f.fieldCombo->count() - 1, toolTip);
        f.fieldCombo->setItemData(f.fieldCombo->count() - 1, toolTip, Qt::ToolTipRole);
    };
    addWallOutputFieldItem(QStringLiteral("Wall heat flux \u2014 not a field plot"),
                           QStringLiteral("Wall heat flux is reported as per-station wall outputs for a converged laminar "
                                          "viscous solve, not as a field colormap."));
    addWallOutputFieldItem(QStringLiteral("Wall shear stress \u2014 not a field plot"),
                           QStringLiteral("Wall shear is reported as per-station wall outputs for a converged laminar "
                                          "viscous solve, not as a field colormap."));
    b.addLabeledRow(QStringLiteral("Field"))->addWidget(f.fieldCombo, 1);
    buildFlowfieldDisplayControls(*this, b);

    // ---- Probes, Traces, Export ----
    FlowfieldView** viewSlot = &f.view;
    b.addToolSectionIntro(probesSection, QStringLiteral("Probes"),
                          QStringLiteral("Point and pinned probes read field values directly on the canvas. Probe values, "
                                         "table review, and CSV capture are in the inspection panel below the viewer."),
                          true, 1, QStringLiteral("Use the Probe tool"), viewSlot);
    b.addToolSectionIntro(tracesSection, QStringLiteral("Traces"),
                          QStringLiteral("Click the field to seed steady streamlines. Trace styling, animation, and "
                                         "frame-sequence export live in the Traces tab of the inspection panel below the "
                                         "viewer."),
                          true, 2, QStringLiteral("Use the Traces tool"), viewSlot);
    b.addToolSectionIntro(exportSection, QStringLiteral("Export"),
                          QStringLiteral("Screenshot/PNG and field/probe/residual CSV export are available from the viewer "
                                         "toolbar Export menu and the Fullscreen viewer."),
                          false, 0, QString(), viewSlot);

    // ---- Viewer card ----
    buildFlowfieldViewerCard(*this, b, viewerBody);

    // ---- Card slots and diagnostics tabs (filled by the hosted diagnostics code) ----
    FlowfieldCardSlots cardSlots;
    auto* cardsBox = new QWidget;
    auto* cardsLayout = new QVBoxLayout(cardsBox);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(12);
    rootLayout->addWidget(cardsBox);
    const auto cardSlot = [&](const QString& title, QVBoxLayout*& slot) {
        cardsLayout->addWidget(uiCard(title, QString(), slot));
    };
    cardSlot(QStringLiteral("Mission control"), cardSlots.missionControl);
    cardSlot(QStringLiteral("Solve quality & next steps"), cardSlots.solveQuality);
    cardSlot(QStringLiteral("Flowfield monitor"), cardSlots.monitor);
    cardSlot(QStringLiteral("Mesh trust (grid sensitivity)"), cardSlots.meshTrust);
    f.cardsBox = cardsBox;
    f.diagnosticsTabs = new QTabWidget;
    rootLayout->addWidget(f.diagnosticsTabs);
    const auto tabSlot = [&](const QString& tab, const QString& title, const QString& subtitle, QVBoxLayout*& slot) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 8, 0, 0);
        holderLayout->addWidget(uiCard(title, subtitle, slot));
        holderLayout->addStretch(1);
        f.diagnosticsTabs->addTab(holder, tab);
    };
    tabSlot(QStringLiteral("Capability"), QStringLiteral("Physics model & capability status"),
            QStringLiteral("Model coverage and limitations for the current Flowfield Studio configuration. Preliminary "
                           "engineering analysis; not validated CFD."),
            cardSlots.capability);
    tabSlot(QStringLiteral("Boundary conditions"), QStringLiteral("Boundary conditions & expansion"),
            QStringLiteral("Boundary conditions applied by the 2D solver, plus expansion-regime diagnostics for the last "
                           "solved field. Preliminary engineering analysis."),
            cardSlots.boundary);
    tabSlot(QStringLiteral("Verification"), QStringLiteral("Verification & result status"),
            QStringLiteral("Result state and verification checks for the current model configuration. Preliminary "
                           "engineering result; not validated CFD."),
            cardSlots.verification);
    tabSlot(QStringLiteral("Analysis"), QStringLiteral("Analysis workspace"),
            QStringLiteral("Viewer diagnostics for the quasi-1D map, mesh, and preliminary 2D inviscid Euler field. Plots, "
                           "tables, and provenance are grouped by inspection task."),
            cardSlots.analysis);
    f.hosts.buildCards(*this, cardSlots);
    // The results folder documents the result the monitor reports on, so its button sits there.
    auto* folderButton = new QPushButton(QStringLiteral("Export Results Folder\u2026"));
    folderButton->setObjectName(QStringLiteral("flowfieldExportResultsFolderButton"));
    folderButton->setToolTip(QStringLiteral(
        "Writes one folder with the result (JSON), the field (VTK), the wall, exit, altitude and mesh-comparison tables "
        "(CSV), and a manifest and README giving the app build, convergence, stale state, domain and what the results do "
        "and do not show."));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderButton);
    folderRow->addStretch(1);
    cardSlots.monitor->addLayout(folderRow);
    QObject::connect(folderButton, &QPushButton::clicked, this, [this, &f]() { f.hosts.exportEvidenceBundle(*this); });
    rememberFlowfieldSetupDefaults(f, {presetsSection->parentWidget(), setupSection->parentWidget(),
                                       meshSection->parentWidget(), solveSection->parentWidget()});
    connectFlowfieldSetupHandlers(*this);
    connectFlowfieldPhysicsHandlers(*this);
    connectFlowfieldDisplayControls(*this);
    applyFlowfieldMeshControls();
    updateFlowfieldLimiterEnabled();
    updateFlowfieldSolveModeUi();
    updateFlowfieldMeshEstimate();
    updateFlowfieldEulerStatus();
    updateTransientPlaybackUi();
    return page;
}

}  // namespace thlm
