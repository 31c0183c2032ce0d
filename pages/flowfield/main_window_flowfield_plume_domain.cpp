// The "Domain" group of the Flowfield Studio page: the plume-domain switch and guides, the nine
// plume-domain presets and the auto-size for a study type. Both tools only write the page's
// controls and mesh settings; neither runs a solve, and both wait while one runs.
#include "app/window/main_window.h"

#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "pages/flowfield/flowfield_page_builders.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_plume_domain_tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace thlm {

namespace {

// Builds the plume-domain controls and fills them from a preset or from an auto-size calculation.
// Both tools follow one path: compute a settings struct, write it to the controls, read the
// controls back with applyFlowfieldMeshControls, then store the values that have no control here.
// That last step must follow the read-back, which could otherwise overwrite them. The two buttons
// start disabled, and updateFlowfieldPlumeDomainControls opens them once there is a solution and a
// preview mesh and no solve is running. Both tools test solveRunning again, because a call need
// not come from a button.
QPushButton* ghostButton(const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("ghost"));
    button->setToolTip(toolTip);
    button->setEnabled(false);
    return button;
}

// Sizes the combo by a fixed count of 8 characters instead of its longest entry, so a long preset
// name does not widen the page.
void compactCombo(QComboBox* combo, int minimumWidth)
{
    combo->setMinimumWidth(minimumWidth);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
}

// Selects by stored data rather than by position, so reordering the entries does no harm. A
// missing combo or an unknown value leaves the current choice as it is.
void selectData(QComboBox* combo, int data)
{
    if (!combo)
        return;
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void setChecked(QCheckBox* box, bool on)
{
    if (box)
        box->setChecked(on);
}

// Without a solved result the ambient pressure goes in as NaN rather than 0, so an unknown
// pressure is not mistaken for a vacuum; the preset tool tests the resulting pressure ratio with
// isfinite.
FlowfieldExitOperatingPoint exitPoint(const MainWindow& w)
{
    return flowfieldExitOperatingPoint(w.flowfieldPage->solution, w.hasResult ? w.solvedProject.ambientPressurePa : std::nan(""));
}

// Writes the plume part of `s` into the mesh controls; the cell counts of the nozzle only when asked.
void writePlumeControls(FlowfieldPages& f, const FlowfieldMeshSettings& s, bool nozzleToo)
{
    // Auto-size passes false here, so the nozzle's axial cells and its throat and wall refinement
    // keep the user's values; a preset replaces them too.
    if (nozzleToo) {
        f.axialCellsSpin->setValue(s.axialCells);
        f.throatRefinementSpin->setValue(s.throatRefinement);
        f.wallRefinementSpin->setValue(s.wallRefinement);
    }
    // Qt spin boxes limit setValue to their own range, so a control can end up holding a different
    // number from s; the later read-back takes the control's number.
    f.radialCellsSpin->setValue(s.radialCells);
    f.exitRefinementSpin->setValue(s.exitRefinement);
    f.plumeAxialCellsSpin->setValue(s.plumeAxialCells);
    f.plumeLengthSpin->setValue(s.plumeLengthExitDiam);
    f.farfieldRadiusSpin->setValue(s.plumeRadiusExitDiam);
    f.upstreamOffsetSpin->setValue(s.upstreamBoundaryOffsetExitDiam);
    f.lipClearanceSpin->setValue(s.nozzleLipClearanceExitDiam);
    f.moveAmbientBoundaryCheck->setChecked(s.allowUpstreamBoundaryExtension);
}

}  // namespace

// Creates the group and connects it to the window. It assigns the pointers in FlowfieldPages that
// the functions below test, so those return early or skip a control until the page has been built.
// The layouts take over the new widgets.
void buildFlowfieldPlumeDomainControls(MainWindow& w, FlowfieldPageBuilder& b)
{
    FlowfieldPages& f = *w.flowfieldPage;
    b.addSectionHeader(QStringLiteral("Domain"));
    QHBoxLayout* plume = b.addLabeledRow(QStringLiteral("Plume"));
    f.plumeDomainCheck = new QCheckBox(QStringLiteral("Plume domain"));
    f.plumeDomainCheck->setToolTip(QStringLiteral("Extend the solve into a downstream plume / external domain after the nozzle "
                                                  "exit. Preliminary inviscid/laminar frozen-gas plume \u2014 shock-cell "
                                                  "spacing is a screening diagnostic only."));
    f.plumeGuidesCheck = new QCheckBox(QStringLiteral("Plume guides"));
    f.plumeGuidesCheck->setToolTip(QStringLiteral("Show exit plane, ambient farfield labels, and the measured initial plume "
                                                  "angle from the solved velocity field."));
    f.plumeGuidesCheck->setEnabled(false);
    plume->addWidget(f.plumeDomainCheck, 0);
    plume->addWidget(f.plumeGuidesCheck, 0);
    plume->addStretch(1);

    QHBoxLayout* preset = b.addLabeledRow(QStringLiteral("Preset"));
    f.plumePresetCombo = new QComboBox;
    for (const FlowfieldPlumeDomainPreset p : flowfieldPlumeDomainPresets())
        f.plumePresetCombo->addItem(flowfieldPlumeDomainPresetName(p), static_cast<int>(p));
    compactCombo(f.plumePresetCombo, 110);
    f.plumePresetCombo->setToolTip(QStringLiteral("Choose a plume-domain setup preset. Applying a preset updates the visible "
                                                  "mesh and solver controls; it does not run or validate CFD."));
    f.plumePresetApplyButton = ghostButton(QStringLiteral("Apply"), QStringLiteral("Apply the selected plume-domain preset to "
                                                                                   "the visible Flowfield Studio mesh and "
                                                                                   "solver controls."));
    preset->addWidget(f.plumePresetCombo, 1);
    preset->addWidget(f.plumePresetApplyButton, 0);

    QHBoxLayout* study = b.addLabeledRow(QStringLiteral("Auto-size"));
    f.plumeStudyCombo = new QComboBox;
    for (int type = 0; type <= 3; ++type)
        f.plumeStudyCombo->addItem(flowfieldPlumeStudyTypeName(static_cast<FlowfieldPlumeStudyType>(type)), type);
    compactCombo(f.plumeStudyCombo, 100);
    f.plumeStudyCombo->setToolTip(QStringLiteral("Study type used by Auto-size plume domain. This only changes visible plume "
                                                 "mesh controls when you click Auto-size."));
    f.plumeAutoSizeButton = ghostButton(QStringLiteral("Auto-size"),
                                        QStringLiteral("Adjust plume length, farfield radius, plume axial cells, radial cells, "
                                                       "exit refinement, and farfield shape for the selected study type. Does "
                                                       "not run the solver."));
    study->addWidget(f.plumeStudyCombo, 1);
    study->addWidget(f.plumeAutoSizeButton, 0);

    QObject::connect(f.plumePresetApplyButton, &QPushButton::clicked, &w, [&w]() { w.applyFlowfieldPlumeDomainPreset(); });
    QObject::connect(f.plumeAutoSizeButton, &QPushButton::clicked, &w, [&w]() { w.autoSizeFlowfieldPlumeDomain(); });
    // Connected after the entries are added: the first addItem selects index 0 and would otherwise
    // run these refreshes while the page is still being built.
    QObject::connect(f.plumeStudyCombo, &QComboBox::currentIndexChanged, &w, [&w]() {
        w.updateFlowfieldMeshEstimate();
        w.updateFlowfieldDiagnostics();
    });
}

// Opens or locks the group from the current page state, so it has to be called again when a solve
// starts or ends or a new solution arrives. Before the group is built it returns at once.
void updateFlowfieldPlumeDomainControls(MainWindow& w)
{
    FlowfieldPages& f = *w.flowfieldPage;
    if (!f.plumePresetCombo)
        return;
    const bool editable = f.solution.valid && !f.solution.stations.empty() && f.previewMesh.valid && !f.solveRunning;
    for (QWidget* control : {static_cast<QWidget*>(f.plumePresetApplyButton), static_cast<QWidget*>(f.plumeAutoSizeButton),
                             static_cast<QWidget*>(f.plumePresetCombo), static_cast<QWidget*>(f.plumeStudyCombo),
                             static_cast<QWidget*>(f.plumeDomainCheck)})
        control->setEnabled(editable);
    // Guides need a marched result whose own mesh had a plume, so this looks at solvedMeshSettings
    // rather than at the Plume domain box, which may have been changed since that solve.
    f.plumeGuidesCheck->setEnabled(editable && f.result.valid && f.result.marched && f.solvedMeshSettings.includePlume);
}

void MainWindow::applyFlowfieldPlumeDomainPreset()
{
    FlowfieldPages& f = *flowfieldPage;
    if (f.solveRunning) {
        setStatus(QStringLiteral("Plume domain presets are locked while a Flowfield solve is running."));
        return;
    }
    if (!f.axialCellsSpin)
        return;
    const auto preset = static_cast<FlowfieldPlumeDomainPreset>(
        f.plumePresetCombo ? f.plumePresetCombo->currentData().toInt() : static_cast<int>(FlowfieldPlumeDomainPreset::StandardPlume));
    const FlowfieldExitOperatingPoint point = exitPoint(*this);
    const FlowfieldPlumeDomainPresetConfig config = flowfieldPlumeDomainPresetConfig(preset, point.mach, point.pressureRatio);
    const FlowfieldMeshSettings& s = config.settings;

    setChecked(f.plumeDomainCheck, s.includePlume);
    setChecked(f.viscousCheck, false);
    writePlumeControls(f, s, true);
    selectData(f.maxItersCombo, config.maxIterations);
    selectData(f.strategyCombo, config.solveStrategy);
    // The accuracy is recognised by its name: a text containing "Second-order" selects data 1 and
    // other text selects 0. Changing that wording in the preset configuration would therefore
    // change the solver order chosen here.
    selectData(f.accuracyCombo, config.accuracyName.contains(QLatin1String("Second-order")) ? 1 : 0);
    selectData(f.limiterCombo, 0);
    selectData(f.backendCombo, 0);

    // The shock-cell study opens on the density gradient with the log box on, which keeps weak
    // gradients visible beside strong ones; the other presets open on Mach with it off.
    const bool shockStudy = preset == FlowfieldPlumeDomainPreset::ShockCellStudy;
    selectData(f.sceneCombo, static_cast<int>(FlowfieldViewMode::Field2D));
    selectData(f.fieldCombo, static_cast<int>(shockStudy ? FlowfieldField::DensityGradient : FlowfieldField::Mach));
    selectData(f.colormapCombo, static_cast<int>(FlowfieldColormap::Turbo));
    setChecked(f.logCheck, shockStudy);
    setChecked(f.reverseCheck, false);
    setChecked(f.autoRangeCheck, true);
    setChecked(f.inspectorCheck, true);
    setChecked(f.plumeGuidesCheck, false);
    setChecked(f.meshCheck, false);

    // The controls go into meshSettings first. Preset name and seam flare override are stored
    // after that, because writePlumeControls has no control for them.
    applyFlowfieldMeshControls();
    f.meshSettings.presetName = s.presetName;
    f.meshSettings.plumeSeamFlareTangentOverride = s.plumeSeamFlareTangentOverride;
    // The spacing estimate is taken over for the shock-cell study alone and must be positive;
    // otherwise the values already in meshSettings stay.
    if (shockStudy && s.shockCellSpacingEstimateExitDiam > 0.0) {
        f.meshSettings.shockCellSpacingEstimateExitDiam = s.shockCellSpacingEstimateExitDiam;
        f.meshSettings.minCellsPerShockCellSpacing = s.minCellsPerShockCellSpacing;
    }
    markFlowfieldEulerSettingsChanged();
    updateFlowfieldLimiterEnabled();
    updateFlowfieldMeshEstimate();
    updateFlowfieldEulerStatus();
    updateFlowfieldDiagnostics();

    // The first arg call fills %1 to %9 in one pass and the second fills %10 and %11, so the order
    // of the arguments must match the numbering.
    QString message =
        QStringLiteral("Applied %1 preset: length %2 De, farfield radius %3 De, plume axial cells %4, radial cells %5, exit/shear "
                       "refinement %6. Solver: %7, %8, execution path %9. Farfield shape recommendation: %10. %11")
            .arg(flowfieldPlumeDomainPresetName(preset), QString::number(s.plumeLengthExitDiam, 'f', 1),
                 QString::number(s.plumeRadiusExitDiam, 'f', 1), QString::number(s.plumeAxialCells),
                 QString::number(s.radialCells), QString::number(s.exitRefinement, 'f', 1), config.solveStrategyName,
                 config.accuracyName, config.backendName)
            .arg(config.farfieldShapeName, config.description);
    if (!std::isfinite(point.pressureRatio))
        message += QStringLiteral(" Pe/Pa is unavailable until a valid solved state/ambient pressure is present.");
    setStatus(message);
}

// Resizes the plume for the study type, starting from the mesh now set on the page, then lists old
// against new values in a message box. It does nothing before the mesh controls exist or while a
// solve runs.
void MainWindow::autoSizeFlowfieldPlumeDomain()
{
    FlowfieldPages& f = *flowfieldPage;
    if (f.solveRunning) {
        setStatus(QStringLiteral("Plume auto-size is locked while a Flowfield solve is running."));
        return;
    }
    if (!f.axialCellsSpin)
        return;
    // The controls are read first so that "before" holds what the user sees. It is a copy, since
    // meshSettings is written again below and the change list still needs the old numbers.
    applyFlowfieldMeshControls();
    const FlowfieldMeshSettings before = f.meshSettings;
    const auto type = static_cast<FlowfieldPlumeStudyType>(f.plumeStudyCombo ? f.plumeStudyCombo->currentData().toInt() : 0);
    const FlowfieldExitOperatingPoint point = exitPoint(*this);
    // The thlm:: prefix is needed: inside this method the plain name finds the MainWindow member
    // of the same name, not the free function that does the sizing.
    const FlowfieldPlumeAutoSize sized = thlm::autoSizeFlowfieldPlumeDomain(before, type, point.mach, point.exitPressurePa,
                                                                            point.ambientPressurePa, point.exitDiameterM);
    const FlowfieldMeshSettings& s = sized.settings;
    setChecked(f.plumeDomainCheck, true);
    writePlumeControls(f, s, false);

    applyFlowfieldMeshControls();
    f.meshSettings.presetName = s.presetName;
    f.meshSettings.shockCellSpacingEstimateExitDiam = s.shockCellSpacingEstimateExitDiam;
    f.meshSettings.minCellsPerShockCellSpacing = s.minCellsPerShockCellSpacing;
    f.meshSettings.plumeSeamFlareTangentOverride = s.plumeSeamFlareTangentOverride;
    markFlowfieldEulerSettingsChanged();
    updateFlowfieldMeshEstimate();
    updateFlowfieldEulerStatus();
    updateFlowfieldDiagnostics();

    QStringList changes;
    const QString de = QStringLiteral("De");
    appendPlumeChangeLine(changes, QStringLiteral("Plume length"), de, before.plumeLengthExitDiam, s.plumeLengthExitDiam);
    appendPlumeChangeLine(changes, QStringLiteral("Farfield radius"), de, before.plumeRadiusExitDiam, s.plumeRadiusExitDiam);
    appendPlumeChangeLine(changes, QStringLiteral("Full upstream ambient offset"), de, before.upstreamBoundaryOffsetExitDiam,
                          s.upstreamBoundaryOffsetExitDiam);
    appendPlumeChangeLine(changes, QStringLiteral("Nozzle-lip ambient clearance"), de, before.nozzleLipClearanceExitDiam,
                          s.nozzleLipClearanceExitDiam);
    appendPlumeCountChangeLine(changes, QStringLiteral("Plume axial cells"), before.plumeAxialCells, s.plumeAxialCells);
    appendPlumeCountChangeLine(changes, QStringLiteral("Radial cells"), before.radialCells, s.radialCells);
    appendPlumeChangeLine(changes, QStringLiteral("Exit/shear refinement"), QString(), before.exitRefinement, s.exitRefinement);
    if (before.farfieldBoundaryShape != s.farfieldBoundaryShape)
        changes << QStringLiteral("Farfield shape: %1 -> %2")
                       .arg(flowfieldFarfieldBoundaryShapeName(before.farfieldBoundaryShape),
                            flowfieldFarfieldBoundaryShapeName(s.farfieldBoundaryShape));
    if (changes.isEmpty())
        changes << QStringLiteral("No visible plume mesh controls needed to change.");

    QMessageBox box(QMessageBox::Information, QStringLiteral("Auto-size plume domain"),
                    sized.summary + QStringLiteral("\n\nChanges:\n- ") + changes.join(QStringLiteral("\n- ")), QMessageBox::Ok,
                    this);
    // Goes through flowfieldMessageBox so that a hook can answer it. Without a hook the box is
    // modal, and the status line is written after it closes.
    flowfieldMessageBox(box);
    setStatus(sized.summary);
}

}  // namespace thlm
