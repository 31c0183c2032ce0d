/*
 * Searches the folder's dri, then the folder itself, then its accel, stopping at the first match;
 * a missing folder lists nothing.
 */
#include "platform/gpu_device_nodes.h"

#include <QDir>
#include <QFileInfo>

namespace thlm {

bool gpuDeviceNodePresent(const QString& devFolder)
{
    const QDir dev(devFolder);
    const QDir dri(dev.filePath(QStringLiteral("dri")));
    // Device nodes count as system files to Qt, so without QDir::System they would not be listed.
    if (!dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty())
        return true;
    if (!dev.entryList({QStringLiteral("nvidia[0-9]*"), QStringLiteral("kfd"), QStringLiteral("mali*"),
                        QStringLiteral("dxg")},
                       QDir::System | QDir::Files)
             .isEmpty())
        return true;
    const QDir accel(dev.filePath(QStringLiteral("accel")));
    return !accel.entryList({QStringLiteral("accel*")}, QDir::System | QDir::Files).isEmpty();
}

} // namespace thlm
