// Vehicles made of extreme and broken numbers go through the whole vehicle model without a crash
// or a hang, and whatever builds still keeps its books: the mass is the sum of its points and the
// loads either close or say why they are not given.
#include "solved_examples.h"
#include "vehicle/build_drawing.h"
#include "vehicle/free_body_loads.h"
#include "vehicle/vehicle_analysis.h"
#include "vehicle/vehicle_evaluation.h"
#include "vehicle/vehicle_mass_state.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace thlm;

namespace {

// Source of all random choices of a run. Each call moves the one engine on, so adding, dropping or
// reordering a pick changes every vehicle drawn after it. The same seed repeats the run with the
// same standard library; the distributions may differ between libraries.
class Picker {
public:
    explicit Picker(unsigned seed) : engine_(seed) {}

    // Mostly sensible sizes, often an extreme or a broken one.
    double length(double typical)
    {
        // Each of these upsets arithmetic in its own way: 1e300 overflows when squared, 1e-300
        // squared is zero, 5e-324 is the smallest double above zero, and NaN fails all ordered
        // comparisons.
        static const double odd[] = {0.0,
                                     -0.0,
                                     -1.0,
                                     5e-324,
                                     1e-300,
                                     1e-9,
                                     1e6,
                                     1e300,
                                     std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
        // Nine picks in ten are 0.2 to 3 times the typical size: for 0.066 m, between 0.0132 and
        // 0.198 m.
        if (std::uniform_int_distribution<int>(0, 9)(engine_) != 0)
            return typical * std::uniform_real_distribution<double>(0.2, 3.0)(engine_);
        return odd[std::uniform_int_distribution<size_t>(0, std::size(odd) - 1)(engine_)];
    }
    // Both ends are included.
    int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

private:
    std::mt19937 engine_;
};

// Replaces the sizes in a copy of the start vehicle. The mass items keep their number and names
// and get new figures, while fins and body sections are made anew.
VehicleInputs randomVehicle(Picker& pick, const VehicleInputs& start)
{
    VehicleInputs v = start;
    v.bodyDiameterM = pick.length(0.066);
    // The cast turns 0 to 5 into a shape, so the range here has to follow the enumeration if
    // shapes are added or removed.
    v.nose.shape = NoseShape(pick.whole(0, 5));
    v.nose.lengthM = pick.length(0.26);
    v.nose.massKg = pick.length(0.1);
    v.surfaceRoughnessM = pick.whole(0, 1) ? 0.0 : pick.length(2e-5);
    v.body.clear();
    // The count is drawn once, before the loop, and may be zero, which leaves a nose alone. Picks
    // inside the braces are made from left to right, as the language guarantees for such lists, so
    // the order of draws is fixed.
    for (int i = pick.whole(0, 3); i > 0; --i)
        v.body.append(VehicleBodySection{QString(), pick.length(0.5), pick.whole(0, 2) ? 0.0 : pick.length(0.06),
                                         pick.length(0.3)});
    v.fins.clear();
    for (int i = pick.whole(0, 2); i > 0; --i) {
        VehicleFinSet f;
        f.count = pick.whole(2, 9);
        f.rootChordM = pick.length(0.13);
        f.tipChordM = pick.length(0.06);
        f.spanM = pick.length(0.08);
        f.sweepM = pick.length(0.07);
        f.thicknessM = pick.length(0.003);
        f.aftOffsetM = pick.whole(0, 1) ? 0.0 : pick.length(0.1);
        f.massKg = pick.length(0.1);
        // One set in five gets an outline with one random corner. Its other corners are fixed, so
        // it need not agree with the chords and span drawn above.
        if (pick.whole(0, 4) == 0)
            f.outline = {{0, 0}, {pick.length(0.07), pick.length(0.08)}, {0.13, 0.08}, {0.13, 0}};
        v.fins.append(f);
    }
    for (VehicleMassItem& m : v.masses) {
        m.massKg = pick.length(0.3);
        m.stationM = pick.length(0.4);
        m.lengthM = pick.length(0.1);
    }
    v.motor.nozzleExitAftM = pick.whole(0, 2) ? 0.0 : pick.length(0.01);
    v.tubeWallThicknessM = pick.whole(0, 1) ? 0.0 : pick.length(0.002);
    v.motorTubeOuterDiameterM = pick.whole(0, 1) ? 0.0 : pick.length(0.03);
    // One vehicle in three gets lugs, and their count may still be zero.
    if (pick.whole(0, 2) == 0)
        v.launchGuides = {LaunchGuideKind::Lug, pick.whole(0, 3), pick.length(0.01), pick.length(0.004),
                          pick.length(0.03), 0.0, 0.0};
    return v;
}

void expectBooksKept(const VehicleMassState& m)
{
    double sum = 0.0;
    for (const MassPoint& p : m.massPoints)
        sum += p.massKg;
    // Huge masses can overflow the sum, and infinity less infinity is NaN, which no tolerance
    // accepts. For a finite sum the tolerance is relative, so a sum of zero needs an exact match.
    if (std::isfinite(sum))
        EXPECT_NEAR(m.massKg, sum, 1e-12 * sum);
    // Entry for entry the inertias belong to the mass points, so the lists must be equally long.
    EXPECT_EQ(m.massPoints.size(), qsizetype(m.massPointInertiasKgM2.size()));
}

}  // namespace

TEST(RandomVehicles, RunThroughTheWholeModel)
{
    const test::SolvedExample& knsb = test::solvedKnsb();
    // The example itself must build, otherwise the trials would start from a broken vehicle.
    ASSERT_TRUE(knsb.build.ok);
    const double burnEnd = knsb.motor.burn.curve.timeS.back();
    QTemporaryDir dir;
    // A fixed seed, so that a trial number printed by a failure leads back to the same vehicle.
    Picker pick(20240611u);
    int built = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        // A fresh copy for each trial: nothing of an earlier vehicle is carried over.
        ProjectData p = knsb.project;
        p.flight.vehicle = randomVehicle(pick, knsb.project.flight.vehicle);
        const VehicleBuild b = buildVehicle(p);
        // The flag and the list must agree: a failed build gives at least one reason, and a
        // successful one gives none.
        EXPECT_EQ(b.ok, b.errors.isEmpty());
        for (const QString& e : b.errors)
            EXPECT_FALSE(e.isEmpty());

        // The drawing takes any vehicle; only one without a body is refused. Files are slow to
        // commit, so only some drawings are written.
        const BuildDrawing drawing = vehicleBuildDrawing(p.flight.vehicle, b.geometry);
        EXPECT_EQ(drawing.error.isEmpty(), b.geometry.sections.size() >= 2);
        // Trials 0, 20 and so on to 280 write a file, fifteen at most, each over the one before.
        if (trial % 20 == 0) {
            QString error;
            const bool written = writeBuildDrawingDxf(dir.filePath(QStringLiteral("d.dxf")), drawing, error);
            EXPECT_EQ(written, drawing.error.isEmpty()) << error.toStdString();
        }
        if (!b.ok)
            continue;
        ++built;

        // Full, partly burnt and empty motor, as the propellant's share of the mass changes over
        // the burn.
        for (double t : {0.0, burnEnd / 2.0, burnEnd}) {
            const VehicleMassState m = vehicleMassAt(b, knsb.motor, t);
            expectBooksKept(m);
            const VehicleLoads loads = vehicleLoadsAt(b.geometry, m, 0.8, 0.05, 3e4, 41);
            EXPECT_TRUE(loads.valid || !loads.loads_status.isEmpty());
        }
        // Prepared once for a vehicle and used for the three Mach numbers, so anything it keeps
        // between calls is exercised too.
        VehicleEvaluator evaluator = prepareVehicleEvaluator(b, knsb.motor);
        for (double mach : {0.3, 1.0, 2.5}) {
            const VehicleEvaluation e = evaluateVehicle(evaluator, burnEnd / 3.0, mach, 0.02, 3e6, 1e-4);
            // The evaluator and the direct call must give the same mass to the last bit at the
            // same moment.
            EXPECT_EQ(e.massKg, vehicleMassAt(b, knsb.motor, burnEnd / 3.0).massKg);
        }
        VehicleResult result;
        analyseVehicle(b, knsb.motor, 0.0, result);
        EXPECT_TRUE(result.valid);
        EXPECT_EQ(result.mach_sweep.mach.size(), size_t(150));
        EXPECT_FALSE(QJsonDocument(vehicleResultToJson(result)).toJson().isEmpty());
    }
    // The picks are mostly sensible, so a fair share of the vehicles build.
    EXPECT_GT(built, 10);
}
