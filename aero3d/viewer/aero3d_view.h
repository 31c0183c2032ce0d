#pragma once

// The widget that shows one 3-D flow scene as a software picture: the mouse turns, moves and
// zooms the orbit camera, numbered markers (pinned probes) are drawn over the picture, and a pick
// buffer tells the owners what lies under a point. It declares no signals: owners set the
// callbacks.

#include "aero3d/pick_buffer.h"
#include "aero3d/render_buffers.h"
#include "aero3d/scene.h"
#include "aero3d/view_options.h"

#include <QFont>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace thlm::aero3d {

class View : public QWidget {
public:
    struct Marker {
        Vec3 position;
        int number = 0;
        QString text;
    };

    explicit View(QWidget* parent = nullptr);
    ~View() override;

    std::function<void(const QPoint&)> onClick;
    std::function<void(const QPoint&, const QPoint&)> onContextMenu;
    std::function<void()> onOptionsChanged;

    void setScene(std::shared_ptr<const Scene> scene);
    void setOptions(const ViewOptions& options);
    void setMarkers(std::vector<Marker> markers);
    const std::shared_ptr<const Scene>& scene() const { return scene_; }
    const ViewOptions& options() const { return options_; }
    const std::vector<Marker>& markers() const { return markers_; }

    // The pick buffer of the current view, rendered when stale. GUI thread only.
    const PickBuffer& pickBuffer() const;
    // The point of the pick buffer's (supersampled) image under a widget point.
    QPointF renderPixel(const QPoint& p) const;
    QImage snapshot(QSize size) const;
    QString emptyText() const { return emptyText_; }

    // Sizes of the current widget: device pixels and the supersampled picture.
    QSize deviceSize() const;
    QSize supersampledSize() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct MarkerShape {
        double x = 0.0;
        double y = 0.0;
        double radius = 0.0;
        QRectF label;
        QString text;
        int number = 0;
    };

    std::vector<MarkerShape> markerShapes(QSize size) const;
    void drawMarkers(QImage& image, QSize size) const;
    void maskMarkers(PickBuffer& pick, QSize size) const;
    QFont markerFont(QSize size) const;
    // The picture in the view's own render buffers, valid until the next render.
    QImage& renderAt(QSize size, PickBuffer* pick, int step) const;
    void changed();

    std::shared_ptr<const Scene> scene_;
    ViewOptions options_;
    QPoint lastPosition_;
    QPoint pressPosition_;
    int pressButton_ = 0;
    bool dragging_ = false;
    bool pressed_ = false;
    std::vector<Marker> markers_;
    // Logically part of the view's state: pickBuffer() is const and refreshes it.
    mutable PickBuffer pickCache_;
    mutable bool pickValid_ = false;
    // Kept from frame to frame, so that turning the camera allocates nothing: the render buffers,
    // and the polygon list with the scene and options it was listed for (a camera move keeps it).
    mutable RenderBuffers buffers_;
    mutable std::vector<Scene::Polygon> polygons_;
    mutable std::shared_ptr<const Scene> listedScene_;
    mutable ViewOptions listedOptions_;
    QString emptyText_ = QStringLiteral("Solve the 3-D flow to see it here.");
};

}  // namespace thlm::aero3d
