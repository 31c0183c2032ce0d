#pragma once

// The process's OpenCL objects: one context and one in-order command queue on the chosen device
// (opencl_device_choice.h), made once, and the cache of built programs keyed by kernel name. Every
// failure comes back as text naming the OpenCL error; nothing throws. Kernel objects are made per
// use by the callers, because setting arguments on a shared kernel is not thread-safe.

#include "flowfield/euler/opencl_api.h"

#include <QString>

#include <initializer_list>
#include <string>

namespace thlm {

#if THLM_HAVE_OPENCL

struct FlowfieldOpenClRuntime {
    bool ready = false;
    cl_context context = nullptr;
    cl_device_id device = nullptr;
    cl_command_queue queue = nullptr;
    QString failure;  // why the runtime is not ready
};

// Made on first use; a failure is kept and not retried.
const FlowfieldOpenClRuntime& flowfieldOpenClRuntime();

// "CL_OUT_OF_RESOURCES (-5)" and the like.
QString openClErrorText(cl_int code);

// The built program that defines `kernelName`, compiling `source` on a miss. Under the cache's
// one lock; a success stores the program under every kernel name the source defines, a failure
// stores nothing and leaves the reason (with the build log) in `error`. Null on failure.
cl_program flowfieldMetalCachedPipeline(const char* kernelName, const std::string& source, QString& error);

// The same without waiting: when another thread holds the lock (compiling), returns null at once
// with `busy` set.
cl_program flowfieldMetalTryCachedPipeline(const char* kernelName, const std::string& source, QString& error,
                                           bool& busy);

// A new kernel object from a cached program; null with `error` set on failure.
cl_kernel flowfieldMetalMakeKernel(const char* kernelName, const std::string& source, QString& error);

// Owners that release their OpenCL object on every path.
struct ClKernelHandle {
    cl_kernel k = nullptr;
    ClKernelHandle() = default;
    explicit ClKernelHandle(cl_kernel kernel) : k(kernel) {}
    ClKernelHandle(const ClKernelHandle&) = delete;
    ClKernelHandle& operator=(const ClKernelHandle&) = delete;
    ClKernelHandle(ClKernelHandle&& o) noexcept : k(o.k) { o.k = nullptr; }
    ClKernelHandle& operator=(ClKernelHandle&& o) noexcept;
    ~ClKernelHandle();
};

struct ClBufferHandle {
    cl_mem m = nullptr;
    std::size_t bytes = 0;
    ClBufferHandle() = default;
    ClBufferHandle(const ClBufferHandle&) = delete;
    ClBufferHandle& operator=(const ClBufferHandle&) = delete;
    ClBufferHandle(ClBufferHandle&& o) noexcept : m(o.m), bytes(o.bytes) { o.m = nullptr; o.bytes = 0; }
    ClBufferHandle& operator=(ClBufferHandle&& o) noexcept;
    ~ClBufferHandle();
};

// A device buffer of `bytes` (at least 4), filled from `data` when given, else zeroed.
bool flowfieldMetalMakeBuffer(ClBufferHandle& out, std::size_t bytes, const void* data, QString& error);
// Blocking copies that check the range against the buffer's size first.
bool flowfieldMetalWriteBuffer(const ClBufferHandle& b, std::size_t bytes, const void* data, QString& error);
bool flowfieldMetalReadBuffer(const ClBufferHandle& b, std::size_t bytes, void* data, QString& error);
// Enqueues a device-side copy of the first `bytes` of `from` into `to` (both checked). Does not wait.
bool flowfieldMetalCopyBuffer(const ClBufferHandle& from, const ClBufferHandle& to, std::size_t bytes, QString& error);
// The same, into `to` from byte `toOffset` on (the range checked against `to`).
bool flowfieldMetalCopyBufferAt(const ClBufferHandle& from, const ClBufferHandle& to, std::size_t bytes,
                                std::size_t toOffset, QString& error);

// Sets argument `index` of `kernel`; false with `error` naming the kernel and index on failure.
bool flowfieldMetalSetArg(cl_kernel kernel, cl_uint index, std::size_t size, const void* value, QString& error);
bool flowfieldMetalSetBufferArg(cl_kernel kernel, cl_uint index, const ClBufferHandle& b, QString& error);
// Sets the buffers as arguments 0, 1, ... in order; a null entry leaves its index for a value
// argument set apart.
bool flowfieldMetalSetBufferArgs(cl_kernel kernel, std::initializer_list<const ClBufferHandle*> buffers,
                                 QString& error);

// Enqueues `kernel` over `items` work-items rounded up to a multiple of `group` (the kernels guard
// their index). Does not wait.
bool flowfieldMetalEnqueue(cl_kernel kernel, std::size_t items, std::size_t group, QString& error);
// Waits for everything enqueued on the process queue.
bool flowfieldMetalFinish(QString& error);

// The largest power of two up to 256 that the kernel may use as its work-group size.
std::size_t flowfieldMetalReductionGroup(cl_kernel kernel);
// A work-group size for per-cell kernels on this device.
std::size_t flowfieldMetalCellGroup(cl_kernel kernel);

#endif

// The device's name for messages, "Metal device" when none is known.
QString flowfieldMetalDeviceLabel();

}  // namespace thlm
