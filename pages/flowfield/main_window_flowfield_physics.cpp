// The "Physics" group of the Flowfield Studio page: laminar viscous solve, wall thermal condition,
// turbulence model, eddy-viscosity coupling and the passive exhaust tracer, with their handlers and
// the rules that decide which of them a run can use.
#include "app/window/main_window.h"

#include "pages/flowfield/flowfield_page_builders.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "ui/field_reading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace thlm {

namespace {

// Builds the rows of the group, connects their signals and decides which controls are enabled.
// updateFlowfieldPhysicsControls receives the readiness and the steady or transient choice from
// its caller and derives the enabled states and tips from them and the chosen model. The handlers
// re-evaluate what depends directly on the changed control and then report the change through
// markFlowfieldEulerSettingsChanged. The build must run before the connections, which use the
// controls without testing them.
const char* const kViscousSteadyTip =
    "Run the solve as a preliminary laminar Navier-Stokes (no-slip wall) instead of inviscid Euler. Laminar, "
    "frozen-gamma \u2014 not turbulent, not reacting, not validated CFD. Requires solved transport properties.";
// Shown whenever the run is not steady; the box is disabled then, whether ticked or not.
const char* const kViscousTransientTip =
    "A laminar viscous transient is not available. Select Spalart-Allmaras or k-omega SST turbulence for a transient "
    "RANS solve (on the CPU or the Metal GPU).";
const char* const kTurbulenceSteadyTip =
    "Spalart-Allmaras (noft2) and k-omega SST solve transported RANS turbulence and couple turbulent viscosity into the "
    "viscous fluxes. Both run on the steady CPU march and the Metal GPU (checked against the CPU). Requires appropriate "
    "mesh and wall assumptions. k-epsilon, LES, and DNS are not exposed. Preliminary, not validated CFD.";
const char* const kTurbulenceTransientTip =
    "Spalart-Allmaras (noft2) and k-omega SST RANS are available for transient solves: their turbulence variables are "
    "transported in physical time and mu_t couples into the viscous fluxes. Transient runs on the Serial CPU reference "
    "(choose Metal GPU to run it on the GPU; a run the GPU cannot take is refused with the reason, not moved to the "
    "CPU). The algebraic eddy-viscosity preview is steady-only. k-epsilon, LES, and DNS are not exposed. Preliminary, "
    "not validated CFD.";

}  // namespace

// Only creates the controls and their first state. Nothing is connected yet, so filling the lists
// does not mark the solver settings as changed.
void buildFlowfieldPhysicsControls(MainWindow& w, FlowfieldPageBuilder& b)
{
    FlowfieldPages& f = *w.flowfieldPage;
    b.addSectionHeader(QStringLiteral("Physics"));

    QHBoxLayout* viscous = b.addLabeledRow(QStringLiteral("Viscous"));
    f.viscousCheck = new QCheckBox(QStringLiteral("Laminar viscous"));
    f.viscousCheck->setToolTip(QStringLiteral("Run the solve as a preliminary laminar Navier-Stokes (no-slip wall) instead "
                                              "of inviscid Euler. Laminar, frozen-gamma; not turbulent or reacting. "
                                              "Requires solved transport properties."));
    // Stays disabled until updateFlowfieldPhysicsControls finds the page ready for a steady run.
    f.viscousCheck->setEnabled(false);
    viscous->addWidget(f.viscousCheck, 0);
    viscous->addStretch(1);

    QHBoxLayout* wall = b.addLabeledRow(QStringLiteral("Wall thermal"));
    f.wallThermalCombo = new QComboBox;
    // The rules read the item data, not the position; 1 is the value that opens the temperature
    // field.
    f.wallThermalCombo->addItem(QStringLiteral("Adiabatic wall"), 0);
    f.wallThermalCombo->addItem(QStringLiteral("Fixed-T wall"), 1);
    f.wallThermalCombo->setEnabled(false);
    f.wallTemperatureEdit = new QLineEdit;
    f.wallTemperatureEdit->setPlaceholderText(QStringLiteral("Wall T [K]"));
    f.wallTemperatureEdit->setMaximumWidth(120);
    f.wallTemperatureEdit->setEnabled(false);
    wall->addWidget(f.wallThermalCombo, 1);
    wall->addWidget(f.wallTemperatureEdit, 0);

    f.turbulenceCombo = new QComboBox;
    // The item data are the model numbers that the rules below test: 1 alone permits the eddy
    // coupling, while 2 and 3 count as RANS. Renumbering an entry here means changing those tests
    // too.
    f.turbulenceCombo->addItem(QStringLiteral("None (laminar)"), 0);
    f.turbulenceCombo->addItem(QStringLiteral("Algebraic eddy-viscosity preview"), 1);
    f.turbulenceCombo->addItem(QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)"), 2);
    f.turbulenceCombo->addItem(QStringLiteral("k-omega SST RANS"), 3);
    f.turbulenceCombo->setMinimumWidth(120);
    // With this policy the box asks for room for the ten characters set below, not for its longest
    // model name, so the row can stay narrow.
    f.turbulenceCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    f.turbulenceCombo->setMinimumContentsLength(10);
    f.turbulenceCombo->setToolTip(QStringLiteral(
        "Spalart-Allmaras-based RANS (SA-noft2) [one transported eddy-viscosity equation] and k-omega SST [two transported "
        "equations: k and omega, with Menter F1/F2 blending and the eddy-viscosity limiter] are RANS models that couple "
        "turbulent viscosity into the viscous fluxes. Both are PRELIMINARY engineering models, not validated CFD, and "
        "require an appropriate near-wall mesh. k-omega SST runs on the CPU and, steady, on the GPU (k, omega, eddy "
        "viscosity and the viscous coupling all on the GPU every iteration, in single precision, checked against the "
        "CPU). k-epsilon, LES, and DNS are not exposed."));
    b.addLabeledRow(QStringLiteral("Turbulence"))->addWidget(f.turbulenceCombo, 1);

    f.eddyCoupleCheck = new QCheckBox(QStringLiteral("Use in viscous solve"));
    f.eddyCoupleCheck->setToolTip(QStringLiteral(
        "Couple the algebraic eddy viscosity into the laminar viscous MOMENTUM flux (mu_eff = mu + mu_t; thermal stays "
        "laminar). Requires the algebraic eddy-viscosity preview and the laminar viscous solve. Off = the estimate is "
        "visualization-only. This is an advanced screening aid, not a validated RANS model."));
    f.eddyCoupleCheck->setEnabled(false);
    b.addLabeledRow(QStringLiteral("Eddy visc."))->addWidget(f.eddyCoupleCheck, 1);

    // Neither this group's update function nor its handlers enable or disable this box.
    f.exhaustTracerCheck = new QCheckBox(QStringLiteral("Transport passive exhaust/air fraction"));
    f.exhaustTracerCheck->setToolTip(QStringLiteral(
        "Transport a PASSIVE exhaust/air tracer (0 = ambient air, 1 = nozzle/exhaust) advected by the solved velocity "
        "field, for entrainment/mixing visualization. A preliminary INDICATOR \u2014 not chemistry, species transport, "
        "combustion, or validated entrainment. Adds a relaxation pass after the solve; then select the 'Passive exhaust "
        "fraction' field to view it."));
    b.addLabeledRow(QStringLiteral("Exhaust tracer"))->addWidget(f.exhaustTracerCheck, 1);
}

// Call once, after the controls are built; a second call would connect each handler again and
// report every change twice.
void connectFlowfieldPhysicsHandlers(MainWindow& w)
{
    FlowfieldPages& f = *w.flowfieldPage;
    QObject::connect(f.viscousCheck, &QCheckBox::toggled, &w, [&w]() {
        // Coupling depends on this tick, so its state is brought up to date before the change is
        // reported.
        w.updateFlowfieldEddyCoupleEnabled();
        w.markFlowfieldEulerSettingsChanged();
    });
    QObject::connect(f.wallThermalCombo, &QComboBox::currentIndexChanged, &w, [&w, &f]() {
        // Both conditions are needed: with the fixed temperature chosen while the wall box itself
        // is disabled, the field stays closed.
        f.wallTemperatureEdit->setEnabled(f.wallThermalCombo->isEnabled() && comboData(f.wallThermalCombo, 0) == 1);
        w.markFlowfieldEulerSettingsChanged();
    });
    // editingFinished waits for Enter or loss of focus, so typing 300 is reported once and not at
    // 3, 30 and 300.
    QObject::connect(f.wallTemperatureEdit, &QLineEdit::editingFinished, &w, [&w]() { w.markFlowfieldEulerSettingsChanged(); });
    QObject::connect(f.turbulenceCombo, &QComboBox::currentIndexChanged, &w, [&w]() {
        w.updateFlowfieldEddyCoupleEnabled();
        w.markFlowfieldEulerSettingsChanged();  // refreshes the capability list and the status
    });
    QObject::connect(f.eddyCoupleCheck, &QCheckBox::toggled, &w, [&w]() { w.markFlowfieldEulerSettingsChanged(); });
    // The tracer is read when a run starts; toggling it leaves a shown result as it is.
}

// Applies the run rules to the group. It changes what is enabled but never clears a tick or a
// choice, so a setting survives a switch to transient and back; this is why the rules combine a
// tick with readiness.
void updateFlowfieldPhysicsControls(MainWindow& w, bool idleReady, bool steady)
{
    FlowfieldPages& f = *w.flowfieldPage;
    // Allows calls made before the group has been built.
    if (!f.viscousCheck || !f.turbulenceCombo)
        return;
    const bool steadyReady = idleReady && steady;
    f.viscousCheck->setEnabled(steadyReady);
    f.viscousCheck->setToolTip(QString::fromUtf8(steady ? kViscousSteadyTip : kViscousTransientTip));
    const int model = comboData(f.turbulenceCombo, 0);
    const bool rans = model == 2 || model == 3;
    // The wall settings matter to any run with viscous terms. In a transient run with k-omega SST,
    // steadyReady is false but idleReady and rans open them; a transient run with only the laminar
    // box ticked leaves them closed.
    const bool viscousActive = (f.viscousCheck->isChecked() && steadyReady) || (idleReady && rans);
    if (f.wallThermalCombo) {
        f.wallThermalCombo->setEnabled(viscousActive);
        // Same rule as in the wall combo's handler, which covers a change of the choice between
        // two updates; keep the two in step.
        if (f.wallTemperatureEdit)
            f.wallTemperatureEdit->setEnabled(viscousActive && comboData(f.wallThermalCombo, 0) == 1);
    }
    // Unlike the laminar box, this needs readiness only, because the RANS models are offered for
    // transient runs too.
    f.turbulenceCombo->setEnabled(idleReady);
    f.turbulenceCombo->setToolTip(QString::fromUtf8(steady ? kTurbulenceSteadyTip : kTurbulenceTransientTip));
    // The coupling box is left to its own method, which reads solveRunning from the page instead
    // of the readiness passed in here.
    w.updateFlowfieldEddyCoupleEnabled();
}

// Coupling needs the algebraic preview, a ticked laminar box and no running solve. It is called
// both from the handlers and from the group's update.
void MainWindow::updateFlowfieldEddyCoupleEnabled()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.eddyCoupleCheck)
        return;
    const bool preview = comboData(f.turbulenceCombo, 0) == 1;
    const bool laminar = f.viscousCheck && f.viscousCheck->isChecked();
    f.eddyCoupleCheck->setEnabled(preview && laminar && !f.solveRunning);
    // The tip names the first obstacle in this order. With no model chosen and the laminar box
    // clear, it asks for the preview model first, and for the laminar solve only once that model
    // is selected.
    if (f.solveRunning)
        f.eddyCoupleCheck->setToolTip(QStringLiteral("Solver settings are locked while the background solve is running."));
    else if (!preview)
        f.eddyCoupleCheck->setToolTip(
            QStringLiteral("Select the algebraic eddy-viscosity preview turbulence model to enable coupling."));
    else if (!laminar)
        f.eddyCoupleCheck->setToolTip(
            QStringLiteral("Coupling modifies the viscous momentum flux; enable the laminar viscous solve first."));
    else
        f.eddyCoupleCheck->setToolTip(QStringLiteral("Couple the algebraic eddy viscosity into the viscous MOMENTUM flux "
                                                     "(mu_eff = mu + mu_t; thermal stays laminar). Preview only, not "
                                                     "validated RANS."));
}

}  // namespace thlm
