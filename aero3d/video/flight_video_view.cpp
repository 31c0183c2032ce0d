/*
 * Gives video rendering its camera for a frame, its picture file names and its worker count, each
 * computed from the arguments alone.
 */
#include "aero3d/video/flight_video.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

ViewOptions videoViewAt(const FlightVideoSettings& settings, const ViewOptions& view, int index, int count)
{
    ViewOptions eased = view;
    if (count < 2 || !settings.movingCamera)
        return eased;
    const double x = std::clamp(static_cast<double>(index) / (count - 1), 0.0, 1.0);
    // Eases in and out: x = 0.25 gives e = 0.15625, and the slope is zero at both ends.
    const double e = x * x * (3.0 - 2.0 * x);
    // std::lerp is exact at both ends, so the first and last frames hold the two cameras exactly.
    eased.yawDeg = std::lerp(view.yawDeg, settings.endCamera.yawDeg, e);
    eased.pitchDeg = std::lerp(view.pitchDeg, settings.endCamera.pitchDeg, e);
    eased.distance = std::lerp(view.distance, settings.endCamera.distance, e);
    eased.target = std::lerp(view.target, settings.endCamera.target, e);
    return eased;
}

QString frameFilePath(const QString& folder, int index)
{
    // Index 0 gives frame_00001.png.
    return QDir(folder).filePath(QStringLiteral("frame_%1.png").arg(index + 1, 5, 10, QLatin1Char('0')));
}

int flightVideoWorkerCount(unsigned hardwareThreads)
{
    if (hardwareThreads < 3)
        return 1;
    // Leaves two threads free: 6 gives 4, 16 gives 8. The test above keeps the unsigned
    // subtraction from wrapping.
    return static_cast<int>(std::min(hardwareThreads - 2, 8u));
}

}  // namespace thlm::aero3d
