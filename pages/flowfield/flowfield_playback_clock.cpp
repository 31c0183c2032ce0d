#include "pages/flowfield/flowfield_playback_clock.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// An integer setting within [lo, hi]: an int value, or a text that is exactly a base-10 integer
// (settings files store text).
bool storedInteger(const QVariant& stored, int lo, int hi, int& value)
{
    if (!stored.isValid() || stored.isNull())
        return false;
    bool ok = false;
    qlonglong v = 0;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        v = stored.toLongLong(&ok);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        v = stored.toString().trimmed().toLongLong(&ok, 10);
        break;
    default:
        return false;
    }
    if (!ok || v < lo || v > hi)
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

double flowfieldPlaybackPhysRatePerWallSecond(double physicalSpanS, int speedCode)
{
    if (!std::isfinite(physicalSpanS) || physicalSpanS <= 0.0)
        return 0.0;
    if (speedCode >= 1)
        return speedCode / 1000.0;
    if (speedCode == 0)
        return physicalSpanS / 8.0;
    return physicalSpanS / static_cast<double>(-static_cast<long long>(speedCode));
}

double flowfieldPlaybackExpectedWallSeconds(double physicalSpanS, int speedCode)
{
    const double rate = flowfieldPlaybackPhysRatePerWallSecond(physicalSpanS, speedCode);
    return rate > 0.0 ? physicalSpanS / rate : 0.0;
}

int flowfieldPlaybackFrameForPhysTime(const std::vector<double>& frameTimesS, double timeS)
{
    if (frameTimesS.empty() || std::isnan(timeS))
        return 0;
    const auto k = std::upper_bound(frameTimesS.begin(), frameTimesS.end(), timeS) - frameTimesS.begin();
    const auto n = static_cast<std::ptrdiff_t>(frameTimesS.size());
    return static_cast<int>(std::max<std::ptrdiff_t>(0, std::min(k, n) - 1));
}

FlowfieldPlaybackTurn flowfieldPlaybackTurnAtEnd(int frameCount, bool atLastFrame, bool loop, bool pingPong)
{
    const int lastIndex = std::max(frameCount - 1, 0);
    const int endFrame = atLastFrame ? lastIndex : 0;
    if (pingPong)
        return FlowfieldPlaybackTurn{endFrame, atLastFrame ? -1 : 1, true};
    if (loop)
        return FlowfieldPlaybackTurn{atLastFrame ? 0 : lastIndex, atLastFrame ? 1 : -1, true};
    return FlowfieldPlaybackTurn{endFrame, 1, false};
}

QString flowfieldCustomPlaybackSpeedText(int speedCode)
{
    if (speedCode < 0)
        return QStringLiteral("Custom: fit clip to ~%1 s").arg(-static_cast<long long>(speedCode));
    return QStringLiteral("Custom: Physical %1x").arg(QString::number(speedCode / 1000.0, 'g', 4));
}

int flowfieldPlaybackSpeedCodeFromCustomValue(double value, int fallback)
{
    if (!std::isfinite(value) || value == 0.0)
        return fallback;
    if (value > 0.0)
        return static_cast<int>(std::clamp<long long>(std::llround(value * 1000.0), 1, kFlowfieldMaxPlaybackSpeedCode));
    return -static_cast<int>(std::clamp<long long>(std::llround(-value), 1, -kFlowfieldMinPlaybackSpeedCode));
}

int flowfieldStoredPlaybackSpeedCode(const QVariant& stored)
{
    int code = 0;
    if (!storedInteger(stored, kFlowfieldMinPlaybackSpeedCode, kFlowfieldMaxPlaybackSpeedCode, code))
        return kFlowfieldDefaultPlaybackSpeedCode;
    return code;
}

int flowfieldStoredExecutionBackend(const QVariant& stored)
{
    int backend = 0;
    return storedInteger(stored, 0, 3, backend) ? backend : 0;
}

}  // namespace thlm
