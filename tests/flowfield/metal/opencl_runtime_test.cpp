// The program cache: keyed by kernel name, successes only, the build log in the error text.
#include "flowfield/euler/euler_state.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_kernel_sources.h"
#include "flowfield/metal/opencl_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

#if THLM_HAVE_OPENCL
TEST(OpenClProgramCache, KeyedByKernelNameAndStoresSuccessesOnly)
{
    if (!flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    const std::string good = "__kernel void cache_probe_a(__global float* x, const uint n)\n"
                             "{ const uint i = get_global_id(0); if (i < n) x[i] = 2.0f * x[i]; }\n"
                             "__kernel void cache_probe_b(__global float* x, const uint n)\n"
                             "{ const uint i = get_global_id(0); if (i < n) x[i] = 0.0f; }\n";
    const std::string lacking = "__kernel void something_else(__global float* x) { x[0] = 1.0f; }\n";
    const std::string broken = "__kernel void cache_probe_c(__global float* x) { x[0] = ; }\n";

    QString error;
    EXPECT_EQ(flowfieldMetalCachedPipeline("cache_probe_a", lacking, error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("cache_probe_a"))) << error.toStdString();

    error.clear();
    EXPECT_EQ(flowfieldMetalCachedPipeline("cache_probe_c", broken, error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("program build failed with CL_BUILD_PROGRAM_FAILURE"))) << error.toStdString();
    error.clear();
    EXPECT_EQ(flowfieldMetalCachedPipeline("cache_probe_c", broken, error), nullptr);  // not remembered
    EXPECT_FALSE(error.isEmpty());

    // After the failures the right source builds; one build serves both of its kernels, and a hit
    // ignores the source text it is given.
    error.clear();
    cl_program a = flowfieldMetalCachedPipeline("cache_probe_a", good, error);
    ASSERT_NE(a, nullptr) << error.toStdString();
    EXPECT_EQ(flowfieldMetalCachedPipeline("cache_probe_b", broken, error), a);
    EXPECT_EQ(flowfieldMetalCachedPipeline("cache_probe_a", lacking, error), a);

    // Each caller gets its own kernel object; the guard keeps a rounded-up grid inside the buffer.
    ClKernelHandle k(flowfieldMetalMakeKernel("cache_probe_a", good, error));
    ASSERT_NE(k.k, nullptr) << error.toStdString();
    const std::vector<float> host = {1.0f, 2.0f, 3.0f};
    ClBufferHandle b;
    ASSERT_TRUE(flowfieldMetalMakeBuffer(b, host.size() * sizeof(float), host.data(), error));
    const cl_uint n = 3;
    ASSERT_TRUE(flowfieldMetalSetBufferArg(k.k, 0, b, error) && flowfieldMetalSetArg(k.k, 1, sizeof n, &n, error));
    ASSERT_TRUE(flowfieldMetalEnqueue(k.k, 3, 64, error)) << error.toStdString();
    std::vector<float> out(3);
    ASSERT_TRUE(flowfieldMetalReadBuffer(b, out.size() * sizeof(float), out.data(), error));
    EXPECT_EQ(out, (std::vector<float>{2.0f, 4.0f, 6.0f}));
    // A read beyond the buffer is refused on the host.
    std::vector<float> tooMany(8);
    EXPECT_FALSE(flowfieldMetalReadBuffer(b, tooMany.size() * sizeof(float), tooMany.data(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("exceeds"))) << error.toStdString();
}

// The helpers every program starts with build with nothing else in front of them, and give the
// CPU's primitive state and an exact work-group sum (0 + 1 + ... + 255 = 32640, exact in float).
TEST(OpenClProgramCache, SharedHelpersBuildAloneAndAgreeWithTheCpu)
{
    if (!flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    const std::string probe = flowfieldMetalSharedKernelHelpers()
                              + "__kernel void shared_helper_probe(__global const float4* u, __global float4* w,\n"
                                "                                  __global float* total, const uint n)\n"
                                "{\n"
                                "    __local float s[256];\n"
                                "    const uint i = get_global_id(0);\n"
                                "    const uint lane = get_local_id(0);\n"
                                "    if (i < n)\n"
                                "        w[i] = primitive_of(u[i], 1.4f);\n"
                                "    s[lane] = (float)lane * face_sign(0, 0);\n"
                                "    group_sum(s, lane, get_local_size(0));\n"
                                "    if (lane == 0)\n"
                                "        total[get_group_id(0)] = s[0];\n"
                                "}\n";
    QString error;
    ClKernelHandle k(flowfieldMetalMakeKernel("shared_helper_probe", probe, error));
    ASSERT_NE(k.k, nullptr) << error.toStdString();
    const std::vector<EulerConservedState> states = {{1.2, 120.0, -36.0, 2.6e5}, {0.05, 40.0, 3.0, 9000.0}};
    std::vector<float> host;
    for (const EulerConservedState& q : states)
        host.insert(host.end(), {static_cast<float>(q.rho), static_cast<float>(q.rhoUx), static_cast<float>(q.rhoUr),
                                 static_cast<float>(q.rhoE)});
    ClBufferHandle in, out, total;
    ASSERT_TRUE(flowfieldMetalMakeBuffer(in, host.size() * sizeof(float), host.data(), error));
    ASSERT_TRUE(flowfieldMetalMakeBuffer(out, host.size() * sizeof(float), nullptr, error));
    ASSERT_TRUE(flowfieldMetalMakeBuffer(total, sizeof(float), nullptr, error));
    const cl_uint n = 2;
    ASSERT_TRUE(flowfieldMetalSetBufferArg(k.k, 0, in, error) && flowfieldMetalSetBufferArg(k.k, 1, out, error)
                && flowfieldMetalSetBufferArg(k.k, 2, total, error) && flowfieldMetalSetArg(k.k, 3, sizeof n, &n, error));
    ASSERT_TRUE(flowfieldMetalEnqueue(k.k, 256, 256, error)) << error.toStdString();
    std::vector<float> w(host.size());
    float sum = 0.0f;
    ASSERT_TRUE(flowfieldMetalReadBuffer(out, w.size() * sizeof(float), w.data(), error));
    ASSERT_TRUE(flowfieldMetalReadBuffer(total, sizeof sum, &sum, error));
    EXPECT_EQ(sum, 32640.0f);
    for (std::size_t c = 0; c < states.size(); ++c) {
        const EulerPrimitiveState cpu = conservedToPrimitive(states[c], 1.4);
        const double expected[4] = {cpu.rho, cpu.ux, cpu.ur, cpu.p};
        for (std::size_t q = 0; q < 4; ++q)
            EXPECT_NEAR(w[4 * c + q], expected[q], 1e-5 * std::max(1.0, std::fabs(expected[q]))) << c << " " << q;
    }
}

TEST(OpenClProgramCache, ErrorNamesCarryTheCode)
{
    EXPECT_EQ(openClErrorText(CL_OUT_OF_RESOURCES), QStringLiteral("CL_OUT_OF_RESOURCES (-5)"));
    EXPECT_EQ(openClErrorText(-9999), QStringLiteral("an OpenCL error (-9999)"));
}
#endif

}  // namespace
}  // namespace thlm
