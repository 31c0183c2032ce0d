/*
 * Pins down the JSON that meshTrustReportToJson makes from a MeshTrustReport: its exact keys, its
 * fixed texts, and which members depend on a flag. Most tests start from threeLevelReport, change
 * a few fields, export the report and read the resulting object back. The reports are filled by
 * hand, so no mesh study runs and the numbers are mere inputs to the writer. Undefined numbers are
 * treated differently by place: refinement ratios become zero, while values per level become null.
 */
#include "export/mesh_trust_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Spelled out here as well, so that any change to the exported wording fails a test. The dash is
// not ASCII, which is why the comparison decodes the text with fromUtf8.
const char* const kScope =
    "numerical repeatability / discretization (grid-sensitivity) check — NOT validation or proof of physical accuracy";
const char* const kThresholds =
    "stable<1, mild 1-3, caution 3-5, grid-sensitive>5 (default engineering heuristics, not validation criteria)";

// The cell split stays at 100 by 40 whatever total is passed, so a level's label and total need
// not agree with it.
MeshTrustReportLevel level(const char* label, std::int64_t cells)
{
    MeshTrustReportLevel l;
    l.label = QString::fromUtf8(label);
    l.totalCells = cells;
    l.axialCells = 100;
    l.radialCells = 40;
    l.converged = true;
    l.nozzleExit = true;
    return l;
}

// Three levels whose cell counts double, nearly: ratios about 1.41 and 1.42.
MeshTrustReport threeLevelReport()
{
    MeshTrustReport r;
    r.available = true;
    r.levelCount = 3;
    r.comparisonAvailable = true;
    r.sourcesVerified = true;
    r.overall = MeshTrustClass::MildSensitivity;
    r.gciEligible = true;
    r.gciNote = QStringLiteral("GCI computed on the three finest levels.");
    r.verdict = QStringLiteral("Mild sensitivity between the two finest levels.");
    r.levels = {level("100x40 (4000 cells)", 4000), level("141x57 (7952 cells)", 7952),
                level("200x80 (16036 cells)", 16036)};
    // One ratio per step between neighbouring levels, so three levels give two. They match the
    // axial counts in the labels: 141/100 is 1.41 and 200/141 is about 1.42.
    r.refinementRatios = {1.41, 1.42};
    r.constantRefinementRatio = true;
    // The mean of the two ratios: (1.41 + 1.42) / 2 = 1.415.
    r.meanRefinementRatio = 1.415;

    MeshTrustQoi thrust;
    thrust.key = QStringLiteral("vacuum_thrust_n");
    thrust.unit = QStringLiteral("N");
    thrust.inVerdict = true;
    // Ordered from coarse to fine like the levels, with one entry in present for each value.
    thrust.values = {15000.0, 15200.0, 15260.0};
    thrust.present = {true, true, true};
    thrust.changeAvailable = true;
    // The step between the two finest values relative to the finest: (15260 - 15200) / 15260 is
    // about 0.393 percent.
    thrust.lastChangePct = 0.393;
    thrust.classification = MeshTrustClass::GridStable;
    thrust.gciAvailable = true;
    thrust.gciFinePct = 0.12;
    thrust.apparentOrder = 3.4;
    thrust.extrapolatedValue = 15275.0;
    thrust.asymptotic = true;
    r.qois.push_back(thrust);
    return r;
}

// An index out of range gives an empty object instead of a crash, so a missing quantity shows up
// as failed comparisons.
QJsonObject qoiAt(const QJsonObject& o, int index)
{
    return o.value(QStringLiteral("qois")).toArray().at(index).toObject();
}

}  // namespace

TEST(MeshTrustJson, ClassLabels)
{
    // The values 0 to 5 have a label of their own, with 0 as "unavailable"; 7 and -1 check that
    // numbers without one fall back to that same text.
    const std::pair<int, const char*> cases[] = {
        {0, "unavailable"}, {1, "grid-stable"},   {2, "mild sensitivity"}, {3, "caution"},
        {4, "grid-sensitive"}, {5, "indeterminate"}, {7, "unavailable"},   {-1, "unavailable"},
    };
    for (const auto& [value, label] : cases) {
        MeshTrustReport r;
        r.overall = static_cast<MeshTrustClass>(value);
        EXPECT_EQ(meshTrustClassLabel(r.overall), QString::fromUtf8(label)) << value;
        // The same label must come out of the full export, not just out of the label function.
        EXPECT_EQ(meshTrustReportToJson(r).value(QStringLiteral("overall")).toString(), QString::fromUtf8(label)) << value;
    }
}

TEST(MeshTrustJson, EmptyReportIsStillExported)
{
    MeshTrustReport r;
    r.verdict = QStringLiteral("No mesh levels captured.");
    r.gciNote = QStringLiteral("GCI needs three levels.");
    const QJsonObject o = meshTrustReportToJson(r);
    EXPECT_EQ(o.value(QStringLiteral("scope")).toString(), QString::fromUtf8(kScope));
    EXPECT_EQ(o.value(QStringLiteral("thresholds_pct")).toString(), QString::fromUtf8(kThresholds));
    // The default of true is returned when the key is missing or not a boolean, so this fails on a
    // lost key as well as on a wrong value.
    EXPECT_FALSE(o.value(QStringLiteral("available")).toBool(true));
    EXPECT_FALSE(o.value(QStringLiteral("comparison_available")).toBool(true));
    // toInt alone could not tell a wrong type from a wrong number, so the type is checked first.
    EXPECT_TRUE(o.value(QStringLiteral("level_count")).isDouble());
    EXPECT_EQ(o.value(QStringLiteral("level_count")).toInt(-1), 0);
    EXPECT_EQ(o.value(QStringLiteral("overall")).toString(), QStringLiteral("unavailable"));
    EXPECT_EQ(o.value(QStringLiteral("verdict")).toString(), r.verdict);
    EXPECT_EQ(o.value(QStringLiteral("gci_note")).toString(), r.gciNote);
    for (const char* key : {"levels", "refinement_ratios", "qois"}) {
        // An empty list must still be an array; toArray would also return an empty one for a
        // missing key.
        EXPECT_TRUE(o.value(QLatin1String(key)).isArray()) << key;
        EXPECT_TRUE(o.value(QLatin1String(key)).toArray().isEmpty()) << key;
    }
    EXPECT_FALSE(o.contains(QStringLiteral("mean_refinement_ratio")));

    // Empty texts are written as well.
    const QJsonObject blank = meshTrustReportToJson(MeshTrustReport());
    // toString gives an empty string for a missing key too, so isString is what proves that the
    // key was written.
    EXPECT_TRUE(blank.value(QStringLiteral("verdict")).isString());
    EXPECT_TRUE(blank.value(QStringLiteral("gci_note")).isString());
}

TEST(MeshTrustJson, EveryTopLevelKeyAndTheLevels)
{
    MeshTrustReport r = threeLevelReport();
    // The label keeps its 16036 while the total changes, which also shows that the writer passes
    // the label through instead of building it from the count.
    r.levels[2].totalCells = 5'000'000'123LL;  // beyond 32 bits
    r.levels[2].stale = true;
    r.anyStale = true;
    r.plumeDomain = true;
    r.mixedSources = true;
    r.separationFlagChanged = true;
    const QJsonObject o = meshTrustReportToJson(r);
    QStringList keys = o.keys();
    QStringList expected = {"any_non_converged", "any_stale", "available", "comparison_available",
                            "constant_refinement_ratio", "gci_eligible", "gci_note", "level_count", "levels",
                            "mean_refinement_ratio", "mixed_sources", "overall", "plume_domain", "qois",
                            "refinement_ratios", "scope", "separation_flag_changed", "sources_verified",
                            "thresholds_pct", "verdict"};
    // QJsonObject returns its keys sorted, so the expected list has to be sorted before the two
    // are compared. The comparison is exact: a new export key must be added here too.
    expected.sort();
    EXPECT_EQ(keys, expected);
    for (const char* flag : {"available", "comparison_available", "any_stale", "plume_domain", "mixed_sources",
                             "separation_flag_changed", "sources_verified", "gci_eligible"})
        EXPECT_TRUE(o.value(QLatin1String(flag)).toBool()) << flag;
    // The one report flag left unset, so a writer that put true everywhere would be caught.
    EXPECT_FALSE(o.value(QStringLiteral("any_non_converged")).toBool(true));
    EXPECT_EQ(o.value(QStringLiteral("overall")).toString(), QStringLiteral("mild sensitivity"));

    const QJsonArray levels = o.value(QStringLiteral("levels")).toArray();
    ASSERT_EQ(levels.size(), 3);
    const QJsonObject finest = levels.at(2).toObject();
    // This list is not sorted afterwards, so its names must stay in alphabetical order.
    EXPECT_EQ(finest.keys(), QStringList({"axial_cells", "cells", "converged", "label", "nozzle_exit", "radial_cells",
                                          "stale"}));
    EXPECT_EQ(finest.value(QStringLiteral("label")).toString(), QStringLiteral("200x80 (16036 cells)"));
    // toInteger reads the full 64 bits; 5000000123 does not fit the int that toInt returns.
    EXPECT_EQ(finest.value(QStringLiteral("cells")).toInteger(), 5'000'000'123LL);
    EXPECT_EQ(finest.value(QStringLiteral("axial_cells")).toInt(), 100);
    EXPECT_TRUE(finest.value(QStringLiteral("stale")).toBool());
    EXPECT_TRUE(finest.value(QStringLiteral("nozzle_exit")).toBool());
    // The coarsest level must come first, as in the report.
    EXPECT_EQ(levels.at(0).toObject().value(QStringLiteral("label")).toString(), QStringLiteral("100x40 (4000 cells)"));
}

TEST(MeshTrustJson, MeanRatioOnlyForAConstantRatio)
{
    MeshTrustReport r = threeLevelReport();
    QJsonObject o = meshTrustReportToJson(r);
    EXPECT_TRUE(o.value(QStringLiteral("constant_refinement_ratio")).toBool());
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("mean_refinement_ratio")).toDouble(), 1.415);
    // The separate ratios are exported in both halves of the test's setup, whereas the mean
    // depends on the flag.
    EXPECT_EQ(o.value(QStringLiteral("refinement_ratios")).toArray(), QJsonArray({1.41, 1.42}));

    r.refinementRatios = {1.41, 1.60};
    r.constantRefinementRatio = false;
    r.meanRefinementRatio = 1.505;  // a stale value the writer must not show
    o = meshTrustReportToJson(r);
    EXPECT_FALSE(o.value(QStringLiteral("constant_refinement_ratio")).toBool(true));
    EXPECT_FALSE(o.contains(QStringLiteral("mean_refinement_ratio")));
}

TEST(MeshTrustJson, UndefinedRatiosAreWrittenAsZero)
{
    MeshTrustReport r = threeLevelReport();
    // JSON has no NaN or infinity. Zero keeps the array numeric and its length unchanged, so 1.41
    // stays at index 3.
    r.refinementRatios = {kNaN, kInf, -kInf, 1.41};
    EXPECT_EQ(meshTrustReportToJson(r).value(QStringLiteral("refinement_ratios")).toArray(), QJsonArray({0.0, 0.0, 0.0, 1.41}));
}

TEST(MeshTrustJson, QuantityMembersFollowTheirFlags)
{
    MeshTrustReport r = threeLevelReport();
    QJsonObject q = qoiAt(meshTrustReportToJson(r), 0);
    // There is no "note" among the keys because the quantity has no note yet; the key appears
    // below once a text is set.
    EXPECT_EQ(q.keys(), QStringList({"apparent_order", "asymptotic", "change_available", "classification",
                                     "extrapolated_value", "gci_available", "gci_fine_pct", "in_verdict", "key",
                                     "last_change_pct", "unit", "values_coarse_to_fine"}));
    EXPECT_EQ(q.value(QStringLiteral("key")).toString(), QStringLiteral("vacuum_thrust_n"));
    EXPECT_EQ(q.value(QStringLiteral("unit")).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(QStringLiteral("classification")).toString(), QStringLiteral("grid-stable"));
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("last_change_pct")).toDouble(), 0.393);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("gci_fine_pct")).toDouble(), 0.12);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("apparent_order")).toDouble(), 3.4);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("extrapolated_value")).toDouble(), 15275.0);
    EXPECT_TRUE(q.value(QStringLiteral("asymptotic")).toBool());
    EXPECT_EQ(q.value(QStringLiteral("values_coarse_to_fine")).toArray(), QJsonArray({15000.0, 15200.0, 15260.0}));

    // A reference into the report, so later edits show up in the next export. It would dangle if
    // qois were to grow in between.
    MeshTrustQoi& qoi = r.qois[0];
    // The numbers keep their earlier values, such as 0.393 for the change. Their absence from the
    // output therefore shows that the flags decide, not the numbers.
    qoi.changeAvailable = false;
    qoi.gciAvailable = false;
    qoi.note = QStringLiteral("Needs a third level.");
    q = qoiAt(meshTrustReportToJson(r), 0);
    // The first key depends on changeAvailable, the other four on gciAvailable.
    for (const char* key : {"last_change_pct", "gci_fine_pct", "apparent_order", "extrapolated_value", "asymptotic"})
        EXPECT_FALSE(q.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(q.value(QStringLiteral("gci_available")).toBool(true));
    EXPECT_EQ(q.value(QStringLiteral("note")).toString(), qoi.note);

    // A set flag writes its number unchanged; a non-finite one reaches the text as null.
    qoi.gciAvailable = true;
    qoi.apparentOrder = kNaN;
    // The object itself still holds a NaN; it turns into null when QJsonDocument writes the text,
    // so the check has to look at the text.
    const QByteArray text = QJsonDocument(meshTrustReportToJson(r)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains("\"apparent_order\":null"));
}

TEST(MeshTrustJson, AbsentOrShortValuesAreNullAndStayAligned)
{
    MeshTrustReport r = threeLevelReport();
    // A copy, not a reference, because the loop overwrites the entry it was taken from.
    MeshTrustQoi base = r.qois[0];
    struct Case {
        const char* name;
        std::vector<double> values;
        std::vector<bool> present;
        QJsonArray expected;
    };
    const QJsonValue null(QJsonValue::Null);
    // The output has as many entries as the longer of levels and values: no values give three
    // nulls, four values give four numbers. An entry is a number when it has a value, its presence
    // flag is set and the value is finite. With values 1, 2, 3 and a single presence flag, the
    // second and third count as absent, which gives 1, null, null.
    const Case cases[] = {
        {"absent on the coarsest level", {0.0, 2.0, 3.0}, {false, true, true}, {null, 2.0, 3.0}},
        {"non-finite although present", {kNaN, kInf, -kInf}, {true, true, true}, {null, null, null}},
        {"values shorter than the levels", {1.0}, {true, true, true}, {1.0, null, null}},
        {"presence shorter than the values", {1.0, 2.0, 3.0}, {true}, {1.0, null, null}},
        {"no values at all", {}, {}, {null, null, null}},
        {"more values than levels", {1.0, 2.0, 3.0, 4.0}, {true, true, true, true}, {1.0, 2.0, 3.0, 4.0}},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        // Starts again from the untouched quantity so that nothing carries over from the case
        // before.
        r.qois[0] = base;
        r.qois[0].values = c.values;
        r.qois[0].present = c.present;
        const QJsonObject o = meshTrustReportToJson(r);
        EXPECT_EQ(qoiAt(o, 0).value(QStringLiteral("values_coarse_to_fine")).toArray(), c.expected);
        // A surplus of values must not add levels: in the last case there are four values but
        // still three levels.
        EXPECT_EQ(o.value(QStringLiteral("levels")).toArray().size(), 3);
    }
}
