/*
 * Measures how a vehicle's normal-force slope settles as the mesh is refined, beside the slope
 * from the closed-form build-up. The vehicle is built once and its build-up taken at each Mach
 * number; then each factor yields settings, a mesh and one solve per Mach number. The slowest
 * solve of one level predicts the cost of the next, so the factors must ascend. A refused level, a
 * failed mesh or a stop from the callback ends the ladder but keeps the levels already stored. The
 * convergence estimates come last, from the three final levels.
 */
#include "aero3d/mesh_ladder_study.h"

#include "aero3d/flow_result.h"
#include "aero3d/load_regions.h"
#include "aero3d/mesh_presets.h"
#include "smallflow/body_flow.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_stability.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Splits the build-up's slope into body, fins alone and the fins' gain. The angle must not be
// zero, since the body lift divides by it; runMeshLadderStudy turns a zero angle away first.
MeshLadderBuildUp buildUpAt(const VehicleGeometry& geometry, double mach, double alphaRad)
{
    const VehicleStability stability = vehicleStability(geometry, mach, alphaRad);
    MeshLadderBuildUp b;
    b.mach = mach;
    b.cnAlpha = stability.cnAlpha;
    b.xcpM = stability.cpM;
    // The build-up's cross-flow body lift, 1.1 sin²α/α on the planform.
    double planform = 0.0;
    for (const VehicleSection& section : geometry.sections)
        planform += section.planformAreaM2;
    // At 2 degrees 1.1 sin²α/α is about 0.0384, so a planform of ten reference areas gives about
    // 0.38 per radian.
    b.viscousBodyLiftCnAlpha = 1.1 * std::sin(alphaRad) * std::sin(alphaRad) / alphaRad * planform /
                               geometry.referenceAreaM2;
    for (const StabilityPiece& piece : stability.pieces) {
        // A negative finSet marks a piece of the body; any other value indexes geometry.fins.
        if (piece.finSet < 0) {
            b.bodyCnAlpha += piece.cnAlpha;
            continue;
        }
        const VehicleFinPlaced& f = geometry.fins[piece.finSet];
        // Undoes the interference factor in the piece's slope. With radius 0.05 and span 0.10 the
        // factor is 1.333, so a slope of 4.0 splits into 3.0 alone and 1.0 gained.
        const double interference = 1.0 + f.bodyRadiusM / (f.spanM + f.bodyRadiusM);
        const double alone = piece.cnAlpha / interference;
        b.finsAloneCnAlpha += alone;
        b.finGainFromBodyCnAlpha += piece.cnAlpha - alone;
        // Kept out of the other sums, because cnAlpha from the build-up does not hold this lift.
        b.liftOnBodyCnAlpha +=
            alone * slenderBodyInterference(f.bodyRadiusM / (f.spanM + f.bodyRadiusM)).bodyByFins;
    }
    return b;
}

}  // namespace

SlenderBodyInterference slenderBodyInterference(double tau)
{
    SlenderBodyInterference k;
    // The formula divides by tau and by 1 - tau. Both ends, and NaN through the negated tests,
    // return the defaults 1 and 0, which mean no interference.
    if (!(tau > 0.0) || !(tau < 1.0))
        return k;
    const double t2 = tau * tau;
    const double span = 1.0 / tau - tau;
    // For tau = 1/3 this gives about 1.284, and bodyByFins takes the remainder of (4/3)² = 1.778,
    // about 0.493.
    k.finsInBody = (2.0 / kPi) *
                   ((1.0 + t2 * t2) * (0.5 * std::atan(0.5 * span) + 0.25 * kPi) - t2 * (span + 2.0 * std::atan(tau))) /
                   ((1.0 - tau) * (1.0 - tau));
    k.bodyByFins = (1.0 + tau) * (1.0 + tau) - k.finsInBody;
    return k;
}

std::vector<double> doublingFactors(double first, double last)
{
    std::vector<double> factors;
    // Three steps double the factor: 0.5 to 1 gives 0.5, 0.63, 0.794 and 1. The bound of 40 ends
    // the loop even when first is zero or negative and f can never pass last.
    for (int k = 0; k < 40; ++k) {
        const double f = first * std::pow(2.0, k / 3.0);
        // The small slack keeps last itself on the ladder when pow rounds a hair above it.
        if (f > last * (1.0 + 1e-9))
            break;
        factors.push_back(f);
    }
    return factors;
}

MeshLadderStudy runMeshLadderStudy(const ProjectData& project, const MeshLadderSettings& settings,
                                   const std::function<bool(const MeshLadderLevel&, const MeshLadderPoint&)>& onPoint)
{
    MeshLadderStudy study;
    study.alphaDeg = settings.alphaDeg;
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok) {
        study.message = QStringLiteral("The project's vehicle does not build.");
        return study;
    }
    if (settings.factors.empty() || settings.machs.empty() || !(std::abs(settings.alphaDeg) > 0.0)) {
        study.message = QStringLiteral("The study needs at least one mesh level, one Mach number and an angle above 0.");
        return study;
    }
    const double alphaRad = settings.alphaDeg * kPi / 180.0;
    // The build-up uses the full geometry, so it includes the fins even when bodyAlone removes
    // them from the meshes.
    for (double mach : settings.machs)
        study.buildUp.push_back(buildUpAt(build.geometry, mach, alphaRad));
    const BodyProfile body = bodyProfileOf(build.geometry, 200);
    std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    // The stations that split the body's part: the nose's end and the foremost fins' leading edge
    // (the base without fins).
    const double noseEnd = body.joints.empty() ? 0.0 : *std::min_element(body.joints.begin(), body.joints.end());
    // Found before bodyAlone clears the fins, so both kinds of run split the body at the same
    // station and their parts can be compared.
    double finStart = body.length;
    for (const VehicleFinPlaced& f : fins)
        finStart = std::min(finStart, f.rootLeadingEdgeM);
    if (settings.bodyAlone)
        fins.clear();
    const AtmosphereState air = standardAtmosphere(project.flight.launchAltitudeM);
    double lastSeconds = 0.0;  // the slowest solve of the last level
    long long lastWork = 0;
    for (double factor : settings.factors) {
        MeshLadderLevel level;
        level.factor = factor;
        level.settings = presetMeshSettings(factor, false);
        const ResolutionPreset preset = resolutionPreset(factor);
        const MeshCounts counts = meshCountsFor(level.settings);
        level.cells = counts.cells;
        // The time grows with the cells and the iterations the finer mesh needs, about in
        // proportion to its columns.
        const long long work = counts.cells * preset.bodyColumns;
        // The first level always starts, as lastWork is still 0. After it, twice the cells on 1.26
        // times the columns is 2.52 times the work, so solves of 100 s predict about 252 s.
        if (settings.secondsPerSolve > 0.0 && lastWork > 0 &&
            lastSeconds * static_cast<double>(work) / static_cast<double>(lastWork) > settings.secondsPerSolve) {
            study.message = QStringLiteral("Stopped before the level of %1 cells: its solves would take about %2 s each.")
                                .arg(counts.cells)
                                .arg(QString::number(lastSeconds * static_cast<double>(work) / static_cast<double>(lastWork),
                                                     'f', 0));
            break;
        }
        const Mesh mesh = buildMesh(body, fins, level.settings);
        if (!mesh.ok) {
            study.message = QStringLiteral("The mesh of factor %1 could not be made: %2")
                                .arg(QString::number(factor, 'f', 3), mesh.message);
            break;
        }
        study.bodyLengthM = mesh.bodyLength;
        study.referenceLengthM = mesh.referenceLength;
        // The mesh's own count replaces the predicted one, and the refinement ratio below is taken
        // from it. The work estimate stays on predicted counts for both levels it compares.
        level.cells = static_cast<long long>(mesh.cells.size());
        double slowest = 0.0;
        bool stop = false;
        for (double mach : settings.machs) {
            FlowSettings s;
            s.model = FlowModel::Inviscid;
            s.mach = mach;
            s.alphaRad = alphaRad;
            s.pressurePa = air.pressurePa;
            s.temperatureK = air.temperatureK;
            s.maxIterations = preset.iterationLimit;
            s.tolerance = 1e-6;
            s.cfl = 10.0;
            s.threads = settings.threads;
            const FlowResult r = solveFlow(mesh, s);
            MeshLadderPoint p;
            p.mach = mach;
            p.ok = r.ok;
            p.converged = r.converged;
            p.iterations = r.iterations;
            p.seconds = r.seconds;
            p.message = r.message;
            // A failed solve still adds its point, with zero slopes and its message, so that the
            // points keep the order of settings.machs.
            if (r.ok) {
                // Pressure times area turns a force into a coefficient, and the angle turns that
                // into a slope: 70 N over 1000 N at 0.035 rad is 2 per radian.
                const double qs = r.dynamicPressurePa * r.referenceAreaM2;
                p.cnAlpha = r.cn / alphaRad;
                for (const PartLoad& part : r.parts) {
                    const double slope = part.normalForceN / qs / alphaRad;
                    if (part.name.startsWith(QLatin1String("fins")))
                        p.finCnAlpha += slope;
                    else
                        p.bodyCnAlpha += slope;
                }
                const LoadRegions regions = loadRegionsOf(r, noseEnd, finStart, s.momentReferenceXM);
                p.noseCnAlpha = regions.nose.normalForceN / qs / alphaRad;
                p.tubeCnAlpha = regions.tubeAhead.normalForceN / qs / alphaRad;
                p.besideFinsCnAlpha = (regions.besideFins.normalForceN + regions.base.normalForceN) / qs / alphaRad;
                p.xcpM = r.xcpM;
            }
            slowest = std::max(slowest, p.seconds);
            level.points.push_back(p);
            // The callback sees the level with its points so far, before the level joins the
            // study. Returning false ends this level and the ladder, but the point just solved is
            // kept.
            if (onPoint && !onPoint(level, p))
                stop = true;
            if (stop)
                break;
        }
        study.levels.push_back(level);
        lastSeconds = slowest;
        lastWork = work;
        if (stop) {
            study.message = QStringLiteral("Stopped.");
            break;
        }
    }
    // The three finest levels with every solve in hand.
    const size_t n = study.levels.size();
    // An estimate is added for each Mach number even without enough levels, so that estimates and
    // machs share their index; the note then tells why there are no figures.
    for (size_t m = 0; m < settings.machs.size(); ++m) {
        GridConvergenceEstimate e;
        e.note = QStringLiteral("fewer than three levels");
        // A level stopped midway holds fewer points than there are Mach numbers, so each size is
        // checked before indexing.
        if (n >= 3 && study.levels[n - 1].points.size() > m && study.levels[n - 2].points.size() > m &&
            study.levels[n - 3].points.size() > m) {
            const double fine = study.levels[n - 1].points[m].cnAlpha;
            const double medium = study.levels[n - 2].points[m].cnAlpha;
            const double coarse = study.levels[n - 3].points[m].cnAlpha;
            // Cells double per level: the ratio in each direction is the cube root of the cells'.
            study.ratio = std::sqrt(std::cbrt(static_cast<double>(study.levels[n - 1].cells) /
                                              static_cast<double>(study.levels[n - 3].cells)));
            // Extrapolated only in the asymptotic range: outside it, the finest level is the figure.
            e = estimateGridConvergence(fine, medium, coarse, study.ratio);
        }
        study.estimates.push_back(e);
    }
    // One stored level is enough for ok, so a ladder cut short can be ok and still carry the
    // message saying why it ended.
    study.ok = n > 0;
    if (study.ok && study.message.isEmpty())
        study.message = QStringLiteral("Every level solved.");
    return study;
}

}  // namespace thlm::aero3d
