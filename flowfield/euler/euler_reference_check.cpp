/*
 * Derives diagnostics from a solved flow field and writes several of them back into the solver
 * result. Cell states become primitive variables, which are then differentiated in one of two
 * ways: from index neighbours on a single structured block, or from sums over faces otherwise. The
 * nozzle comparison collapses axial columns into averaged stations and tests those against the
 * one-dimensional reference; compareWithQuasi1DReference copies that report into the result. The
 * gradient classifier takes its field from eulerDensityGradientMagnitude and names the place of
 * the largest value. Unusable numbers travel as NaN or infinity, so the finiteness tests and
 * tolerances downstream reject them.
 */
#include "flowfield/euler/euler_reference_check.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_parallel.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Density and pressure must be positive as well as finite, because the sound speed and temperature
// computed later divide by density and take a root of p / rho. The velocities may have either
// sign.
bool physical(const EulerPrimitiveState& w)
{
    return positiveFinite(w.rho) && positiveFinite(w.p) && std::isfinite(w.ux) && std::isfinite(w.ur);
}

// The size match lets one index address both mesh.cells and cellStates. Requiring at least one
// cell each way keeps the division by radialCells in structuredNeighbours defined.
bool derivativesComputable(const FlowfieldMesh& mesh, const EulerSolverResult& r)
{
    return mesh.valid && r.valid && r.cellStates.size() == mesh.cells.size() && r.gamma > 1.0 && mesh.axialCells >= 1
           && mesh.radialCells >= 1;
}

// The cells [0, n) in chunks on the machine's threads; each cell is computed on its own.
void forEachCell(size_t n, const std::function<void(size_t first, size_t last)>& body)
{
    // The count passes through int, so a mesh must have no more cells than an int can hold. Bodies
    // run concurrently and may write only to the elements of their own range; shared inputs must
    // be complete before the call.
    eulerParallelForItems(static_cast<int>(n), [&](int first, int last) {
        body(static_cast<size_t>(first), static_cast<size_t>(last));
    });
}

std::vector<EulerPrimitiveState> primitives(const EulerSolverResult& r, std::vector<char>& ok)
{
    std::vector<EulerPrimitiveState> w(r.cellStates.size());
    // The flags are char and not bool because vector<bool> packs bits: two chunks writing
    // neighbouring flags could then touch the same byte and race.
    ok.assign(r.cellStates.size(), 0);
    forEachCell(w.size(), [&](size_t first, size_t last) {
        for (size_t c = first; c < last; ++c) {
            w[c] = conservedToPrimitive(r.cellStates[c], r.gamma);
            ok[c] = physical(w[c]) ? 1 : 0;
        }
    });
    return w;
}

// The derivative of a cell value along one structured direction: central with two usable
// neighbours, one-sided with one; `missing` when neither or a spacing of 1e-15 or less.
double structuredDerivative(int c, int prev, int next, const std::vector<double>& value, const std::vector<double>& pos,
                            const std::vector<char>& ok, double missing)
{
    // An index of -1 means there is no neighbour on that side. A neighbour with an unphysical
    // state is treated the same way, so its value never enters a difference.
    const bool hasPrev = prev >= 0 && ok[static_cast<size_t>(prev)];
    const bool hasNext = next >= 0 && ok[static_cast<size_t>(next)];
    double num = 0.0;
    double den = 0.0;
    // The central form spans both neighbours and leaves out the cell's own value. With values 1.0,
    // 1.3, 1.4 at positions 0, 1, 2 it gives (1.4 - 1.0) / 2 = 0.2, while the one-sided form
    // towards the next cell would give 0.1.
    if (hasPrev && hasNext) {
        num = value[static_cast<size_t>(next)] - value[static_cast<size_t>(prev)];
        den = pos[static_cast<size_t>(next)] - pos[static_cast<size_t>(prev)];
    } else if (hasNext) {
        num = value[static_cast<size_t>(next)] - value[static_cast<size_t>(c)];
        den = pos[static_cast<size_t>(next)] - pos[static_cast<size_t>(c)];
    } else if (hasPrev) {
        num = value[static_cast<size_t>(c)] - value[static_cast<size_t>(prev)];
        den = pos[static_cast<size_t>(c)] - pos[static_cast<size_t>(prev)];
    } else {
        return missing;
    }
    // Written as a negated comparison so that a NaN spacing is rejected too. Positions must
    // increase with the index: a descending pair has a negative spacing and yields `missing`.
    if (!(den > 1e-15))
        return missing;
    const double d = num / den;
    return std::isfinite(d) ? d : missing;
}

// Flat cell indices of the four index neighbours, -1 where the block ends.
struct Neighbours {
    int prevI, nextI, prevJ, nextJ;
};

// Cells are stored column by column, c = i * radialCells + j, so a step in i moves by a whole
// column and a step in j by one. With 4 axial and 3 radial cells, c = 7 is i = 2, j = 1, and the
// neighbours are 4, 10, 6 and 8. The edge tests stop j from running over into the next column.
Neighbours structuredNeighbours(const FlowfieldMesh& mesh, int c)
{
    const int nR = mesh.radialCells;
    const int nA = mesh.axialCells;
    const int i = c / nR;
    const int j = c % nR;
    return {i > 0 ? c - nR : -1, i < nA - 1 ? c + nR : -1, j > 0 ? c - 1 : -1, j < nR - 1 ? c + 1 : -1};
}

// Linear interpolation of one station member, chosen by the member pointer, so that pressure,
// velocity and Mach share the same code. Stations must be ordered by rising xM. Outside their
// range the end value is held, not extrapolated.
double interpolateStations(const std::vector<FlowfieldStation>& st, double x, double FlowfieldStation::*field)
{
    if (st.empty())
        return kNaN;
    if (x <= st.front().xM)
        return st.front().*field;
    if (x >= st.back().xM)
        return st.back().*field;
    for (size_t k = 1; k < st.size(); ++k)
        if (x <= st[k].xM) {
            const double span = st[k].xM - st[k - 1].xM;
            // Between stations at 0.10 and 0.20, x = 0.13 gives f = 0.3, so values of 2.0 and 3.0
            // yield 2.3.
            const double f = span > 0.0 ? (x - st[k - 1].xM) / span : 1.0;
            return st[k - 1].*field + f * (st[k].*field - st[k - 1].*field);
        }
    // A NaN x fails every comparison above and arrives here, taking the last station's value.
    return st.back().*field;
}

// Infinity stands for an error that cannot be formed, and it fails any `error < band` test. A
// value of 95 against a reference of 100 gives 0.05.
double relativeError(double value, double reference)
{
    if (!std::isfinite(value) || !std::isfinite(reference) || std::fabs(reference) <= 1e-12)
        return kInf;
    return std::fabs(value - reference) / std::fabs(reference);
}

// The report keeps its default ran = false, which is how compareWithQuasi1DReference tells a
// refusal from a comparison that ran and failed its checks. The text becomes the summary shown as
// the status.
NozzleVerificationReport refusal(const char* text)
{
    NozzleVerificationReport report;
    report.summary = QString::fromUtf8(text);
    return report;
}

}  // namespace

std::vector<double> eulerDensityGradientMagnitude(const FlowfieldMesh& mesh, const EulerSolverResult& r)
{
    std::vector<double> out(mesh.cells.size(), kNaN);
    if (!derivativesComputable(mesh, r))
        return out;
    std::vector<char> ok;
    const std::vector<EulerPrimitiveState> w = primitives(r, ok);
    const size_t n = w.size();
    // Index arithmetic holds only if the cells fill one axial-by-radial grid exactly; other meshes
    // go through the face sums below.
    if (mesh.singleBlock && static_cast<int>(n) == mesh.axialCells * mesh.radialCells) {
        // The fields are copied to flat arrays first because structuredDerivative reads
        // neighbours, which may belong to another chunk. This first pass finishes before the
        // second starts reading.
        std::vector<double> rho(n), x(n), rr(n);
        forEachCell(n, [&](size_t first, size_t last) {
            for (size_t c = first; c < last; ++c) {
                rho[c] = w[c].rho;
                x[c] = mesh.cells[c].x;
                rr[c] = mesh.cells[c].r;
            }
        });
        forEachCell(n, [&](size_t first, size_t last) {
            for (int c = static_cast<int>(first); c < static_cast<int>(last); ++c) {
                // An unphysical cell keeps the NaN that `out` was filled with.
                if (!ok[static_cast<size_t>(c)])
                    continue;
                const Neighbours nb = structuredNeighbours(mesh, c);
                // A direction without a usable derivative counts as 0 here, so the other direction
                // still gives a magnitude. On a mesh one cell high the result is simply |d
                // rho/dx|.
                const double dx = structuredDerivative(c, nb.prevI, nb.nextI, rho, x, ok, 0.0);
                const double dr = structuredDerivative(c, nb.prevJ, nb.nextJ, rho, rr, ok, 0.0);
                out[static_cast<size_t>(c)] = std::hypot(dx, dr);
            }
        });
        return out;
    }
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    if (!conn.valid)
        return out;
    // Green-Gauss sums: the gradient of a cell is the sum over its faces of value * normal *
    // length, divided by its planar area. No radius weight enters, since this is a gradient in the
    // x-r plane and not an axisymmetric divergence.
    std::vector<double> gx(n, 0.0), gr(n, 0.0);
    for (const EulerFace& f : conn.faces) {
        if (!(f.length > 0.0) || f.owner < 0 || static_cast<size_t>(f.owner) >= n)
            continue;
        // The face value is the mean of both sides. A boundary face, or one whose neighbour has no
        // finite density, uses the owner's density alone.
        double value = w[static_cast<size_t>(f.owner)].rho;
        if (f.neighbor >= 0 && std::isfinite(w[static_cast<size_t>(f.neighbor)].rho))
            value = 0.5 * (value + w[static_cast<size_t>(f.neighbor)].rho);
        if (!std::isfinite(value))
            continue;
        // The normal points out of the owner, so the same contribution is added there and
        // subtracted from the neighbour. Changing one sign without the other would break the
        // gradient of a uniform field, which must cancel to zero around a closed cell.
        gx[static_cast<size_t>(f.owner)] += value * f.nx * f.length;
        gr[static_cast<size_t>(f.owner)] += value * f.nr * f.length;
        if (f.neighbor >= 0) {
            gx[static_cast<size_t>(f.neighbor)] -= value * f.nx * f.length;
            gr[static_cast<size_t>(f.neighbor)] -= value * f.nr * f.length;
        }
    }
    // The floor on the area prevents a division by zero for a collapsed cell.
    for (size_t c = 0; c < n; ++c)
        out[c] = std::hypot(gx[c], gr[c]) / std::max(mesh.cells[c].area, 1e-30);
    return out;
}

std::vector<double> eulerVorticityMagnitude(const FlowfieldMesh& mesh, const EulerSolverResult& r)
{
    std::vector<double> out(mesh.cells.size(), kNaN);
    if (!derivativesComputable(mesh, r))
        return out;
    std::vector<char> ok;
    const std::vector<EulerPrimitiveState> w = primitives(r, ok);
    const size_t n = w.size();
    if (mesh.singleBlock && static_cast<int>(n) == mesh.axialCells * mesh.radialCells) {
        std::vector<double> ux(n), ur(n), x(n), rr(n);
        forEachCell(n, [&](size_t first, size_t last) {
            for (size_t c = first; c < last; ++c) {
                ux[c] = w[c].ux;
                ur[c] = w[c].ur;
                x[c] = mesh.cells[c].x;
                rr[c] = mesh.cells[c].r;
            }
        });
        forEachCell(n, [&](size_t first, size_t last) {
            for (int c = static_cast<int>(first); c < static_cast<int>(last); ++c) {
                if (!ok[static_cast<size_t>(c)])
                    continue;
                const Neighbours nb = structuredNeighbours(mesh, c);
                // Here `missing` is NaN, unlike in the density gradient: vorticity is a difference
                // of two derivatives, and putting 0 for an absent one would report the other as if
                // it were the whole. Such a cell stays NaN, as do all cells of a mesh one cell
                // high.
                const double durdx = structuredDerivative(c, nb.prevI, nb.nextI, ur, x, ok, kNaN);
                const double duxdr = structuredDerivative(c, nb.prevJ, nb.nextJ, ux, rr, ok, kNaN);
                if (std::isfinite(durdx) && std::isfinite(duxdr))
                    out[static_cast<size_t>(c)] = std::fabs(duxdr - durdx);
            }
        });
        return out;
    }
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    if (!conn.valid)
        return out;
    // sx collects ux * nr and sr collects ur * nx, which after division by the area become d ux/dr
    // and d ur/dx. Only these two of the four velocity derivatives are needed.
    std::vector<double> sx(n, 0.0), sr(n, 0.0);
    // Marks the cells that had at least one usable interior face. A cell reached only through
    // boundary faces would have its derivative built from its own value alone, so it is left NaN.
    std::vector<char> counted(n, 0);
    auto finiteVelocity = [&](size_t c) { return std::isfinite(w[c].ux) && std::isfinite(w[c].ur); };
    for (const EulerFace& f : conn.faces) {
        if (!(f.length > 0.0) || f.owner < 0 || static_cast<size_t>(f.owner) >= n)
            continue;
        const size_t o = static_cast<size_t>(f.owner);
        double ux = w[o].ux;
        double ur = w[o].ur;
        if (f.neighbor >= 0) {
            const size_t b = static_cast<size_t>(f.neighbor);
            // If either side lacks a finite velocity the face is dropped for both cells, before
            // anything is added, which keeps the NaN out of the healthy neighbour's sums.
            if (!finiteVelocity(o) || !finiteVelocity(b))
                continue;
            ux = 0.5 * (ux + w[b].ux);
            ur = 0.5 * (ur + w[b].ur);
            counted[o] = counted[b] = 1;
            sx[b] -= ux * f.nr * f.length;
            sr[b] -= ur * f.nx * f.length;
        }
        sx[o] += ux * f.nr * f.length;
        sr[o] += ur * f.nx * f.length;
    }
    for (size_t c = 0; c < n; ++c) {
        // A boundary face does add a non-finite owner velocity to that owner's sums; this test
        // keeps such a cell at NaN.
        if (!finiteVelocity(c) || !counted[c])
            continue;
        const double v = std::fabs(sx[c] - sr[c]) / std::max(mesh.cells[c].area, 1e-30);
        out[c] = std::isfinite(v) ? v : kNaN;
    }
    return out;
}

// Runs in three stages: refuse unsuitable input, reduce each axial column to one Station, then
// compare the stations with the reference and record named checks. It reads the solver result
// without changing it; the caller stores what it needs.
NozzleVerificationReport verifyNozzleInternal(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                              const EulerSolverResult& r)
{
    if (!r.valid || !r.marched || r.cellStates.size() != mesh.cells.size() || !(r.gamma > 1.0)
        || !(r.gasConstantJKgK > 0.0) || reference.stations.size() <= 1)
        return refusal("Nozzle verification unavailable: needs a marched 2D field, a quasi-1D reference, and a valid gas "
                       "model.");
    if (!mesh.singleBlock)
        return refusal("Nozzle verification unavailable: the full external multiblock domain does not expose a single "
                       "structured nozzle index grid.");
    if (mesh.axialCells < 2 || mesh.radialCells < 1
        || static_cast<int>(mesh.cells.size()) != mesh.axialCells * mesh.radialCells)
        return refusal("Nozzle verification unavailable: degenerate mesh dimensions.");
    // The last reference station sets where the nozzle ends, so its position and the quantities
    // compared at the exit must be usable before any column is read.
    const FlowfieldStation& last = reference.stations.back();
    if (!std::isfinite(last.xM) || !positiveFinite(last.pressurePa) || !std::isfinite(last.velocityMS)
        || !std::isfinite(last.mach))
        return refusal("Nozzle verification unavailable: invalid quasi-1D exit reference.");

    const double gamma = r.gamma;
    const double gas = r.gasConstantJKgK;
    // One axial column of cells reduced to area-weighted means of pressure p, temperature t, Mach
    // and axial velocity. mdot is the column's total flow, not a mean, and nearAxisMach comes from
    // the row j = 0.
    struct Station {
        double x, p, t, mach, ux, mdot, nearAxisMach;
    };
    std::vector<Station> stations;
    const int nR = mesh.radialCells;
    for (int i = 0; i < mesh.axialCells; ++i) {
        const FlowfieldMeshCell& first = mesh.cells[static_cast<size_t>(i * nR)];
        // Columns beyond the reference exit belong to the plume and are left out. The small
        // relative and absolute margins keep a column lying on the exit plane from being lost to
        // rounding.
        if (first.x > last.xM * 1.000000001 + 1e-12)
            continue;
        double sumA = 0, sp = 0, st = 0, sm = 0, su = 0, mdot = 0;
        double firstMach = kNaN;
        for (int j = 0; j < nR; ++j) {
            const size_t c = static_cast<size_t>(i * nR + j);
            const FlowfieldMeshCell& cell = mesh.cells[c];
            const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[c], gamma);
            // An unphysical cell drops out of both the sums and the area, so the means cover the
            // remaining cells. The mass flow is not scaled up for the lost area.
            if (!physical(w))
                continue;
            const auto& nd = mesh.nodes;
            // Nodes 0 and 1 form the inner edge and nodes 2 and 3 the outer one; each edge radius
            // is the mean of its two nodes. The cell then sweeps a ring of area pi * (rTop^2 -
            // rBottom^2): radii 0.01 and 0.02 m give about 9.42e-4 m2. With the node order
            // reversed the area would be negative and the cell skipped.
            const double rBottom = 0.5 * (nd[static_cast<size_t>(cell.nodes[0])].r + nd[static_cast<size_t>(cell.nodes[1])].r);
            const double rTop = 0.5 * (nd[static_cast<size_t>(cell.nodes[2])].r + nd[static_cast<size_t>(cell.nodes[3])].r);
            const double dA = M_PI * (rTop * rTop - rBottom * rBottom);
            const double c2 = gamma * w.p / w.rho;
            const double mach = c2 > 0.0 ? std::hypot(w.ux, w.ur) / std::sqrt(c2) : 0.0;
            // Taken before the area test, so the axis cell supplies its Mach number even if its
            // ring area is not positive.
            if (j == 0)
                firstMach = mach;
            if (!(dA > 0.0))
                continue;
            sumA += dA;
            sp += w.p * dA;
            // Temperature comes from the ideal gas law, T = p / (rho * R).
            st += w.p / (w.rho * gas) * dA;
            sm += mach * dA;
            su += w.ux * dA;
            mdot += w.rho * w.ux * dA;
        }
        if (!(sumA > 0.0))
            continue;
        const double meanMach = sm / sumA;
        // If the axis cell was unphysical, firstMach is still NaN and the column mean takes its
        // place, which keeps the near-axis comparison below finite.
        stations.push_back({first.x, sp / sumA, st / sumA, meanMach, su / sumA, mdot,
                            std::isfinite(firstMach) ? firstMach : meanMach});
    }
    if (stations.size() < 2)
        return refusal("Nozzle verification unavailable: could not extract nozzle stations.");

    NozzleVerificationReport rep;
    rep.ran = true;
    rep.sourceConverged = r.converged;
    // The throat is the station nearest to mesh.throatX. The strict comparison keeps the upstream
    // one of two equally near stations.
    size_t throat = 0;
    double bestDistance = kInf;
    for (size_t k = 0; k < stations.size(); ++k) {
        const double d = std::fabs(stations[k].x - mesh.throatX);
        if (d < bestDistance) {
            bestDistance = d;
            throat = k;
        }
    }
    const Station& exit = stations.back();
    const auto& ref = reference.stations;
    rep.throatMach2d = stations[throat].mach;
    rep.exitPressure2dPa = exit.p;
    rep.exitVelocity2dMS = exit.ux;
    rep.exitMach2d = exit.mach;
    // The last station is a column of cell centres and normally lies short of the exit plane, so
    // the reference is interpolated at that same x. Comparing with the reference's own last
    // station would add the expansion over that distance to the error.
    rep.exitPressureReferencePa = interpolateStations(ref, exit.x, &FlowfieldStation::pressurePa);
    rep.exitVelocityReferenceMS = interpolateStations(ref, exit.x, &FlowfieldStation::velocityMS);
    rep.exitMachReference = interpolateStations(ref, exit.x, &FlowfieldStation::mach);
    rep.inletMassFlowKgS = stations.front().mdot;
    rep.exitMassFlowKgS = exit.mdot;
    // Measured against the inlet flow: 2.00 kg/s in and 1.96 kg/s out give 0.02.
    rep.massImbalanceFraction = std::fabs(rep.inletMassFlowKgS) > 1e-12
                                    ? std::fabs(rep.exitMassFlowKgS - rep.inletMassFlowKgS) / std::fabs(rep.inletMassFlowKgS)
                                    : 0.0;
    for (const Station& s : stations) {
        const double mRef = interpolateStations(ref, s.x, &FlowfieldStation::mach);
        // Stations with a reference Mach of 0.05 or less are skipped, since dividing by a
        // near-zero Mach would let slow chamber flow dominate the maximum.
        if (mRef > 0.05)
            rep.maxNearAxisMachRelError = std::max(rep.maxNearAxisMachRelError, std::fabs(s.nearAxisMach - mRef) / mRef);
    }
    int pRises = 0;
    int tRises = 0;
    for (size_t k = 1; k < stations.size(); ++k) {
        // Only a rise of more than 2% over the previous station counts, which ignores small
        // ripples: 100000 to 101500 Pa passes, 100000 to 102500 Pa is a rise.
        if (stations[k].p > 1.02 * stations[k - 1].p)
            ++pRises;
        if (stations[k].t > 1.02 * stations[k - 1].t)
            ++tRises;
    }
    // One rise is tolerated for each full 20 station intervals. 41 stations allow 2, and 20
    // stations or fewer allow none because the integer division gives 0.
    const int allowed = static_cast<int>((stations.size() - 1) / 20);
    rep.pressureMonotonic = pRises <= allowed;
    rep.temperatureMonotonic = tRises <= allowed;

    const double pErr = relativeError(rep.exitPressure2dPa, rep.exitPressureReferencePa);
    const double vErr = relativeError(rep.exitVelocity2dMS, rep.exitVelocityReferenceMS);
    const double mErr = relativeError(rep.exitMach2d, rep.exitMachReference);
    const double bandMach = std::max(rep.exitMach2d, rep.exitMachReference);
    // In isentropic flow a relative Mach change causes a relative pressure change larger by gamma
    // * M^2 / (1 + (gamma - 1) / 2 * M^2). The band is therefore the 25% Mach tolerance carried
    // over to pressure. For gamma = 1.4, M = 2 gives 0.25 * 5.6 / 1.8 = 0.78; M = 1 gives 0.29,
    // raised to 0.3; M = 3 gives 1.125, cut to 0.8.
    const double rawBand = bandMach > 0.0 ? 0.25 * gamma * bandMach * bandMach / (1.0 + 0.5 * (gamma - 1.0) * bandMach * bandMach)
                                          : 0.25;
    const double pBand = std::clamp(rawBand, 0.3, 0.8);
    const double massBand = r.viscousUsed ? 0.10 : 0.05;
    // Checks must be recorded through this lambda so that the list and the two counters stay in
    // step; allPassed and the summary are computed from the counters.
    auto add = [&](const char* name, bool passed, const QString& detail) {
        rep.checks.push_back({QString::fromUtf8(name), true, passed, detail});
        ++rep.totalCount;
        if (passed)
            ++rep.passedCount;
    };
    add("Throat Mach ~ 1 (sanity)", rep.throatMach2d > 0.6 && rep.throatMach2d < 1.6,
        QStringLiteral("M_throat (2D area-avg) = %1 (expect ~1; band 0.6-1.6)").arg(fixedText(rep.throatMach2d, 3)));
    add("Near-exit static pressure vs quasi-1D", pErr < pBand,
        QStringLiteral("2D %1 Pa vs quasi-1D %2 Pa (rel err %3%, Mach-scaled band %4%)")
            .arg(generalText(rep.exitPressure2dPa, 4), generalText(rep.exitPressureReferencePa, 4),
                 fixedOrNa(pErr * 100.0, 1), fixedText(pBand * 100.0, 0)));
    add("Near-exit axial velocity vs quasi-1D", vErr < 0.2,
        QStringLiteral("2D %1 m/s vs quasi-1D %2 m/s (rel err %3%, band 20%)")
            .arg(fixedText(rep.exitVelocity2dMS, 1), fixedText(rep.exitVelocityReferenceMS, 1), fixedOrNa(vErr * 100.0, 1)));
    add("Near-exit Mach vs quasi-1D", mErr < 0.25,
        QStringLiteral("2D %1 vs quasi-1D %2 (rel err %3%, band 25%)")
            .arg(fixedText(rep.exitMach2d, 3), fixedText(rep.exitMachReference, 3), fixedOrNa(mErr * 100.0, 1)));
    add("Mass conservation inlet->exit", rep.massImbalanceFraction < massBand,
        QStringLiteral("inlet %1 kg/s, exit %2 kg/s (imbalance %3%, band %4%)")
            .arg(fixedText(rep.inletMassFlowKgS, 4), fixedText(rep.exitMassFlowKgS, 4),
                 fixedText(rep.massImbalanceFraction * 100.0, 1), fixedText(massBand * 100.0, 0)));
    add("Static pressure falls chamber->exit", rep.pressureMonotonic,
        rep.pressureMonotonic ? QStringLiteral("monotonic within tolerance")
                              : QStringLiteral("non-monotonic pressure (shock / under-resolution?)"));
    add("Static temperature falls chamber->exit", rep.temperatureMonotonic,
        rep.temperatureMonotonic ? QStringLiteral("monotonic within tolerance")
                                 : QStringLiteral("non-monotonic temperature (shock / under-resolution?)"));
    add("Near-axis Mach vs quasi-1D", rep.maxNearAxisMachRelError < 0.35,
        QStringLiteral("max near-axis (first-cell) Mach rel err %1% (band 35%)")
            .arg(fixedText(rep.maxNearAxisMachRelError * 100.0, 1)));
    // Convergence does not enter allPassed. A non-converged solve can pass everything and is
    // marked only by sourceConverged, a warning and the suffix in the summary.
    rep.allPassed = rep.totalCount > 0 && rep.passedCount == rep.totalCount;
    if (!r.converged)
        rep.warnings.push_back(QStringLiteral("Solve is non-converged - verification is provisional, not final."));
    if (stations.size() < 40 || mesh.radialCells <= 15)
        rep.warnings.push_back(QStringLiteral("Coarse nozzle mesh (%1 axial nozzle stations, %2 radial cells) - results may "
                                              "be mesh-sensitive; refine before design use.")
                                   .arg(stations.size())
                                   .arg(mesh.radialCells));
    if (rep.maxNearAxisMachRelError > 0.35)
        rep.warnings.push_back(QStringLiteral("Large 2D-vs-quasi-1D centerline difference - possible under-resolution or "
                                              "strong 2D effects; treat as mesh-sensitive."));
    // The warning count is read here, so warnings must be added before this point to be included.
    rep.summary = QStringLiteral("Nozzle verification: %1/%2 checks passed%3%4")
                      .arg(rep.passedCount)
                      .arg(rep.totalCount)
                      .arg(r.converged ? QString() : QStringLiteral(" (provisional - non-converged)"),
                           rep.warnings.empty() ? QString()
                                                : QStringLiteral(", %1 warning(s)").arg(rep.warnings.size()));
    return rep;
}

// Fills the reference side first, then the 2D side if verifyNozzleInternal ran. When it refuses,
// the reference values stay available and its summary explains the gap.
void compareWithQuasi1DReference(EulerSolverResult& r, const FlowfieldMesh& mesh, const FlowfieldSolution& reference)
{
    Quasi1dReferenceComparison& q = r.quasi1dReference;
    q.label = QStringLiteral("quasi-1D inviscid isentropic reference");
    q.interpretationNote = QStringLiteral(
        "Quasi-1D reference is an inviscid isentropic sanity check. Agreement does not validate the CFD solution; "
        "disagreement may indicate boundary, mesh, convergence, gas-property, or model-assumption issues.");
    if (!reference.valid || reference.stations.empty()) {
        q.available = false;
        q.applicable = false;
        q.applicability = QStringLiteral("reference not applicable: quasi-1D solution is unavailable");
        return;
    }
    const FlowfieldStation& last = reference.stations.back();
    q.available = true;
    q.exitMachReference = last.mach;
    q.exitPressureReferencePa = last.pressurePa;
    q.exitTemperatureReferenceK = last.temperatureK;
    q.exitDensityReferenceKgM3 = last.densityKgM3;
    q.exitVelocityReferenceMS = last.velocityMS;
    q.massFlowReferenceKgS = reference.massFlowKgS;
    // Viscous or turbulent fields break the isentropic assumption. The comparison is still carried
    // out for them, but its note is worded as informational only.
    q.applicable = !r.viscousUsed && r.turbulenceModelUsed == FlowfieldTurbulenceModel::None;
    q.applicability = q.applicable ? QStringLiteral("applicable as a sanity check for this inviscid, adiabatic "
                                                    "frozen-gamma case")
                                   : QStringLiteral("reference not applicable as a pass/fail check: the solved field "
                                                    "includes viscous or turbulence-model terms");
    const NozzleVerificationReport rep = verifyNozzleInternal(mesh, reference, r);
    if (!rep.ran) {
        q.comparison2dAvailable = false;
        q.comparisonStatus = rep.summary.isEmpty()
                                 ? QStringLiteral("2D comparison unavailable: internal nozzle verification did not run")
                                 : rep.summary;
        return;
    }
    q.comparison2dAvailable = true;
    q.comparisonStatus = rep.summary.isEmpty() ? QStringLiteral("2D near-exit comparison available") : rep.summary;
    q.exitMach2d = rep.exitMach2d;
    q.exitPressure2dPa = rep.exitPressure2dPa;
    // These errors use the last reference station, whereas the report's checks interpolate at the
    // last 2D station, so the two figures can differ slightly. With a reference Mach of 1e-9 or
    // less, or a reference pressure of 1 Pa or less, the division is skipped and the field keeps
    // its earlier value.
    if (std::fabs(q.exitMachReference) > 1e-9)
        q.exitMachRelativeError = std::fabs(q.exitMach2d - q.exitMachReference) / std::fabs(q.exitMachReference);
    if (std::fabs(q.exitPressureReferencePa) > 1.0)
        q.exitPressureRelativeError =
            std::fabs(q.exitPressure2dPa - q.exitPressureReferencePa) / std::fabs(q.exitPressureReferencePa);
    q.nozzleMassImbalanceFraction = rep.massImbalanceFraction;
    q.areaMachAgreementNote =
        QStringLiteral("Area-Mach agreement: %1% Mach, %2% pressure — %3")
            .arg(fixedText(q.exitMachRelativeError * 100.0, 1), fixedText(q.exitPressureRelativeError * 100.0, 1),
                 q.applicable ? QStringLiteral("isentropic area-Mach sanity check (necessary, not sufficient; not "
                                               "validation)")
                              : QStringLiteral("informational only (quasi-1D is not a valid reference for a "
                                               "viscous/turbulent field)"));
}

// Finds the cell with the largest density gradient, names its region from position and indices,
// then decides whether the peak may be an effect of the boundary. A boundary-driven peak also adds
// a warning to the result.
void classifyDensityGradientLocation(EulerSolverResult& r, const FlowfieldMesh& mesh,
                                     const std::vector<FlowfieldStation>& stations)
{
    if (!mesh.valid || !r.valid || r.cellStates.size() != mesh.cells.size())
        return;
    const double xe = stations.empty() ? kNaN : stations.back().xM;
    const double re = stations.empty() ? kNaN : stations.back().wallRadiusM;
    // D is the exit diameter, the length unit for the distance tests below; 0 marks an unknown
    // exit.
    const double D = positiveFinite(re) ? 2.0 * re : 0.0;
    const bool exitKnown = std::isfinite(xe) && D > 0.0;
    const std::vector<double> grad = eulerDensityGradientMagnitude(mesh, r);
    int best = -1;
    for (size_t c = 0; c < grad.size(); ++c) {
        if (!std::isfinite(grad[c]))
            continue;
        if (best < 0 || grad[c] > grad[static_cast<size_t>(best)])
            best = static_cast<int>(c);
        // Raises the plume maximum over cells downstream of the exit and never lowers a value
        // already stored in the result.
        if (exitKnown && mesh.cells[c].x > xe)
            r.maxPlumeDensityGradientKgM4 = std::max(r.maxPlumeDensityGradientKgM4, grad[c]);
    }
    if (best < 0)
        return;
    const FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(best)];
    const int i = cell.i;
    const int j = cell.j;
    const int J = mesh.radialCells >= 3 ? mesh.radialCells - 2 : 0;
    const int I = mesh.axialCells >= 3 ? mesh.axialCells - 2 : 0;
    QString region;
    double d = 0.0;
    if (exitKnown) {
        // The order decides overlapping cases: the lip test comes first because its zone reaches
        // both sides of the exit plane. With an exit radius of 0.05 m at x = 0.2 m it covers x
        // from 0.17 to 0.23 m and r from 0.035 m outwards. Cells upstream of the exit that are not
        // near the lip leave `region` empty for the block below.
        if (std::fabs(cell.x - xe) <= 0.3 * D && cell.r >= 0.7 * re)
            region = QStringLiteral("nozzle exit lip / shear-layer start");
        else if (cell.x > xe && j >= J)
            region = QStringLiteral("external/farfield boundary");
        else if (cell.x > xe && i >= I)
            region = QStringLiteral("downstream outlet boundary");
        else if (cell.x > xe)
            region = QStringLiteral("plume / shock-cell region");
        d = D;
    } else {
        // Without an exit, the distance from x = 0 to the last station serves as the length scale.
        // std::max returns its first argument when that is NaN, so the finiteness test after it is
        // what catches an empty station list.
        d = std::max(std::fabs(xe), 1e-9);
        if (!std::isfinite(d))
            d = 1e-9;
    }
    // Reached for cells inside the nozzle, or for any cell when the exit is unknown. The throat
    // test precedes the row and column tests, so a peak at the throat wall is reported as throat.
    if (region.isEmpty()) {
        if (std::isfinite(mesh.throatX) && std::fabs(cell.x - mesh.throatX) <= 0.25 * d)
            region = QStringLiteral("throat");
        else if (j < J) {
            if (j < 1)
                region = QStringLiteral("axis / centerline");
            else if (i < 1)
                region = QStringLiteral("chamber/inlet boundary");
            else if (i < I)
                region = QStringLiteral("internal nozzle core");
            else
                region = exitKnown ? QStringLiteral("near nozzle exit") : QStringLiteral("outlet boundary");
        } else {
            region = QStringLiteral("nozzle wall");
        }
    }
    // The decision reads the label text itself, so rewording a region name above can change
    // whether it counts as boundary-driven.
    const bool labelBoundary = region.contains(QLatin1String("boundary")) || region.contains(QLatin1String("wall"))
                               || region.contains(QLatin1String("lip"));
    bool boundaryDriven = labelBoundary;
    if (mesh.singleBlock) {
        // Applies the edge margins by index, whatever the label says. A peak in row 0 is thus
        // boundary-driven on a single block, although "axis / centerline" contains none of the
        // three words.
        const bool inside = i > 0 && i < mesh.axialCells - 2 && j > 0 && j < mesh.radialCells - 2;
        boundaryDriven = !inside || labelBoundary;
    } else if (exitKnown && cell.x <= xe - 0.75 * D) {
        boundaryDriven = true;
    }
    DensityGradientDiagnostic& g = r.densityGradientDiagnostic;
    g.available = true;
    g.maxGradientKgM4 = grad[static_cast<size_t>(best)];
    g.xM = cell.x;
    g.rM = cell.r;
    g.region = region;
    g.nearComputationalBoundary = boundaryDriven;
    g.interpretation = boundaryDriven
                           ? QStringLiteral("Maximum density gradient is near %1. It may be boundary-, lip-, or "
                                            "mesh-corner driven; do not treat it as physical without a larger "
                                            "domain/refinement study.")
                                 .arg(region)
                           : QStringLiteral("Maximum density gradient is in %1. This remains a numerical scalar "
                                            "diagnostic, not validation.")
                                 .arg(region);
    if (boundaryDriven)
        appendEulerWarning(r,
                           QStringLiteral("High density-gradient feature near %1 at x=%2 m, r=%3 m. This may be "
                                          "boundary-driven; compare against a larger domain and refined mesh before "
                                          "interpreting it as plume physics.")
                               .arg(region, generalText(cell.x, 5), generalText(cell.r, 5)),
                           false);
}

// Records the mesh size and resolution beside the result and states that no study was run. The
// spacing and plume extents are copied from the result, so they must be filled in before this
// call. Every call on a valid mesh passes the warning on, however fine the mesh is.
void meshRefinementStudyNote(EulerSolverResult& r, const FlowfieldMesh& mesh)
{
    if (!mesh.valid)
        return;
    MeshRefinementNote& n = r.meshRefinement;
    n.available = true;
    n.cellCount = static_cast<int>(mesh.cells.size());
    n.axialCells = mesh.axialCells;
    n.radialCells = mesh.radialCells;
    n.nearExitAxialSpacingExitDiam = r.nearExitAxialSpacingExitDiam;
    n.nearAxisRadialSpacingExitDiam = r.nearAxisRadialSpacingExitDiam;
    n.plumeLengthExitDiam = r.plumeLengthExitDiamActual;
    n.plumeFarfieldRadiusExitDiam = r.plumeFarfieldRadiusExitDiamActual;
    n.refinementStatus = QStringLiteral("not run: no automated multi-level mesh-refinement study");
    n.recommendation = QStringLiteral(
        "Run at least 2-3 mesh levels with the same case and compare exit pressure, exit Mach, mass flow/thrust "
        "coefficient where available, and density-gradient/shock features. Do not call the result mesh-independent "
        "until changes are below a documented threshold.");
    appendEulerWarning(r,
                       QStringLiteral("No mesh-refinement study is attached to this Flowfield result. Plume, shock, and "
                                      "density-gradient features require a refinement study before they are treated as "
                                      "mesh-independent."),
                       false);
}

}  // namespace thlm
