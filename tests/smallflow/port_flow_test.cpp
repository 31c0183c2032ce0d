// The port flow of a long cylindrical port against the closed forms of flow with normal wall
// injection: mass conservation along the port, the injection mass flux, the Taylor-Culick profile
// and its momentum-flux factor, the head-end pressure against the choked-flow reference and the
// mean Mach number along the port; and the solve's refusals, starts and stops.

#include "smallflow/axisym.h"
#include "smallflow/port_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kGamma = 1.2;
constexpr double kGas = 300.0;
constexpr double kTemperature = 2000.0;
constexpr double kMassFlow = 1.0;
constexpr double kPortRadius = 0.02;
constexpr double kLength = 0.4;
constexpr double kThroatDiameter = 0.02;

// c* of the gas and the choked head-end pressure ṁ·c*/A_t.
double chokedPressure()
{
    const double g = kGamma;
    const double cstar = std::sqrt(kGas * kTemperature / g) / std::pow(2.0 / (g + 1.0), 0.5 * (g + 1.0) / (g - 1.0));
    return kMassFlow * cstar / (0.25 * M_PI * kThroatDiameter * kThroatDiameter);
}

PortGeometry longPort()
{
    PortGeometry g;
    g.portRadius = kPortRadius;
    g.grainLength = kLength;
    g.outerRadius = kPortRadius;
    g.throatDiameter = kThroatDiameter;
    g.expansionRatio = 4.0;
    return g;
}

PortFlowSettings longPortSettings()
{
    PortFlowSettings s;
    s.gamma = kGamma;
    s.gasConstant = kGas;
    s.temperature = kTemperature;
    s.massFlow = kMassFlow;
    s.grainLength = kLength;
    s.pressure = chokedPressure();
    return s;
}

struct Solved {
    FlowfieldMesh mesh;
    PortFlowResult result;
};

const Solved& longPortSolved()
{
    static const Solved solved = [] {
        Solved s;
        s.mesh = portMesh(longPort(), 120, 30);
        s.result = solvePortFlow(s.mesh, longPortSettings());
        return s;
    }();
    return solved;
}

// The mass flow through the cell column whose first centroid is nearest x, over the revolution.
double columnMassFlow(const FlowfieldMesh& mesh, const std::vector<EulerCellState>& cells, double x, double* at)
{
    const int rows = mesh.radialCells;
    int chosen = 0;
    for (int i = 0; i < mesh.axialCells; ++i)
        if (std::abs(mesh.cells[size_t(i * rows)].x - x) < std::abs(mesh.cells[size_t(chosen * rows)].x - x))
            chosen = i;
    const double width = mesh.nodes[size_t((chosen + 1) * mesh.radialNodes)].x - mesh.nodes[size_t(chosen * mesh.radialNodes)].x;
    double flow = 0.0;
    for (int j = 0; j < rows; ++j) {
        const size_t c = size_t(chosen * rows + j);
        flow += 2.0 * M_PI * cells[c].rhoUx * mesh.cells[c].r * mesh.cells[c].area / width;
    }
    *at = mesh.cells[size_t(chosen * rows)].x;
    return flow;
}

TEST(PortFlowLongPort, ConvergesAndConservesMass)
{
    const Solved& s = longPortSolved();
    ASSERT_TRUE(s.mesh.valid) << s.mesh.statusText.toStdString();
    ASSERT_TRUE(s.result.ok) << s.result.message.toStdString();
    EXPECT_TRUE(s.result.converged) << s.result.message.toStdString();
    EXPECT_EQ(s.result.message, QStringLiteral("Converged in %1 iterations.").arg(s.result.iterations));
    EXPECT_GE(s.result.iterations, 21);
    EXPECT_NEAR(s.result.outletMassFlow, kMassFlow, 0.002 * kMassFlow);
    EXPECT_EQ(s.result.injectedMassFlow, kMassFlow);
    EXPECT_EQ(s.result.cells.size(), s.mesh.cells.size());
    // Gas enters uniformly along the bore: the port carries ṁ·x/L.
    for (const double fraction : {0.25, 0.5, 0.75}) {
        double x = 0.0;
        const double flow = columnMassFlow(s.mesh, s.result.cells, fraction * kLength, &x);
        EXPECT_NEAR(flow, kMassFlow * x / kLength, 0.01 * kMassFlow * x / kLength) << "at x = " << x;
    }
}

TEST(PortFlowLongPort, InjectionMassFluxIsTheGrainsFlowOverItsBurningArea)
{
    // The last injecting face ends at or before L, so the burning area is at most 2π·R_p·L.
    const double nominal = kMassFlow / (2.0 * M_PI * kPortRadius * kLength);
    EXPECT_NEAR(nominal, 19.89, 0.005);
    const double flux = longPortSolved().result.injectionMassFlux;
    EXPECT_GE(flux, nominal);
    EXPECT_LE(flux, 1.012 * nominal);
}

TEST(PortFlowLongPort, TaylorCulickProfileAndItsMomentumFluxFactor)
{
    const Solved& s = longPortSolved();
    const PortStation mid = portStationAt(s.mesh, s.result.cells, kGamma, 0.5 * kLength);
    EXPECT_NEAR(mid.portRadius, kPortRadius, 1e-9);
    EXPECT_NEAR(mid.axisVelocity / mid.meanVelocity, 0.5 * M_PI, 0.05 * 0.5 * M_PI);
    EXPECT_LT(mid.culickDeviation, 0.08);
    // (p_A − p_B)/(ρ̄·(u_B² − u_A²)): π²/8 incompressible, 1.223 compressible; plug flow would give 1.
    const PortStation a = portStationAt(s.mesh, s.result.cells, kGamma, 0.25 * kLength);
    const PortStation b = portStationAt(s.mesh, s.result.cells, kGamma, 0.75 * kLength);
    const double rho = 0.5 * (a.meanDensity + b.meanDensity);
    const double factor = (a.meanPressure - b.meanPressure) / (rho * (b.meanVelocity * b.meanVelocity - a.meanVelocity * a.meanVelocity));
    EXPECT_GT(factor, 1.15);
    EXPECT_LT(factor, 1.30);
}

TEST(PortFlowLongPort, HeadEndPressureAndPortMachNumbers)
{
    const Solved& s = longPortSolved();
    const double ratio = s.result.headEndPressure / chokedPressure();
    EXPECT_GE(ratio, 1.000);
    EXPECT_LE(ratio, 1.06);
    EXPECT_NEAR(portStationAt(s.mesh, s.result.cells, kGamma, 0.5 * kLength).mach, 0.0738, 0.05 * 0.0738);
    EXPECT_NEAR(portStationAt(s.mesh, s.result.cells, kGamma, 0.9 * kLength).mach, 0.135, 0.05 * 0.135);
    // Below the subsonic area-Mach number of A_p/A_t = 4 (0.1498), which the port nears at its end.
    EXPECT_GT(s.result.portMaxMach, 0.1498);
}

TEST(PortFlowStart, AnalyticProfilesAndTheNozzleBranches)
{
    const FlowfieldMesh mesh = portMesh(longPort(), 60, 12);
    ASSERT_TRUE(mesh.valid);
    for (const bool uniform : {true, false}) {
        PortFlowSettings s = longPortSettings();
        s.uniformProfile = uniform;
        s.maxIterations = 0;  // the start as it is
        const PortFlowResult r = solvePortFlow(mesh, s);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_FALSE(r.converged);
        const double vw = r.injectionMassFlux / (s.pressure / (kGas * kTemperature));
        const PortStation st = portStationAt(mesh, r.cells, kGamma, 0.5 * kLength);
        // Uniform injection has u = 2·V_w·x/R at every radius; Taylor-Culick only on average.
        EXPECT_NEAR(st.meanVelocity, 2.0 * vw * st.x / kPortRadius, (uniform ? 1e-12 : 5e-3) * st.meanVelocity);
        if (!uniform) {
            EXPECT_LT(st.culickDeviation, 0.01);  // the discrete mean of 12 cells, not the exact one
            // Toward the axis the radial velocity vanishes; toward the wall it tends to −V_w with no axial flow.
            const EulerCellState& axis = r.cells[size_t(30 * 12)];
            const EulerCellState& wall = r.cells[size_t(30 * 12 + 11)];
            EXPECT_LT(std::abs(axis.rhoUr / axis.rho), 0.1 * vw);
            EXPECT_NEAR(wall.rhoUr / wall.rho, -vw, 0.05 * vw);
            EXPECT_LT(wall.rhoUx / wall.rho, 0.15 * std::abs(axis.rhoUx / axis.rho));
        }
        // The exit column starts on the supersonic branch of ε = 4: M 2.47 at γ 1.2 (1-D isentropic).
        const EulerCellState& exit = r.cells[size_t(59 * 12)];
        const axisym::State w = axisym::toPrimitive({exit.rho, exit.rhoUx, exit.rhoUr, exit.rhoE}, kGamma);
        EXPECT_GT(std::hypot(w[1], w[2]) / std::sqrt(kGamma * w[3] / w[0]), 2.2);
    }
}

TEST(PortFlowSolve, RefusesWhatCannotStart)
{
    const FlowfieldMesh mesh = portMesh(longPort(), 30, 6);
    const QString needs = QStringLiteral("The port flow needs a valid mesh, a gas, a mass flow, a temperature and a pressure to start from.");
    const struct {
        const char* what;
        void (*change)(PortFlowSettings&);
    } cases[] = {
        {"gamma 1", [](PortFlowSettings& s) { s.gamma = 1.0; }},
        {"gamma below 1", [](PortFlowSettings& s) { s.gamma = 0.9; }},
        {"gamma NaN", [](PortFlowSettings& s) { s.gamma = std::numeric_limits<double>::quiet_NaN(); }},
        {"no gas constant", [](PortFlowSettings& s) { s.gasConstant = 0.0; }},
        {"negative mass flow", [](PortFlowSettings& s) { s.massFlow = -1.0; }},
        {"NaN temperature", [](PortFlowSettings& s) { s.temperature = std::numeric_limits<double>::quiet_NaN(); }},
        {"zero pressure", [](PortFlowSettings& s) { s.pressure = 0.0; }},
    };
    for (const auto& c : cases) {
        PortFlowSettings s = longPortSettings();
        c.change(s);
        const PortFlowResult r = solvePortFlow(mesh, s);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, needs) << c.what;
        EXPECT_TRUE(r.cells.empty());
    }
    EXPECT_EQ(solvePortFlow(FlowfieldMesh(), longPortSettings()).message, needs);

    PortFlowSettings noBore = longPortSettings();
    noBore.grainLength = -1.0;
    EXPECT_EQ(solvePortFlow(mesh, noBore).message, QStringLiteral("No wall face lies on the port: nothing would enter the domain."));

    // Zero, negative and NaN port geometries give a mesh the solver refuses, never a crash.
    for (const double radius : {0.0, -0.02, std::numeric_limits<double>::quiet_NaN()}) {
        PortGeometry g = longPort();
        g.portRadius = radius;
        const FlowfieldMesh bad = portMesh(g, 30, 6);
        const PortFlowResult r = solvePortFlow(bad, longPortSettings());
        if (!bad.valid) {
            EXPECT_FALSE(r.ok);
        }
    }
}

TEST(PortFlowSolve, TheBurningBoreEndsAtTheGrainLength)
{
    const FlowfieldMesh mesh = portMesh(longPort(), 60, 12);
    // The wall faces, in axial order, with their downstream ends and areas per radian.
    std::vector<std::pair<double, double>> wall;
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges) {
        if (e.label != FlowfieldBoundaryLabel::Wall)
            continue;
        const FlowfieldMeshNode& a = mesh.nodes[size_t(e.node0)];
        const FlowfieldMeshNode& b = mesh.nodes[size_t(e.node1)];
        wall.emplace_back(std::max(a.x, b.x), 0.5 * (a.r + b.r) * std::hypot(b.x - a.x, b.r - a.r));
    }
    std::sort(wall.begin(), wall.end());
    const size_t k = wall.size() / 3;
    double area = 0.0;
    for (size_t i = 0; i <= k; ++i)
        area += wall[i].second;
    PortFlowSettings s = longPortSettings();
    s.grainLength = wall[k].first;  // exactly the end of face k: it injects, face k + 1 does not
    s.maxIterations = 0;
    const PortFlowResult r = solvePortFlow(mesh, s);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.injectionMassFlux, kMassFlow / (2.0 * M_PI * area), 1e-9 * r.injectionMassFlux);
}

TEST(PortFlowSolve, StartingStatesStopsAndTheNotConvergedText)
{
    const FlowfieldMesh mesh = portMesh(longPort(), 30, 6);
    PortFlowSettings s = longPortSettings();
    s.maxIterations = 60;
    const PortFlowResult plain = solvePortFlow(mesh, s);
    ASSERT_TRUE(plain.ok);
    EXPECT_FALSE(plain.converged);
    EXPECT_EQ(plain.iterations, 60);
    EXPECT_EQ(plain.message, QStringLiteral("Not converged in 60 iterations (update %1, outlet over injected mass flow %2).")
                                 .arg(QString::number(plain.update, 'e', 2), QString::number(plain.outletMassFlow, 'f', 4)));

    // A starting state of the wrong size is ignored without a word.
    PortFlowSettings wrong = s;
    wrong.initialState.assign(mesh.cells.size() - 1, {1.0, 0.0, 0.0, 1e6});
    const PortFlowResult same = solvePortFlow(mesh, wrong);
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(same.update, plain.update);
    EXPECT_EQ(same.message, plain.message);

    // One of the right size is taken: the solved field continued is closer to steady.
    PortFlowSettings warm = s;
    for (const EulerCellState& c : plain.cells)
        warm.initialState.push_back({c.rho, c.rhoUx, c.rhoUr, c.rhoE});
    warm.maxIterations = 0;
    const PortFlowResult continued = solvePortFlow(mesh, warm);
    EXPECT_EQ(continued.cells.size(), plain.cells.size());
    EXPECT_EQ(continued.cells[7].rhoUx, plain.cells[7].rhoUx);

    // A stop is an ok, unconverged result with the not-converged text.
    PortFlowSettings stopped = s;
    stopped.progress = [](int k, double) { return k < 50; };
    const PortFlowResult r = solvePortFlow(mesh, stopped);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 50);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Not converged in 50 iterations (update "))) << r.message.toStdString();
    EXPECT_GE(r.elapsedSeconds, 0.0);
}

TEST(PortStation, ColumnsBeyondTheEndsAndUnusableInputs)
{
    const Solved& s = longPortSolved();
    const int rows = s.mesh.radialCells;
    EXPECT_DOUBLE_EQ(portStationAt(s.mesh, s.result.cells, kGamma, -1.0).x, s.mesh.cells.front().x);
    EXPECT_DOUBLE_EQ(portStationAt(s.mesh, s.result.cells, kGamma, 10.0).x,
                     s.mesh.cells[size_t((s.mesh.axialCells - 1) * rows)].x);
    std::vector<EulerCellState> shorter(s.result.cells.begin(), s.result.cells.end() - 1);
    EXPECT_EQ(portStationAt(s.mesh, shorter, kGamma, 0.2).x, 0.0);
    EXPECT_EQ(portStationAt(FlowfieldMesh(), s.result.cells, kGamma, 0.2).meanVelocity, 0.0);
}

} // namespace
} // namespace thlm
