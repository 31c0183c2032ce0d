// The authored cases of the checkout: they load, lint clean and pass (all but the few whose 3-D or
// dispersion runs take minutes), case 159 mirrors the built-in wind-tunnel record, and enough of
// them carry a flight vehicle for the fin-outline checks.
#include "project/project_json.h"
#include "validation/validation_lint.h"
#include "validation/validation_suite.h"
#include "vehicle/aero_reference.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace thlm {
namespace {

// Finds the JSON files of one folder when the program runs and turns each into a parameterised
// test, beside single tests that judge the folder as a whole. caseFiles gives the names both to
// the parameter list and to the folder-wide tests, and slowCases holds back those that are skipped
// by name. Each test reads its files anew, so no loaded case is shared and the tests can run in
// any order. The path is joined to THLM_SOURCE_DIR at compile time, so the working directory does
// not matter.
const QString kCases = QStringLiteral(THLM_SOURCE_DIR "/validation_cases");

QStringList caseFiles() { return QDir(kCases).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name); }

QJsonObject caseObject(const QString& name)
{
    // A file that does not open and text that does not parse both end as an empty object, with no
    // error raised here.
    QFile file(QDir(kCases).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(AuthoredCases, LoadAndLintClean)
{
    int count = 0;
    const QStringList problems = lintValidationFolder(kCases, &count);
    // A wrong path or an empty folder could give no problems at all, so the count is what shows
    // that files were linted.
    EXPECT_GT(count, 20);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The cases whose runs take minutes on two cores; --validate-suite runs them.
const std::map<QString, const char*>& slowCases()
{
    // Keyed by the whole file name, extension included; the text is the reason printed when the
    // case is skipped.
    static const std::map<QString, const char*> cases{
        {QStringLiteral("204_aero3d_turbulent_friction_mach_05.json"),
         "a turbulent 3-D solve of 27,648 cells to convergence, some 6 minutes on a busy machine"},
        {QStringLiteral("227_aero3d_flight_run_instant_mapping.json"),
         "a steady 3-D solve and a flight run of 145,440 cells with a check and a fresh solve at every instant, "
         "some 13 minutes on a busy machine"},
    };
    return cases;
}

class AuthoredCase : public ::testing::TestWithParam<std::string> {};

// Every case of the checkout passes, except those too slow for this run, which say why.
TEST_P(AuthoredCase, Passes)
{
    const QString name = QString::fromStdString(GetParam());
    const auto slow = slowCases().find(name);
    // Looked up before the file is loaded, so a slow case costs nothing here.
    if (slow != slowCases().end())
        GTEST_SKIP() << name.toStdString() << ": " << slow->second << "; run by --validate-suite.";
    ValidationCase loaded;
    QString error;
    ASSERT_TRUE(loadValidationCase(QDir(kCases).filePath(name), loaded, error)) << error.toStdString();
    // One dispersion metric skips the whole case, its other checks included, because GTEST_SKIP
    // returns from the test.
    for (const ValidationCheck& check : loaded.checks)
        if (check.metric.startsWith(QLatin1String("dispersion.")))
            GTEST_SKIP() << "the dispersion study flies the vehicle hundreds of times; run by --validate-suite.";
    QStringList lines;
    bool passed = false;
    // Two outcomes: a false return is a run that failed with an error, while passed tells whether
    // the checks held.
    ASSERT_TRUE(runValidationCase(loaded, lines, passed, error)) << error.toStdString();
    EXPECT_TRUE(passed) << lines.join(QLatin1Char('\n')).toStdString();
}

std::string testNameOf(const ::testing::TestParamInfo<std::string>& info)
{
    // googletest wants unique names of letters, digits and underscores. "a-b.json" is cut at its
    // first dot and becomes "case_a_b", so "a_b.json" beside it would clash.
    std::string name = info.param.substr(0, info.param.find('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return "case_" + name;
}

std::vector<std::string> caseFileNames()
{
    std::vector<std::string> names;
    for (const QString& name : caseFiles())
        names.push_back(name.toStdString());
    return names;
}

// The folder is listed while googletest registers its tests, so a new JSON file becomes a test
// without a change here.
INSTANTIATE_TEST_SUITE_P(Checkout, AuthoredCase, ::testing::ValuesIn(caseFileNames()), testNameOf);

TEST(AuthoredCases, SlowCasesAreCasesOfTheCheckout)
{
    // A renamed file would no longer match its entry and would run at full length; this catches
    // the stale name.
    for (const auto& [name, reason] : slowCases())
        EXPECT_TRUE(caseFiles().contains(name)) << name.toStdString();
}

TEST(AuthoredCases, EnoughCarryAFlightVehicle)
{
    int withVehicle = 0;
    for (const QString& name : caseFiles()) {
        const ProjectData project = projectFromJson(caseObject(name).value(QStringLiteral("project")).toObject());
        const VehicleInputs& v = project.flight.vehicle;
        // Any one of the five signs is enough, and a case counts once however many it has.
        withVehicle += (v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
                        !v.masses.isEmpty())
                           ? 1
                           : 0;
    }
    EXPECT_GT(withVehicle, 20);
}

// Case 159 holds, for each of the record's Mach numbers, one drag and one centre-of-pressure check
// whose expected values are the record's, and its project flies the record's vehicle.
TEST(AuthoredCases, ArcasRobinCaseMirrorsTheReferenceRecord)
{
    const std::vector<AeroReference> records = bundledAeroReferences(nullptr);
    ASSERT_EQ(records.size(), 1u);
    const AeroReference& record = records.front();
    const QJsonObject object = caseObject(QStringLiteral("159_vehicle_aero_against_wind_tunnel_arcas_robin.json"));
    std::map<double, std::pair<double, double>> expected;
    for (const QJsonValue& value : object.value(QStringLiteral("checks")).toArray()) {
        const QString metric = value.toObject().value(QStringLiteral("metric")).toString();
        // The Mach number stands between "@" and the first comma: "…@1.5,0" gives 1.5.
        const double mach = metric.section(QLatin1Char('@'), 1).section(QLatin1Char(','), 0, 0).toDouble();
        const double e = value.toObject().value(QStringLiteral("expected")).toDouble();
        if (metric.startsWith(QLatin1String("vehicle.at.cdForebody@")))
            expected[mach].first = e;
        else if (metric.startsWith(QLatin1String("vehicle.at.cpPercentLength@")))
            expected[mach].second = e;
    }
    // Equal sizes, together with every row's Mach number being found, rule out extra Mach numbers
    // in the case. The keys and values are compared as exact doubles, so the case must carry the
    // record's digits unrounded.
    ASSERT_EQ(expected.size(), record.rows.size());
    for (const AeroReferencePoint& row : record.rows) {
        ASSERT_EQ(expected.count(row.mach), 1u) << row.mach;
        EXPECT_EQ(expected[row.mach].first, row.ca_corr);
        EXPECT_EQ(expected[row.mach].second, row.xcp_percent_length);
    }
    ValidationCase loaded;
    QString error;
    ASSERT_TRUE(loadValidationCase(QDir(kCases).filePath(QStringLiteral("159_vehicle_aero_against_wind_tunnel_arcas_robin.json")),
                                   loaded, error));
    EXPECT_TRUE(isReferenceVehicle(record, loaded.project.flight.vehicle));
}

}  // namespace
}  // namespace thlm
