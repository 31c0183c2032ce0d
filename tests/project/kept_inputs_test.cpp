/*
 * Checks what a project hands on as its inputs and how kept records are read back from a project
 * body. The inputs must equal the project written without its kept results and wind tunnel
 * studies, so results saved beside a project do not count as inputs. On reading, a damaged record
 * costs only itself: the other records and the rest of the project still load, and each loss is
 * listed with its place and cause. One valid record is the base, and each bad one is a copy with a
 * single edit.
 */
#include "project/kept_inputs.h"
#include "project/kept_result.h"

#include "project/project_data.h"
#include "project/project_json.h"
#include "tests/support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// A record the reader accepts. The first thrust value is NaN on purpose: JSON has no NaN, so the
// last test can follow that point through writing and reading.
KeptResult goodRecord(const char* id)
{
    KeptResult r;
    r.id = QLatin1String(id);
    r.name = QStringLiteral("kept");
    r.keptAtUtc = QStringLiteral("2026-12-14T22:25:04Z");
    r.engineType = QStringLiteral("solid");
    r.solveKey = QStringLiteral("abc");
    r.rows = {KeptRow{QStringLiteral("flight.apogee"), QStringLiteral("Flight"), QStringLiteral("Apogee"),
                      QStringLiteral("height"), 1234.5, true}};
    r.thrustTimeS = {0.0, 1.0};
    r.thrustN = {std::nan(""), 10.0};
    return r;
}

TEST(KeptInputsOf, HoldsNeitherKeptRecordsNorKeptWindTunnelSolves)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.flight.railLengthM = 1.5;  // a flight section that is written with or without its studies
    project.keptResults = {goodRecord("a")};
    WindTunnelStudy study;
    study.id = QStringLiteral("s");
    study.model = QStringLiteral("inviscid");
    project.flight.windTunnelStudies = {study};
    // The two checks on single keys come first so that a failure names the leaked part. The
    // comparison below then shows that nothing else was dropped or added.
    const QJsonObject inputs = keptInputsOf(project);
    EXPECT_FALSE(inputs.contains(QStringLiteral("keptResults")));
    ASSERT_TRUE(inputs.value(QStringLiteral("flight")).isObject());
    EXPECT_FALSE(inputs.value(QStringLiteral("flight")).toObject().contains(QStringLiteral("windTunnelStudies")));
    // Otherwise the body unchanged.
    ProjectData bare = project;
    // Clearing both lists on a copy gives the expected body through the ordinary writer, so the
    // test needs no list of keys to keep up to date.
    bare.keptResults.clear();
    bare.flight.windTunnelStudies.clear();
    EXPECT_EQ(inputs, projectToJson(bare));
}

// Bad records in a project body: each is left out with its problem, the others and the rest read.
TEST(KeptResultsInAProject, BadRecordsAreLeftOutAndTheRestReads)
{
    const QJsonObject good = keptResultToJson(goodRecord("11111111-2222-3333-4444-555555555555"));
    // Edits a copy, so each case starts from the same valid record and its problem can come only
    // from its own edit.
    const auto changed = [&good](const std::function<void(QJsonObject&)>& edit) {
        QJsonObject o = good;
        edit(o);
        return o;
    };
    // Lifts an edit of one row to an edit of the whole record. The JSON getters return copies, so
    // the row must go back into the array and the array back into the object, or the edit would be
    // lost. The inner lambda captures edit by value because it outlives this call.
    const auto rowEdit = [](const std::function<void(QJsonObject&)>& edit) {
        return [edit](QJsonObject& o) {
            QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
            QJsonObject row = rows.at(0).toObject();
            edit(row);
            rows[0] = row;
            o.insert(QStringLiteral("rows"), rows);
        };
    };
    const struct {
        QJsonValue value;
        const char* problem;  // empty: the record reads
    } cases[] = {
        {QJsonValue(QStringLiteral("text")), "must be an object"},
        {changed([](QJsonObject& o) { o.insert(QStringLiteral("flightSolved"), QStringLiteral("yes")); }),
         "flightSolved: unknown key or wrong type"},
        {changed([](QJsonObject& o) { o.insert(QStringLiteral("extra"), 1); }), "extra: unknown key or wrong type"},
        {changed([](QJsonObject& o) { o.remove(QStringLiteral("solveKey")); }), "solveKey: missing"},
        {changed(rowEdit([](QJsonObject& r) { r.insert(QStringLiteral("quantity"), QStringLiteral("furlongs")); })),
         "rows[0].quantity: \"furlongs\" is not a known quantity"},
        {changed(rowEdit([](QJsonObject& r) { r.insert(QStringLiteral("value"), QStringLiteral("1")); })),
         "rows[0].value: missing, or neither a number nor null"},
        {changed([](QJsonObject& o) {
             QJsonObject curves = o.value(QStringLiteral("curves")).toObject();
             // Three thrust values against the two times of the valid record.
             curves.insert(QStringLiteral("thrustN"), QJsonArray{1, 2, 3});
             o.insert(QStringLiteral("curves"), curves);
         }),
         "curves: the time and value lists are not of one length"},
        {changed([](QJsonObject& o) { o.insert(QStringLiteral("engineType"), QStringLiteral("liquid")); }),
         "engineType: \"liquid\" is not solid, hybrid or vehicle_flight"},
        {changed([](QJsonObject& o) { o.insert(QStringLiteral("id"), QString()); }), "id: empty"},
        // The reader does not judge the form of the time or the id.
        {changed([](QJsonObject& o) {
             o.insert(QStringLiteral("keptAtUtc"), QStringLiteral("not a time"));
             o.insert(QStringLiteral("id"), QStringLiteral("not-a-uuid"));
         }),
         ""},
        {changed(rowEdit([](QJsonObject& r) { r.insert(QStringLiteral("value"), QJsonValue::Null); })), ""},
    };
    for (const auto& c : cases) {
        // The valid record sits at index 0 and the edited one at index 1, hence the [1] in the
        // expected message. Most edits leave the id alone, and the null-value case still reads two
        // records, so a repeated id is no reason to leave one out.
        const QJsonObject body{{QStringLiteral("engineType"), QStringLiteral("solid")},
                               {QStringLiteral("keptResults"), QJsonArray{good, c.value}}};
        const ProjectData p = projectFromJson(body);
        EXPECT_EQ(p.engineType, EngineType::Solid);
        if (*c.problem == 0) {
            ASSERT_EQ(p.keptResults.size(), 2) << c.problem;
            EXPECT_TRUE(p.keptResultProblems.isEmpty());
        } else {
            ASSERT_EQ(p.keptResults.size(), 1) << c.problem;
            // Comparing the whole list also shows that a bad record gives one message and the
            // valid one beside it gives none.
            EXPECT_EQ(p.keptResultProblems,
                      QList<QString>({QStringLiteral("keptResults[1]: %1; the record was left out").arg(QString::fromUtf8(c.problem))}));
        }
    }
    // A null row value reads as not available, never as 0; a NaN curve point is written as null.
    const ProjectData p = projectFromJson(QJsonObject{
        {QStringLiteral("keptResults"),
         QJsonArray{changed(rowEdit([](QJsonObject& r) { r.insert(QStringLiteral("value"), QJsonValue::Null); }))}}});
    // Stops the test here if the record was refused, since the lines below index into the list.
    ASSERT_EQ(p.keptResults.size(), 1);
    EXPECT_FALSE(p.keptResults[0].rows[0].available);
    EXPECT_TRUE(std::isnan(p.keptResults[0].rows[0].value));
    // The NaN has now gone out as null, come back and gone out again. A missing element would not
    // pass, because Qt returns undefined rather than null for an index past the end.
    EXPECT_TRUE(keptResultToJson(p.keptResults[0]).value(QStringLiteral("curves")).toObject().value(QStringLiteral("thrustN")).toArray().at(0).isNull());
}

}  // namespace
}  // namespace thlm
