/*
 * Checks how a validation project in JSON is read into ProjectData. The reader first resets the
 * project to its defaults, then applies members in key order and stops at the first key it does
 * not accept, naming that key in the error text. A known key with a value of the wrong type is not
 * an error, and the read still succeeds. Checks shared with other readers run after the members
 * and leave their messages in the project's problem lists.
 */
#include "project/validation_project_reader.h"

#include "project/project_json.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace thlm;

namespace {

// Malformed text gives an empty object, which the reader accepts as the default project, so a
// typing slip in a test's JSON shows up as missing values and not as a parse error.
QJsonObject parseObject(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(ValidationReader, EmptyObjectGivesTheDefaultProject)
{
    ProjectData p;
    // The name and the kept result are set beforehand to show that the reader replaces the project
    // and does not merge into it.
    p.projectName = QStringLiteral("Something else");
    p.keptResults.append(KeptResult{});
    QString error;
    EXPECT_TRUE(validationProjectFromJson(QJsonObject{}, p, error));
    EXPECT_EQ(projectToJson(p), projectToJson(ProjectData{}));
    EXPECT_TRUE(error.isEmpty());
}

TEST(ValidationReader, RefusesTheFirstUnknownKeyInKeyOrder)
{
    // QJsonObject keeps its keys sorted, so the order in the text does not matter: of zeta, beta
    // and chamberPressurePa, beta is met first and is the one reported. Letter case counts, as the
    // capital in ChamberPressurePa shows.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"customer": "x"})", "customer"},
        {R"({"keptResults": []})", "keptResults"},
        {R"({"projectPurpose": "vehicle_flight"})", "projectPurpose"},
        {R"({"massBudget.safetyFactor": 2})", "massBudget.safetyFactor"},
        {R"({"ChamberPressurePa": 2000000})", "ChamberPressurePa"},
        {R"({"zeta": 1, "beta": 2, "chamberPressurePa": 1})", "beta"},
    };
    for (const auto& c : cases) {
        ProjectData p;
        p.projectName = QStringLiteral("Before");
        QString error;
        EXPECT_FALSE(validationProjectFromJson(parseObject(c.json), p, error)) << c.json;
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // This is the default name, so the earlier project is gone even when the call returns
        // false.
        EXPECT_EQ(p.projectName, QStringLiteral("Apollo LMAE Reference Case"));
    }
    // Members before the refused key stay applied; the shared checks do not run.
    ProjectData p;
    QString error;
    EXPECT_FALSE(validationProjectFromJson(
        parseObject(R"({"ambientPressurePa": "x", "chamberPressurePa": 2000000, "engineType": "solid", "zz": 1})"), p,
        error));
    EXPECT_EQ(p.chamberPressurePa, 2000000.0);
    // In key order zz comes last, so the bad ambient pressure had already been passed over. The
    // message it would cause belongs to the shared checks.
    EXPECT_TRUE(p.solid.problems.isEmpty());
}

TEST(ValidationReader, AcceptedValuesAndWrongTypes)
{
    ProjectData p;
    QString error;
    ASSERT_TRUE(validationProjectFromJson(
        parseObject(R"({"chamberPressurePa": "2000000", "mixtureRatio": 2.1, "coupledMaxIterations": 50.5,
                        "channelCount": 50, "dischargeCoefficient": 0.7, "nozzleFlowMode": "equilibrium_estimate",
                        "sizingMode": "throat_diameter", "solveMode": "Coupled_steady_state", "regenCoolingEnabled": "no"})"),
        p, error));
    // A number given as text is not converted, and the default stays.
    EXPECT_EQ(p.chamberPressurePa, 841160.3898);
    EXPECT_EQ(p.mixtureRatio, 2.1);
    // 50.5 is not a whole number, so it is ignored and not cut to 50.
    EXPECT_EQ(p.coupledMaxIterations, 200);
    EXPECT_EQ(p.channelCount, 50);
    // The general coefficient is not spread to the oxidizer and fuel ones, which stay at 0.8.
    EXPECT_EQ(p.dischargeCoefficient, 0.7);
    EXPECT_EQ(p.oxidizerDischargeCoefficient, 0.8);
    EXPECT_EQ(p.fuelDischargeCoefficient, 0.8);
    EXPECT_EQ(p.nozzleFlowMode, NozzleFlowMode::EquilibriumEstimate);
    EXPECT_EQ(p.sizingMode, SizingMode::ThroatDiameter);
    EXPECT_EQ(p.solveMode, SolveMode::FirstPass);
    EXPECT_TRUE(p.regenCoolingEnabled);

    ASSERT_TRUE(validationProjectFromJson(parseObject(R"({"nozzleFlowMode": 1})"), p, error));
    // The same project is reused, so this also shows that the estimate chosen by the earlier read
    // does not survive.
    EXPECT_EQ(p.nozzleFlowMode, NozzleFlowMode::Frozen);
}

TEST(ValidationReader, SectionsEngineTypeAndSharedChecks)
{
    ProjectData p;
    QString error;
    ASSERT_TRUE(validationProjectFromJson(
        parseObject(R"({"engineType": "solid", "ambientPressurePa": "1 atm",
                        "flight": {"vehicle": {"bodyDiameterM": 0.066, "body": [{"lengthM": 0.9}]}}})"),
        p, error));
    EXPECT_EQ(p.engineType, EngineType::Solid);
    // The call still returns true here, so a caller has to look at the problem list as well.
    EXPECT_EQ(p.solid.problems, (QList<QString>{"ambientPressurePa: must be a number"}));
    EXPECT_EQ(p.flight.vehicle.bodyDiameterM, 0.066);
    ASSERT_EQ(p.flight.vehicle.body.size(), 1);

    ASSERT_TRUE(validationProjectFromJson(parseObject(R"({"engineType": "rocket", "hybrid": {"fuel": "HDPE"}})"), p, error));
    EXPECT_EQ(p.engineType, EngineType::Unrecognized);
    // The text as read is kept beside the Unrecognized type. The hybrid section is read too,
    // although the engine type is not hybrid.
    EXPECT_EQ(p.engineTypeAsRead, QJsonValue(QStringLiteral("rocket")));
    EXPECT_EQ(p.hybrid.fuel, QStringLiteral("HDPE"));
}

TEST(ValidationReader, AcceptsTheBodyKeysButCustomerPurposeKeptResultsAndMassBudget)
{
    ProjectData filled;
    filled.engineType = EngineType::Hybrid;
    filled.projectPurpose = ProjectPurpose::VehicleFlight;
    filled.flight.dragCoefficient = 0.5;
    filled.keptResults.append(KeptResult{});
    const QJsonObject body = projectToJson(filled);
    const QSet<QString> refused{QStringLiteral("customer"), QStringLiteral("projectPurpose"),
                                QStringLiteral("keptResults")};
    int accepted = 0;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
        ProjectData p;
        QString error;
        const bool expected = !refused.contains(it.key()) && !it.key().startsWith(QLatin1String("massBudget."));
        // Feeding back one member at a time keeps a refused key from hiding the result for the
        // keys after it.
        EXPECT_EQ(validationProjectFromJson(QJsonObject{{it.key(), it.value()}}, p, error), expected)
            << it.key().toStdString();
        accepted += expected ? 1 : 0;
    }
    // The count guards the loop itself: a key added to or dropped from the written body changes
    // it, even if the reader and the rule above agree.
    EXPECT_EQ(accepted, 92);
}
