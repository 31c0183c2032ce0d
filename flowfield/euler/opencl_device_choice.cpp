/*
 * Decides which OpenCL device the process uses and keeps that answer for its lifetime. The cached
 * accessor turns an environment variable or a stored setting into a request, then hands it to the
 * chooser, which walks platforms and devices through the OpenCL API. Memory checks come before the
 * library load and again before the first device query, because either step can exhaust a limited
 * process. A refusal or an empty search comes back as a record with a failure text, not as an
 * exception.
 */
#include "flowfield/euler/opencl_device_choice.h"

#include "flowfield/euler/opencl_api.h"
#include "flowfield/euler/opencl_driver_threads.h"
#include "platform/gpu_device_nodes.h"

#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace thlm {

OpenClDeviceRequestReading readOpenClDeviceRequest(const QString& variable, const QString& setting)
{
    OpenClDeviceRequestReading r;
    const QString v = variable.trimmed().toLower();
    // Trimming comes before the emptiness test, so a variable of blanks falls back to the setting,
    // while " CPU " reads as "cpu" and hides it.
    r.word = v.isEmpty() ? setting.trimmed().toLower() : v;
    // With neither source set the word is empty and means gpu. An unknown word fills the warning
    // and leaves the request at its default, also gpu.
    if (r.word.isEmpty() || r.word == QLatin1String("gpu"))
        r.request = OpenClDeviceRequest::Gpu;
    else if (r.word == QLatin1String("cpu"))
        r.request = OpenClDeviceRequest::Cpu;
    else if (r.word == QLatin1String("none"))
        r.request = OpenClDeviceRequest::None;
    else
        r.warning = QStringLiteral("THLM_OPENCL_DEVICE \"%1\" is not one of gpu, cpu or none; GPU-type devices only "
                                   "are used.")
                        .arg(r.word);
    return r;
}

#if THLM_HAVE_OPENCL
namespace {

QString platformText(cl_platform_id p, cl_platform_info what)
{
    size_t size = 0;
    if (clGetPlatformInfo(p, what, 0, nullptr, &size) != CL_SUCCESS || size == 0)
        return {};
    // The reported size already counts the terminator, so "PoCL" gives 5 and a buffer of 6. The
    // zero fill keeps the text terminated even if the second call fails, which then yields an
    // empty string.
    std::vector<char> text(size + 1, '\0');
    clGetPlatformInfo(p, what, size, text.data(), nullptr);
    return QString::fromUtf8(text.data()).trimmed();
}

QString deviceText(cl_device_id d, cl_device_info what)
{
    size_t size = 0;
    if (clGetDeviceInfo(d, what, 0, nullptr, &size) != CL_SUCCESS || size == 0)
        return {};
    std::vector<char> text(size + 1, '\0');
    clGetDeviceInfo(d, what, size, text.data(), nullptr);
    return QString::fromUtf8(text.data()).trimmed();
}

std::uint64_t deviceULong(cl_device_id d, cl_device_info what)
{
    cl_ulong v = 0;
    // A failed query reads as 0 bytes, so 0 means unknown here.
    if (clGetDeviceInfo(d, what, sizeof v, &v, nullptr) != CL_SUCCESS)
        return 0;
    return static_cast<std::uint64_t>(v);
}

// Writes to `out` only once a device has passed, so the caller can try a second type with the same
// record after a false return.
bool firstDeviceOfType(cl_device_type type, OpenClDeviceChoice& out)
{
    cl_uint platforms = 0;
    if (clGetPlatformIDs(0, nullptr, &platforms) != CL_SUCCESS || platforms == 0)
        return false;
    std::vector<cl_platform_id> ids(platforms);
    if (clGetPlatformIDs(platforms, ids.data(), nullptr) != CL_SUCCESS)
        return false;
    for (cl_platform_id p : ids) {
        cl_uint count = 0;
        // A platform without this type returns an error, which only moves the search to the next
        // platform.
        if (clGetDeviceIDs(p, type, 0, nullptr, &count) != CL_SUCCESS || count == 0)
            continue;
        std::vector<cl_device_id> devices(count);
        if (clGetDeviceIDs(p, type, count, devices.data(), nullptr) != CL_SUCCESS)
            continue;
        for (cl_device_id d : devices) {
            // Both flags start false, so a query that fails counts the device as unusable.
            cl_bool usable = CL_FALSE;
            clGetDeviceInfo(d, CL_DEVICE_AVAILABLE, sizeof usable, &usable, nullptr);
            cl_bool compiler = CL_FALSE;
            clGetDeviceInfo(d, CL_DEVICE_COMPILER_AVAILABLE, sizeof compiler, &compiler, nullptr);
            if (!usable || !compiler)
                continue;
            out.found = true;
            out.gpuType = type == CL_DEVICE_TYPE_GPU;
            out.platform = p;
            out.device = d;
            out.platformName = platformText(p, CL_PLATFORM_NAME);
            out.deviceName = deviceText(d, CL_DEVICE_NAME);
            out.globalMemBytes = deviceULong(d, CL_DEVICE_GLOBAL_MEM_SIZE);
            out.maxAllocBytes = deviceULong(d, CL_DEVICE_MAX_MEM_ALLOC_SIZE);
            return true;
        }
    }
    return false;
}

}  // namespace

OpenClDeviceChoice chooseOpenClDevice(OpenClDeviceRequest request)
{
    OpenClDeviceChoice out;
    if (request == OpenClDeviceRequest::None) {
        out.failure = QStringLiteral("THLM_OPENCL_DEVICE is none");
        return out;
    }
    // Listing the platforms loads the drivers' libraries; the first device asked for starts the
    // CPU driver's threads. Each step is taken only where it fits under the process's limits.
    const bool cpuWanted = request == OpenClDeviceRequest::Cpu;
    // A driver not started for want of memory hides a device only where one could be offered: a
    // GPU-only request on a machine with no GPU device node finds none whatever the memory.
    const auto withheld = [&](const QString& failure) {
        out.withheldForMemory = cpuWanted || gpuDeviceNodePresent();
        out.failure = out.withheldForMemory ? failure : QStringLiteral("no GPU device node is present on this machine");
        return out;
    };
    // Must precede the first platform query, which maps the libraries; this stage still counts
    // their size against the limits.
    const OpenClDriverFit load = fitProcessOpenClDriver(OpenClDriverStage::Unloaded, cpuWanted);
    if (!load.fits)
        return withheld(load.failure);
    cl_uint platforms = 0;
    if (clGetPlatformIDs(0, nullptr, &platforms) != CL_SUCCESS || platforms == 0) {
        out.failure = QStringLiteral("no OpenCL platform was reported");
        return out;
    }
    // Repeated because the libraries are now mapped and the room has changed. Under a limit this
    // call also sets the driver's thread count, so it has to run before any device query.
    const OpenClDriverFit start = fitProcessOpenClDriver(OpenClDriverStage::Loaded, cpuWanted);
    if (!start.fits)
        return withheld(start.failure);
    // Every platform is searched for a GPU before a CPU device is considered, even when the
    // request is cpu.
    if (firstDeviceOfType(CL_DEVICE_TYPE_GPU, out))
        return out;
    if (request == OpenClDeviceRequest::Cpu && firstDeviceOfType(CL_DEVICE_TYPE_CPU, out))
        return out;
    out.failure = request == OpenClDeviceRequest::Cpu ? QStringLiteral("no OpenCL GPU or CPU device was reported")
                                                      : QStringLiteral("no OpenCL GPU device was reported");
    return out;
}
#else
OpenClDeviceChoice chooseOpenClDevice(OpenClDeviceRequest)
{
    OpenClDeviceChoice out;
    out.failure = QStringLiteral("this build has no OpenCL");
    return out;
}
#endif

const OpenClDeviceChoice& processOpenClDevice()
{
    // The static initializer runs once, even with concurrent first callers, so later changes to
    // the variable or the setting have no effect. QSettings() finds its store by the application's
    // organization and name, which must be set before the first call.
    static const OpenClDeviceChoice choice = [] {
        const char* variable = std::getenv("THLM_OPENCL_DEVICE");
        const QString setting = QSettings().value(QStringLiteral("flowfield/openclDevice")).toString();
        const OpenClDeviceRequestReading reading =
            readOpenClDeviceRequest(variable ? QString::fromLocal8Bit(variable) : QString(), setting);
        if (!reading.warning.isEmpty())
            std::fprintf(stderr, "%s\n", reading.warning.toLocal8Bit().constData());
        return chooseOpenClDevice(reading.request);
    }();
    return choice;
}

}  // namespace thlm
