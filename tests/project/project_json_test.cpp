/*
 * Pins down how a project is turned into its JSON body and read back: which members and sections
 * are written, which defaults stand in for missing or wrong values, and which problems are
 * reported. Tests build a ProjectData or a JSON object, pass it through projectToJson or
 * projectFromJson, and often through both, then compare bodies or single fields. Complaints are
 * spread over separate lists, for the project, the kept results and the solid, hybrid and flight
 * sections, so a test that expects a quiet read has to look at each list it cares about. Lists
 * with expected complaints are compared whole, which fixes their wording, number and order.
 */
#include "project/project_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace thlm;

namespace {

// Uses EXPECT because ASSERT needs a function returning void. Text that does not parse therefore
// fails the test but still returns an empty object, and the caller goes on with that.
QJsonObject parseObject(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// The reference case as its body holds it, member by member.
const char* const kDefaultBody = R"({
  "projectName": "Apollo LMAE Reference Case", "customer": "", "notes": "",
  "solveMode": "first_pass", "coupledRelaxationFactor": 0.4, "coupledMaxIterations": 200,
  "sizingMode": "target_thrust", "oxidizer": "NTO", "fuel": "Aerozine50",
  "oxidizerInletTempK": 293.15, "fuelInletTempK": 293.15, "mixtureRatio": 1.6,
  "chamberPressurePa": 841160.3898, "ambientPressurePa": 101325, "expansionRatio": 45.6,
  "thermoModelSelection": "auto", "nozzleFlowMode": "frozen", "combustionEfficiency": 0.96,
  "nozzleEfficiency": 0.98, "feedTankPressurePa": 1650000, "injectorPressureDropFraction": 0.2,
  "lineLossFraction": 0.08, "valveLossFraction": 0.04, "tankMarginFraction": 0.05,
  "vacuumExpansionStrategy": "max_expansion_ratio", "vacuumMaxExpansionRatio": 200,
  "vacuumMaxExitDiameterM": 1.0, "vacuumMaxNozzleLengthM": 2.0, "vacuumMinExitPressurePa": 500,
  "vacuumDesignExpansionRatio": 100, "coupledThermoFidelity": "high_fidelity_equilibrium",
  "feedBoundaryMode": "fixed_injector_dp_fraction", "oxidizerInjectorDpFraction": 0.2,
  "fuelInjectorDpFraction": 0.2, "oxidizerInjectorInletPressurePa": 2400000,
  "fuelInjectorInletPressurePa": 2400000, "feedSupplyPressurePa": 3000000,
  "feedSupplyLineLossFraction": 0.08, "feedSupplyValveLossFraction": 0.04,
  "characteristicLengthM": 0.8, "contractionRatio": 2.7, "chamberLengthToDiameter": 1.1,
  "nozzleContourType": "bell", "convergingAngleDeg": 45, "nozzleHalfAngleDeg": 15,
  "bellExitAngleDeg": 8, "bellLengthFraction": 0.8, "regenCoolingEnabled": true,
  "regenCoolantSource": "fuel", "wallMaterial": "Inconel625", "hotWallThicknessM": 0.0015,
  "channelWidthM": 0.002, "channelDepthM": 0.0025, "landWidthM": 0.001, "jacketThicknessM": 0.0015,
  "channelCount": 48, "coolantInletTempK": 293.15, "filmCoolingEnabled": false,
  "filmCoolingFuelFraction": 0.05, "filmCoolingInletTempK": 293.15, "dischargeCoefficient": 0.8,
  "oxidizerDischargeCoefficient": 0.8, "fuelDischargeCoefficient": 0.8, "injectorFaceDiameterM": 0,
  "injectorPattern": "unlike_doublet", "oxidizerOrificeCount": 16, "fuelOrificeCount": 16,
  "oxidizerOrificeDiameterM": 0.0016, "fuelOrificeDiameterM": 0.0014, "oxidizerJetAngleDeg": 30,
  "fuelJetAngleDeg": 30, "impingementDistanceM": 0.006, "injectorLengthToDiameter": 4.0,
  "targetThrustN": 15568, "knownTotalMassFlowKgS": 5.17, "knownThroatDiameterM": 0.092,
  "massBudget.tankMaterial": "Al2219", "massBudget.tankSpherical": true,
  "massBudget.safetyFactor": 1.5, "massBudget.fittingFactor": 1.2,
  "massBudget.engineRegressionMultiplier": 1.0, "massBudget.feedHardwareFraction": 0.25,
  "massBudget.massMarginFraction": 0.1, "feedSystemType": "regulated", "burnDurationS": 30,
  "blowdownUllageFraction": 0.2, "blowdownPolytropicIndex": 1.2, "blowdownPressurantGas": "GN2",
  "blowdownUllageTempK": 293.15, "regulatedPressurantGas": "He", "regulatedBottlePressPa": 30000000,
  "regulatedBottleTempK": 293.15, "regulatedUllageFraction": 0.03, "pumpFedCycle": "GasGenerator",
  "pumpInletPressPa": 300000, "turbopumpEfficiency": 0.65
})";

// Builds the smallest record used here that reads back without a problem; callers vary only the
// id.
KeptResult keptResult(const char* id)
{
    KeptResult r;
    r.id = QString::fromLatin1(id);
    r.name = QStringLiteral("kept");
    r.engineType = QStringLiteral("solid");
    return r;
}

}  // namespace

TEST(ProjectJson, DefaultProjectWritesExactlyTheNinetySixFlatMembers)
{
    const QJsonObject expected = parseObject(kDefaultBody);
    // Guards the literal itself: a member added to or lost from it stops the test before the
    // comparison. A new flat member needs both the literal and this count changed.
    ASSERT_EQ(expected.size(), 96);
    // Objects compare by key and value, so the order of members in the literal does not matter.
    // The equality also proves absences: a default project writes no engineType, projectPurpose,
    // keptResults, or solid, hybrid or flight section.
    EXPECT_EQ(projectToJson(ProjectData{}), expected);
}

TEST(ProjectJson, EmptyObjectReadsAsTheDefaultProject)
{
    const ProjectData p = projectFromJson(QJsonObject{});
    EXPECT_EQ(p.projectName, QStringLiteral("Apollo LMAE Reference Case"));
    EXPECT_EQ(p.engineType, EngineType::Liquid);
    EXPECT_EQ(p.projectPurpose, ProjectPurpose::MotorDesign);
    EXPECT_TRUE(p.keptResults.isEmpty());
    // Missing members are not a problem in any section; only members that are present and wrong
    // are reported.
    EXPECT_TRUE(p.problems.isEmpty() && p.keptResultProblems.isEmpty() && p.solid.problems.isEmpty() &&
                p.hybrid.problems.isEmpty() && p.flight.problems.isEmpty());
    EXPECT_EQ(projectToJson(p), projectToJson(ProjectData{}));
}

TEST(ProjectJson, FilledProjectRoundTrips)
{
    ProjectData p;
    p.projectName = QStringLiteral("Motor 7");
    p.customer = QStringLiteral("Range");
    p.engineType = EngineType::Solid;
    p.sizingMode = SizingMode::FeedTankPressure;
    p.nozzleFlowMode = NozzleFlowMode::EquilibriumEstimate;
    // Negative on purpose: the reader checks that a count is a whole number that fits, not that it
    // makes sense, so -3 has to survive the trip.
    p.coupledMaxIterations = -3;
    p.filmCoolingEnabled = true;
    p.massBudget.safetyFactor = 2.0;
    p.oxidizerDischargeCoefficient = 0.61;
    p.solid.throatDiameterM = 0.01;
    p.hybrid.fuel = QStringLiteral("PMMA");
    p.flight.railLengthM = 2.0;
    p.projectPurpose = ProjectPurpose::VehicleFlight;
    // Has to agree with the purpose set above. Reading a vehicle flight project forces the source
    // to File, so another source would not come back as it was written.
    p.flight.motorSource = FlightMotorSource::File;
    p.keptResults = {keptResult("a"), keptResult("b")};
    const QJsonObject body = projectToJson(p);
    const ProjectData back = projectFromJson(body);
    // Comparing bodies covers every written member at once, but a field the writer left out would
    // be missing from both sides. The direct checks below catch that for the mass budget and the
    // kept results.
    EXPECT_EQ(projectToJson(back), body);
    EXPECT_EQ(back.massBudget.safetyFactor, 2.0);
    EXPECT_EQ(back.keptResults.size(), 2);
    EXPECT_TRUE(back.problems.isEmpty() && back.keptResultProblems.isEmpty() && back.solid.problems.isEmpty() &&
                back.hybrid.problems.isEmpty() && back.flight.problems.isEmpty());
    // The compact text of the same record is the same each time.
    EXPECT_EQ(QJsonDocument(projectToJson(back)).toJson(QJsonDocument::Compact),
              QJsonDocument(body).toJson(QJsonDocument::Compact));
}

TEST(ProjectJson, SectionsAreWrittenWhenTheyMatter)
{
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    QJsonObject body = projectToJson(solid);
    EXPECT_EQ(body.value(QStringLiteral("engineType")), QJsonValue(QStringLiteral("solid")));
    // The solid section is written for a solid project even though all its values are defaults. A
    // hybrid project, next, writes both sections.
    EXPECT_TRUE(body.contains(QStringLiteral("solid")));
    EXPECT_FALSE(body.contains(QStringLiteral("hybrid")));

    ProjectData hybrid;
    hybrid.engineType = EngineType::Hybrid;
    body = projectToJson(hybrid);
    EXPECT_TRUE(body.contains(QStringLiteral("solid")) && body.contains(QStringLiteral("hybrid")));

    ProjectData liquid;
    // The engine type stays liquid here, so only the changed values can bring the two sections
    // into the body. Going by engine type alone would lose them on saving.
    liquid.solid.expansionRatio = 5.0;
    liquid.hybrid.burnTimeS = 3.0;
    body = projectToJson(liquid);
    EXPECT_TRUE(body.contains(QStringLiteral("solid")) && body.contains(QStringLiteral("hybrid")));
    // Liquid is what a body without engineType reads as, so the writer leaves the member out.
    EXPECT_FALSE(body.contains(QStringLiteral("engineType")));

    ProjectData flight;
    flight.flight.stage2.sustainerBodySections = 2;  // a second stage not in use says nothing
    EXPECT_FALSE(projectToJson(flight).contains(QStringLiteral("flight")));
    flight.flight.stage2.enabled = true;
    EXPECT_TRUE(projectToJson(flight).value(QStringLiteral("flight")).toObject().contains(QStringLiteral("stage2")));
    ProjectData quick;
    // One changed scalar is enough to bring in the flight section, and so is one list entry, even
    // a default one, as the mass item below shows.
    quick.flight.dragCoefficient = 0.5;
    EXPECT_TRUE(projectToJson(quick).contains(QStringLiteral("flight")));
    ProjectData built;
    built.flight.vehicle.masses.append(VehicleMassItem{});
    EXPECT_TRUE(projectToJson(built).contains(QStringLiteral("flight")));
}

TEST(ProjectJson, UnrecognizedEngineTypeIsWrittenBackAsRead)
{
    // Wrong letter case, a number, null, the word the writer itself falls back on, an array and an
    // object. Each is present but matches no engine type, unlike a missing member, which reads as
    // liquid.
    const QJsonValue cases[] = {QJsonValue(QStringLiteral("Solid")), QJsonValue(1), QJsonValue(),
                                QJsonValue(QStringLiteral("unrecognized")), QJsonValue(QJsonArray{1, "x"}),
                                QJsonValue(QJsonObject{{QStringLiteral("a"), 1}})};
    for (const QJsonValue& value : cases) {
        const ProjectData p = projectFromJson(QJsonObject{{QStringLiteral("engineType"), value}});
        EXPECT_EQ(p.engineType, EngineType::Unrecognized);
        const QJsonObject body = projectToJson(p);
        // The raw value is carried along with the project, so opening and saving does not destroy
        // it. For the null case this also proves the member was written, since value() gives
        // undefined, not null, for a missing key.
        EXPECT_EQ(body.value(QStringLiteral("engineType")), value);
        EXPECT_TRUE(body.contains(QStringLiteral("solid")));
    }
    // With no raw value from a body to repeat, the writer falls back on a fixed word. A number
    // cast into the enum gets the same word instead of passing for a known type.
    ProjectData bare;
    bare.engineType = EngineType::Unrecognized;
    EXPECT_EQ(projectToJson(bare).value(QStringLiteral("engineType")), QJsonValue(QStringLiteral("unrecognized")));
    bare.engineType = static_cast<EngineType>(9);
    EXPECT_EQ(projectToJson(bare).value(QStringLiteral("engineType")), QJsonValue(QStringLiteral("unrecognized")));
}

TEST(ProjectJson, TopLevelIsReadLeniently)
{
    // Pairs a body with a check on the project read from it, so a new rule needs only one more
    // row.
    struct Case {
        const char* body;
        std::function<bool(const ProjectData&)> holds;
    };
    // A count is taken only from a whole JSON number that fits an int: 150.5 and the text "300"
    // leave 200, and 3000000000, above 2147483647, leaves 48, while -12 is accepted. Mass budget
    // members are flat keys with a dot in the name, so a nested massBudget object changes nothing
    // and the safety factor stays 1.5.
    const Case cases[] = {
        {R"({"coupledMaxIterations": 150.5})", [](const ProjectData& p) { return p.coupledMaxIterations == 200; }},
        {R"({"coupledMaxIterations": "300"})", [](const ProjectData& p) { return p.coupledMaxIterations == 200; }},
        {R"({"channelCount": 3000000000})", [](const ProjectData& p) { return p.channelCount == 48; }},
        {R"({"channelCount": -12})", [](const ProjectData& p) { return p.channelCount == -12; }},
        {R"({"chamberPressurePa": "2e6", "oxidizer": 5, "regenCoolingEnabled": 0})",
         [](const ProjectData& p) {
             // Nothing is converted between types: the text "2e6" is not taken as a number, and 0
             // does not count as false, so cooling stays enabled.
             return p.chamberPressurePa == 841160.3898 && p.oxidizer == QLatin1String("NTO") && p.regenCoolingEnabled;
         }},
        {R"({"dischargeCoefficient": 0.7})",
         [](const ProjectData& p) {
             // The shared coefficient stands in for each side that has no usable value of its own.
             // In the next row "x" is not a number, so the oxidizer gets 0.7, while the fuel keeps
             // its own 0.6.
             return p.dischargeCoefficient == 0.7 && p.oxidizerDischargeCoefficient == 0.7 &&
                    p.fuelDischargeCoefficient == 0.7;
         }},
        {R"({"dischargeCoefficient": 0.7, "oxidizerDischargeCoefficient": "x", "fuelDischargeCoefficient": 0.6})",
         [](const ProjectData& p) { return p.oxidizerDischargeCoefficient == 0.7 && p.fuelDischargeCoefficient == 0.6; }},
        {R"({"thermoModelSelection": "rocketcea_external"})",
         [](const ProjectData& p) { return p.thermoModelSelection == ThermoModelSelection::ChemicalEquilibrium; }},
        {R"({"nozzleContourType": "Conical", "feedSystemType": "Blowdown", "solveMode": 1})",
         [](const ProjectData& p) {
             // Option texts must match in letter case too: "Conical" is not recognized and leaves
             // the default bell contour.
             return p.nozzleContourType == NozzleContourType::Bell && p.feedSystemType == FeedSystemType::Regulated &&
                    p.solveMode == SolveMode::FirstPass;
         }},
        {R"({"nozzleContourType": "tic", "nozzleFlowMode": "equilibrium_estimate"})",
         [](const ProjectData& p) {
             return p.nozzleContourType == NozzleContourType::Tic &&
                    p.nozzleFlowMode == NozzleFlowMode::EquilibriumEstimate;
         }},
        {R"({"massBudget": {"safetyFactor": 2}, "massBudget.fittingFactor": 1.7})",
         [](const ProjectData& p) { return p.massBudget.safetyFactor == 1.5 && p.massBudget.fittingFactor == 1.7; }},
        {R"({"projectPurpose": "motor_design", "somethingElse": [1, 2]})",
         [](const ProjectData& p) { return p.problems.isEmpty() && p.projectPurpose == ProjectPurpose::MotorDesign; }},
    };
    for (const Case& c : cases) {
        const ProjectData p = projectFromJson(parseObject(c.body));
        EXPECT_TRUE(c.holds(p)) << c.body;
    }
    // Unknown top-level members are dropped without a problem and do not return on saving, whereas
    // an unknown key inside the solid section is reported.
    EXPECT_FALSE(projectToJson(projectFromJson(parseObject(R"({"somethingElse": 1})")))
                     .contains(QStringLiteral("somethingElse")));
    // This text is accepted on reading but has no form of its own on writing, so a body that holds
    // it changes when saved.
    const QJsonObject rocketcea = projectToJson(projectFromJson(parseObject(R"({"thermoModelSelection": "rocketcea_external"})")));
    EXPECT_EQ(rocketcea.value(QStringLiteral("thermoModelSelection")), QJsonValue(QStringLiteral("chemical_equilibrium")));
}

TEST(ProjectJson, ProjectPurposeSetsTheMotorFileSource)
{
    // The purpose wins over the source stored in the flight section: "project" becomes File, and
    // no problem is reported.
    ProjectData p = projectFromJson(parseObject(R"({"projectPurpose": "vehicle_flight", "flight": {"motorSource": "project"}})"));
    EXPECT_EQ(p.projectPurpose, ProjectPurpose::VehicleFlight);
    EXPECT_EQ(p.flight.motorSource, FlightMotorSource::File);
    EXPECT_TRUE(p.problems.isEmpty());

    // A value that is not text cannot be quoted, so the message puts "(not text)" in its place. An
    // unknown purpose falls back to motor design but is reported, while the text "motor_design" is
    // accepted silently.
    p = projectFromJson(parseObject(R"({"projectPurpose": 3})"));
    EXPECT_EQ(p.projectPurpose, ProjectPurpose::MotorDesign);
    EXPECT_EQ(p.problems, (QList<QString>{"projectPurpose: \"(not text)\" is not \"vehicle_flight\"; opened as a motor design project"}));
    p = projectFromJson(parseObject(R"({"projectPurpose": "Vehicle_flight"})"));
    EXPECT_EQ(p.problems, (QList<QString>{"projectPurpose: \"Vehicle_flight\" is not \"vehicle_flight\"; opened as a motor design project"}));
}

TEST(ProjectJson, KeptResultsThatFailAreLeftOutWithTheirReason)
{
    // A value that is not an array gives a single problem for the whole member, without an index.
    ProjectData p = projectFromJson(parseObject(R"({"keptResults": {}})"));
    EXPECT_TRUE(p.keptResults.isEmpty());
    EXPECT_EQ(p.keptResultProblems, (QList<QString>{"keptResults: must be an array"}));

    // The bad record sits between two good ones to show that reading goes on after it. The kept
    // list closes up, so "third" moves to index 1, while the message counts positions in the body,
    // where index 1 is the number 5.
    QJsonArray kept{keptResultToJson(keptResult("first")), 5, keptResultToJson(keptResult("third"))};
    p = projectFromJson(QJsonObject{{QStringLiteral("keptResults"), kept}});
    ASSERT_EQ(p.keptResults.size(), 2);
    EXPECT_EQ(p.keptResults.at(0).id, QStringLiteral("first"));
    EXPECT_EQ(p.keptResults.at(1).id, QStringLiteral("third"));
    EXPECT_EQ(p.keptResultProblems, (QList<QString>{"keptResults[1]: must be an object; the record was left out"}));
}

TEST(ProjectJson, SharedAmbientPressureIsCheckedForMotorProjectsOnly)
{
    ProjectData p = projectFromJson(
        parseObject(R"({"engineType": "solid", "ambientPressurePa": "101325", "solid": {"odd": 1}})"));
    // The default equals the number inside the refused text, so this value alone cannot show the
    // refusal; the problem below does. The section's own problems come first and the shared
    // pressure is added after them.
    EXPECT_EQ(p.ambientPressurePa, 101325.0);
    EXPECT_EQ(p.solid.problems, (QList<QString>{"solid.odd: unknown key", "ambientPressurePa: must be a number"}));
    // Null counts as present and wrong, not as missing. The problem goes to the list of the
    // project's own engine type, so the solid list stays empty.
    p = projectFromJson(parseObject(R"({"engineType": "hybrid", "ambientPressurePa": null})"));
    EXPECT_EQ(p.hybrid.problems, (QList<QString>{"ambientPressurePa: must be a number"}));
    EXPECT_TRUE(p.solid.problems.isEmpty());
    // For a liquid project the same wrong text is passed over and the default is used.
    p = projectFromJson(parseObject(R"({"ambientPressurePa": "101325"})"));
    EXPECT_TRUE(p.solid.problems.isEmpty() && p.hybrid.problems.isEmpty());
}

TEST(ProjectJson, NonFiniteNumbersAreStoredWithoutHarm)
{
    // A JSON object in memory can hold these doubles although JSON text cannot, so the reader
    // meets them directly and stores them unchanged.
    QJsonObject body{{QStringLiteral("chamberPressurePa"), std::numeric_limits<double>::infinity()},
                     {QStringLiteral("mixtureRatio"), std::nan("")}};
    const ProjectData p = projectFromJson(body);
    EXPECT_TRUE(std::isinf(p.chamberPressurePa));
    EXPECT_TRUE(std::isnan(p.mixtureRatio));
    // JSON text has no form for them; the document writes null and the reader keeps the default.
    const QByteArray text = QJsonDocument(projectToJson(p)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains("\"chamberPressurePa\":null"));
    const ProjectData back = projectFromJson(QJsonDocument::fromJson(text).object());
    // The null was not a number, so the default pressure came back; the infinity is lost on the
    // way through text.
    EXPECT_TRUE(std::isfinite(back.chamberPressurePa));
}

TEST(ProjectJson, ValueCountStopsAtItsLimit)
{
    const QJsonValue nested = QJsonDocument::fromJson(R"({"a": [1, [2, 3]], "b": {"c": null}, "d": "x"})").object();
    // The object; "a" and the four values inside it; "b" and its null; "d".
    EXPECT_TRUE(jsonValueCountWithin(nested, 9));
    // The limit is inclusive: nine values fit within 9 but not within 8. Containers count as one
    // value besides their contents, and keys are not counted.
    EXPECT_FALSE(jsonValueCountWithin(nested, 8));
    EXPECT_TRUE(jsonValueCountWithin(QJsonValue(5), 1));
    EXPECT_FALSE(jsonValueCountWithin(QJsonValue(5), 0));
    // A default body is 97 values, the object and its 96 flat members, and has to fit the project
    // limit.
    EXPECT_TRUE(jsonValueCountWithin(projectToJson(ProjectData{}), kProjectMaxJsonValues));
}
