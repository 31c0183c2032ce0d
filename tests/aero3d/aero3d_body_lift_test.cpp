// The solid example's body in supersonic flow at a small angle, checked against what the flow can
// know: at Mach 2 nothing the fins or the base do reaches the body ahead of them, so the tube ahead
// of the fins carries with fins what it carries without them, and the body and fins carry with the
// motor's jet what they carry with a sting; the jet changes only the base.
#include "aero3d/load_regions.h"
#include "aero3d/mesh_presets.h"

#include "project/project_json.h"
#include "smallflow/body_flow.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Example {
    BodyProfile body;
    std::vector<VehicleFinPlaced> fins;
    double noseEndM = 0.0;
    double finStartM = 0.0;
    double pressurePa = 0.0;
    double temperatureK = 0.0;
};

const Example& example()
{
    static const Example e = [] {
        Example made;
        QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json"));
        if (!file.open(QIODevice::ReadOnly))
            return made;
        const ProjectData project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
        const VehicleBuild build = buildVehicle(project);
        if (!build.ok)
            return made;
        made.body = bodyProfileOf(build.geometry, 200);
        made.fins.assign(build.geometry.fins.begin(), build.geometry.fins.end());
        made.noseEndM = *std::min_element(made.body.joints.begin(), made.body.joints.end());
        made.finStartM = made.fins.front().rootLeadingEdgeM;
        const AtmosphereState air = standardAtmosphere(project.flight.launchAltitudeM);
        made.pressurePa = air.pressurePa;
        made.temperatureK = air.temperatureK;
        return made;
    }();
    return e;
}

FlowSettings machTwo(const Example& e, bool secondOrder)
{
    FlowSettings s;
    s.mach = 2.0;
    s.alphaRad = 2.0 * kPi / 180.0;
    s.pressurePa = e.pressurePa;
    s.temperatureK = e.temperatureK;
    s.secondOrder = secondOrder;
    s.maxIterations = 1500;
    s.tolerance = 1e-6;
    s.threads = 2;
    return s;
}

double slope(const FlowResult& r, const RegionLoad& load)
{
    return load.normalForceN / (r.dynamicPressurePa * r.referenceAreaM2 * r.alphaRad);
}

}  // namespace

// The smallest preset's counts (17,000 cells) with twelve cells round the half model, so that the
// azimuths lie 15° apart with the fins (at 60° and 180°) or without them, and the fin band's rows up
// to six below the outer boundary. On the preset's own mesh (eight cells round the half, crowded at
// the fins, and six fin rows stretched towards the body and the fin tips, three within a body radius
// of the wall where the body alone has eleven) the tube ahead of the fins carries 2.17 per radian
// with the fins and 0.72 without them: the mesh the fins bring is coarser round the whole body.
TEST(Aero3dBodyLift, TheTubeAheadOfTheFinsCarriesAtMachTwoWhatTheBodyAloneCarries)
{
    const Example& e = example();
    ASSERT_FALSE(e.fins.empty());
    MeshSettings settings = presetMeshSettings(0.25, false);
    settings.azimuthalCells = 12;
    settings.finSpanCells = settings.radialCells - 6;
    settings.finFirstAngleRad = kPi / settings.azimuthalCells;
    const Mesh withFins = buildMesh(e.body, e.fins, settings);
    const Mesh alone = buildMesh(e.body, {}, settings);
    ASSERT_TRUE(withFins.ok) << withFins.message.toStdString();
    ASSERT_TRUE(alone.ok) << alone.message.toStdString();
    for (size_t k = 0; k < alone.azimuths.size(); ++k)
        ASSERT_NEAR(withFins.azimuths[k], alone.azimuths[k], 1e-9);

    const FlowResult r = solveFlow(withFins, machTwo(e, true));
    const FlowResult a = solveFlow(alone, machTwo(e, true));
    ASSERT_TRUE(r.converged) << r.message.toStdString();
    ASSERT_TRUE(a.converged) << a.message.toStdString();
    const LoadRegions finned = loadRegionsOf(r, e.noseEndM, e.finStartM, 0.0);
    const LoadRegions bare = loadRegionsOf(a, e.noseEndM, e.finStartM, 0.0);
    std::printf("Mach 2, 2 deg, C_N per radian: nose %.3f with fins, %.3f alone; tube ahead of the fins %.3f, %.3f\n",
                slope(r, finned.nose), slope(a, bare.nose), slope(r, finned.tubeAhead), slope(a, bare.tubeAhead));
    // Slender-body theory: the nose 2 per radian, the tube none (what this mesh puts there, about
    // 0.3, is its error). Ahead of the fins the two agree to 1 % of the nose's slope on the nose and
    // to 4 % on the tube.
    EXPECT_NEAR(slope(r, finned.nose), slope(a, bare.nose), 0.02);
    EXPECT_NEAR(slope(r, finned.tubeAhead), slope(a, bare.tubeAhead), 0.08);
    EXPECT_NEAR(slope(a, bare.nose), 2.0, 0.3 * 2.0);
    EXPECT_LT(slope(a, bare.tubeAhead), 0.25 * 2.0);
}

namespace {

// The example motor's nozzle exit as its design gives it (exit pressure, temperature, velocity,
// γ and R of the exhaust, exit radius).
FlowSettings::Jet exampleJet(double exitPressureFactor)
{
    FlowSettings::Jet j;
    j.on = true;
    j.exitPressurePa = 129174.0 * exitPressureFactor;
    j.exitTemperatureK = 1073.9;
    j.exitVelocityMS = 1349.5;
    j.gamma = 1.137;
    j.gasConstantJKgK = 208.54;
    return j;
}
constexpr double kExitRadiusM = 0.01062;

double meanBasePressurePa(const FlowResult& r)
{
    double area = 0.0, force = 0.0;
    for (const WallSample& w : r.wallSamples)
        if (w.part == 1) {
            area += w.areaM2;
            force += w.pressurePa * w.areaM2;
        }
    return area > 0.0 ? force / area : 0.0;
}

}  // namespace

// The page capture's mesh with a sting, and the same mesh opened at the nozzle exit and refined
// round the jet as the capture opens it, first order (the second-order march of the jet's edge does
// not hold together on so small a mesh from the free stream): at Mach 2 the nose, body and fins
// carry the same normal force and moment with the jet as with the sting, and the jet changes only
// the base, whose pressure rises with the jet's exit pressure.
TEST(Aero3dBodyLift, AtMachTwoTheJetChangesTheBaseAndNotTheLoadsAheadOfIt)
{
    const Example& e = example();
    ASSERT_FALSE(e.fins.empty());
    MeshSettings stingSettings = presetMeshSettings(0.25, false);
    MeshSettings jetSettings = stingSettings;
    jetSettings.sting = false;
    jetSettings.nozzleExitRadiusM = kExitRadiusM;
    jetSettings.wakeRadialCells = 2 * std::max(jetSettings.wakeRadialCells, 12);
    jetSettings.wakeColumns = static_cast<int>(std::lround(jetSettings.wakeColumns * 2.5));
    const Mesh sting = buildMesh(e.body, e.fins, stingSettings);
    const Mesh open = buildMesh(e.body, e.fins, jetSettings);
    ASSERT_TRUE(sting.ok) << sting.message.toStdString();
    ASSERT_TRUE(open.ok) << open.message.toStdString();

    const double xRef = 0.7;  // about the example's centre of gravity
    FlowSettings s = machTwo(e, false);
    s.momentReferenceXM = xRef;
    s.maxIterations = 2000;
    const FlowResult withSting = solveFlow(sting, s);
    s.jet = exampleJet(1.0);
    const FlowResult withJet = solveFlow(open, s);
    // A plume well underexpanded against the free stream: eight times the exit pressure (and the
    // mass flow), started from the motor's own jet (from the free stream its first iterations
    // cannot be updated).
    s.jet = exampleJet(8.0);
    s.initialState = withJet.cellStates;
    s.initialExhaustFraction = withJet.exhaustFraction;
    const FlowResult withStrongerJet = solveFlow(open, s);
    for (const FlowResult* r : {&withSting, &withJet, &withStrongerJet})
        ASSERT_TRUE(r->converged) << r->message.toStdString();

    // Ahead of the base: the nose, the body and the fins.
    const auto ahead = [&](const FlowResult& r) {
        const LoadRegions l = loadRegionsOf(r, e.noseEndM, e.finStartM, xRef);
        RegionLoad sum;
        for (const RegionLoad* part : {&l.nose, &l.tubeAhead, &l.besideFins, &l.fins}) {
            sum.normalForceN += part->normalForceN;
            sum.momentNm += part->momentNm;
        }
        return sum;
    };
    const RegionLoad a = ahead(withSting);
    const RegionLoad b = ahead(withJet);
    const double qs = withSting.dynamicPressurePa * withSting.referenceAreaM2;
    std::printf("Mach 2, 2 deg, first order: C_N ahead of the base %.5f with the sting, %.5f with the jet; C_m %.5f, "
                "%.5f; base pressure %.0f Pa with the jet, %.0f Pa with eight times its exit pressure (free stream %.0f Pa)\n",
                a.normalForceN / qs, b.normalForceN / qs, a.momentNm / (qs * withSting.referenceLengthM),
                b.momentNm / (qs * withSting.referenceLengthM), meanBasePressurePa(withJet),
                meanBasePressurePa(withStrongerJet), withJet.referencePressurePa);
    EXPECT_NEAR(b.normalForceN, a.normalForceN, 0.01 * std::abs(a.normalForceN));
    EXPECT_NEAR(b.momentNm, a.momentNm, 0.01 * std::abs(a.momentNm));

    // The jet's own effect, on the base. At the motor's exit pressure, 1.3 times the free stream's,
    // the jet's mixing layer draws on the base (here by the scheme's dissipation, as a viscous
    // layer would), and the base pressure falls below the closed base's with the exit pressure up
    // to about twice it; beyond, the plume's growth raises it: eight times the exit pressure gives a
    // higher base pressure and less base drag. The thrust grows by at least the added pressure on
    // the exit.
    EXPECT_GT(meanBasePressurePa(withStrongerJet), meanBasePressurePa(withJet));
    EXPECT_LT(withStrongerJet.parts[1].axialForceN, withJet.parts[1].axialForceN);
    const double exitArea = kPi * kExitRadiusM * kExitRadiusM;
    EXPECT_GT(withStrongerJet.jetThrustN - withJet.jetThrustN, 7.0 * 129174.0 * 0.9 * exitArea);
}
