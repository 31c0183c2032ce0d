/*
 * Pins down the text that identifies a solve, and the hash of it: which project inputs enter, in
 * what order and with how many decimals. Most checks build two projects that differ in one respect
 * and compare their keys, so equal keys mean that both count as the same solve. The layout is
 * written out literally, so a change to the key's format shows here first.
 */
#include "project/solve_key.h"

#include "project/project_data.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace thlm;

TEST(SolveKey, DefaultLiquidKeyBeginsWithTheLiquidNumbers)
{
    const QString key = solveKeyText(ProjectData());
    EXPECT_TRUE(key.startsWith(QStringLiteral(
        "liquid|motor_design|NTO|Aerozine50|1.600000|841160.4|101325.0|45.600000|0.960000|0.980000|293.15|293.15|")))
        << key.left(140).toStdString();
    // The literal above covers the first 12 of the 77 parts; the count catches a part added or
    // dropped further on.
    EXPECT_EQ(key.split(QLatin1Char('|')).size(), 77);
}

TEST(SolveKey, PartCountsFollowTheEngineType)
{
    // The motor and flight JSON hold no "|" of their own in these defaults, so a split counts parts.
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    ProjectData hybrid;
    hybrid.engineType = EngineType::Hybrid;
    ProjectData other;
    other.engineType = EngineType::Unrecognized;
    EXPECT_EQ(solveKeyText(solid).split(QLatin1Char('|')).size(), 79);
    EXPECT_EQ(solveKeyText(hybrid).split(QLatin1Char('|')).size(), 79);
    EXPECT_EQ(solveKeyText(other).split(QLatin1Char('|')).size(), 78);

    // The oxidizer, part 2 of a liquid key, sits at part 4 here because two JSON parts come before
    // it: 77 + 2 = 79.
    const QStringList parts = solveKeyText(solid).split(QLatin1Char('|'));
    EXPECT_EQ(parts[0], QStringLiteral("solid"));
    EXPECT_EQ(parts[2], QString::fromUtf8(QJsonDocument(solidMotorInputsToJson(solid.solid)).toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(parts[3].startsWith(QLatin1Char('{')));
    EXPECT_EQ(parts[4], solid.oxidizer);
}

TEST(SolveKey, ChamberPressureEntersWithOneDecimal)
{
    ProjectData a, b;
    // Both pressures print as 3000000.0, while 3000000.1 below changes the printed decimal.
    a.chamberPressurePa = 3000000.01;
    b.chamberPressurePa = 3000000.04;
    EXPECT_EQ(solveKeyText(a), solveKeyText(b));
    a.chamberPressurePa = 3000000.0;
    b.chamberPressurePa = 3000000.1;
    EXPECT_NE(solveKeyText(a), solveKeyText(b));
}

TEST(SolveKey, InputsOutsideTheSolveLeaveKeyAndHashAlone)
{
    ProjectData a, b;
    // If the name entered the key, its bar would also add a part.
    b.projectName = QStringLiteral("Another name | with a bar");
    b.notes = QStringLiteral("notes");
    b.customer = QStringLiteral("someone");
    b.massBudget.safetyFactor = 3.0;
    b.regulatedBottlePressPa = 1.0e6;
    EXPECT_EQ(solveKeyText(a), solveKeyText(b));
    EXPECT_EQ(solveKeyHash(a), solveKeyHash(b));

    // The counter-check: a hash that ignored its input would pass the lines above.
    b.burnDurationS = 31.0;
    EXPECT_NE(solveKeyHash(a), solveKeyHash(b));
}

TEST(SolveKey, KeptWindTunnelStudiesDoNotEnterASolidKey)
{
    ProjectData a;
    a.engineType = EngineType::Solid;
    ProjectData b = a;
    b.flight.windTunnelStudies.append(WindTunnelStudy());
    EXPECT_EQ(solveKeyText(a), solveKeyText(b));
    // Shows that other flight inputs do reach a solid key.
    b.flight.railLengthM = a.flight.railLengthM + 1.0;
    EXPECT_NE(solveKeyText(a), solveKeyText(b));
}

TEST(SolveKey, HashIsSixtyFourLowerCaseHexDigits)
{
    const QString hash = solveKeyHash(ProjectData());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch()) << hash.toStdString();
    // SHA-256 of the empty text is a published constant; the key of any project is never empty.
    EXPECT_NE(hash, QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}
