// Which OpenCL device the GPU layer may use: the variable over the setting, the three words, and
// an unknown word read as the default with one warning.
#include "flowfield/euler/opencl_device_choice.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(OpenClDeviceRequest, WordsAndPrecedence)
{
    struct Case {
        const char* variable;
        const char* setting;
        OpenClDeviceRequest expected;
        bool warns;
    };
    const Case cases[] = {
        {"", "", OpenClDeviceRequest::Gpu, false},
        {"gpu", "cpu", OpenClDeviceRequest::Gpu, false},
        {" CPU ", "", OpenClDeviceRequest::Cpu, false},
        {"none", "cpu", OpenClDeviceRequest::None, false},
        {"", "cpu", OpenClDeviceRequest::Cpu, false},
        {"  ", "none", OpenClDeviceRequest::None, false},
        {"fastest", "cpu", OpenClDeviceRequest::Gpu, true},
        {"", "accelerator", OpenClDeviceRequest::Gpu, true},
    };
    for (const Case& c : cases) {
        const OpenClDeviceRequestReading r =
            readOpenClDeviceRequest(QString::fromLatin1(c.variable), QString::fromLatin1(c.setting));
        EXPECT_EQ(r.request, c.expected) << c.variable << "/" << c.setting;
        EXPECT_EQ(!r.warning.isEmpty(), c.warns) << c.variable << "/" << c.setting;
    }
    EXPECT_EQ(readOpenClDeviceRequest(QStringLiteral("Fastest"), {}).warning,
              QStringLiteral("THLM_OPENCL_DEVICE \"fastest\" is not one of gpu, cpu or none; GPU-type devices only are "
                             "used."));
}

TEST(OpenClDeviceRequest, NoneFindsNoDevice)
{
    const OpenClDeviceChoice none = chooseOpenClDevice(OpenClDeviceRequest::None);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.device, nullptr);
    EXPECT_FALSE(none.failure.isEmpty());
}

}  // namespace
}  // namespace thlm
