// The program cache: keyed by kernel name, successes only, the build log in the error text.
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/opencl_runtime.h"

#include <gtest/gtest.h>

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

TEST(OpenClProgramCache, ErrorNamesCarryTheCode)
{
    EXPECT_EQ(openClErrorText(CL_OUT_OF_RESOURCES), QStringLiteral("CL_OUT_OF_RESOURCES (-5)"));
    EXPECT_EQ(openClErrorText(-9999), QStringLiteral("an OpenCL error (-9999)"));
}
#endif

}  // namespace
}  // namespace thlm
