#pragma once

// The launch replay, as the least the Flight tab needs while the launch pages are not part of
// this build: the flight path from the side with the vehicle drawn where it is at the replay
// time, a time clamped to the flight, a callback on every time set, and a timer that advances
// 0.033 s times the playback speed a tick.

#include "flight/pictures/vehicle_scene.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QPalette;
class QRectF;
class QTimer;

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct LaunchScene {
    bool valid = false;
    QString message;              // shown when the scene is not valid
    std::vector<double> timeS;    // the ascent and descent, lift-off to landing
    std::vector<double> downrangeM;
    std::vector<double> altitudeM;
    VehicleScene vehicle;         // drawn at the replay time
    double endTimeS = 0.0;        // the replay's length
};

// The scene of a solved flight; not valid, with the reason, when there is no flown path.
LaunchScene launchSceneFor(const ProjectData& project, const EngineSolveResult& result);

class LaunchView : public QWidget {
public:
    enum class Camera { Flight, Vehicle, Motor };

    explicit LaunchView(QWidget* parent = nullptr);
    ~LaunchView() override;

    void setScene(const LaunchScene& scene);
    const LaunchScene& scene() const { return scene_; }
    // Clamps to 0 … length, repaints and calls the time callback with the clamped time.
    void setTime(double t);
    double time() const { return time_; }
    double length() const { return scene_.endTimeS; }
    // At or past the end, playing starts again from 0.
    void setPlaying(bool playing);
    bool isPlaying() const;
    void setPlaybackSpeed(double speed) { speed_ = speed; }
    double playbackSpeed() const { return speed_; }
    void setTimeCallback(std::function<void(double)> callback) { timeCallback_ = std::move(callback); }
    void fitFlight();
    // The zoom that fits the vehicle into the view divided by `factor`.
    void showVehicle(double factor);
    void showMotor();
    Camera camera() const { return camera_; }
    double vehicleFactor() const { return vehicleFactor_; }
    // Advances one timer tick (0.033 s times the speed); stops at the end.
    void advanceTick();
    QImage renderToImage(const QSize& size) const;
    static void paint(QPainter& painter, const QRectF& rect, const LaunchScene& scene, double time, Camera camera,
                      const QPalette& palette);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LaunchScene scene_;
    double time_ = 0.0;
    double speed_ = 1.0;
    Camera camera_ = Camera::Flight;
    double vehicleFactor_ = 4.0;
    QTimer* timer_ = nullptr;
    std::function<void(double)> timeCallback_;
};

// Linear between samples, held at the ends; 0 for an empty list.
double launchValueAt(const std::vector<double>& timeS, const std::vector<double>& values, double t);

} // namespace thlm
