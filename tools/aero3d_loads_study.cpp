// One inviscid 3-D solve of a project's vehicle on a preset mesh, its wall loads split into the
// nose, the tube ahead of the fins, the body beside them, the fins and the base: the driver of the
// studies of the body's lift ahead of the fins and of the motor jet's effect on the loads.
//
//   build/app/thlm_aero3d_loads_study examples/solid_rocket_knsb.json factor=0.5 mach=2 alpha=2 order=2 jet=1
//
// Keys: factor (the preset's scale, 0.5 Coarse), mach, alpha (degrees), order (1 or 2), jet (1: the
// nozzle opened and the motor's jet let in, the mesh refined round it as the capture refines it),
// base (1: the real base without the jet), fins (0: the body alone), azimuths (1: the azimuthal
// cells even round the body, fins or not), finSpanCells, radialCells, azimuthalCells (the preset's
// counts overridden), iterations, tolerance, threads, exitPressure (a factor on the jet's exit
// pressure), bins (the body's normal force in that many equal bins along it), rows (1: print the
// row heights and the azimuths round the tube), restart (1: a second-order solve from the converged
// first-order one), rampFrom (a jet solve started from the one with this factor on the exit
// pressure).
#include "aero3d/flight_instants.h"
#include "aero3d/load_regions.h"
#include "aero3d/mesh_presets.h"
#include "engine/engine_solve.h"
#include "project/project_json.h"
#include "smallflow/body_flow.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

constexpr double kPi = 3.14159265358979323846;

double option(const std::map<std::string, std::string>& options, const char* key, double fallback)
{
    const auto it = options.find(key);
    return it == options.end() ? fallback : std::atof(it->second.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s project.json [key=value ...]\n", argv[0]);
        return 2;
    }
    std::map<std::string, std::string> options;
    for (int a = 2; a < argc; ++a) {
        const std::string text = argv[a];
        const size_t eq = text.find('=');
        if (eq != std::string::npos)
            options[text.substr(0, eq)] = text.substr(eq + 1);
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const ProjectData project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok) {
        std::fprintf(stderr, "the vehicle does not build\n");
        return 1;
    }
    const double factor = option(options, "factor", 0.25);
    const bool jetOn = option(options, "jet", 0) != 0.0;
    const bool realBase = option(options, "base", 0) != 0.0;
    const bool withFins = option(options, "fins", 1) != 0.0;
    const int threads = static_cast<int>(option(options, "threads", 6));

    const BodyProfile body = bodyProfileOf(build.geometry, 200);
    std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    const double noseEnd = body.joints.empty() ? 0.0 : *std::min_element(body.joints.begin(), body.joints.end());
    const double finStart = fins.empty() ? body.length : fins.front().rootLeadingEdgeM;
    if (!withFins)
        fins.clear();
    // The moment about the centre of gravity at lift-off, as the card's solves take it.
    const EngineSolveResult motor = solveEngine(project, nullptr, nullptr);
    const double xRef = option(options, "xref", vehicleMassAt(build, motor, 0.0).cgM);

    MeshSettings meshSettings = presetMeshSettings(factor, false);
    meshSettings.finSpanCells = static_cast<int>(option(options, "finSpanCells", meshSettings.finSpanCells));
    meshSettings.radialCells = static_cast<int>(option(options, "radialCells", meshSettings.radialCells));
    meshSettings.azimuthalCells = static_cast<int>(option(options, "azimuthalCells", meshSettings.azimuthalCells));
    if (option(options, "azimuths", 0) != 0.0)
        meshSettings.finFirstAngleRad = kPi / meshSettings.azimuthalCells;
    FlowSettings::Jet jet;
    if (jetOn || realBase) {
        double exitRadius = 0.0;
        QString error;
        EngineSolveResult copy = motor;
        if (!motorJet(copy, -1.0, jet, exitRadius, error)) {
            std::fprintf(stderr, "no jet: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        jet.exitPressurePa *= option(options, "exitPressure", 1.0);
        // The capture's opening of the base: the card's setup, then refined round the jet.
        meshSettings.nozzleExitRadiusM = exitRadius;
        meshSettings.sting = false;
        meshSettings.wakeRadialCells = std::max(meshSettings.wakeRadialCells, 12);
        meshSettings.wakeColumns = static_cast<int>(std::lround(meshSettings.wakeColumns * 2.5));
        meshSettings.wakeRadialCells *= 2;
        jet.on = jetOn;
    }
    const Mesh mesh = buildMesh(body, fins, meshSettings);
    if (!mesh.ok) {
        std::fprintf(stderr, "mesh: %s\n", mesh.message.toLocal8Bit().constData());
        return 1;
    }

    if (option(options, "rows", 0) != 0.0) {
        // The row heights and the azimuths round the tube half-way along it.
        int column = 0;
        while (column + 1 < mesh.columns && mesh.nodes[static_cast<size_t>(column)].x < 0.5 * (noseEnd + finStart))
            ++column;
        const Vec3& wall = mesh.nodes[static_cast<size_t>(column)];
        const double r0 = std::hypot(wall.y, wall.z);
        std::printf("rows at x = %.3f m (height of each row node, and the ratio of each row to the one below):\n",
                    wall.x);
        double last = 0.0, below = 0.0;
        for (int j = 1; j <= mesh.rows; ++j) {
            const Vec3& p = mesh.nodes[static_cast<size_t>(column + (mesh.columns + 1) * j)];
            const double h = std::hypot(p.y, p.z) - r0;
            std::printf("  %2d %.5f m (%.2f)\n", j, h, below > 0.0 ? (h - last) / below : 0.0);
            below = h - last;
            last = h;
        }
        std::printf("azimuths, deg:");
        for (double a : mesh.azimuths)
            std::printf(" %.1f", a * 180.0 / kPi);
        std::printf("\n");
    }
    const AtmosphereState air = standardAtmosphere(project.flight.launchAltitudeM);
    FlowSettings s;
    s.mach = option(options, "mach", 2.0);
    s.alphaRad = option(options, "alpha", 2.0) * kPi / 180.0;
    s.pressurePa = air.pressurePa;
    s.temperatureK = air.temperatureK;
    s.momentReferenceXM = xRef;
    s.secondOrder = option(options, "order", 2) > 1.5;
    s.maxIterations = static_cast<int>(option(options, "iterations", resolutionPreset(factor).iterationLimit));
    s.tolerance = option(options, "tolerance", 1e-6);
    s.threads = threads;
    s.jet = jet;
    // restart=1: a second-order solve started from the converged first-order one.
    FlowResult first;
    if (s.secondOrder && option(options, "restart", 0) != 0.0) {
        FlowSettings f = s;
        f.secondOrder = false;
        first = solveFlow(mesh, f);
        std::printf("first order: %s\n", first.message.toLocal8Bit().constData());
        if (first.ok) {
            s.initialState = first.cellStates;
            s.initialExhaustFraction = first.exhaustFraction;
            s.firstOrderIterations = 0;
        }
    }
    // rampFrom=f: started from the converged solve with the jet's exit pressure at f times the
    // motor's.
    if (jetOn && options.count("rampFrom")) {
        FlowSettings f = s;
        f.jet.exitPressurePa = jet.exitPressurePa / option(options, "exitPressure", 1.0) * option(options, "rampFrom", 1.0);
        const FlowResult from = solveFlow(mesh, f);
        std::printf("from exit pressure %.0f Pa: %s\n", f.jet.exitPressurePa, from.message.toLocal8Bit().constData());
        if (from.ok) {
            s.initialState = from.cellStates;
            s.initialExhaustFraction = from.exhaustFraction;
        }
    }
    const FlowResult r = solveFlow(mesh, s);
    std::printf("factor %.3f, %zu cells, Mach %.2f, %.1f deg, order %d, %s%s%s; x_ref %.4f m, nose to %.4f m, fins "
                "from %.4f m\n%s\n",
                factor, mesh.cells.size(), s.mach, s.alphaRad * 180.0 / kPi, s.secondOrder ? 2 : 1,
                jetOn ? "jet" : realBase ? "real base" : "sting", withFins ? "" : ", no fins",
                option(options, "azimuths", 0) != 0.0 ? ", even azimuths" : "", xRef, noseEnd, finStart,
                r.message.toLocal8Bit().constData());
    if (!r.ok)
        return 1;
    const LoadRegions regions = loadRegionsOf(r, noseEnd, finStart, xRef);
    const double qs = r.dynamicPressurePa * r.referenceAreaM2;
    const double qsl = qs * r.referenceLengthM;
    const auto line = [&](const char* name, const RegionLoad& load) {
        std::printf("  %-12s C_N/alpha %7.3f /rad  C_m/alpha %8.3f /rad  C_A %7.4f\n", name,
                    load.normalForceN / qs / s.alphaRad, load.momentNm / qsl / s.alphaRad, load.axialForceN / qs);
    };
    line("nose", regions.nose);
    line("tube ahead", regions.tubeAhead);
    line("beside fins", regions.besideFins);
    line("fins", regions.fins);
    line("base", regions.base);
    line("total", regions.total);
    double baseArea = 0.0, basePressure = 0.0;
    for (const WallSample& w : r.wallSamples)
        if (w.part == 1) {
            baseArea += w.areaM2;
            basePressure += (w.pressurePa - r.referencePressurePa) * w.areaM2;
        }
    if (baseArea > 0.0)
        std::printf("  base pressure %.1f Pa above the free stream's %.1f Pa (mean over %.6f m2 of the half model)\n",
                    basePressure / baseArea, r.referencePressurePa, baseArea);
    if (r.jetOn)
        std::printf("  jet: exit pressure %.0f Pa, temperature %.1f K, velocity %.1f m/s, gamma %.4f, R %.2f J/(kg K), "
                    "exit radius %.5f m\n",
                    jet.exitPressurePa, jet.exitTemperatureK, jet.exitVelocityMS, jet.gamma, jet.gasConstantJKgK,
                    mesh.nozzleExitRadius);
    if (r.jetOn)
        std::printf("  jet: exit pressure %.0f Pa, mass flow %.4f kg/s, thrust %.1f N, exhaust out %.4f kg/s\n",
                    jet.exitPressurePa, r.jetMassFlowKgS, r.jetThrustN, r.exhaustOutflowKgS);
    std::printf("  C_N %.5f C_m %.5f C_A %.5f x_cp %.4f m\n", r.cn, r.cm, r.ca, r.xcpM);
    // The body's normal force along it, in equal bins from the nose tip to the base.
    const int bins = static_cast<int>(option(options, "bins", 0));
    if (bins > 0) {
        std::vector<double> binForce(static_cast<size_t>(bins), 0.0);
        for (const WallSample& w : r.wallSamples)
            if (w.part == 0) {
                const int b = std::clamp(static_cast<int>(w.centre.x / body.length * bins), 0, bins - 1);
                binForce[static_cast<size_t>(b)] +=
                    2.0 * ((w.pressurePa - r.referencePressurePa) * w.normal.y + w.shearPa.y) * w.areaM2;
            }
        for (int b = 0; b < bins; ++b)
            std::printf("  body from %.3f m: C_N/alpha %7.3f /rad\n", body.length * b / bins,
                        binForce[static_cast<size_t>(b)] / qs / s.alphaRad);
    }
    return 0;
}
