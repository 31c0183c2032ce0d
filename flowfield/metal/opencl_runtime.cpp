#include "flowfield/metal/opencl_runtime.h"

#include "flowfield/euler/metal_device_info.h"
#include "flowfield/euler/opencl_device_choice.h"

#include <map>
#include <mutex>
#include <vector>

namespace thlm {

QString flowfieldMetalDeviceLabel()
{
    const QString name = flowfieldMetalBackendInfo().deviceName;
    return name.isEmpty() ? QStringLiteral("Metal device") : name;
}

#if THLM_HAVE_OPENCL
namespace {

struct ProgramCache {
    std::mutex lock;
    std::map<std::string, cl_program> programs;  // kept until the process ends
};

ProgramCache& programCache()
{
    static ProgramCache cache;
    return cache;
}

QString buildLog(cl_program program, cl_device_id device)
{
    size_t size = 0;
    if (clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) != CL_SUCCESS || size == 0)
        return {};
    std::vector<char> text(size + 1, '\0');
    clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, size, text.data(), nullptr);
    return QString::fromUtf8(text.data()).trimmed();
}

std::vector<std::string> kernelNames(cl_program program)
{
    size_t size = 0;
    if (clGetProgramInfo(program, CL_PROGRAM_KERNEL_NAMES, 0, nullptr, &size) != CL_SUCCESS || size == 0)
        return {};
    std::vector<char> text(size + 1, '\0');
    clGetProgramInfo(program, CL_PROGRAM_KERNEL_NAMES, size, text.data(), nullptr);
    std::vector<std::string> names;
    std::string current;
    for (const char* p = text.data(); *p != '\0'; ++p) {
        if (*p == ';') {
            if (!current.empty())
                names.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    if (!current.empty())
        names.push_back(current);
    return names;
}

// Runs under the cache lock.
cl_program lookUpOrBuild(ProgramCache& cache, const char* kernelName, const std::string& source, QString& error)
{
    const auto hit = cache.programs.find(kernelName);
    if (hit != cache.programs.end())
        return hit->second;
    const FlowfieldOpenClRuntime& rt = flowfieldOpenClRuntime();
    if (!rt.ready) {
        error = rt.failure;
        return nullptr;
    }
    const char* text = source.c_str();
    const size_t length = source.size();
    cl_int err = CL_SUCCESS;
    cl_program program = clCreateProgramWithSource(rt.context, 1, &text, &length, &err);
    if (program == nullptr || err != CL_SUCCESS) {
        error = QStringLiteral("program creation failed with %1").arg(openClErrorText(err));
        return nullptr;
    }
    // Never relaxed math: the non-finite guards of the kernels must hold.
    err = clBuildProgram(program, 1, &rt.device, "-cl-std=CL1.2", nullptr, nullptr);
    if (err != CL_SUCCESS) {
        const QString log = buildLog(program, rt.device);
        error = QStringLiteral("program build failed with %1%2")
                    .arg(openClErrorText(err), log.isEmpty() ? QString() : QStringLiteral(": ") + log);
        clReleaseProgram(program);
        return nullptr;
    }
    const std::vector<std::string> names = kernelNames(program);
    bool defines = false;
    for (const std::string& n : names)
        defines = defines || n == kernelName;
    if (!defines) {
        error = QStringLiteral("the source defines no kernel named %1").arg(QString::fromUtf8(kernelName));
        clReleaseProgram(program);
        return nullptr;
    }
    // One build serves every kernel of the source; a name already cached keeps its program.
    for (const std::string& n : names) {
        if (cache.programs.emplace(n, program).second)
            clRetainProgram(program);
    }
    clReleaseProgram(program);
    return cache.programs[kernelName];
}

}  // namespace

QString openClErrorText(cl_int code)
{
    const char* name = "an OpenCL error";
    switch (code) {
    case CL_SUCCESS: name = "CL_SUCCESS"; break;
    case CL_DEVICE_NOT_FOUND: name = "CL_DEVICE_NOT_FOUND"; break;
    case CL_DEVICE_NOT_AVAILABLE: name = "CL_DEVICE_NOT_AVAILABLE"; break;
    case CL_COMPILER_NOT_AVAILABLE: name = "CL_COMPILER_NOT_AVAILABLE"; break;
    case CL_MEM_OBJECT_ALLOCATION_FAILURE: name = "CL_MEM_OBJECT_ALLOCATION_FAILURE"; break;
    case CL_OUT_OF_RESOURCES: name = "CL_OUT_OF_RESOURCES"; break;
    case CL_OUT_OF_HOST_MEMORY: name = "CL_OUT_OF_HOST_MEMORY"; break;
    case CL_BUILD_PROGRAM_FAILURE: name = "CL_BUILD_PROGRAM_FAILURE"; break;
    case CL_INVALID_VALUE: name = "CL_INVALID_VALUE"; break;
    case CL_INVALID_DEVICE: name = "CL_INVALID_DEVICE"; break;
    case CL_INVALID_CONTEXT: name = "CL_INVALID_CONTEXT"; break;
    case CL_INVALID_COMMAND_QUEUE: name = "CL_INVALID_COMMAND_QUEUE"; break;
    case CL_INVALID_MEM_OBJECT: name = "CL_INVALID_MEM_OBJECT"; break;
    case CL_INVALID_PROGRAM: name = "CL_INVALID_PROGRAM"; break;
    case CL_INVALID_PROGRAM_EXECUTABLE: name = "CL_INVALID_PROGRAM_EXECUTABLE"; break;
    case CL_INVALID_KERNEL_NAME: name = "CL_INVALID_KERNEL_NAME"; break;
    case CL_INVALID_KERNEL: name = "CL_INVALID_KERNEL"; break;
    case CL_INVALID_ARG_INDEX: name = "CL_INVALID_ARG_INDEX"; break;
    case CL_INVALID_ARG_VALUE: name = "CL_INVALID_ARG_VALUE"; break;
    case CL_INVALID_ARG_SIZE: name = "CL_INVALID_ARG_SIZE"; break;
    case CL_INVALID_KERNEL_ARGS: name = "CL_INVALID_KERNEL_ARGS"; break;
    case CL_INVALID_WORK_GROUP_SIZE: name = "CL_INVALID_WORK_GROUP_SIZE"; break;
    case CL_INVALID_WORK_ITEM_SIZE: name = "CL_INVALID_WORK_ITEM_SIZE"; break;
    case CL_INVALID_GLOBAL_WORK_SIZE: name = "CL_INVALID_GLOBAL_WORK_SIZE"; break;
    case CL_INVALID_BUFFER_SIZE: name = "CL_INVALID_BUFFER_SIZE"; break;
    case CL_INVALID_BUILD_OPTIONS: name = "CL_INVALID_BUILD_OPTIONS"; break;
    case CL_INVALID_OPERATION: name = "CL_INVALID_OPERATION"; break;
    case CL_INVALID_PLATFORM: name = "CL_INVALID_PLATFORM"; break;
    case CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST: name = "CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST"; break;
    default: break;
    }
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(name)).arg(code);
}

const FlowfieldOpenClRuntime& flowfieldOpenClRuntime()
{
    static const FlowfieldOpenClRuntime runtime = [] {
        FlowfieldOpenClRuntime rt;
        const OpenClDeviceChoice& choice = processOpenClDevice();
        if (!choice.found) {
            rt.failure = QStringLiteral("no OpenCL device: %1").arg(choice.failure);
            return rt;
        }
        rt.device = static_cast<cl_device_id>(choice.device);
        cl_int err = CL_SUCCESS;
        const cl_context_properties props[] = {CL_CONTEXT_PLATFORM,
                                               reinterpret_cast<cl_context_properties>(choice.platform), 0};
        rt.context = clCreateContext(props, 1, &rt.device, nullptr, nullptr, &err);
        if (rt.context == nullptr || err != CL_SUCCESS) {
            rt.failure = QStringLiteral("OpenCL context creation failed with %1").arg(openClErrorText(err));
            rt.context = nullptr;
            return rt;
        }
        rt.queue = clCreateCommandQueue(rt.context, rt.device, 0, &err);
        if (rt.queue == nullptr || err != CL_SUCCESS) {
            rt.failure = QStringLiteral("OpenCL command queue creation failed with %1").arg(openClErrorText(err));
            rt.queue = nullptr;
            return rt;
        }
        rt.ready = true;
        return rt;
    }();
    return runtime;
}

cl_program flowfieldMetalCachedPipeline(const char* kernelName, const std::string& source, QString& error)
{
    ProgramCache& cache = programCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return lookUpOrBuild(cache, kernelName, source, error);
}

cl_program flowfieldMetalTryCachedPipeline(const char* kernelName, const std::string& source, QString& error,
                                           bool& busy)
{
    ProgramCache& cache = programCache();
    std::unique_lock<std::mutex> guard(cache.lock, std::try_to_lock);
    busy = !guard.owns_lock();
    if (busy)
        return nullptr;
    return lookUpOrBuild(cache, kernelName, source, error);
}

cl_kernel flowfieldMetalMakeKernel(const char* kernelName, const std::string& source, QString& error)
{
    cl_program program = flowfieldMetalCachedPipeline(kernelName, source, error);
    if (program == nullptr)
        return nullptr;
    cl_int err = CL_SUCCESS;
    cl_kernel k = clCreateKernel(program, kernelName, &err);
    if (k == nullptr || err != CL_SUCCESS) {
        error = QStringLiteral("kernel %1 could not be made: %2").arg(QString::fromUtf8(kernelName), openClErrorText(err));
        return nullptr;
    }
    return k;
}

ClKernelHandle& ClKernelHandle::operator=(ClKernelHandle&& o) noexcept
{
    if (this != &o) {
        if (k)
            clReleaseKernel(k);
        k = o.k;
        o.k = nullptr;
    }
    return *this;
}

ClKernelHandle::~ClKernelHandle()
{
    if (k)
        clReleaseKernel(k);
}

ClBufferHandle& ClBufferHandle::operator=(ClBufferHandle&& o) noexcept
{
    if (this != &o) {
        if (m)
            clReleaseMemObject(m);
        m = o.m;
        bytes = o.bytes;
        o.m = nullptr;
        o.bytes = 0;
    }
    return *this;
}

ClBufferHandle::~ClBufferHandle()
{
    if (m)
        clReleaseMemObject(m);
}

bool flowfieldMetalMakeBuffer(ClBufferHandle& out, std::size_t bytes, const void* data, QString& error)
{
    const FlowfieldOpenClRuntime& rt = flowfieldOpenClRuntime();
    if (!rt.ready) {
        error = rt.failure;
        return false;
    }
    bytes = std::max<std::size_t>(bytes, 4);
    cl_int err = CL_SUCCESS;
    std::vector<unsigned char> zeros;
    const void* init = data;
    if (init == nullptr) {
        zeros.assign(bytes, 0);
        init = zeros.data();
    }
    cl_mem m = clCreateBuffer(rt.context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes, const_cast<void*>(init), &err);
    if (m == nullptr || err != CL_SUCCESS) {
        error = QStringLiteral("a %1-byte device buffer could not be made: %2").arg(bytes).arg(openClErrorText(err));
        return false;
    }
    out = ClBufferHandle();
    out.m = m;
    out.bytes = bytes;
    return true;
}

bool flowfieldMetalWriteBuffer(const ClBufferHandle& b, std::size_t bytes, const void* data, QString& error)
{
    if (b.m == nullptr || bytes > b.bytes) {
        error = QStringLiteral("a %1-byte upload does not fit its %2-byte device buffer").arg(bytes).arg(b.bytes);
        return false;
    }
    const cl_int err = clEnqueueWriteBuffer(flowfieldOpenClRuntime().queue, b.m, CL_TRUE, 0, bytes, data, 0, nullptr,
                                            nullptr);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("device upload failed with %1").arg(openClErrorText(err));
        return false;
    }
    return true;
}

bool flowfieldMetalCopyBuffer(const ClBufferHandle& from, const ClBufferHandle& to, std::size_t bytes, QString& error)
{
    if (from.m == nullptr || to.m == nullptr || bytes > from.bytes || bytes > to.bytes) {
        error = QStringLiteral("a %1-byte device copy does not fit its buffers").arg(bytes);
        return false;
    }
    const cl_int err =
        clEnqueueCopyBuffer(flowfieldOpenClRuntime().queue, from.m, to.m, 0, 0, bytes, 0, nullptr, nullptr);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("device copy failed with %1").arg(openClErrorText(err));
        return false;
    }
    return true;
}

bool flowfieldMetalCopyBufferAt(const ClBufferHandle& from, const ClBufferHandle& to, std::size_t bytes,
                                std::size_t toOffset, QString& error)
{
    if (from.m == nullptr || to.m == nullptr || bytes > from.bytes || toOffset > to.bytes || bytes > to.bytes - toOffset) {
        error = QStringLiteral("a %1-byte device copy at byte %2 does not fit its buffers").arg(bytes).arg(toOffset);
        return false;
    }
    const cl_int err =
        clEnqueueCopyBuffer(flowfieldOpenClRuntime().queue, from.m, to.m, 0, toOffset, bytes, 0, nullptr, nullptr);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("device copy failed with %1").arg(openClErrorText(err));
        return false;
    }
    return true;
}

bool flowfieldMetalReadBuffer(const ClBufferHandle& b, std::size_t bytes, void* data, QString& error)
{
    if (b.m == nullptr || bytes > b.bytes) {
        error = QStringLiteral("a %1-byte download exceeds its %2-byte device buffer").arg(bytes).arg(b.bytes);
        return false;
    }
    const cl_int err =
        clEnqueueReadBuffer(flowfieldOpenClRuntime().queue, b.m, CL_TRUE, 0, bytes, data, 0, nullptr, nullptr);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("device download failed with %1").arg(openClErrorText(err));
        return false;
    }
    return true;
}

bool flowfieldMetalSetArg(cl_kernel kernel, cl_uint index, std::size_t size, const void* value, QString& error)
{
    const cl_int err = clSetKernelArg(kernel, index, size, value);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("argument %1 could not be set: %2").arg(index).arg(openClErrorText(err));
        return false;
    }
    return true;
}

bool flowfieldMetalSetBufferArg(cl_kernel kernel, cl_uint index, const ClBufferHandle& b, QString& error)
{
    if (b.m == nullptr) {
        error = QStringLiteral("argument %1 has no device buffer").arg(index);
        return false;
    }
    return flowfieldMetalSetArg(kernel, index, sizeof(cl_mem), &b.m, error);
}

bool flowfieldMetalSetBufferArgs(cl_kernel kernel, std::initializer_list<const ClBufferHandle*> buffers,
                                 QString& error)
{
    cl_uint i = 0;
    for (const ClBufferHandle* b : buffers) {
        if (b != nullptr && !flowfieldMetalSetBufferArg(kernel, i, *b, error))
            return false;
        ++i;
    }
    return true;
}

bool flowfieldMetalEnqueue(cl_kernel kernel, std::size_t items, std::size_t group, QString& error)
{
    group = std::max<std::size_t>(group, 1);
    const std::size_t global = std::max<std::size_t>((items + group - 1) / group, 1) * group;
    const cl_int err =
        clEnqueueNDRangeKernel(flowfieldOpenClRuntime().queue, kernel, 1, nullptr, &global, &group, 0, nullptr, nullptr);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("kernel launch failed with %1").arg(openClErrorText(err));
        return false;
    }
    return true;
}

bool flowfieldMetalFinish(QString& error)
{
    const cl_int err = clFinish(flowfieldOpenClRuntime().queue);
    if (err != CL_SUCCESS) {
        error = QStringLiteral("the device did not complete its work: %1").arg(openClErrorText(err));
        return false;
    }
    return true;
}

std::size_t flowfieldMetalReductionGroup(cl_kernel kernel)
{
    size_t limit = 0;
    clGetKernelWorkGroupInfo(kernel, flowfieldOpenClRuntime().device, CL_KERNEL_WORK_GROUP_SIZE, sizeof limit, &limit,
                             nullptr);
    std::size_t g = 256;
    while (g > 1 && g > limit)
        g /= 2;
    return g;
}

std::size_t flowfieldMetalCellGroup(cl_kernel kernel)
{
    size_t limit = 0;
    clGetKernelWorkGroupInfo(kernel, flowfieldOpenClRuntime().device, CL_KERNEL_WORK_GROUP_SIZE, sizeof limit, &limit,
                             nullptr);
    return std::clamp<std::size_t>(limit, 1, 64);
}

#endif

}  // namespace thlm
