// The Flowfield Studio's setup belongs to the project on the screen: the project file stores none of
// it, so a project that enters the window starts from the page's own defaults. The execution path
// and the playback pacing are the user's preferences, kept in the application settings; they stay,
// and the page says so.
#include "app/window/main_window.h"

#include "flowfield/euler/euler_enums.h"
#include "pages/flowfield/flowfield_pages.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <vector>

namespace thlm {

void rememberFlowfieldSetupDefaults(FlowfieldPages& f, const QList<QWidget*>& sections)
{
    f.setupDefaults.clear();
    for (QWidget* section : sections) {
        if (!section)
            continue;
        for (QComboBox* combo : section->findChildren<QComboBox*>()) {
            if (combo == f.backendCombo)
                continue;  // a preference, not a setting of the project
            f.setupDefaults.push_back([combo, index = combo->currentIndex()]() { combo->setCurrentIndex(index); });
        }
        for (QLineEdit* edit : section->findChildren<QLineEdit*>()) {
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            f.setupDefaults.push_back([edit, text = edit->text()]() { edit->setText(text); });
        }
        for (QCheckBox* box : section->findChildren<QCheckBox*>())
            f.setupDefaults.push_back([box, on = box->isChecked()]() { box->setChecked(on); });
        for (QSpinBox* spin : section->findChildren<QSpinBox*>())
            f.setupDefaults.push_back([spin, value = spin->value()]() { spin->setValue(value); });
        for (QDoubleSpinBox* spin : section->findChildren<QDoubleSpinBox*>())
            f.setupDefaults.push_back([spin, value = spin->value()]() { spin->setValue(value); });
    }
}

void MainWindow::resetFlowfieldSetupForNewProject()
{
    FlowfieldPages& f = *flowfieldPage;
    if (f.setupDefaults.empty())
        return;
    {
        // One refresh at the end stands for every control's own handler.
        const QList<QWidget*> controls = f.studioCard->findChildren<QWidget*>();
        std::vector<QSignalBlocker> blockers;
        blockers.reserve(static_cast<std::size_t>(controls.size()));
        for (QWidget* control : controls)
            blockers.emplace_back(control);
        for (const std::function<void()>& restore : f.setupDefaults)
            restore();
    }
    f.meshSettings = f.previewMeshSettings;
    applyFlowfieldMeshControls();
    updateFlowfieldLimiterEnabled();
    if (f.presetCombo)
        showFlowfieldPresetDescription(f.presetCombo->currentIndex());
    updateFlowfieldEulerStatus();
    if (f.runNoteLabel) {
        const QString backend =
            f.backendCombo ? eulerExecutionBackendName(static_cast<EulerExecutionBackend>(f.backendCombo->currentData().toInt()))
                           : eulerExecutionBackendName(EulerExecutionBackend::Auto);
        const QString pacing = f.playbackSpeedCombo ? f.playbackSpeedCombo->currentText() : QString();
        f.runNoteLabel->setText(QStringLiteral("Setup: the page's defaults for this project. Kept from your preferences: "
                                               "execution %1, pacing \"%2\".")
                                    .arg(backend, pacing));
        f.runNoteLabel->setStyleSheet(QStringLiteral("color:#6e6e73;"));
        f.runNoteLabel->show();
    }
}

}  // namespace thlm
