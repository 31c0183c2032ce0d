// Results whose numbers are NaN or infinite still become JSON text that a strict parser accepts:
// every non-finite number arrives as null or as a left-out key, never as a bare NaN or Infinity.
#include "export/mesh_trust_json.h"
#include "export/solve_result_json.h"

#include "engine/liquid_solver.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <initializer_list>
#include <limits>

using namespace thlm;

namespace {

// Hands out NaN, +inf and -inf in turn.
class Poison {
public:
    // Takes pointers so that members of different structs can be overwritten in one call; the
    // order in the list decides which value each one gets.
    void operator()(std::initializer_list<double*> targets)
    {
        for (double* target : targets)
            *target = next();
    }
    // Overwrites the elements in place and keeps the length. An empty column therefore stays empty
    // and tests nothing, so it must have its size before the call.
    void operator()(std::vector<double>& column)
    {
        for (double& value : column)
            value = next();
    }

private:
    double next()
    {
        constexpr double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};
        // The count runs on across calls of one Poison: targets 1, 2 and 3 get NaN, +inf and -inf,
        // and target 4 gets NaN again. Inserting a target shifts the value of those after it.
        return values[count_++ % 3];
    }
    int count_ = 0;
};

// The compact text of an object, parsed back strictly: no parse error, and no token outside the
// JSON grammar anywhere in the text.
void expectStrictJson(const QJsonObject& object)
{
    // The check works on the written text, not on the object, because a bare NaN could only show
    // up once the numbers have been turned into characters.
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(parsed.isObject());
    // Strings removed, what is left may hold only the JSON literals.
    QString bare = QString::fromUtf8(text);
    // Matches a quoted string including escaped quotes and backslashes, so keys and text values
    // cannot add letters of their own. For example {"thrust_n":null} becomes {:null}.
    bare.remove(QRegularExpression(QStringLiteral("\"(\\\\.|[^\"\\\\])*\"")));
    for (QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("[A-Za-z]+")).globalMatch(bare);
         it.hasNext();) {
        const QString token = it.next().captured();
        // The letter e is let through because an exponent such as 1e-07 leaves it behind as a
        // token of its own. A bare NaN, inf or Infinity would fail here.
        EXPECT_TRUE(token == QLatin1String("null") || token == QLatin1String("true") || token == QLatin1String("false")
                    || token == QLatin1String("e") || token == QLatin1String("E"))
            << token.toStdString();
    }
}

// Fills the optional part of a station. The flag is raised along with the numbers so that the
// transport values are not passed over as absent, and one species is added so that its two
// fractions can be spoiled too.
void poisonStationExtras(Poison& poison, EngineStationState& s)
{
    s.hasTransportProperties = true;
    poison({&s.pressureRatioToChamber, &s.specificHeatJKgK, &s.viscosityPaS, &s.thermalConductivityWMK, &s.prandtl});
    s.species.push_back({QStringLiteral("H2O"), 0.0, 0.0, QStringLiteral("gas")});
    // The pointers go into the element just pushed, so they must be taken after the push_back,
    // which may move the list's storage.
    poison({&s.species.back().moleFraction, &s.species.back().massFraction});
}

}  // namespace

// Starts from a real solve of a default project, so that the members not named below hold ordinary
// values, then spoils the result block by block and writes it once. One Poison serves the whole
// test, so the three bad values spread over the blocks.
TEST(NonFiniteText, LiquidResult)
{
    EngineSolveResult r = Solver().solve(ProjectData(), nullptr);
    Poison poison;
    PerformanceResult& p = r.performance;
    poison({&p.thrustN, &p.thrustAmbientN, &p.thrustSeaLevelN, &p.ispAmbientS, &p.ispVacS, &p.ispSeaLevelS, &p.cstarMS,
            &p.cfAmbient, &p.cfVac, &p.cfSeaLevel, &p.exitVelocityMS, &p.effectiveExhaustVelocityMS, &p.exitMach,
            &p.exitPressurePa, &p.exitPressureRatio, &p.totalMassFlowKgS, &p.oxidizerMassFlowKgS, &p.fuelMassFlowKgS,
            &p.effectiveMixtureRatio});
    GeometryResult& g = r.geometry;
    poison({&g.throatAreaM2, &g.throatDiameterM, &g.exitAreaM2, &g.exitDiameterM, &g.expansionRatio, &g.chamberDiameterM,
            &g.chamberLengthM, &g.nozzleLengthM});
    SolveSummary& s = r.summary;
    poison({&s.gamma, &s.molecularWeightKgKmol, &s.gasConstantJKgK});
    // The two calls give the same member different values: 30 targets come before the chamber, so
    // its viscosity is the 33rd and gets -inf, while the exit's is the 40th and gets NaN.
    poisonStationExtras(poison, s.chamber);
    poisonStationExtras(poison, s.exit);
    s.throat.pressurePa = std::numeric_limits<double>::infinity();  // an unusable station
    SolveConvergence& c = s.convergence;
    poison({&c.ofResidual, &c.pcResidual, &c.massFlowResidual, &c.thrustResidual, &c.injectorDpResidual,
            &c.relaxationFactor});
    // An entry must exist before its numbers can be spoiled; the same holds for the pressurant
    // stations further down.
    c.history.push_back({});
    poison({&c.history.back().chamberPressurePa, &c.history.back().maxResidual, &c.history.back().thrustN});
    s.coupledThermo.reported = true;
    poison({&s.coupledThermo.thermoTimeMs, &s.coupledThermo.totalSolveTimeMs});
    ExpansionDiagnostics& e = r.expansionDiagnostics;
    poison({&e.chamberPressurePa, &e.ambientPressurePa, &e.exitPressurePa, &e.peOverPa, &e.expansionRatio, &e.exitMach,
            &e.matchedExpansionRatio, &e.matchedExitMach});
    SeparationResult& x = r.separation;
    poison({&x.exitPressurePa, &x.ambientPressurePa, &x.summerfieldPSepPa, &x.starkPSepPa, &x.separationAreaRatio,
            &x.separationXOverL, &x.separationDiameterM, &x.effectiveExpansionRatio});
    ThermalResult& t = r.thermal;
    poison({&t.throatHeatFluxWM2, &t.averageHeatFluxWM2, &t.hotGasWallTempK, &t.coolantOutletTempK, &t.totalHeatLoadW,
            &t.coolantPressureDropPa, &t.coolantSaturationTempK, &t.boilingMarginK});
    InjectorResult& i = r.injector;
    poison({&i.momentumRatio, &i.elementCount, &i.oxidizer.densityKgM3, &i.oxidizer.totalOrificeAreaM2,
            &i.oxidizer.injectionVelocityMS, &i.fuel.reynoldsNumber, &i.fuel.pressureDropPa, &i.fuel.cdUsed});
    FeedSystemResult& f = r.feedSystem;
    poison({&f.requiredTankPressurePa, &f.oxidizerDensityKgM3, &f.fuelDensityKgM3});
    // Raised together with the pressures so that the boundary block does not count as absent.
    f.feedBoundary.present = true;
    poison({&f.feedBoundary.oxidizerInletPressurePa, &f.feedBoundary.fuelInjectorDpPa});
    f.pressurantPath.stations.push_back({});
    poison({&f.pressurantPath.stations.back().pressurePa, &f.pressurantPath.stations.back().mach});

    const QJsonObject o = solveResultToJson(r);
    expectStrictJson(o);
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // Strict parsing alone would also pass if these keys were dropped, so two of them are checked
    // to be present with a null.
    EXPECT_TRUE(text.contains("\"thrust_n\":null"));
    EXPECT_TRUE(text.contains("\"viscosity_pa_s\":null"));
    // The throat got an infinite pressure, and the station must say why it is unusable instead of
    // just losing its numbers.
    EXPECT_TRUE(o.value(QStringLiteral("stations")).toObject().value(QStringLiteral("throat")).toObject()
                    .contains(QStringLiteral("invalid_reason")));
}

// Covers three shapes in turn: a solved solid motor, the same spoiled result marked as a hybrid,
// and a vehicle flight built by hand.
TEST(NonFiniteText, MotorResults)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    EngineSolveResult r = solveSolidMotor(project);
    // Stops here if the example motor does not burn, since the curves spoiled below come from that
    // burn.
    ASSERT_TRUE(r.burn.valid);
    Poison poison;
    PerformanceResult& p = r.performance;
    poison({&p.thrustN, &p.thrustAmbientN, &p.ispVacS, &p.ispAmbientS, &p.cstarMS, &p.cfVac, &p.cfAmbient,
            &p.totalMassFlowKgS, &p.exitMach, &p.exitPressurePa, &p.exitPressureRatio, &p.effectiveExhaustVelocityMS});
    poison({&r.summary.gamma, &r.geometry.throatDiameterM, &r.geometry.exitAreaM2, &r.geometry.expansionRatio});
    // The thermo block's conditional members are written for these and must still be finite text.
    p.chamberTemperatureK = std::numeric_limits<double>::infinity();
    r.summary.molecularWeightKgKmol = std::numeric_limits<double>::infinity();
    r.summary.gasConstantJKgK = std::numeric_limits<double>::quiet_NaN();
    poison(r.burn.curve.thrustVacN);
    poison(r.burn.curve.chamberPressurePa);
    poison({&r.burn.totalImpulseVacNS, &r.burn.burnTimeS, &r.burn.deliveredIspVacS, &r.burn.peakChamberPressurePa});
    SolidMotorResult& solid = r.solid;
    poison({&solid.kn, &solid.burningAreaM2, &solid.cstarIdealMS, &solid.operatingPoint.chamberPressurePa,
            &solid.operatingPoint.burnRateMS, &solid.grainBurn.knMax, &solid.grainBurn.webM,
            &solid.caseCheck.hoopStressPa, &solid.caseCheck.yieldMargin});
    poison(solid.grainBurn.burnoutTimesS);
    expectStrictJson(solveResultToJson(r));

    // Only the engine type changes; the numbers spoiled above stay in place and are written a
    // second time under the other type.
    r.summary.engineType = EngineType::Hybrid;
    expectStrictJson(solveResultToJson(r));

    // The vehicle-flight shape and its motor files: curves with NaN and lists of unequal length.
    EngineSolveResult flight;
    flight.summary.engineType = EngineType::Solid;
    flight.summary.mode = QStringLiteral("vehicle_flight");
    // Four times, one of them NaN, stand against three thrusts, one of them infinite, so the
    // writer cannot pair the two lists by the length of the first.
    flight.motorFlown.timeS = {0.0, 0.5, std::numeric_limits<double>::quiet_NaN(), 1.0};
    flight.motorFlown.thrustN = {0.0, std::numeric_limits<double>::infinity(), 10.0};
    poison({&flight.motorFlown.diameterM, &flight.motorFlown.lengthM, &flight.motorFlown.loadedMassKg,
            &flight.motorFlown.propellantMassKg});
    // Copied after the spoiling, so the sustainer carries the same bad curve and masses as the
    // first motor.
    flight.sustainerMotorFlown = flight.motorFlown;
    const QJsonObject o = solveResultToJson(flight);
    expectStrictJson(o);
    // Bad samples must not make the motor count as undefined.
    EXPECT_TRUE(o.value(QStringLiteral("motorFlown")).toObject().value(QStringLiteral("defined")).toBool());
    EXPECT_TRUE(o.value(QStringLiteral("sustainerMotorFlown")).toObject().value(QStringLiteral("defined")).toBool());
}

// Builds the report by hand with two levels, and therefore one refinement ratio and two values per
// quantity.
TEST(NonFiniteText, MeshTrustReport)
{
    MeshTrustReport r;
    r.available = true;
    r.levelCount = 2;
    r.constantRefinementRatio = true;
    r.meanRefinementRatio = std::numeric_limits<double>::quiet_NaN();
    r.levels.resize(2);
    r.refinementRatios = {std::numeric_limits<double>::infinity()};
    Poison poison;
    MeshTrustQoi qoi;
    // The two zeros are placeholders that give the column its length. Poison turns them into NaN
    // and +inf, and the next call goes on with -inf for lastChangePct.
    qoi.values = {0.0, 0.0};
    qoi.present = {true, true};
    poison(qoi.values);
    // Both flags claim that the change and the GCI exist, although their numbers are not finite.
    qoi.changeAvailable = true;
    qoi.gciAvailable = true;
    poison({&qoi.lastChangePct, &qoi.gciFinePct, &qoi.apparentOrder, &qoi.extrapolatedValue});
    r.qois = {qoi, qoi};
    expectStrictJson(meshTrustReportToJson(r));
}
