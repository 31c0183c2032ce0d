#pragma once

// The row of controls under a 3-D flow view that drives its slice: on and off, the azimuth (a
// wrapping spin box and a slider kept in step), the side drawn on a plane of nodes, preset planes
// (the pitch plane, across it, every fin's plane) and a readout of how the slice samples the mesh.
// It holds no view: the owner copies settings with setFrom and applyTo and hears of changes
// through onChanged.

#include "aero3d/scene.h"
#include "aero3d/slice_sampling.h"
#include "aero3d/view_options.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace thlm::aero3d {

class SliceControls : public QWidget {
public:
    explicit SliceControls(QWidget* parent = nullptr);

    std::function<void()> onChanged;

    void setScene(std::shared_ptr<const Scene> scene);
    void setFrom(const ViewOptions& options);
    void applyTo(ViewOptions& options) const;

    bool sliceOn() const;
    ViewOptions::Side side() const;
    double azimuthDeg() const { return azimuth_; }
    void setSliceOn(bool on);
    void changed();
    void setAzimuthDeg(double deg);
    void setSide(ViewOptions::Side side);

    int presetCount() const { return 2 + static_cast<int>(finPresets_.size()); }
    QString presetName(int i) const;
    QString presetToolTip(int i) const;
    void applyPreset(int i);

    bool sideEnabled() const;
    QString readout() const;
    QString readoutToolTip() const;

    // The child widgets, for the self-tests that drive them as a user would.
    QCheckBox* sliceBox() const { return check_; }
    QDoubleSpinBox* azimuthSpin() const { return spin_; }
    QSlider* azimuthSlider() const { return slider_; }
    QComboBox* presetChooser() const { return presets_; }
    QComboBox* sideChooser() const { return sides_; }

private:
    void refresh();
    void notify();
    void presetChosen(int row);

    std::shared_ptr<const Scene> scene_;
    std::vector<FinPreset> finPresets_;
    QCheckBox* check_ = nullptr;
    QDoubleSpinBox* spin_ = nullptr;
    QSlider* slider_ = nullptr;
    QComboBox* presets_ = nullptr;
    QComboBox* sides_ = nullptr;
    QLabel* readout_ = nullptr;
    double azimuth_ = 0.0;
    bool refreshing_ = false;
};

}  // namespace thlm::aero3d
