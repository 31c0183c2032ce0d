#pragma once

// The studio's geometry view: the vehicle's scene mesh drawn by a software rasteriser with a float
// depth buffer and a 16-bit part buffer for picking, feature edges, the selection outline, a length
// ruler, station markers, the stage joint, the selected part's length, an axis triad, a caption and
// a banner. Orbit, pan and zoom with the mouse; click to pick, double-click to fit. No signals: the
// owner listens through two hooks.

#include "platform/large_page_buffer.h"
#include "studio/scene_mesh.h"
#include "studio/viewport_camera.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace thlm::studio {

class Viewport : public QWidget {
public:
    // The buffers of one drawn frame. They are kept between renders, also across changes of size,
    // and grow (with room to spare) only for a larger frame, so that a repaint after a resize does
    // not have the system map and clear fresh memory; a fresh frame's buffers lie on large pages,
    // which the system makes present a few dozen at a time instead of in thousands of faults.
    template <typename T>
    using Buffer = std::vector<T, LargePageAllocator<T>>;
    struct Frame {
        QImage image;  // over `pixels`; a copy handed out keeps them alive and detaches on write
        std::shared_ptr<Buffer<uint32_t>> pixels;
        Buffer<uint16_t> partCodes;  // 0 background, else part number + 1
        Buffer<float> depth;
        int width = 0;
        int height = 0;
    };

    std::function<void(const PartId*)> onPick;
    std::function<void()> onCameraChanged;

    explicit Viewport(QWidget* parent = nullptr);
    ~Viewport() override;

    void setMesh(std::shared_ptr<const SceneMesh> mesh, const QString& emptyMessage);
    void fit();
    void fitPart(const PartId& part);
    void fitBox(const Vec3& lo, const Vec3& hi);
    void setSelected(const PartId* part);
    void setHidden(const std::set<QString>& keys);
    void setMarkers(const std::vector<Marker>& markers, double stageJointX);
    void setBanner(const QString& text);
    void setCamera(const Camera& camera);
    void setOrthographic(bool on);
    void setStandardView(const StandardView& view);
    void cameraChanged();

    const Camera& camera() const { return camera_; }
    const std::shared_ptr<const SceneMesh>& mesh() const { return mesh_; }
    QString banner() const { return banner_; }
    bool autoFitting() const { return autoFit_; }
    int hoverPart() const { return hoverPart_; }
    const Frame& lastFrame() const { return frame_; }

    bool hiddenPart(int partNumber) const;
    ViewBasis basis(QSize size) const;
    bool project(const Vec3& p, QSize size, QPointF& out) const;
    // Throws std::bad_alloc where the frame's buffers could not have their memory; the widget's own
    // paint then draws the background alone.
    void render(Frame& frame, QSize size, double devicePixelRatio) const;
    QImage renderImage(QSize size, double devicePixelRatio) const;
    bool partAt(const QPoint& widgetPoint, PartId& out) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool meshValid() const { return mesh_ && mesh_->ok; }
    QSize fitSize() const;
    void fitWhole();

    std::shared_ptr<const SceneMesh> mesh_;
    QString emptyMessage_;
    QString banner_;
    Camera camera_;
    bool hasSelection_ = false;
    PartId selected_;
    int hoverPart_ = -1;
    std::set<QString> hidden_;
    std::vector<Marker> markers_;
    double stageJointX_ = -1.0;
    Frame frame_;
    double lastDevicePixelRatio_ = 1.0;
    QPoint pressPoint_;
    QPoint lastPoint_;
    bool interacting_ = false;
    bool dragged_ = false;
    bool cameraPlaced_ = false;
    bool autoFit_ = true;
};

}  // namespace thlm::studio
