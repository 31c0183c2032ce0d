// The change handlers of the Flowfield Studio page's setup, mesh and viewer controls. Each does
// nothing to the picture while the page has no view.
#include "app/window/main_window.h"

#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QWidget>

namespace thlm {

void connectFlowfieldSetupHandlers(MainWindow& w)
{
    FlowfieldPages& f = *w.flowfieldPage;
    QObject::connect(f.fieldCombo, &QComboBox::currentIndexChanged, &w, [&w, &f]() {
        if (!f.view)
            return;
        const int data = f.fieldCombo->currentData().toInt();
        if (data < 0)
            return;
        f.currentField = data;
        // A signed field reads best on a diverging map, and has no logarithm.
        const bool signedField = static_cast<FlowfieldField>(data) == FlowfieldField::RadialVelocity;
        if (signedField && f.colormapCombo && f.colormapCombo->currentData().toInt() == static_cast<int>(FlowfieldColormap::Turbo))
            f.colormapCombo->setCurrentIndex(f.colormapCombo->findData(static_cast<int>(FlowfieldColormap::BlueOrange)));
        if (f.logCheck) {
            if (signedField)
                f.logCheck->setChecked(false);
            f.logCheck->setEnabled(!signedField);
        }
        f.view->setField(static_cast<FlowfieldField>(data));
        if (f.transientResultLoaded && !f.transientResult.frames.empty())
            w.showTransientFrame(f.transientFrameIndex, false);
        w.updateFlowfieldInspectorPlots();
    });
    QObject::connect(f.sceneCombo, &QComboBox::currentIndexChanged, &w, [&w, &f]() {
        if (!f.view)
            return;
        const int mode = f.sceneCombo->currentData().toInt();
        f.view->setViewMode(static_cast<FlowfieldViewMode>(mode));
        if (f.meshCheck) {
            const QSignalBlocker block(f.meshCheck);
            f.meshCheck->setChecked(f.view->meshLinesShown());
            f.meshCheck->setEnabled(mode != 1);
            f.meshCheck->setToolTip(mode == 1 ? QStringLiteral("Mesh-preview mode always shows the mesh.")
                                              : QStringLiteral("Overlay the computational mesh on the field."));
        }
        if (mode == 1) {
            // The preview shows the mesh the controls describe now.
            w.applyFlowfieldMeshControls();
            if (f.solution.valid && !f.solveRunning && !(f.result.valid && f.result.marched)) {
                FlowfieldMeshSettings settings = f.meshSettings;
                f.view->setMesh(generateAxisymmetricMesh(w.solvedProject, w.lastResult, f.profile, settings));
            }
        }
        w.updateFlowfieldEulerStatus();
        w.updateFlowfieldDiagnostics();
        if (f.transientResultLoaded && !f.transientResult.frames.empty())
            w.showTransientFrame(f.transientFrameIndex, true);
    });

    // An edit of the mesh itself leaves any named plume-domain preset: the plume tools write their
    // name after they have set the controls.
    const auto meshEdited = [&w, &f]() {
        w.applyFlowfieldMeshControls();
        f.meshSettings.presetName = QStringLiteral("Custom");
        f.meshSettings.plumeSeamFlareTangentOverride = 0.0;
        w.markFlowfieldEulerSettingsChanged();
        w.updateFlowfieldMeshEstimate();
    };
    for (QSpinBox* spin : {f.axialCellsSpin, f.radialCellsSpin, f.plumeAxialCellsSpin})
        QObject::connect(spin, &QSpinBox::valueChanged, &w, meshEdited);
    for (QDoubleSpinBox* spin : {f.throatRefinementSpin, f.wallRefinementSpin, f.exitRefinementSpin, f.plumeLengthSpin,
                                 f.farfieldRadiusSpin, f.upstreamOffsetSpin, f.lipClearanceSpin})
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, &w, meshEdited);
    QObject::connect(f.moveAmbientBoundaryCheck, &QCheckBox::toggled, &w, meshEdited);
    // The plume switch is a setting of the domain, not an edit of the mesh: a preset's name stays.
    QObject::connect(f.plumeDomainCheck, &QCheckBox::toggled, &w, [&w]() { w.markFlowfieldEulerSettingsChanged(); });
    if (f.plumeGuidesCheck)
        QObject::connect(f.plumeGuidesCheck, &QCheckBox::toggled, &w, [&f](bool on) {
            if (f.view)
                f.view->setShowPlumeGuides(on);
        });
}

}  // namespace thlm
