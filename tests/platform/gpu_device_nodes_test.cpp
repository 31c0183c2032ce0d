#include "platform/gpu_device_nodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace thlm;

// A device folder holding only these names: a GPU is there exactly where one of them is a node a
// GPU driver opens. Plain files stand for the nodes, which the check finds by name.
TEST(GpuDeviceNodes, AGpuIsThereOnlyWhereAGpuDriversNodeIs)
{
    struct Case {
        std::initializer_list<const char*> names;
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"null", "zero", "tty0", "fb0", "nvidiactl", "nvidia-uvm", "dri/by-path"}, false},
        {{"dri/renderD128"}, true},
        {{"dri/card0"}, true},
        {{"nvidia0"}, true},
        {{"kfd"}, true},
        {{"mali0"}, true},
        {{"accel/accel0"}, true},
        {{"dxg"}, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dev;
        ASSERT_TRUE(dev.isValid());
        QString listed;
        for (const char* name : c.names) {
            const QString path = QDir(dev.path()).filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile node(path);
            ASSERT_TRUE(node.open(QIODevice::WriteOnly));
            listed += QString::fromLatin1(name) + QLatin1Char(' ');
        }
        SCOPED_TRACE(listed.toStdString());
        EXPECT_EQ(gpuDeviceNodePresent(dev.path()), c.gpu);
    }
}
