// The physical-time k-omega SST update kernel against its double CPU twin (flowfieldTransientSstUpdate)
// on a handful of cells, each in one of the update's branches: plain point-implicit decay, k driven
// negative, k above its ceiling, ω driven below its floor, a wall cell. The kernel is driven
// directly, through the program cache, with its own buffers. Skipped without a device.
//
// Tolerance: one update is a few float32 operations per cell, so the new k and ω agree with the
// double twin to a few ε (1e-6 relative); the clamp counts agree exactly.
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_kernel_sources.h"
#include "flowfield/metal/opencl_runtime.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

#if THLM_HAVE_OPENCL
// The viscous parameter record the kernels read: thirteen 32-bit fields.
struct ViscParams {
    cl_float gamma, R, refT, refMu, pr, cp, omega;
    cl_int wallThermal;
    cl_float wallT;
    cl_uint nCells;
    cl_int saActive;
    cl_float turbulentPrandtl;
    cl_int transient;
};

template <typename T>
bool upload(ClBufferHandle& b, const std::vector<T>& v, QString& error)
{
    return flowfieldMetalMakeBuffer(b, v.size() * sizeof(T), v.data(), error);
}

TEST(MetalSstTransientKernel, FollowsTheDoublePhysicalTimeUpdate)
{
    if (!flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    constexpr double gamma = 1.25, gas = 350.0, dt = 2e-5;
    EulerSolverSettings s;
    s.gamma = gamma;
    s.gasConstantJKgK = gas;
    s.transport.valid = true;
    s.transport.refTemperatureK = 2000.0;
    s.transport.refViscosityPaS = 8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1750.0;
    s.transport.omega = 0.66;
    // Cells: 0 plain, 1 k driven negative, 2 k above its ceiling, 3 ω driven below its floor, 4 a wall cell.
    const std::vector<EulerPrimitiveState> startW = {
        {0.8, 300.0, 10.0, 4e5}, {0.6, 120.0, 0.0, 3e5}, {1.1, 20.0, 5.0, 5e5}, {0.9, 200.0, -8.0, 4e5}, {0.7, 50.0, 2.0, 3.5e5}};
    std::vector<EulerConservedState> U;
    for (const EulerPrimitiveState& w : startW)
        U.push_back(primitiveToConserved({w.rho * 1.01, w.ux * 0.99, w.ur, w.p * 1.02}, gamma));
    const std::vector<double> k0 = {50.0, 5.0, 900.0, 40.0, 30.0};
    const std::vector<double> omega0 = {3e4, 2e4, 1e4, 5e3, 8e4};
    const std::vector<double> volume = {2e-9, 3e-9, 2.5e-9, 1e-9, 1.5e-9};
    const std::vector<double> kRhs = {1e-4, -5e-3, 4e-1, 2e-5, 1e-5};
    const std::vector<double> omegaRhs = {2e-2, 1e-2, 5e-3, -1.0, 3e-2};
    const std::vector<double> F1 = {0.3, 1.0, 0.0, 0.7, 1.0};
    const std::vector<double> wall = {2e-3, 3e-3, 1e-3, 4e-3, 5e-5};
    const std::vector<std::uint8_t> mask = {0, 0, 0, 0, 1};
    // kLin and wLin as the closure gives them: β*ρω and 2βρω at the start state.
    const SstConstants c;
    std::vector<double> kLin, wLin;
    for (std::size_t i = 0; i < k0.size(); ++i) {
        const double beta = F1[i] * c.beta1 + (1.0 - F1[i]) * c.beta2;
        kLin.push_back(c.betaStar * startW[i].rho * omega0[i]);
        wLin.push_back(2.0 * beta * startW[i].rho * omega0[i]);
    }
    std::vector<double> kCpu = k0, omegaCpu = omega0;
    const TransientSstUpdateResult cpu = flowfieldTransientSstUpdate(U, startW, kCpu, omegaCpu, kRhs, omegaRhs, kLin,
                                                                     wLin, volume, wall, mask, dt, s);

    const cl_uint n = static_cast<cl_uint>(k0.size());
    auto floats = [](const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); };
    std::vector<float> primOld, state;
    for (std::size_t i = 0; i < startW.size(); ++i) {
        primOld.insert(primOld.end(), {float(startW[i].rho), float(startW[i].ux), float(startW[i].ur), float(startW[i].p)});
        state.insert(state.end(), {float(U[i].rho), float(U[i].rhoUx), float(U[i].rhoUr), float(U[i].rhoE)});
    }
    // Cell 4 alone has a face: a wall without a neighbour; cell 1 an outlet face.
    const std::vector<int> cellFaceStart = {0, 0, 1, 1, 1, 2}, cellFaceList = {1, 0}, faceNeighbor = {-1, -1},
                           faceLabel = {3, 2};
    const ViscParams vp{float(gamma), float(gas), 2000.0f, 8e-5f, 0.7f, 1750.0f, 0.66f, 0, 0.0f, n, 1, 0.9f, 1};
    QString error;
    ClBufferHandle bk, bw, bkr, bwr, bf1, bold, bu, bvol, bwall, bnb, bstart, blist, blabel, bvp, bcounts;
    ASSERT_TRUE(upload(bk, floats(k0), error) && upload(bw, floats(omega0), error) && upload(bkr, floats(kRhs), error)
                && upload(bwr, floats(omegaRhs), error) && upload(bf1, floats(F1), error) && upload(bold, primOld, error)
                && upload(bu, state, error) && upload(bvol, floats(volume), error) && upload(bwall, floats(wall), error)
                && upload(bnb, faceNeighbor, error) && upload(bstart, cellFaceStart, error)
                && upload(blist, cellFaceList, error) && upload(blabel, faceLabel, error)
                && flowfieldMetalMakeBuffer(bvp, sizeof vp, &vp, error)
                && flowfieldMetalMakeBuffer(bcounts, 8, nullptr, error))
        << error.toStdString();
    ClKernelHandle kernel(flowfieldMetalMakeKernel("sst_transient_update", flowfieldMetalKernelSource(14), error));
    ASSERT_NE(kernel.k, nullptr) << error.toStdString();
    const ClBufferHandle* args[] = {&bk, &bw, &bkr, &bwr, &bf1, &bold, &bu, &bvol, &bwall, &bnb, &bstart, &blist, &blabel};
    for (cl_uint i = 0; i < 13; ++i)
        ASSERT_TRUE(flowfieldMetalSetBufferArg(kernel.k, i, *args[i], error)) << error.toStdString();
    const float step = static_cast<float>(dt);
    ASSERT_TRUE(flowfieldMetalSetArg(kernel.k, 13, sizeof step, &step, error)
                && flowfieldMetalSetBufferArg(kernel.k, 14, bvp, error)
                && flowfieldMetalSetBufferArg(kernel.k, 15, bcounts, error));
    ASSERT_TRUE(flowfieldMetalEnqueue(kernel.k, n, 64, error) && flowfieldMetalFinish(error)) << error.toStdString();
    std::vector<float> kGpu(n), omegaGpu(n);
    cl_uint counts[2] = {0, 0};
    ASSERT_TRUE(flowfieldMetalReadBuffer(bk, 4 * n, kGpu.data(), error)
                && flowfieldMetalReadBuffer(bw, 4 * n, omegaGpu.data(), error)
                && flowfieldMetalReadBuffer(bcounts, sizeof counts, counts, error));
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(kGpu[i], kCpu[i], 1e-6 * std::max(kCpu[i], 1e-3));
        EXPECT_NEAR(omegaGpu[i], omegaCpu[i], 1e-6 * omegaCpu[i]);
    }
    EXPECT_EQ(kCpu[1], 0.0);  // the branches the cells were chosen for
    EXPECT_EQ(kCpu[2], 1000.0);
    EXPECT_LT(omegaCpu[3], 1e-2 * omega0[3]);
    EXPECT_EQ(counts[0], static_cast<cl_uint>(cpu.kClampedCells));
    EXPECT_EQ(counts[1], static_cast<cl_uint>(cpu.omegaClampedCells));
    EXPECT_GE(cpu.kClampedCells, 2);
    EXPECT_GE(cpu.omegaClampedCells, 1);
}
#endif

}  // namespace
}  // namespace thlm
