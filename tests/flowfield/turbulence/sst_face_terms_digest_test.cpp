// The k-omega SST face terms, locked bit for bit: the steady step (with and without the
// face-normal gradient correction) and the time-accurate right-hand side of one fixed sheared,
// heated layer, reduced to digests of every double they produce. A change meant to alter these
// numbers records the new digests with it; a change meant only to reorganise the code keeps them.

#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace thlm {
namespace {

// FNV-1a over the bytes of each double, in order.
class Digest {
public:
    void add(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int b = 0; b < 8; ++b) {
            hash_ ^= (bits >> (8 * b)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    void add(const std::vector<double>& values)
    {
        for (double v : values)
            add(v);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// A wall at the bottom, a farfield on top, flow along x that is sheared and heated across r.
struct Layer {
    FlowfieldMesh mesh;
    EulerConnectivity conn;
    EulerSolverSettings s;
    std::vector<EulerPrimitiveState> W;
    std::vector<double> area, volume, radius, distance, spectral, k, omega, invD, ex, er;
    std::vector<Vec2> gux, gur, gT;
    Layer()
    {
        test::RectangleLabels labels;
        labels.bottom = FlowfieldBoundaryLabel::Wall;
        labels.top = FlowfieldBoundaryLabel::Farfield;
        mesh = test::rectangleMesh(7, 6, 0.0, 0.07, 0.1, 0.16, labels);
        conn = buildEulerConnectivity(mesh);
        s.gamma = 1.4;
        s.gasConstantJKgK = 287.0;
        s.transport.valid = true;
        s.transport.refTemperatureK = 300.0;
        s.transport.refViscosityPaS = 1.8e-5;
        s.transport.prandtl = 0.7;
        s.transport.cpJkgK = 1005.0;
        s.transport.omega = 0.66;
        for (const FlowfieldMeshCell& c : mesh.cells) {
            const double y = c.r - 0.1;
            const double T = 300.0 + 3000.0 * y - 700.0 * c.x;
            const double rho = 1.1 + 2.0 * c.x;
            W.push_back({rho, 60.0 * std::sqrt(y / 0.06) + 90.0 * c.x, 4.0 * std::sin(50.0 * c.x), rho * 287.0 * T});
            area.push_back(c.area);
            volume.push_back(c.area * c.r);
            radius.push_back(c.r);
            distance.push_back(y);
            spectral.push_back(40.0 + 300.0 * c.x);
            k.push_back(0.4 + 25.0 * y + 6.0 * c.x * c.x);
            omega.push_back(2500.0 / (1.0 + 90.0 * y) + 250.0 * c.x);
        }
        greenGaussViscousGradients(mesh.cells, conn, W, s, area, s.gasConstantJKgK, gux, gur, gT);
        for (const FaceViscGeom& g : buildFaceViscGeom(mesh, conn)) {
            invD.push_back(g.invD);
            ex.push_back(g.ex);
            er.push_back(g.er);
        }
    }
};

std::uint64_t steadyDigest(const Layer& L, bool corrected)
{
    const std::size_t n = L.W.size();
    std::vector<double> k = L.k, omega = L.omega, muT(n, 0.0);
    std::vector<Vec2> gk(n), gw(n);
    SstStepWorkspace work;
    Digest d;
    for (int step = 0; step < 12; ++step) {
        const SstStepResult r =
            advanceKOmegaSstEquation(L.conn, L.W, L.gux, L.gur, L.s, L.area, L.volume, 0.7, L.radius, L.distance,
                                     L.spectral, k, omega, muT, gk, gw, work, corrected ? &L.invD : nullptr,
                                     corrected ? &L.ex : nullptr, corrected ? &L.er : nullptr);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        d.add(r.kResidualSquareSum);
        d.add(r.omegaResidualSquareSum);
        d.add(work.Rk);
        d.add(work.Rw);
        d.add(work.diagK);
        d.add(work.diagW);
    }
    // The layer is one where the faces carry something: every value finite, k moved everywhere.
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(std::isfinite(k[i]) && std::isfinite(omega[i]) && std::isfinite(muT[i])) << i;
        EXPECT_NE(k[i], L.k[i]) << i;
    }
    d.add(k);
    d.add(omega);
    d.add(muT);
    return d.value();
}

std::uint64_t timeAccurateDigest(const Layer& L)
{
    std::vector<EulerConservedState> rhs;
    std::vector<double> kRhs, wRhs, spectral, muT, kLin, wLin;
    const TransientSstRhsResult r = assembleTransientSstCoupledRhs(L.mesh, L.conn, L.W, L.k, L.omega, L.s, L.area,
                                                                   L.volume, L.distance, rhs, kRhs, wRhs, spectral,
                                                                   muT, kLin, wLin);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    Digest d;
    for (const EulerConservedState& u : rhs) {
        d.add(u.rho);
        d.add(u.rhoUx);
        d.add(u.rhoUr);
        d.add(u.rhoE);
    }
    for (const std::vector<double>* v : {&kRhs, &wRhs, &spectral, &muT, &kLin, &wLin})
        d.add(*v);
    d.add(r.maxFaceEddyViscosity);
    return d.value();
}

TEST(SstFaceTermsDigest, SteadyAndTimeAccurateFaceTermsKeepTheirBits)
{
    const Layer L;
    EXPECT_EQ(steadyDigest(L, false), 0x47e55370b5804a77ull);
    EXPECT_EQ(steadyDigest(L, true), 0x0bfbcce5b9f5eef6ull);
    EXPECT_EQ(timeAccurateDigest(L), 0x4cfafe55026fee11ull);
}

}  // namespace
}  // namespace thlm
