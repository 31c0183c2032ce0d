#pragma once

// The two-row bar under a 3-D flow view: the field the picture is coloured by with its unit, the
// support and smooth-colour switches, and the pinned probes, listed under the bar and drawn as
// numbered markers, which follow the view: a field change reads them again, a slice move drops
// the slice probes, hiding the support drops the support probes, a new scene drops them all. It
// takes over the view's click and menu callbacks and gives them back when destroyed.

#include "aero3d/probe.h"
#include "aero3d/viewer/aero3d_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace thlm::aero3d {

class FlowViewBar : public QWidget {
public:
    FlowViewBar(View* view, QWidget* parent = nullptr);
    ~FlowViewBar() override;

    std::function<void()> onChanged;

    void setScene(std::shared_ptr<const Scene> scene);
    std::vector<FlowfieldField> availableFields() const;
    void rebuildFields();
    void applyField(FlowfieldField field);
    void setField(FlowfieldField field) { applyField(field); }
    FlowfieldField field() const;
    bool supportShown() const;
    void setSupportShown(bool shown);
    bool smoothShown() const;
    void setSmoothShown(bool on);
    void addSmoothControl();
    void refreshList();
    void pushMarkers();
    void reread();
    void syncFromView();
    bool readAt(const QPoint& pos, Probe& probe) const;
    bool probeAt(const QPoint& pos);
    void removeProbe(int number);
    void clearProbes();
    void changed();
    QMenu* buildContextMenu(const QPoint& pos);
    void openMenu(const QPoint& pos, const QPoint& globalPos);

    const std::vector<Probe>& probes() const { return probes_; }
    int nextNumber() const { return nextNumber_; }
    QComboBox* fieldChooser() const { return fields_; }
    QLabel* unitLabel() const { return unit_; }
    QCheckBox* supportBox() const { return support_; }
    QCheckBox* clickBox() const { return click_; }
    QPushButton* unpinButton() const { return unpin_; }
    QPushButton* clearButton() const { return clear_; }
    QListWidget* probeList() const { return list_; }
    QLabel* supportNote() const { return note_; }

private:
    void setViewOptions(const ViewOptions& options);
    void showUnit(FlowfieldField field);
    void dropProbes(const std::function<bool(const Probe&)>& drop, bool* dropped);

    QPointer<View> view_;
    std::function<void()> previousViewCallback_;
    std::shared_ptr<const Scene> scene_;
    std::vector<Probe> probes_;
    int nextNumber_ = 1;
    QComboBox* fields_ = nullptr;
    QLabel* unit_ = nullptr;
    QCheckBox* support_ = nullptr;
    QCheckBox* smooth_ = nullptr;
    QHBoxLayout* firstRow_ = nullptr;
    QHBoxLayout* secondRow_ = nullptr;
    QCheckBox* click_ = nullptr;
    QPushButton* unpin_ = nullptr;
    QPushButton* clear_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* note_ = nullptr;
    bool sliceOn_ = true;
    double sliceAzimuthDeg_ = 0.0;
    int side_ = ViewOptions::Increasing;
    bool crossSectionOn_ = false;
    double crossSectionX_ = 0.0;
    bool refreshing_ = false;
};

}  // namespace thlm::aero3d
