// The Flowfield Studio page on a real window: its frame, the stored settings it restores, the
// preset and limiter rules and the refusals before any solve.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_progress_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace thlm::test {
namespace {

// Lists the section headers in the order of Qt's object tree, which is not measured from positions
// on screen. Checkable buttons with a text count as headers; the advanced-controls toggle is
// checkable too and is left out by its text.
QStringList accordionHeaders(QWidget* accordion)
{
    QStringList headers;
    for (QToolButton* button : accordion->findChildren<QToolButton*>())
        if (button->isCheckable() && !button->text().isEmpty() && !button->text().contains(QLatin1String("Advanced")))
            headers << button->text();
    return headers;
}

using FlowfieldPageFrame = FlowfieldPageWindow;

TEST_F(FlowfieldPageFrame, AccordionOrderAndInitialState)
{
    FlowfieldPages& f = page();
    ASSERT_NE(f.accordion, nullptr);
    // The doubled ampersand is Qt's escape for a single shown one. text() returns it as it was
    // set, so the comparison needs both.
    EXPECT_EQ(accordionHeaders(f.accordion),
              (QStringList{QStringLiteral("Solver presets"), QStringLiteral("Setup"), QStringLiteral("Mesh && Preflight"),
                           QStringLiteral("Solve"), QStringLiteral("Results Viewer"), QStringLiteral("Probes"),
                           QStringLiteral("Traces"), QStringLiteral("Export")}));
    // Counts the checked headers, leaving out the advanced toggle, which opens no section of its
    // own. Exactly one section may be open at the start.
    int open = 0;
    for (QToolButton* button : f.accordion->findChildren<QToolButton*>())
        if (button->isCheckable() && button->isChecked() && button->text() != QLatin1String("Show Advanced Solver Controls"))
            ++open;
    EXPECT_EQ(open, 1);
    EXPECT_FALSE(f.runButton->isEnabled());
    EXPECT_EQ(f.runButton->accessibleName(), QStringLiteral("flowfieldRunButton"));
    EXPECT_EQ(f.presetCombo->currentText(), QStringLiteral("Engineering Solve"));
    EXPECT_EQ(f.fieldCombo->currentText(), QStringLiteral("Mach number"));
    EXPECT_EQ(f.sceneCombo->currentText(), QStringLiteral("Quasi-1D mapped"));
    // isVisibleTo() asks whether the box would show if the window did. isVisible() is false for
    // anything in a window that is not on screen and would prove nothing here.
    EXPECT_FALSE(f.transient.settingsBox->isVisibleTo(window.get()));
    EXPECT_TRUE(f.meshPreflightText->toPlainText().contains(QStringLiteral("Cells")));
    // The accordion holds the preflight, so collapsing it never hides the run strip.
    EXPECT_TRUE(f.accordion->isAncestorOf(f.meshPreflightText));
    EXPECT_FALSE(f.accordion->isAncestorOf(f.runButton));
}

TEST_F(FlowfieldPageFrame, TheFirstSectionIsInSightWhenThePageShowsAt1280By800)
{
    solveDefaultEngine();
    window->resize(1280, 800);
    window->show();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    // Layout work can post further events, so one round may leave the geometry half done. The
    // positions below are read after several.
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    // QScrollArea puts its content widget under its viewport, so the accordion's parent is the
    // viewport and the next one up is the scroll area. Another widget in between would make the
    // cast null and stop the test at the assertion.
    auto* scroll = qobject_cast<QScrollArea*>(page().accordion->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    QToolButton* first = nullptr;
    for (QToolButton* button : page().accordion->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Solver presets"))
            first = button;
    ASSERT_NE(first, nullptr);
    // Zero is the top edge of the visible part; a negative value would mean that the header has
    // been scrolled out above it.
    EXPECT_GE(first->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0);
}

// Stop while a 2-D solve runs leaves the page where the user had it: neither the Stop of the
// progress dialog nor the page's own "Stop Solver" scrolls the setup column away from "Solver
// presets" or moves the canvas, and the page does not move when the stopped run ends.
TEST_F(FlowfieldPageFrame, StopLeavesThePageWhereTheUserHadIt)
{
    solveDefaultEngine();
    window->resize(1280, 800);
    window->show();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    // Lets layout, focus and scroll changes take effect before a position is read or the next
    // click is sent. Without it a late move would be missed or counted in the wrong step.
    const auto settle = []() {
        for (int k = 0; k < 6; ++k)
            QApplication::processEvents();
    };
    // A solve long enough that it is still running when Stop comes, on a loaded machine too.
    window->applyFlowfieldSolverPreset(2);
    settle();
    FlowfieldPages& f = page();
    // Two scroll areas are nested here. The walk starts one parent above the setup column's own
    // area, so the first one it meets is that of the whole page.
    QScrollArea* pageScroll = nullptr;
    for (QWidget* p = f.accordion->parentWidget()->parentWidget()->parentWidget(); p && !pageScroll; p = p->parentWidget())
        pageScroll = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(pageScroll, nullptr);
    QToolButton* presets = nullptr;
    for (QToolButton* button : f.accordion->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Solver presets"))
            presets = button;
    ASSERT_NE(presets, nullptr);

    // Each way of stopping gets its own starting position. The 40 pixels matter because a page
    // that jumps back to its top would go unnoticed from position 0.
    const struct {
        const char* stop;
        bool fromDialog;
        int scrolled;  // where the user left the page
    } cases[] = {{"the progress dialog's Stop", true, 0}, {"the page's Stop Solver", false, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        pageScroll->verticalScrollBar()->setValue(c.scrolled);
        settle();
        // As a user starts it: the click gives the run button the focus.
        QTest::mouseClick(f.runButton, Qt::LeftButton);
        settle();
        ASSERT_TRUE(f.solveRunning) << status().toStdString();
        auto* dialog = dynamic_cast<FlowfieldProgressDialog*>(f.progressDialog.data());
        ASSERT_NE(dialog, nullptr);
        const int scroll = pageScroll->verticalScrollBar()->value();
        // setValue() clamps to the bar's range, so a page too short to scroll would read 0 instead
        // of 40 and end the test here. It also shows that the click and the start of the run did
        // not move the page.
        ASSERT_EQ(scroll, c.scrolled);
        ASSERT_GE(presets->mapTo(pageScroll->viewport(), QPoint(0, 0)).y(), 0);
        // Taken while the run is already going, so that a shift caused by the start is not charged
        // to the stop.
        const int canvasTop = f.view->mapTo(window.get(), QPoint(0, 0)).y();
        if (c.fromDialog) {
            QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
        } else {
            dialog->close();  // closed by hand it only hides; the page's button stops the run
            settle();
            ASSERT_EQ(f.runButton->text(), QStringLiteral("Stop Solver"));
            QTest::mouseClick(f.runButton, Qt::LeftButton);
        }
        // Read before the events go round: a stopped run may end at its next iteration.
        EXPECT_EQ(f.runButton->text(), QStringLiteral("Stopping..."));
        EXPECT_FALSE(f.runButton->isEnabled());
        EXPECT_EQ(status(), QStringLiteral("Cancel requested for the background Flowfield solve."));
        settle();
        // First of two comparisons: this one covers the request to stop, the one after the wait
        // covers the changes made when the run ends.
        EXPECT_EQ(pageScroll->verticalScrollBar()->value(), scroll);
        EXPECT_EQ(f.view->mapTo(window.get(), QPoint(0, 0)).y(), canvasTop);
        // The same button starts and stops a run, so the next case can begin only once this run
        // has ended.
        ASSERT_TRUE(waitForSolve(60000));
        settle();
        EXPECT_EQ(pageScroll->verticalScrollBar()->value(), scroll);
    }
}

// The colour-range controls all stand inside the setup column of a 1280-pixel window, which does
// not scroll sideways: Auto range, both edits and Reset on one line, the clip choice under them.
TEST_F(FlowfieldPageFrame, TheColourRangeControlsFitTheSetupColumnAt1280)
{
    solveDefaultEngine();
    window->resize(1280, 800);
    window->show();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    // Controls in a closed section are not visible and have no settled geometry, so the section is
    // opened before anything is measured.
    for (QToolButton* button : page().accordion->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Results Viewer"))
            button->setChecked(true);
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(page().accordion->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const int width = scroll->viewport()->width();
    FlowfieldPages& f = page();
    // The middle height of the Auto range box stands for the line. A control is on that line if
    // its own rectangle covers this height, which lets controls of different heights pass as long
    // as they share the row.
    const int rowY = f.autoRangeCheck->mapTo(scroll->viewport(), f.autoRangeCheck->rect().center()).y();
    for (QWidget* w : std::initializer_list<QWidget*>{f.autoRangeCheck, f.rangeMinEdit, f.rangeMaxEdit, f.rangeResetButton,
                                                      f.rangeClipCombo}) {
        SCOPED_TRACE(w->metaObject()->className());
        ASSERT_TRUE(w->isVisible());
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), width);
        // The clip choice is the one exception: its top must lie below the middle of the row,
        // which shows that it went to the line beneath.
        if (w != f.rangeClipCombo)
            EXPECT_TRUE(r.contains(r.center().x(), rowY)) << r.top() << ".." << r.bottom() << " row " << rowY;
        else
            EXPECT_GT(r.top(), rowY);
    }
}

// The setup column of a 1280-pixel window does not scroll sideways: every mesh field, the plume
// and physics rows stand whole inside it, and the accordion is no wider than its view.
TEST_F(FlowfieldPageFrame, TheMeshAndPhysicsRowsFitTheSetupColumnAt1280)
{
    solveDefaultEngine();
    window->resize(1280, 800);
    window->show();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    // Both sections are asked to open, since the widgets measured below are spread over them and
    // need a real layout.
    for (QToolButton* button : page().accordion->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Mesh && Preflight") || button->text() == QStringLiteral("Setup"))
            button->setChecked(true);
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(page().accordion->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const int width = scroll->viewport()->width();
    // A content widget wider than the viewport is what would call for sideways scrolling, so this
    // covers the column as a whole before the single fields are checked.
    EXPECT_LE(page().accordion->width(), width);
    FlowfieldPages& f = page();
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.axialCellsSpin, f.radialCellsSpin, f.throatRefinementSpin, f.wallRefinementSpin, f.exitRefinementSpin,
             f.plumeAxialCellsSpin, f.plumeLengthSpin, f.farfieldRadiusSpin, f.upstreamOffsetSpin, f.lipClearanceSpin,
             f.moveAmbientBoundaryCheck, f.plumePresetApplyButton, f.plumeAutoSizeButton, f.wallThermalCombo,
             f.wallTemperatureEdit, f.turbulenceCombo, f.eddyCoupleCheck, f.exhaustTracerCheck}) {
        // Many of these widgets share a class, so the start of the tool tip tells them apart in a
        // failure message.
        SCOPED_TRACE(w->toolTip().left(40).toStdString());
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), width);
        // A field squeezed below its minimum hint could pass both edge checks and still cut off
        // its text, so the width is checked as well.
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
    }
}

TEST_F(FlowfieldPageFrame, WallOutputFieldItemsCannotBeChosen)
{
    QComboBox* combo = page().fieldCombo;
    // Enabled and selectable are flags of the model's items, not of the combo box, so they are
    // read through the standard item model.
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    ASSERT_NE(model, nullptr);
    int informational = 0;
    // A negative value marks an entry that is there to inform and not to be chosen. An entry
    // without a number reads as 0 from toInt() and is not counted.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toInt() < 0) {
            ++informational;
            EXPECT_FALSE(model->item(i)->flags() & Qt::ItemIsEnabled);
            EXPECT_FALSE(model->item(i)->flags() & Qt::ItemIsSelectable);
        }
    EXPECT_EQ(informational, 2);
    EXPECT_EQ(combo->findData(15), -1);  // the pressure coefficient is not offered
}

TEST_F(FlowfieldPageFrame, PresetDescriptionAndLimiterRules)
{
    FlowfieldPages& f = page();
    EXPECT_TRUE(f.presetDescriptionLabel->text().contains(QStringLiteral("~2160 cells")));
    // Neither index has a description. Preset 1 is shown first in each pass so that the label
    // holds text which must then be cleared; an already empty label would prove nothing.
    for (const int index : {6, -1}) {
        window->showFlowfieldPresetDescription(1);
        window->showFlowfieldPresetDescription(index);
        EXPECT_TRUE(f.presetDescriptionLabel->text().isEmpty()) << index;
    }
    // Before an engine solve nothing can be solved, so no solver control is offered.
    EXPECT_FALSE(f.accuracyCombo->isEnabled());
    EXPECT_FALSE(f.limiterCombo->isEnabled());
    solveDefaultEngine();
    // Entries are looked up by their stored value and not by row, so the check survives a
    // reordered list. Value 0 turns the limiter off and value 1 turns it on.
    f.accuracyCombo->setCurrentIndex(f.accuracyCombo->findData(0));
    EXPECT_FALSE(f.limiterCombo->isEnabled());
    f.accuracyCombo->setCurrentIndex(f.accuracyCombo->findData(1));
    EXPECT_TRUE(f.limiterCombo->isEnabled());
    // Applying a preset sets the controls it names and leaves wall and exit refinement alone.
    f.wallRefinementSpin->setValue(5.0);
    window->applyFlowfieldSolverPreset(3);
    EXPECT_TRUE(f.plumeDomainCheck->isChecked());
    EXPECT_EQ(f.plumeAxialCellsSpin->value(), 80);
    // The preset changes the accuracy from code, and the limiter must follow just as it did for
    // the direct change above.
    EXPECT_EQ(f.accuracyCombo->currentData().toInt(), 0);
    EXPECT_FALSE(f.limiterCombo->isEnabled());
    EXPECT_EQ(f.wallRefinementSpin->value(), 5.0);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Applied Flowfield preset: Plume / Shock Study")));
    // The second preset follows straight on the first, so its values must replace those the plume
    // preset left behind.
    window->applyFlowfieldSolverPreset(1);
    EXPECT_EQ(f.axialCellsSpin->value(), 90);
    EXPECT_EQ(f.maxItersCombo->currentData().toInt(), 80000);
    EXPECT_EQ(f.convergenceMetricCombo->currentData().toInt(), 1);
}

TEST_F(FlowfieldPageFrame, RefusalsBeforeAnySolve)
{
    // No engine has been solved in this test, so the run must be refused with a message and must
    // not leave the page marked as running.
    window->runFlowfieldEuler();
    EXPECT_EQ(status(), QStringLiteral("Generate a valid quasi-1D flowfield before running the Euler solve."));
    EXPECT_FALSE(page().solveRunning);
    window->suggestFlowfieldTransientDt();
    EXPECT_EQ(status(), QStringLiteral("Suggest dt needs a valid quasi-1D field; generate the flowfield first."));
    // Stop with nothing running changes nothing, not even the status line.
    window->setStatus(QStringLiteral("unchanged"));
    window->requestStopFlowfieldSolve();
    EXPECT_EQ(status(), QStringLiteral("unchanged"));
    // The viewer companions do nothing harmful without a result.
    window->setTransientPlaying(true);
    EXPECT_FALSE(page().transientPlaying);
    // There is no frame 3 to show, and the tick is called directly, without its timer. Both must
    // return without starting playback.
    window->showTransientFrame(3, true);
    window->onTransientPlaybackTick();
    EXPECT_FALSE(page().playbackTimer->isActive());
}

TEST_F(FlowfieldPageFrame, TransientCapturePresetsFillTimeAndCadence)
{
    FlowfieldTransientControls& t = page().transient;
    const struct {
        int data;
        // Bounds on final time divided by frame interval, roughly the number of frames. With 8e-3
        // s, 100 to 140 frames mean an interval between about 5.7e-5 and 8e-5 s.
        int lo, hi;
    } rows[] = {{3, 100, 140}, {4, 130, 180}};
    for (const auto& r : rows) {
        t.presetCombo->setCurrentIndex(t.presetCombo->findData(r.data));
        const double finalTime = t.finalTimeEdit->text().toDouble();
        const double interval = t.frameIntervalEdit->text().toDouble();
        EXPECT_NEAR(finalTime, 8e-3, 1e-12);
        ASSERT_GT(interval, 0.0);
        EXPECT_GE(finalTime / interval, r.lo);
        EXPECT_LE(finalTime / interval, r.hi);
        EXPECT_EQ(t.stopByCombo->currentData().toInt(), 1);
    }
    // "Custom" changes nothing.
    const QString before = t.finalTimeEdit->text();
    t.presetCombo->setCurrentIndex(0);
    EXPECT_EQ(t.finalTimeEdit->text(), before);
}

TEST_F(FlowfieldPageFrame, TransientSettingsFallBackOnBadEntries)
{
    FlowfieldTransientControls& t = page().transient;
    // Each row holds three typed texts and the three settings they must give. Zero, negative and
    // unreadable entries fall back to 1 for the save step and to 200 for the frame limit; "1.5" is
    // refused as a frame count because it is no whole number.
    const struct {
        const char* saveEvery;
        const char* interval;
        const char* maxFrames;
        int every;
        double frameInterval;
        int frames;
    } rows[] = {{"0", "", "0", 1, 0.0, 200},        {"-3", "0", "-1", 1, -1.0, 200}, {"x", "abc", "1.5", 1, -1.0, 200},
                {"5", "6.7e-5", "120", 5, 6.7e-5, 120}, {"2", "nan", "", 2, -1.0, 200}};
    for (const auto& r : rows) {
        t.saveEveryEdit->setText(QString::fromUtf8(r.saveEvery));
        t.frameIntervalEdit->setText(QString::fromUtf8(r.interval));
        t.maxFramesEdit->setText(QString::fromUtf8(r.maxFrames));
        // New for each row, so a value left from the row before cannot pass for a result.
        TransientSolveSettings s;
        window->buildTransientSolveSettings(s);
        EXPECT_EQ(s.saveEveryN, r.every) << r.saveEvery;
        EXPECT_EQ(s.frameIntervalS, r.frameInterval) << r.interval;
        EXPECT_EQ(s.maxSavedFrames, r.frames) << r.maxFrames;
    }
    t.stopByCombo->setCurrentIndex(t.stopByCombo->findData(0));
    // Larger than a 32-bit int can hold (2147483647), so the entry must end as 0 and not as a
    // wrapped number of steps.
    t.stepsEdit->setText(QStringLiteral("99999999999"));
    TransientSolveSettings s;
    window->buildTransientSolveSettings(s);
    EXPECT_EQ(s.maxPhysicalSteps, 0);
    t.targetCflEdit->clear();
    window->buildTransientSolveSettings(s);
    EXPECT_EQ(s.targetCfl, 0.0);
}

TEST_F(FlowfieldPageFrame, SteadySettingsRefuseBadOverrides)
{
    FlowfieldPages& f = page();
    // The rows mark the ends of each range. The CFL cap takes 0.01 to 1 with both ends, the
    // tolerance must be above 0, the stagnation window ends at 5000000, and the stagnation factor
    // must stay below 1. "inf" is refused although it can be read as a number.
    const struct {
        QLineEdit* edit;
        const char* text;
        bool accepted;
    } rows[] = {
        {f.cflCapEdit, "0.01", true},          {f.cflCapEdit, "1", true},         {f.cflCapEdit, "0.009", false},
        {f.cflCapEdit, "1.01", false},         {f.cflCapEdit, "inf", false},      {f.cflCapEdit, "abc", false},
        {f.residualToleranceEdit, "1", true},  {f.residualToleranceEdit, "0", false}, {f.residualToleranceEdit, "-1e-5", false},
        {f.stagnationWindowEdit, "5000000", true}, {f.stagnationWindowEdit, "5000001", false},
        {f.stagnationWindowEdit, "0", false},  {f.stagnationFactorEdit, "0.999", true}, {f.stagnationFactorEdit, "1", false},
    };
    for (const auto& r : rows) {
        // With the other three fields empty, a refusal can come only from the field under test.
        // The accepted rows show in turn that an empty field is no error.
        for (QLineEdit* e : {f.cflCapEdit, f.residualToleranceEdit, f.stagnationWindowEdit, f.stagnationFactorEdit})
            e->clear();
        r.edit->setText(QString::fromUtf8(r.text));
        EulerSolverSettings s;
        QString error;
        EXPECT_EQ(window->flowfieldSteadySolverSettings(s, false, error), r.accepted) << r.text;
        // The return value and the error text must agree: a refusal always brings a message and a
        // success leaves none.
        EXPECT_EQ(error.isEmpty(), r.accepted) << r.text;
    }
    // The last row leaves a refused factor of 1 in its field, which would make the calls below
    // fail.
    for (QLineEdit* e : {f.cflCapEdit, f.residualToleranceEdit, f.stagnationWindowEdit, f.stagnationFactorEdit})
        e->clear();
    // Preview caps the iterations; Extended offline raises them; a CFL cap lowers the ramp start.
    f.maxItersCombo->setCurrentIndex(f.maxItersCombo->findData(300000));
    f.strategyCombo->setCurrentIndex(f.strategyCombo->findData(1));
    EulerSolverSettings s;
    QString error;
    // Asking for 300000 iterations under strategy 1 yields 40000. Further down, asking for 20000
    // under strategy 2 yields 300000, so the strategy overrides the chosen number in both
    // directions.
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error));
    EXPECT_EQ(s.maxIterations, 40000);
    f.maxItersCombo->setCurrentIndex(f.maxItersCombo->findData(20000));
    f.strategyCombo->setCurrentIndex(f.strategyCombo->findData(2));
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error));
    EXPECT_EQ(s.maxIterations, 300000);
    f.strategyCombo->setCurrentIndex(f.strategyCombo->findData(0));
    f.cflCapEdit->setText(QStringLiteral("0.1"));
    // A fresh object, so that neither CFL value can come from the earlier calls.
    EulerSolverSettings capped;
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(capped, false, error));
    EXPECT_EQ(capped.cfl, 0.1);
    EXPECT_EQ(capped.startCfl, 0.1);
}

// The stored settings, read when a page is built.
class FlowfieldStoredSettings : public FlowfieldPageWindow {
protected:
    // Left empty on purpose: the base version builds the page, and the page reads its settings
    // while it is built. Building has to wait until the test has stored its values.
    void SetUp() override {}
    // Has to be the first call in a test, before the page or the window is used. It stores both
    // values and then runs the base SetUp() that was held back.
    void build(const QVariant& speed, const QVariant& backend)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("flowfield/playbackSpeedData"), speed);
        settings.setValue(QStringLiteral("flowfield/executionBackend"), backend);
        settings.sync();
        FlowfieldPageWindow::SetUp();
    }
};

TEST_F(FlowfieldStoredSettings, KnownSpeedSelectsItsEntry)
{
    // Positive speeds are thousandths of physical time: 250 reads as 0.25x. The value is already
    // in the list, so the count stays at 15.
    build(250, 0);
    EXPECT_EQ(page().playbackSpeedCombo->currentText(), QStringLiteral("Physical 0.25x"));
    EXPECT_EQ(page().playbackSpeedCombo->count(), 15);
}

TEST_F(FlowfieldStoredSettings, NewSpeedAddsOneEntryBeforeCustom)
{
    build(42, 0);
    QComboBox* combo = page().playbackSpeedCombo;
    EXPECT_EQ(combo->currentText(), QStringLiteral("Custom: Physical 0.042x"));
    EXPECT_EQ(combo->count(), 16);
    // The entry with value 0 must remain last, so the new one goes in just before it.
    EXPECT_EQ(combo->itemData(combo->count() - 1).toInt(), 0);
    // Asking for a speed already listed returns its position and adds no second entry.
    EXPECT_EQ(window->ensurePlaybackSpeedItem(42), combo->currentIndex());
    EXPECT_EQ(combo->count(), 16);
    // Negative values give a clip length in seconds instead of a speed, so -12 means about 12 s.
    const int fit = window->ensurePlaybackSpeedItem(-12);
    EXPECT_EQ(combo->itemText(fit), QStringLiteral("Custom: fit clip to ~12 s"));
}

TEST_F(FlowfieldStoredSettings, BadStoredValuesFallBackAndAddNothing)
{
    build(QStringLiteral("fast"), QStringLiteral("gpu"));
    // Unreadable text converts to 0, which is the value of the custom entry. Getting -8 shows that
    // a failed conversion is told apart from a stored 0.
    EXPECT_EQ(page().playbackSpeedCombo->currentData().toInt(), -8);
    EXPECT_EQ(page().playbackSpeedCombo->count(), 15);
    EXPECT_EQ(page().backendCombo->currentData().toInt(), 0);
    EXPECT_EQ(page().backendCombo->count(), 4);
    // Building the page writes no setting back.
    EXPECT_EQ(QSettings().value(QStringLiteral("flowfield/executionBackend")).toString(), QStringLiteral("gpu"));
}

TEST_F(FlowfieldStoredSettings, UnavailableGpuSelectsAutoAndStaysVisible)
{
    build(-8, 3);
    QComboBox* combo = page().backendCombo;
    // The outcome depends on the machine. Where the GPU can be used, the stored choice is kept and
    // the rest of the test does not apply.
    if (eulerExecutionBackendAvailable(EulerExecutionBackend::MetalGpu)) {
        EXPECT_EQ(combo->currentData().toInt(), 3);
        return;
    }
    EXPECT_EQ(combo->currentData().toInt(), 0);
    const int gpu = combo->findData(3);
    ASSERT_GE(gpu, 0);
    EXPECT_TRUE(combo->itemText(gpu).endsWith(QStringLiteral(" (unavailable)")));
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    EXPECT_FALSE(model->item(gpu)->flags() & Qt::ItemIsEnabled);
    // The launch's safety net maps a GPU choice without a device to the CPU reference.
    combo->setCurrentIndex(gpu);
    EulerSolverSettings s;
    QString error;
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error));
    EXPECT_EQ(s.backend, EulerExecutionBackend::SerialCpu);
}

}  // namespace
}  // namespace thlm::test
