// The Viewer card of the Flowfield Studio page: status labels, toolbar, the picture with its side
// inspector, the transient playback bar and the inspection tabs.
#include "app/window/main_window.h"

#include "export/video/flowfield_mp4.h"
#include "flowfield/views/flowfield_plots.h"
#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/flowfield_view_vocabulary.h"
#include "pages/flowfield/flowfield_page_builders.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_playback_clock.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace thlm {

namespace {

// Held as a narrow string with non-ASCII dots, so both places that show it convert it with
// QString::fromUtf8. It is the hint at startup and again whenever mode 0 is picked.
const char* const kPanHint = "Pan with left-drag \u00b7 zoom with the wheel \u00b7 double-click resets";

// Builds the drop-down of the toolbar's Export button. All but the burn video go through a
// callback in f.hosts, named here by a pointer to member, so the callback is looked up when the
// entry is clicked and not while the menu is built. A callback must therefore be set by the time
// its entry is used: calling an empty std::function throws.
QMenu* buildExportMenu(MainWindow& w, FlowfieldPages& f, QPushButton* button)
{
    // Parented to the button because QPushButton::setMenu does not take ownership; the menu is
    // deleted together with the button.
    auto* menu = new QMenu(button);
    menu->setToolTipsVisible(true);
    // The outer lambda may capture by reference, as it is only used inside this function. The slot
    // it connects outlives the call, so it copies hook and refers only to w and f, which have to
    // live as long as the menu.
    const auto entry = [&](const QString& text, std::function<void(MainWindow&)> FlowfieldPageHosts::* hook) {
        QAction* action = menu->addAction(text);
        QObject::connect(action, &QAction::triggered, &w, [&w, &f, hook]() { (f.hosts.*hook)(w); });
    };
    entry(QStringLiteral("Save Screenshot..."), &FlowfieldPageHosts::exportPng);
    entry(QStringLiteral("Full-Domain PNG..."), &FlowfieldPageHosts::exportFullDomainPng);
    menu->addSeparator();
    entry(QStringLiteral("Export Field CSV..."), &FlowfieldPageHosts::exportFieldCsv);
    entry(QStringLiteral("Export Field to VTK..."), &FlowfieldPageHosts::exportVtk);
    entry(QStringLiteral("Export Probe CSV..."), &FlowfieldPageHosts::exportProbeCsv);
    entry(QStringLiteral("Export Residual CSV..."), &FlowfieldPageHosts::exportResidualCsv);
    entry(QStringLiteral("Export Centerline Profile CSV..."), &FlowfieldPageHosts::exportProfileCsv);
    entry(QStringLiteral("Export Wall Flow Profile CSV..."), &FlowfieldPageHosts::exportWallProfileCsv);
    entry(QStringLiteral("Export Exit-Plane Profile CSV..."), &FlowfieldPageHosts::exportExitProfileCsv);
    entry(QStringLiteral("Export Mesh CSV..."), &FlowfieldPageHosts::exportMeshQualityCsv);
    entry(QStringLiteral("Export Wall CSV..."), &FlowfieldPageHosts::exportWallCsv);
    menu->addSeparator();
    QAction* burn = menu->addAction(QStringLiteral("Burn Video (solid and hybrid motors)..."));
    QObject::connect(burn, &QAction::triggered, &w, [&w]() { w.exportBurnVideoFromUi(); });
    // The burn video needs a solved solid or hybrid motor.
    QObject::connect(menu, &QMenu::aboutToShow, &w, [&w, burn]() {
        // Worked out each time the menu is about to open, so the entry follows the latest result
        // without anyone having to update it after a solve. Both conditions are needed: a result
        // of another engine type leaves it disabled.
        const EngineType type = w.lastResult.summary.engineType;
        burn->setEnabled(w.hasResult && (type == EngineType::Solid || type == EngineType::Hybrid));
    });
    return menu;
}

// Fills two rows, tools and output above, framing and zoom below. It runs before f.view exists, so
// nothing here may use the view directly; the slots reach it through f when they are clicked.
void buildToolbar(MainWindow& w, FlowfieldPages& f, QVBoxLayout* body)
{
    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("cardBody"));
    body->addWidget(toolbar);  // in place before it is filled, so that its controls take their style once
    auto* layout = new QVBoxLayout(toolbar);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(5);
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(6);
    row1->addWidget(makeFlowfieldToolbarCaption(QStringLiteral("Tool")));
    // The group belongs to the toolbar and keeps exactly one tool checked. Its buttonClicked
    // signal, connected at the end of this function, is the single place where a tool change is
    // handled.
    f.toolGroup = new QButtonGroup(toolbar);
    f.toolGroup->setExclusive(true);
    // Checking the button here does not run the tool handler, since buttonClicked answers only to
    // clicks. The starting hint is therefore set by hand on f.toolHintLabel and has to agree with
    // this choice.
    addFlowfieldToolModeButton(f.toolGroup, row1, QStringLiteral("Pan/Zoom"), 0)->setChecked(true);
    addFlowfieldToolModeButton(f.toolGroup, row1, QStringLiteral("Probe"), 1);
    addFlowfieldToolModeButton(f.toolGroup, row1, QStringLiteral("Traces"), 2);
    row1->addStretch(1);
    QToolButton* screenshot = makeFlowfieldToolbarButton(
        QStringLiteral("Screenshot"),
        QStringLiteral("Save the current viewer (field, colorbar, probes, traces, overlays) as a PNG."));
    row1->addWidget(screenshot);
    f.presentationButton = new QPushButton(QStringLiteral("Presentation"));
    f.presentationButton->setObjectName(QStringLiteral("ghost"));
    f.presentationButton->setCheckable(true);
    f.presentationButton->setToolTip(QStringLiteral("Toggle a clean capture layout: hide setup/diagnostic panels, keep the "
                                                    "viewer, legend, status, playback strip, and export controls visible."));
    row1->addWidget(f.presentationButton);
    auto* fullscreen = new QPushButton(QStringLiteral("Fullscreen"));
    fullscreen->setObjectName(QStringLiteral("ghost"));
    fullscreen->setToolTip(QStringLiteral("Open the current flowfield in a detached fullscreen viewer (Esc closes). Mirrors "
                                          "the current result snapshot."));
    row1->addWidget(fullscreen);
    f.exportButton = new QPushButton(QStringLiteral("Export"));
    f.exportButton->setObjectName(QStringLiteral("ghost"));
    f.exportButton->setToolTip(
        QStringLiteral("Export the current steady flowfield view or its diagnostics. Not for a transient result."));
    f.exportButton->setMenu(buildExportMenu(w, f, f.exportButton));
    row1->addWidget(f.exportButton);
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->setSpacing(6);
    row2->addWidget(makeFlowfieldToolbarCaption(QStringLiteral("View")));
    // Makes one button that calls an argument-less FlowfieldView method. The slot copies the
    // method pointer but reads f.view at click time: the view is created after the toolbar, so a
    // pointer captured now would miss it.
    const auto viewButton = [&](const QString& text, const QString& tip, void (FlowfieldView::*action)()) {
        QToolButton* button = makeFlowfieldToolbarButton(text, tip);
        QObject::connect(button, &QToolButton::clicked, &w, [&f, action]() {
            if (f.view)
                (f.view->*action)();
        });
        row2->addWidget(button);
    };
    viewButton(QStringLiteral("Fit Domain"), QStringLiteral("Frame the full solved domain with margin."), &FlowfieldView::fitDomain);
    viewButton(QStringLiteral("Fit Nozzle"), QStringLiteral("Frame the nozzle contour only."), &FlowfieldView::fitNozzle);
    viewButton(QStringLiteral("Fit Result"), QStringLiteral("Frame the plume / result region when present, else the full domain."),
               &FlowfieldView::fitPlume);
    viewButton(QStringLiteral("Reset"), QStringLiteral("Return to the fitted full-domain view."), &FlowfieldView::resetView);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color:#e2e2e7;"));
    row2->addWidget(line);
    row2->addWidget(makeFlowfieldToolbarCaption(QStringLiteral("Zoom")));
    viewButton(QStringLiteral("\u2212"), QStringLiteral("Zoom out (toward full domain plus margin)."), &FlowfieldView::zoomOutStep);
    viewButton(QStringLiteral("+"), QStringLiteral("Zoom in."), &FlowfieldView::zoomInStep);
    row2->addStretch(1);
    f.toolHintLabel = new QLabel(QString::fromUtf8(kPanHint));
    f.toolHintLabel->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:12px;"));
    f.toolHintLabel->setWordWrap(true);  // wraps rather than clips beside the buttons at 1280 pixels
    row2->addWidget(f.toolHintLabel);
    layout->addLayout(row2);

    // Turns the clicked button's toolMode property into a FlowfieldToolMode, so the numbers behind
    // the buttons must match that enum. A button without the property would read as 0, the pan
    // mode, because an invalid QVariant converts to 0.
    QObject::connect(f.toolGroup, &QButtonGroup::buttonClicked, &w, [&f](QAbstractButton* button) {
        const int mode = button->property("toolMode").toInt();
        if (f.view)
            f.view->setToolMode(static_cast<FlowfieldToolMode>(mode));
        // Mode 0 brings back the pan hint; for 1 or 2 the text is the mode's name followed by the
        // pointer to the panel below. The hint changes even when there is no view to receive the
        // mode.
        f.toolHintLabel->setText(mode == 0 ? QString::fromUtf8(kPanHint)
                                           : flowfieldToolModeName(static_cast<FlowfieldToolMode>(mode)) +
                                                 QStringLiteral(" tool active. Use the matching inspection panel below the "
                                                                "viewer."));
    });
    // Uses the same exportPng callback as the first entry of the Export menu, but does nothing
    // while there is no view.
    QObject::connect(screenshot, &QToolButton::clicked, &w, [&w, &f]() {
        if (f.view)
            f.hosts.exportPng(w);
    });
    // Listens to toggled rather than clicked, so the layout also follows when code changes the
    // button's checked state, not just when the user presses it.
    QObject::connect(f.presentationButton, &QPushButton::toggled, &w, [&w](bool on) { w.setFlowfieldPresentationMode(on); });
    QObject::connect(fullscreen, &QPushButton::clicked, &w, [&w]() { w.openFlowfieldFullscreenViewer(); });
}

// Builds the bar that steps, scrubs, paces and exports the saved transient frames. The widgets
// only pass requests on: the playing flag and frame index live in f, and the slots change them
// through MainWindow methods. The speed list is filled and its stored choice restored before any
// slot is connected, so building the bar neither shows a frame nor writes a setting.
void buildPlaybackBar(MainWindow& w, FlowfieldPages& f, FlowfieldPageBuilder& b, QVBoxLayout* body)
{
    f.playbackBar = new QWidget;
    f.playbackBar->setObjectName(QStringLiteral("cardBody"));
    // An explicit hide lasts when the parent is shown later, so the bar stays out of sight until
    // something shows it by name.
    f.playbackBar->hide();
    body->addWidget(f.playbackBar);
    auto* layout = new QVBoxLayout(f.playbackBar);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(5);
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Transient playback"));
    title->setStyleSheet(QStringLiteral("color:%1; font-weight:700; font-size:11px;").arg(b.colour(4)));
    row1->addWidget(title);
    // Takes the member by reference to pointer, so the new button is stored in f before the
    // connections further down use it. Buttons appear in the order of the calls.
    const auto stepButton = [&](QPushButton*& member, const QString& text, int width, const QString& tip) {
        member = new QPushButton(text);
        member->setObjectName(QStringLiteral("ghost"));
        member->setMinimumWidth(width);
        member->setToolTip(tip);
        row1->addWidget(member);
    };
    stepButton(f.playbackFirstButton, QStringLiteral("|<"), 42, QStringLiteral("Jump to the first saved frame."));
    stepButton(f.playbackPrevButton, QStringLiteral("<"), 42, QStringLiteral("Step to the previous saved frame."));
    stepButton(f.playbackPlayButton, QStringLiteral("Play"), 64,
               QStringLiteral("Play / pause playback of the saved physical-time frames."));
    stepButton(f.playbackNextButton, QStringLiteral(">"), 42, QStringLiteral("Step to the next saved frame."));
    stepButton(f.playbackLastButton, QStringLiteral(">|"), 42, QStringLiteral("Jump to the last saved frame."));
    f.playbackSlider = new QSlider(Qt::Horizontal);
    // A single position until frames are loaded, so dragging cannot ask for a frame that is not
    // there.
    f.playbackSlider->setRange(0, 0);
    f.playbackSlider->setToolTip(QStringLiteral("Scrub the saved physical-time frames. Playback uses the stored frames; it "
                                                "never recomputes the solve."));
    row1->addWidget(f.playbackSlider, 1);
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->setSpacing(8);
    row2->addWidget(new QLabel(QStringLiteral("Speed")));
    f.playbackSpeedCombo = new QComboBox;
    f.playbackSpeedCombo->setObjectName(QStringLiteral("flowfieldPlaybackSpeedCombo"));
    // The item data is a pacing code. A negative code means fit the whole clip into that many
    // seconds, so -5 is about 5 s. A positive code is the physical rate in thousandths: 1000 is
    // 1x, 250 is 0.25x, and 1 is 0.001x, at which 1 ms simulated lasts 1 s. Zero is kept for the
    // Custom entry, so no real pacing may use it.
    const QList<QPair<QString, int>> speeds = {
        {QStringLiteral("Presentation: fit clip to ~2 s"), -2},
        {QStringLiteral("Presentation: fit clip to ~5 s"), -5},
        {QStringLiteral("Presentation: fit clip to ~8 s (default)"), -8},
        {QStringLiteral("Presentation: 1 ms simulated = 1 s video"), 1},
    };
    for (const auto& [text, code] : speeds)
        f.playbackSpeedCombo->addItem(text, code);
    // Separators take up an index of their own. The four fits sit at 0 to 3 and this line at 4, so
    // the physical rates begin at 5. Look entries up by their data rather than by a counted
    // position.
    f.playbackSpeedCombo->insertSeparator(f.playbackSpeedCombo->count());
    const QList<QPair<QString, int>> physical = {
        {QStringLiteral("Physical 1x (1 s simulated = 1 s wall)"), 1000},
        {QStringLiteral("Physical 0.5x"), 500},
        {QStringLiteral("Physical 0.25x"), 250},
        {QStringLiteral("Physical 0.1x"), 100},
        {QStringLiteral("Physical 0.01x"), 10},
        {QStringLiteral("Physical 2x"), 2000},
        {QStringLiteral("Physical 5x"), 5000},
        {QStringLiteral("Physical 10x"), 10000},
    };
    for (const auto& [text, code] : physical)
        f.playbackSpeedCombo->addItem(text, code);
    f.playbackSpeedCombo->insertSeparator(f.playbackSpeedCombo->count());
    f.playbackSpeedCombo->addItem(QStringLiteral("Custom\u2026"), 0);
    // Index 2 is the 8 s fit, code -8, the entry marked as default. It must stay in step with the
    // order of the first list, and it holds unless a stored code replaces it just below.
    f.playbackSpeedCombo->setCurrentIndex(2);
    f.playbackSpeedCombo->setToolTip(QStringLiteral(
        "Playback pacing. The clock is driven by the frames' PHYSICAL timestamps, so variable-dt frames always play at "
        "physically correct relative times.\n\u2022 Physical Nx: wall time = simulated time / N. Physical 1x means 1 s "
        "simulated = 1 s wall, so an 8 ms transient plays in 8 ms; pick a slower Physical rate or a Presentation fit to "
        "watch it.\n\u2022 Presentation: fit clip to ~N s stretches the WHOLE transient to about N wall seconds; '1 ms "
        "simulated = 1 s video' is the fixed documentation pacing (= Physical 0.001x). Presentation pacing is never "
        "labeled 'real time'.\n\u2022 Custom\u2026: type a physical-rate multiplier or a fit-to duration."));
    // Restores the pacing of an earlier session. A code of 0 means nothing usable was stored, and
    // a negative index means no item could be supplied for it; in both cases the default selected
    // above stays. The combo's slot is not connected yet, so the restored value is not written
    // straight back.
    const int stored = flowfieldStoredPlaybackSpeedCode(QSettings().value(QStringLiteral("flowfield/playbackSpeedData")));
    if (stored != 0) {
        const int index = w.ensurePlaybackSpeedItem(stored);
        if (index >= 0)
            f.playbackSpeedCombo->setCurrentIndex(index);
    }
    row2->addWidget(f.playbackSpeedCombo);
    f.playbackLoopCheck = new QCheckBox(QStringLiteral("Loop"));
    f.playbackLoopCheck->setToolTip(QStringLiteral("Restart playback from the first frame when the end is reached."));
    f.playbackPingPongCheck = new QCheckBox(QStringLiteral("Ping-pong"));
    f.playbackPingPongCheck->setToolTip(QStringLiteral("Reverse playback direction at the first/last frame."));
    row2->addWidget(f.playbackLoopCheck);
    row2->addWidget(f.playbackPingPongCheck);
    f.playbackExportButton = new QPushButton(QStringLiteral("Export"));
    f.playbackExportButton->setObjectName(QStringLiteral("ghost"));
    f.playbackExportButton->setToolTip(QStringLiteral("Export the current transient view or a frame sequence."));
    row2->addWidget(f.playbackExportButton);
    row2->addStretch(1);
    layout->addLayout(row2);
    // The caption runs to a few hundred characters: under the controls it wraps across the whole
    // bar instead of running past the card's right edge beside them.
    f.playbackStatusLabel = new QLabel(QStringLiteral("No transient frames."));
    f.playbackStatusLabel->setStyleSheet(QStringLiteral("color:%1; font-size:12px;").arg(b.colour(4)));
    f.playbackStatusLabel->setWordWrap(true);
    f.playbackStatusLabel->setMinimumWidth(260);
    f.playbackStatusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    layout->addWidget(f.playbackStatusLabel);

    // One timer drives playback: made at 100 ms and stopped, it ticks every 16 ms while playing.
    f.playbackTimer = new QTimer(&w);
    f.playbackTimer->setInterval(100);
    QObject::connect(f.playbackTimer, &QTimer::timeout, &w, [&w]() { w.onTransientPlaybackTick(); });

    // The four jump and step buttons stop playback before they ask for a frame, so the next timer
    // tick does not move on from the frame the user has just chosen.
    QObject::connect(f.playbackFirstButton, &QPushButton::clicked, &w, [&w]() {
        w.setTransientPlaying(false);
        w.showTransientFrame(0, true);
    });
    // The target index is not clamped here: stepping back from frame 0 asks for -1, and stepping
    // forward from the last frame asks for one past the end. showTransientFrame has to deal with
    // both.
    QObject::connect(f.playbackPrevButton, &QPushButton::clicked, &w, [&w, &f]() {
        w.setTransientPlaying(false);
        if (f.transientResultLoaded)
            w.showTransientFrame(f.transientFrameIndex - 1, true);
    });
    // Decides from f.transientPlaying and not from the button, which is not checkable and keeps no
    // state of its own.
    QObject::connect(f.playbackPlayButton, &QPushButton::clicked, &w, [&w, &f]() { w.setTransientPlaying(!f.transientPlaying); });
    QObject::connect(f.playbackNextButton, &QPushButton::clicked, &w, [&w, &f]() {
        w.setTransientPlaying(false);
        if (f.transientResultLoaded)
            w.showTransientFrame(f.transientFrameIndex + 1, true);
    });
    // The size is cast to int before 1 is subtracted, so ten frames give index 9 and an empty list
    // gives -1 instead of wrapping round to a huge unsigned number.
    QObject::connect(f.playbackLastButton, &QPushButton::clicked, &w, [&w, &f]() {
        w.setTransientPlaying(false);
        w.showTransientFrame(static_cast<int>(f.transientResult.frames.size()) - 1, true);
    });
    // Fires for drags and for code that moves the slider alike. The early return ends the second
    // case: when the slider is set to the frame already current, no further frame is requested,
    // which keeps slider and frame display from calling each other in turn.
    QObject::connect(f.playbackSlider, &QSlider::valueChanged, &w, [&w, &f](int value) {
        if (value == f.transientFrameIndex)
            return;
        w.showTransientFrame(value, false);
        // A scrub during playback does not pause it. The clock is anchored again after the new
        // frame is shown, so that playback carries on from there and not from the old starting
        // point.
        if (f.transientPlaying)
            w.anchorTransientPlaybackClock();
    });
    // A real pacing code is saved, applied at once if playback is running, and shown in the bar.
    // Code 0 is the Custom entry: it asks for a value and then selects another item, which enters
    // this slot a second time with a real code. Saving and updating thus happen in one place for
    // both routes.
    QObject::connect(f.playbackSpeedCombo, &QComboBox::currentIndexChanged, &w, [&w, &f]() {
        const int code = f.playbackSpeedCombo->currentData().toInt();
        if (code != 0) {
            QSettings().setValue(QStringLiteral("flowfield/playbackSpeedData"), code);
            // Playback is already on here; asking for it again makes the running playback take up
            // the new pacing.
            if (f.transientPlaying)
                w.setTransientPlaying(true);
            w.updateTransientPlaybackUi();
            return;
        }
        // Read before the dialog opens. Custom itself never gets saved, so this is still the
        // pacing in use before it was picked, if one had been stored.
        const int fallback = flowfieldStoredPlaybackSpeedCode(QSettings().value(QStringLiteral("flowfield/playbackSpeedData")));
        bool accepted = false;
        const double value = QInputDialog::getDouble(
            &w, QStringLiteral("Custom playback pacing"),
            QStringLiteral("Positive = Physical multiplier (e.g. 0.05 plays at 5% of real physical speed).\nNegative = "
                           "Presentation fit: play the whole clip in that many wall seconds (e.g. -12)."),
            0.05, -3600.0, 1000.0, 4, &accepted, Qt::WindowFlags(), 1.0);
        // Cancel and a typed 0 both arrive as 0.0, which is no valid pacing, and leave the
        // fallback to decide. On the scale of the list above, 0.05 corresponds to code 50 and -12
        // to a fit into 12 s.
        const int chosen = flowfieldPlaybackSpeedCodeFromCustomValue(accepted ? value : 0.0, fallback);
        // Moving the selection off Custom also matters after a cancel: currentIndexChanged is
        // emitted only on a change, so a combo left on Custom would not open the dialog when
        // Custom is picked again.
        const int index = w.ensurePlaybackSpeedItem(chosen);
        if (index >= 0)
            f.playbackSpeedCombo->setCurrentIndex(index);
    });
    // The menu is made anew for each click and lives on the stack. exec blocks until it closes,
    // and the action pointers stay valid for the comparisons because the menu is destroyed only at
    // the end of the slot.
    QObject::connect(f.playbackExportButton, &QPushButton::clicked, &w, [&w, &f]() {
        QMenu menu(&w);
        menu.setToolTipsVisible(true);
        QAction* png = menu.addAction(QStringLiteral("Current View PNG"));
        QAction* frames = menu.addAction(QStringLiteral("Frame Image Sequence..."));
        QAction* mp4 = menu.addAction(QStringLiteral("MP4 Video..."));
        QString reason;
        // Asked on every opening, so the entry reflects the encoder's present state. When there is
        // none, the entry stays visible but disabled and its tooltip gives the reason, which is
        // why tooltips are switched on for this menu.
        const bool encoder = flowfieldMp4EncoderAvailable(&reason);
        mp4->setEnabled(encoder);
        mp4->setToolTip(encoder ? QStringLiteral("Export the frames as an MP4 video.") : reason);
        // Opens at the button's lower left corner. Closing the menu without a choice returns null,
        // which matches none of the actions, so nothing is exported.
        QAction* chosen = menu.exec(f.playbackExportButton->mapToGlobal(QPoint(0, f.playbackExportButton->height())));
        if (chosen == png)
            f.hosts.exportPng(w);
        else if (chosen == frames)
            f.hosts.exportFrameSequence(w);
        else if (chosen == mp4)
            f.hosts.exportMp4(w);
    });
}

}  // namespace

// Lays the card out from top to bottom in the order of the calls, and stores in f the widgets that
// other code updates. w.flowfieldPage must already exist, as it is dereferenced at once.
void buildFlowfieldViewerCard(MainWindow& w, FlowfieldPageBuilder& b, QVBoxLayout* body)
{
    FlowfieldPages& f = *w.flowfieldPage;
    f.infoLabel = new QLabel(QStringLiteral("Solve an engine case to generate a quasi-1D mapped flowfield."));
    f.infoLabel->setWordWrap(true);
    f.infoLabel->setStyleSheet(QStringLiteral("color:#6e6e73;"));
    body->addWidget(f.infoLabel);
    // The status line of a marched result runs to a dozen lines and more: laid straight into the
    // card it pushes the picture below a 1280 x 800 window's fold, so it scrolls in a few lines'
    // height above the picture.
    auto* statusBox = new QScrollArea;
    // Lets the label follow the width of the scroll area. With the horizontal bar switched off,
    // word wrap then has a real width to wrap to, and only the height scrolls.
    statusBox->setWidgetResizable(true);
    statusBox->setFrameShape(QFrame::NoFrame);
    statusBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statusBox->setMaximumHeight(96);
    statusBox->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // The viewport paints its own background apart from the area's style sheet, so both are turned
    // off to let the card show through.
    statusBox->viewport()->setAutoFillBackground(false);
    statusBox->hide();
    body->addWidget(statusBox);
    f.eulerStatusBox = statusBox;
    f.eulerStatusLabel = new QLabel;
    f.eulerStatusLabel->setWordWrap(true);
    f.eulerStatusLabel->setStyleSheet(QStringLiteral("color:#6e6e73;"));
    f.eulerStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    f.eulerStatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hands the label over to the scroll area, which deletes it. To hide the status, hide
    // f.eulerStatusBox; hiding the label alone would leave the box in the layout.
    statusBox->setWidget(f.eulerStatusLabel);
    f.runNoteLabel = new QLabel;
    f.runNoteLabel->setWordWrap(true);
    f.runNoteLabel->setStyleSheet(QStringLiteral("color:#6e6e73;"));
    f.runNoteLabel->hide();
    body->addWidget(f.runNoteLabel);
    buildToolbar(w, f, body);

    auto* pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(0, 0, 0, 0);
    pictureRow->setSpacing(0);
    // The stretch of 1 gives spare height to the picture row, while the view's minimum of 360
    // pixels keeps the picture usable in a low window.
    body->addLayout(pictureRow, 1);
    f.view = new FlowfieldView;
    f.view->setCompactHud(true);
    f.view->setThemeTokens(b.tokens);
    f.view->setMinimumHeight(360);
    pictureRow->addWidget(f.view, 1);
    f.inspectorPanel = new QWidget;
    // The panel has a fixed width and no stretch, so showing it takes its 288 pixels from the
    // view: a row 1000 pixels wide leaves 712 for the picture. Hidden, it takes no room.
    f.inspectorPanel->setFixedWidth(288);
    f.inspectorPanel->hide();
    pictureRow->addWidget(f.inspectorPanel, 0);
    auto* inspector = new QVBoxLayout(f.inspectorPanel);
    inspector->setContentsMargins(8, 0, 0, 0);
    inspector->setSpacing(8);
    auto* inspectorTitle = new QLabel(QStringLiteral("Inspector"));
    inspectorTitle->setStyleSheet(QStringLiteral("font-weight:600;color:%1;").arg(b.colour(3)));
    inspector->addWidget(inspectorTitle);
    f.inspectorResidualPlot = new FlowfieldResidualPlot;
    f.inspectorProfilePlot = new FlowfieldProfilePlot;
    inspector->addWidget(f.inspectorResidualPlot, 1);
    inspector->addWidget(f.inspectorProfilePlot, 1);
    buildPlaybackBar(w, f, b, body);

    // Comes last, which puts the tabs at the bottom of the card and means the view, plots and
    // playback controls are already in f.
    buildFlowfieldInspectTabs(w, body);
}

}  // namespace thlm
