/*
 * Turns the text name of a check into one number read or computed from a finished 3-D case result.
 * aero3dMetric sets the output to NaN, deals with mesh validity, then strips the family prefix and
 * passes the remaining text to the helper for that part of the run. The helpers assign the output
 * only when the name is known and its data exists, so an early return or an unmatched name leaves
 * NaN standing. They return true on every path, so NaN is the one sign of an unanswered name. The
 * result is only read, and no solver runs here.
 */
#include "validation/aero3d_metrics.h"

#include "aero3d/mesh_fins.h"
#include "validation/metric_support.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm::validation {

namespace {

using namespace aero3d;

constexpr double kPi = 3.14159265358979323846;

// An absolute tolerance, for matching a Mach number or angle parsed from a metric name to the one
// stored with a sweep point. Exact equality could miss a value that reached the two sides by
// different arithmetic.
bool near(double a, double b) { return std::abs(a - b) <= 1e-9; }

// The station where the columns of the first fin plate begin: the forward end of its root.
bool firstFinPlateStation(const Aero3dCaseResult& run, double& station)
{
    // A mesh without fin plates has no such station, and the check also makes the front() call
    // below valid.
    if (run.mesh.finPlates.empty())
        return false;
    // The fin records are derived again from the placed fins and the mesh's body length, because
    // the plate itself is only asked for the number of its set. The text of a failure is dropped,
    // since the caller needs only the false.
    std::vector<FinRecord> records;
    QString ignored;
    if (!finRecordsOf(run.fins, run.mesh.bodyLength, records, ignored))
        return false;
    for (const FinRecord& r : records)
        if (r.set == run.mesh.finPlates.front().finSet) {
            // The first record of the plate's set decides; later records of the same set are not
            // looked at.
            station = r.xa;
            return true;
        }
    return false;
}

// The narrowest column that starts or ends at the first fin plate's station. The x nodes are
// those of the body row on the first azimuth, where the sweep shear does not move them.
double finCellWidth(const Aero3dCaseResult& run)
{
    double station = 0.0;
    if (!firstFinPlateStation(run, station))
        return kNaN;
    const Mesh& mesh = run.mesh;
    // NaN stands for "no column found yet" and is also the answer when no node lies on the
    // station.
    double narrowest = kNaN;
    // Column i spans nodes i and i + 1, so the second bound keeps the right-hand node inside the
    // array.
    for (int i = 0; i < mesh.columns && static_cast<std::size_t>(i) + 1 < mesh.nodes.size(); ++i) {
        const double a = mesh.nodes[static_cast<std::size_t>(i)].x;
        const double b = mesh.nodes[static_cast<std::size_t>(i) + 1].x;
        // Both neighbours of the station count: with nodes at 0.95, 0.98 and 1.00 and the station
        // at 0.98, the widths 0.03 and 0.02 give 0.02. The isnan test is needed because std::min
        // would keep a NaN first argument for good.
        if (std::abs(a - station) <= 1e-12 || std::abs(b - station) <= 1e-12)
            narrowest = std::isnan(narrowest) ? b - a : std::min(narrowest, b - a);
    }
    return narrowest;
}

// Reads the mesh measures. An unknown ending leaves the caller's NaN in place.
bool meshMetric(const Aero3dCaseResult& run, const QString& name, double& actual)
{
    const MeshMeasures& m = run.measures;
    QString rest;
    if (name == QLatin1String("cells")) actual = static_cast<double>(run.mesh.cells.size());
    else if (name == QLatin1String("volumeM3")) actual = m.volumeM3;
    else if (name == QLatin1String("bodyWallAreaM2")) actual = m.bodyWallAreaM2;
    else if (name == QLatin1String("finWallAreaM2")) actual = m.finWallAreaM2;
    else if (name == QLatin1String("baseWallAreaM2")) actual = m.baseWallAreaM2;
    else if (name == QLatin1String("negativeVolumes")) actual = m.negativeVolumes;
    else if (name == QLatin1String("closureError")) actual = m.closureError;
    else if (name == QLatin1String("finPlates")) actual = static_cast<double>(run.mesh.finPlates.size());
    else if (textAfter(name, u"finCellWidthM@", rest)) {
        double k = 0.0;
        if (readNumber(rest, k))
            actual = k * finCellWidth(run);
    }
    return true;
}

// Handles three shapes of name: a plain word, a damping value at one Mach number, and a
// coefficient at a Mach number and an angle. The caller has already made sure that a sweep was
// requested.
bool sweepMetric(const SweepResult& sweep, const QString& name, double& actual)
{
    QString rest;
    if (name == QLatin1String("ok")) {
        actual = flag(sweep.ok);
    } else if (name == QLatin1String("converged")) {
        // A count of points, not a yes or no, so a case can demand how many of its points settled.
        actual = static_cast<double>(std::count_if(sweep.points.begin(), sweep.points.end(),
                                                   [](const SweepPoint& p) { return p.converged; }));
    } else if (name == QLatin1String("dampingConverged")) {
        actual = static_cast<double>(
            std::count_if(sweep.dampingConverged.begin(), sweep.dampingConverged.end(), [](unsigned char c) { return c != 0; }));
    } else if (textAfter(name, u"cmq@", rest) || textAfter(name, u"cnq@", rest)) {
        // The damping values run parallel to the Mach list, one for each Mach number. The loop
        // stops at the shorter of the two lists, so a sweep that ended early reads NaN for the
        // rest.
        const std::vector<double>& values = name.startsWith(u"cmq@") ? sweep.cmq : sweep.cnq;
        double mach = 0.0;
        if (readNumber(rest, mach))
            for (std::size_t v = 0; v < sweep.machs.size() && v < values.size(); ++v)
                if (near(sweep.machs[v], mach)) {
                    actual = values[v];
                    break;
                }
    } else {
        const qsizetype at = name.indexOf(QLatin1Char('@'));
        if (at < 0)
            return true;
        // For example, "CN@2,4" gives the value "CN", Mach 2 and an angle of 4 degrees. Anything
        // but exactly two readable numbers leaves NaN.
        const QString value = name.left(at);
        const QStringList args = name.mid(at + 1).split(QLatin1Char(','));
        double mach = 0.0;
        double alpha = 0.0;
        if (args.size() != 2 || !readNumber(args[0], mach) || !readNumber(args[1], alpha))
            return true;
        for (const SweepPoint& p : sweep.points) {
            // A failed point is passed over, so its coefficients never reach a check.
            if (!p.ok || !near(p.mach, mach) || !near(p.alphaDeg, alpha))
                continue;
            if (value == QLatin1String("CN")) actual = p.cn;
            else if (value == QLatin1String("CA")) actual = p.ca;
            else if (value == QLatin1String("xcpM")) actual = p.xcpM;
            else if (value == QLatin1String("iterations")) actual = p.iterations;
            else if (value == QLatin1String("converged")) actual = flag(p.converged);
            // The first good point at this condition settles the answer, even if the value's name
            // was not known.
            break;
        }
    }
    return true;
}

// Compares the jet that the flow solution carried with the exit state it was given and with the
// motor.
bool jetMetric(const Aero3dCaseResult& run, const QString& name, double& actual)
{
    const FlowResult& flow = run.flow;
    // The ratios below divide by jet quantities, so they are formed only when the flow succeeded
    // with its jet on.
    if (!run.jetRequested || !run.flowRequested || !flow.ok || !flow.jetOn)
        return true;
    const FlowSettings::Jet& jet = run.jet;
    // Ideal-gas density at the exit: 90000 Pa, 300 J/(kg K) and 1000 K give 0.3 kg/m3.
    const double rhoE = jet.exitPressurePa / (jet.gasConstantJKgK * jet.exitTemperatureK);
    const double uE = jet.exitVelocityMS;
    // The exit as the mesh represents it, which may differ from the true circle below. The ideal
    // flow and thrust use the meshed area, and the motor's mass flow is scaled by meshed over true
    // area, so a difference in area shows only in meshedAreaRatio.
    const double meshed = run.mesh.nozzleExitArea;
    const double exitArea = kPi * run.jetExitRadiusM * run.jetExitRadiusM;
    // The ideal thrust is momentum flux plus the exit pressure's excess over the free stream,
    // times the meshed area. The two names that subtract 1 are relative errors, with 0 for a
    // perfect match, while the ratios have 1 as their ideal.
    if (name == QLatin1String("massFlowRatio"))
        actual = flow.jetMassFlowKgS / (meshed * rhoE * uE);
    else if (name == QLatin1String("thrustRatio"))
        actual = flow.jetThrustN / (meshed * (rhoE * uE * uE + jet.exitPressurePa - flow.pressurePa));
    else if (name == QLatin1String("exhaustBalance"))
        actual = flow.exhaustOutflowKgS / flow.jetMassFlowKgS - 1.0;
    else if (name == QLatin1String("meshedAreaRatio"))
        actual = meshed / exitArea;
    else if (name == QLatin1String("massFlowVsMotor"))
        actual = flow.jetMassFlowKgS / (meshed * run.motorMassFlowKgS / exitArea) - 1.0;
    else if (name == QLatin1String("thrustN"))
        actual = flow.jetThrustN;
    return true;
}

// Reads the time-accurate march, alone, against the steady flow, or across its step refinement.
bool transientMetric(const Aero3dCaseResult& run, const QString& name, double& actual)
{
    if (!run.transientRequested)
        return true;
    const FlowResult& t = run.transient;
    // Answered before the success test below, so a march that failed reads as a false flag and one
    // that was not requested reads NaN.
    if (name == QLatin1String("valid")) {
        actual = flag(t.ok);
        return true;
    }
    if (!t.ok)
        return true;
    // The comparisons divide by the steady coefficients. Without a good steady flow their names
    // match no branch and stay NaN.
    const bool steady = run.flowRequested && run.flow.ok;
    // The step count is raised to at least 1 so that a march without steps does not divide by
    // zero.
    if (name == QLatin1String("CN")) actual = t.cn;
    else if (name == QLatin1String("CA")) actual = t.ca;
    else if (name == QLatin1String("relaxedFraction")) actual = static_cast<double>(t.relaxedSteps) / std::max(t.steps, 1);
    else if (name == QLatin1String("CNvsSteady") && steady) actual = t.cn / run.flow.cn - 1.0;
    else if (name == QLatin1String("CAvsSteady") && steady) actual = t.ca / run.flow.ca - 1.0;
    else if (name == QLatin1String("refineRatio") && run.refined) {
        // Halving the step shrinks a second-order march's error by 4: the ratio of successive
        // changes then tends to 4.
        const double denominator = run.cnTwiceSteps - run.cnFourSteps;
        // With CN values of 1.00, 1.04 and 1.05 the changes are 0.04 and 0.01 and the ratio is 4.
        // Two finer runs that agree exactly, or a difference that is not finite, give 0 instead.
        actual = denominator != 0.0 && std::isfinite(denominator)
                     ? std::abs((run.cnSteps - run.cnTwiceSteps) / denominator)
                     : 0.0;
    }
    return true;
}

double entry(const std::vector<double>& values, int k) { return entryOrNaN(values, k); }

// Compares each frame of the flight run with two reference solves held in parallel lists: one from
// the free stream at that frame, and one limited to the iterations of an instant. The lists may be
// shorter than the frames, so every loop is bounded by both.
bool flightRunMetric(const Aero3dCaseResult& run, const QString& name, double& actual)
{
    if (!run.flightRunRequested)
        return true;
    const FlightRun& r = run.flightRun;
    const std::vector<FlightFrame>& frames = r.frames;
    const std::size_t n = frames.size();
    const std::vector<double>& check = run.checkCn;
    const std::vector<double>& fresh = run.freshCn;
    QString rest;
    if (name == QLatin1String("ok")) actual = flag(r.ok);
    else if (name == QLatin1String("frames")) actual = static_cast<double>(n);
    else if (name == QLatin1String("converged")) actual = r.convergedFrames;
    else if (name == QLatin1String("carriedInstants")) actual = r.fromInstantBeforeCount;
    else if (name == QLatin1String("mappingError")) actual = run.mappingError;
    else if (name == QLatin1String("liftSign")) actual = run.liftSign;
    else if (name == QLatin1String("liftInstants")) actual = run.liftInstants;
    else if (name == QLatin1String("cnMismatch")) {
        // The worst error, each frame relative to its own reference. The floor of 1e-9 keeps a
        // reference of zero from dividing by zero.
        double worst = 0.0;
        for (std::size_t i = 0; i < n && i < check.size(); ++i)
            worst = std::max(worst, std::abs(frames[i].cn - check[i]) / std::max(std::abs(check[i]), 1e-9));
        actual = worst;
    } else if (name == QLatin1String("carriedIterationsMax")) {
        // Frame 0 is left out here and in the errors below, because no earlier instant exists for
        // it to start from. A run of one frame therefore reads NaN.
        if (n >= 2) {
            int most = 0;
            for (std::size_t i = 1; i < n; ++i)
                most = std::max(most, frames[i].iterations);
            actual = most;
        }
    } else if (name == QLatin1String("carriedCnError") || name == QLatin1String("carryGain")) {
        // One scale for all frames, the largest reference CN, so a frame close to zero lift does
        // not dominate. An error of 0.01 where the reference is 0.02 counts as 0.5 in cnMismatch,
        // but as 0.02 here if the largest reference is 0.5.
        double scale = 0.0;
        for (double c : check)
            scale = std::max(scale, std::abs(c));
        if (!(scale > 0.0) || n < 2 || check.empty())
            return true;
        double carried = 0.0;
        double freshError = 0.0;
        for (std::size_t i = 1; i < n && i < check.size(); ++i) {
            carried = std::max(carried, std::abs(frames[i].cn - check[i]) / scale);
            if (i < fresh.size())
                freshError = std::max(freshError, std::abs(fresh[i] - check[i]) / scale);
        }
        // The gain is the limited fresh start's worst error over the carried run's: 0.08 against
        // 0.02 gives 4, and above 1 carrying the solution came closer. The floor of 1e-6 bounds
        // the ratio when the carried error vanishes.
        if (name == QLatin1String("carriedCnError"))
            actual = carried;
        else if (fresh.size() >= 2)
            actual = freshError / std::max(carried, 1e-6);
    } else {
        const qsizetype at = name.indexOf(QLatin1Char('@'));
        int k = -1;
        // Starting k at -1 and comparing it as an unsigned number turns away a negative index
        // together with one past the last frame.
        if (at < 0 || !readIndex(name.mid(at + 1), k) || static_cast<std::size_t>(k) >= n)
            return true;
        const QString value = name.left(at);
        const FlightFrame& frame = frames[static_cast<std::size_t>(k)];
        if (value == QLatin1String("cn")) actual = frame.cn;
        else if (value == QLatin1String("checkCn")) actual = entry(check, k);
        else if (value == QLatin1String("freshCn")) actual = entry(fresh, k);
        else if (value == QLatin1String("alphaDeg")) actual = frame.alphaDeg;
        else if (value == QLatin1String("iterations")) actual = frame.iterations;
        else if (value == QLatin1String("mach")) actual = frame.mach;
    }
    return true;
}

// The body wall faces: of the body, not of the fins, the base or the sting.
template <typename Use>
void forBodyFaces(const FlowResult& flow, const Use& use)
{
    for (const WallSample& w : flow.wallSamples)
        if (w.part == kTagBody)
            use(w);
}

// Reads the steady flow: stored totals, loads by part, and sums over the body's wall faces that
// are formed here.
bool flowMetric(const Aero3dCaseResult& run, const QString& name, double& actual)
{
    if (name == QLatin1String("valid")) {
        if (run.flowRequested)
            actual = flag(run.flow.ok);
        return true;
    }
    const FlowResult& f = run.flow;
    if (!run.flowRequested || !f.ok)
        return true;
    // Dynamic pressure times reference area, the force that turns newtons into coefficients.
    const double qs = f.dynamicPressurePa * f.referenceAreaM2;
    QString rest;
    double x = 0.0;
    // A negative limiterHeldFrom means the limiter was not held, so only zero or more reads as
    // true.
    if (name == QLatin1String("converged")) actual = flag(f.converged);
    else if (name == QLatin1String("iterations")) actual = f.iterations;
    else if (name == QLatin1String("updateRms")) actual = f.updateRms;
    else if (name == QLatin1String("limiterHeld")) actual = flag(f.limiterHeldFrom >= 0);
    else if (name == QLatin1String("frictionCA")) actual = f.caFriction;
    else if (name == QLatin1String("yPlusMax")) actual = f.yPlusMax;
    else if (name == QLatin1String("yPlusMean")) actual = f.yPlusMean;
    else if (name == QLatin1String("seconds")) actual = f.seconds;
    else if (name == QLatin1String("CN")) actual = f.cn;
    else if (name == QLatin1String("CA")) actual = f.ca;
    else if (name == QLatin1String("Cm")) actual = f.cm;
    else if (name == QLatin1String("xcpM")) actual = f.xcpM;
    else if (textAfter(name, u"cnFrom@", rest)) {
        if (!readNumber(rest, x))
            return true;
        // Pressure over the free stream's plus the wall shear, along the normal-force direction
        // (+y), on the faces aft of x; doubled for the half model.
        double force = 0.0;
        forBodyFaces(f, [&](const WallSample& w) {
            // A face counts whole or not at all by its centre, so the result changes in steps as x
            // moves across the mesh.
            if (w.centre.x >= x)
                force += ((w.pressurePa - f.pressurePa) * w.normal.y + w.shearPa.y) * w.areaM2;
        });
        actual = 2.0 * force / qs;
    } else if (textAfter(name, u"cfAt@", rest)) {
        if (!readNumber(rest, x))
            return true;
        // Faces within 1 percent of the body length on either side count: for a 2 m body and x =
        // 1, those centred from 0.98 to 1.02.
        const double band = 0.01 * run.mesh.bodyLength;
        double shear = 0.0;
        double area = 0.0;
        forBodyFaces(f, [&](const WallSample& w) {
            if (std::abs(w.centre.x - x) <= band) {
                shear += w.shearPa.x * w.areaM2;
                area += w.areaM2;
            }
        });
        // An area-weighted mean stress over the dynamic pressure alone. Being a mean, it needs no
        // doubling for the half model. A band that holds no face stays NaN.
        if (area > 0.0)
            actual = shear / area / f.dynamicPressurePa;
    } else if (textAfter(name, u"cfFrom@", rest)) {
        if (!readNumber(rest, x))
            return true;
        double shear = 0.0;
        double area = 0.0;
        forBodyFaces(f, [&](const WallSample& w) {
            if (w.centre.x >= x) {
                shear += w.shearPa.x * w.areaM2;
                area += w.areaM2;
            }
        });
        // The area only tells whether a face was found. The coefficient is the summed axial shear
        // force, doubled for the half model, over the reference area.
        if (area > 0.0)
            actual = 2.0 * shear / qs;
    } else if (name.startsWith(u"part.")) {
        // The form is "part.1.CN": exactly three pieces, with an index inside the list of parts.
        const QStringList parts = name.split(QLatin1Char('.'));
        int k = -1;
        if (parts.size() != 3 || !readIndex(parts[1], k) || static_cast<std::size_t>(k) >= f.parts.size())
            return true;
        const PartLoad& part = f.parts[static_cast<std::size_t>(k)];
        // Moments also need the reference length: 6 N m with 20 N and 0.1 m gives a Cm of 3.
        if (parts[2] == QLatin1String("CN")) actual = part.normalForceN / qs;
        else if (parts[2] == QLatin1String("CA")) actual = part.axialForceN / qs;
        else if (parts[2] == QLatin1String("Cm")) actual = part.momentNm / (qs * f.referenceLengthM);
        else if (parts[2] == QLatin1String("frictionCA")) actual = part.frictionAxialN / qs;
    }
    return true;
}

}  // namespace

bool aero3dMetric(const Aero3dCaseResult& run, const QString& metric, double& actual)
{
    const QString name = metric.mid(7);  // after "aero3d."
    // Every helper relies on this: it returns without assigning when it has no answer.
    actual = kNaN;
    // Must come before the guard below, or a failed mesh would read NaN and not a false flag.
    if (name == QLatin1String("mesh.valid")) {
        actual = flag(run.mesh.ok);
        return true;
    }
    if (!run.mesh.ok)
        return true;
    QString rest;
    if (textAfter(name, u"mesh.", rest)) return meshMetric(run, rest, actual);
    // An unrequested sweep returns true at once and leaves NaN, without calling the helper.
    if (textAfter(name, u"sweep.", rest)) return !run.sweepRequested || sweepMetric(run.sweep, rest, actual);
    if (textAfter(name, u"jet.", rest)) return jetMetric(run, rest, actual);
    if (textAfter(name, u"transient.", rest)) return transientMetric(run, rest, actual);
    if (textAfter(name, u"restart.", rest)) {
        // restartValid separates a check that gave false from one that has no result, which stays
        // NaN.
        if (run.restartValid && rest == QLatin1String("refusesOtherCondition")) actual = flag(run.refusesOtherCondition);
        else if (run.restartValid && rest == QLatin1String("takesSameCondition")) actual = flag(run.takesSameCondition);
        return true;
    }
    if (textAfter(name, u"flightRun.", rest)) return flightRunMetric(run, rest, actual);
    if (textAfter(name, u"flow.", rest)) return flowMetric(run, rest, actual);
    return true;
}

}  // namespace thlm::validation
