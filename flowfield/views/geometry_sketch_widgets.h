#pragma once

// Two small drawings of the thrust chamber in profile: a fixed explanatory drawing naming the
// geometric symbols, and a sketch of the solved contour with its dimensions in the user's unit.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QWidget>

namespace thlm {

class GeometryDefinitionWidget : public QWidget {
public:
    explicit GeometryDefinitionWidget(QWidget* parent = nullptr);
    ~GeometryDefinitionWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class GeometrySketchWidget : public QWidget {
public:
    explicit GeometrySketchWidget(QWidget* parent = nullptr);
    ~GeometrySketchWidget() override;

    void setGeometryData(const ProjectData& project, const EngineSolveResult& result);
    void clear();
    bool holdsGeometry() const { return hasGeometry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasGeometry = false;
    ProjectData project;
    EngineSolveResult result;
};

}  // namespace thlm
