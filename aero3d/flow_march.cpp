/*
 * Marches density, momentum and energy, and with a jet the exhaust fraction, through a
 * compressible flow by a finite-volume scheme with implicit pseudo-time steps. setUp comes first:
 * it renumbers cells and faces for memory order and builds the flat arrays that the passes share.
 * Once the start state has been filled in, deriveStartValues completes it. A step then runs
 * gradients, faceFluxes and residuals, sweep as often as wanted with finish set on the last pass,
 * and accept, each reading what the earlier ones stored. The next state is written to separate
 * arrays, so the current one stays whole until accept swaps them.
 */
#include "aero3d/flow_march.h"

#include "aero3d/flow_turbulence.h"
#include "vehicle/atmosphere.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace thlm::aero3d {

namespace {

// Two doubles in one register.
using Pair = double __attribute__((vector_size(16)));

// A load of two neighbouring doubles at any 8-byte alignment.
inline Pair load2(const double* p)
{
    // Copied bytewise because reading through a Pair pointer would promise 16-byte alignment,
    // which a pointer into the middle of a Vec5 need not have.
    Pair v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Both lanes' square roots, each correctly rounded as the scalar one.
inline Pair sqrtOf(Pair v)
{
#if defined(__SSE2__)
    return Pair(_mm_sqrt_pd(__m128d(v)));
#else
    return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// HLLC flux per unit area along n between two primitive states with their own γ. The two sides'
// normal speeds, speeds of sound, energies and wave terms side by side, each lane as it would be
// alone.
Vec5 hllc(const Vec5& l, double gl, const Vec5& r, double gr, const double* n)
{
    const Pair rho = {l[0], r[0]};
    const Pair vx = {l[1], r[1]};
    const Pair vy = {l[2], r[2]};
    const Pair vz = {l[3], r[3]};
    const Pair pr = {l[4], r[4]};
    const Pair g = {gl, gr};
    const Pair un2 = vx * n[0] + vy * n[1] + vz * n[2];
    // Both states need positive density and pressure here, or the speeds of sound are not numbers.
    // reconstruct keeps to this by falling back to the cell's own state.
    const Pair c = sqrtOf(g * pr / rho);
    const Pair e2 = pr / (g - 1.0) + 0.5 * rho * (vx * vx + vy * vy + vz * vz);
    const double unl = un2[0];
    const double unr = un2[1];
    const double el = e2[0];
    const double er = e2[1];
    const Pair slow = un2 - c;
    const Pair fast = un2 + c;
    // The slowest and the fastest signal of either side bound the wave fan. When both run the same
    // way, the upwind side's physical flux is the whole answer.
    const double sl = std::min(slow[0], slow[1]);
    const double sr = std::max(fast[0], fast[1]);
    auto physical = [&](const Vec5& w, double un, double e) {
        return Vec5{w[0] * un, w[0] * w[1] * un + w[4] * n[0], w[0] * w[2] * un + w[4] * n[1],
                    w[0] * w[3] * un + w[4] * n[2], (e + w[4]) * un};
    };
    if (sl >= 0.0)
        return physical(l, unl, el);
    if (sr <= 0.0)
        return physical(r, unr, er);
    const Pair gap = Pair{sl, sr} - un2;
    const Pair flow = rho * un2 * gap;
    const Pair mass = rho * gap;
    // Speed of the contact wave. mass[0] is below 0 and mass[1] above 0, so the divisor cannot
    // vanish. With density 1, sound speed 2, equal pressures and normal speeds 1 and -1: sl = -3,
    // sr = 3, the gaps are -4 and 4, both flow lanes are -4, and the star speed is 0/-8 = 0.
    const double star = (r[4] - l[4] + flow[0] - flow[1]) / (mass[0] - mass[1]);
    const bool left = star >= 0.0;
    const Vec5& w = left ? l : r;
    const double un = left ? unl : unr;
    const double e = left ? el : er;
    const double s = left ? sl : sr;
    Vec5 f = physical(w, un, e);
    // The state between the outer wave and the contact keeps the contact's normal speed, and the
    // jump across the outer wave is added to the side's own flux. In the same example factor is 1
    // * (-3 - 1) / (-3 - 0) = 4/3, and the mass flux becomes 1 - 3 * (4/3 - 1) = 0, as it should
    // for two equal streams that meet head on.
    const double factor = w[0] * (s - un) / (s - star);
    const Vec5 u{w[0], w[0] * w[1], w[0] * w[2], w[0] * w[3], e};
    const Vec5 ustar{factor, factor * (w[1] + (star - un) * n[0]), factor * (w[2] + (star - un) * n[1]),
                     factor * (w[3] + (star - un) * n[2]),
                     factor * (e / w[0] + (star - un) * (star + w[4] / (w[0] * (s - un))))};
    for (int k = 0; k < 5; ++k)
        f[k] += s * (ustar[k] - u[k]);
    return f;
}

}  // namespace

// Takes density, momentum and total energy per volume to density, velocity and pressure. Density
// must not be zero. With γ = 1.4, density 1, momentum (2, 0, 0) and energy 4.5, the pressure is
// 0.4 * (4.5 - 2) = 1.
Vec5 primitiveOf(const Vec5& u, double gamma)
{
    const double rho = u[0];
    const double vx = u[1] / rho;
    const double vy = u[2] / rho;
    const double vz = u[3] / rho;
    return {rho, vx, vy, vz, (gamma - 1.0) * (u[4] - 0.5 * rho * (vx * vx + vy * vy + vz * vz))};
}

// The inverse of primitiveOf for the same γ: density 1, speed 2 and pressure 1 at γ = 1.4 give the
// energy 1 / 0.4 + 2 = 4.5. γ must differ from 1.
Vec5 conservedOf(const Vec5& w, double gamma)
{
    return {w[0], w[0] * w[1], w[0] * w[2], w[0] * w[3],
            w[4] / (gamma - 1.0) + 0.5 * w[0] * (w[1] * w[1] + w[2] * w[2] + w[3] * w[3])};
}

namespace {

// The march's own cell order: along the axis slowest, then out from the axis (the wake core's
// rows before the outer block's), then around the body. A cell's neighbours then lie within one
// column's cells of it, where the structured order puts the next slice a whole block away.
std::vector<int> marchCellOrder(const Mesh& m)
{
    const long long rows = static_cast<long long>(m.coreRows) + m.rows;
    // At least one slice, since a factor of zero would wipe the axial and radial parts out of
    // every key.
    const long long slices = std::max(m.azimuthalCells, 1);
    std::vector<std::pair<long long, int>> keys(m.cells.size());
    for (size_t c = 0; c < m.cells.size(); ++c) {
        const Mesh::Cell& cell = m.cells[c];
        // Radial rows count through both blocks, so block 1 keeps its j and the other cells start
        // after the core rows. With 4 core rows, 10 outer rows and 8 slices, the outer cell i = 2,
        // j = 3, k = 5 has the radial row 7 and the key (2 * 14 + 7) * 8 + 5 = 285.
        const long long radial = cell.block == 1 ? cell.j : m.coreRows + cell.j;
        keys[c] = {(static_cast<long long>(cell.i) * rows + radial) * slices + cell.k, static_cast<int>(c)};
    }
    // Equal keys fall back on the mesh index, the second of the pair, so the order is the same on
    // every run.
    std::sort(keys.begin(), keys.end());
    std::vector<int> order(keys.size());
    for (size_t c = 0; c < keys.size(); ++c)
        order[c] = keys[c].second;
    return order;
}

}  // namespace

// Builds the numbering, geometry and work arrays from the mesh. The flow arrays U and W are only
// sized here, so their values must be filled in before deriveStartValues or a pass reads them. The
// free stream, the reference length and the jet, viscous and time-accurate settings must be in
// place beforehand, as they decide roles, scales and which arrays get a size.
void March::setUp()
{
    const Mesh& m = *mesh;
    cells = m.cells.size();
    // meshCell leads from march order to mesh order, and marchCell is its inverse. Mesh faces name
    // their cells by mesh index, so each such index has to pass through own before it is used on a
    // march array.
    meshCell = marchCellOrder(m);
    marchCell.assign(cells, 0);
    for (size_t c = 0; c < cells; ++c)
        marchCell[static_cast<size_t>(meshCell[c])] = static_cast<int>(c);
    auto own = [&](int meshIndex) { return marchCell[static_cast<size_t>(meshIndex)]; };
    // Faces in the order of their owner cells (mesh order among those of one owner), so that the
    // face pass reads the cells in order and a thread's faces are mostly those of its own cells.
    marchFace.assign(m.faces.size(), 0);
    {
        // A counting sort: tally the faces per owner one place up, sum to get each owner's first
        // slot, then hand the slots out. With owners 1, 0, 1 the starts become 0, 1, 3 and the
        // faces go to slots 1, 0 and 2.
        std::vector<int> start(cells + 1, 0);
        for (const Mesh::Face& f : m.faces)
            ++start[static_cast<size_t>(own(f.owner)) + 1];
        for (size_t c = 0; c < cells; ++c)
            start[c + 1] += start[c];
        for (size_t f = 0; f < m.faces.size(); ++f)
            marchFace[f] = start[static_cast<size_t>(own(m.faces[f].owner))]++;
    }
    faces.resize(m.faces.size());
    faceNormal.resize(m.faces.size());
    faceCentre.resize(m.faces.size());
    // marchFace is a permutation, so two threads never write the same slot although the slots of
    // one range are scattered.
    fan->run(m.faces.size(), [&, this](size_t begin, size_t end, int) {
        for (size_t f = begin; f < end; ++f) {
            const Mesh::Face& src = m.faces[f];
            MarchFace& mf = faces[static_cast<size_t>(marchFace[f])];
            mf.owner = own(src.owner);
            mf.neighbour = src.neighbour >= 0 ? own(src.neighbour) : -1;
            switch (src.kind) {
            case FaceKind::Interior:
                mf.role = FaceRole::Interior;
                break;
            case FaceKind::FarField:
                mf.role = FaceRole::FarField;
                break;
            case FaceKind::Wall:
                // A nozzle exit face blows only when the jet is on; otherwise it is a plain wall.
                mf.role = (src.nozzleExit && jet) ? FaceRole::Jet : FaceRole::Wall;
                break;
            case FaceKind::Symmetry:
                mf.role = FaceRole::Symmetry;
                break;
            case FaceKind::Axis:
                mf.role = FaceRole::Axis;
                break;
            }
            mf.area = src.areaMagnitude;
            // Without this test a collapsed face would divide by zero. The later passes skip faces
            // of no area before they use the normal.
            if (mf.area > 0.0) {
                mf.n[0] = src.area.x / mf.area;
                mf.n[1] = src.area.y / mf.area;
                mf.n[2] = src.area.z / mf.area;
            }
            mf.centre[0] = src.centre.x;
            mf.centre[1] = src.centre.y;
            mf.centre[2] = src.centre.z;
            const std::array<double, 3> vg = gridVelocity(mf);
            mf.vgn = dot3(mf.n, vg.data());
            const Vec3& co = m.cells[static_cast<size_t>(src.owner)].centre;
            double d = 0.0;
            if (src.neighbour >= 0) {
                const Vec3& cn = m.cells[static_cast<size_t>(src.neighbour)].centre;
                const double dx[3] = {cn.x - co.x, cn.y - co.y, cn.z - co.z};
                d = std::abs(dot3(dx, mf.n));
            } else {
                const double dx[3] = {src.centre.x - co.x, src.centre.y - co.y, src.centre.z - co.z};
                // At a boundary the ghost's centre is taken as the mirror image of the cell's,
                // hence twice the distance to the face: a centre 0.01 off the wall gives 0.02. The
                // floor below keeps the divisions by d finite.
                d = 2.0 * std::abs(dot3(dx, mf.n));
            }
            mf.d = std::max(d, 1e-12);
            faceNormal[static_cast<size_t>(marchFace[f])] = {{mf.n[0], mf.n[1], mf.n[2]}, mf.vgn};
            faceCentre[static_cast<size_t>(marchFace[f])] = {mf.centre[0], mf.centre[1], mf.centre[2]};
        }
    });
    // Each cell's faces in mesh order, which fixes the order of every sum over them.
    cellFaceStart.assign(cells + 1, 0);
    // Compressed rows: cell c's entries run from cellFaceStart[c] up to, but not including,
    // cellFaceStart[c + 1]. An interior face has one entry under each of its two cells, a boundary
    // face one under its owner.
    for (const Mesh::Face& f : m.faces) {
        ++cellFaceStart[static_cast<size_t>(own(f.owner)) + 1];
        if (f.neighbour >= 0)
            ++cellFaceStart[static_cast<size_t>(own(f.neighbour)) + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        cellFaceStart[c + 1] += cellFaceStart[c];
    cellFaces.resize(static_cast<size_t>(cellFaceStart[cells]));
    cellFaceSign.resize(cellFaces.size());
    cellFaceOther.assign(cellFaces.size(), -1);
    cellFaceArea.assign(cellFaces.size(), 0.0);
    std::vector<int> fill(cellFaceStart.begin(), cellFaceStart.end() - 1);
    for (size_t f = 0; f < m.faces.size(); ++f) {
        // A face of no area counts as having nothing across it, even between two cells, which
        // keeps it out of the sweep's list below.
        const bool across = m.faces[f].neighbour >= 0 && m.faces[f].areaMagnitude > 0.0;
        const int o = own(m.faces[f].owner);
        const int nb = m.faces[f].neighbour >= 0 ? own(m.faces[f].neighbour) : -1;
        const double area = m.faces[f].areaMagnitude > 0.0 ? m.faces[f].areaMagnitude : 0.0;
        // The four arrays share one slot per entry, and only the last write moves fill on, so the
        // sign has to stay last. The area is positive for the owner and negative for the
        // neighbour, which lets one stored flux serve both cells with opposite signs.
        cellFaces[static_cast<size_t>(fill[static_cast<size_t>(o)])] = marchFace[f];
        cellFaceOther[static_cast<size_t>(fill[static_cast<size_t>(o)])] = across ? nb : -1;
        cellFaceArea[static_cast<size_t>(fill[static_cast<size_t>(o)])] = area;
        cellFaceSign[static_cast<size_t>(fill[static_cast<size_t>(o)]++)] = 1;
        if (nb >= 0) {
            cellFaces[static_cast<size_t>(fill[static_cast<size_t>(nb)])] = marchFace[f];
            cellFaceOther[static_cast<size_t>(fill[static_cast<size_t>(nb)])] = across ? o : -1;
            cellFaceArea[static_cast<size_t>(fill[static_cast<size_t>(nb)])] = -area;
            cellFaceSign[static_cast<size_t>(fill[static_cast<size_t>(nb)]++)] = -1;
        }
    }
    // A shorter list for the sweeps, with only the faces that have a cell across them. Boundary
    // faces have no neighbour correction to pass on. Half the signed area is stored because the
    // sweep takes half of the neighbour's flux change.
    sweepFaceStart.assign(cells + 1, 0);
    sweepFaces.clear();
    sweepFaces.reserve(cellFaces.size());
    for (size_t c = 0; c < cells; ++c) {
        for (int q = cellFaceStart[c]; q < cellFaceStart[c + 1]; ++q) {
            const int other = cellFaceOther[static_cast<size_t>(q)];
            if (other >= 0)
                sweepFaces.push_back(
                    {other, cellFaces[static_cast<size_t>(q)], 0.5 * cellFaceArea[static_cast<size_t>(q)]});
        }
        sweepFaceStart[c + 1] = static_cast<int>(sweepFaces.size());
    }
    volume.resize(cells);
    limiterScale.resize(cells);
    centre.resize(cells);
    coreByMesh.resize(cells);
    for (size_t c = 0; c < cells; ++c) {
        const Mesh::Cell& cell = m.cells[static_cast<size_t>(meshCell[c])];
        volume[c] = cell.volume;
        // The limiter's threshold grows with the cube of the cell's size over the reference
        // length. A volume of 1e-6 has the edge 0.01; with a reference length of 1 the scale is
        // 0.05 and its cube 1.25e-4.
        const double scale = 5.0 * std::cbrt(volume[c]) / refLength;
        limiterScale[c] = scale * scale * scale;
        centre[c] = {cell.centre.x, cell.centre.y, cell.centre.z};
        // Kept by mesh index, unlike the arrays around it, because sums walks the update terms in
        // mesh order.
        coreByMesh[static_cast<size_t>(meshCell[c])] = cell.block == 1;
    }
    const size_t nf = faces.size();
    U.resize(cells);
    W.resize(cells);
    Unew.resize(cells);
    Wnew.resize(cells);
    gamma.assign(cells, kAirGamma);
    gammaNew.assign(cells, kAirGamma);
    sound.assign(cells, 0.0);
    soundNew.assign(cells, 0.0);
    soundInf = std::sqrt(kAirGamma * freeStream[4] / freeStream[0]);
    soundJet = jet ? std::sqrt(jetGamma * jetState[4] / jetState[0]) : 0.0;
    grad.assign(cells, {});
    limiter.assign(cells, Vec5{1, 1, 1, 1, 1});
    R.resize(cells);
    D.resize(cells);
    // Each cell's sweep record holds four columns of sweepRows values: the flux change along x, y
    // and z, then the correction itself. Without a jet that is 20 doubles with the correction from
    // index 15, with a jet 24 with it from index 18.
    sweepRows = jet ? 6 : 5;
    sweepData.assign(cells * 4 * static_cast<size_t>(sweepRows), 0.0);
    sweepDataNext.assign(sweepData.size(), 0.0);
    sweepOk.assign(cells, 0);
    sweepOkNext.assign(cells, 0);
    rmsFlow.assign(cells, 0.0);
    flux.assign(nf, Vec5{});
    lamSum.assign(nf, 0.0);
    sweepDamping.assign(nf, 0.0);
    // These stay empty in an inviscid run, and the jet's and the time levels' arrays likewise
    // without their setting, so code that reads them must test the same setting first.
    if (viscous) {
        mu.assign(cells, 0.0);
        muNew.assign(cells, 0.0);
        muT.assign(cells, 0.0);
        muTNew.assign(cells, 0.0);
    }
    if (jet) {
        Y.assign(cells, 0.0);
        Ynew.assign(cells, 0.0);
        RY.assign(cells, 0.0);
        fluxY.assign(nf, 0.0);
        firstOrder.assign(cells, 0);
        rmsExhaust.assign(cells, 0.0);
    }
    if (timeAccurate) {
        Un.resize(cells);
        Unm1.resize(cells);
        if (jet) {
            rhoYn.assign(cells, 0.0);
            rhoYnm1.assign(cells, 0.0);
        }
    }
}

// The state beyond a boundary face for a cell state w. Far field and jet ignore w and impose their
// own state. The other roles keep density and pressure and change only the velocity.
Vec5 March::ghost(const MarchFace& f, const Vec5& w, bool noSlip) const
{
    switch (f.role) {
    case FaceRole::FarField:
        return freeStream;
    case FaceRole::Jet:
        return jetState;
    case FaceRole::Wall:
        if (noSlip) {
            const std::array<double, 3> vg = gridVelocity(f);
            // The mean of the cell's and the ghost's velocity is then the wall's own velocity, so
            // the fluid sticks to a moving wall.
            return {w[0], 2.0 * vg[0] - w[1], 2.0 * vg[1] - w[2], 2.0 * vg[2] - w[3], w[4]};
        }
        [[fallthrough]];
    default: {
        // Mirrors the velocity relative to the moving face. With a normal speed of 3 and a face
        // moving at 1, un is 2 and the ghost gets 3 - 4 = -1, so the mean is again 1 and nothing
        // crosses the face.
        const double un = w[1] * f.n[0] + w[2] * f.n[1] + w[3] * f.n[2] - f.vgn;
        return {w[0], w[1] - 2.0 * un * f.n[0], w[2] - 2.0 * un * f.n[1], w[3] - 2.0 * un * f.n[2], w[4]};
    }
    }
}


// Fills the speed of sound and the viscosities from W, gamma and, with a jet, Y, which must hold
// the start state by then. Later steps get these values from finishCell instead.
void March::deriveStartValues()
{
    fan->run(cells, [this](size_t begin, size_t end, int) {
        for (size_t c = begin; c < end; ++c) {
            sound[c] = std::sqrt(gamma[c] * W[c][4] / W[c][0]);
            if (!viscous)
                continue;
            // The gas constant is mixed by exhaust mass fraction, and the temperature follows as
            // pressure over density times that constant.
            const double rMix = jet ? Y[c] * jetR + (1.0 - Y[c]) * kAirGasConstant : kAirGasConstant;
            mu[c] = airViscosityPaS(W[c][4] / (W[c][0] * rMix));
            if (turb)
                muT[c] = eddyViscosityOf(W[c][0], mu[c], turb->nuTilde()[c]);
        }
    });
}

namespace {

using Quad = double __attribute__((vector_size(32)));

// Taken by reference: a four-wide vector passed by value would change the calling convention
// between the AVX2 and the plain build of one function.
inline void load4(Quad& v, const double* p)
{
    __builtin_memcpy(&v, p, sizeof v);
}

// What one gradient pass needs to know. refs holds one reference size per primitive variable, in
// the order of W, and scales the limiter's threshold to that variable. flagEdges asks for a fresh
// marking of the cells at the exhaust's edge.
struct GradientPass {
    March& m;
    bool recomputeLimiter;
    bool noSlipWalls;
    bool flagEdges;
    double refs[5];
};

// Green-Gauss gradients, neighbour extremes and Venkatakrishnan's limiter of the cells [begin,
// end): ρ, u, v and w in one four-wide vector, p beside them. Built for AVX2 as well where the
// processor has it; every lane takes the same operations in the same order on either (there are
// no fused multiply-adds), so the numbers do not depend on the processor.
__attribute__((target_clones("avx2", "default"))) void gradientCells(const GradientPass& pass, size_t begin, size_t end)
{
    March& m = pass.m;
    const std::vector<Vec5>& W = m.W;
    for (size_t c = begin; c < end; ++c) {
        const Vec5& w = W[c];
        Quad wq;
        load4(wq, w.data());
        const double w4 = w[4];
        Quad gq[3] = {};
        double g4[3] = {0.0, 0.0, 0.0};
        // The extremes start from the cell's own value, so up is never negative and down never
        // positive.
        Quad lo = wq;
        Quad hi = wq;
        double lo4 = w4;
        double hi4 = w4;
        bool edge = false;
        // Turbulent runs: ν̃'s Green-Gauss gradient over the same faces.
        const double* nuTilde = m.turb ? m.turb->nuTilde().data() : nullptr;
        const double nuOwn = nuTilde ? nuTilde[c] : 0.0;
        std::array<double, 3> gNu{};
        const int first = m.cellFaceStart[c];
        const int last = m.cellFaceStart[c + 1];
        for (int q = first; q < last; ++q) {
            // A face of no area holds a signed area of zero.
            const double sa = m.cellFaceArea[static_cast<size_t>(q)];
            // Skipped before the normal is read, since a face without area has none that was
            // computed.
            if (sa == 0.0)
                continue;
            const size_t fi = static_cast<size_t>(m.cellFaces[static_cast<size_t>(q)]);
            const double* fn = m.faceNormal[fi].n;
            const int across = m.cellFaceOther[static_cast<size_t>(q)];
            const bool inner = across >= 0;
            const size_t other = inner ? static_cast<size_t>(across) : 0;
            const Vec5 nb = inner ? W[other] : m.ghost(m.faces[fi], w, pass.noSlipWalls);
            Quad nq;
            load4(nq, nb.data());
            const double nb4 = nb[4];
            // Green-Gauss takes the mean of the two sides as the face value. The signed area turns
            // the normal outward for the cell at hand, and the sum is divided by the volume after
            // the loop.
            const Quad mean = 0.5 * (wq + nq) * sa;
            const double mean4 = 0.5 * (w4 + nb4) * sa;
            for (size_t a = 0; a < 3; ++a) {
                gq[a] += mean * fn[a];
                g4[a] += mean4 * fn[a];
            }
            if (nuTilde) {
                const double nbNu = inner ? nuTilde[other] : m.turb->ghostNu(m.faces[fi], nuOwn);
                const double meanNu = 0.5 * (nuOwn + nbNu) * sa;
                for (size_t a = 0; a < 3; ++a)
                    gNu[a] += meanNu * fn[a];
            }
            lo = nq < lo ? nq : lo;
            hi = hi < nq ? nq : hi;
            lo4 = nb4 < lo4 ? nb4 : lo4;
            hi4 = hi4 < nb4 ? nb4 : hi4;
            if (pass.flagEdges) {
                const std::vector<double>& Y = m.Y;
                const FaceRole role = inner ? FaceRole::Interior : m.faces[fi].role;
                const double yNb = inner ? Y[other]
                                         : (role == FaceRole::FarField ? 0.0 : role == FaceRole::Jet ? 1.0 : Y[c]);
                // An exhaust fraction that differs by more than 0.01 across any face marks the
                // cell, and reconstruct then uses its plain average. The free stream counts as 0
                // and the jet as 1, so a clean cell at the nozzle is marked too, while walls carry
                // the cell's own value.
                if (std::abs(yNb - Y[c]) > 0.01)
                    edge = true;
            }
        }
        const double inv = 1.0 / m.volume[c];
        Gradient& g = m.grad[c];
        for (size_t a = 0; a < 3; ++a) {
            gq[a] *= inv;
            g4[a] *= inv;
            for (size_t k = 0; k < 4; ++k)
                g[a][k] = gq[a][k];
            g[a][4] = g4[a];
        }
        if (pass.flagEdges)
            m.firstOrder[c] = edge;
        if (nuTilde) {
            for (double& v : gNu)
                v /= m.volume[c];
            m.turb->setGradient(c, gNu);
        }
        // The gradients above are renewed on every pass, while the limiter can stay frozen at its
        // last values.
        if (!pass.recomputeLimiter)
            continue;
        // Venkatakrishnan's limiter; a face along which a variable does not change leaves it.
        const double scale = m.limiterScale[c];
        const Quad refq = {pass.refs[0], pass.refs[1], pass.refs[2], pass.refs[3]};
        const Quad eps2 = scale * refq * refq;
        const double eps24 = scale * pass.refs[4] * pass.refs[4];
        const Quad up = hi - wq;
        const Quad down = lo - wq;
        const double up4 = hi4 - w4;
        const double down4 = lo4 - w4;
        Quad psi = {1.0, 1.0, 1.0, 1.0};
        double psi4 = 1.0;
        // The pressure's limiter is the least of its faces' values, which no order of the faces
        // changes (every value is above 0, and one that is not a number is passed over): the
        // faces' offsets are kept and their values formed four faces at a time.
        constexpr int kHeld = 16;
        alignas(32) double ox[kHeld + 3], oy[kHeld + 3], oz[kHeld + 3];
        int held = 0;
        const std::array<double, 3>& at = m.centre[c];
        for (int q = first; q < last; ++q) {
            if (m.cellFaceArea[static_cast<size_t>(q)] == 0.0)
                continue;
            const std::array<double, 3>& fc = m.faceCentre[static_cast<size_t>(m.cellFaces[static_cast<size_t>(q)])];
            const double dx = fc[0] - at[0];
            const double dy = fc[1] - at[1];
            const double dz = fc[2] - at[2];
            {
                const Quad d2 = gq[0] * dx + gq[1] * dy + gq[2] * dz;
                // Compares the change the gradient predicts at the face, d2, with the room up to
                // the neighbours' extreme on that side, d1.
                const Quad d1 = d2 > 0.0 ? up : down;
                // With a negligible threshold, d1 = d2 = 1 gives 3/4, and d1 = 0 with d2 = 1 gives
                // nearly 0, which flattens the cell at an extreme. Where d2 is half of d1 the
                // value is 2/2 = 1. The threshold eps2 pulls the value towards 1 where the changes
                // are small against the reference.
                const Quad value = (d1 * d1 + eps2 + 2.0 * d1 * d2) / (d1 * d1 + 2.0 * d2 * d2 + d1 * d2 + eps2);
                const Quad size = d2 < 0.0 ? -d2 : d2;
                const Quad least = value < psi ? value : psi;
                // Not only a shortcut: where d2 is zero the formula can still fall below 1, for
                // instance through down when its own terms are not numbers, so the old value is
                // kept.
                psi = size < 1e-300 ? psi : least;
            }
            // Cells with more than 16 usable faces take the surplus ones singly by the same
            // formula, so the held arrays never overflow.
            if (held == kHeld) {
                const double d2 = g4[0] * dx + g4[1] * dy + g4[2] * dz;
                const double d1 = d2 > 0.0 ? up4 : down4;
                const double value = (d1 * d1 + eps24 + 2.0 * d1 * d2) / (d1 * d1 + 2.0 * d2 * d2 + d1 * d2 + eps24);
                const double size = d2 < 0.0 ? -d2 : d2;
                const double least = value < psi4 ? value : psi4;
                psi4 = size < 1e-300 ? psi4 : least;
                continue;
            }
            ox[held] = dx;
            oy[held] = dy;
            oz[held] = dz;
            ++held;
        }
        // The lanes past the last face get no offset, hence no change along them: passed over.
        for (int k = held; k < held + 3; ++k)
            ox[k] = oy[k] = oz[k] = 0.0;
        Quad psiP = {1.0, 1.0, 1.0, 1.0};
        for (int k = 0; k < held; k += 4) {
            Quad dx, dy, dz;
            load4(dx, ox + k);
            load4(dy, oy + k);
            load4(dz, oz + k);
            const Quad d2 = g4[0] * dx + g4[1] * dy + g4[2] * dz;
            const Quad d1 = d2 > 0.0 ? up4 : down4;
            const Quad value = (d1 * d1 + eps24 + 2.0 * d1 * d2) / (d1 * d1 + 2.0 * d2 * d2 + d1 * d2 + eps24);
            const Quad size = d2 < 0.0 ? -d2 : d2;
            const Quad least = value < psiP ? value : psiP;
            psiP = size < 1e-300 ? psiP : least;
        }
        for (size_t k = 0; k < 4; ++k)
            psi4 = psiP[k] < psi4 ? psiP[k] : psi4;
        Vec5& out = m.limiter[c];
        for (size_t k = 0; k < 4; ++k)
            out[k] = std::min(psi[k], 1.0);
        out[4] = std::min(psi4, 1.0);
    }
}

}  // namespace

// Renews the gradients of every cell from the current state, and on request the limiter. Walls get
// the no-slip ghost only in laminar viscous runs. The exhaust edge is marked only in the first
// inner iteration of a time step, so the marks hold for the rest of that step.
void March::gradients(bool recomputeLimiter)
{
    const GradientPass pass{*this, recomputeLimiter, viscous && !turbulent, jet && timeAccurate && firstInnerOfStep,
                            {rhoInf, speedInf, speedInf, speedInf, pInf}};
    fan->run(cells, [&pass](size_t begin, size_t end, int) { gradientCells(pass, begin, end); });
}

namespace {

// The convective, exhaust and viscous flux of one face with its spectral radii.
struct FaceFlux {
    const March& m;
    bool second;
    bool noSlipWalls;

    // Carries the cell's state to the face centre along its limited gradient. It gives the plain
    // cell average when the pass is first order or when the cell is marked at the exhaust's edge
    // in a time-accurate jet run.
    Vec5 reconstruct(size_t c, const MarchFace& f) const
    {
        const Vec5& w = m.W[c];
        if (!second || (m.jet && m.timeAccurate && m.firstOrder[c]))
            return w;
        const double dx[3] = {f.centre[0] - m.centre[c][0], f.centre[1] - m.centre[c][1], f.centre[2] - m.centre[c][2]};
        const Gradient& g = m.grad[c];
        const Vec5& psi = m.limiter[c];
        // The first four variables in one vector, each lane as it would be alone.
        Quad w03, psi03, gx, gy, gz;
        load4(w03, w.data());
        load4(psi03, psi.data());
        load4(gx, g[0].data());
        load4(gy, g[1].data());
        load4(gz, g[2].data());
        const Quad r03 = w03 + psi03 * (gx * dx[0] + gy * dx[1] + gz * dx[2]);
        Vec5 r;
        __builtin_memcpy(r.data(), &r03, sizeof r03);
        r[4] = w[4] + psi[4] * (g[0][4] * dx[0] + g[1][4] * dx[1] + g[2][4] * dx[2]);
        // Written as negated comparisons so that a value that is not a number falls back on the
        // cell average as well.
        if (!(r[0] > 0.0) || !(r[4] > 0.0))
            return w;
        return r;
    }

    void operator()(size_t fi, Vec5& F, double& lamC, double& lamV, double* fluxY) const;
};

// Leaves in F the flux per unit area, positive from owner to neighbour, while lamC and lamV
// already include the face's area. gradients must have run on the same state, since both the
// reconstruction and the viscous part read its results.
void FaceFlux::operator()(size_t fi, Vec5& F, double& lamC, double& lamV, double* fluxY) const
{
    const MarchFace& f = m.faces[fi];
    // The outputs still have to be set to zero, as the residual sums read every face's entry.
    if (!(f.area > 0.0)) {
        F = Vec5{};
        lamC = 0.0;
        lamV = 0.0;
        if (fluxY)
            *fluxY = 0.0;
        return;
    }
    const std::vector<Vec5>& W = m.W;
    const std::vector<double>& gamma = m.gamma;
    const size_t o = static_cast<size_t>(f.owner);
    const Vec5 wl = reconstruct(o, f);
    const bool inner = f.neighbour >= 0;
    const size_t nbc = inner ? static_cast<size_t>(f.neighbour) : 0;
    const Vec5& wo = W[o];
    const Vec5 wnb = inner ? W[nbc] : m.ghost(f, wo, false);
    // Nothing crosses these faces, so only the pressure acts: it pushes along the normal, and it
    // does work at the rate pressure times vgn when the face moves.
    if (f.role == FaceRole::Wall || f.role == FaceRole::Symmetry) {
        F = {0.0, wl[4] * f.n[0], wl[4] * f.n[1], wl[4] * f.n[2], wl[4] * f.vgn};
    } else {
        Vec5 wr;
        double gr = gamma[o];
        if (inner) {
            wr = reconstruct(nbc, f);
            gr = gamma[nbc];
        } else if (f.role == FaceRole::FarField) {
            wr = m.freeStream;
            gr = kAirGamma;
        } else if (f.role == FaceRole::Jet) {
            wr = m.jetState;
            gr = m.jetGamma;
        } else {
            wr = m.ghost(f, wl, false);
        }
        Vec5 l = wl;
        Vec5 r = wr;
        // The Riemann problem is solved in the frame that moves with the face along its normal,
        // where the face stands still.
        if (f.vgn != 0.0)
            for (int k = 0; k < 3; ++k) {
                l[1 + k] -= f.vgn * f.n[k];
                r[1 + k] -= f.vgn * f.n[k];
            }
        F = hllc(l, gamma[o], r, gr, f.n);
        if (f.vgn != 0.0) {
            // Back to the fixed frame. The energy needs the normal momentum flux of the moving
            // frame, so it is corrected before the momentum is; in the other order it would gain a
            // further vgn² times the mass flux.
            const double mn = F[1] * f.n[0] + F[2] * f.n[1] + F[3] * f.n[2];
            F[4] += f.vgn * mn + 0.5 * f.vgn * f.vgn * F[0];
            for (int k = 0; k < 3; ++k)
                F[1 + k] += f.vgn * f.n[k] * F[0];
        }
    }
    // The far side's speed of sound: the neighbour's, the free stream's or the jet's; a mirror
    // keeps the cell's density and pressure, so its own.
    const double co = m.sound[o];
    const double cnb = inner ? m.sound[nbc]
                             : (f.role == FaceRole::FarField ? m.soundInf : f.role == FaceRole::Jet ? m.soundJet : co);
    const double un = 0.5 * ((wo[1] + wnb[1]) * f.n[0] + (wo[2] + wnb[2]) * f.n[1] + (wo[3] + wnb[3]) * f.n[2]);
    // The largest signal speed relative to the face, times its area. It uses the cell averages and
    // not the reconstructed states.
    lamC = f.area * (std::abs(un - f.vgn) + 0.5 * (co + cnb));
    if (fluxY) {
        const std::vector<double>& Y = m.Y;
        // The exhaust rides on the mass flux and takes the fraction of the side the mass comes
        // from: the owner's when it flows out, the far side's when the flux is negative. The
        // fraction is not reconstructed.
        double yUp = Y[o];
        if (F[0] < 0.0)
            yUp = inner ? Y[nbc] : (f.role == FaceRole::FarField ? 0.0 : f.role == FaceRole::Jet ? 1.0 : Y[o]);
        *fluxY = F[0] * yUp;
    }
    lamV = 0.0;
    if (!m.viscous || f.role == FaceRole::FarField || f.role == FaceRole::Jet || f.role == FaceRole::Axis)
        return;
    if (m.turbulent && f.role == FaceRole::Wall)
        return;  // the wall function's shear is added by the turbulence terms
    // Viscous flux from averaged gradients with a correction along the normal.
    const std::vector<double>& Y = m.Y;
    const bool jet = m.jet;
    // The ghost is asked for again because a laminar wall holds the fluid fast here, whereas the
    // convective part saw a slipping mirror state.
    const Vec5 wv = inner ? W[nbc] : m.ghost(f, wo, noSlipWalls);
    const auto& go = m.grad[o];
    const double rMixO = jet ? Y[o] * m.jetR + (1.0 - Y[o]) * kAirGasConstant : kAirGasConstant;
    const double rMixN = inner && jet ? Y[nbc] * m.jetR + (1.0 - Y[nbc]) * kAirGasConstant : rMixO;
    // Temperature gradient from those of pressure and density, by the quotient rule on T = p /
    // (ρR). The gas constant is held fixed, so changes of the exhaust fraction do not enter.
    auto tempGrad = [&](const Gradient& g, const Vec5& w, double rm, double* out) {
        for (size_t a = 0; a < 3; ++a)
            out[a] = (g[a][4] - (w[4] / w[0]) * g[a][0]) / (w[0] * rm);
    };
    double gbar[4][3];  // u, v, w, T
    double gT[3];
    tempGrad(go, wo, rMixO, gT);
    for (size_t a = 0; a < 3; ++a) {
        for (size_t k = 0; k < 3; ++k)
            gbar[k][a] = go[a][k + 1];
        gbar[3][a] = gT[a];
    }
    // The part of the line between the two centres that lies along the face. It stays zero at
    // boundaries, where the ghost is taken to sit straight across.
    double t[3] = {0, 0, 0};
    if (inner) {
        const auto& gn = m.grad[nbc];
        double gTn[3];
        tempGrad(gn, wv, rMixN, gTn);
        for (size_t a = 0; a < 3; ++a) {
            for (size_t k = 0; k < 3; ++k)
                gbar[k][a] = 0.5 * (gbar[k][a] + gn[a][k + 1]);
            gbar[3][a] = 0.5 * (gbar[3][a] + gTn[a]);
        }
        const double dx[3] = {m.centre[nbc][0] - m.centre[o][0], m.centre[nbc][1] - m.centre[o][1],
                              m.centre[nbc][2] - m.centre[o][2]};
        const double along = dot3(dx, f.n);
        for (int a = 0; a < 3; ++a)
            t[a] = dx[a] - along * f.n[a];
    }
    const double To = wo[4] / (wo[0] * rMixO);
    const double Tn = wv[4] / (wv[0] * rMixN);
    const double phi[4] = {wo[1], wo[2], wo[3], To};
    const double phiNb[4] = {wv[1], wv[2], wv[3], Tn};
    double gf[4][3];
    for (int k = 0; k < 4; ++k) {
        // Replaces the mean gradient's normal part by the difference between the two cells, less
        // what the offset t accounts for. With a difference of 3 over d = 1, t = 0 and a mean
        // normal slope of 2, the correction is 1 and the face slope 3. Without it, a cell-to-cell
        // zigzag would be invisible to the averaged gradients.
        const double corr = (phiNb[k] - phi[k] - dot3(gbar[k], t)) / f.d - dot3(gbar[k], f.n);
        for (int a = 0; a < 3; ++a)
            gf[k][a] = gbar[k][a] + corr * f.n[a];
    }
    const std::vector<double>& mu = m.mu;
    const std::vector<double>& muT = m.muT;
    double mv = mu[o];
    double mt = muT.empty() ? 0.0 : muT[o];
    // These begin as the owner's values and stay so at boundaries; only interior faces average
    // them below.
    double rhoF = wo[0];
    double Tf = To;
    double uf[3] = {0.5 * (wo[1] + wv[1]), 0.5 * (wo[2] + wv[2]), 0.5 * (wo[3] + wv[3])};
    if (f.role == FaceRole::Wall) {
        // Taking out the normal part of the temperature gradient lets no heat through the wall.
        // The stress's work then uses the wall's own velocity, and the eddy viscosity is zero
        // there.
        const double gn = dot3(gf[3], f.n);
        for (int a = 0; a < 3; ++a)
            gf[3][a] -= gn * f.n[a];
        mt = 0.0;
        const std::array<double, 3> vg = m.gridVelocity(f);
        for (size_t a = 0; a < 3; ++a)
            uf[a] = vg[a];
    } else if (inner) {
        mv = 0.5 * (mu[o] + mu[nbc]);
        mt = muT.empty() ? 0.0 : 0.5 * (muT[o] + muT[nbc]);
        // A face value of zero or more takes the place of the cells' mean, and a negative entry
        // means the face has none.
        if (!m.faceMuT.empty() && m.faceMuT[fi] >= 0.0)
            mt = m.faceMuT[fi];
        rhoF = 0.5 * (wo[0] + wv[0]);
        Tf = 0.5 * (To + Tn);
    }
    const double div = gf[0][0] + gf[1][1] + gf[2][2];
    const double me = mv + mt;
    double tau[3][3];
    // Stress of a Newtonian fluid: the symmetric velocity gradient less two thirds of the
    // divergence on the diagonal, with molecular and eddy viscosity added together.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            tau[a][b] = me * (gf[a][b] + gf[b][a] - (a == b ? 2.0 / 3.0 * div : 0.0));
    double tn[3];
    for (int a = 0; a < 3; ++a)
        tn[a] = tau[a][0] * f.n[0] + tau[a][1] * f.n[1] + tau[a][2] * f.n[2];
    const double k = airConductivityWmK(Tf);
    F[1] -= tn[0];
    F[2] -= tn[1];
    F[3] -= tn[2];
    // Viscous terms are subtracted because F counts what leaves the owner. The energy takes the
    // stress's work and the heat conducted along the normal, to which the eddy viscosity adds its
    // own share.
    F[4] -= dot3(tn, uf) + (k + mt * kAirCp / 0.9) * dot3(gf[3], f.n);
    lamV = f.area * 2.8 * me / (rhoF * f.d);
}

}  // namespace

namespace {

// The face pass over the faces [begin, end), the flux of each inlined so that the AVX2 build
// covers it too.
__attribute__((target_clones("avx2", "default"), flatten)) void faceRange(March& m, const FaceFlux& face, size_t begin,
                                                                         size_t end)
{
    // faceTermsAt follows the flux because it is given the lamV found there, and both sums below
    // are formed after it. With lamC = 4 and lamV = 1, lamSum is 5 and the sweep's damping 0.5 * 4
    // + 1 = 3.
    for (size_t fi = begin; fi < end; ++fi) {
        if (m.turb)
            m.turb->nearWallAt(m, fi);
        double lamC = 0.0;
        double lamV = 0.0;
        face(fi, m.flux[fi], lamC, lamV, m.jet ? &m.fluxY[fi] : nullptr);
        if (m.turb)
            m.turb->faceTermsAt(m, fi, lamV);
        m.lamSum[fi] = lamC + lamV;
        m.sweepDamping[fi] = 0.5 * lamC + lamV;
    }
}

}  // namespace

// Fills the flux, the wave-speed sums and the damping of every face from the current state.
// residuals reads all three and the sweeps read the damping, so this has to run between gradients
// and residuals.
void March::faceFluxes()
{
    const FaceFlux face{*this, secondOrderNow, viscous && !turbulent};
    fan->run(faces.size(), [&, this](size_t begin, size_t end, int) { faceRange(*this, face, begin, end); });
}

// The flux difference F(U + ΔU) − F(U) along each axis, from the correction at the end of the
// record: mass ρu, momentum ρu·u + pI, energy (ρE + p)u and exhaust ρY·u. The neighbours leave
// the cell out when U + ΔU has no positive density or pressure.
template <size_t Rows>
void March::sweepCellOf(size_t c, double* record, char& ok) const
{
    const double* du = record + 3 * Rows;
    const Vec5& u0 = U[c];
    Vec5 u;
    for (size_t v = 0; v < 5; ++v)
        u[v] = u0[v] + du[v];
    // Cleared first, so both early returns leave the cell marked as unusable. Its columns then
    // still hold older numbers, which the sweep must not read.
    ok = 0;
    if (!(u[0] > 0.0))
        return;
    // The new and the old state's kinetic energy, velocities and pressure, the divisions side by
    // side; each lane is what it would be alone.
    const Pair kinetic = Pair{0.5 * (u[1] * u[1] + u[2] * u[2] + u[3] * u[3]),
                              0.5 * (u0[1] * u0[1] + u0[2] * u0[2] + u0[3] * u0[3])} /
                         Pair{u[0], u0[0]};
    // The pressure of the corrected state is taken at the old γ, as the exhaust's effect on the
    // mixture enters only in finishCell.
    const double p = (gamma[c] - 1.0) * (u[4] - kinetic[0]);
    if (!(p > 0.0))
        return;
    ok = 1;
    const Quad q1 = Quad{u[1], u[2], u[3], u0[1]} / Quad{u[0], u[0], u[0], u0[0]};
    const Pair q0 = Pair{u0[2], u0[3]} / Pair{u0[0], u0[0]};
    const double v1[3] = {q1[0], q1[1], q1[2]};
    const double base[3] = {q1[3], q0[0], q0[1]};
    const double p0 = (gamma[c] - 1.0) * (u0[4] - kinetic[1]);
    const double dp = p - p0;
    const double h1 = u[4] + p;
    const double h0 = u0[4] + p0;
    const Quad um = {u[1], u[2], u[3], 0.0};
    const Quad u0m = {u0[1], u0[2], u0[3], 0.0};
    for (size_t j = 0; j < 3; ++j) {
        double* col = record + j * Rows;
        const double a = v1[j];
        const double b = base[j];
        // The mass flux along an axis is the momentum along it, so its change is simply the
        // correction of that momentum.
        col[0] = du[1 + j];
        const Quad momentum = um * a - u0m * b;
        for (size_t i = 0; i < 3; ++i)
            col[1 + i] = momentum[i];
        // Pressure acts only on the diagonal, on the momentum along the column's own axis.
        col[1 + j] += dp;
        col[4] = h1 * a - h0 * b;
        if constexpr (Rows > 5) {
            const double y0 = u0[0] * Y[c];
            col[5] = (y0 + du[5]) * a - y0 * b;
        }
    }
}

namespace {

// The residual, diagonal and first correction of the cells [begin, end).
__attribute__((target_clones("avx2", "default"), flatten)) void residualCells(March& m, bool finish, size_t begin,
                                                                             size_t end)
{
    // A steady pitch rate adds a turning term to the momentum. It is measured from the free
    // stream's momentum, so undisturbed flow feels none and stays a solution.
    const double q = m.pitchRate;
    const double ru = m.rhoInf * m.freeStream[1];
    const double rv = m.rhoInf * m.freeStream[2];
    const double c = m.cfl;
    const double invDt = m.timeAccurate ? 1.0 / m.dt() : 0.0;
    const size_t stride = 4 * static_cast<size_t>(m.sweepRows);
    long long failed = 0;
    for (size_t cell = begin; cell < end; ++cell) {
        Pair r01 = {0.0, 0.0};
        Pair r23 = {0.0, 0.0};
        double r4 = 0.0;
        double ry = 0.0;
        double sumLam = 0.0;
        double sumDamping = 0.0;
        // The signed areas turn each face's flux into this cell's net outflow. Wave speeds and
        // damping carry no sign and simply add up.
        for (int k = m.cellFaceStart[cell]; k < m.cellFaceStart[cell + 1]; ++k) {
            const size_t fi = static_cast<size_t>(m.cellFaces[static_cast<size_t>(k)]);
            const double s = m.cellFaceArea[static_cast<size_t>(k)];
            const double* F = m.flux[fi].data();
            r01 += s * load2(F);
            r23 += s * load2(F + 2);
            r4 += s * F[4];
            if (m.jet)
                ry += s * m.fluxY[fi];
            sumLam += m.lamSum[fi];
            sumDamping += m.sweepDamping[fi];
        }
        Vec5 r{r01[0], r01[1], r23[0], r23[1], r4};
        const double V = m.volume[cell];
        const Vec5& u = m.U[cell];
        if (q != 0.0) {
            r[1] += V * q * (u[2] - rv);
            r[2] -= V * q * (u[1] - ru);
            // The work of the two momentum terms above at the free stream's velocity.
            r[4] += V * q * (m.freeStream[1] * (u[2] - rv) - m.freeStream[2] * (u[1] - ru));
        }
        // (Σλ_c + Σλ_v)/c is the local pseudo-time step's V/Δτ.
        double d = sumLam / c + sumDamping;
        // The physical time derivative over three levels, weighted by a0, a1 and a2. The a0 share
        // depends on the unknown state and so also strengthens the diagonal.
        if (m.timeAccurate) {
            for (int v = 0; v < 5; ++v)
                r[v] += V * invDt * (m.a0 * u[v] + m.a1 * m.Un[cell][v] + m.a2 * m.Unm1[cell][v]);
            if (m.jet)
                ry += V * invDt * (m.a0 * u[0] * m.Y[cell] + m.a1 * m.rhoYn[cell] + m.a2 * m.rhoYnm1[cell]);
            d += V * m.a0 * invDt;
        }
        m.R[cell] = r;
        m.D[cell] = d;
        double* record = m.sweepData.data() + cell * stride;
        double* du = record + 3 * static_cast<size_t>(m.sweepRows);
        // The first correction, as if the neighbours did not change: the residual over the
        // diagonal. Sweeps refine it by adding the neighbours' part.
        for (int v = 0; v < 5; ++v)
            du[v] = -r[v] / d;
        if (m.jet) {
            m.RY[cell] = ry;
            du[5] = -ry / d;
        }
        const double dNu = m.turb ? m.turb->residualAt(m, cell) : 0.0;
        // With finish set this correction is final and goes straight into the new state. Otherwise
        // its flux changes are laid out for the neighbours to read in the first sweep.
        if (finish)
            m.finishCell(cell, du, dNu, failed);
        else if (m.jet)
            m.sweepCellOf<6>(cell, record, m.sweepOk[cell]);
        else
            m.sweepCellOf<5>(cell, record, m.sweepOk[cell]);
    }
    // Counted per range and added once, which spares the threads a shared write for each cell.
    if (failed)
        m.stuck.fetch_add(failed);
}

}  // namespace

// Forms the residual, the diagonal and the first correction from the stored face fluxes. The count
// of stuck cells restarts only on a finishing pass, before the threads add to it.
void March::residuals(bool finish)
{
    if (finish)
        stuck.store(0);
    fan->run(cells, [this, finish](size_t begin, size_t end, int) { residualCells(*this, finish, begin, end); });
}

namespace {

// One Jacobi sweep over the cells [begin, end): the neighbours' last corrections through the
// flux-change columns, the first four rows in one vector; each face's normal as the face has it,
// its side's sign in the half area.
template <size_t Rows>
[[gnu::always_inline]] inline void relaxCells(March& m, bool finish, size_t begin, size_t end)
{
    constexpr size_t kStride = 4 * Rows;
    long long failed = 0;
    // Read through locals: the stores of each cell's flags could otherwise have the compiler load
    // every array's address again for every face.
    const int* faceStart = m.sweepFaceStart.data();
    const March::SweepFace* faces = m.sweepFaces.data();
    const char* neighbourOk = m.sweepOk.data();
    const double* records = m.sweepData.data();
    const March::FaceNormal* normals = m.faceNormal.data();
    const double* dampings = m.sweepDamping.data();
    for (size_t cell = begin; cell < end; ++cell) {
        // Every sweep starts again from the stored residual, not from the last sweep's result. It
        // reads the old records and writes the new ones, so the outcome does not depend on how the
        // cells are split among threads.
        Quad r03;
        load4(r03, m.R[cell].data());
        double r4 = m.R[cell][4];
        double r5 = 0.0;
        if constexpr (Rows > 5)
            r5 = m.RY[cell];
        for (int k = faceStart[cell]; k < faceStart[cell + 1]; ++k) {
            const March::SweepFace& e = faces[k];
            const size_t other = static_cast<size_t>(e.other);
            // Left out entirely, damping included: the neighbour then acts as if its state stayed
            // fixed.
            if (!neighbourOk[other])
                continue;
            const double* n = records + other * kStride;
            const size_t fi = static_cast<size_t>(e.face);
            const March::FaceNormal& f = normals[fi];
            const double nx = f.n[0];
            const double ny = f.n[1];
            const double nz = f.n[2];
            const double vgn = f.vgn;
            const double half = e.halfArea;
            const double damping = dampings[fi];
            const double* delta = n + 3 * Rows;
            Quad c0, c1, c2, dv;
            load4(c0, n);
            load4(c1, n + Rows);
            load4(c2, n + 2 * Rows);
            load4(dv, delta);
            // Change of the flux through the face for the neighbour's correction. The last term
            // takes off what the moving face itself sweeps up.
            const Quad df = c0 * nx + c1 * ny + c2 * nz - dv * vgn;
            // Half the flux change comes from the neighbour's side, and the damping adds the
            // upwinding that keeps the iteration stable. With half = 0.5, a change of 2, damping 3
            // and a correction of 0.1, the residual gains 1 - 0.3 = 0.7.
            r03 += half * df - damping * dv;
            const double df4 = n[4] * nx + n[Rows + 4] * ny + n[2 * Rows + 4] * nz - delta[4] * vgn;
            r4 += half * df4 - damping * delta[4];
            if constexpr (Rows > 5) {
                const double df5 = n[5] * nx + n[Rows + 5] * ny + n[2 * Rows + 5] * nz - delta[5] * vgn;
                r5 += half * df5 - damping * delta[5];
            }
        }
        const double d = m.D[cell];
        double* next = m.sweepDataNext.data() + cell * kStride;
        double* du = next + 3 * Rows;
        const Quad du03 = -r03 / d;
        for (size_t v = 0; v < 4; ++v)
            du[v] = du03[v];
        du[4] = -r4 / d;
        if constexpr (Rows > 5)
            du[5] = -r5 / d;
        const double dNu = m.turb ? m.turb->sweepAt(m, cell) : 0.0;
        // A finishing sweep updates the state and leaves the flux columns and flags unrenewed, so
        // residuals has to run again before another sweep.
        if (finish)
            m.finishCell(cell, du, dNu, failed);
        else
            m.sweepCellOf<Rows>(cell, next, m.sweepOkNext[cell]);
    }
    if (failed)
        m.stuck.fetch_add(failed);
}

__attribute__((target_clones("avx2", "default"), flatten)) void relaxAir(March& m, bool finish, size_t begin, size_t end)
{
    relaxCells<5>(m, finish, begin, end);
}

__attribute__((target_clones("avx2", "default"), flatten)) void relaxWithExhaust(March& m, bool finish, size_t begin, size_t end)
{
    relaxCells<6>(m, finish, begin, end);
}

}  // namespace

// Needs the records, residual and diagonal from residuals. With finish set, the corrections of
// this pass go into the new state and the stuck count restarts.
void March::sweep(bool finish)
{
    if (finish)
        stuck.store(0);
    fan->run(cells, [this, finish](size_t begin, size_t end, int) {
        if (jet)
            relaxWithExhaust(*this, finish, begin, end);
        else
            relaxAir(*this, finish, begin, end);
    });
    // Swapped only after all threads are done, since each cell's new record must not be seen by
    // neighbours in the same sweep.
    std::swap(sweepData, sweepDataNext);
    std::swap(sweepOk, sweepOkNext);
    if (turb)
        turb->swapSweepBuffers();
}

// The cell's update-RMS terms and its updated state with the positivity safeguard: the largest of
// 1, 1/2, ... 1/32 of the correction that keeps density and pressure positive, else the old state.
void March::finishCell(size_t c, const double* du, double dNu, long long& failed)
{
    const double dy = jet ? du[5] : 0.0;
    const Vec5& u = U[c];
    {
        // Stored by mesh index, so the sums add up in the same order whatever the march order is.
        // The terms use the full correction, even if the update below has to shorten it: relative
        // changes of 0.01 in density and 0.02 in energy give 1e-4 + 4e-4 = 5e-4.
        const size_t at = static_cast<size_t>(meshCell[c]);
        const double a = du[0] / u[0];
        const double b = du[4] / u[4];
        rmsFlow[at] = a * a + b * b;
        if (jet) {
            const double y = dy / u[0];
            rmsExhaust[at] = y * y;
        }
    }
    bool done = false;
    double factor = 1.0;
    // Six tries, with factors from 1 down to 1/32. The halving sits in the loop header, so a
    // continue still shortens the next try.
    for (int tries = 0; tries < 6 && !done; ++tries, factor *= 0.5) {
        const double rho = u[0] + factor * du[0];
        double y = 0.0;
        double g = kAirGamma;
        if (jet) {
            // The fraction follows from the updated exhaust mass over the updated density, held
            // within 0 to 1. It comes before the density test, hence its own guard against
            // dividing by a density that is not positive.
            y = rho > 0.0 ? std::clamp((u[0] * Y[c] + factor * dy) / rho, 0.0, 1.0) : 0.0;
            g = mixtureGas(y, jetGamma, jetR).first;
        }
        if (!(rho > 0.0))
            continue;
        Vec5 un;
        for (int v = 0; v < 5; ++v)
            un[v] = u[v] + factor * du[v];
        // Uses the γ of the new mixture, so the pressure that is tested is the very one that gets
        // stored.
        const double p = (g - 1.0) * (un[4] - 0.5 * (un[1] * un[1] + un[2] * un[2] + un[3] * un[3]) / un[0]);
        if (!(p > 0.0))
            continue;
        Unew[c] = un;
        Wnew[c] = {un[0], un[1] / un[0], un[2] / un[0], un[3] / un[0], p};
        gammaNew[c] = g;
        if (jet)
            Ynew[c] = y;
        done = true;
    }
    // Every new array must be written here too, because accept swaps whole arrays and would
    // otherwise bring back values from an earlier step.
    if (!done) {
        Unew[c] = u;
        Wnew[c] = W[c];
        gammaNew[c] = gamma[c];
        if (jet)
            Ynew[c] = Y[c];
        ++failed;
    }
    // From here on the accepted or retained state in Wnew is used, so the derived values match it
    // in either case. The turbulence update comes last, when those values are in place.
    const Vec5& w = Wnew[c];
    soundNew[c] = std::sqrt(gammaNew[c] * w[4] / w[0]);
    if (viscous) {
        const double rMix = jet ? Ynew[c] * jetR + (1.0 - Ynew[c]) * kAirGasConstant : kAirGasConstant;
        muNew[c] = airViscosityPaS(w[4] / (w[0] * rMix));
    }
    if (turb)
        turb->finishAt(*this, c, dNu);
}

// Adds up the squared relative changes that the last finishing pass stored, with the core block's
// cells apart from the others. These are plain sums; no mean or root is taken. The loops run on
// one thread in a fixed order, so rounding is the same for any thread count.
March::Sums March::sums() const
{
    Sums s;
    for (size_t c = 0; c < cells; ++c) {
        if (coreByMesh[c])
            s.core += rmsFlow[c];
        else
            s.main += rmsFlow[c];
    }
    if (jet)
        for (size_t c = 0; c < cells; ++c)
            s.y += rmsExhaust[c];
    if (turb)
        s.nu = turb->rmsSum();
    return s;
}

// Makes the new state the current one by swapping, without copying. It belongs after a finishing
// pass, which has written every cell; the New arrays then hold the previous state until the next
// finish overwrites them. Gradients, fluxes and residuals still belong to the old state and must
// be formed anew.
void March::accept()
{
    std::swap(U, Unew);
    std::swap(W, Wnew);
    std::swap(gamma, gammaNew);
    std::swap(sound, soundNew);
    if (jet)
        std::swap(Y, Ynew);
    if (viscous)
        std::swap(mu, muNew);
    if (turb) {
        std::swap(muT, muTNew);
        turb->accept();
    }
}

}  // namespace thlm::aero3d
