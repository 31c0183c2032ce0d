/*
 * Fixes the values a new ProjectData starts with, in the project itself and in its solid, hybrid
 * and flight sections, and checks that copies do not affect each other. A change to a default
 * changes what a new project computes, so it has to be made here too. The engine type goes through
 * applyEngineTypeJson(), which sets the type and the value kept as read together.
 */
#include "project/project_data.h"

#include "project/project_keys.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace thlm;

TEST(ProjectData, DefaultIsTheReferenceCase)
{
    const ProjectData p;
    EXPECT_EQ(p.projectName, QStringLiteral("Apollo LMAE Reference Case"));
    EXPECT_EQ(p.engineType, EngineType::Liquid);
    EXPECT_EQ(p.projectPurpose, ProjectPurpose::MotorDesign);
    // An undefined value means that no unrecognized engine type is being kept; a JSON null would
    // be a value that had been read.
    EXPECT_TRUE(p.engineTypeAsRead.isUndefined());
    EXPECT_DOUBLE_EQ(p.chamberPressurePa, 841160.3898);
    EXPECT_DOUBLE_EQ(p.mixtureRatio, 1.6);
    EXPECT_DOUBLE_EQ(p.expansionRatio, 45.6);
    EXPECT_DOUBLE_EQ(p.ambientPressurePa, 101325.0);
    EXPECT_DOUBLE_EQ(p.targetThrustN, 15568.0);
    EXPECT_EQ(p.oxidizer, QStringLiteral("NTO"));
    EXPECT_EQ(p.fuel, QStringLiteral("Aerozine50"));
    EXPECT_EQ(p.regenCoolantSource, QStringLiteral("fuel"));
    EXPECT_EQ(p.wallMaterial, QStringLiteral("Inconel625"));
    EXPECT_EQ(p.blowdownPressurantGas, QStringLiteral("GN2"));
    EXPECT_EQ(p.regulatedPressurantGas, QStringLiteral("He"));
    EXPECT_EQ(p.pumpFedCycle, QStringLiteral("GasGenerator"));
    EXPECT_EQ(p.massBudget.tankMaterial, QStringLiteral("Al2219"));
    EXPECT_TRUE(p.massBudget.tankSpherical);
    EXPECT_EQ(p.channelCount, 48);
    EXPECT_EQ(p.coupledMaxIterations, 200);
    EXPECT_EQ(p.feedSystemType, FeedSystemType::Regulated);
    EXPECT_EQ(p.nozzleContourType, NozzleContourType::Bell);
    EXPECT_TRUE(p.problems.isEmpty());
    EXPECT_TRUE(p.keptResults.isEmpty());
    EXPECT_TRUE(p.keptResultProblems.isEmpty());
}

TEST(ProjectData, NestedSectionsHoldTheirOwnDefaults)
{
    const ProjectData p;
    EXPECT_EQ(p.hybrid.oxidizer, QStringLiteral("N2O"));
    EXPECT_EQ(p.hybrid.fuel, QStringLiteral("HTPB"));
    // Solid and hybrid motors start without losses: a factor of 1 leaves the ideal figure as it
    // is.
    for (double efficiency : {p.solid.cStarEfficiency, p.solid.nozzleEfficiency,
                              p.hybrid.cStarEfficiency, p.hybrid.nozzleEfficiency})
        EXPECT_DOUBLE_EQ(efficiency, 1.0);
    EXPECT_DOUBLE_EQ(p.solid.nozzleHalfAngleDeg, 15.0);
    EXPECT_DOUBLE_EQ(p.hybrid.convergingAngleDeg, 45.0);
    EXPECT_DOUBLE_EQ(p.solid.motorCase.yieldFactor, 1.25);
    EXPECT_DOUBLE_EQ(p.solid.motorCase.ultimateFactor, 1.4);
    EXPECT_DOUBLE_EQ(p.flight.windDirectionDeg, 270.0);
    EXPECT_DOUBLE_EQ(p.flight.launchAzimuthDeg, 90.0);
    EXPECT_EQ(p.flight.dispersion.flights, 100);
    EXPECT_EQ(p.flight.vehicle.nose.shape, NoseShape::TangentOgive);
    EXPECT_EQ(p.flight.motorSource, FlightMotorSource::Project);
    EXPECT_TRUE(p.solid.problems.isEmpty() && p.hybrid.problems.isEmpty() &&
                p.flight.problems.isEmpty() && p.flight.vehicle.problems.isEmpty());
}

TEST(ProjectData, CopiesAreIndependentAndKeepTheEngineTypeAsRead)
{
    ProjectData original;
    // A number names no engine type, so the type becomes Unrecognized and the 7 itself is kept.
    applyEngineTypeJson(original, QJsonValue(7));
    ProjectData copy = original;
    EXPECT_EQ(copy.engineType, EngineType::Unrecognized);
    EXPECT_EQ(copy.engineTypeAsRead, QJsonValue(7));

    copy.projectName = QStringLiteral("Changed");
    // Qt lists share their data between copies until one of them is changed, so the append must
    // leave the original's list empty.
    copy.solid.segments.append(SolidGrainSegment{});
    EXPECT_EQ(original.projectName, QStringLiteral("Apollo LMAE Reference Case"));
    EXPECT_TRUE(original.solid.segments.isEmpty());

    // A type that is recognized clears the kept value, so the two members cannot contradict each
    // other. The original still holds its 7.
    applyEngineTypeJson(copy, QJsonValue(QStringLiteral("solid")));
    EXPECT_EQ(copy.engineType, EngineType::Solid);
    EXPECT_TRUE(copy.engineTypeAsRead.isUndefined());
    EXPECT_EQ(original.engineTypeAsRead, QJsonValue(7));
}
