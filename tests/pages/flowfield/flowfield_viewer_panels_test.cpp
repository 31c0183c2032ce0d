// The viewer's panels and display controls on a real window: the probe and trace panels, the probe
// callout chooser, the manual colour range, the overlay rules, the inspector plots, the Euler status
// line, the playback cache counters and the plume-domain tools.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_plots.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_inspector_profiles.h"
#include "pages/flowfield/flowfield_plume_domain_tools.h"
#include "tests/support/unit_system_scope.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace thlm::test {
namespace {

class FlowfieldViewerPanels : public FlowfieldPageWindow {
protected:
    // A short steady march of the default engine on a small single-block mesh, shown as finished.
    FlowfieldSolveOutput steadyOutput(int axial = 60, int radial = 16)
    {
        FlowfieldPages& f = page();
        FlowfieldSolveOutput out;
        FlowfieldMeshSettings m;
        m.axialCells = axial;
        m.radialCells = radial;
        out.meshSettings = m;
        out.mesh = generateAxisymmetricMesh(window->solvedProject, window->lastResult, f.profile, m);
        out.solverSettings = eulerSettingsFromQuasi1D(f.solution);
        out.solverSettings.maxIterations = 30;
        out.solverSettings.ambientPressurePa = window->solvedProject.ambientPressurePa;
        out.solverSettings.ambientTemperatureK = 288.15;
        out.result = solveEuler(out.mesh, f.solution, out.solverSettings);
        out.solveKey = window->lastSolveKey;
        return out;
    }

    void showSteady()
    {
        solveDefaultEngine();
        ASSERT_TRUE(page().solution.valid);
        window->finishFlowfieldSolve(steadyOutput());
        ASSERT_TRUE(page().result.valid && page().result.marched);
        window->showCfdPage(QStringLiteral("Nozzle and plume"));
        QApplication::processEvents();
        page().view->renderTraceFrame(0.0, 320, 240);  // the data range is known once the field is drawn
    }

    QPushButton* button(QWidget* parent, const QString& text)
    {
        for (QPushButton* b : parent->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

TEST_F(FlowfieldViewerPanels, ProbeTableMirrorsTheViewAndEditsOnlyNames)
{
    showSteady();
    FlowfieldPages& f = page();
    QWidget* probes = f.inspectionTabs->widget(0);
    EXPECT_EQ(f.inspectionTabs->tabText(0), QStringLiteral("Probes"));
    EXPECT_EQ(f.probeCountLabel->text(), QStringLiteral("0 probes"));
    const FlowfieldMeshCell& cell = f.mesh.cells[f.mesh.cells.size() / 2];
    f.view->addProbe(cell.x, cell.r);
    f.view->addProbe(f.mesh.cells.front().x, f.mesh.cells.front().r);
    ASSERT_EQ(f.probeTable->rowCount(), 2);
    EXPECT_EQ(f.probeCountLabel->text(), QStringLiteral("2 probes"));
    // Metres, pascals and kelvin with the table's decimals, beside either unit system.
    const QStringList heads = {QStringLiteral("Name"), QStringLiteral("x (m)"), QStringLiteral("r (m)"), QStringLiteral("Mach"),
                               QStringLiteral("p (Pa)"), QStringLiteral("T (K)")};
    const FlowfieldProbeSample first = f.view->probeSample(0);
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        const UnitSystemScope scope(system);
        window->refreshFlowfieldProbeTable();
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(f.probeTable->horizontalHeaderItem(column)->text(), heads[column]);
        const struct {
            int column;
            double value;
            int decimals;
        } cells[] = {{1, first.x, 4}, {2, first.r, 4}, {3, first.mach, 3}, {4, first.pressure, 0}, {5, first.temperature, 1}};
        for (const auto& c : cells)
            EXPECT_EQ(f.probeTable->item(0, c.column)->text(), QString::number(c.value, 'f', c.decimals)) << c.column;
    }
    for (int column = 1; column < 6; ++column)
        EXPECT_FALSE(f.probeTable->item(0, column)->flags() & Qt::ItemIsEditable) << column;
    EXPECT_TRUE(f.probeTable->item(0, 0)->flags() & Qt::ItemIsEditable);

    f.probeTable->item(1, 0)->setText(QStringLiteral("lip"));
    EXPECT_EQ(f.view->probe(1)->name, QStringLiteral("lip"));
    f.probeTable->selectRow(1);
    EXPECT_EQ(f.view->selectedProbeIndex(), 1);

    // Delete with nothing selected passes -1 and removes nothing; Copy then leaves the status alone.
    f.view->setSelectedProbe(-1);
    EXPECT_TRUE(f.probeTable->selectedItems().isEmpty());
    window->setStatus(QStringLiteral("before"));
    button(probes, QStringLiteral("Copy values"))->click();
    EXPECT_EQ(status(), QStringLiteral("before"));
    button(probes, QStringLiteral("Delete"))->click();
    EXPECT_EQ(f.view->probeCount(), 2);
    f.view->setSelectedProbe(0);
    button(probes, QStringLiteral("Copy values"))->click();
    EXPECT_EQ(status(), QStringLiteral("Probe values copied to clipboard."));
    button(probes, QStringLiteral("Delete"))->click();
    EXPECT_EQ(f.view->probeCount(), 1);
    button(probes, QStringLiteral("Clear all"))->click();
    EXPECT_EQ(f.probeTable->rowCount(), 0);
    EXPECT_EQ(f.probeCountLabel->text(), QStringLiteral("0 probes"));
}

TEST_F(FlowfieldViewerPanels, ProbeCalloutChooser)
{
    showSteady();
    FlowfieldPages& f = page();
    int opened = 0;
    QStringList labels;
    QString title;
    std::function<void(QList<QCheckBox*>&)> choose;
    window->flowfieldProbeFieldsDialogHook = [&](QDialog& dialog) {
        ++opened;
        title = dialog.windowTitle();
        QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        labels.clear();
        for (QCheckBox* box : boxes)
            labels << box->text();
        choose(boxes);
        return true;
    };
    window->chooseFlowfieldProbeFields();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(status(), QStringLiteral("Select a probe to choose its callout fields."));

    f.view->addProbe(f.mesh.cells[10].x, f.mesh.cells[10].r);
    f.view->setSelectedProbe(0);
    choose = [](QList<QCheckBox*>& list) {
        for (QCheckBox* box : list)
            box->setChecked(box->text() == QLatin1String("Mach") || box->text() == QLatin1String("|omega| (1/s)"));
    };
    window->chooseFlowfieldProbeFields();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(title, QStringLiteral("Probe callout fields"));
    ASSERT_EQ(labels.size(), 14);  // every quantity but the exhaust fraction
    EXPECT_EQ(labels.front(), QStringLiteral("x (m)"));
    EXPECT_EQ(labels.back(), QStringLiteral("nu_tilde (m^2/s)"));
    EXPECT_EQ(f.view->probe(0)->values, (QList<FlowfieldProbeValue>{FlowfieldProbeValue::Mach, FlowfieldProbeValue::Vorticity}));

    // The boxes start from the probe's own list; none checked gives the six defaults.
    choose = [](QList<QCheckBox*>& list) {
        int checked = 0;
        for (QCheckBox* box : list)
            checked += box->isChecked();
        EXPECT_EQ(checked, 2);
        for (QCheckBox* box : list)
            box->setChecked(false);
    };
    window->chooseFlowfieldProbeFields();
    EXPECT_EQ(f.view->probe(0)->values, flowfieldProbeDefaultValues());

    // Cancel changes nothing.
    window->flowfieldProbeFieldsDialogHook = [](QDialog& dialog) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            box->setChecked(false);
        return false;
    };
    window->chooseFlowfieldProbeFields();
    EXPECT_EQ(f.view->probe(0)->values, flowfieldProbeDefaultValues());
}

TEST_F(FlowfieldViewerPanels, TracePanelFollowsTheFieldAndToolsPickTheirTab)
{
    FlowfieldPages& f = page();
    EXPECT_EQ(f.traceSeedLabel->text(), QStringLiteral("traces need a 2D Euler result"));
    EXPECT_FALSE(f.tracePlayButton->isEnabled());
    showSteady();
    ASSERT_TRUE(f.view->traceFieldAvailable());
    EXPECT_EQ(f.traceSeedLabel->text(), QStringLiteral("0 seeds"));
    QWidget* traces = f.inspectionTabs->widget(1);
    button(traces, QStringLiteral("Auto-seed"))->click();
    EXPECT_GT(f.view->traceSeedCount(), 0);
    EXPECT_TRUE(f.tracePlayButton->isEnabled());
    f.tracePlayButton->click();
    EXPECT_TRUE(f.view->traceAnimationOn());
    EXPECT_EQ(f.tracePlayButton->text(), QStringLiteral("Pause"));
    f.tracePlayButton->click();
    EXPECT_FALSE(f.view->traceAnimationOn());
    button(traces, QStringLiteral("Clear all"))->click();
    EXPECT_EQ(f.traceSeedLabel->text(), QStringLiteral("0 seeds"));
    EXPECT_FALSE(f.tracePlayButton->isEnabled());

    // The style controls reach the view; the fixed colour defaults to the trace colour.
    QComboBox* colorMode = traces->findChildren<QComboBox*>().front();
    colorMode->setCurrentIndex(0);
    EXPECT_EQ(f.view->currentTraceStyle().colorMode, FlowfieldTraceColorMode::FixedColor);
    EXPECT_EQ(f.view->currentTraceStyle().fixedColor, QColor(0x0f, 0x76, 0x6e));

    // Probe and Traces select their tab; Pan/Zoom leaves it.
    QAbstractButton* pan = f.toolGroup->buttons().at(0);
    QAbstractButton* probe = f.toolGroup->buttons().at(1);
    QAbstractButton* trace = f.toolGroup->buttons().at(2);
    trace->click();
    EXPECT_EQ(f.inspectionTabs->currentIndex(), 1);
    pan->click();
    EXPECT_EQ(f.inspectionTabs->currentIndex(), 1);
    probe->click();
    EXPECT_EQ(f.inspectionTabs->currentIndex(), 0);
}

TEST_F(FlowfieldViewerPanels, ManualRangeAcceptsOnlyFiniteOrderedPairs)
{
    showSteady();
    FlowfieldPages& f = page();
    EXPECT_FALSE(f.rangeMinEdit->isEnabled());
    // Unchecking with empty edits refuses and leaves the picture on its automatic range.
    window->setStatus(QString());
    f.autoRangeCheck->setChecked(false);
    EXPECT_TRUE(f.rangeMinEdit->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("Enter a finite manual colormap range (max must exceed min)."));
    EXPECT_TRUE(f.view->autoRangeOn());
    struct Case {
        const char* min;
        const char* max;
        bool applied;
    };
    for (const Case& c : {Case{"5", "5", false}, Case{"abc", "1", false}, Case{"1", "inf", false}, Case{"nan", "2", false},
                          Case{"2", "1", false}, Case{"1e3", "2e3", true}}) {
        window->setStatus(QString());
        f.rangeMinEdit->setText(QString::fromLatin1(c.min));
        f.rangeMaxEdit->setText(QString::fromLatin1(c.max));
        window->applyFlowfieldManualRange();
        EXPECT_EQ(!f.view->autoRangeOn(), c.applied) << c.min << " " << c.max;
        EXPECT_EQ(status().isEmpty(), c.applied) << c.min << " " << c.max;
    }
    // Reset with Auto range off shows exactly the data range.
    double lo = 0.0, hi = 0.0;
    ASSERT_TRUE(f.view->currentDataRange(lo, hi));
    f.rangeClipCombo->setCurrentIndex(2);
    f.rangeResetButton->click();
    EXPECT_EQ(f.rangeClipCombo->currentIndex(), 0);
    EXPECT_EQ(f.rangeMinEdit->text(), QString::number(lo, 'g', 6));
    EXPECT_EQ(f.rangeMaxEdit->text(), QString::number(hi, 'g', 6));
    // With Auto range on, Reset only reports the range.
    f.autoRangeCheck->setChecked(true);
    EXPECT_TRUE(f.view->autoRangeOn());
    f.rangeResetButton->click();
    EXPECT_EQ(status(), QStringLiteral("Field data range: %1 .. %2").arg(QString::number(lo, 'g', 6), QString::number(hi, 'g', 6)));
    EXPECT_TRUE(f.view->autoRangeOn());
}

TEST_F(FlowfieldViewerPanels, SignedFieldSwitchesTurboToDivergingAndDisablesLog)
{
    FlowfieldPages& f = page();
    EXPECT_EQ(f.colormapCombo->count(), 12);
    f.logCheck->setChecked(true);
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::RadialVelocity)));
    EXPECT_EQ(f.colormapCombo->currentData().toInt(), static_cast<int>(FlowfieldColormap::BlueOrange));
    EXPECT_FALSE(f.logCheck->isChecked());
    EXPECT_FALSE(f.logCheck->isEnabled());
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::Mach)));
    EXPECT_TRUE(f.logCheck->isEnabled());
    // Any other map stays as chosen.
    f.colormapCombo->setCurrentIndex(f.colormapCombo->findData(static_cast<int>(FlowfieldColormap::Viridis)));
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::RadialVelocity)));
    EXPECT_EQ(f.colormapCombo->currentData().toInt(), static_cast<int>(FlowfieldColormap::Viridis));
}

TEST_F(FlowfieldViewerPanels, OverlaysNeedACurrentMarchedTwoDimensionalField)
{
    FlowfieldPages& f = page();
    // The view starts from the controls, not its own defaults.
    EXPECT_EQ(f.view->currentStreamlineSeedCount(), 24);
    EXPECT_EQ(f.view->currentParticleTrailLength(), 40);
    EXPECT_FALSE(f.playParticlesButton->isEnabled());
    showSteady();
    ASSERT_EQ(f.view->currentViewMode(), FlowfieldViewMode::Field2D);
    EXPECT_TRUE(f.playParticlesButton->isEnabled());
    EXPECT_TRUE(f.streamlinesCheck->isEnabled());
    f.streamlinesCheck->setChecked(true);
    f.vectorsCheck->setChecked(true);
    f.seedCountCombo->setCurrentIndex(f.seedCountCombo->count() - 1);
    EXPECT_EQ(f.view->currentStreamlineSeedCount(), 128);
    f.playParticlesButton->click();
    EXPECT_TRUE(f.view->particleAnimationOn());
    EXPECT_EQ(f.playParticlesButton->text(), QStringLiteral("Pause particles"));

    // A settings change marks the field stale: particles stop, every overlay but Mesh is off.
    f.axialCellsSpin->setValue(f.axialCellsSpin->value() + 2);
    ASSERT_TRUE(f.resultStale);
    EXPECT_FALSE(f.view->particleAnimationOn());
    EXPECT_EQ(f.playParticlesButton->text(), QStringLiteral("Play particles"));
    for (QWidget* control : {static_cast<QWidget*>(f.playParticlesButton), static_cast<QWidget*>(f.resetParticlesButton),
                             static_cast<QWidget*>(f.particleSpeedCombo), static_cast<QWidget*>(f.trailCombo),
                             static_cast<QWidget*>(f.streamlinesCheck), static_cast<QWidget*>(f.seedCountCombo),
                             static_cast<QWidget*>(f.vectorsCheck)})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(f.streamlinesCheck->isChecked());
    EXPECT_FALSE(f.vectorsCheck->isChecked());
    EXPECT_TRUE(f.meshCheck->isEnabled());
}

TEST_F(FlowfieldViewerPanels, InspectorPlotsFollowTheField)
{
    showSteady();
    FlowfieldPages& f = page();
    f.inspectorCheck->setChecked(true);
    EXPECT_FALSE(f.inspectorPanel->isHidden());
    double lo = 0.0, hi = 0.0;
    EXPECT_TRUE(f.inspectorProfilePlot->valueAxis(lo, hi));

    // Area ratio has a reference but no centreline; vorticity the other way round.
    const std::vector<QPointF> areaRef = flowfieldReferenceProfile(f.solution, FlowfieldField::AreaRatio);
    EXPECT_EQ(areaRef.size(), f.solution.stations.size());
    EXPECT_TRUE(flowfieldCenterlineProfile(f.mesh, f.result, FlowfieldField::AreaRatio).empty());
    EXPECT_TRUE(flowfieldReferenceProfile(f.solution, FlowfieldField::Vorticity).empty());
    const std::vector<QPointF> vort = flowfieldCenterlineProfile(f.mesh, f.result, FlowfieldField::Vorticity);
    EXPECT_FALSE(vort.empty());
    EXPECT_LE(static_cast<int>(vort.size()), f.mesh.axialCells);
    // The near-axis Mach of the march rises through the nozzle, as the quasi-1D reference does.
    const std::vector<QPointF> mach = flowfieldCenterlineProfile(f.mesh, f.result, FlowfieldField::Mach);
    ASSERT_GT(mach.size(), 2u);
    EXPECT_GT(mach.back().y(), mach.front().y());
    // A multiblock mesh gives no centreline; neither does a result of another mesh.
    FlowfieldMesh multi = f.mesh;
    multi.singleBlock = false;
    EXPECT_TRUE(flowfieldCenterlineProfile(multi, f.result, FlowfieldField::Mach).empty());
    FlowfieldMesh other = f.mesh;
    other.cells.pop_back();
    EXPECT_FALSE(flowfieldUsableSteadyField(other, f.result));
}

TEST_F(FlowfieldViewerPanels, EulerStatusLineAndCacheCounters)
{
    FlowfieldPages& f = page();
    window->updateFlowfieldEulerStatus();
    EXPECT_EQ(f.eulerStatusLabel->text(), QStringLiteral("Euler solve unavailable until a valid quasi-1D flowfield exists."));
    EXPECT_EQ(f.eulerStatusLabel->styleSheet(), QStringLiteral("color:#8a6a11;"));
    EXPECT_FALSE(f.eulerStatusLabel->isHidden());
    showSteady();
    EXPECT_TRUE(f.eulerStatusLabel->text().startsWith(QStringLiteral("Euler ")));
    EXPECT_TRUE(f.eulerStatusLabel->text().endsWith(
        QStringLiteral("Particle trace animation, when enabled, is from the steady velocity field; not transient CFD.")));

    // A clip of three frames: the caption's tooltip counts builds and hits.
    FlowfieldSolveOutput clip = steadyOutput();
    clip.transient = true;
    clip.transientResult.valid = true;
    clip.transientResult.gamma = clip.result.gamma;
    clip.transientResult.gasConstant = clip.result.gasConstantJKgK;
    clip.transientResult.initialConditionKey = QStringLiteral("cold_start_ambient");
    for (int i = 0; i < 3; ++i) {
        TransientFrame frame;
        frame.frameIndex = i;
        frame.physicalTimeS = i * 1e-5;
        frame.state = clip.result.cellStates;
        frame.finite = true;
        clip.transientResult.frames.push_back(std::move(frame));
    }
    window->finishFlowfieldSolve(clip);
    ASSERT_TRUE(f.transientAvailable);
    window->showTransientFrame(1, false);
    window->showTransientFrame(0, false);
    window->showTransientFrame(1, false);
    EXPECT_EQ(f.playbackStatusLabel->toolTip(),
              QStringLiteral("Playback scalar cache: %1 hit(s), 2 build(s), 2 cached frame-field pair(s).")
                  .arg(f.frameScalarCache.hits));
    EXPECT_GE(f.frameScalarCache.hits, 2);
    // The caption under the bar: position, time, step, start and pace (three frames over 20 us fit
    // into the default 8 s), and whether the clip is playing.
    EXPECT_EQ(f.playbackStatusLabel->text(),
              QStringLiteral("Frame 2/3 | t = 1.0000e-05 s | step 0 | cold_start_ambient | plays in ~8.0 s"));
    window->setTransientPlaying(true);
    EXPECT_TRUE(f.playbackStatusLabel->text().endsWith(QStringLiteral(" | plays in ~8.0 s | playing")));
    window->setTransientPlaying(false);
    EXPECT_FALSE(f.playbackStatusLabel->text().contains(QStringLiteral("playing")));
    EXPECT_TRUE(f.eulerStatusLabel->text().startsWith(QStringLiteral("Transient frame active: frame ")));
    // The inspector reads steady results only.
    window->updateFlowfieldInspectorPlots();
    double lo = 0.0, hi = 0.0;
    EXPECT_FALSE(f.inspectorProfilePlot->valueAxis(lo, hi));
}

// The quasi-1D label stands above every picture, a marched 2-D field included, so a stale engine
// result's "STALE — re-solve to refresh. " is seen whatever the view shows.
TEST_F(FlowfieldViewerPanels, TheQuasi1DLabelShowsOverEveryPictureWithItsStalePrefix)
{
    FlowfieldPages& f = page();
    solveDefaultEngine();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    const QString message = f.solution.message;
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(f.infoLabel->text(), message);

    window->finishFlowfieldSolve(steadyOutput());
    ASSERT_EQ(f.view->currentViewMode(), FlowfieldViewMode::Field2D);
    EXPECT_FALSE(f.infoLabel->isHidden());
    window->markResultsStale();
    const QString stale = QStringLiteral("STALE \u2014 re-solve to refresh. ") + message;
    EXPECT_EQ(f.infoLabel->text(), stale);
    EXPECT_FALSE(f.infoLabel->isHidden());

    for (const int mode : {0, 1, 2}) {
        f.sceneCombo->setCurrentIndex(f.sceneCombo->findData(mode));
        EXPECT_FALSE(f.infoLabel->isHidden()) << "scene " << mode;
        EXPECT_EQ(f.infoLabel->text(), stale) << "scene " << mode;
    }
    // The page's own refresh writes the label the same way, prefix once, over the field it keeps.
    window->updateFlowfieldUi();
    ASSERT_TRUE(f.result.valid && f.result.marched);
    EXPECT_EQ(f.infoLabel->text(), stale);
    EXPECT_EQ(f.infoLabel->styleSheet(), QStringLiteral("color:#6e6e73;"));
    EXPECT_FALSE(f.infoLabel->isHidden());
}

TEST(FlowfieldPlumeChangeLines, ListOnlyRealChanges)
{
    QStringList lines;
    appendPlumeChangeLine(lines, QStringLiteral("Plume length"), QStringLiteral("De"), 6.0, 6.0 + 5e-10);
    EXPECT_TRUE(lines.isEmpty());
    appendPlumeChangeLine(lines, QStringLiteral("Plume length"), QStringLiteral("De"), 6.0, 6.01);
    appendPlumeChangeLine(lines, QStringLiteral("Exit/shear refinement"), QString(), 1.0, 2.5);
    appendPlumeCountChangeLine(lines, QStringLiteral("Radial cells"), 24, 24);
    appendPlumeCountChangeLine(lines, QStringLiteral("Plume axial cells"), 60, 90);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Plume length: 6.00 De -> 6.01 De"),
                                  QStringLiteral("Exit/shear refinement: 1.00 -> 2.50"),
                                  QStringLiteral("Plume axial cells: 60 -> 90")}));
}

TEST(FlowfieldExitOperatingPoint, NeedsAnExitAndAnAmbient)
{
    FlowfieldSolution s;
    EXPECT_TRUE(std::isnan(flowfieldExitOperatingPoint(s, 101325.0).mach));
    s.valid = true;
    FlowfieldStation exit;
    exit.mach = 3.0;
    exit.pressurePa = 50662.5;
    exit.wallRadiusM = 0.05;
    s.stations = {FlowfieldStation{}, exit};
    const FlowfieldExitOperatingPoint p = flowfieldExitOperatingPoint(s, 101325.0);
    EXPECT_DOUBLE_EQ(p.mach, 3.0);
    EXPECT_DOUBLE_EQ(p.pressureRatio, 0.5);
    EXPECT_DOUBLE_EQ(p.exitDiameterM, 0.1);
    EXPECT_TRUE(std::isnan(flowfieldExitOperatingPoint(s, 0.0).pressureRatio));
    s.stations.back().wallRadiusM = -1.0;
    EXPECT_TRUE(std::isnan(flowfieldExitOperatingPoint(s, 101325.0).exitDiameterM));
}

TEST_F(FlowfieldViewerPanels, PlumeDomainPresetsSetControlsAndViewer)
{
    FlowfieldPages& f = page();
    ASSERT_EQ(f.plumePresetCombo->count(), 9);
    EXPECT_EQ(f.plumePresetCombo->itemText(8), QStringLiteral("Shear-layer plume (operating-point flare)"));
    EXPECT_FALSE(f.plumePresetApplyButton->isEnabled());
    // Without a solved engine the message says Pe/Pa is unknown.
    f.plumePresetCombo->setCurrentIndex(2);
    window->applyFlowfieldPlumeDomainPreset();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Applied Standard plume preset: length ")));
    EXPECT_TRUE(status().endsWith(QStringLiteral(" Pe/Pa is unavailable until a valid solved state/ambient pressure is present.")));

    solveDefaultEngine();
    EXPECT_TRUE(f.plumePresetApplyButton->isEnabled());
    f.viscousCheck->setChecked(true);
    f.plumePresetCombo->setCurrentIndex(f.plumePresetCombo->findData(5));
    window->applyFlowfieldPlumeDomainPreset();
    EXPECT_FALSE(status().contains(QStringLiteral("Pe/Pa is unavailable")));
    EXPECT_TRUE(f.logCheck->isChecked());
    EXPECT_EQ(f.fieldCombo->currentData().toInt(), static_cast<int>(FlowfieldField::DensityGradient));
    EXPECT_EQ(f.sceneCombo->currentData().toInt(), 2);
    EXPECT_TRUE(f.plumeDomainCheck->isChecked());
    EXPECT_FALSE(f.viscousCheck->isChecked());
    EXPECT_TRUE(f.inspectorCheck->isChecked());
    EXPECT_TRUE(f.autoRangeCheck->isChecked());
    EXPECT_EQ(f.meshSettings.presetName, QStringLiteral("Shock-cell study"));

    // The internal-only preset switches the plume off but still writes its lengths.
    f.plumePresetCombo->setCurrentIndex(0);
    window->applyFlowfieldPlumeDomainPreset();
    EXPECT_FALSE(f.plumeDomainCheck->isChecked());
    EXPECT_FALSE(f.logCheck->isChecked());
    EXPECT_EQ(f.fieldCombo->currentData().toInt(), static_cast<int>(FlowfieldField::Mach));

    // A mesh edit by hand leaves the named preset.
    f.radialCellsSpin->setValue(f.radialCellsSpin->value() + 1);
    EXPECT_EQ(f.meshSettings.presetName, QStringLiteral("Custom"));

    // Locked while a solve runs.
    f.solveRunning = true;
    const int radial = f.radialCellsSpin->value();
    window->applyFlowfieldPlumeDomainPreset();
    EXPECT_EQ(status(), QStringLiteral("Plume domain presets are locked while a Flowfield solve is running."));
    window->autoSizeFlowfieldPlumeDomain();
    EXPECT_EQ(status(), QStringLiteral("Plume auto-size is locked while a Flowfield solve is running."));
    EXPECT_EQ(f.radialCellsSpin->value(), radial);
    f.solveRunning = false;
}

TEST_F(FlowfieldViewerPanels, AutoSizeListsItsChangesOnce)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    QStringList texts;
    window->flowfieldMessageBoxHook = [&](QMessageBox& box) {
        boxes << box.windowTitle();
        texts << box.text();
        return static_cast<int>(QMessageBox::Ok);
    };
    f.plumeDomainCheck->setChecked(false);
    window->autoSizeFlowfieldPlumeDomain();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(boxes.last(), QStringLiteral("Auto-size plume domain"));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("\n\nChanges:\n- ")));
    EXPECT_TRUE(f.plumeDomainCheck->isChecked());
    EXPECT_FALSE(status().isEmpty());
    EXPECT_TRUE(texts.last().startsWith(status()));
    // Sized once, a second auto-size has nothing left to change.
    window->autoSizeFlowfieldPlumeDomain();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.last().endsWith(QStringLiteral("Changes:\n- No visible plume mesh controls needed to change.")))
        << texts.last().toStdString();
}

}  // namespace
}  // namespace thlm::test
