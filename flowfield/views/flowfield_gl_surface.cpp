/*
 * Forwards Qt's GL callbacks to the owning view, which does the work while this child widget
 * supplies the context.
 */
#include "flowfield/views/flowfield_gl_surface.h"

#include "flowfield/views/flowfield_view.h"

namespace thlm {

FlowfieldGlSurface::FlowfieldGlSurface(FlowfieldView* owner) : QOpenGLWidget(owner), owner_(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Takes the owner's size at construction.
    setGeometry(owner->rect());
}

void FlowfieldGlSurface::initializeGL()
{
    owner_->initializeGL();
}

void FlowfieldGlSurface::resizeGL(int w, int h)
{
    owner_->resizeGL(w, h);
}

void FlowfieldGlSurface::paintGL()
{
    owner_->paintGL();
}

}  // namespace thlm
