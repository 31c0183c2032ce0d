/*
 * Tests the path of a wind tunnel data set from its bundled JSON record, through the reader that
 * lists what is wrong with it, to the comparison of its rows with the build-up computed for the
 * same vehicle. The reader tests damage copies of the one good record and compare the exact list
 * of problems. The comparison tests share one parsed record that is read on first use and must not
 * be changed. Expected numbers are of two kinds: tunnel values, which must match exactly, and
 * computed values, which get a small tolerance.
 */
#include "vehicle/aero_reference.h"

#include "arcas_robin.h"

#include "tests/support/qt_print.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

namespace {

// Reads the record as raw JSON so that the tests can damage it before the reader sees it. A
// resource that cannot be opened gives an empty object, which the caller must rule out, or every
// damaged copy would fail for the wrong reason.
QJsonObject bundledObject()
{
    QFile file(QStringLiteral(":/references/nasa_tn_d4013_arcas_robin.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads into a fresh record and returns the problems in the order found. It also checks on every
// call that the reader returns true exactly when it has nothing to report.
QList<QString> problemsOf(const QJsonObject& object)
{
    AeroReference reference;
    QList<QString> problems;
    const bool ok = readAeroReference(object, reference, problems);
    EXPECT_EQ(ok, problems.isEmpty());
    return problems;
}

// The record is parsed once, on the first call, and shared by reference. If no set could be read,
// an empty one is returned, so a test should check the number of rows before indexing them.
const AeroReference& arcas()
{
    static const AeroReference reference = [] {
        const std::vector<AeroReference> all = bundledAeroReferences(nullptr);
        return all.empty() ? AeroReference{} : all.front();
    }();
    return reference;
}

}  // namespace

TEST(AeroReference, BundledRecordReadsWithSixRows)
{
    QList<QString> problems;
    const std::vector<AeroReference> all = bundledAeroReferences(&problems);
    // This binary adds two damaged sets to the folder; they are left out, each problem after its file.
    ASSERT_EQ(all.size(), size_t(1));
    // Asserted and not just expected, because last() on an empty list would be undefined.
    ASSERT_FALSE(problems.isEmpty());
    // One damaged file can give several problems, each with the file's name in front.
    EXPECT_TRUE(problems.contains(QStringLiteral("zz_sparse_reference.json: id: missing")));
    EXPECT_TRUE(problems.contains(QStringLiteral("zz_sparse_reference.json: rows: must be a list of points")));
    // Depends on the files being read in name order, which puts the truncated set after the sparse
    // one.
    EXPECT_TRUE(problems.last().startsWith(QStringLiteral("zz_truncated_reference.json: not a JSON object: ")));
    // The fixed beginning checked above is 48 characters long, so anything longer carries a
    // reason.
    EXPECT_GT(problems.last().size(), 48);  // the parser's reason follows
    for (const QString& problem : problems)
        EXPECT_FALSE(problem.startsWith(QStringLiteral("nasa_tn_d4013"))) << problem.toStdString();
    const AeroReference& r = all.front();
    EXPECT_EQ(r.id, QStringLiteral("nasa-tn-d4013-arcas-robin"));
    EXPECT_EQ(referenceCategoryLabel(r.category), QStringLiteral("Physical experiment"));
    EXPECT_EQ(r.unit_reynolds_per_m, 9.8e6);
    EXPECT_EQ(r.ca_absolute, 0.004);
    ASSERT_EQ(r.imprecise_readings.size(), size_t(1));
    EXPECT_EQ(r.imprecise_readings[0].xcp_high_percent, 77.25);
    ASSERT_EQ(r.rows.size(), size_t(6));
    // The columns are Mach number, axial force coefficient and centre of pressure in percent of
    // length. Exact comparison is right here, because the same decimal text gives the same double
    // in JSON and in C++.
    const double rows[6][3] = {{0.6, 0.3, 74.8},   {0.8, 0.332, 71.0}, {0.9, 0.422, 71.7},
                               {0.95, 0.571, 76.6}, {1.0, 0.688, 82.8}, {1.2, 0.599, 85.3}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.rows[size_t(i)].mach, rows[i][0]);
        EXPECT_EQ(r.rows[size_t(i)].ca_corr, rows[i][1]);
        EXPECT_EQ(r.rows[size_t(i)].xcp_percent_length, rows[i][2]);
    }
    // No digest is invented: the zeros say so among the limitations.
    EXPECT_EQ(r.original_sha256, QString(64, QLatin1Char('0')));
    EXPECT_TRUE(r.limitations.last().contains(QStringLiteral("SHA-256 is not recorded")));
    EXPECT_TRUE(isReferenceVehicle(r, test::arcasRobinProject().flight.vehicle));
    EXPECT_FALSE(isReferenceVehicle(r, VehicleInputs{}));
    // Changing a single fin span is enough for the vehicle to stop being the one that was tested.
    VehicleInputs other = test::arcasRobinProject().flight.vehicle;
    other.fins[0].spanM = 0.06;
    EXPECT_FALSE(isReferenceVehicle(r, other));
}

// Each case changes one thing in the good record and names every problem that follows from it, in
// order. One change can give more than one problem: removing unit_reynolds_per_m reports the key
// as missing and also its value as not above 0.
TEST(AeroReference, ReaderProblems)
{
    const QJsonObject good = bundledObject();
    ASSERT_FALSE(good.isEmpty());
    EXPECT_TRUE(problemsOf(good).isEmpty());
    struct Case {
        std::function<void(QJsonObject&)> change;
        QList<QString> problems;
    };
    // Makes an edit of one key inside a nested object. QJsonObject has value semantics, so
    // toObject() gives a copy, and the changed copy must be inserted again to have an effect. The
    // captured key pointers stay good because they point to string literals.
    const auto nested = [](const char* outer, const char* key, QJsonValue value) {
        return [=](QJsonObject& o) {
            QJsonObject inner = o.value(QLatin1String(outer)).toObject();
            inner.insert(QLatin1String(key), value);
            o.insert(QLatin1String(outer), inner);
        };
    };
    // Does the same for the rows: takes a copy of the array, lets the given function edit it and
    // puts it back.
    const auto rowsWith = [](std::function<void(QJsonArray&)> edit) {
        return [=](QJsonObject& o) {
            QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
            edit(rows);
            o.insert(QStringLiteral("rows"), rows);
        };
    };
    // Unknown keys are refused at the top level, in a row and in the vehicle, but accepted in
    // geometry. The digest is tried one digit short, one too long and with a letter outside a to
    // f. A text of blanks only counts as no text.
    const Case cases[] = {
        {[](QJsonObject& o) { o.insert(QStringLiteral("notes"), 1); }, {"notes: unknown key"}},
        {nested("geometry", "notes", 1), {}},
        {[](QJsonObject& o) { o.remove(QStringLiteral("conditions")); }, {"conditions: missing"}},
        {[](QJsonObject& o) { o.remove(QStringLiteral("title")); }, {"title: missing"}},
        {[](QJsonObject& o) { o.remove(QStringLiteral("unit_reynolds_per_m")); },
         {"unit_reynolds_per_m: missing", "unit_reynolds_per_m: must be above 0"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("geometry"), QJsonArray()); },
         {"geometry: must be an object", "geometry.configuration: must be a text", "geometry.source: must be a text",
          "geometry.app_model: must be a text"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("category"), QStringLiteral("Physical experiment")); },
         {"category: \"Physical experiment\" is not one of physical_experiment, analytical_numerical, software_comparison"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("original_sha256"), QString(63, QLatin1Char('a'))); },
         {"original_sha256: must be 64 hexadecimal digits"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("original_sha256"), QString(65, QLatin1Char('a'))); },
         {"original_sha256: must be 64 hexadecimal digits"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("original_sha256"), QString(63, QLatin1Char('a')) + QLatin1Char('g')); },
         {"original_sha256: must be 64 hexadecimal digits"}},
        {[](QJsonObject& o) { o.remove(QStringLiteral("original_sha256")); },
         {"original_sha256: missing", "original_sha256: must be 64 hexadecimal digits"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("id"), QStringLiteral("  ")); }, {"id: must be a text"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("format"), QStringLiteral("kvr-aero-reference-2")); },
         {"format: must be kvr-aero-reference-1"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("authors"), QJsonArray()); }, {"authors: must be a list of names"}},
        {nested("measurement_limits", "ca_absolute", QStringLiteral("0.004")),
         {"measurement_limits.ca_absolute: must be a number"}},
        {[](QJsonObject& o) {
             QJsonArray readings = o.value(QStringLiteral("imprecise_readings")).toArray();
             QJsonObject first = readings.at(0).toObject();
             first.insert(QStringLiteral("note"), 1);
             // The entry was edited as a copy, so it goes back into the array, and the array into
             // the object. The problem belongs to the whole entry and not to one key, which is why
             // its path ends in a bare dot.
             readings[0] = first;
             o.insert(QStringLiteral("imprecise_readings"), readings);
         },
         {"imprecise_readings[0].: must hold mach, ca_low, ca_high, xcp_low_percent and xcp_high_percent only"}},
        {rowsWith([](QJsonArray& rows) {
             QJsonObject second = rows.at(1).toObject();
             // Gives the second row the Mach number of the first. Equal is already refused, so
             // Mach numbers must rise strictly from row to row.
             second.insert(QStringLiteral("mach"), 0.6);
             rows[1] = second;
         }),
         {"rows[1].mach: not above the row before"}},
        {rowsWith([](QJsonArray& rows) {
             QJsonObject first = rows.at(0).toObject();
             // A row takes no keys beyond those the reader knows, so an extra column is reported
             // and not dropped in silence.
             first.insert(QStringLiteral("cn"), 1.0);
             rows[0] = first;
         }),
         {"rows[0].cn: unknown key"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("rows"), QJsonArray()); }, {"rows: must be a list of points"}},
        {nested("vehicle", "colour", 1), {"vehicle: flight.vehicle.colour: unknown key"}},
        {[](QJsonObject& o) { o.insert(QStringLiteral("vehicle"), QJsonObject()); }, {"vehicle: no vehicle"}},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy, so the changes do not add up.
        QJsonObject object = good;
        c.change(object);
        // The whole list is compared, so an extra problem fails the case just as a missing one
        // does.
        EXPECT_EQ(problemsOf(object), c.problems) << problemsOf(object).join(" | ").toStdString();
    }
    // The reader keeps reading: everything it could read is there despite a problem.
    QJsonObject broken = good;
    broken.insert(QStringLiteral("category"), QStringLiteral("wind_tunnel"));
    AeroReference partly;
    // Starts with an entry already in the list. Two entries afterwards mean that the reader
    // appends and leaves clearing to the caller.
    QList<QString> problems{QStringLiteral("earlier")};
    EXPECT_FALSE(readAeroReference(broken, partly, problems));
    EXPECT_EQ(problems.size(), 2);
    EXPECT_EQ(partly.rows.size(), size_t(6));
    // The refused category is still stored as written, so the return value and the problems, not
    // the content, tell whether a record may be used.
    EXPECT_EQ(partly.category, QStringLiteral("wind_tunnel"));
    problems.clear();
    // Reads into the record just used; the good category replaces the refused one.
    EXPECT_TRUE(readAeroReference(good, partly, problems));
    EXPECT_EQ(partly.category, QStringLiteral("physical_experiment"));
}

// The build-up could be computed at other Mach numbers, but tunnel data exist only at the rows, so
// any other Mach number is refused and nothing is interpolated.
TEST(AeroReference, ComparesAtTheDataSetsMachNumbersOnly)
{
    const AeroReference& r = arcas();
    ASSERT_EQ(r.rows.size(), size_t(6));
    std::vector<ReferenceRow> rows;
    QString error;
    ASSERT_TRUE(compareBuildUp(r, rows, error)) << error.toStdString();
    ASSERT_EQ(rows.size(), size_t(6));
    // The computed values are pinned to 1e-6, so a change in the aerodynamic model shows up here.
    // The tunnel values below are copied from the row and must be equal.
    EXPECT_NEAR(rows[0].caBuildUp, 0.28829727, 1e-6);
    EXPECT_NEAR(rows[0].xcpBuildUpPercent, 76.872034, 1e-6);
    EXPECT_EQ(rows[0].caTunnel, 0.3);
    EXPECT_EQ(rows[0].xcpTunnelPercent, 74.8);

    ReferenceRow row;
    ASSERT_TRUE(compareBuildUpAt(r, 0.95, row, error));
    // The single comparison and the full table must agree to the last bit for the same row.
    EXPECT_EQ(row.caBuildUp, rows[3].caBuildUp);
    // A Mach number within a small distance of a row counts as that row, and the result carries
    // the row's own 0.6. An offset of 5e-10 is still accepted and 2e-9 is not, so the limit lies
    // between them.
    ASSERT_TRUE(compareBuildUpAt(r, 0.6 + 1e-10, row, error));
    EXPECT_EQ(row.mach, 0.6);
    EXPECT_TRUE(compareBuildUpAt(r, 1.2 + 5e-10, row, error));
    // 0.85 lies inside the range but between two rows, and the message lists the Mach numbers that
    // can be asked for. Outside the range, as with 1.3, the message names the range instead.
    EXPECT_FALSE(compareBuildUpAt(r, 0.85, row, error));
    EXPECT_EQ(error, QStringLiteral("Mach 0.85 is not one of the data set's Mach numbers (0.6, 0.8, 0.9, 0.95, 1, 1.2): "
                                    "the tunnel data are not interpolated"));
    EXPECT_FALSE(compareBuildUpAt(r, 1.3, row, error));
    EXPECT_EQ(error, QStringLiteral("Mach 1.3 is outside the data set's Mach 0.6 to 1.2"));
    EXPECT_FALSE(compareBuildUpAt(r, 1.2 + 2e-9, row, error));
    // NaN is neither near a row nor outside the range in any comparison, so it needs a test of its
    // own.
    EXPECT_FALSE(compareBuildUpAt(r, std::nan(""), row, error));
    EXPECT_FALSE(compareBuildUpAt(AeroReference{}, 0.6, row, error));
    EXPECT_EQ(error, QStringLiteral("the data set has no points"));

    // Works on a copy, since the record from arcas() is shared by reference.
    AeroReference broken = r;
    broken.project.flight.vehicle.body.clear();
    // Filled with one row beforehand, so the empty list after the failure shows that old results
    // are cleared and cannot be taken for new ones.
    rows = {ReferenceRow{}};
    EXPECT_FALSE(compareBuildUp(broken, rows, error));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(error, QStringLiteral("the reference model does not build: flight.vehicle.body: the vehicle needs at "
                                    "least one body section aft of the nose"));
}

