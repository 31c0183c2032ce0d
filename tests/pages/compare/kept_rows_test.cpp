/*
 * Checks how a project and its solve become a kept record: keptRowsFor() makes the rows,
 * thinCurve() shortens the curves, and makeKeptResult() joins both with texts, warnings and an
 * identity. Most tests share flownStagedResult(), a result filled by hand with numbers that are
 * easy to follow, and vary the project around it to reach the other kinds of record. The last test
 * solves an example project instead, motor first and flight second. Rows are mostly looked up by
 * key, and an outcome without a value is still listed, with NaN.
 */
#include "pages/compare/kept_rows.h"

#include "flight/flight_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/motor_file_data.h"
#include "project/project_json.h"
#include "project/solve_result.h"
#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace thlm {
namespace {

// A file that cannot be opened gives a default project and no failure, so the caller has to assert
// on what it got. THLM_SOURCE_DIR must expand to a string literal, since it is joined to the path
// at compile time.
ProjectData example(const char* name)
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// Returns the first row with this key, or null. The pointer leads into the vector passed in, so
// with a temporary, as in findRow(keptRowsFor(...), key)->label, it may be used only within that
// same expression.
const KeptRow* findRow(const std::vector<KeptRow>& rows, const char* key)
{
    for (const KeptRow& row : rows)
        if (row.key == QLatin1String(key))
            return &row;
    return nullptr;
}

qsizetype countWithPrefix(const std::vector<KeptRow>& rows, const char* prefix)
{
    return std::count_if(rows.begin(), rows.end(), [prefix](const KeptRow& r) { return r.key.startsWith(QLatin1String(prefix)); });
}

// A hand-made solved solid result, flown and staged; only what the rows read is filled.
EngineSolveResult flownStagedResult()
{
    EngineSolveResult r;
    r.summary.convergence.converged = true;
    r.burn.valid = true;
    // Time, thrust and pressure lists run in parallel and must keep the same length. With three
    // points they are far too short to be thinned, so a record carries them unchanged.
    r.burn.curve.timeS = {0.0, 0.5, 1.0};
    r.burn.curve.thrustAmbientN = {0.0, 900.0, 0.0};
    r.burn.curve.thrustVacN = {10.0, 950.0, std::numeric_limits<double>::quiet_NaN()};
    r.burn.curve.chamberPressurePa = {1e5, 4e6, 1e5};
    r.burn.totalImpulseAmbientNS = 450.0;
    r.burn.totalImpulseVacNS = 480.0;
    r.burn.motorDesignation = QStringLiteral("H450");
    r.burn.motorClass = QStringLiteral("H");
    r.flight.attempted = true;
    r.flight.solved = true;
    // The many decimals make any rounding on the way to the row show up in the exact comparison.
    // The value is independent of the altitude curve below, which tops out at 400.
    r.flight.apogee_m = 1234.5678901234;
    // Apogee comes before the last point of the flight curve (1.0 s, 390 m), so a record has to
    // leave that point out.
    r.flight.apogee_time_s = 0.75;
    r.flight.rail_exit_time_s = 0.1;
    r.flight.main_deploy_time_s = 20.0;
    r.flight.staged = true;
    r.flight.separation_time_s = 2.0;
    r.flight.sustainer_ignition_time_s = 3.0;
    // A negative time stands for a burnout that did not take place.
    r.flight.sustainer_burnout_time_s = -1.0;
    r.flight.curve.time_s = {0.0, 0.25, 0.5, 0.75, 1.0};
    r.flight.curve.altitude_m = {0.0, 100.0, 300.0, 400.0, 390.0};
    return r;
}

// The pressure also chooses the thrust basis: above zero the rows use the ambient curve and
// impulse, at zero those in vacuum.
ProjectData solidProject(double ambientPa)
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    p.ambientPressurePa = ambientPa;
    return p;
}

TEST(KeptRows, FlownAndStagedSolidGivesSevenMotorSixteenFlightAndSixStageRows)
{
    const ProjectData project = solidProject(101325.0);
    const EngineSolveResult result = flownStagedResult();
    const std::vector<KeptRow> rows = keptRowsFor(project, result);
    // 7 + 16 + 6 = 29, so no row falls outside the three prefixes counted below.
    EXPECT_EQ(rows.size(), 29u);
    EXPECT_EQ(countWithPrefix(rows, "motor."), 7);
    EXPECT_EQ(countWithPrefix(rows, "flight."), 16);
    EXPECT_EQ(countWithPrefix(rows, "stage."), 6);
    const KeptRow* apogee = findRow(rows, "flight.apogee");
    ASSERT_NE(apogee, nullptr);
    EXPECT_TRUE(apogee->available);
    EXPECT_EQ(apogee->value, result.flight.apogee_m);  // bit for bit
    EXPECT_EQ(apogee->quantity, QStringLiteral("height"));
    // No drogue: present, not available, never 0.
    const KeptRow* drogue = findRow(rows, "flight.drogueDescentRate");
    ASSERT_NE(drogue, nullptr);
    EXPECT_FALSE(drogue->available);
    EXPECT_TRUE(std::isnan(drogue->value));
    // No vehicle result: the margins are present and not available.
    EXPECT_FALSE(findRow(rows, "flight.marginMin")->available);
    // The sustainer did not burn out: those two rows are not available; the others are.
    EXPECT_FALSE(findRow(rows, "stage.sustainerBurnoutAltitude")->available);
    EXPECT_TRUE(findRow(rows, "stage.separationTime")->available);
    // Available and finite must go together: a row marked available with NaN would fail, and so
    // would a number left in an unavailable row.
    for (const KeptRow& row : rows) {
        EXPECT_EQ(row.available, std::isfinite(row.value)) << row.key.toStdString();
        EXPECT_TRUE(keptQuantityKnown(row.quantity)) << row.key.toStdString();
    }
}

TEST(KeptRows, ThrustRowsFollowTheAmbientPressure)
{
    const EngineSolveResult result = flownStagedResult();
    // The pressure in the label is kPa with three decimals in either unit system: the label is
    // kept with the record and read back under any setting.
    const struct {
        EngineeringUnitSystem system;
        double ambientPa;
        // 2500.4 Pa is 2.5004 kPa and reads 2.500, with its zeros kept. A pressure of 0 gives no
        // number and changes the wording to vacuum.
        const char* label;
    } cases[] = {
        {EngineeringUnitSystem::Si, 101325.0, "Total impulse at the project's ambient pressure (101.325 kPa)"},
        {EngineeringUnitSystem::UsCustomary, 101325.0, "Total impulse at the project's ambient pressure (101.325 kPa)"},
        {EngineeringUnitSystem::UsCustomary, 2500.4, "Total impulse at the project's ambient pressure (2.500 kPa)"},
        {EngineeringUnitSystem::Si, 0.0, "Total impulse in vacuum (the project's ambient pressure is 0)"},
    };
    for (const auto& c : cases) {
        // Has to be in place before the rows are made, because the label is composed inside
        // keptRowsFor().
        const UnitSystemScope scope(c.system);
        EXPECT_EQ(findRow(keptRowsFor(solidProject(c.ambientPa), result), "motor.totalImpulse")->label,
                  QString::fromUtf8(c.label))
            << c.ambientPa;
    }
    const std::vector<KeptRow> ambient = keptRowsFor(solidProject(101325.0), result);
    EXPECT_EQ(findRow(ambient, "motor.totalImpulse")->value, 450.0);
    EXPECT_EQ(findRow(ambient, "motor.peakThrust")->value, 900.0);
    // The result is the same as before and only the project's pressure differs, so 480 and 950 can
    // come only from the vacuum impulse and the vacuum curve.
    const std::vector<KeptRow> vacuum = keptRowsFor(solidProject(0.0), result);
    EXPECT_EQ(findRow(vacuum, "motor.totalImpulse")->value, 480.0);
    EXPECT_EQ(findRow(vacuum, "motor.peakThrust")->value, 950.0);  // the NaN point is skipped
    EXPECT_EQ(findRow(vacuum, "motor.totalImpulse")->group, QStringLiteral("Motor"));
}

TEST(KeptRows, KindsGiveTheirSections)
{
    EngineSolveResult unflown = flownStagedResult();
    // A default flight result takes the place of the solved one, so that flight and stage rows do
    // not enter the counts below.
    unflown.flight = FlightResult();
    ProjectData hybrid = solidProject(101325.0);
    hybrid.engineType = EngineType::Hybrid;
    const std::vector<KeptRow> h = keptRowsFor(hybrid, unflown);
    EXPECT_EQ(h.size(), 16u);
    EXPECT_EQ(h.back().key, QStringLiteral("hybrid.totalFluxMax"));

    ProjectData vehicle = solidProject(101325.0);
    // The purpose outweighs the engine type: the project still says solid and the result holds a
    // valid burn, yet only the rows of the motor file appear. Without file data they are listed as
    // unavailable, not left out.
    vehicle.projectPurpose = ProjectPurpose::VehicleFlight;
    const std::vector<KeptRow> noFile = keptRowsFor(vehicle, unflown);
    ASSERT_EQ(noFile.size(), 4u);
    for (const KeptRow& row : noFile) {
        EXPECT_TRUE(row.key.startsWith(QLatin1String("file."))) << row.key.toStdString();
        EXPECT_FALSE(row.available);
    }
    vehicle.flight.motorFile.timeS = {0.0, 1.0, 2.0};
    vehicle.flight.motorFile.thrustN = {0.0, 100.0, 0.0};
    vehicle.flight.motorFile.loadedMassKg = 1.5;
    const std::vector<KeptRow> file = keptRowsFor(vehicle, unflown);
    // Each half of the triangle gives 0.5 * 100 N * 1 s = 50, together 100 N·s.
    EXPECT_EQ(findRow(file, "file.totalImpulse")->value, 100.0);  // the trapezoids of the triangle
    EXPECT_EQ(findRow(file, "file.burnTime")->value, 2.0);
    EXPECT_EQ(findRow(file, "file.loadedMass")->value, 1.5);
}

TEST(KeptRows, AMotorFileFlownPutsTheDesignedMotorUnderItsOwnGroup)
{
    ProjectData project = solidProject(101325.0);
    // Only the motor source changes, so the project still has its designed motor beside the file
    // that is flown. The group name then tells that these motor rows do not belong to the flight.
    project.flight.motorSource = FlightMotorSource::File;
    project.flight.motorFile.timeS = {0.0, 1.0};
    project.flight.motorFile.thrustN = {10.0, 0.0};
    project.flight.motorFile.name = QStringLiteral("K550");
    const EngineSolveResult result = flownStagedResult();
    const std::vector<KeptRow> rows = keptRowsFor(project, result);
    EXPECT_EQ(findRow(rows, "motor.burnTime")->group, QStringLiteral("Designed motor (not the motor flown)"));
    const KeptResult kept = makeKeptResult(project, result, QStringLiteral("n"), QStringLiteral("basis"), QStringLiteral("k"));
    ASSERT_FALSE(kept.motorsFlown.isEmpty());
    EXPECT_TRUE(kept.motorsFlown.first().endsWith(QLatin1String("(motor file)")));
    EXPECT_TRUE(kept.flownOnMotorFile());
}

TEST(ThinCurve, ClosedFormCountsAndEnds)
{
    // The counts follow from a step of n / 400 rounded up, with the last point added if the step
    // misses it. For 1000 the step is 3 and 0, 3, ..., 999 are 334 points. For 1001 the same
    // points stop short of 1000, which makes 335. For 2000 the step is 5, giving 400 points and
    // the last one, 401.
    const struct {
        std::size_t n;
        qsizetype count;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {400, 400}, {401, 201}, {1000, 334}, {1001, 335}, {2000, 401}};
    for (const auto& c : cases) {
        std::vector<double> x(c.n);
        std::iota(x.begin(), x.end(), 0.0);
        // The lists start with a leftover value to show that the old content is cleared, even when
        // the curve is empty.
        QList<double> ox{42.0};
        QList<double> oy{42.0};
        thinCurve(x, x, ox, oy);
        EXPECT_EQ(ox.size(), c.count) << c.n;
        EXPECT_EQ(oy.size(), c.count) << c.n;
        if (c.n > 0) {
            // Each x equals its index, so the first and last values tell directly which points
            // were kept.
            EXPECT_EQ(ox.first(), 0.0);
            EXPECT_EQ(ox.last(), double(c.n - 1));
        }
    }
}

TEST(ThinCurve, EveryLongCurveKeepsBetween201And401Points)
{
    QList<double> ox;
    QList<double> oy;
    std::vector<double> x(200000);
    std::iota(x.begin(), x.end(), 0.0);
    // Lengths go up one by one to 5000 and then by 97, which keeps the loop short. The lower bound
    // is met at 401 points, where the step of 2 leaves 201. The upper bound is 400 stepped points
    // and the added last one.
    for (std::size_t n = 401; n <= x.size(); n += (n < 5000 ? 1 : 97)) {
        thinCurvePoints(x.data(), x.data(), n, ox, oy);
        ASSERT_GE(ox.size(), 201) << n;
        ASSERT_LE(ox.size(), 401) << n;
        ASSERT_EQ(ox.last(), double(n - 1)) << n;
    }
    // The shorter list decides.
    const std::vector<double> five = {0, 1, 2, 3, 4};
    const std::vector<double> three = {0, 1, 2};
    // With five x and three y values only three pairs exist, and reading on would run past the end
    // of y.
    thinCurve(five, three, ox, oy);
    EXPECT_EQ(ox.size(), 3);
}

TEST(MakeKeptResult, FillsEveryFieldInOrder)
{
    const ProjectData project = solidProject(101325.0);
    const EngineSolveResult result = flownStagedResult();
    const KeptResult kept = makeKeptResult(project, result, QStringLiteral("Name"), QStringLiteral("Aero"),
                                           QStringLiteral("digest"));
    // The identity and the time change from run to run, so only their form can be checked: a
    // lower-case UUID without braces, and a UTC time to the second that ends in Z.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(kept.id)
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")).match(kept.keptAtUtc).hasMatch());
    EXPECT_EQ(kept.name, QStringLiteral("Name"));
    // This text has to be changed together with the app's version.
    EXPECT_EQ(kept.appVersion, QStringLiteral("2.1.1"));
    EXPECT_EQ(kept.engineType, QStringLiteral("solid"));
    EXPECT_EQ(kept.motorsFlown, QList<QString>({QStringLiteral("Flight motor: this project's motor (H450)")}));
    // No propellant is named in this project, so the text ends right after the word and its space.
    EXPECT_EQ(kept.designedMotor, QStringLiteral("Designed solid motor H450 (class H), propellant "));
    EXPECT_EQ(kept.aeroBasis, QStringLiteral("Aero"));
    EXPECT_EQ(kept.solveKey, QStringLiteral("digest"));
    EXPECT_TRUE(kept.flightSolved);
    EXPECT_EQ(kept.thrustBasis,
              QStringLiteral("Thrust curve: the designed motor's, at the project's ambient pressure (101.325 kPa)"));
    EXPECT_EQ(kept.thrustN, QList<double>({0.0, 900.0, 0.0}));
    EXPECT_EQ(kept.chamberPressurePa, QList<double>({1e5, 4e6, 1e5}));
    // The altitude curve ends at the last point not later than apogee (0.75 s).
    EXPECT_EQ(kept.flightTimeS, QList<double>({0.0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(kept.altitudeM, QList<double>({0.0, 100.0, 300.0, 400.0}));
    // The copied inputs leave out the project's own kept results. Otherwise each new record would
    // contain the earlier ones, and the project would grow with every record kept.
    EXPECT_FALSE(kept.inputs.contains(QStringLiteral("keptResults")));
    EXPECT_EQ(kept.rows.size(), 29);
    // A second record of the same solve differs in its identity.
    EXPECT_NE(makeKeptResult(project, result, {}, {}, {}).id, kept.id);
}

TEST(MakeKeptResult, AnEmptyDesignationAndAVehicleFlightHaveTheirTexts)
{
    EngineSolveResult result = flownStagedResult();
    // The class in the result still says H, so it is the empty designation that selects the
    // wording "above class O".
    result.burn.motorDesignation.clear();
    result.flight.solved = false;
    ProjectData hybrid = solidProject(0.0);
    hybrid.engineType = EngineType::Hybrid;
    const KeptResult h = makeKeptResult(hybrid, result, {}, {}, {});
    EXPECT_TRUE(h.designedMotor.contains(QLatin1String("above class O")));
    EXPECT_TRUE(h.designedMotor.startsWith(QLatin1String("Designed hybrid motor above class O, N2O and HTPB")));
    EXPECT_EQ(h.thrustBasis, QStringLiteral("Thrust curve: the designed motor's, in vacuum (the project's ambient pressure is 0)"));
    // The result still holds a flight curve. The unsolved flight is what keeps it out of the
    // record.
    EXPECT_TRUE(h.flightTimeS.isEmpty());
    EXPECT_FALSE(h.flightSolved);

    ProjectData vehicle = solidProject(101325.0);
    vehicle.projectPurpose = ProjectPurpose::VehicleFlight;
    // Set in order to be left out: the record of a vehicle flight carries the messages of the
    // flight only, errors before warnings, each with its prefix.
    result.summary.warnings = {QStringLiteral("motor warning")};
    result.flight.warnings = {QStringLiteral("w")};
    result.flight.errors = {QStringLiteral("e")};
    const KeptResult v = makeKeptResult(vehicle, result, {}, {}, {});
    EXPECT_EQ(v.engineType, QStringLiteral("vehicle_flight"));
    EXPECT_TRUE(v.designedMotor.isEmpty());
    EXPECT_TRUE(v.thrustBasis.isEmpty());
    // The burn in the result is still valid and has curves, but a project without a designed motor
    // must not record them as its own.
    EXPECT_TRUE(v.thrustTimeS.isEmpty() && v.thrustN.isEmpty() && v.chamberPressurePa.isEmpty());
    EXPECT_EQ(v.rows.size(), 4);
    EXPECT_EQ(v.warnings, QList<QString>({QStringLiteral("Flight error: e"), QStringLiteral("Flight: w")}));
}

// The KNSB example solved and flown: its thinned thrust curve still carries the motor's impulse.
TEST(MakeKeptResult, KnsbThrustCurveIntegratesToItsTotalImpulseRow)
{
    const ProjectData project = example("solid_rocket_knsb.json");
    ASSERT_EQ(project.engineType, EngineType::Solid);
    // The motor solve comes first because solveFlight() is handed its result.
    EngineSolveResult result = solveSolidMotor(project);
    solveFlight(project, result);
    ASSERT_TRUE(result.burn.valid);
    const KeptResult kept = makeKeptResult(project, result, {}, {}, {});
    // With fewer than two points the sum below would have no terms. 401 is the most that thinning
    // leaves.
    ASSERT_GE(kept.thrustTimeS.size(), 2);
    ASSERT_LE(kept.thrustTimeS.size(), 401);
    double impulse = 0.0;
    // Trapezoids over the thinned points, each with its own time step, because the last step can
    // be shorter than the others.
    for (qsizetype i = 1; i < kept.thrustTimeS.size(); ++i)
        impulse += 0.5 * (kept.thrustN[i] + kept.thrustN[i - 1]) * (kept.thrustTimeS[i] - kept.thrustTimeS[i - 1]);
    const KeptRow* total = nullptr;
    for (const KeptRow& row : kept.rows)
        if (row.key == QLatin1String("motor.totalImpulse"))
            total = &row;
    // Both assertions must hold before the value is used: the pointer may be null, and the value
    // of an unavailable row is NaN.
    ASSERT_NE(total, nullptr);
    ASSERT_TRUE(total->available);
    // Half a percent is the room for what the dropped points take from the curve's area.
    EXPECT_NEAR(impulse, total->value, 0.005 * total->value);
    EXPECT_TRUE(total->label.endsWith(QLatin1String(" at the project's ambient pressure (101.325 kPa)")));
}

}  // namespace
}  // namespace thlm
