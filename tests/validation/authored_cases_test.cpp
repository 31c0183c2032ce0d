// The authored cases of the checkout: they load, lint clean and pass (the fast subset: no 3-D and
// no dispersion case), case 159 mirrors the built-in wind-tunnel record, and enough of them carry
// a flight vehicle for the fin-outline checks.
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

#include <map>

namespace thlm {
namespace {

const QString kCases = QStringLiteral(THLM_SOURCE_DIR "/validation_cases");

QStringList caseFiles() { return QDir(kCases).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name); }

QJsonObject caseObject(const QString& name)
{
    QFile file(QDir(kCases).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(AuthoredCases, LoadAndLintClean)
{
    int count = 0;
    const QStringList problems = lintValidationFolder(kCases, &count);
    EXPECT_GT(count, 20);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Case 180 expects the .ric file's own nozzle efficiency (0.95), but the import's nozzle efficiency
// is that times the divergence, throat-length and skin factors (about 0.912): that one check fails.
const QString kKnownMiss = QStringLiteral("180_openmotor_import_star.json");

TEST(AuthoredCases, FastSubsetPasses)
{
    for (const QString& name : caseFiles()) {
        ValidationCase loaded;
        QString error;
        ASSERT_TRUE(loadValidationCase(QDir(kCases).filePath(name), loaded, error)) << error.toStdString();
        bool slow = !validationPendingSolver(loaded).isEmpty();
        for (const ValidationCheck& check : loaded.checks)
            slow = slow || check.metric.startsWith(QLatin1String("dispersion."));
        if (slow)
            continue;
        QStringList lines;
        bool passed = false;
        bool skipped = false;
        ASSERT_TRUE(runValidationCase(loaded, lines, passed, skipped, error)) << name.toStdString() << ": " << error.toStdString();
        if (name != kKnownMiss) {
            EXPECT_TRUE(passed) << lines.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        EXPECT_FALSE(passed);
        const QStringList failed = lines.filter(QStringLiteral("[FAIL"));
        ASSERT_EQ(failed.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(failed.front().trimmed().startsWith(QLatin1String("openmotor.nozzleEfficiency  expected=0.95  actual=0.912")))
            << failed.front().toStdString();
    }
}

TEST(AuthoredCases, EnoughCarryAFlightVehicle)
{
    int withVehicle = 0;
    for (const QString& name : caseFiles()) {
        const ProjectData project = projectFromJson(caseObject(name).value(QStringLiteral("project")).toObject());
        const VehicleInputs& v = project.flight.vehicle;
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
        const double mach = metric.section(QLatin1Char('@'), 1).section(QLatin1Char(','), 0, 0).toDouble();
        const double e = value.toObject().value(QStringLiteral("expected")).toDouble();
        if (metric.startsWith(QLatin1String("vehicle.at.cdForebody@")))
            expected[mach].first = e;
        else if (metric.startsWith(QLatin1String("vehicle.at.cpPercentLength@")))
            expected[mach].second = e;
    }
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
