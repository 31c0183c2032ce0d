// The canonical shock cases of the verification self-test: the exact Sod star state, the
// normal-shock jump, and the first-order time-accurate march of the Sod problem on a hand-built
// strip, checked against the exact solution.
#include "app/selftests/flowfield/verification_selftest_parts.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/shock_tube_exact.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// One cell is 1/200 = 0.005 m long. The station lookup, the shock interpolation and the L1 sum all
// convert between index and x with this count.
constexpr int kStripCells = 200;
// At this time the contact has moved to about 0.5 + 0.92745 x 0.2 = 0.685 and the shock to about
// 0.85, so no wave has reached an end wall and the open-tube exact solution still applies.
constexpr double kSodTime = 0.2;
// The diaphragm falls on the face between cells 99 and 100, whose centres are 0.4975 and 0.5025,
// so no cell mixes the two states.
constexpr double kDiaphragm = 0.5;

// The allowance scales with the reference: 7% of 0.42632 accepts roughly 0.3965 to 0.4562. A NaN
// value fails, which is how missing stations are reported.
bool within(double value, double reference, double fraction)
{
    return std::isfinite(value) && std::abs(value - reference) <= fraction * std::abs(reference);
}

// The floor only matters when b is practically zero, where it leaves room for nothing but an equal
// a.
bool relativeMatch(double a, double b, double tolerance)
{
    return std::isfinite(a) && std::isfinite(b) && std::abs(a - b) <= tolerance * std::max(std::abs(b), 1e-300);
}

// The normal shock at Mach 2: the closed-form ratios must carry mass, momentum and total enthalpy
// across the shock unchanged, and the downstream Mach must follow from the downstream state.
void checkNormalShock(bool& ok)
{
    const double g = 1.4;
    const double m1 = 2.0;
    const NormalShockJump j = normalShockJump(m1, g);
    const double rho1 = 1.0, p1 = 1.0;
    const double a1 = std::sqrt(g * p1 / rho1);
    const double u1 = m1 * a1;
    const double rho2 = rho1 * j.densityRatio, p2 = p1 * j.pressureRatio;
    // Velocity behind the shock comes from continuity, so mass is conserved by construction and
    // only momentum, enthalpy and temperature test the closed-form ratios.
    const double u2 = rho1 * u1 / rho2;
    const double h1 = g / (g - 1.0) * p1 / rho1 + 0.5 * u1 * u1;
    const double h2 = g / (g - 1.0) * p2 / rho2 + 0.5 * u2 * u2;
    const double t2OverT1 = (p2 / rho2) / (p1 / rho1);
    // For Mach 2 the ratios are 4.5 in pressure and 2.6667 in density. Momentum is then 5.6 + 1 =
    // 6.6 ahead and 2.1 + 4.5 = 6.6 behind, and total enthalpy is 3.5 + 2.8 = 6.3 against 5.90625
    // + 0.39375 = 6.3.
    const bool rh = relativeMatch(rho1 * u1 * u1 + p1, rho2 * u2 * u2 + p2, 1e-9) && relativeMatch(h1, h2, 1e-9)
                    && relativeMatch(j.temperatureRatio, t2OverT1, 1e-9) && std::isfinite(j.pressureRatio)
                    && std::isfinite(j.densityRatio) && std::isfinite(j.temperatureRatio);
    reportCheck(ok, QStringLiteral("normal-shock pressure/density/temperature ratios satisfy RH relations"), rh);
    // This Mach number uses only the downstream state, so it is independent of the one in the
    // jump: 0.8874 / 1.5370 = 0.5774.
    const double m2FromState = u2 / std::sqrt(g * p2 / rho2);
    reportCheck(ok, QStringLiteral("normal-shock downstream Mach is subsonic per RH relations"),
                j.downstreamMach > 0.0 && j.downstreamMach < 1.0 && relativeMatch(j.downstreamMach, m2FromState, 1e-9));
}

// The strip stores its cells by rising i, so the filtered row runs in x and row[i] has its centre
// at (i + 0.5) / 200. A state vector shorter than the mesh gives a short row, which the caller
// detects by its size.
std::vector<EulerPrimitiveState> lowerRow(const FlowfieldMesh& mesh, const std::vector<EulerConservedState>& u, double gamma)
{
    std::vector<EulerPrimitiveState> row;
    for (std::size_t k = 0; k < mesh.cells.size() && k < u.size(); ++k)
        if (mesh.cells[k].j == 0)
            row.push_back(conservedToPrimitive(u[k], gamma));
    return row;
}

double totalMass(const std::vector<EulerConservedState>& u, const std::vector<double>& volume)
{
    double m = 0.0;
    for (std::size_t k = 0; k < u.size() && k < volume.size(); ++k)
        m += u[k].rho * volume[k];
    return m;
}

}  // namespace

FlowfieldMesh verificationStripMesh()
{
    FlowfieldMesh m;
    m.valid = true;
    m.statusText = QStringLiteral("hand-built verification strip");
    m.description = QStringLiteral("hand-built verification strip");
    m.domainPreset = QStringLiteral("verification shock tube");
    const int nx = kStripCells;
    const int nr = 2;
    // The rows are 0.005 m high, the same as the axial spacing, so the cells are square.
    const double radii[] = {100.0, 100.005, 100.01};
    m.axialCells = nx;
    m.radialCells = nr;
    m.axialNodes = nx + 1;
    m.radialNodes = nr + 1;
    m.singleBlock = true;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            m.nodes.push_back({static_cast<double>(i) / nx, radii[j], i, j});
    // These indices must mirror the order of the push loops, with j running fastest. With three
    // nodes and two cells per station, node(2, 1) is 7 and cell(2, 1) is 5.
    auto node = [&](int i, int j) { return i * (nr + 1) + j; };
    auto cell = [&](int i, int j) { return i * nr + j; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            // The corners run counter-clockwise in the x-r plane.
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            // This is the flat area in the x-r plane, about 2.5e-5 m2, without the radius that a
            // swept volume would include.
            c.area = (1.0 / nx) * (radii[j + 1] - radii[j]);
            c.x = (i + 0.5) / nx;
            c.r = 0.5 * (radii[j] + radii[j + 1]);
            m.cells.push_back(c);
        }
    // The four edge loops go round the strip counter-clockwise like the cells: left side down,
    // right side up, bottom towards larger x, top back. Each edge also names the one cell it
    // borders.
    for (int j = 0; j < nr; ++j)
        m.boundaryEdges.push_back({node(0, j + 1), node(0, j), FlowfieldBoundaryLabel::Wall, cell(0, j)});
    for (int j = 0; j < nr; ++j)
        m.boundaryEdges.push_back({node(nx, j), node(nx, j + 1), FlowfieldBoundaryLabel::Wall, cell(nx - 1, j)});
    for (int i = 0; i < nx; ++i)
        m.boundaryEdges.push_back({node(i, 0), node(i + 1, 0), FlowfieldBoundaryLabel::Wall, cell(i, 0)});
    for (int i = 0; i < nx; ++i)
        m.boundaryEdges.push_back({node(i + 1, nr), node(i, nr), FlowfieldBoundaryLabel::Wall, cell(i, nr - 1)});
    m.cellCount = nx * nr;
    m.qualityOk = true;
    m.minAreaM2 = m.maxAreaM2 = m.cells.front().area;
    return m;
}

TransientSolveResult runShockTubeVerification(bool& ok)
{
    const ShockTubeExact exact = exactShockTubeSolution();
    const bool finiteStar = std::isfinite(exact.pStar) && std::isfinite(exact.uStar);
    reportCheck(ok, QStringLiteral("exact Riemann star pressure matches literature (0.30313)"),
                finiteStar && std::abs(exact.pStar - 0.30313) <= 2e-4);
    reportCheck(ok, QStringLiteral("exact Riemann star velocity matches literature (0.92745)"),
                finiteStar && std::abs(exact.uStar - 0.92745) <= 2e-4);
    reportCheck(ok, QStringLiteral("exact Riemann star densities match literature (0.42632 / 0.26557)"),
                std::isfinite(exact.rhoStarLeft) && std::isfinite(exact.rhoStarRight)
                    && std::abs(exact.rhoStarLeft - 0.42632) <= 2e-4 && std::abs(exact.rhoStarRight - 0.26557) <= 2e-4);
    checkNormalShock(ok);

    const FlowfieldMesh mesh = verificationStripMesh();
    const EulerConnectivity connectivity = buildEulerConnectivity(mesh);
    // A face with no neighbour is a boundary face. The strip has 2 + 2 at the ends and 200 + 200
    // along the sides, which makes the 404 expected below.
    const auto boundaryFaces = std::count_if(connectivity.faces.begin(), connectivity.faces.end(),
                                             [](const EulerFace& f) { return f.neighbor < 0; });
    reportCheck(ok, QStringLiteral("hand-built shock-tube mesh produces valid connectivity"),
                connectivity.valid && boundaryFaces == 404);

    EulerSolverSettings s;
    s.gamma = exact.gamma;
    // With a gas constant of 1 the temperature is simply p / rho, in keeping with the
    // dimensionless Sod states.
    s.gasConstantJKgK = 1.0;
    s.backend = EulerExecutionBackend::SerialCpu;
    // One state is pushed per cell in mesh order, so initialState lines up with mesh.cells. The
    // march gets an empty FlowfieldSolution, so the Sod states reach it only this way.
    for (const FlowfieldMeshCell& c : mesh.cells) {
        const ShockTubeState& side = c.x < kDiaphragm ? exact.left : exact.right;
        s.initialState.push_back(primitiveToConserved(EulerPrimitiveState{side.rho, side.u, 0.0, side.p}, s.gamma));
    }
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.4;
    t.finalTimeS = kSodTime;
    t.saveEveryN = 60;  // frame 0, every 60th step and the final state: frames for the export manifests
    const TransientSolveResult r = unlessOutOfMemory(solveEulerTransient(mesh, FlowfieldSolution{}, s, t, {}, {}));
    reportCheck(ok, QStringLiteral("Sod transient run marched to the requested time without divergence"),
                r.valid && !r.diverged && !r.blockedBeforeLaunch && r.finalPhysicalTimeS > 0.19
                    && r.finalPhysicalTimeS <= 0.22);

    // The exact solution depends on (x - 0.5) / t, so it is sampled at the time actually reached.
    // The nominal time stands in after a failed run to avoid dividing by zero.
    const double time = r.finalPhysicalTimeS > 0.0 ? r.finalPhysicalTimeS : kSodTime;
    const std::vector<EulerPrimitiveState> row =
        r.frames.empty() ? std::vector<EulerPrimitiveState>{} : lowerRow(mesh, r.frames.back().state, s.gamma);
    // The stations are read only from a full row of 200 cells. Otherwise they return the NaN
    // state, which fails the plateau, fan and end-state checks without an out-of-range read.
    const bool sized = row.size() == static_cast<std::size_t>(kStripCells);
    const EulerPrimitiveState none{std::nan(""), std::nan(""), std::nan(""), std::nan("")};
    // A station maps to the cell that holds it: x = 0.78 gives index 156, whose centre is 0.7825.
    // The clamp keeps x = 1 inside the row.
    auto at = [&](double x) {
        return sized ? row[std::min<std::size_t>(static_cast<std::size_t>(x * kStripCells), row.size() - 1)] : none;
    };
    auto exactAt = [&](double x) { return shockTubeStateAt(exact, (x - kDiaphragm) / time); };

    // Plateau stations sit mid-way between the waves, clear of the first-order smearing.
    const EulerPrimitiveState leftStar = at(0.60);
    reportCheck(ok, QStringLiteral("Sod left-star plateau density/pressure within 7% of exact"),
                within(leftStar.rho, exact.rhoStarLeft, 0.07) && within(leftStar.p, exact.pStar, 0.05));
    const EulerPrimitiveState postShock = at(0.78);
    reportCheck(ok, QStringLiteral("Sod post-shock plateau satisfies exact RH state within 7%"),
                within(postShock.rho, exact.rhoStarRight, 0.07) && within(postShock.p, exact.pStar, 0.05)
                    && within(postShock.ux, exact.uStar, 0.07));
    // At t = 0.2 these stations have (x - 0.5) / t from -0.9 to -0.3, inside the fan that spans
    // about -1.18 to -0.07.
    bool fan = sized;
    for (const double x : {0.32, 0.36, 0.40, 0.44})
        fan = fan && within(at(x).rho, exactAt(x).rho, 0.10) && within(at(x).p, exactAt(x).p, 0.10);
    reportCheck(ok, QStringLiteral("Sod rarefaction profile within 10% of exact"), fan);
    const EulerPrimitiveState rightEnd = sized ? row.back() : none;
    reportCheck(ok, QStringLiteral("Sod undisturbed right state preserved within 2%"),
                std::abs(rightEnd.rho - 0.125) <= 0.0025 && std::abs(rightEnd.p - 0.1) <= 0.002);

    // The shock is where the density falls through the middle of its jump.
    const double exactShock = kDiaphragm + exact.shockSpeed * time;
    // With the exact values this is (0.26557 + 0.125) / 2, about 0.195, below the density on
    // either side of the contact, so the contact is not taken for the shock.
    const double mid = 0.5 * (exact.rhoStarRight + exact.right.rho);
    double captured = -1.0;
    // The scan comes from the undisturbed right end and stops at the first crossing. Its index
    // ends at 1, so row[i - 1] exists, and an empty row leaves the -1 that fails the check.
    for (std::size_t i = row.size(); i-- > 1;)
        if (row[i - 1].rho >= mid && row[i].rho < mid) {
            // Linear interpolation from the centre of cell i - 1. For i = 170 with densities 0.22
            // and 0.17 around 0.195 it gives 0.8475 + 0.5 / 200 = 0.85.
            captured = (static_cast<double>(i) - 0.5) / kStripCells
                       + (row[i - 1].rho - mid) / (row[i - 1].rho - row[i].rho) / kStripCells;
            break;
        }
    reportCheck(ok, QStringLiteral("Sod captured shock position within 0.03 of exact"),
                captured > 0.0 && std::abs(captured - exactShock) <= 0.03);
    // The sum weights each error by the cell length, approximating the integral over the unit
    // tube. It starts as NaN for an incomplete row so that the limit is not met by an empty sum.
    double l1 = sized ? 0.0 : std::nan("");
    for (std::size_t i = 0; sized && i < row.size(); ++i)
        l1 += std::abs(row[i].rho - exactAt((i + 0.5) / kStripCells).rho) / kStripCells;
    reportCheck(ok, QStringLiteral("Sod L1 density error within first-order expectation (< 0.035)"), l1 < 0.035);

    // The same volumes weigh the first and last frames, and the strip is walled all round, so a
    // change in mass can only come from the march itself.
    const std::vector<double> volume = transientCellGeometry(mesh).volume;
    const double m0 = r.frames.empty() ? 0.0 : totalMass(r.frames.front().state, volume);
    const double m1 = r.frames.empty() ? 0.0 : totalMass(r.frames.back().state, volume);
    reportCheck(ok, QStringLiteral("Sod closed-box mass conserved to round-off"),
                m0 > 0.0 && std::abs(m1 - m0) / m0 < 1e-10);
    // The radial velocity is taken over both rows, not just the lower one. Without frames the NaN
    // start fails the check.
    double maxUr = r.frames.empty() ? std::nan("") : 0.0;
    if (!r.frames.empty())
        for (const EulerConservedState& u : r.frames.back().state)
            maxUr = std::max(maxUr, std::abs(u.rhoUr / u.rho));
    reportCheck(ok, QStringLiteral("Sod axisymmetric strip stays one-dimensional (|ur| ~ 0)"), maxUr < 1e-9);
    printText(QStringLiteral("  Sod t=%1 s: L1(rho)=%2  shock x=%3 (exact %4)  rho*L=%5 (exact %6)  rho*R=%7 (exact %8)  "
                             "max|ur|=%9\n")
                  .arg(defaultNumber(r.finalPhysicalTimeS), defaultNumber(l1), defaultNumber(captured),
                       defaultNumber(exactShock), defaultNumber(leftStar.rho), defaultNumber(exact.rhoStarLeft),
                       defaultNumber(postShock.rho), defaultNumber(exact.rhoStarRight), defaultNumber(maxUr)));
    return r;
}

}  // namespace thlm
