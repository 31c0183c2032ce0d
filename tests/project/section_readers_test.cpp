/*
 * Checks how project sections travel between JSON and their input structs: which problems the
 * readers report, what they keep after reporting one, and whether writing, reading and writing
 * again gives the same JSON. A shared table drives four section readers through parse and
 * problemsOf, while the later tests call the propellant and regression-law checks, the hybrid
 * material lookups and the kept-result reader directly. The section readers collect problems in a
 * list and carry on with the rest of the input. The kept-result reader instead returns false with
 * one message.
 */
#include "project/flight_inputs.h"
#include "project/hybrid_inputs.h"
#include "project/hybrid_materials.h"
#include "project/kept_result.h"
#include "project/regression_law.h"
#include "project/solid_inputs.h"
#include "project/solid_propellant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace thlm;

namespace {

// Gives the value a reader would receive for its section. Text that does not parse leaves an empty
// array, and at(0) then returns an undefined value instead of failing here.
QJsonValue parse(const char* json)
{
    // The brackets make any snippet an array document. QJsonDocument holds only an object or an
    // array at the top level, so the bare 4 in the vehicle case could not be parsed without them.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return document.array().at(0);
}

// The snippet is the section's own value, not an object holding the section under its name. The
// problems are listed in the order the reader reports them.
struct ReaderCase {
    const char* section;
    const char* json;
    QList<QString> problems;
};

// Picks the reader by section name and returns its problem list alone. A name that is none of the
// three tested here goes to the vehicle reader, so a misspelt section in the table shows up as
// unexpected flight.vehicle problems.
QList<QString> problemsOf(const char* section, const QJsonValue& value)
{
    const QString name = QString::fromLatin1(section);
    if (name == QLatin1String("solid"))
        return solidMotorInputsFromJson(value).problems;
    if (name == QLatin1String("hybrid"))
        return hybridMotorInputsFromJson(value).problems;
    if (name == QLatin1String("flight"))
        return flightInputsFromJson(value).problems;
    // The vehicle reader puts the full flight.vehicle path in front of its problems even when it
    // is called directly, which is why the expected texts do not start with the section name.
    return vehicleInputsFromJson(value).problems;
}

}  // namespace

// Holds the exact wording, the path and the order of the problems. Array elements are counted from
// 0 in a path, as in solid.grain.segments[1].count for the second segment.
TEST(SectionReaders, ProblemTextsNameTheDottedPath)
{
    // The order of the expected texts is the reader's, not that of the keys in the snippet:
    // importNote comes before case although case is written first, and an unknown key such as
    // hybrid.colour comes before the wrong types. Limits are tested from both sides where it
    // matters: count 1000001 is refused while 1000000 in the same list passes. Enum texts are
    // compared with case, so Star, File and Rounded are refused. One value can also give two
    // problems, as the fin count "3" does.
    const ReaderCase cases[] = {
        {"solid", "[]", {"solid: must be an object"}},
        {"solid", R"({"extra": 1})", {"solid.extra: unknown key"}},
        {"solid", R"({"throatDiameterM": "0.01"})", {"solid.throatDiameterM: must be a number"}},
        {"solid", R"({"grain": {}})", {"solid.grain.segments: must be an array"}},
        {"solid", R"({"grain": {"segments": [5]}})", {"solid.grain.segments[0]: must be an object"}},
        {"solid", R"({"grain": {"segments": [{"count": 2.5}, {"count": 1000001}, {"count": 1000000}]}})",
         {"solid.grain.segments[0].count: must be a whole number >= 1",
          "solid.grain.segments[1].count: must be a whole number >= 1"}},
        {"solid", R"({"grain": {"segments": [{"port": "Star", "portPoints": 1001}]}})",
         {"solid.grain.segments[0].port: must be one of \"circular\", \"star\", \"finocyl\", \"moon\", \"custom\"",
          "solid.grain.segments[0].portPoints: must be a whole number"}},
        {"solid", R"({"grain": {"segments": [{"portPolygonM": [[0, 0], [1]]}]}})",
         {"solid.grain.segments[0].portPolygonM: must be a list of [x, y] pairs in metres"}},
        {"solid", R"({"case": 3, "importNote": 4})",
         {"solid.importNote: must be text", "solid.case: must be an object"}},
        {"solid", R"({"propellant": {"builtInId": "KNSB-NAKKA", "name": "x"}})",
         {"solid.propellant.name: not allowed next to builtInId; a built-in entry is selected by its id alone"}},
        {"solid", R"({"propellant": {"name": 1, "gamma": "1.2", "burnRateRanges": {}}})",
         {"solid.propellant.name: must be a string", "solid.propellant.gamma: must be a number",
          "solid.propellant.burnRateRanges: must be an array"}},
        {"hybrid", "[]", {"hybrid: must be an object"}},
        {"hybrid", R"({"burnTimeS": "6", "ignitionAndTailoff": 1, "colour": "red"})",
         {"hybrid.colour: unknown key", "hybrid.burnTimeS: must be a number",
          "hybrid.ignitionAndTailoff: must be true or false"}},
        {"hybrid", R"({"feed": []})", {"hybrid.feed: must be an object"}},
        {"hybrid", R"({"feed": {"mode": "Nitrous_blowdown", "injectorOrificeCount": 4.5}})",
         {"hybrid.feed.mode: must be \"prescribed_flow\", \"nitrous_blowdown\", \"regulated_gas\" or \"pressurized_liquid\"",
          "hybrid.feed.injectorOrificeCount: must be a whole number from 0 to 1000000"}},
        {"hybrid", R"({"regressionLaw": {"builtInId": "HTPB-N2O-REZAEI", "name": "x"}})",
         {"hybrid.regressionLaw: a built-in law takes builtInId only"}},
        {"hybrid", R"({"regressionLaw": {"basis": "mm/s", "source": 3, "a": 1}})",
         {"hybrid.regressionLaw.a: unknown key", "hybrid.regressionLaw.source: must be text",
          "hybrid.regressionLaw.basis: must be \"mm/s_g/cm2-s\" or \"m/s_kg/m2-s\""}},
        {"flight", "[]", {"flight: must be an object"}},
        {"flight", R"({"railLengthM": "2", "launchAzimuthDeg": null, "x": 1})",
         {"flight.x: unknown key", "flight.railLengthM: must be a number",
          "flight.launchAzimuthDeg: must be a number"}},
        {"flight", R"({"windAloft": [{"altitudeM": 300, "speedMS": 9}, {"altitudeM": 1, "speedMS": 1, "directionDeg": 1, "x": 1}]})",
         {"flight.windAloft[1]: must be {\"altitudeM\": number, \"speedMS\": number[, \"directionDeg\": number]}"}},
        {"flight", R"({"motorSource": "File"})", {"flight.motorSource: must be \"project\" or \"file\""}},
        {"flight", R"({"stage2": {"enabled": 1, "sustainerBodySections": 2.5, "z": 0}})",
         {"flight.stage2.z: not a known key", "flight.stage2.enabled: must be true or false",
          "flight.stage2.sustainerBodySections: must be a whole number"}},
        {"flight", R"({"windTunnelStudies": {}})", {"flight.windTunnelStudies: must be an array"}},
        {"flight", R"({"dispersion": {"thrustPercent": "5", "flights": 50.5}})",
         {"flight.dispersion.thrustPercent: unknown key or not a number"}},
        {"vehicle", "4", {"flight.vehicle: must be an object"}},
        {"vehicle", R"({"body": {}, "fins": [3, {"count": 2.5}], "nose": {"shape": "ogive"}})",
         {"flight.vehicle.nose.shape: \"ogive\" is not a nose shape (conical, tangent_ogive, elliptical, parabolic, von_karman)",
          "flight.vehicle.body: must be a list", "flight.vehicle.fins[0]: must be an object",
          "flight.vehicle.fins[1].count: must be a whole number"}},
        {"vehicle", R"({"fins": [{"count": "3", "edge": "Rounded", "outline": [[0, 0], [0.07, 0.08], [0.13]]}]})",
         {"flight.vehicle.fins[0].count: must be a number", "flight.vehicle.fins[0].count: must be a whole number",
          "flight.vehicle.fins[0].edge: \"Rounded\" is not an edge profile (square, rounded, airfoil)",
          "flight.vehicle.fins[0].outline: must be a list of [x, s] pairs of finite numbers in metres"}},
        {"vehicle", R"({"motor": {"pressurantMassEntered": 1}, "launchGuides": {"kind": "rail"}, "colour": 1})",
         {"flight.vehicle.colour: unknown key",
          "flight.vehicle.launchGuides.kind: \"rail\" is not a launch guide (none, lug, button)",
          "flight.vehicle.motor.pressurantMassEntered: must be true or false"}},
    };
    for (const auto& c : cases) {
        const QJsonValue value = parse(c.json);
        // The comparison covers the whole list, so an extra, missing or reordered problem fails
        // the case. The section and snippet are printed because the loop gives no other hint of
        // which row failed.
        EXPECT_EQ(problemsOf(c.section, value), c.problems) << c.section << " " << c.json;
    }
}

// A reported problem must not stop the reader or leave a plausible number behind: the bad field
// becomes NaN and its neighbours are still read.
TEST(SectionReaders, WrongTypedNumbersHoldNaNAndTheRestIsRead)
{
    const SolidMotorInputs solid =
        solidMotorInputsFromJson(parse(R"({"throatDiameterM": "x", "expansionRatio": 5, "odd": 1})"));
    // NaN is unequal to itself, so this needs isnan; EXPECT_EQ against NaN would fail even when
    // the reader is right.
    EXPECT_TRUE(std::isnan(solid.throatDiameterM));
    EXPECT_EQ(solid.expansionRatio, 5.0);

    const FlightInputs flight = flightInputsFromJson(parse(
        R"({"windAloft": [{"altitudeM": 300, "speedMS": 9}], "dispersion": {"flights": 50.5}, "stage2": {"sustainerBodySections": 1000}})"));
    ASSERT_EQ(flight.windAloft.size(), 1);
    // The direction is optional in a wind layer. Leaving it out gives NaN, which keeps "not given"
    // apart from a real direction of 0 degrees.
    EXPECT_TRUE(std::isnan(flight.windAloft.at(0).directionDeg));
    // A fractional number of flights is neither rounded nor turned into NaN: 50.5 reads as 100.
    // The table above shows that no problem is reported for it either.
    EXPECT_EQ(flight.dispersion.flights, 100);
    // 1000 sections is accepted as a whole number, whereas 2.5 in the table above is reported.
    EXPECT_EQ(flight.stage2.sustainerBodySections, 1000);

    const HybridMotorInputs hybrid = hybridMotorInputsFromJson(parse(R"({"feed": {"mode": "nitrous_blowdown"}})"));
    EXPECT_EQ(hybrid.feed.mode, HybridFeedMode::NitrousBlowdown);
    EXPECT_TRUE(hybrid.problems.isEmpty());
}

// A project with untouched sections must not change by being saved and opened again.
TEST(SectionReaders, DefaultsWriteAndReadBackUnchanged)
{
    const SolidMotorInputs solid;
    // The written forms are compared instead of the structs, so the test needs no equality
    // operator and a field holding NaN cannot spoil the comparison.
    EXPECT_EQ(solidMotorInputsToJson(solidMotorInputsFromJson(solidMotorInputsToJson(solid))),
              solidMotorInputsToJson(solid));
    const HybridMotorInputs hybrid;
    EXPECT_EQ(hybridMotorInputsToJson(hybridMotorInputsFromJson(hybridMotorInputsToJson(hybrid))),
              hybridMotorInputsToJson(hybrid));

    // Default flight inputs write just these seven plain keys. Optional parts such as stage2,
    // windAloft, dispersion and vehicle stay out of the JSON until something is set in them.
    const QJsonObject flight = flightInputsToJson(FlightInputs{});
    QStringList keys = flight.keys();
    // Sorting makes the comparison independent of the order in which the keys are returned.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"bodyDiameterM", "dragCoefficient", "launchAltitudeM", "parachuteDiameterM",
                                 "parachuteDragCoefficient", "railLengthM", "vehicleMassKg"}));
    EXPECT_TRUE(flightInputsFromJson(flight).problems.isEmpty());
}

// Fills the optional parts that the defaults leave out, then requires two things: the reader
// accepts what the writer produced, and a second write gives the same JSON. A field the writer
// dropped would pass the second test unseen, so the direct contains checks cover the cases where
// leaving out is intended.
TEST(SectionReaders, FilledSectionsRoundTrip)
{
    SolidMotorInputs solid;
    solid.throatDiameterM = 0.0095;
    solid.ignitionAndTailoff = true;
    solid.sizing.totalImpulseNs = 700;
    solid.motorCase.wallThicknessM = 0.002;
    solid.motorCase.material = QStringLiteral("6061-T6");
    // The two segments use different port kinds because each kind has its own fields: a star has
    // points and a tip diameter, a custom port has a polygon.
    SolidGrainSegment star;
    star.port = SolidPortKind::Star;
    star.portPoints = 5;
    star.portTipDiameterM = 0.01;
    SolidGrainSegment custom;
    custom.port = SolidPortKind::Custom;
    custom.portPolygonM = {QPointF(0, 0), QPointF(0.01, 0.02)};
    solid.segments = {star, custom};
    solid.propellant.name = QStringLiteral("Mine");
    // The values are positional: lowest and highest pressure in Pa, coefficient, its unit basis,
    // exponent, source. Swapping two of the numbers would still compile.
    solid.propellant.burnRateRanges.append(
        BurnRateRange{1e5, 1e6, 8.0, BurnRateCoefficientBasis::MmSMpa, 0.6, QStringLiteral("lab")});
    const QJsonObject solidJson = solidMotorInputsToJson(solid);
    const SolidMotorInputs solidBack = solidMotorInputsFromJson(solidJson);
    // The problems are joined into the failure message, since a bare isEmpty failure would not
    // tell which path the reader refused.
    EXPECT_TRUE(solidBack.problems.isEmpty()) << solidBack.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(solidMotorInputsToJson(solidBack), solidJson);

    HybridMotorInputs hybrid;
    hybrid.feed.supplyTemperatureK = 290;
    hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-N2O-REZAEI");
    hybrid.sizing.thrustN = 250;
    const QJsonObject hybridJson = hybridMotorInputsToJson(hybrid);
    // Only a supply condition that has been given is written. The temperature was set to 290 and
    // appears, while the pressure was left alone and must be absent rather than written as a
    // made-up number.
    EXPECT_TRUE(hybridJson.value(QStringLiteral("feed")).toObject().contains(QStringLiteral("supplyTemperatureK")));
    EXPECT_FALSE(hybridJson.value(QStringLiteral("feed")).toObject().contains(QStringLiteral("supplyPressurePa")));
    EXPECT_EQ(hybridMotorInputsToJson(hybridMotorInputsFromJson(hybridJson)), hybridJson);

    FlightInputs flight;
    flight.vehicle.bodyDiameterM = 0.066;
    VehicleFinSet fins{3, 0.1, 0.05, 0.06, 0.03, 0.003, FinEdge::Airfoil, 0.0, 0.04, 2.6e10, QStringLiteral("G10"), {}};
    // The outline is a list of [x, s] pairs in metres. All three points have both numbers, unlike
    // the refused outline in the table above, whose last point is [0.13].
    fins.outline = {QPointF(0, 0), QPointF(0.07, 0.08), QPointF(0.13, 0)};
    flight.vehicle.fins.append(fins);
    flight.vehicle.motor.nozzleExitAftM = 0.01;
    flight.vehicle.motor.pressurantMassEntered = true;
    flight.vehicle.launchGuides.kind = LaunchGuideKind::Button;
    flight.vehicle.launchGuides.count = 2;
    flight.vehicle.launchGuides.widthM = 0.01;
    flight.vehicle.surfaceRoughnessM = 2e-5;
    flight.parkedVehicle.bodyDiameterM = 0.1;  // not written beside a built vehicle
    // NaN stands for a direction that was not given. It has to come back without a problem,
    // although the flight reader reports an explicit null for a number such as launchAzimuthDeg.
    flight.windAloft.append(WindAloftLayer{300, 9, std::nan("")});
    flight.stage2.enabled = true;
    WindTunnelStudy study;
    study.mach = 0.3;
    study.model = QStringLiteral("inviscid");
    flight.windTunnelStudies.append(study);
    flight.dispersion.thrustPercent = 5;
    flight.motorSource = FlightMotorSource::File;
    const QJsonObject flightJson = flightInputsToJson(flight);
    EXPECT_FALSE(flightJson.contains(QStringLiteral("parkedVehicle")));
    // The plain vehicle mass belongs to the simple description, which the default inputs write.
    // Once a vehicle has been built from parts, that key is left out.
    EXPECT_FALSE(flightJson.contains(QStringLiteral("vehicleMassKg")));
    const FlightInputs flightBack = flightInputsFromJson(flightJson);
    EXPECT_TRUE(flightBack.problems.isEmpty()) << flightBack.problems.join(QLatin1Char('\n')).toStdString();
    // The vehicle keeps a problem list of its own, so it is checked separately from the flight
    // list.
    EXPECT_TRUE(flightBack.vehicle.problems.isEmpty());
    EXPECT_EQ(flightInputsToJson(flightBack), flightJson);
}

// One entry with many faults shows that the check goes on after the first and reports them in a
// fixed order: name, density, gamma, c*, then the ranges by index.
TEST(SolidPropellantCheck, ReportsEachFaultWithItsPath)
{
    SolidPropellant p;
    p.densityKgM3 = 1841;
    p.gamma = 1.137;
    p.gammaSource = QStringLiteral("T");
    p.cStarMS = -1;
    // Range 1 starts at 5e5 Pa, below the 1e6 Pa where range 0 ends, yet no overlap is expected in
    // the list. Range 1 is itself faulty, and the order of ranges is judged only when they are
    // sound. Range 0 starts at 0 Pa without a complaint.
    p.burnRateRanges = {
        BurnRateRange{0, 1e6, 8, BurnRateCoefficientBasis::MmSMpa, 1.2, QStringLiteral("B")},
        BurnRateRange{5e5, 2e6, std::nan(""), BurnRateCoefficientBasis::NotGiven, 0.3, QString()},
    };
    // The entry already in the list must stay in front: the check appends and does not clear what
    // its caller collected before.
    QList<QString> problems{QStringLiteral("earlier")};
    QList<QString> notes;
    EXPECT_FALSE(checkSolidPropellant(p, QStringLiteral("entry.propellant"), problems, notes));
    EXPECT_EQ(problems, (QList<QString>{
        "earlier",
        "entry.propellant.name: missing; every propellant entry needs a name",
        "entry.propellant.densitySource: density is given without a source",
        "entry.propellant.cStarMS: must be a finite number > 0 m/s, or 0 for not given (got -1)",
        "entry.propellant.cStarSource: c* is given without a source",
        "entry.propellant.burnRateRanges[1].coefficientBasis: missing or not one of m_s_pa, mm_s_mpa, in_s_psi",
        "entry.propellant.burnRateRanges[1].coefficient: missing, or not a finite number > 0 (got nan)",
        "entry.propellant.burnRateRanges[1].source: the burn-rate law is given without a source",
    }));
    // An exponent of 1 or more is a note and not a problem, so it does not make an entry fail by
    // itself. The false result above comes from the problems.
    EXPECT_EQ(notes, (QList<QString>{"SOLID PROPELLANT DATA — entry.propellant.burnRateRanges[0] has exponent "
                                     "n = 1.2 >= 1: no stable steady chamber pressure exists in that range."}));
}

TEST(SolidPropellantCheck, OverlappingRangesAreRefusedOnlyWhenEachRangeIsSound)
{
    SolidPropellant p;
    p.name = QStringLiteral("KNSB");
    p.densityKgM3 = 1841;
    p.densitySource = QStringLiteral("Q");
    p.gamma = 1.137;
    p.gammaSource = QStringLiteral("T");
    p.cStarMS = 908.3;
    p.cStarSource = QStringLiteral("T");
    // The first range ends at 807000 Pa, exactly where the second begins. A shared boundary is no
    // overlap, and a negative exponent is accepted without a note.
    p.burnRateRanges = {
        BurnRateRange{103000, 807000, 10.71, BurnRateCoefficientBasis::MmSMpa, 0.625, QStringLiteral("B")},
        BurnRateRange{807000, 1500000, 8.763, BurnRateCoefficientBasis::MmSMpa, -0.314, QStringLiteral("B")},
    };
    QList<QString> problems;
    QList<QString> notes;
    EXPECT_TRUE(checkSolidPropellant(p, QStringLiteral("p"), problems, notes));
    EXPECT_TRUE(problems.isEmpty() && notes.isEmpty());
    // Lowering the start to 800000 Pa makes the ranges share 7000 Pa. Both are still sound on
    // their own, so now the overlap is reported.
    p.burnRateRanges[1].minPressurePa = 800000;
    EXPECT_FALSE(checkSolidPropellant(p, QStringLiteral("p"), problems, notes));
    EXPECT_EQ(problems, (QList<QString>{"p.burnRateRanges[1].minPressurePa: ranges must be in ascending pressure "
                                        "order and must not overlap (800000 Pa is below the previous range's "
                                        "maximum 807000 Pa)"}));
}

// Covers laws entered by the user. The four faults are independent, and one call must report them
// together, with the flux range named by the law's path because it concerns two fields.
TEST(RegressionLawCheck, UserLawRules)
{
    RegressionLaw law;
    law.coefficient = 0;
    law.exponent = 1.5;
    law.minOxidizerFluxKgM2S = 50;
    law.maxOxidizerFluxKgM2S = 20;
    QList<QString> problems;
    checkUserRegressionLaw(law, QStringLiteral("entry.law"), problems);
    EXPECT_EQ(problems, (QList<QString>{
        "entry.law.coefficient: must be a finite number > 0 (got 0). Choose a built-in law or enter a published one with its source",
        "entry.law.exponent: must be from 0 to 1 (got 1.5)",
        "entry.law: the tested oxidizer-flux range must have 0 <= minimum < maximum in kg/m²·s, or both 0 when the source states none (got 50 to 20)",
        "entry.law.source: a regression law of your own needs its source",
    }));
    // Both flux limits are 0 here, which means that the source states no tested range. The rule
    // minimum < maximum is not applied to that pair.
    law = RegressionLaw{{}, QStringLiteral("x"), 0.3977, 0.3667, RegressionLawBasis::MmSGCm2S, 0, 0, QStringLiteral("s"), {}};
    problems.clear();
    checkUserRegressionLaw(law, QStringLiteral("l"), problems);
    EXPECT_TRUE(problems.isEmpty());
    const QJsonObject json = regressionLawJson(law);
    // Empty conditions are left out of the JSON, and the reader must accept their absence without
    // a problem.
    EXPECT_FALSE(json.contains(QStringLiteral("conditions")));
    const RegressionLaw back = readRegressionLaw(json, QStringLiteral("l"), problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(regressionLawJson(back), json);
}

// Spaces around the id and its case do not matter, but a space inside it does: "N 2O" finds
// nothing. The result points to a list entry, so its id has the spelling of the list and not that
// of the query.
TEST(HybridMaterials, LookupTrimsAndIgnoresCaseAndGivesTheListSpelling)
{
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(findHybridOxidizer(QStringLiteral("  gox ")), nullptr);
    EXPECT_EQ(findHybridOxidizer(QStringLiteral("  gox "))->id, QStringLiteral("GOX"));
    EXPECT_EQ(findHybridFuel(QStringLiteral("pmma"))->id, QStringLiteral("PMMA"));
    EXPECT_DOUBLE_EQ(findHybridFuel(QStringLiteral("HTPB"))->densityKgM3, 930.0);
    EXPECT_EQ(findHybridOxidizer(QStringLiteral("N 2O")), nullptr);
    EXPECT_EQ(findHybridFuel(QString()), nullptr);
}

// Starts from one complete record, proves that it survives the round trip, then damages one thing
// at a time and checks the message of the refusal.
TEST(KeptResultJson, RoundTripAndRefusals)
{
    KeptResult r;
    r.id = QStringLiteral("0b3f7c52-5d0c-4a43-9e1c-2f7a2c1d9e10");
    r.name = QStringLiteral("First");
    r.engineType = QStringLiteral("solid");
    r.motorsFlown = {QStringLiteral("H128 (motor file)")};
    r.rows.append(KeptRow{QStringLiteral("motor.totalImpulse"), QStringLiteral("Motor"), QStringLiteral("Total impulse"),
                          QStringLiteral("impulse"), 320.5, true});
    // A row without a result holds NaN and is marked unavailable. The flag must survive by itself,
    // because NaN has no number form in JSON.
    r.rows.append(KeptRow{QStringLiteral("flight.apogee"), QStringLiteral("Flight"), QStringLiteral("Apogee"),
                          QStringLiteral("height"), std::nan(""), false});
    r.thrustTimeS = {0, 0.5};
    r.thrustN = {0, std::nan("")};
    EXPECT_TRUE(r.flownOnMotorFile());
    const QJsonObject json = keptResultToJson(r);
    EXPECT_EQ(json.size(), 20);
    KeptResult back;
    // The preset text shows that a successful read leaves the error string as it was. Callers must
    // go by the returned bool and not by whether the string is empty.
    QString error = QStringLiteral("untouched");
    ASSERT_TRUE(keptResultFromJson(json, back, error));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(keptResultToJson(back), json);
    EXPECT_FALSE(back.rows.at(1).available);

    // Applies one change to a fresh copy of the good JSON, so no refusal can be caused by an
    // earlier change. It also checks that the read fails before handing back the message.
    const auto refusal = [&json](const std::function<void(QJsonObject&)>& change) {
        QJsonObject changed = json;
        change(changed);
        KeptResult out;
        QString message;
        EXPECT_FALSE(keptResultFromJson(changed, out, message));
        return message;
    };
    EXPECT_EQ(refusal([](QJsonObject& o) { o.insert(QStringLiteral("flightSolved"), QStringLiteral("yes")); }),
              QStringLiteral("flightSolved: unknown key or wrong type"));
    EXPECT_EQ(refusal([](QJsonObject& o) { o.remove(QStringLiteral("solveKey")); }), QStringLiteral("solveKey: missing"));
    EXPECT_EQ(refusal([](QJsonObject& o) { o.insert(QStringLiteral("id"), QString()); }), QStringLiteral("id: empty"));
    EXPECT_EQ(refusal([](QJsonObject& o) { o.insert(QStringLiteral("engineType"), QStringLiteral("liquid")); }),
              QStringLiteral("engineType: \"liquid\" is not solid, hybrid or vehicle_flight"));
    EXPECT_EQ(refusal([](QJsonObject& o) {
                  // Qt's JSON containers are values: toArray and toObject return copies. The
                  // changed row therefore has to be put back into the array and the array back
                  // into the object, or the record would stay as it was.
                  QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
                  QJsonObject row = rows.at(0).toObject();
                  row.insert(QStringLiteral("quantity"), QStringLiteral("furlongs"));
                  rows.replace(0, row);
                  o.insert(QStringLiteral("rows"), rows);
              }),
              QStringLiteral("rows[0].quantity: \"furlongs\" is not a known quantity"));
    EXPECT_EQ(refusal([](QJsonObject& o) {
                  QJsonObject curves = o.value(QStringLiteral("curves")).toObject();
                  // Three thrust values against the two times 0 and 0.5 cannot be paired up, so
                  // the curves are refused as a whole.
                  curves.insert(QStringLiteral("thrustN"), QJsonArray{1, 2, 3});
                  o.insert(QStringLiteral("curves"), curves);
              }),
              QStringLiteral("curves: the time and value lists are not of one length"));
    KeptResult out;
    QString message;
    EXPECT_FALSE(keptResultFromJson(QJsonValue(3), out, message));
    EXPECT_EQ(message, QStringLiteral("must be an object"));
}
