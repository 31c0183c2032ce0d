/*
 * Checks that enumeration values survive the trip to their text keys and back, that unknown texts
 * and stray numbers end at a fixed fallback, and that JSON members of the wrong type are reported
 * rather than converted. The key tests call pairs of functions that share no state. The engine
 * type tests go from a JSON value to an enumerator, and through a ProjectData to a description of
 * what was read. The reader tests pass one problem list through several calls, so the order of the
 * calls fixes the expected list.
 */
#include "project/project_keys.h"

#include "project/json_member_readers.h"
#include "project/project_data.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

TEST(ProjectKeys, EveryKeyReadsBackToItsValue)
{
    // The enumerators are reached by number, so an enumerator added at the end stays untested
    // until the loop bound is raised. Two enumerators sharing one key would fail here, because one
    // of them would read back as the other.
    for (int v = 0; v <= 4; ++v) {
        const auto mode = static_cast<SizingMode>(v);
        EXPECT_EQ(sizingModeFromKey(sizingModeKey(mode)), mode);
        const auto strategy = static_cast<VacuumExpansionStrategy>(v);
        EXPECT_EQ(vacuumExpansionStrategyFromKey(vacuumExpansionStrategyKey(strategy)), strategy);
    }
    for (int v = 0; v <= 3; ++v) {
        const auto pattern = static_cast<InjectorPattern>(v);
        EXPECT_EQ(injectorPatternFromKey(injectorPatternKey(pattern)), pattern);
        const auto selection = static_cast<ThermoModelSelection>(v);
        EXPECT_EQ(thermoModelSelectionFromKey(thermoModelSelectionKey(selection)), selection);
    }
    for (int v = 0; v <= 2; ++v) {
        EXPECT_EQ(solveModeFromKey(solveModeKey(static_cast<SolveMode>(v))), static_cast<SolveMode>(v));
        EXPECT_EQ(coupledThermoFidelityFromKey(coupledThermoFidelityKey(static_cast<CoupledThermoFidelity>(v))),
                  static_cast<CoupledThermoFidelity>(v));
        EXPECT_EQ(feedBoundaryModeFromKey(feedBoundaryModeKey(static_cast<FeedBoundaryMode>(v))),
                  static_cast<FeedBoundaryMode>(v));
        EXPECT_EQ(nozzleContourTypeFromKey(nozzleContourTypeKey(static_cast<NozzleContourType>(v))),
                  static_cast<NozzleContourType>(v));
        EXPECT_EQ(feedSystemTypeFromKey(feedSystemTypeKey(static_cast<FeedSystemType>(v))),
                  static_cast<FeedSystemType>(v));
    }
    // A key misspelled in both directions would still pass the round trip, so this spelling is
    // also compared as literal text.
    EXPECT_EQ(feedBoundaryModeKey(FeedBoundaryMode::FixedSupplyWithEstimatedLosses),
              QStringLiteral("fixed_supply_with_estimated_losses"));
    EXPECT_EQ(nozzleFlowModeKey(NozzleFlowMode::EquilibriumEstimate), QStringLiteral("equilibrium_estimate"));
}

TEST(ProjectKeys, FromKeyIsExactAndFallsBack)
{
    // The capital T here and the trailing space in the next text are each enough to miss: nothing
    // is folded or trimmed before the comparison.
    EXPECT_EQ(sizingModeFromKey(QStringLiteral("Total_mass_flow")), SizingMode::TargetThrust);
    EXPECT_EQ(sizingModeFromKey(QStringLiteral("feed_tank_pressure ")), SizingMode::TargetThrust);
    EXPECT_EQ(nozzleContourTypeFromKey(QStringLiteral("Conical")), NozzleContourType::Bell);
    EXPECT_EQ(feedSystemTypeFromKey(QString()), FeedSystemType::Regulated);
    // An unknown text becomes the fallback value, whose own key is checked next. Turning the value
    // back into a key therefore gives "chemical_equilibrium", not the text that was read.
    EXPECT_EQ(thermoModelSelectionFromKey(QStringLiteral("rocketcea_external")),
              ThermoModelSelection::ChemicalEquilibrium);
    EXPECT_EQ(thermoModelSelectionKey(ThermoModelSelection::ChemicalEquilibrium),
              QStringLiteral("chemical_equilibrium"));
}

TEST(ProjectKeys, KeyOfAStoredValueOutsideTheEnumerationIsTheFallbackKey)
{
    // static_cast checks nothing, so a number such as 7 or -1 can reach a key function. These
    // cases lie beyond both ends of the range and must still yield a key that can be read back.
    EXPECT_EQ(nozzleContourTypeKey(static_cast<NozzleContourType>(7)), QStringLiteral("bell"));
    EXPECT_EQ(feedSystemTypeKey(static_cast<FeedSystemType>(7)), QStringLiteral("regulated"));
    EXPECT_EQ(solveModeKey(static_cast<SolveMode>(7)), QStringLiteral("first_pass"));
    EXPECT_EQ(injectorPatternKey(static_cast<InjectorPattern>(-1)), QStringLiteral("unlike_doublet"));
}

TEST(ProjectKeys, EngineTypeIsRecognizedOnlyFromTheThreeExactTexts)
{
    EXPECT_EQ(engineTypeFromJsonValue(QJsonValue(QStringLiteral("hybrid"))), EngineType::Hybrid);
    // The values cover near misses in case and spacing as well as the other JSON types. Undefined
    // is what QJsonObject::value returns for an absent member.
    for (const QJsonValue& value :
         {QJsonValue(QStringLiteral("Liquid")), QJsonValue(QStringLiteral(" liquid")), QJsonValue(0),
          QJsonValue(true), QJsonValue(), QJsonValue(QJsonArray{}), QJsonValue(QJsonObject{}),
          QJsonValue(QJsonValue::Undefined)})
        EXPECT_EQ(engineTypeFromJsonValue(value), EngineType::Unrecognized);
}

TEST(ProjectKeys, EngineTypeAsReadTextDescribesTheValueKept)
{
    // The last row differs from the rest: a recognized text leaves nothing to describe, so it
    // reads the same as a project to which no value was applied.
    const struct {
        QJsonValue value;
        const char* text;
    } cases[] = {
        {QJsonValue(), "null"},
        {QJsonValue(false), "a true/false value"},
        {QJsonValue(7), "a number"},
        {QJsonValue(QStringLiteral("hybrid-x")), "\"hybrid-x\""},
        {QJsonValue(QJsonArray{1}), "an array"},
        {QJsonValue(QJsonObject{}), "an object"},
        {QJsonValue(QStringLiteral("hybrid")), "not given"},
    };
    for (const auto& c : cases) {
        // A fresh project for each case keeps a value stored by the previous case from showing up
        // in this one.
        ProjectData p;
        applyEngineTypeJson(p, c.value);
        EXPECT_EQ(engineTypeAsReadText(p), QString::fromUtf8(c.text)) << c.text;
    }
    EXPECT_EQ(engineTypeAsReadText(ProjectData{}), QStringLiteral("not given"));
}

TEST(MemberReaders, NumberMembers)
{
    const QJsonObject object{{QStringLiteral("text"), QStringLiteral("0.01")},
                             {QStringLiteral("null"), QJsonValue()},
                             {QStringLiteral("whole"), 3}};
    QList<QString> problems;
    // The starting value 5.0 makes the absent member visible: it must leave the number alone and
    // add no problem.
    double out = 5.0;
    readJsonNumber(object, QStringLiteral("solid"), QStringLiteral("absent"), out, problems);
    EXPECT_EQ(out, 5.0);
    EXPECT_TRUE(problems.isEmpty());
    readJsonNumber(object, QStringLiteral("solid"), QStringLiteral("whole"), out, problems);
    EXPECT_EQ(out, 3.0);
    // The text holds a valid numeral, yet it is not converted. The result is NaN rather than the
    // 3.0 read before, so a wrong type cannot pass as an older value.
    readJsonNumber(object, QStringLiteral("solid"), QStringLiteral("text"), out, problems);
    EXPECT_TRUE(std::isnan(out));
    // Without this reset the NaN from the previous call would satisfy the next check even if the
    // reader left the number untouched.
    out = 1.0;
    readJsonNumber(object, QStringLiteral("solid"), QStringLiteral("null"), out, problems);
    EXPECT_TRUE(std::isnan(out));
    EXPECT_EQ(problems, (QList<QString>{QStringLiteral("solid.text: must be a number"),
                                        QStringLiteral("solid.null: must be a number")}));
}

TEST(MemberReaders, BoolMembersAndPercentSignsInPaths)
{
    const QJsonObject object{{QStringLiteral("enabled"), 1}, {QStringLiteral("on"), true}};
    QList<QString> problems;
    bool out = false;
    readJsonBool(object, QStringLiteral("flight.stage2"), QStringLiteral("enabled"), out, problems);
    // The number 1 is not accepted as true; it only adds a problem.
    EXPECT_FALSE(out);
    readJsonBool(object, QStringLiteral("flight.stage2"), QStringLiteral("on"), out, problems);
    EXPECT_TRUE(out);
    // Percent signs in names must come out unchanged. Chained QString::arg calls on "%1.%2" would
    // give "a%2.%2" here, because the second call would replace the %1 that the first one
    // inserted.
    readJsonBool(QJsonObject{{QStringLiteral("%2"), 0}}, QStringLiteral("a%1"), QStringLiteral("%2"), out,
                 problems);
    EXPECT_EQ(problems, (QList<QString>{QStringLiteral("flight.stage2.enabled: must be true or false"),
                                        QStringLiteral("a%1.%2: must be true or false")}));
}
