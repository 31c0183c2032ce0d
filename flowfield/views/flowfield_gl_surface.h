#pragma once

// The GL surface a flowfield view hosts where the platform can make a context: it composites the
// view's own CPU-drawn picture and passes every pointer event through to the view.

#include <QOpenGLWidget>

namespace thlm {

class FlowfieldView;

class FlowfieldGlSurface : public QOpenGLWidget {
public:
    explicit FlowfieldGlSurface(FlowfieldView* owner);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    FlowfieldView* owner_;
};

}  // namespace thlm
