/*
 * Runs GPU kernels over a flow field, one self-contained call at a time, and measures their
 * results against the same quantity worked out in double on the CPU. The field operations compute
 * the CPU values first, so an early return still leaves usable numbers; the flux run does so only
 * on request, and the passive scalar has no CPU version here. Control then passes through a device
 * check, kernel preparation, narrowing to float, upload, run and readback, and a failure at one of
 * these steps ends the call with a message or text. In the result structs valid tells that the
 * inputs were accepted, while usedGpu tells that the kernel ran and its output was taken or
 * compared. No state is kept between calls here; compiled programs come from the pipeline cache.
 */
#include "flowfield/metal/metal_one_shot_kernels.h"

#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_kernel_sources.h"
#include "flowfield/metal/opencl_runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace thlm {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool deviceAvailable()
{
    // Reads the backend description only. The OpenCL runtime has its own ready flag, which
    // prepareKernel tests separately, so a true result here does not yet mean that a kernel can
    // run.
    return flowfieldMetalBackendInfo().available;
}

QString exponent(double v)
{
    // Scientific notation with two decimals, so 0.000123 becomes 1.23e-04 and tiny errors stay
    // readable in the messages.
    return QString::number(v, 'e', 2);
}

// Lays the states out as consecutive groups of four floats, so state i starts at 4 * i and state 2
// fills slots 8 to 11. The order rho, rhoUx, rhoUr, rhoE is what the kernels receive as input.
// Narrowing to float rounds each value, which is part of the error later measured against the CPU.
std::vector<float> packStates(const std::vector<EulerConservedState>& states)
{
    std::vector<float> f(4 * states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        f[4 * i] = static_cast<float>(states[i].rho);
        f[4 * i + 1] = static_cast<float>(states[i].rhoUx);
        f[4 * i + 2] = static_cast<float>(states[i].rhoUr);
        f[4 * i + 3] = static_cast<float>(states[i].rhoE);
    }
    return f;
}

#if THLM_HAVE_OPENCL
// Where a one-shot run failed, so each operation can word its own message.
enum class GpuStage { Ok, NoDevice, Setup, Buffers, Command, Busy };

// The outcome of one run. The stage is meaningful after a failure, and the error text may be empty
// even then, which is why messages pass it through orUnknown. Only a completed runElementwise
// fills ms; callers that use prepareKernel directly keep their own timer.
struct GpuRun {
    GpuStage stage = GpuStage::Ok;
    QString error;
    double ms = 0.0;
};

// The kernel of `source` named `name`, ready for its arguments, or the stage that failed.
bool prepareKernel(const char* name, int source, bool tryOnly, ClKernelHandle& k, GpuRun& run)
{
    // The entry points have already asked deviceAvailable, but the runtime can still be unready,
    // and this test catches that before the program cache is touched.
    if (!flowfieldOpenClRuntime().ready) {
        run.stage = GpuStage::NoDevice;
        run.error = flowfieldOpenClRuntime().failure;
        return false;
    }
    cl_program program = nullptr;
    // With tryOnly the cache may answer busy instead of a program. That case has to be told apart
    // from the null test below, or a compile still in progress would be reported as a failed
    // setup.
    if (tryOnly) {
        bool busy = false;
        program = flowfieldMetalTryCachedPipeline(name, flowfieldMetalKernelSource(source), run.error, busy);
        if (busy) {
            run.stage = GpuStage::Busy;
            return false;
        }
    } else {
        program = flowfieldMetalCachedPipeline(name, flowfieldMetalKernelSource(source), run.error);
    }
    // The cache call has already written its reason into run.error, so only the stage is set here.
    if (program == nullptr) {
        run.stage = GpuStage::Setup;
        return false;
    }
    cl_int err = CL_SUCCESS;
    // Every call creates its own kernel object from the cached program. OpenCL stores arguments in
    // the kernel object, so sharing one between runs would let them overwrite each other's
    // arguments. The program itself is not released here.
    k.k = clCreateKernel(program, name, &err);
    if (k.k == nullptr || err != CL_SUCCESS) {
        run.stage = GpuStage::Setup;
        run.error = openClErrorText(err);
        return false;
    }
    return true;
}

// An element-wise kernel over n float4 states writing `outFloats` floats per element.
bool runElementwise(const char* name, int source, const std::vector<float>& input, std::size_t n,
                    std::size_t outFloats, const std::vector<std::pair<std::size_t, const void*>>& scalars,
                    bool tryOnly, std::vector<float>& output, GpuRun& run)
{
    ClKernelHandle k;
    if (!prepareKernel(name, source, tryOnly, k, run))
        return false;
    // The clock starts after prepareKernel, so compile time is left out of ms, while buffer
    // creation, upload, run and readback are counted.
    const auto t0 = Clock::now();
    ClBufferHandle in, out;
    if (!flowfieldMetalMakeBuffer(in, input.size() * sizeof(float), input.data(), run.error)
        || !flowfieldMetalMakeBuffer(out, n * outFloats * sizeof(float), nullptr, run.error)) {
        run.stage = GpuStage::Buffers;
        return false;
    }
    const cl_uint count = static_cast<cl_uint>(n);
    // The argument slots follow a fixed pattern: input, output, the scalars in the order given,
    // then the element count. For scalar_field the scalars gamma, gas constant and field code take
    // slots 2, 3 and 4, and the count takes 5. A kernel run through this function must declare its
    // parameters in that order.
    bool ok = flowfieldMetalSetBufferArg(k.k, 0, in, run.error) && flowfieldMetalSetBufferArg(k.k, 1, out, run.error);
    cl_uint index = 2;
    for (const auto& [size, value] : scalars)
        ok = ok && flowfieldMetalSetArg(k.k, index++, size, value, run.error);
    // After the loop, index points one past the last scalar. If an earlier call failed, the short
    // circuit stops index from advancing, but it also skips this call, so no argument lands in a
    // wrong slot.
    ok = ok && flowfieldMetalSetArg(k.k, index, sizeof count, &count, run.error);
    if (!ok) {
        run.stage = GpuStage::Setup;
        return false;
    }
    // Sized before the readback because output.size() gives the byte count to copy. A failed
    // command therefore leaves a full-length vector behind, so callers must go by the return value
    // and not by the size.
    output.assign(n * outFloats, 0.0f);
    if (!flowfieldMetalEnqueue(k.k, n, flowfieldMetalCellGroup(k.k), run.error)
        || !flowfieldMetalReadBuffer(out, output.size() * sizeof(float), output.data(), run.error)) {
        run.stage = GpuStage::Command;
        return false;
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return true;
}

QString orUnknown(const QString& e)
{
    // Keeps a message from ending in a bare colon when the failing step gave no text.
    return e.isEmpty() ? QStringLiteral("unknown error") : e;
}
#endif

}  // namespace

// Fills the pressures on the CPU first, then replaces them with the GPU values once a run has
// succeeded. The result holds one pressure per state on every path, and usedGpu tells which side
// produced them.
FlowfieldMetalPressureFieldResult flowfieldMetalPressureFieldKernel(const std::vector<EulerConservedState>& states,
                                                                    double gamma)
{
    FlowfieldMetalPressureFieldResult r;
    r.pressure.reserve(states.size());
    for (const EulerConservedState& u : states)
        r.pressure.push_back(conservedToPrimitive(u, gamma).p);
    // Written as a negated comparison so that a NaN gamma is refused too. The CPU loop has already
    // run by now, so the caller gets values even for a refused gamma, with valid left unset.
    if (!(gamma > 1.0) || states.empty()) {
        r.message = QStringLiteral("Metal GPU pressure-field kernel unavailable: empty field or invalid gamma. CPU "
                                   "reference values were used.");
        return r;
    }
    // Set before the device check on purpose: a machine without a GPU still gives a valid result,
    // made of CPU values.
    r.valid = true;
    if (!deviceAvailable()) {
        const QString d = flowfieldMetalBackendInfo().description;
        r.message = d.isEmpty() ? QStringLiteral("Metal GPU unavailable; CPU reference values were used.")
                                : d + QStringLiteral(" CPU reference values were used.");
        return r;
    }
#if THLM_HAVE_OPENCL
    const float g = static_cast<float>(gamma);
    std::vector<float> out;
    GpuRun run;
    // The scalar list holds a pointer to the local g, which must stay alive until runElementwise
    // returns. Passing false for tryOnly accepts a wait for a compile, so the Busy stage cannot
    // arise here.
    if (!runElementwise("pressure_field_kernel", 1, packStates(states), states.size(), 1, {{sizeof g, &g}}, false,
                        out, run)) {
        switch (run.stage) {
        case GpuStage::NoDevice:
            r.message = QStringLiteral("Metal GPU pressure-field kernel unavailable: no Metal device. CPU reference values "
                                       "were used.");
            break;
        case GpuStage::Buffers:
            r.message = QStringLiteral("Metal GPU pressure-field buffers unavailable. CPU reference values were used.");
            break;
        case GpuStage::Command:
            r.message = QStringLiteral("Metal GPU pressure-field command failed: %1. CPU reference values were used.")
                            .arg(orUnknown(run.error));
            break;
        default:
            r.message = QStringLiteral("Metal GPU pressure-field kernel compile failed: %1. CPU reference values were "
                                       "used.")
                            .arg(orUnknown(run.error));
            break;
        }
        return r;
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        const double gpu = out[i];
        // The error has to be taken before the CPU value is overwritten at the end of this loop
        // body.
        const double err = std::fabs(gpu - r.pressure[i]);
        r.maxAbsError = std::max(r.maxAbsError, err);
        // The divisor is at least 1, which keeps a near-zero pressure from inflating the error. A
        // CPU value of 100000 with a difference of 0.5 gives 5e-6, while a CPU value of 0.5 with a
        // difference of 0.001 gives 0.001 rather than 0.002.
        r.maxRelError = std::max(r.maxRelError, err / std::max(std::fabs(r.pressure[i]), 1.0));
        r.pressure[i] = gpu;
    }
    r.usedGpu = true;
    r.message = QStringLiteral("Metal GPU pressure-field kernel ran on %1; CPU reference max relative error %2.")
                    .arg(flowfieldMetalDeviceLabel(), exponent(r.maxRelError));
#endif
    return r;
}

// Runs the conversion on both sides but only compares them. The returned rho, ux, ur and p are CPU
// values even when usedGpu is true, so a caller cannot change its solution by enabling the GPU
// here.
FlowfieldMetalPrimitiveResult flowfieldMetalConservedToPrimitive(const std::vector<EulerConservedState>& states,
                                                                 double gamma)
{
    FlowfieldMetalPrimitiveResult r;
    const auto t0 = std::chrono::steady_clock::now();
    for (const EulerConservedState& u : states) {
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        r.rho.push_back(w.rho);
        r.ux.push_back(w.ux);
        r.ur.push_back(w.ur);
        r.p.push_back(w.p);
    }
    r.cpuMs = msSince(t0);
    if (!(gamma > 1.0) || states.empty()) {
        r.message = QStringLiteral("Metal conserved->primitive kernel skipped: empty field or invalid gamma. CPU reference "
                                   "values were used.");
        return r;
    }
    r.valid = true;
    if (!deviceAvailable()) {
        r.message = QStringLiteral("Metal conserved->primitive kernel unavailable (no Metal device). CPU reference values "
                                   "were used.");
        return r;
    }
#if THLM_HAVE_OPENCL
    const float g = static_cast<float>(gamma);
    std::vector<float> out;
    GpuRun run;
    // Four floats come back per state instead of one, so the output has the same length as the
    // packed input.
    if (!runElementwise("conserved_to_primitive", 2, packStates(states), states.size(), 4, {{sizeof g, &g}}, false,
                        out, run)) {
        switch (run.stage) {
        case GpuStage::NoDevice:
            r.message = QStringLiteral("Metal conserved->primitive kernel: no Metal device. CPU reference used.");
            break;
        case GpuStage::Buffers:
            r.message = QStringLiteral("Metal conserved->primitive kernel: buffer allocation failed. CPU reference used.");
            break;
        case GpuStage::Command:
            r.message = QStringLiteral("Metal conserved->primitive kernel command failed: %1. CPU reference used.")
                            .arg(orUnknown(run.error));
            break;
        default:
            r.message = QStringLiteral("Metal conserved->primitive kernel setup failed: %1. CPU reference used.")
                            .arg(orUnknown(run.error));
            break;
        }
        return r;
    }
    r.gpuMs = run.ms;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // This order must match the kernel's four outputs per state; swapping two entries would
        // compare unlike quantities and report a large error for a correct run.
        const double cpu[4] = {r.rho[i], r.ux[i], r.ur[i], r.p[i]};
        for (int k = 0; k < 4; ++k) {
            const double err = std::fabs(static_cast<double>(out[4 * i + static_cast<std::size_t>(k)]) - cpu[k]);
            r.maxAbsError = std::max(r.maxAbsError, err);
            // All four quantities feed one maximum, with the divisor held at 1 or more as in the
            // pressure kernel. Small velocities are thus judged by their absolute difference.
            r.maxRelError = std::max(r.maxRelError, err / std::max(std::fabs(cpu[k]), 1.0));
        }
    }
    r.usedGpu = true;
    r.message = QStringLiteral("Metal conserved->primitive verification shadow ran on %1; max relative error vs CPU %2 "
                               "(CPU values authoritative; solve unchanged).")
                    .arg(flowfieldMetalDeviceLabel(), exponent(r.maxRelError));
#endif
    return r;
}

// Extracts one display field per state. The GPU values replace the CPU ones only if the whole
// field agrees within a tolerance, so the result comes entirely from one side and never mixes the
// two.
FlowfieldMetalScalarResult flowfieldMetalScalarField(const std::vector<EulerConservedState>& states, double gamma,
                                                     double gasConstant, FlowfieldField field)
{
    FlowfieldMetalScalarResult r;
    const auto code = static_cast<qint32>(field);
    // An unsupported code returns before anything is computed, so values gains no entries and the
    // caller has to extract the field itself. The later failures all leave CPU values in place.
    if (code < 0 || code > 4) {
        r.message = QStringLiteral("Field is not a GPU-supported basic field; CPU extraction is used.");
        return r;
    }
    r.fieldSupported = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (const EulerConservedState& u : states) {
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        const double a = eulerSoundSpeed(w, gamma);
        switch (field) {
        case FlowfieldField::Mach:
            // A sound speed that is zero, negative or NaN gives NaN instead of a division, and the
            // comparison further down leaves such a cell out of the error.
            r.values.push_back(a > 0.0 ? std::hypot(w.ux, w.ur) / a : std::nan(""));
            break;
        case FlowfieldField::StaticPressure:
            r.values.push_back(w.p);
            break;
        case FlowfieldField::StaticTemperature:
            r.values.push_back(eulerTemperature(w, gasConstant));
            break;
        case FlowfieldField::Density:
            r.values.push_back(w.rho);
            break;
        default:
            // Any accepted code other than the four named above yields the speed, the length of
            // the velocity vector.
            r.values.push_back(std::hypot(w.ux, w.ur));
            break;
        }
    }
    r.cpuMs = msSince(t0);
    if (!(gamma > 1.0) || states.empty()) {
        r.message = QStringLiteral("Scalar-field kernel skipped: empty field or invalid gamma. CPU values used.");
        return r;
    }
    r.valid = true;
    if (!deviceAvailable()) {
        r.message = QStringLiteral("Scalar-field kernel unavailable (no Metal device). CPU values used.");
        return r;
    }
#if THLM_HAVE_OPENCL
    const float g = static_cast<float>(gamma);
    const float R = static_cast<float>(gasConstant);
    // OpenCL checks an argument by its byte size, so the code is handed over as a 32-bit cl_int of
    // its own.
    const cl_int fieldCode = code;
    std::vector<float> out;
    GpuRun run;
    // Called on the GUI thread: never wait for another thread's compile.
    if (!runElementwise("scalar_field", 3, packStates(states), states.size(), 1,
                        {{sizeof g, &g}, {sizeof R, &R}, {sizeof fieldCode, &fieldCode}}, true, out, run)) {
        switch (run.stage) {
        // Only this operation passes true for tryOnly, so it is the only one that has to word the
        // Busy stage. No time is lost, since the CPU values are already in place.
        case GpuStage::Busy:
            r.message = QStringLiteral("GPU kernels are compiling; CPU values used.");
            break;
        case GpuStage::NoDevice:
            r.message = QStringLiteral("Scalar-field kernel: no Metal device. CPU values used.");
            break;
        case GpuStage::Buffers:
            r.message = QStringLiteral("Scalar-field kernel: buffer allocation failed. CPU values used.");
            break;
        case GpuStage::Command:
            r.message = QStringLiteral("Scalar-field kernel command failed: %1. CPU values used.").arg(orUnknown(run.error));
            break;
        default:
            r.message = QStringLiteral("Scalar-field kernel setup failed: %1. CPU values used.").arg(orUnknown(run.error));
            break;
        }
        return r;
    }
    r.gpuMs = run.ms;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const double gpu = out[i];
        const double cpu = r.values[i];
        // A NaN or infinity on either side has no meaningful difference, so the cell is skipped
        // and cannot decide the tolerance test.
        if (!std::isfinite(gpu) || !std::isfinite(cpu))
            continue;
        const double err = std::fabs(gpu - cpu);
        r.maxAbsError = std::max(r.maxAbsError, err);
        r.maxRelError = std::max(r.maxRelError, err / std::max(std::fabs(cpu), 1.0));
    }
    // The limit applies to an error whose divisor is at least 1. A temperature of 300 against
    // 300.2 gives about 6.7e-4 and passes, while 300.4 gives about 1.3e-3 and fails. For values
    // below 1, such as a Mach number of 0.5, it acts as an absolute limit of 0.001.
    constexpr double kDisplayTolerance = 1e-3;
    if (r.maxRelError > kDisplayTolerance) {
        r.message = QStringLiteral("Field extraction: CPU (GPU result exceeded display tolerance, max relative error %1 > "
                                   "%2).")
                        .arg(exponent(r.maxRelError), exponent(kDisplayTolerance));
        // One cell over the limit rejects the whole field. The CPU values are kept and usedGpu
        // stays unset, though gpuMs already holds the time of the run.
        return r;
    }
    // A separate loop, because the copy may start only after every cell has been compared.
    for (std::size_t i = 0; i < states.size(); ++i)
        r.values[i] = out[i];
    r.usedGpu = true;
    r.message = QStringLiteral("Field extraction: Metal GPU (%1); max relative error vs CPU %2.")
                    .arg(flowfieldMetalDeviceLabel(), exponent(r.maxRelError));
#endif
    return r;
}

// Reduces the residual to three sums of squares: density, both momentum components together, and
// energy. They are raw sums, with no mean or square root taken. A single entry with rho 1, rhoUx
// 3, rhoUr 4 and rhoE 2 gives 1, 25 and 4.
FlowfieldMetalResidualResult flowfieldMetalResidualReduction(const std::vector<EulerConservedState>& residual)
{
    FlowfieldMetalResidualResult r;
    if (residual.empty()) {
        r.message = QStringLiteral("Residual reduction skipped: empty RHS.");
        return r;
    }
    r.valid = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (const EulerConservedState& q : residual) {
        r.cpuSums[0] += q.rho * q.rho;
        r.cpuSums[1] += q.rhoUx * q.rhoUx + q.rhoUr * q.rhoUr;
        r.cpuSums[2] += q.rhoE * q.rhoE;
    }
    r.cpuMs = msSince(t0);
    // Seeds the result with the CPU sums so that each early return below still delivers usable
    // numbers.
    r.sums = r.cpuSums;
    if (!deviceAvailable()) {
        r.message = QStringLiteral("Residual reduction: no Metal device; CPU reduction used.");
        return r;
    }
#if THLM_HAVE_OPENCL
    GpuRun run;
    ClKernelHandle k;
    // Goes through prepareKernel directly, because runElementwise sizes its output per element
    // while this kernel writes three sums per work-group.
    if (!prepareKernel("residual_reduce", 4, false, k, run)) {
        r.message = run.stage == GpuStage::NoDevice
                        ? QStringLiteral("Residual reduction: no Metal device; CPU used.")
                        : QStringLiteral("Residual reduction setup failed: %1. CPU used.").arg(orUnknown(run.error));
        return r;
    }
    const auto g0 = Clock::now();
    const std::size_t n = residual.size();
    const std::size_t group = flowfieldMetalReductionGroup(k.k);
    // Rounds up so that a partly filled last group gets its own slot. With 1000 entries and a
    // group of 256, 1255 / 256 gives 4 groups, the last one covering 232 entries. Plain division
    // would give 3 and lose that group's sums.
    const std::size_t groups = (n + group - 1) / group;
    const std::vector<float> packed = packStates(residual);
    ClBufferHandle rhs, partial;
    if (!flowfieldMetalMakeBuffer(rhs, packed.size() * sizeof(float), packed.data(), run.error)
        || !flowfieldMetalMakeBuffer(partial, 3 * groups * sizeof(float), nullptr, run.error)) {
        r.message = QStringLiteral("Residual reduction: buffer allocation failed. CPU used.");
        return r;
    }
    const cl_uint count = static_cast<cl_uint>(n);
    // Three consecutive floats per group, so group gi starts at 3 * gi. This length must agree
    // with the size of the partial buffer, as it sets the number of bytes read back.
    std::vector<float> sums(3 * groups, 0.0f);
    if (!flowfieldMetalSetBufferArg(k.k, 0, rhs, run.error) || !flowfieldMetalSetBufferArg(k.k, 1, partial, run.error)
        || !flowfieldMetalSetArg(k.k, 2, sizeof count, &count, run.error)) {
        r.message = QStringLiteral("Residual reduction: command encoder unavailable. CPU used.");
        return r;
    }
    // The same group size must be used here as in the count of groups above, or the number of
    // partial sums would no longer fit the buffer.
    if (!flowfieldMetalEnqueue(k.k, n, group, run.error)
        || !flowfieldMetalReadBuffer(partial, sums.size() * sizeof(float), sums.data(), run.error)) {
        r.message = QStringLiteral("Residual reduction command failed: %1. CPU used.").arg(orUnknown(run.error));
        return r;
    }
    r.gpuMs = msSince(g0);
    // The partial sums are added in double, so joining many groups adds no further float rounding
    // to what the kernel already has.
    std::array<double, 3> gpu{};
    for (std::size_t gi = 0; gi < groups; ++gi)
        for (std::size_t c = 0; c < 3; ++c)
            gpu[c] += sums[3 * gi + c];
    for (std::size_t c = 0; c < 3; ++c)
        r.maxRelError = std::max(r.maxRelError, std::fabs(gpu[c] - r.cpuSums[c]) / std::max(std::fabs(r.cpuSums[c]), 1.0));
    // The GPU sums become the main result, while cpuSums stays untouched for callers that need the
    // double-precision values, such as a convergence test.
    r.sums = gpu;
    r.usedGpu = true;
    r.message = QStringLiteral("Residual partial reduction ran on %1; max relative error vs CPU %2 (CPU reduction "
                               "authoritative for convergence).")
                    .arg(flowfieldMetalDeviceLabel(), exponent(r.maxRelError));
#endif
    return r;
}

// Sums the inviscid fluxes over interior faces for each cell, on the CPU if a reference is wanted
// and then on the GPU. With reference false and no successful GPU run the arrays are never filled
// although valid is true, so the caller must test usedGpu before reading them.
FlowfieldMetalFluxPrototypeResult flowfieldMetalInviscidFluxPrototype(const std::vector<EulerConservedState>& states,
                                                                      const EulerConnectivity& connectivity,
                                                                      double gamma, bool reference)
{
    FlowfieldMetalFluxPrototypeResult r;
    const size_t n = states.size();
    // The upper limit is the largest signed 32-bit integer, because cells are addressed through
    // int indices in the face arrays and cl_int in the GPU lists.
    if (n == 0 || n > 2147483647u || !(gamma > 1.0) || !connectivity.valid) {
        r.message = QStringLiteral("Inviscid flux prototype skipped: invalid inputs.");
        return r;
    }
    r.valid = true;
    if (reference) {
        const auto t0 = std::chrono::steady_clock::now();
        // Converted once per cell up front, since a cell is needed again by each of its faces.
        std::vector<EulerPrimitiveState> w(n);
        for (size_t c = 0; c < n; ++c)
            w[c] = conservedToPrimitive(states[c], gamma);
        r.rhsRho.assign(n, 0.0);
        r.rhsMomentumX.assign(n, 0.0);
        r.rhsMomentumR.assign(n, 0.0);
        r.rhsEnergy.assign(n, 0.0);
        r.spectralRadius.assign(n, 0.0);
        for (const EulerFace& f : connectivity.faces) {
            const double area = f.length * f.rMid;
            // Drops boundary faces, faces of zero or NaN measure, and indices outside the field.
            // The sums therefore hold interior exchange only and are not a complete residual.
            if (f.neighbor < 0 || !(area > 0.0) || f.owner < 0 || static_cast<size_t>(f.owner) >= n
                || static_cast<size_t>(f.neighbor) >= n)
                continue;
            const size_t o = static_cast<size_t>(f.owner);
            const size_t b = static_cast<size_t>(f.neighbor);
            const EulerFlux flux = eulerHllFlux(w[o], w[b], f.nx, f.nr, gamma);
            // A positive flux leaves the owner and enters the neighbour, so both get the same
            // amount with opposite signs and the total over all cells is zero up to rounding. With
            // length 2, rMid 0.5 and flux[0] of 3, the owner loses 3 and the neighbour gains 3.
            r.rhsRho[o] -= area * flux[0];
            r.rhsMomentumX[o] -= area * flux[1];
            r.rhsMomentumR[o] -= area * flux[2];
            r.rhsEnergy[o] -= area * flux[3];
            r.rhsRho[b] += area * flux[0];
            r.rhsMomentumX[b] += area * flux[1];
            r.rhsMomentumR[b] += area * flux[2];
            r.rhsEnergy[b] += area * flux[3];
            // Each side adds the area times its own normal speed plus its own sound speed. The
            // absolute value makes the direction of the face normal irrelevant, so the same
            // formula serves owner and neighbour.
            r.spectralRadius[o] += area * (std::fabs(w[o].ux * f.nx + w[o].ur * f.nr) + eulerSoundSpeed(w[o], gamma));
            r.spectralRadius[b] += area * (std::fabs(w[b].ux * f.nx + w[b].ur * f.nr) + eulerSoundSpeed(w[b], gamma));
        }
        r.cpuMs = msSince(t0);
    }
    if (!deviceAvailable()) {
        r.message = reference ? QStringLiteral("Inviscid flux prototype: no Metal device; CPU reference used.")
                              : QStringLiteral("Inviscid flux step: no Metal device; caller must use the CPU path.");
        return r;
    }
#if THLM_HAVE_OPENCL
    GpuRun run;
    ClKernelHandle k;
    if (!prepareKernel("inviscid_rhs", 5, false, k, run)) {
        r.message = run.stage == GpuStage::NoDevice
                        ? QStringLiteral("Inviscid flux prototype: no Metal device; CPU used.")
                        : QStringLiteral("Inviscid flux prototype setup failed: %1. CPU reference used.")
                              .arg(orUnknown(run.error));
        return r;
    }
    // Interior faces of positive measure only: the kernel reads the neighbour unguarded.
    std::vector<cl_int> owner, neighbor;
    std::vector<float> nx, nr, area;
    for (const EulerFace& f : connectivity.faces) {
        const double a = f.length * f.rMid;
        // This test must stay the same as in the CPU loop, or the two sides would sum different
        // faces and the error would say nothing about the kernel. The measure is tested in double,
        // before it is narrowed.
        if (f.neighbor < 0 || !(a > 0.0) || f.owner < 0 || static_cast<size_t>(f.owner) >= n
            || static_cast<size_t>(f.neighbor) >= n)
            continue;
        owner.push_back(f.owner);
        neighbor.push_back(f.neighbor);
        nx.push_back(static_cast<float>(f.nx));
        nr.push_back(static_cast<float>(f.nr));
        area.push_back(static_cast<float>(a));
    }
    // Builds a face list per cell in compressed form. The counts go one slot to the right, so the
    // running sum below turns them into start offsets. For three cells with face 0 between cells 0
    // and 1 and face 1 between 1 and 2, the counts 0, 1, 2, 1 become 0, 1, 3, 4, and the list
    // becomes 0, 0, 1, 1.
    std::vector<cl_int> start(n + 1, 0);
    for (std::size_t i = 0; i < owner.size(); ++i) {
        ++start[static_cast<size_t>(owner[i]) + 1];
        ++start[static_cast<size_t>(neighbor[i]) + 1];
    }
    for (std::size_t c = 0; c < n; ++c)
        start[c + 1] += start[c];
    std::vector<cl_int> list(static_cast<size_t>(start[n]));
    // A copy of the offsets that moves forward as faces are placed; start itself must stay
    // unchanged because the kernel needs it to find each cell's range.
    std::vector<cl_int> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < owner.size(); ++i) {
        // Every kept face is entered twice, once per side, so that a work-item can gather its own
        // cell's sum without writing to another cell.
        list[static_cast<size_t>(fill[static_cast<size_t>(owner[i])]++)] = static_cast<cl_int>(i);
        list[static_cast<size_t>(fill[static_cast<size_t>(neighbor[i])]++)] = static_cast<cl_int>(i);
    }
    // The conversion is done in double and only its result is narrowed, so the error measured
    // below reflects the flux work and not a float conversion from conserved values.
    std::vector<float> prim(4 * n);
    for (size_t c = 0; c < n; ++c) {
        const EulerPrimitiveState w = conservedToPrimitive(states[c], gamma);
        prim[4 * c] = static_cast<float>(w.rho);
        prim[4 * c + 1] = static_cast<float>(w.ux);
        prim[4 * c + 2] = static_cast<float>(w.ur);
        prim[4 * c + 3] = static_cast<float>(w.p);
    }
    // Starts after the face lists and primitives are built, so gpuMs covers upload, run and
    // readback but not this preparation.
    const auto g0 = Clock::now();
    ClBufferHandle bPrim, bOwner, bNeighbor, bNx, bNr, bArea, bStart, bList, bOut, bSpec;
    const bool buffers =
        flowfieldMetalMakeBuffer(bPrim, prim.size() * sizeof(float), prim.data(), run.error)
        && flowfieldMetalMakeBuffer(bOwner, owner.size() * sizeof(cl_int), owner.data(), run.error)
        && flowfieldMetalMakeBuffer(bNeighbor, neighbor.size() * sizeof(cl_int), neighbor.data(), run.error)
        && flowfieldMetalMakeBuffer(bNx, nx.size() * sizeof(float), nx.data(), run.error)
        && flowfieldMetalMakeBuffer(bNr, nr.size() * sizeof(float), nr.data(), run.error)
        && flowfieldMetalMakeBuffer(bArea, area.size() * sizeof(float), area.data(), run.error)
        && flowfieldMetalMakeBuffer(bStart, start.size() * sizeof(cl_int), start.data(), run.error)
        && flowfieldMetalMakeBuffer(bList, list.size() * sizeof(cl_int), list.data(), run.error)
        && flowfieldMetalMakeBuffer(bOut, 4 * n * sizeof(float), nullptr, run.error)
        && flowfieldMetalMakeBuffer(bSpec, n * sizeof(float), nullptr, run.error);
    if (!buffers) {
        r.message = QStringLiteral("Inviscid flux prototype: buffer allocation failed. CPU reference used.");
        return r;
    }
    const float g = static_cast<float>(gamma);
    const cl_uint count = static_cast<cl_uint>(n);
    // The slot numbers are the kernel's parameter order. The spectral radius output comes last, in
    // slot 11, after the two scalars, and not next to the other output in slot 8.
    const bool bound = flowfieldMetalSetBufferArg(k.k, 0, bPrim, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 1, bOwner, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 2, bNeighbor, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 3, bNx, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 4, bNr, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 5, bArea, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 6, bStart, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 7, bList, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 8, bOut, run.error)
                       && flowfieldMetalSetArg(k.k, 9, sizeof g, &g, run.error)
                       && flowfieldMetalSetArg(k.k, 10, sizeof count, &count, run.error)
                       && flowfieldMetalSetBufferArg(k.k, 11, bSpec, run.error);
    if (!bound) {
        r.message = QStringLiteral("Inviscid flux prototype: command encoder unavailable. CPU reference used.");
        return r;
    }
    std::vector<float> out(4 * n), spec(n);
    if (!flowfieldMetalEnqueue(k.k, n, flowfieldMetalCellGroup(k.k), run.error)
        || !flowfieldMetalReadBuffer(bOut, out.size() * sizeof(float), out.data(), run.error)
        || !flowfieldMetalReadBuffer(bSpec, spec.size() * sizeof(float), spec.data(), run.error)) {
        r.message = QStringLiteral("Inviscid flux prototype command failed: %1. CPU reference used.").arg(orUnknown(run.error));
        return r;
    }
    r.gpuMs = msSince(g0);
    // The order of these pointers is the order of the four floats per cell in out, and both the
    // comparison and the final copy rely on it.
    std::vector<double>* cpu[4] = {&r.rhsRho, &r.rhsMomentumX, &r.rhsMomentumR, &r.rhsEnergy};
    if (reference) {
        double sq = 0.0;
        for (int q = 0; q < 4; ++q) {
            // Each component is scaled by its own largest CPU magnitude, so that energy does not
            // drown density. A largest value of 200 and a worst difference of 0.001 give 5e-6. The
            // tiny starting value keeps the division defined for a component that is zero
            // everywhere.
            double scale = 1e-300, worst = 0.0;
            for (size_t c = 0; c < n; ++c)
                scale = std::max(scale, std::fabs((*cpu[q])[c]));
            for (size_t c = 0; c < n; ++c) {
                const double e = std::fabs(static_cast<double>(out[4 * c + static_cast<size_t>(q)]) - (*cpu[q])[c]);
                worst = std::max(worst, e);
                sq += (e / scale) * (e / scale);
            }
            r.maxAbsError = std::max(r.maxAbsError, worst);
            r.maxRelError = std::max(r.maxRelError, worst / scale);
        }
        // The mean runs over all four components of all cells, using the scaled errors, so the
        // result is relative like maxRelError.
        r.rmsError = std::sqrt(sq / (4.0 * static_cast<double>(n)));
    }
    for (int q = 0; q < 4; ++q) {
        // Overwrites the CPU reference, so this must come after the comparison. The assign also
        // gives the vectors their length when no reference was computed.
        cpu[q]->assign(n, 0.0);
        for (size_t c = 0; c < n; ++c)
            (*cpu[q])[c] = out[4 * c + static_cast<size_t>(q)];
    }
    // Taken over without a comparison; the error figures cover only the four flux sums.
    r.spectralRadius.assign(spec.begin(), spec.end());
    r.usedGpu = true;
    r.message = QStringLiteral("Inviscid flux prototype (interior faces, gather-by-cell) ran on %1; max "
                               "component-relative error vs CPU %2. PROTOTYPE — not used in any live solve.")
                    .arg(flowfieldMetalDeviceLabel(), exponent(r.maxRelError));
#endif
    return r;
}

// Splits a sweep count into runs of at most 64: 150 gives 64, 64 and 22. Zero or a negative count
// is raised to 1, so the list is never empty and its sum equals the total that the passive scalar
// reports.
std::vector<int> flowfieldMetalSweepBatches(int sweeps)
{
    std::vector<int> batches;
    for (int left = std::max(sweeps, 1); left > 0; left -= 64)
        batches.push_back(std::min(left, 64));
    return batches;
}

// Relaxes a scalar over a fixed flow field with repeated GPU sweeps. There is no CPU fallback: on
// false, phi is all zeros with one entry per cell and text gives the reason.
bool flowfieldMetalRelaxPassiveScalar(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                                      const std::vector<double>& spectral, double relaxation, int sweeps,
                                      std::vector<float>& phi, QString& text)
{
    phi.assign(w.size(), 0.0f);
    if (w.empty() || !connectivity.valid || spectral.size() != w.size()) {
        text = QStringLiteral("passive scalar GPU: invalid inputs");
        return false;
    }
    // Set in advance because two exits rely on it, the device check below and the NoDevice stage
    // of prepareKernel.
    text = QStringLiteral("passive scalar GPU: no Metal device");
    if (!deviceAvailable())
        return false;
#if THLM_HAVE_OPENCL
    const std::size_t n = w.size();
    GpuRun run;
    ClKernelHandle k;
    if (!prepareKernel("phi_update", 6, false, k, run)) {
        if (run.stage != GpuStage::NoDevice)
            text = QStringLiteral("passive scalar GPU: pipeline/queue setup failed: %1")
                       .arg(run.error.isEmpty() ? QStringLiteral("unknown") : run.error);
        return false;
    }
    std::vector<cl_int> owner, neighbor, label;
    std::vector<float> nx, nr, area;
    for (const EulerFace& f : connectivity.faces) {
        const double a = f.length * f.rMid;
        // Unlike the flux run, this keeps boundary faces, because the scalar needs its boundary
        // conditions. Only the owner has to be a valid cell.
        if (!(a > 0.0) || f.owner < 0 || static_cast<size_t>(f.owner) >= n)
            continue;
        owner.push_back(f.owner);
        // Any neighbour outside the field becomes -1, giving one single mark for a boundary face.
        // The label travels beside it so that the kernel can tell boundary kinds apart.
        neighbor.push_back((f.neighbor >= 0 && static_cast<size_t>(f.neighbor) < n) ? f.neighbor : -1);
        label.push_back(static_cast<cl_int>(f.label));
        nx.push_back(static_cast<float>(f.nx));
        nr.push_back(static_cast<float>(f.nr));
        area.push_back(static_cast<float>(a));
    }
    if (owner.empty()) {
        text = QStringLiteral("passive scalar GPU: no usable faces");
        return false;
    }
    std::vector<cl_int> start(n + 1, 0);
    for (std::size_t i = 0; i < owner.size(); ++i) {
        ++start[static_cast<size_t>(owner[i]) + 1];
        // A boundary face counts for its owner alone. With two cells, face 0 on the boundary of
        // cell 0 and face 1 between them, start becomes 0, 2, 3 and the list 0, 1, 1. The fill
        // loop below needs the same condition, or entries would run past their range.
        if (neighbor[i] >= 0)
            ++start[static_cast<size_t>(neighbor[i]) + 1];
    }
    for (std::size_t c = 0; c < n; ++c)
        start[c + 1] += start[c];
    std::vector<cl_int> list(static_cast<size_t>(start[n]));
    std::vector<cl_int> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < owner.size(); ++i) {
        list[static_cast<size_t>(fill[static_cast<size_t>(owner[i])]++)] = static_cast<cl_int>(i);
        if (neighbor[i] >= 0)
            list[static_cast<size_t>(fill[static_cast<size_t>(neighbor[i])]++)] = static_cast<cl_int>(i);
    }
    std::vector<float> prim(4 * n), spec(n);
    for (size_t c = 0; c < n; ++c) {
        prim[4 * c] = static_cast<float>(w[c].rho);
        prim[4 * c + 1] = static_cast<float>(w[c].ux);
        prim[4 * c + 2] = static_cast<float>(w[c].ur);
        prim[4 * c + 3] = static_cast<float>(w[c].p);
        // Supplied by the caller, one value per cell; the length test at the top is what makes
        // this index valid.
        spec[c] = static_cast<float>(spectral[c]);
    }
    ClBufferHandle bPrim, bPhi[2], bOwner, bNeighbor, bNx, bNr, bArea, bStart, bList, bLabel, bSpec;
    const bool buffers =
        flowfieldMetalMakeBuffer(bPrim, prim.size() * sizeof(float), prim.data(), run.error)
        && flowfieldMetalMakeBuffer(bPhi[0], n * sizeof(float), nullptr, run.error)
        && flowfieldMetalMakeBuffer(bPhi[1], n * sizeof(float), nullptr, run.error)
        && flowfieldMetalMakeBuffer(bOwner, owner.size() * sizeof(cl_int), owner.data(), run.error)
        && flowfieldMetalMakeBuffer(bNeighbor, neighbor.size() * sizeof(cl_int), neighbor.data(), run.error)
        && flowfieldMetalMakeBuffer(bNx, nx.size() * sizeof(float), nx.data(), run.error)
        && flowfieldMetalMakeBuffer(bNr, nr.size() * sizeof(float), nr.data(), run.error)
        && flowfieldMetalMakeBuffer(bArea, area.size() * sizeof(float), area.data(), run.error)
        && flowfieldMetalMakeBuffer(bStart, start.size() * sizeof(cl_int), start.data(), run.error)
        && flowfieldMetalMakeBuffer(bList, list.size() * sizeof(cl_int), list.data(), run.error)
        && flowfieldMetalMakeBuffer(bLabel, label.size() * sizeof(cl_int), label.data(), run.error)
        && flowfieldMetalMakeBuffer(bSpec, spec.size() * sizeof(float), spec.data(), run.error);
    if (!buffers) {
        text = QStringLiteral("passive scalar GPU: buffer allocation failed");
        return false;
    }
    const float cfl = static_cast<float>(relaxation);
    const cl_uint count = static_cast<cl_uint>(n);
    bool bound = flowfieldMetalSetBufferArg(k.k, 0, bPrim, run.error);
    // Position in this array decides the argument slot, from bOwner in 3 to bSpec in 11. Slots 1
    // and 2 are left out because the two phi buffers are bound anew for each sweep.
    const ClBufferHandle* fixed[] = {&bOwner, &bNeighbor, &bNx, &bNr, &bArea, &bStart, &bList, &bLabel, &bSpec};
    for (cl_uint i = 0; i < 9; ++i)
        bound = bound && flowfieldMetalSetBufferArg(k.k, 3 + i, *fixed[i], run.error);
    bound = bound && flowfieldMetalSetArg(k.k, 12, sizeof cfl, &cfl, run.error)
            && flowfieldMetalSetArg(k.k, 13, sizeof count, &count, run.error);
    if (!bound) {
        text = QStringLiteral("passive scalar GPU: command encoder unavailable");
        return false;
    }
    // Batches of at most 64 sweeps, each waited for; the buffers swap roles after every sweep.
    const int total = std::max(sweeps, 1);
    const std::size_t group = flowfieldMetalCellGroup(k.k);
    // Names the buffer that holds the newest values. It starts at 0 and flips after each sweep, so
    // after 3 sweeps it is 1.
    int current = 0;
    for (const int batch : flowfieldMetalSweepBatches(sweeps)) {
        for (int b = 0; b < batch; ++b) {
            // Each sweep takes the newest buffer in slot 1 and the other in slot 2, so no cell
            // sees a value from its own sweep. Rebinding right after an enqueue is allowed, since
            // OpenCL fixes the argument values when the command is enqueued.
            if (!flowfieldMetalSetBufferArg(k.k, 1, bPhi[current], run.error)
                || !flowfieldMetalSetBufferArg(k.k, 2, bPhi[1 - current], run.error)
                || !flowfieldMetalEnqueue(k.k, n, group, run.error)) {
                text = QStringLiteral("passive scalar GPU: phi_update command failed: %1")
                           .arg(run.error.isEmpty() ? QStringLiteral("unknown") : run.error);
                return false;
            }
            current = 1 - current;
        }
        // Waiting here caps the queued work at 64 sweeps and brings an execution error to light
        // before the next batch is sent.
        if (!flowfieldMetalFinish(run.error)) {
            text = QStringLiteral("passive scalar GPU: phi_update command failed: %1").arg(run.error);
            return false;
        }
    }
    std::vector<float> result(n, 0.0f);
    // Because of the flip after the last sweep, current already points to the buffer written last,
    // for odd and even totals alike.
    if (!flowfieldMetalReadBuffer(bPhi[current], n * sizeof(float), result.data(), run.error)) {
        text = QStringLiteral("passive scalar GPU: null readback");
        return false;
    }
    // Only a complete readback reaches phi, so a failure at any earlier point leaves the zeros
    // from the start.
    phi = std::move(result);
    text = QStringLiteral("%1 Jacobi sweeps on the GPU on the converged field").arg(total);
    return true;
#else
    (void)relaxation;
    (void)sweeps;
    return false;
#endif
}

}  // namespace thlm
