// The Flowfield Studio's setup rules on a real window: the physics group and what a run reads from
// it, the plume-domain check that refuses a likely invalid setup, the controls a state allows, the
// fields a result can show, and the setup a project that enters the window starts from.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_plots.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_inspector_profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolButton>

namespace thlm::test {
namespace {

bool itemEnabled(const QComboBox* combo, int data)
{
    const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
    const int index = combo->findData(data);
    return model && index >= 0 && (model->item(index)->flags() & Qt::ItemIsEnabled);
}

void select(QComboBox* combo, int data) { combo->setCurrentIndex(combo->findData(data)); }

class FlowfieldSetupRules : public FlowfieldPageWindow {
protected:
    // A finished steady run of the default engine, as the worker hands it back, after `shape`
    // has made it the result of a given model.
    FlowfieldSolveOutput output(const std::function<void(EulerSolverResult&)>& shape)
    {
        FlowfieldMeshSettings coarse;
        coarse.axialCells = 30;
        coarse.radialCells = 8;
        return outputOn(coarse, shape);
    }
    FlowfieldSolveOutput outputOn(const FlowfieldMeshSettings& meshSettings,
                                  const std::function<void(EulerSolverResult&)>& shape = [](EulerSolverResult&) {})
    {
        FlowfieldSolveOutput out = steadyRunOutput(meshSettings, 5);
        shape(out.result);
        return out;
    }
};

// The physics rows stand in their order, and a run reads the wall, the coupling and the tracer
// from them; a fixed-temperature wall without a positive temperature is refused.
TEST_F(FlowfieldSetupRules, PhysicsControlsFeedTheSolverSettings)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    EXPECT_EQ(f.viscousCheck->text(), QStringLiteral("Laminar viscous"));
    EXPECT_EQ(f.wallThermalCombo->itemText(1), QStringLiteral("Fixed-T wall"));
    EXPECT_EQ(f.wallTemperatureEdit->placeholderText(), QStringLiteral("Wall T [K]"));
    EXPECT_EQ(f.eddyCoupleCheck->text(), QStringLiteral("Use in viscous solve"));
    EXPECT_TRUE(f.exhaustTracerCheck->isEnabled());
    // Without the viscous terms the wall choice is out of reach and ignored.
    EXPECT_FALSE(f.wallThermalCombo->isEnabled());
    select(f.wallThermalCombo, 1);
    EXPECT_FALSE(f.wallTemperatureEdit->isEnabled());
    EulerSolverSettings s = eulerSettingsFromQuasi1D(f.solution);
    QString error;
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error)) << error.toStdString();
    EXPECT_FALSE(s.viscous);

    f.viscousCheck->setChecked(true);
    ASSERT_TRUE(f.wallThermalCombo->isEnabled());
    EXPECT_TRUE(f.wallTemperatureEdit->isEnabled());
    for (const char* bad : {"", "0", "-300", "hot"}) {
        f.wallTemperatureEdit->setText(QString::fromLatin1(bad));
        EulerSolverSettings refused = eulerSettingsFromQuasi1D(f.solution);
        EXPECT_FALSE(window->flowfieldSteadySolverSettings(refused, false, error)) << bad;
        EXPECT_EQ(error, QStringLiteral("Enter a positive wall temperature (K) for the fixed-temperature wall.")) << bad;
    }
    f.wallTemperatureEdit->setText(QStringLiteral("500"));
    f.exhaustTracerCheck->setChecked(true);
    s = eulerSettingsFromQuasi1D(f.solution);
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error)) << error.toStdString();
    EXPECT_TRUE(s.viscous);
    EXPECT_EQ(s.wallThermal, 1);
    EXPECT_EQ(s.wallTemperatureK, 500.0);
    EXPECT_TRUE(s.passiveScalar);
    // The wall temperature is typed in kelvin beside either unit system.
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        useUnits(system);
        EXPECT_EQ(f.wallTemperatureEdit->placeholderText(), QStringLiteral("Wall T [K]"));
        f.wallTemperatureEdit->setText(QStringLiteral("500"));
        s = eulerSettingsFromQuasi1D(f.solution);
        ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error)) << error.toStdString();
        EXPECT_EQ(s.wallTemperatureK, 500.0);
        f.wallTemperatureEdit->setText(QStringLiteral("0"));
        EXPECT_FALSE(window->flowfieldSteadySolverSettings(s, false, error));
        EXPECT_EQ(error, QStringLiteral("Enter a positive wall temperature (K) for the fixed-temperature wall."));
    }
    f.wallTemperatureEdit->setText(QStringLiteral("500"));

    // Coupling needs the algebraic preview with the laminar solve; a box made unreachable counts
    // as off and keeps its mark.
    EXPECT_FALSE(f.eddyCoupleCheck->isEnabled());
    select(f.turbulenceCombo, 1);
    ASSERT_TRUE(f.eddyCoupleCheck->isEnabled());
    f.eddyCoupleCheck->setChecked(true);
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error));
    EXPECT_TRUE(s.eddyCoupled);
    select(f.turbulenceCombo, 0);
    EXPECT_FALSE(f.eddyCoupleCheck->isEnabled());
    EXPECT_TRUE(f.eddyCoupleCheck->isChecked());
    EXPECT_EQ(f.eddyCoupleCheck->toolTip(),
              QStringLiteral("Select the algebraic eddy-viscosity preview turbulence model to enable coupling."));
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error));
    EXPECT_FALSE(s.eddyCoupled);

    // A RANS model brings the viscous wall with it, also with the laminar box off.
    f.viscousCheck->setChecked(false);
    select(f.turbulenceCombo, 2);
    EXPECT_TRUE(f.wallThermalCombo->isEnabled());
    s = eulerSettingsFromQuasi1D(f.solution);
    ASSERT_TRUE(window->flowfieldSteadySolverSettings(s, false, error)) << error.toStdString();
    EXPECT_TRUE(s.viscous);
}

// A plume setup the domain check finds likely invalid is refused with its reasons and runs
// nothing; the preflight names the same check.
TEST_F(FlowfieldSetupRules, ALikelyInvalidPlumeSetupIsRefusedBeforeItRuns)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    f.plumeDomainCheck->setChecked(true);
    f.farfieldRadiusSpin->setValue(1.0);  // below 1.25 exit diameters: the boundary sits on the jet
    window->runFlowfieldEuler();
    EXPECT_FALSE(f.solveRunning);
    EXPECT_TRUE(boxes.contains(QStringLiteral("Plume domain check")));
    EXPECT_EQ(status(), QStringLiteral("Plume solve blocked \u2014 likely invalid open-boundary/domain setup."));
    EXPECT_FALSE(f.result.marched);
    const QString preflight = f.meshPreflightText->toPlainText();
    EXPECT_TRUE(preflight.contains(QStringLiteral("Plume domain check: Blocked / likely invalid setup"))) << preflight.toStdString();
    EXPECT_TRUE(preflight.contains(QStringLiteral("Farfield radius is below 1.25 De")));

    // A wide enough domain passes the check, and the run note says what it found.
    f.farfieldRadiusSpin->setValue(5.0);
    f.plumeLengthSpin->setValue(8.0);
    window->runFlowfieldEuler();
    ASSERT_TRUE(f.solveRunning) << status().toStdString();
    EXPECT_TRUE(f.runNoteLabel->text().contains(QStringLiteral("Pre-run plume domain check: Ready"))) << f.runNoteLabel->text().toStdString();
    window->requestStopFlowfieldSolve();
    ASSERT_TRUE(waitForSolve(60000));
}

// What a state allows: nothing but the mesh before an engine solve; in transient mode the steady
// controls wait, first order and Minmod are chosen without a handler, and the note gives the
// storage and the execution path; while a solve runs the mesh and the physics are locked.
TEST_F(FlowfieldSetupRules, ControlStatesFollowModeFieldAndRun)
{
    FlowfieldPages& f = page();
    EXPECT_FALSE(f.runButton->isEnabled());
    EXPECT_FALSE(f.strategyCombo->isEnabled());
    EXPECT_FALSE(f.turbulenceCombo->isEnabled());
    EXPECT_TRUE(f.axialCellsSpin->isEnabled());
    EXPECT_EQ(f.eulerStatusLabel->text(), QStringLiteral("Euler solve unavailable until a valid quasi-1D flowfield exists."));

    solveDefaultEngine();
    window->applyFlowfieldSolverPreset(f.presetCombo->findText(QStringLiteral("Engineering Solve")));
    ASSERT_EQ(f.accuracyCombo->currentData().toInt(), 1);  // a second-order preset
    int accuracyHandlers = 0;
    QObject::connect(f.accuracyCombo, &QComboBox::currentIndexChanged, [&accuracyHandlers]() { ++accuracyHandlers; });
    select(f.transient.solveModeCombo, 1);
    EXPECT_EQ(f.accuracyCombo->currentData().toInt(), 0);
    EXPECT_EQ(f.limiterCombo->currentData().toInt(), 0);
    EXPECT_EQ(accuracyHandlers, 0);
    EXPECT_FALSE(f.accuracyCombo->isEnabled());
    EXPECT_FALSE(f.viscousCheck->isEnabled());
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Run transient"));
    const QString note = f.transient.noteLabel->text();
    EXPECT_TRUE(note.contains(QStringLiteral("Estimated frame storage ~"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Execution path: Serial CPU (Auto uses the CPU reference"))) << note.toStdString();
    select(f.backendCombo, 2);
    EXPECT_TRUE(f.transient.noteLabel->text().contains(QStringLiteral("Parallel CPU transient is not supported")));
    select(f.backendCombo, 0);
    // Warm start needs a fresh steady result on the mesh of the next run.
    EXPECT_FALSE(itemEnabled(f.transient.initialConditionCombo, 2));
    EXPECT_FALSE(itemEnabled(f.transient.initialConditionCombo, 1));

    select(f.transient.solveModeCombo, 0);
    f.runButton->click();
    ASSERT_TRUE(f.solveRunning) << status().toStdString();
    EXPECT_FALSE(f.axialCellsSpin->isEnabled());
    EXPECT_FALSE(f.turbulenceCombo->isEnabled());
    EXPECT_FALSE(f.viscousCheck->isEnabled());
    EXPECT_FALSE(f.backendCombo->isEnabled());
    EXPECT_TRUE(f.strategyCombo->isEnabled());
    window->requestStopFlowfieldSolve();
    ASSERT_TRUE(waitForSolve(60000));
    EXPECT_TRUE(f.axialCellsSpin->isEnabled());
}

// Warm start is offered for a fresh steady result with a state for every cell of the mesh the run
// will build from the page's mesh controls, whatever the opening (preview) mesh is; not for one on
// another mesh. "Suggest" then estimates from that state, as the run would.
TEST_F(FlowfieldSetupRules, WarmStartNeedsAResultOnTheMeshOfTheRunAndTheSuggestionStartsFromIt)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.previewMesh.valid);
    select(f.transient.solveModeCombo, 1);
    QComboBox* ic = f.transient.initialConditionCombo;
    // The controls now describe a mesh other than the opening one.
    f.axialCellsSpin->setValue(30);
    f.radialCellsSpin->setValue(8);

    window->finishFlowfieldSolve(outputOn(f.previewMeshSettings));
    ASSERT_TRUE(f.result.marched && !f.resultStale);
    ASSERT_EQ(f.result.cellStates.size(), f.previewMesh.cells.size());
    window->updateFlowfieldSolveModeUi();
    EXPECT_FALSE(itemEnabled(ic, 2));  // on the opening mesh, not on the one the run builds

    const FlowfieldSolveOutput coarse = output([](EulerSolverResult&) {});
    ASSERT_NE(coarse.mesh.cells.size(), f.previewMesh.cells.size());
    ASSERT_EQ(coarse.mesh.cells.size(), 30u * 8u);
    window->finishFlowfieldSolve(coarse);
    ASSERT_TRUE(f.result.marched && !f.resultStale);
    window->updateFlowfieldSolveModeUi();
    ASSERT_TRUE(itemEnabled(ic, 2));
    // Choosing it, or any other transient-only setting, leaves the steady result fresh.
    select(ic, 2);
    ASSERT_EQ(ic->currentData().toInt(), 2);
    EXPECT_FALSE(f.resultStale);
    select(f.transient.dtModeCombo, 0);
    f.transient.dtEdit->setText(QStringLiteral("1"));
    window->suggestFlowfieldTransientDt();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Suggested stable dt ~ "))) << status().toStdString();
    EXPECT_NE(f.transient.dtEdit->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.transient.dtEdit->text().contains(QLatin1Char('e')));
    EXPECT_EQ(ic->currentData().toInt(), 2);
    EXPECT_FALSE(f.resultStale);

    // A steady setting makes the result stale, and warm start goes with it; so does a mesh edit.
    select(f.backendCombo, f.backendCombo->currentData().toInt() == 1 ? 2 : 1);
    EXPECT_TRUE(f.resultStale);
    EXPECT_FALSE(itemEnabled(ic, 2));
    EXPECT_EQ(ic->currentData().toInt(), 0);
    window->finishFlowfieldSolve(coarse);
    window->updateFlowfieldSolveModeUi();
    ASSERT_TRUE(itemEnabled(ic, 2));
    f.axialCellsSpin->setValue(32);
    EXPECT_FALSE(itemEnabled(ic, 2));
}

// "Suggest" builds its own settings from the gas and the model: an entry the steady march would
// refuse (here the CFL cap) neither stops it nor turns a RANS estimate into an inviscid one, and a
// laminar viscous check without a RANS model estimates as inviscid.
TEST_F(FlowfieldSetupRules, TheDtSuggestionReadsOnlyTheModelAndTheGas)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    select(f.transient.solveModeCombo, 1);
    select(f.transient.dtModeCombo, 0);
    const auto suggest = [&]() {
        window->suggestFlowfieldTransientDt();
        return status();
    };
    select(f.turbulenceCombo, 0);
    const QString inviscid = suggest();
    ASSERT_TRUE(inviscid.startsWith(QStringLiteral("Suggested stable dt ~ "))) << inviscid.toStdString();
    f.viscousCheck->setChecked(true);
    EXPECT_EQ(suggest(), inviscid);
    f.viscousCheck->setChecked(false);

    select(f.turbulenceCombo, 2);
    const QString sa = suggest();
    ASSERT_TRUE(sa.startsWith(QStringLiteral("Suggested stable dt ~ "))) << sa.toStdString();
    f.cflCapEdit->setText(QStringLiteral("abc"));
    EXPECT_EQ(suggest(), sa);
    EXPECT_NE(sa, inviscid);
}

// The field selector offers the eddy viscosity, k and omega and the exhaust fraction only when
// the shown result holds them, and falls back to Mach when the chosen field goes.
TEST_F(FlowfieldSetupRules, FieldSelectorOffersOnlyWhatTheResultHolds)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    const int k = static_cast<int>(FlowfieldField::TurbulentKineticEnergy);
    const int omega = static_cast<int>(FlowfieldField::SpecificDissipationRate);
    const int eddy = static_cast<int>(FlowfieldField::EddyViscosity);
    const int tracer = static_cast<int>(FlowfieldField::ExhaustFraction);

    window->finishFlowfieldSolve(output([](EulerSolverResult& r) {
        r.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst;
        r.sstRan = true;
        r.kField.assign(r.cellStates.size(), 1.0);
        r.omegaField.assign(r.cellStates.size(), 1000.0);
        r.turbulencePreviewAvailable = true;
    }));
    EXPECT_TRUE(itemEnabled(f.fieldCombo, k));
    EXPECT_TRUE(itemEnabled(f.fieldCombo, omega));
    EXPECT_TRUE(itemEnabled(f.fieldCombo, eddy));
    EXPECT_FALSE(itemEnabled(f.fieldCombo, tracer));
    select(f.fieldCombo, k);
    ASSERT_EQ(f.currentField, k);

    window->finishFlowfieldSolve(output([](EulerSolverResult& r) {
        r.turbulenceModelUsed = FlowfieldTurbulenceModel::SpalartAllmaras;
        r.turbulencePreviewAvailable = true;
        r.passiveScalarAvailable = true;
        r.passiveScalarField.assign(r.cellStates.size(), 0.5);
    }));
    EXPECT_FALSE(itemEnabled(f.fieldCombo, k));
    EXPECT_FALSE(itemEnabled(f.fieldCombo, omega));
    EXPECT_TRUE(itemEnabled(f.fieldCombo, eddy));
    EXPECT_TRUE(itemEnabled(f.fieldCombo, tracer));
    EXPECT_EQ(f.fieldCombo->currentData().toInt(), static_cast<int>(FlowfieldField::Mach));
    EXPECT_EQ(f.currentField, static_cast<int>(FlowfieldField::Mach));
    EXPECT_EQ(f.view->displayedField(), FlowfieldField::Mach);

    // A stale result shows none of them.
    f.radialCellsSpin->setValue(f.radialCellsSpin->value() + 2);
    window->updateFlowfieldDiagnostics();
    EXPECT_FALSE(itemEnabled(f.fieldCombo, eddy));
    EXPECT_FALSE(itemEnabled(f.fieldCombo, tracer));
}

// Installing a profiled result in the view counts towards its visualization extraction time; an
// unprofiled result gets no time.
TEST_F(FlowfieldSetupRules, InstallingTheResultIsPartOfTheVisualizationExtractionTime)
{
    solveDefaultEngine();
    for (const bool profiled : {true, false}) {
        SCOPED_TRACE(profiled);
        window->finishFlowfieldSolve(output([profiled](EulerSolverResult& r) {
            r.profile.available = profiled;
            r.profile.visualizationExtractionMs = 0.0;
        }));
        const EulerSolveProfile& p = page().result.profile;
        if (profiled)
            EXPECT_GT(p.visualizationExtractionMs, 0.0);
        else
            EXPECT_EQ(p.visualizationExtractionMs, 0.0);
    }
}

// The page's own setup follows the project; the execution path and the playback pacing are the
// user's preferences and stay, and the page says they were kept.
TEST_F(FlowfieldSetupRules, AnotherProjectStartsFromThePageDefaultsAndKeepsThePreferences)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    const int axialDefault = f.axialCellsSpin->value();
    select(f.transient.solveModeCombo, 1);
    f.plumeDomainCheck->setChecked(true);
    f.axialCellsSpin->setValue(170);
    select(f.turbulenceCombo, 3);
    f.exhaustTracerCheck->setChecked(true);
    select(f.backendCombo, 2);
    f.playbackSpeedCombo->setCurrentIndex(f.playbackSpeedCombo->findData(250));

    window->startNewProject();
    EXPECT_EQ(f.transient.solveModeCombo->currentData().toInt(), 0);
    EXPECT_FALSE(f.plumeDomainCheck->isChecked());
    EXPECT_FALSE(f.meshSettings.includePlume);
    EXPECT_EQ(f.axialCellsSpin->value(), axialDefault);
    EXPECT_EQ(f.meshSettings.axialCells, axialDefault);
    EXPECT_EQ(f.turbulenceCombo->currentData().toInt(), 0);
    EXPECT_FALSE(f.exhaustTracerCheck->isChecked());
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Run 2D solve"));
    EXPECT_EQ(f.backendCombo->currentData().toInt(), 2);
    EXPECT_EQ(f.playbackSpeedCombo->currentData().toInt(), 250);
    EXPECT_EQ(QSettings().value(QStringLiteral("flowfield/executionBackend")).toInt(), 2);
    EXPECT_TRUE(f.runNoteLabel->isVisibleTo(window.get()) || !f.runNoteLabel->isHidden());
    EXPECT_TRUE(f.runNoteLabel->text().contains(QStringLiteral("Parallel CPU"))) << f.runNoteLabel->text().toStdString();
    EXPECT_TRUE(f.runNoteLabel->text().contains(QStringLiteral("Physical 0.25x")));
    // Nothing the Studio keeps is part of the project file, so none of it marks the project.
    EXPECT_FALSE(window->projectModified);
    f.axialCellsSpin->setValue(axialDefault + 10);
    EXPECT_FALSE(window->projectModified);
    // The preferences are the test binary's too: leave them as they were.
    select(f.backendCombo, 0);
    f.playbackSpeedCombo->setCurrentIndex(f.playbackSpeedCombo->findData(-8));
}

// The Inspector's charts are the project's own: opening another project clears the residual
// history and the near-axis curve of the field before, and that project's solve shows only its own
// quasi-1D curve, with no field of its own yet.
TEST_F(FlowfieldSetupRules, TheInspectorShowsNoChartOfTheProjectBefore)
{
    FlowfieldPages& f = page();
    for (const char* example : {"hybrid_rocket_nitrous.json", "solid_rocket_knsb.json"}) {
        SCOPED_TRACE(example);
        solveDefaultEngine();
        window->finishFlowfieldSolve(output([](EulerSolverResult&) {}));
        f.inspectorCheck->setChecked(true);
        double lo = 0.0;
        double hi = 0.0;
        ASSERT_TRUE(f.inspectorResidualPlot->hasResidualData());
        ASSERT_TRUE(f.inspectorProfilePlot->valueAxis(lo, hi));

        window->openExample(QStringLiteral(":/examples/") + QLatin1String(example));
        EXPECT_FALSE(f.inspectorResidualPlot->hasResidualData());
        EXPECT_FALSE(f.inspectorProfilePlot->valueAxis(lo, hi));

        window->testSolveMotorCase();
        ASSERT_TRUE(window->hasResult);
        EXPECT_FALSE(f.inspectorResidualPlot->hasResidualData());
        const auto field = static_cast<FlowfieldField>(f.currentField);
        FlowfieldProfilePlot own;
        own.setData({}, flowfieldReferenceProfile(f.solution, field), flowfieldFieldLabel(field));
        double ownLo = 0.0;
        double ownHi = 0.0;
        ASSERT_TRUE(own.valueAxis(ownLo, ownHi));
        ASSERT_TRUE(f.inspectorProfilePlot->valueAxis(lo, hi));
        EXPECT_EQ(lo, ownLo);
        EXPECT_EQ(hi, ownHi);
        f.inspectorCheck->setChecked(false);
    }
}

// The source summary names where the reference field came from, and the preview mesh it stands
// ready to solve on.
TEST_F(FlowfieldSetupRules, SourceSummaryDescribesTheReferenceField)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_NE(f.sourceSummaryText, nullptr);
    const QString summary = f.sourceSummaryText->toPlainText();
    for (const char* line : {"Source model: ", "Station anchoring: chamber ", "Chamber (total) pressure P0: ",
                             "Chamber (total) temperature T0: ", "gamma: ", "Mass flow: ", "Mesh: 100 x 24 cells"})
        EXPECT_TRUE(summary.contains(QString::fromLatin1(line))) << line << "\n" << summary.toStdString();
    EXPECT_TRUE(f.previewMesh.valid);
    EXPECT_TRUE(f.exportButton->isEnabled());
    EXPECT_EQ(f.infoLabel->text(), f.solution.message);
}

}  // namespace
}  // namespace thlm::test
