#include "pages/flight/run3d_texts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace thlm {

QString runVideoFileName(const QString& projectName, int kind)
{
    QString base = projectName.isEmpty() ? QStringLiteral("vehicle") : projectName;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    base.replace(unsafe, QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("vehicle");
    const char* suffix = kind == 0 ? "_flight.mp4" : kind == 1 ? "_startup.mp4" : "_3d.mp4";
    return base + QLatin1String(suffix);
}

int steadyVideoFrames(double lengthS, int framesPerSecond)
{
    const double n = std::round(lengthS * double(framesPerSecond));  // halves away from zero
    if (!(n >= 2.0))
        return 2;
    return n > 1e9 ? 1000000000 : int(n);
}

QString videoDescriptionText(int frames, int framesPerSecond, bool live)
{
    const double seconds = framesPerSecond > 0 ? double(frames) / double(framesPerSecond) : 0.0;
    if (live)
        return QStringLiteral("%1 frames at %2 a second: %3 s, drawn as each is solved. Field, palette, sheets and "
                              "page as the 3-D view shows them now; the colour range the view's when fixed, "
                              "otherwise the first frame's.")
            .arg(frames)
            .arg(framesPerSecond)
            .arg(seconds, 0, 'f', 1);
    return QStringLiteral("%1 frames at %2 a second: %3 s. Field, palette, range, sheets and page as the 3-D view "
                          "shows them now.")
        .arg(frames)
        .arg(framesPerSecond)
        .arg(seconds, 0, 'f', 1);
}

double flightRunIterations(int instants, int perLater, int limit)
{
    return double(std::max(instants - 1, 0)) * double(perLater) + double(limit);
}

int flightRunIterationsPerLater(bool fromBefore, int dialogIterations, int presentIterations, int limit)
{
    if (fromBefore)
        return dialogIterations;
    return presentIterations > 0 ? presentIterations : limit;
}

QString startUpTimingText(int cells, double bodyLengthM, double speedMS, double bodyLengths, int frames,
                          int stepsPerFrame)
{
    const double oneLength = bodyLengthM / std::max(speedMS, 1e-9);
    const int steps = std::max(frames, 0) * std::max(stepsPerFrame, 0);
    const double stepUs = steps > 0 ? oneLength * bodyLengths / double(steps) * 1e6 : 0.0;
    const double perLength = bodyLengths > 0.0 ? double(steps) / bodyLengths : 0.0;
    return QStringLiteral("%1 cells. One body length of travel: %2 ms. %3 time steps of %4 \u00b5s, the free stream "
                          "moving 1/%5 of the body length a step.")
        .arg(cells)
        .arg(oneLength * 1000.0, 0, 'f', 2)
        .arg(steps)
        .arg(stepUs, 0, 'f', 1)
        .arg(perLength, 0, 'f', 0);
}

void flightTrackFor(const std::vector<double>& timeS, const std::vector<double>& altitudeM, double liftoffS,
                    double lastTimeS, std::vector<double>& trackTimeS, std::vector<double>& trackAltitudeM)
{
    trackTimeS.clear();
    trackAltitudeM.clear();
    const std::size_t n = std::min(timeS.size(), altitudeM.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (timeS[i] < liftoffS - 1e-9)
            continue;
        trackTimeS.push_back(timeS[i]);
        trackAltitudeM.push_back(altitudeM[i]);
        if (timeS[i] >= lastTimeS)
            break;
    }
}

int runModelOfRow(int row)
{
    return row == 3 ? 2 : row == 2 ? 1 : 0;
}

}  // namespace thlm
