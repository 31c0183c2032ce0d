/*
 * Runs one 3-D solve from its settings to a filled FlowResult. The entry points record the flight
 * conditions, refuse settings that fail the check, make the worker fan-out and hand both to a
 * Solve, which sets up a March and repeats its passes as a steady march or as physical time steps
 * with inner iterations. Each iteration forms an updated state beside the current one, and a
 * separate accept takes it, so a bad update can be dropped and tried again at a lower CFL number.
 * The loads are integrated from the last face fluxes, so they are read before another update is
 * accepted. Memory that runs out travels as an exception to the entry point and becomes a result
 * there.
 */
#include "aero3d/flow_solve_internal.h"

#include "aero3d/flow_march.h"
#include "aero3d/flow_turbulence.h"
#include "platform/processor_count.h"
#include "platform/thread_stack_room.h"
#include "vehicle/atmosphere.h"

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace thlm::aero3d {

namespace {

// Start value of the running minima: the first finite RMS compared with it replaces it.
constexpr double kHuge = std::numeric_limits<double>::max();

const QString kStopped = QStringLiteral("Stopped.");

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const QString kOutOfMemory =
    QStringLiteral("The solve needs more memory than this machine could give it; use a coarser mesh.");

// A callback's answer. Memory that ran out in it, or a thread it could not start, goes on to end
// the solve as memory (solveFlowWith): nobody asked for a stop. Any other throw counts as a stop.
template <typename Call>
bool answer(const Call& call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::system_error& error) {
        // Other system errors fall to the stop answer below, like an unknown throw.
        if (threadCouldNotStart(error))
            throw;
        return false;
    } catch (...) {
        return false;
    }
}

// The loads, coefficients, wall samples and jet figures of the state the last face fluxes were
// formed from.
void fillSolution(const March& m, const Turbulence* turbulence, FlowResult& r)
{
    // Both marches end on an iteration whose update is not accepted, so m.W is still the state
    // behind m.flux. An accept before this call would pair new cell states with old loads.
    const Mesh& mesh = *m.mesh;
    r.cellStates.resize(m.cells);
    for (size_t c = 0; c < m.cells; ++c)
        r.cellStates[static_cast<size_t>(m.meshCell[c])] = m.W[c];
    r.sweeps = m.settings.sweeps;
    // Starting at 1 gives the body and base entries even on a mesh that has no faces tagged so.
    // Tags from 2 up are fin sets counted from one: tag 3 is named "fins 2".
    int largestTag = 1;
    for (const Mesh::Face& f : mesh.faces)
        largestTag = std::max(largestTag, f.tag);
    r.parts.assign(static_cast<size_t>(largestTag) + 1, PartLoad{});
    r.parts[0].name = QStringLiteral("body");
    r.parts[1].name = QStringLiteral("base");
    for (int t = 2; t <= largestTag; ++t)
        r.parts[static_cast<size_t>(t)].name = QStringLiteral("fins %1").arg(t - 1);
    const double pInf = m.pInf;
    const double xRef = m.settings.momentReferenceXM;
    double yPlusArea = 0.0;
    double areaSum = 0.0;
    r.wallSamples.clear();
    r.jetMassFlowKgS = r.jetThrustN = r.exhaustOutflowKgS = 0.0;
    for (size_t mi = 0; mi < mesh.faces.size(); ++mi) {
        const size_t fi = static_cast<size_t>(m.marchFace[mi]);
        const MarchFace& f = m.faces[fi];
        const Mesh::Face& src = mesh.faces[mi];
        const Vec5& F = m.flux[fi];
        // The normal points out of the fluid cell, so gas entering through the nozzle has a
        // negative flux and the minus sign makes the inflow positive. The 2 doubles the half model
        // to the whole vehicle, as in the other sums here.
        if (f.role == FaceRole::Jet) {
            r.jetMassFlowKgS += -2.0 * F[0] * f.area;
            r.jetThrustN += -2.0 * (F[1] - pInf * f.n[0]) * f.area;
            continue;
        }
        if (f.role == FaceRole::FarField && m.jet) {
            r.exhaustOutflowKgS += 2.0 * m.fluxY[fi] * f.area;
            continue;
        }
        if (f.role != FaceRole::Wall || src.tag < 0)
            continue;
        // Taking the free-stream pressure out of the momentum flux leaves the load relative to
        // ambient, so a surface at pInf without shear adds nothing, whatever its shape.
        const double E[3] = {F[1] - pInf * f.n[0], F[2] - pInf * f.n[1], F[3] - pInf * f.n[2]};
        const double A = f.area;
        PartLoad& part = r.parts[static_cast<size_t>(src.tag)];
        part.normalForceN += 2.0 * E[1] * A;
        part.axialForceN += 2.0 * E[0] * A;
        // Lift ahead of the reference counts as positive. With xRef = 2, a face at x = 0.5 on the
        // axis and 10 N along +y, the moment is 1.5 × 10 = 15 N·m, and the centre of pressure
        // formed below comes back as 2 − 15/10 = 0.5.
        part.momentNm += (xRef - f.centre[0]) * 2.0 * E[1] * A + f.centre[1] * 2.0 * E[0] * A;
        // The part of the load along the normal is the gauge pressure; what remains after removing
        // it is the shear, used for the friction force and the wall sample.
        const double en = E[0] * f.n[0] + E[1] * f.n[1] + E[2] * f.n[2];
        part.frictionAxialN += 2.0 * (E[0] - f.n[0] * en) * A;
        WallSample s;
        s.centre = src.centre;
        s.normal = {f.n[0], f.n[1], f.n[2]};
        s.part = src.tag;
        s.areaM2 = A;
        s.pressurePa = en + pInf;
        s.shearPa = {E[0] - en * f.n[0], E[1] - en * f.n[1], E[2] - en * f.n[2]};
        if (m.viscous) {
            const size_t o = static_cast<size_t>(f.owner);
            const double rho = m.W[o][0];
            const double shear =
                std::sqrt(s.shearPa.x * s.shearPa.x + s.shearPa.y * s.shearPa.y + s.shearPa.z * s.shearPa.z);
            // y+ is formed from this shear-based velocity in both viscous models, with half of f.d
            // as the wall distance. The reported friction velocity comes from the turbulence
            // object when there is one, so the two need not match exactly.
            const double uTau = std::sqrt(shear / rho);
            s.frictionVelocityMS = turbulence ? turbulence->frictionVelocity(fi) : uTau;
            s.yPlus = rho * (0.5 * f.d) * uTau / m.mu[o];
            r.yPlusMax = std::max(r.yPlusMax, s.yPlus);
            yPlusArea += s.yPlus * A;
            areaSum += A;
        }
        r.wallSamples.push_back(s);
    }
    // An area-weighted mean, so small faces do not dominate it; an inviscid run gathers no area
    // and reports 0.
    r.yPlusMean = areaSum > 0.0 ? yPlusArea / areaSum : 0.0;
    double n = 0.0, a = 0.0, mo = 0.0, fr = 0.0;
    for (const PartLoad& p : r.parts) {
        n += p.normalForceN;
        a += p.axialForceN;
        mo += p.momentNm;
        fr += p.frictionAxialN;
    }
    // The caller must have put the dynamic pressure and reference sizes into r before this,
    // because the coefficients divide by them.
    const double qs = r.dynamicPressurePa * r.referenceAreaM2;
    r.cn = n / qs;
    r.ca = a / qs;
    r.cm = mo / (qs * r.referenceLengthM);
    r.caFriction = fr / qs;
    // Without a normal force the moment has no point of action, so the position is NaN rather than
    // a misleading number.
    r.xcpM = (n != 0.0 && std::isfinite(n)) ? xRef - mo / n : std::numeric_limits<double>::quiet_NaN();
    if (m.jet) {
        r.jetOn = true;
        r.exhaustFraction.resize(m.cells);
        for (size_t c = 0; c < m.cells; ++c)
            r.exhaustFraction[static_cast<size_t>(m.meshCell[c])] = m.Y[c];
        r.jetGamma = m.jetGamma;
        r.jetGasConstant = m.jetR;
    }
    if (turbulence)
        turbulence->fill(m, r);
}

// The caveat that goes with a finished solve. A turbulent run gets one of two texts, split at Mach
// 0.8; an inviscid run gets one when the mesh has no sting and some wall face carries the base
// tag. Other cases return an empty text.
QString modelNote(const FlowSettings& s, const Mesh& mesh)
{
    if (s.model == FlowModel::Turbulent) {
        if (s.mach > 0.8)
            return QStringLiteral("Wall function: the model's law of the wall for attached incompressible flow "
                                  "(ICCFD7-1902 Eq. 33), its friction checked at Mach 0.5 (validation case 204); at "
                                  "Mach %1 the wall's heating and the air's changing density, and the separated flow "
                                  "behind the base, are outside that basis.")
                .arg(QString::number(s.mach, 'f', 2));
        return QStringLiteral("Wall function: the model's law of the wall for attached flow (ICCFD7-1902 Eq. 33); the "
                              "separated flow behind the base is outside its basis.");
    }
    if (s.model == FlowModel::Inviscid && !mesh.sting)
        for (const Mesh::Face& f : mesh.faces)
            if (f.kind == FaceKind::Wall && f.tag == kTagBase)
                return QStringLiteral("Inviscid flow behind a blunt base: its base pressure has no meaning (solve "
                                      "with a sting).");
    return {};
}

// One solve, used once: it owns the working arrays and writes into the caller's result. The
// settings and the result are held by reference, so both must outlive it. The clock starts at
// construction, so the reported time includes the set-up.
class Solve {
public:
    Solve(const Mesh& mesh, const FlowSettings& settings, FlowResult& result) : s_(settings), r_(result)
    {
        m_.mesh = &mesh;
        m_.settings = settings;
        // The march's copy of the settings drops the callbacks and the start fields, which can be
        // as long as the cell list. This class reads those through s_ instead.
        m_.settings.onFrame = nullptr;
        m_.settings.onProgress = nullptr;
        m_.settings.initialState.clear();
        m_.settings.initialExhaustFraction.clear();
        m_.settings.initialNuTilde.clear();
    }

    void run(Fanout& fan, int threads);
    // Evaluates the residual of the start state without advancing it: `finish` is false, so no
    // updated state is formed. Gradients are needed for viscous stresses even at first order,
    // hence the second condition. The answer is put back in mesh order.
    std::vector<Vec5> residualsOnly(Fanout& fan, bool secondOrder)
    {
        setUp(fan);
        m_.secondOrderNow = secondOrder;
        if (secondOrder || m_.viscous)
            m_.gradients(secondOrder);
        m_.faceFluxes();
        m_.residuals(false);
        std::vector<Vec5> byMesh(m_.cells);
        for (size_t c = 0; c < m_.cells; ++c)
            byMesh[static_cast<size_t>(m_.meshCell[c])] = m_.R[c];
        return byMesh;
    }

private:
    void setUp(Fanout& fan);
    bool iterate(int j, double& rms, double& flowRms, Vec5* dummy = nullptr);
    void accept();
    QString failure(int j, long long bad) const
    {
        return QStringLiteral("The march failed at iteration %1 (%2 cells would have gone to a negative density or "
                              "pressure).")
            .arg(j)
            .arg(bad);
    }
    // Returns true to go on. The callback is asked at iterations 25, 50, 75 and so on, so a stop
    // request can wait up to 25 iterations.
    bool progress(int j, double rms)
    {
        if (!s_.onProgress || j % 25 != 0)
            return true;
        return answer([&] { return s_.onProgress(j, rms); });
    }
    void steady(int threads);
    void timeAccurate(int threads);
    FlowResult frame() const;

    // The full settings, callbacks and start fields included; m_.settings has those emptied.
    const FlowSettings& s_;
    FlowResult& r_;
    March m_;
    std::unique_ptr<Turbulence> turb_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // Either flag makes run() empty the solution; a stop also replaces the message, while a
    // failure keeps the one already written.
    bool stopped_ = false;
    bool failed_ = false;
    double lastRms_ = 0.0;
    double lNu_ = 0.0;  // the ν̃ and exhaust parts of the last update RMS
    double lY_ = 0.0;
};

// Fills the march in a fixed order: the scalar conditions, then m_.setUp() for the cell count and
// arrays, then the start state, and last the values derived from that state. The loops below index
// arrays that exist only after m_.setUp().
void Solve::setUp(Fanout& fan)
{
    const Mesh& mesh = *m_.mesh;
    m_.fan = &fan;
    m_.viscous = s_.model != FlowModel::Inviscid;
    m_.turbulent = s_.model == FlowModel::Turbulent;
    // A jet needs a nozzle exit in the mesh; without one the jet setting is ignored.
    m_.jet = s_.jet.on && mesh.nozzleExitRadius > 0.0;
    m_.timeAccurate = s_.timeStepS > 0.0;
    m_.cfl = s_.cfl;
    m_.pitchRate = s_.pitchRateRadS;
    m_.refLength = mesh.referenceLength > 0.0 ? mesh.referenceLength : 1.0;
    m_.pInf = s_.pressurePa;
    // Ideal gas law: 101325 Pa at 288.15 K gives 101325 / (287.053 × 288.15) ≈ 1.225 kg/m³.
    m_.rhoInf = s_.pressurePa / (kAirGasConstant * s_.temperatureK);
    m_.speedInf = freeStreamSpeedMS(s_.mach, s_.temperatureK);
    // The angle of attack turns the stream in the x-y plane; the z velocity is zero, as the half
    // model's symmetry requires.
    m_.freeStream = {m_.rhoInf, m_.speedInf * std::cos(s_.alphaRad), m_.speedInf * std::sin(s_.alphaRad), 0.0,
                     s_.pressurePa};
    m_.muInf = airViscosityPaS(s_.temperatureK);
    m_.nuTildeInf = s_.freeStreamTurbulenceRatio * m_.muInf / m_.rhoInf;
    if (m_.jet) {
        const FlowSettings::Jet& j = s_.jet;
        m_.jetGamma = j.gamma;
        m_.jetR = j.gasConstantJKgK;
        m_.jetState = {j.exitPressurePa / (j.gasConstantJKgK * j.exitTemperatureK), j.exitVelocityMS, 0.0, 0.0,
                       j.exitPressurePa};
        m_.jetNuTilde = s_.freeStreamTurbulenceRatio * airViscosityPaS(j.exitTemperatureK) / m_.jetState[0];
    }
    m_.setUp();
    const size_t n = m_.cells;
    // A given start state is used when its length equals the cell count; any other length,
    // including empty, starts from the free stream without a message. Start fields are in mesh
    // order, so they are read through meshCell.
    const bool startGiven = s_.initialState.size() == n;
    for (size_t c = 0; c < n; ++c) {
        const Vec5 w = startGiven ? s_.initialState[static_cast<size_t>(m_.meshCell[c])] : m_.freeStream;
        m_.W[c] = w;
        m_.U[c] = {w[0], w[0] * w[1], w[0] * w[2], w[0] * w[3],
                   w[4] / kAirGammaMinusOne + 0.5 * w[0] * (w[1] * w[1] + w[2] * w[2] + w[3] * w[3])};
    }
    if (m_.jet && s_.initialExhaustFraction.size() == n)
        for (size_t c = 0; c < n; ++c) {
            // The fraction is held to 0..1 so the mixture γ stays between those of the two gases.
            // The energy depends on γ, so U, first formed with air's value, has to be formed again
            // here.
            const double y = std::clamp(s_.initialExhaustFraction[static_cast<size_t>(m_.meshCell[c])], 0.0, 1.0);
            m_.Y[c] = y;
            m_.gamma[c] = mixtureGas(y, m_.jetGamma, m_.jetR).first;
            m_.U[c] = conservedOf(m_.W[c], m_.gamma[c]);
        }
    if (m_.turbulent) {
        turb_ = std::make_unique<Turbulence>(m_, s_.initialNuTilde);
        m_.turb = turb_.get();
    }
    if (m_.timeAccurate) {
        // There is no earlier history at the start, so both past levels equal the start state.
        m_.Un = m_.U;
        m_.Unm1 = m_.U;
        if (m_.jet)
            for (size_t c = 0; c < n; ++c)
                m_.rhoYn[c] = m_.rhoYnm1[c] = m_.U[c][0] * m_.Y[c];
        // First-order backward difference for the first step, (U − Uⁿ)/Δt. The second-order
        // formula takes over once a real earlier level exists.
        m_.a0 = 1.0;
        m_.a1 = -1.0;
        m_.a2 = 0.0;
    }
    m_.deriveStartValues();
}

// One iteration up to the update-RMS, with the updated state formed but not yet taken; false
// when the RMS could not be formed.
bool Solve::iterate(int j, double& rms, double& flowRms, Vec5*)
{
    // A steady march starts at first order and switches after the set number of iterations: with
    // 500, iteration 501 is the first at second order. A time-accurate run uses second order from
    // its first iteration.
    m_.secondOrderNow = s_.secondOrder && (m_.timeAccurate || j > s_.firstOrderIterations);
    // Viscous runs need gradients at first order too. The flag asks for a new limiter only at
    // second order and while it is not frozen, so a held limiter keeps its last values.
    if (m_.secondOrderNow || m_.viscous)
        m_.gradients(m_.secondOrderNow && !m_.limiterFrozen);
    m_.faceFluxes();
    if (turb_)
        turb_->targets(m_);
    // The residual pass makes the first correction and so counts as a sweep. With 4 sweeps the
    // loop runs s = 1, 2, 3 and `finish` is set at s = 3; with 1 the residual pass finishes by
    // itself. The sums below need that finishing pass.
    m_.residuals(s_.sweeps == 1);
    for (int s = 1; s < s_.sweeps; ++s)
        m_.sweep(s == s_.sweeps - 1);
    const March::Sums sum = m_.sums();
    const double n = static_cast<double>(m_.cells);
    // The number of wake-core cells: the columns from the base column on, times core rows, times
    // azimuthal cells. Their updates are summed apart from the rest.
    const double nCore = static_cast<double>((m_.mesh->columns - m_.mesh->baseColumn)) * m_.mesh->coreRows *
                         m_.mesh->azimuthalCells;
    // Below Mach 1 the flow update is scaled up by 1/M², so Mach 0.5 gives a factor of 4; from
    // Mach 1 up it is 1. The division by the CFL number keeps a cut of the pseudo-time step from
    // passing for convergence.
    const double f = 1.0 / std::min(s_.mach * s_.mach, 1.0);
    const double c = m_.cfl;
    // The floor of 1 on both cell counts avoids dividing by zero when a mesh has no core, or
    // nothing but core.
    const double l = f * std::sqrt(sum.main / (2.0 * std::max(n - nCore, 1.0))) / c;
    const double lCore = f * std::sqrt(sum.core / (2.0 * std::max(nCore, 1.0))) / c;
    // An inviscid run is judged without the wake core; a viscous run takes the worse of the two
    // regions.
    flowRms = m_.viscous ? std::max(l, lCore) : l;
    lNu_ = turb_ ? std::sqrt(sum.nu / n) / c : 0.0;
    lY_ = m_.jet ? std::sqrt(sum.y / n) / c : 0.0;
    rms = std::max({flowRms, lNu_, lY_});
    // std::max can lose a NaN, since comparisons with it are false: the maximum of {0.1, NaN, 0}
    // is 0.1. The parts are therefore tested one by one, and the callers look at them separately
    // to choose between a CFL cut and failure.
    if (!std::isfinite(flowRms) || !std::isfinite(lNu_) || !std::isfinite(lY_))
        rms = std::numeric_limits<double>::quiet_NaN();
    return true;
}

void Solve::accept()
{
    m_.accept();
}

// Marches to a steady state. An iteration can end the march, fail, be discarded with a CFL cut, or
// be accepted; the checks stand in that order so that no update is accepted before it has been
// tested.
void Solve::steady(int threads)
{
    double mMin = kHuge;
    double best = kHuge;
    int kb = 0;
    int j = 1;
    double rms = 0.0;
    for (; j <= s_.maxIterations; ++j) {
        double flowRms = 0.0;
        iterate(j, rms, flowRms);
        lastRms_ = rms;
        // Convergence is not considered in the first 100 iterations, when a small update may only
        // mean a slow start. Leaving before accept() keeps the state in step with the fluxes that
        // fillSolution reads.
        if (std::isfinite(rms) && ((j > 100 && rms < s_.tolerance) || j == s_.maxIterations)) {
            r_.converged = j > 100 && rms < s_.tolerance;
            break;
        }
        const long long bad = m_.stuck.load();
        // A flow or exhaust update that is not finite ends the march at once; a lower CFL number
        // is not tried.
        if (!std::isfinite(flowRms) || !std::isfinite(lY_)) {
            r_.message = failure(j, bad);
            failed_ = true;
            return;
        }
        // A turbulence update that is not finite, or more than 1 % of cells stuck, discards the
        // update. For 250,000 cells the limit is 2,500; below 100 cells the integer division gives
        // 0, so one stuck cell is enough.
        if (!std::isfinite(lNu_) || bad > static_cast<long long>(m_.cells / 100)) {
            if (m_.cfl <= 1.0) {
                r_.message = failure(j, bad);
                failed_ = true;
                return;
            }
            // Successive halvings from 10 give 5, 2.5, 1.25 and then the floor of 1; one more bad
            // iteration at 1 is a failure.
            m_.cfl = std::max(m_.cfl / 2.0, 1.0);
            if (r_.cflCutFrom < 0)
                r_.cflCutFrom = j;
            mMin = kHuge;
            if (!progress(j, rms)) {
                stopped_ = true;
                return;
            }
            // Nothing was accepted, so the next iteration starts from the same state with the
            // smaller CFL number, though the iteration count still advances.
            continue;
        }
        accept();
        // The smallest flow update is tracked from iteration 51, leaving out the start-up
        // transient.
        if (j >= 51)
            mMin = std::min(mMin, flowRms);
        // A flow update ten times its smallest value is taken as growing: from a minimum of 1e-4,
        // anything above 1e-3 halves the CFL number. This update has already been accepted.
        // Resetting the minimum to the present value means another tenfold growth is needed before
        // the next cut on this test.
        if (j > 100 && flowRms > 10.0 * mMin && m_.cfl > 1.0) {
            m_.cfl = std::max(m_.cfl / 2.0, 1.0);
            if (r_.cflCutFrom < 0)
                r_.cflCutFrom = j;
            mMin = flowRms;
        }
        // kb marks the last real progress, a halving of the best RMS. After 1e-3, a value of 6e-4
        // does not count but 4.9e-4 does.
        if (rms < 0.5 * best) {
            best = rms;
            kb = j;
        }
        // A limiter that keeps switching can hold the update at a plateau. It is frozen once the
        // RMS is below the setting and has not halved for over 1000 iterations. The count starts
        // at iteration 50 at the earliest, so freezing cannot come before iteration 1051.
        if (m_.secondOrderNow && !m_.limiterFrozen && s_.freezeLimiterBelow > 0.0 && rms < s_.freezeLimiterBelow &&
            j - std::max(kb, 50) > 1000) {
            m_.limiterFrozen = true;
            r_.limiterHeldFrom = j;
        }
        if (!progress(j, rms)) {
            stopped_ = true;
            return;
        }
    }
    // If the last allowed iteration was discarded, the loop ends with j one past the limit, so the
    // count is capped.
    r_.iterations = std::min(s_.maxIterations, j);
    r_.updateRms = rms;
    r_.finalCfl = m_.cfl;
    fillSolution(m_, turb_.get(), r_);
    r_.seconds = seconds(start_);
    const QString held =
        r_.limiterHeldFrom >= 0 ? QStringLiteral(", limiter held from iteration %1").arg(r_.limiterHeldFrom) : QString();
    const QString cut = r_.cflCutFrom >= 0 ? QStringLiteral(", CFL cut to %1 from iteration %2 (the update grew)")
                                                 .arg(QString::number(m_.cfl, 'g', QLocale::FloatingPointShortest))
                                                 .arg(r_.cflCutFrom)
                                           : QString();
    r_.message = QStringLiteral("%1 after %2 iterations (update RMS %3)%4%5, %6 s on %7 threads.")
                     .arg(r_.converged ? QStringLiteral("Converged") : QStringLiteral("Not converged"))
                     .arg(r_.iterations)
                     .arg(QString::number(rms, 'g', 2), held, cut, QString::number(r_.seconds, 'f', 1))
                     .arg(threads);
    r_.ok = true;
}

// A snapshot for the frame callback. The conditions are copied first because fillSolution divides
// by them; the iteration count, update RMS and CFL number keep their defaults.
FlowResult Solve::frame() const
{
    FlowResult f;
    f.gamma = kAirGamma;
    f.gasConstant = kAirGasConstant;
    f.referenceAreaM2 = r_.referenceAreaM2;
    f.referenceLengthM = r_.referenceLengthM;
    f.speedMS = r_.speedMS;
    f.dynamicPressurePa = r_.dynamicPressurePa;
    f.referencePressurePa = r_.referencePressurePa;
    f.steps = r_.steps;
    f.timeS = r_.timeS;
    f.relaxedSteps = r_.relaxedSteps;
    fillSolution(m_, turb_.get(), f);
    f.ok = true;
    return f;
}

// Marches in physical time. Each step repeats inner iterations until the update is small enough or
// the allowance is used up, then shifts the time levels. k counts the accepted inner iterations:
// with an allowance of 20, up to 20 updates are taken and the 21st evaluation closes the step
// without being accepted.
void Solve::timeAccurate(int threads)
{
    double mMin = kHuge;
    int k = 0;
    double r0 = 0.0;
    int it = 0;
    double rms = 0.0;
    while (r_.steps < s_.steps) {
        ++it;
        m_.firstInnerOfStep = k == 0;
        double flowRms = 0.0;
        iterate(it, rms, flowRms);
        lastRms_ = rms;
        if (k == 0)
            r0 = rms;
        // The inner test is absolute or relative to the step's first RMS: with r0 = 1e-2 and a
        // drop of 0.01, below 1e-4 passes. The relative part waits for k > 0, since at k = 0 the
        // RMS is its own reference.
        const bool relaxed = rms < s_.innerTolerance || (k > 0 && rms < r0 * s_.innerDrop);
        if (!relaxed && k < s_.innerIterations) {
            ++k;
            const long long bad = m_.stuck.load();
            if (!std::isfinite(flowRms) || !std::isfinite(lY_)) {
                r_.message = failure(it, bad);
                failed_ = true;
                return;
            }
            if (!std::isfinite(lNu_) || bad > static_cast<long long>(m_.cells / 100)) {
                if (m_.cfl <= 1.0) {
                    r_.message = failure(it, bad);
                    failed_ = true;
                    return;
                }
                m_.cfl = std::max(m_.cfl / 2.0, 1.0);
                if (r_.cflCutFrom < 0)
                    r_.cflCutFrom = it;
                mMin = kHuge;
                // The discarded iteration does not use up the step's allowance. If it was the
                // first one, k returns to 0 and the next pass sets r0 again.
                --k;
            } else {
                accept();
            }
        } else {
            if (relaxed)
                ++r_.relaxedSteps;
            // The swap moves the older level along without copying it, and the buffer it frees is
            // then overwritten with the present state. It has to come before the assignment, or
            // level n would be lost.
            std::swap(m_.Unm1, m_.Un);
            m_.Un = m_.U;
            if (m_.jet)
                for (size_t c = 0; c < m_.cells; ++c) {
                    m_.rhoYnm1[c] = m_.rhoYn[c];
                    m_.rhoYn[c] = m_.U[c][0] * m_.Y[c];
                }
            if (turb_)
                turb_->advanceTime(m_);
            // Second-order backward difference from the second step on: (1.5 U − 2 Uⁿ + 0.5
            // Uⁿ⁻¹)/Δt. The weights sum to zero, so an unchanging state adds no time term.
            m_.a0 = 1.5;
            m_.a1 = -2.0;
            m_.a2 = 0.5;
            k = 0;
            ++r_.steps;
            r_.timeS = r_.steps * s_.timeStepS;
            // A frame goes out at each multiple of the interval and at the last step, so the final
            // state is sent even when the step count is not a multiple.
            if (s_.onFrame && (r_.steps % s_.frameInterval == 0 || r_.steps == s_.steps)) {
                const FlowResult f = frame();
                if (!answer([&] { return s_.onFrame(r_.steps, r_.timeS, f); })) {
                    stopped_ = true;
                    return;
                }
            }
        }
        if (!progress(it, rms)) {
            stopped_ = true;
            return;
        }
    }
    (void)mMin;
    // The run counts as converged when each step met the inner test; one step closed by the
    // iteration limit makes it false.
    r_.converged = r_.relaxedSteps == r_.steps;
    r_.iterations = it;
    r_.updateRms = rms;
    r_.finalCfl = m_.cfl;
    fillSolution(m_, turb_.get(), r_);
    r_.seconds = seconds(start_);
    r_.message = QStringLiteral("Time-accurate: %1 steps of %2 s to %3 s, %4 of them relaxed to the inner test within "
                                "%5 iterations; %6 iterations, %7 s on %8 threads.")
                     .arg(r_.steps)
                     .arg(QString::number(s_.timeStepS, 'g', 3), QString::number(r_.timeS, 'g', 4))
                     .arg(r_.relaxedSteps)
                     .arg(s_.innerIterations)
                     .arg(r_.iterations)
                     .arg(QString::number(r_.seconds, 'f', 1))
                     .arg(threads);
    r_.ok = true;
}

void Solve::run(Fanout& fan, int threads)
{
    setUp(fan);
    if (m_.timeAccurate)
        timeAccurate(threads);
    else
        steady(threads);
    // A stopped or failed march leaves no partial solution that could be mistaken for a result;
    // the conditions and the message stay.
    if (stopped_ || failed_) {
        if (stopped_)
            r_.message = kStopped;
        r_.ok = false;
        r_.converged = false;
        r_.cellStates.clear();
        r_.parts.clear();
        r_.wallSamples.clear();
        r_.exhaustFraction.clear();
        r_.nuTilde.clear();
        r_.eddyViscosityRatio.clear();
        r_.cn = r_.ca = r_.cm = r_.caFriction = 0.0;
    } else {
        r_.note = modelNote(s_, *m_.mesh);
    }
}

// The result of a solve whose memory ran out: its conditions and the sentence, nothing solved.
FlowResult ranOutOfMemory(const FlowResult& r)
{
    FlowResult failed;
    failed.model = r.model;
    failed.mach = r.mach;
    failed.alphaRad = r.alphaRad;
    failed.pressurePa = r.pressurePa;
    failed.temperatureK = r.temperatureK;
    failed.message = kOutOfMemory;
    failed.outOfMemory = true;
    return failed;
}

}  // namespace

// Tells two failures apart for solveFlowWith: memory that ran out is thrown, any other failure to
// start returns null. Memory is tested first so that it is not reported as a plain failure to
// start.
std::unique_ptr<Fanout> workerGroupFor(int threads, const ThreadStarter& start)
{
    auto group = std::make_unique<WorkerGroup>(threads, start);
    if (group->ranOutOfMemory())
        throw std::bad_alloc();
    if (!group->started())
        return nullptr;
    return group;
}

// The conditions are written before the settings check, so a refused solve still reports what was
// asked. Refusals and memory failures come back as results; exceptions of other kinds pass through
// to the caller.
FlowResult solveFlowWith(const Mesh& mesh, const FlowSettings& settings, const FanoutMaker& makeFanout)
{
    FlowResult r;
    r.model = settings.model;
    r.mach = settings.mach;
    r.alphaRad = settings.alphaRad;
    r.pitchRateRadS = settings.pitchRateRadS;
    r.pressurePa = settings.pressurePa;
    r.temperatureK = settings.temperatureK;
    r.gamma = kAirGamma;
    r.gasConstant = kAirGasConstant;
    r.referenceAreaM2 = mesh.referenceArea;
    r.referenceLengthM = mesh.referenceLength;
    r.jetGamma = kAirGamma;
    r.jetGasConstant = kAirGasConstant;
    const QString problem = flowSettingsProblem(mesh, settings);
    if (!problem.isEmpty()) {
        r.message = problem;
        return r;
    }
    const double rho = settings.pressurePa / (kAirGasConstant * settings.temperatureK);
    r.speedMS = freeStreamSpeedMS(settings.mach, settings.temperatureK);
    r.dynamicPressurePa = 0.5 * rho * r.speedMS * r.speedMS;
    r.referencePressurePa = settings.pressurePa;
    const int threads = solveThreads(settings.threads, usableProcessorCount());
    try {
        std::unique_ptr<Fanout> fan;
        // Running out of memory here gets its own sentence, since the workers failed to start
        // before any solving began.
        try {
            fan = makeFanout(threads);
        } catch (const std::bad_alloc&) {
            r.message = QStringLiteral("The solve could not start its worker threads: it needs more memory than this "
                                       "machine could give it; use a coarser mesh.");
            r.outOfMemory = true;
            return r;
        }
        if (!fan) {
            r.message = QStringLiteral("The solve could not start its worker threads.");
            return r;
        }
        // The temporary Solve and the fan-out are destroyed before a handler below runs, so the
        // working arrays are already released when the failure result is built. That result is a
        // fresh one, because r may be partly filled.
        Solve(mesh, settings, r).run(*fan, threads);
    } catch (const std::bad_alloc&) {
        return ranOutOfMemory(r);
    } catch (const std::system_error& error) {
        // A thread that a callback, or a fan-out that starts threads for each phase, could not
        // start: under a memory limit its stack is what the system could not give.
        if (!threadCouldNotStart(error))
            throw;
        return ranOutOfMemory(r);
    }
    return r;
}

// One evaluation of the start state on a single-thread fan-out. flowSettingsProblem is not called
// here, so the caller must pass settings that fit the mesh; the local result just satisfies the
// constructor.
std::vector<Vec5> startResiduals(const Mesh& mesh, const FlowSettings& settings, bool secondOrder)
{
    FlowResult r;
    SpawnPerPhase fan(1);
    return Solve(mesh, settings, r).residualsOnly(fan, secondOrder);
}

FlowResult solveFlow(const Mesh& mesh, const FlowSettings& settings)
{
    return solveFlowWith(mesh, settings, [](int threads) { return workerGroupFor(threads); });
}

}  // namespace thlm::aero3d
