#pragma once

// The fin outline editor of the studio: a drawing of the planform whose points can be dragged, a
// table of the points, six starting shapes, buttons to add and remove points, and a status line
// with the outline's measures or its first problem. It never changes the project: every usable
// edit goes to the owner through onOutlineEdited.

#include "project/vehicle_inputs.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace thlm::studio {

class PlanformView;

class FinOutlineEditor : public QWidget {
public:
    struct Impl;

    std::function<void(const std::vector<QPointF>& points, const QString& text)> onOutlineEdited;

    explicit FinOutlineEditor(QWidget* parent = nullptr);
    ~FinOutlineEditor() override;

    void setFinSet(const VehicleFinSet& set);

    // Read-outs and scripted actions for the self-tests and tests.
    const std::vector<QPointF>& points() const;
    bool hasOutline() const;
    QString titleText() const;
    QString statusText() const;
    int selectedPoint() const;
    void selectPoint(int index);
    void choosePreset(int item);
    void addPointAfter();
    void removePoint();
    void typeValue(int row, int column, const QString& text);
    // A drag of point index to the widget position, as press, move and release would do.
    void dragPoint(int index, QPointF widgetPosition);
    bool addEnabled() const;
    bool removeEnabled() const;
    PlanformView* planform() const;
    QTableWidget* table() const;

private:
    Impl* impl_ = nullptr;
};

// The geometry of the planform drawing: pixels per metre and where (0, 0) lies.
struct PlanformFrame {
    double scale = 1.0;
    double x0 = 0.0;
    double baseline = 0.0;
};

PlanformFrame planformFrame(const std::vector<QPointF>& points, int width, int height);

// The outline of a starting shape (items 2 to 6 of the shape list) built from a set's trapezoid.
std::vector<QPointF> finOutlineShape(int item, const VehicleFinSet& set);

class PlanformView : public QWidget {
public:
    explicit PlanformView(FinOutlineEditor::Impl* impl);
    PlanformFrame frame() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FinOutlineEditor::Impl* impl_ = nullptr;
    int dragIndex_ = -1;
    friend class FinOutlineEditor;
};

}  // namespace thlm::studio
