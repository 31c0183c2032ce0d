// The turbulence steps keep their per-cell work arrays in a caller-owned workspace across a march.
// Whatever that workspace held before (another mesh's arrays, larger or smaller, full of NaN) must
// not reach the result: a march with one carried workspace equals, bit for bit, a march that
// starts every step from a fresh one.

#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/turbulence_sst.h"

#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Each run marches one turbulence model for a fixed number of steps over the frozen flow of
// ShearLayer and returns its final fields with the residuals of every step. The reference run
// gives each step a new workspace. The compared runs pass one workspace through all steps, soiled
// beforehand by the soil overloads to a size that priorSize picks. The tests then demand exact
// equality, so a stale value that reaches a sum shows up as a NaN or a changed digit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A sheared layer of air under a wall at r = 0.14 m: u falls linearly to 0 at the wall.
struct ShearLayer {
    // Declared before conn, whose initialiser reads it; members initialise in declaration order.
    // Five rows over 0.04 m are 0.008 m high, so the wall row's centres lie 0.004 m from the wall.
    FlowfieldMesh mesh = test::rectangleMesh(6, 5, 0.0, 0.06, 0.1, 0.14);
    EulerConnectivity conn = buildEulerConnectivity(mesh);
    EulerSolverSettings s;
    std::vector<EulerPrimitiveState> W;
    std::vector<double> area, volume, radius, distance, spec, invD, ex, er;
    std::vector<Vec2> gux, gur, gT;
    ShearLayer()
    {
        s.gamma = 1.4;
        s.gasConstantJKgK = 287.0;
        s.transport.valid = true;
        s.transport.refTemperatureK = 300.0;
        s.transport.refViscosityPaS = 1.8e-5;
        s.transport.prandtl = 0.7;
        s.transport.cpJkgK = 1005.0;
        s.transport.omega = 0.66;
        for (const FlowfieldMeshCell& c : mesh.cells) {
            // The pressure is ρRT at 300 K, the reference temperature, so the molecular viscosity
            // is the reference one. The speed is 20 m/s at r = 0.136 and 180 m/s at r = 0.104.
            W.push_back({1.2, 200.0 * (0.14 - c.r) / 0.04, 0.0, 1.2 * 287.0 * 300.0});
            area.push_back(c.area);
            // Area times centroid radius is the cell volume per radian of revolution.
            volume.push_back(c.area * c.r);
            radius.push_back(c.r);
            distance.push_back(0.14 - c.r);
            spec.push_back(50.0);
        }
        greenGaussViscousGradients(mesh.cells, conn, W, s, area, s.gasConstantJKgK, gux, gur, gT);
        // The step functions take the face geometry as three flat arrays, indexed by face like
        // conn.faces.
        for (const FaceViscGeom& g : buildFaceViscGeom(mesh, conn)) {
            invD.push_back(g.invD);
            ex.push_back(g.ex);
            er.push_back(g.er);
        }
    }
};

// What the carried workspace holds before the first step; later steps find what the step before
// them left.
enum class Prior { Fresh, LargerNaN, SmallerNaN };

template <class T>
void soil(std::vector<T>& v, std::size_t n, T value)
{
    v.assign(n, value);
}

void soil(SaStepWorkspace& w, std::size_t n)
{
    for (std::vector<double>* v : {&w.mu, &w.R, &w.diag, &w.rhoC, &w.nuLam})
        soil(*v, n, kNaN);
}

void soil(SstStepWorkspace& w, std::size_t n)
{
    for (std::vector<double>* v : {&w.mu, &w.rhoC, &w.sigK, &w.sigW, &w.Rk, &w.Rw, &w.diagK, &w.diagW, &w.wallOmega})
        soil(*v, n, kNaN);
    // One poisoned closure is copied to every cell, so any field read before it is written spreads
    // NaN.
    SstClosure bad;
    bad.F1 = bad.F2 = bad.muT = bad.sigmaK = bad.sigmaW = bad.prodK = bad.dissK = kNaN;
    bad.prodW = bad.dissW = bad.crossW = bad.kLin = bad.wLin = kNaN;
    // A flag cannot hold NaN, so it is set to true, as wallCell below is set to 1 for every cell.
    bad.limiterActive = true;
    soil(w.closure, n, bad);
    soil(w.wallCell, n, char(1));
}

// For the 30 cells here this gives 47, 3 or 0 entries: a step must cope with arrays too long, too
// short and absent.
std::size_t priorSize(Prior p, std::size_t n)
{
    return p == Prior::LargerNaN ? n + 17 : (p == Prior::SmallerNaN ? 3 : 0);
}

constexpr int kSteps = 40;

struct SaRun {
    std::vector<double> nuTilde, muT, residuals;
};

// Both modes share this code and differ only in which workspace the step receives, so a difference
// in the output can come from nothing else.
SaRun runSa(const ShearLayer& L, bool freshEveryStep, Prior prior)
{
    const std::size_t n = L.W.size();
    SaRun out;
    // Three times the molecular kinematic viscosity, 1.8e-5 / 1.2 = 1.5e-5 m²/s.
    out.nuTilde.assign(n, 3.0 * 1.5e-5);
    out.muT.assign(n, 0.0);
    std::vector<Vec2> grad(n);
    SaStepWorkspace carried;
    soil(carried, priorSize(prior, n));
    for (int it = 0; it < kSteps; ++it) {
        SaStepWorkspace fresh;
        // Both operands of the conditional are lvalues of one type, so the step works on the
        // chosen object itself and carried keeps its contents for the next step.
        const SaStepResult r = advanceSaEquation(L.conn, L.W, L.gux, L.gur, L.s, L.area, L.volume, L.distance, L.spec,
                                                 0.8, out.nuTilde, out.muT, grad, freshEveryStep ? fresh : carried,
                                                 &L.invD, &L.ex, &L.er);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        out.residuals.push_back(r.residualSquareSum);
    }
    return out;
}

struct SstRun {
    std::vector<double> k, omega, muT, residuals;
};

SstRun runSst(const ShearLayer& L, bool freshEveryStep, Prior prior)
{
    const std::size_t n = L.W.size();
    SstRun out;
    // With ω = 5e3 this starts ρk/ω at 1.2 · 10 / 5000 = 2.4e-3 Pa·s, about 130 times the
    // molecular viscosity.
    out.k.assign(n, 10.0);
    out.omega.assign(n, 5e3);
    out.muT.assign(n, 0.0);
    std::vector<Vec2> gk(n), gw(n);
    SstStepWorkspace carried;
    soil(carried, priorSize(prior, n));
    for (int it = 0; it < kSteps; ++it) {
        SstStepWorkspace fresh;
        const SstStepResult r = advanceKOmegaSstEquation(L.conn, L.W, L.gux, L.gur, L.s, L.area, L.volume, 0.8,
                                                         L.radius, L.distance, L.spec, out.k, out.omega, out.muT, gk,
                                                         gw, freshEveryStep ? fresh : carried, &L.invD, &L.ex, &L.er);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // Two entries per step, k before ω, so 40 steps leave 80 values.
        out.residuals.push_back(r.kResidualSquareSum);
        out.residuals.push_back(r.omegaResidualSquareSum);
    }
    return out;
}

const struct {
    const char* what;
    Prior prior;
} kPriors[] = {
    {"an empty workspace", Prior::Fresh},
    {"a workspace left larger and full of NaN", Prior::LargerNaN},
    {"a workspace left smaller and full of NaN", Prior::SmallerNaN},
};

TEST(TurbulenceWorkspace, SpalartAllmarasCarriedWorkspaceChangesNoBit)
{
    const ShearLayer L;
    const SaRun reference = runSa(L, true, Prior::Fresh);
    // The shear makes ν̃ grow off the wall and the wall keeps it at 0, so the steps do real work.
    double lo = reference.nuTilde[0], hi = reference.nuTilde[0];
    for (double v : reference.nuTilde) {
        ASSERT_TRUE(std::isfinite(v));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Guards against an empty comparison: a march that left the field uniform would match whatever
    // the workspace did.
    EXPECT_LT(lo, hi);
    for (const auto& row : kPriors) {
        const SaRun carried = runSa(L, false, row.prior);
        // Vector equality compares the sizes and then each double with ==, without tolerance; a
        // NaN fails even against another NaN.
        EXPECT_EQ(carried.nuTilde, reference.nuTilde) << row.what;
        EXPECT_EQ(carried.muT, reference.muT) << row.what;
        EXPECT_EQ(carried.residuals, reference.residuals) << row.what;
    }
}

TEST(TurbulenceWorkspace, KOmegaSstCarriedWorkspaceChangesNoBit)
{
    const ShearLayer L;
    const SstRun reference = runSst(L, true, Prior::Fresh);
    for (std::size_t i = 0; i < reference.k.size(); ++i) {
        ASSERT_TRUE(std::isfinite(reference.k[i]) && std::isfinite(reference.omega[i])) << i;
        // Only wall cells take the imposed near-wall ω; a soiled wallCell array would set it everywhere.
        const bool wallCell = L.mesh.cells[i].j == 4;
        const double nu = 1.8e-5 / 1.2;
        // At the wall row d = 0.004 m, so this is 60 · 1.5e-5 / (0.075 · 1.6e-5) = 750 1/s, far
        // from the starting 5e3.
        const double wallOmega = 60.0 * nu / (0.075 * L.distance[i] * L.distance[i]);
        if (wallCell)
            EXPECT_NEAR(reference.omega[i], wallOmega, 1e-9 * wallOmega) << i;
        else
            EXPECT_NE(reference.omega[i], wallOmega) << i;
    }
    for (const auto& row : kPriors) {
        const SstRun carried = runSst(L, false, row.prior);
        EXPECT_EQ(carried.k, reference.k) << row.what;
        EXPECT_EQ(carried.omega, reference.omega) << row.what;
        EXPECT_EQ(carried.muT, reference.muT) << row.what;
        EXPECT_EQ(carried.residuals, reference.residuals) << row.what;
    }
}

}  // namespace
}  // namespace thlm
