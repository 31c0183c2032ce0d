// The studio's wind-tunnel card: the request, the mesh check, the result texts with their staleness
// notices, the convergence history and the rows of kept solves.
#include "studio/vehicle_studio.h"

#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "studio/flow_camera_fit.h"
#include "studio/reflow_row.h"
#include "platform/thread_stack_room.h"

#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "ui/simple_line_chart.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

namespace thlm::studio {

namespace {

// The result labels hold HTML, with tags and escaped characters; parsing it back gives the text as
// the user reads it, so "Mach &lt; 1<br>" becomes "Mach < 1" and a line break.
QString plainOf(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// Builds one coloured, bulleted block of the check's text. The items are escaped here because they
// come from outside; the title goes in as it stands, so callers pass fixed wording.
QString group(const QString& colour, const QString& title, const QStringList& items)
{
    // An empty list gives an empty string, so showPreflight can append each group without testing
    // it and no heading stands over nothing.
    if (items.isEmpty())
        return {};
    QString text = QStringLiteral("<b style='color:%1'>%2</b><br>").arg(colour, title);
    for (const QString& item : items)
        text += QStringLiteral("• ") + item.toHtmlEscaped() + QStringLiteral("<br>");
    return text;
}

}  // namespace

// The request is read from the controls each time, so there is no second copy to keep in step. The
// model is the combo's row: 0 inviscid, 1 laminar, 2 turbulent.
TunnelRequest VehicleStudio::tunnelRequest() const
{
    return {machSpin_->value(), alphaSpin_->value(), flowModelCombo_->currentIndex()};
}

// Each setter that changes a value emits its change signal, which runs tunnelControlsChanged. The
// host can therefore be told up to three times, the first times with a mix of old and new
// conditions. The spin boxes also round and limit: Mach 6 reads back as 5.00.
void VehicleStudio::setTunnelRequest(const TunnelRequest& request)
{
    machSpin_->setValue(request.mach);
    alphaSpin_->setValue(request.alphaDeg);
    // The clamp keeps a stored number on one of the three rows: 7 becomes 2 and -1 becomes 0.
    // Passed on as it is, -1 would leave the combo with nothing selected.
    flowModelCombo_->setCurrentIndex(std::clamp(request.model, 0, 2));
}

// Compares the conditions set now with those stored in the result. It says nothing of whether the
// vehicle has changed since: that is flow_.stale, and callers that need both test both.
bool VehicleStudio::conditionsAsSolved() const
{
    return flow_.shown && sameTunnelConditions(tunnelRequest(), flow_.conditions);
}

// Starts the mesh check on a worker thread. The outcome reaches showPreflight by one of three
// ways: the finished signal, waitForPreflight, or the branch below for a thread that did not
// start.
void VehicleStudio::runPreflight()
{
    // One check at a time: preflightPending_ and preflightRevision_ describe a single run, and a
    // second start would overwrite them under the first.
    if (preflightThread_)
        return;
    // Row 0 is the inviscid model; the laminar and turbulent rows both ask for viscous mesh
    // settings.
    const bool viscous = flowModelCombo_->currentIndex() != 0;
    const aero3d::MeshSettings settings = meshSettingsFor ? meshSettingsFor(viscous) : defaultTunnelMeshSettings();
    // The worker reads its own copy of the vehicle and its build: the page may be edited meanwhile.
    Document copy;
    copy.project = document_.project;
    copy.build = document_.build;
    // Shared between the page and the worker. The worker writes to it while it runs; the page
    // reads it once the thread has ended, so no lock is needed.
    auto pending = std::make_shared<CfdSupport>();
    preflightPending_ = pending;
    // Noted at the start, so that showPreflight can tell whether the vehicle was edited while the
    // worker was busy with its copy.
    preflightRevision_ = document_.revision;
    preflightText_ = QStringLiteral("Checking the 3-D mesh\u2026");
    preflightOk_ = false;
    preflightOutOfMemory_ = false;
    preflightStep_ = -1;
    QThread* thread = QThread::create([copy = std::move(copy), settings, pending] {
        // Nothing thrown may leave the thread. Memory is only flagged here, with nothing more
        // to allocate; the page words it.
        try {
            *pending = copy.cfdSupport(settings);
        } catch (const std::bad_alloc&) {
            pending->outOfMemory = true;
        } catch (const std::system_error&) {
            // A thread that could not start: under a limit, its stack is the memory that ran out.
            pending->outOfMemory = true;
        } catch (const std::exception& e) {
            pending->problems << QStringLiteral("The mesh could not be checked: %1").arg(QString::fromLocal8Bit(e.what()));
        }
    });
    preflightThread_ = thread;
    // With the page as context, the handler runs in the page's own thread and may touch widgets.
    // It also falls away if the page is destroyed first.
    QObject::connect(thread, &QThread::finished, this, [this, thread] {
        if (preflightThread_ != thread)
            return;  // already shown by waitForPreflight
        // Cleared before showPreflight, because refreshTunnel takes a non-null thread as a check
        // still running and would keep the check button disabled.
        preflightThread_ = nullptr;
        thread->deleteLater();
        showPreflight(*preflightPending_, preflightRevision_);
    });
    thread->start();
    // A thread the system would not start is neither running nor finished and never says it has
    // finished: the check would wait for it for ever. Asked at once, while nothing has let go of
    // the memory the start lacked.
    if (!thread->isRunning() && !thread->isFinished()) {
        // A local result is used since the worker never ran. A stack that would not fit now is
        // reported as memory running out; otherwise the thread itself is named as the cause.
        CfdSupport failed;
        failed.outOfMemory = !threadStackFitsNow();
        preflightThread_ = nullptr;
        delete thread;
        if (!failed.outOfMemory)
            failed.problems << QStringLiteral("The mesh could not be checked: its thread could not be started.");
        showPreflight(failed, document_.revision);
        return;
    }
    // Shows the "Checking" text and disables the check button while the worker runs.
    refreshTunnel();
}

// Blocks the page until a running check has ended, then shows its outcome at once. The finished
// signal may still be queued at that point; its handler finds preflightThread_ changed and
// returns, so the outcome is not shown twice.
void VehicleStudio::waitForPreflight()
{
    QThread* thread = preflightThread_;
    if (!thread)
        return;
    thread->wait();
    preflightThread_ = nullptr;
    thread->deleteLater();
    showPreflight(*preflightPending_, preflightRevision_);
}

// Turns a check's outcome into the label's text and records the revision it holds for. The
// revision passed in is the one the check started from: a check begun at revision 7 and ended at
// revision 8 is dropped.
void VehicleStudio::showPreflight(const CfdSupport& support, qint32 revision)
{
    if (revision != document_.revision) {
        // The vehicle changed while it was meshed: that outcome belongs to another vehicle.
        preflightText_.clear();
        preflightOk_ = false;
        preflightOutOfMemory_ = false;
        preflightStep_ = -1;
        refreshTunnel();
        return;
    }
    // A mesh that can be made is tested first, so the memory flag counts only when there is no
    // mesh. It comes before the problem list because running out of memory says nothing about the
    // vehicle's shape.
    QString text;
    if (support.meshable)
        text = QStringLiteral("<b>The mesh can be made:</b> %1<br>").arg(support.summary.toHtmlEscaped());
    else if (support.outOfMemory)
        text = group(QStringLiteral("#c42b1c"), QStringLiteral("The 3-D mesh was not checked"),
                     {QStringLiteral("The mesh could not be checked: the memory this process may use ran out.")});
    else
        text = group(QStringLiteral("#c42b1c"), QStringLiteral("The 3-D mesh cannot be made"), support.problems);
    text += group(QStringLiteral("#1d1d1f"), QStringLiteral("In the flow"), support.modelled);
    text += group(QStringLiteral("#8a4b00"), QStringLiteral("Drawn, but not in the flow"), support.leftOut);
    preflightText_ = text;
    preflightOk_ = support.meshable;
    preflightOutOfMemory_ = !support.meshable && support.outOfMemory;
    // Holds the document revision the text belongs to, with -1 for no check. refreshTunnel
    // compares it with the present revision to decide whether to put a notice above the text.
    preflightStep_ = revision;
    refreshTunnel();
}

// The values are stored even without a project, and the redraw is left until there is one to draw.
void VehicleStudio::setAnalysis(bool shown, double cgM, double cpM, const QString& text)
{
    analysisShown_ = shown;
    analysisCg_ = cgM;
    analysisCp_ = cpM;
    analysisText_ = text;
    if (hasProject_)
        refresh(false);
}

// Takes a new result and its scene together. The scene goes to the view, the bar and the slice
// controls, so that all three work on the same flow; clearFlow takes it from the same three.
void VehicleStudio::setFlow(std::shared_ptr<const aero3d::Scene> scene, const TunnelResult& result)
{
    flow_ = result;
    // A current flow makes an older or failed check misleading beside it, so that check's text is
    // dropped. A check that passed for this very revision is kept.
    if (flow_.shown && !flow_.stale && (preflightStep_ != document_.revision || !preflightOk_)) {
        preflightText_.clear();
        preflightOutOfMemory_ = false;
        preflightStep_ = -1;
    }
    scene_ = std::move(scene);
    sliceControls_->setScene(scene_);
    flowView_->setScene(scene_);
    aero3d::ViewOptions options = flowView_->options();
    // The starting field and slice are set with the first flow only. Later solves keep what the
    // user chose, also after clearFlow, which does not reset flowShownOnce_.
    const bool first = !flowShownOnce_;
    if (first) {
        options.field = FlowfieldField::PressureCoefficient;
        options.sliceOn = true;
    }
    options.surfaceOn = surfaceCheck_->isChecked();
    // Set before fitFlowCamera, which reads the sheet's extent back from the view's options to
    // find its distance and target.
    options.sheetDownstream = 0.15;
    flowShownOnce_ = true;
    flowView_->setOptions(options);
    flowBar_->setScene(scene_);
    // Read back from the view after its options are set, so the slice controls show what is in
    // force and not what they held for the last flow.
    sliceControls_->setFrom(flowView_->options());
    // A flow that arrives in Design opens Flow results, unless the reference model is on show
    // there. In Advanced setup the page stays where it is, and the camera is fitted for the first
    // flow only.
    if (flowView_->scene() && mode_ == Design && !showReferenceModel_) {
        mode_ = FlowResults;
        fitFlowCamera();
    } else if (first || mode_ == FlowResults) {
        fitFlowCamera();
    }
    refreshTunnel();
}

// Fits the camera to the sheet drawn and remembers the four values set. The event filter compares
// them with the view's to see whether the user has moved the camera since.
void VehicleStudio::fitFlowCamera()
{
    const QSize size = flowView_->size();
    // A view not yet laid out may have no size, so 2.0 stands in and avoids a division by zero.
    // The cast keeps the fraction: 900 by 600 gives 1.5, where whole numbers would give 1.
    const double aspect = size.width() < 1 || size.height() < 1 ? 2.0 : double(size.width()) / size.height();
    aero3d::ViewOptions options = flowView_->options();
    // The namespace has to be written out: inside this class the plain name finds the member
    // function, which takes no arguments.
    const FlowCameraFit fit =
        studio::fitFlowCamera(aspect, options.sheetUpstream, options.sheetDownstream, options.sheetRadius, options.fovDeg);
    options.yawDeg = fit.azimuthDeg;
    options.pitchDeg = fit.elevationDeg;
    options.distance = fit.distance;
    options.target = fit.targetX;
    flowView_->setOptions(options);
    flowCameraFitted_ = true;
    fittedFlowCamera_[0] = options.yawDeg;
    fittedFlowCamera_[1] = options.pitchDeg;
    fittedFlowCamera_[2] = options.distance;
    fittedFlowCamera_[3] = options.target;
}

// Marks the shown result as out of date, or current again, without touching its numbers. Without a
// result there is nothing to mark, and the call is ignored.
void VehicleStudio::setFlowStale(bool stale, const QString& reason)
{
    if (!flow_.shown)
        return;
    flow_.stale = stale;
    flow_.staleReason = reason;
    refreshTunnel();
}

void VehicleStudio::clearFlow()
{
    flow_ = TunnelResult{};
    scene_.reset();
    flowView_->setScene(nullptr);
    flowBar_->setScene(nullptr);
    sliceControls_->setScene(nullptr);
    // Flow results has nothing to draw without a scene. Advanced setup does not need one, so that
    // mode is left alone.
    if (mode_ == FlowResults)
        mode_ = Design;
    // The solve-status line belongs to the host, which sets it as each solve ends: it stays.
    refreshTunnel();
}

// Brings the whole tunnel card in line with the page's state. Code that changes the flow, the
// check, the mode or the solving flag calls this afterwards instead of setting the widgets itself.
void VehicleStudio::refreshTunnel()
{
    // Comes first because it may fall back from Flow results to Design, and the choice of labels
    // below depends on the mode.
    applyMode();
    const bool builds = document_.build.ok;
    solveButton_->setText(solving_ ? QStringLiteral("Solving…") : QStringLiteral("Solve the flow"));
    solveButton_->setEnabled(!solving_ && builds);
    checkMeshButton_->setEnabled(!solving_ && builds && !preflightThread_);
    machSpin_->setEnabled(!solving_);
    alphaSpin_->setEnabled(!solving_);
    flowModelCombo_->setEnabled(!solving_);
    savedStudiesBox_->setEnabled(!solving_);

    // The order of the branches matters: a running check shows its progress text before anything
    // else is considered, and the empty text is ruled out before a notice could be put above it.
    if (preflightThread_) {
        preflightLabel_->setText(preflightText_);
        preflightLabel_->setToolTip(QString());
        preflightLabel_->show();
    } else if (preflightText_.isEmpty()) {
        preflightLabel_->clear();
        preflightLabel_->setToolTip(QString());
        preflightLabel_->hide();
    } else if (flow_.shown && !flow_.stale) {
        // Beside a current flow the check shrinks to one sentence, and its full text moves to the
        // tool tip.
        preflightLabel_->setText(QStringLiteral("Mesh checked for this vehicle: it can be made."));
        preflightLabel_->setToolTip(preflightText_);
        preflightLabel_->setVisible(preflightStep_ == document_.revision && preflightOk_);
    } else if (preflightStep_ != document_.revision) {
        preflightLabel_->setText(QStringLiteral("<span style='color:#8a4b00'>The vehicle has changed since this "
                                                "check.</span><br>")
                                 + preflightText_);
        preflightLabel_->setToolTip(QString());
        preflightLabel_->show();
    } else {
        preflightLabel_->setText(preflightText_);
        preflightLabel_->setToolTip(QString());
        preflightLabel_->show();
    }

    QString head;
    QString lines;
    if (flow_.shown) {
        // A changed vehicle outranks changed conditions, so one notice at most stands above the
        // headline. Setting Mach from 2.0 to 2.5 brings up the second notice; setting it back
        // removes it, with no new solve.
        if (flow_.stale)
            head = QStringLiteral("<span style='color:#8a4b00'><b>Out of date.</b> %1</span><br>")
                       .arg(flow_.staleReason.toHtmlEscaped());
        else if (!conditionsAsSolved())
            head = QStringLiteral("<span style='color:#8a4b00'><b>Not the conditions now set.</b> The flow below was "
                                  "solved at the conditions in its first line; solve again for the ones set "
                                  "above.</span><br>");
        head += QStringLiteral("<b>%1</b>").arg(flow_.headline.toHtmlEscaped());
        QStringList escaped;
        for (const QString& line : flow_.lines)
            escaped << line.toHtmlEscaped();
        lines = escaped.join(QStringLiteral("<br>"));
    }
    // In Flow results the notice and headline go to the label above the scrolling column, and the
    // numbers to the one inside it. In the other modes the inner label carries both.
    const bool flowShown = mode_ == FlowResults && scene_;
    if (flowShown) {
        tunnelHeadline_->setText(head);
        tunnelHeadline_->setVisible(!head.isEmpty());
        tunnelResultLabel_->setText(lines);
    } else {
        tunnelHeadline_->clear();
        tunnelHeadline_->hide();
        tunnelResultLabel_->setText(head + (lines.isEmpty() ? QString() : QStringLiteral("<br>")) + lines);
    }
    tunnelResultLabel_->setVisible(!tunnelResultLabel_->text().isEmpty());
    // Shown once there is a result and the host can store it, but enabled only while that result
    // matches both the vehicle and the conditions set, and no solve is running.
    keepButton_->setVisible(onKeepFlow && flow_.shown);
    keepButton_->setEnabled(flow_.shown && !flow_.stale && conditionsAsSolved() && onKeepFlow && !solving_);
    exportNote_->setVisible(mode_ != Design);
    refreshHistory();
}

// Draws the convergence of the shown flow. A solve without recorded points gets a note in place of
// the chart, so a missing history is not taken for a failed one.
void VehicleStudio::refreshHistory()
{
    if (!flow_.shown) {
        historyChart_->hide();
        historyNote_->hide();
        return;
    }
    const QString forces = QStringLiteral("Force history: not recorded by the solver.");
    if (flow_.history.empty()) {
        historyChart_->clearAll();
        historyChart_->hide();
        historyNote_->setText(QStringLiteral("Convergence history: not recorded for this solve.<br>") + forces);
        historyNote_->show();
        return;
    }
    SimpleChartSeries series;
    series.name = QStringLiteral("update RMS");
    for (const HistoryPoint& point : flow_.history)
        series.points << QPointF(point.iteration, point.updateRms);
    historyChart_->clearAll();
    historyChart_->setSeries({series});
    const HistoryPoint& last = flow_.history.back();
    // The range needs some width: a history whose last point is iteration 0 is drawn from 0 to 1.
    historyChart_->setXRange(0.0, std::max(last.iteration, 1));
    const double tol = flow_.tolerance;
    // The chart's vertical axis is logarithmic, where zero or a negative value has no place, so
    // such a tolerance gets no line. The NaN case is shut out by isfinite.
    if (std::isfinite(tol) && tol > 0.0)
        historyChart_->setReferenceY(tol, QStringLiteral("tolerance %1").arg(tol));
    historyChart_->show();
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in the order of
    // the numbers. The tolerance part is formatted beforehand and is empty when the value is not
    // finite.
    historyNote_->setText(QStringLiteral("%1 points, every 25 iterations and the last (%2, update RMS %3)%4.<br>%5")
                              .arg(flow_.history.size())
                              .arg(last.iteration)
                              .arg(last.updateRms, 0, 'g', 2)
                              .arg(std::isfinite(tol) ? QStringLiteral("; tolerance %1").arg(tol, 0, 'g', 2)
                                                      : QString())
                              .arg(forces));
    historyNote_->show();
}

// The chart's texts as plain lines: its title wording, the tool tip that defines the quantity, and
// the note without its markup.
QString VehicleStudio::historyText() const
{
    return QStringLiteral("Update RMS against iteration") + QLatin1Char('\n') + historyChart_->toolTip()
           + QLatin1Char('\n') + plainOf(historyNote_->text());
}

// Rebuilds the list of kept solves from nothing on each call. The host's callbacks must be set
// beforehand, since a button is made only for a callback that exists at this moment.
void VehicleStudio::setSavedStudies(const QList<QString>& rows, const std::vector<bool>& recreatable)
{
    QLayout* layout = savedStudiesBox_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once so that old rows do not show until they are deleted. Deletion waits
            // for the event loop because this call may come from a click on one of these very
            // buttons, which must outlive its own signal.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    savedStudyTexts_ = rows;
    savedStudiesLabel_->setText(QStringLiteral("<b>Kept in the project</b> (conditions and coefficients; flow fields "
                                               "are not stored)"));
    savedStudiesLabel_->setVisible(!rows.isEmpty());
    savedStudiesBox_->setVisible(!rows.isEmpty());
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget;
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        auto* label = new QLabel(rows[i]);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLayout->addWidget(label);
        if (onRestoreStudy || onSolveStudyAgain) {
            // Rows without an entry in recreatable count as recreatable. With three rows and a
            // list holding just false, row 0 is disabled while rows 1 and 2 are enabled.
            const bool can = i >= static_cast<int>(recreatable.size()) || recreatable[static_cast<size_t>(i)];
            const QString cannot = QStringLiteral("Kept before the vehicle was stored with a solve: it cannot be "
                                                  "recreated.");
            auto* buttons = new ReflowRow;
            if (onRestoreStudy) {
                auto* put = new QPushButton(QStringLiteral("Put its vehicle back"));
                put->setEnabled(can);
                put->setToolTip(can ? QStringLiteral("Makes this solve's vehicle and conditions the present ones. One "
                                                     "step to undo.")
                                    : cannot);
                // The row number is fixed when the button is made, so the host must call
                // setSavedStudies again whenever its list changes order or length. The callback is
                // tested again because it may have been taken away since.
                QObject::connect(put, &QPushButton::clicked, this, [this, i] {
                    if (onRestoreStudy)
                        onRestoreStudy(i);
                });
                buttons->rowLayout()->addWidget(put);
            }
            if (onSolveStudyAgain) {
                auto* again = new QPushButton(QStringLiteral("Solve again as recorded"));
                again->setEnabled(can);
                again->setToolTip(can ? QStringLiteral("Solves this record's vehicle with its recorded mesh and flow "
                                                       "settings, and compares the result with the record. The "
                                                       "present vehicle is not changed.")
                                      : cannot);
                QObject::connect(again, &QPushButton::clicked, this, [this, i] {
                    if (onSolveStudyAgain)
                        onSolveStudyAgain(i);
                });
                buttons->rowLayout()->addWidget(again);
            }
            rowLayout->addWidget(buttons);
        }
        layout->addWidget(row);
    }
    // Offered from the first kept solve on; with just one, the tool tip says that a second is
    // needed.
    if (!rows.isEmpty() && onCompareStudies) {
        auto* compare = new QPushButton(QStringLiteral("Compare kept solves"));
        compare->setToolTip(rows.size() == 1
                                ? QStringLiteral("The Compare tab's wind-tunnel page. A second kept solve is needed to "
                                                 "compare.")
                                : QStringLiteral("Two kept solves side by side on the Compare tab: conditions, "
                                                 "convergence and coefficients, with what they are on."));
        QObject::connect(compare, &QPushButton::clicked, this, [this] {
            if (onCompareStudies)
                onCompareStudies();
        });
        layout->addWidget(compare);
    }
}

void VehicleStudio::setFlightFliesText(const QString& text)
{
    flightFliesLabel_->setText(text);
    flightFliesLabel_->setVisible(!text.isEmpty());
}

// The label is tested because this may be asked before buildUi has made it.
QString VehicleStudio::flightFliesText() const
{
    return flightFliesLabel_ ? flightFliesLabel_->text() : QString();
}

// Asks isHidden and not isVisible: the latter is also false while the page itself is off screen,
// and the text would then be lost.
QString VehicleStudio::tunnelHeadText() const
{
    return tunnelHeadline_->isHidden() ? QString() : plainOf(tunnelHeadline_->text());
}

// What this returns depends on the mode: in Flow results the headline and its notice are in
// tunnelHeadText, in the others they come first in this text.
QString VehicleStudio::tunnelResultText() const
{
    return plainOf(tunnelResultLabel_->text());
}

// Installed on the flow view by buildUi. A double-click fits the camera again and is consumed; a
// resize is passed on, so the view still handles it.
bool VehicleStudio::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flowView_ && flowView_->scene()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            fitFlowCamera();
            return true;
        }
        if (event->type() == QEvent::Resize && flowCameraFitted_) {
            // A camera the user has not moved follows the view's size.
            const aero3d::ViewOptions& o = flowView_->options();
            // Exact comparison works here because the values were stored from the same options
            // handed to the view. A single value moved by the user is enough to stop the automatic
            // fit, until a double-click or a new fit stores fresh ones.
            if (o.yawDeg == fittedFlowCamera_[0] && o.pitchDeg == fittedFlowCamera_[1]
                && o.distance == fittedFlowCamera_[2] && o.target == fittedFlowCamera_[3])
                fitFlowCamera();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace thlm::studio
