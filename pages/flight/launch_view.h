#pragma once

// The launch replay widget: one launch scene at one replay time through a camera that follows the
// vehicle or shows the whole flight, played back against a timer, zoomed with the wheel and panned
// with the mouse. Every picture of it is paintLaunchFrame's.

#include "pages/flight/launch_picture.h"
#include "pages/flight/launch_scene.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <algorithm>

#include <functional>

class QTimer;

namespace thlm {

class LaunchView : public QWidget {
public:
    explicit LaunchView(QWidget* parent = nullptr);
    ~LaunchView() override;

    // Copies the scene and clamps the time to it; does not report the time.
    void setScene(const LaunchScene& scene);
    const LaunchScene& scene() const { return scene_; }
    // Clamps to 0 … the landing time, repaints and reports the clamped time.
    void setTime(double t);
    double time() const { return now_; }
    double length() const { return std::max(scene_.landingTimeS, 0.0); }
    // At or past the end, playing rewinds to 0 first.
    void setPlaying(bool playing);
    bool isPlaying() const;
    void setPlaybackSpeed(double speed) { speed_ = speed; }
    double playbackSpeed() const { return speed_; }
    void setTimeCallback(std::function<void(double)> callback) { timeCallback_ = std::move(callback); }
    void setFollow(bool on);
    bool following() const { return follow_; }
    double fitScale(const QSize& size) const;
    void fitFlight();
    // Frames the vehicle with a diameter's margin, made `zoomDivisor` times smaller, and follows it.
    void showVehicle(double zoomDivisor);
    void showMotor();
    void zoomBy(double factor);
    const LaunchCamera& camera() const { return camera_; }
    // One timer tick: 0.033 s times the speed, stopping at the landing.
    void advanceTick();
    // Null where the picture, or a flow layer of it, could not have its memory.
    QImage renderToImage(const QSize& size) const;
    // False where a flow layer was left out for want of memory.
    static bool paint(QPainter& painter, const QRectF& rect, const LaunchScene& scene, const LaunchCamera& camera,
                      double nowS, const QPalette& palette);
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void recentre();
    void report();

    LaunchScene scene_;
    LaunchCamera camera_;
    double now_ = 0.0;
    double speed_ = 1.0;
    bool follow_ = true;
    double followStationM_ = -1.0;
    bool dragging_ = false;
    QPointF lastMouse_;
    QTimer* timer_ = nullptr;
    std::function<void(double)> timeCallback_;
};

}  // namespace thlm
