/*
 * Turns the JSON record of a measured data set into an AeroReference, gathering problems as texts
 * instead of stopping at the first. readAeroReference checks the top-level keys in both
 * directions, then reads each object through a MemberReader. All readers append to the caller's
 * list, so success simply means that the list did not grow. The vehicle is wrapped in a minimal
 * solid project, which the build-up comparison later runs on and isReferenceVehicle takes the
 * reference shape from.
 */
#include "vehicle/aero_reference.h"

#include "project/validation_project_reader.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

// The problem text in readAeroReference spells this name out again, so the two must change
// together.
const QString kFormat = QStringLiteral("kvr-aero-reference-1");

// Serves two checks: a key outside the list is unknown, and a listed key that is absent is
// missing. A key added here therefore becomes mandatory in every data set. Of "conditions" and
// "generated_from" only the presence is checked; their content is not read.
const QList<QString>& topLevelKeys()
{
    static const QList<QString> keys{
        QStringLiteral("format"),          QStringLiteral("id"),
        QStringLiteral("category"),        QStringLiteral("short_name"),
        QStringLiteral("title"),           QStringLiteral("authors"),
        QStringLiteral("publication"),     QStringLiteral("source_url"),
        QStringLiteral("original_file"),   QStringLiteral("original_sha256"),
        QStringLiteral("redistribution"),  QStringLiteral("geometry"),
        QStringLiteral("conditions"),      QStringLiteral("unit_reynolds_per_m"),
        QStringLiteral("quantities"),      QStringLiteral("reference_area_length"),
        QStringLiteral("measurement_limits"), QStringLiteral("digitization"),
        QStringLiteral("imprecise_readings"), QStringLiteral("regression_bands"),
        QStringLiteral("applicability"),   QStringLiteral("vehicle"),
        QStringLiteral("rows"),            QStringLiteral("generated_from"),
    };
    return keys;
}

// Reads the members of one JSON object under a dotted prefix. A member of a nested object is
// reported when it is wrong or absent; a top-level one only when it is present (its absence is
// already a "missing" problem).
class MemberReader {
public:
    // The flag nested decides who reports an absent member: with true this reader does, with false
    // the key check in readAeroReference already has.
    MemberReader(const QJsonObject& object, QString prefix, bool nested, QList<QString>& problems)
        : object_(object), prefix_(std::move(prefix)), nested_(nested), problems_(problems)
    {
    }

    QString text(const char* key) const
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        // Blank text counts as wrong, but accepted text is returned untrimmed.
        if (value.isString() && !value.toString().trimmed().isEmpty())
            return value.toString();
        // Only an absent key reads as undefined. A JSON null is present, so it is reported at the
        // top level too.
        if (nested_ || !value.isUndefined())
            problems_.append(prefix_ + QLatin1String(key) + QStringLiteral(": must be a text"));
        return QString();
    }

    double number(const char* key) const
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isDouble() && std::isfinite(value.toDouble()))
            return value.toDouble();
        if (nested_ || !value.isUndefined())
            problems_.append(prefix_ + QLatin1String(key) + QStringLiteral(": must be a number"));
        // NaN fails every ordering test, so later checks written as !(x > limit) also catch a
        // value that could not be read.
        return std::numeric_limits<double>::quiet_NaN();
    }

    // A nested object; a present value that is not one is reported and read as empty.
    QJsonObject object(const char* key) const
    {
        // The message carries the bare key without prefix_, which fits the top-level reader. After
        // a wrong or absent object the caller works on an empty one, so its nested reader goes on
        // to report each member it asks for.
        const QJsonValue value = object_.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isObject())
            problems_.append(QLatin1String(key) + QStringLiteral(": must be an object"));
        return value.toObject();
    }

private:
    // Held by reference like problems_, so the object must outlive the reader. Callers keep each
    // nested object in a named local for that reason.
    const QJsonObject& object_;
    QString prefix_;
    bool nested_;
    QList<QString>& problems_;
};

// Reports nothing itself: a value that is no array gives an empty list, and an entry that is no
// text gives an empty string.
QList<QString> stringsOf(const QJsonValue& value)
{
    QList<QString> strings;
    for (const QJsonValue& entry : value.toArray())
        strings.append(entry.toString());
    return strings;
}

bool isSha256(const QString& text)
{
    // Static, so the pattern is built on the first call only.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

}  // namespace

// The empty result doubles as the validity test for a category in readAeroReference. A new
// category needs a branch here and a mention in that problem text.
QString referenceCategoryLabel(const QString& key)
{
    if (key == QLatin1String("physical_experiment"))
        return QStringLiteral("Physical experiment");
    if (key == QLatin1String("analytical_numerical"))
        return QStringLiteral("Analytical or numerical reference");
    if (key == QLatin1String("software_comparison"))
        return QStringLiteral("Comparison with other software");
    return QString();
}

bool readAeroReference(const QJsonObject& object, AeroReference& r, QList<QString>& problems)
{
    // The list may already hold problems of other records; only those added from here on decide
    // the result.
    const qsizetype before = problems.size();
    // Clears the lists as well, which are filled by appending and would otherwise keep entries of
    // an earlier record.
    r = AeroReference{};
    const QList<QString>& keys = topLevelKeys();
    // A misspelt key shows up twice: "tittle" gives "tittle: unknown key" here and "title:
    // missing" in the next loop.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!keys.contains(it.key()))
            problems.append(it.key() + QStringLiteral(": unknown key"));
    }
    for (const QString& key : keys) {
        if (!object.contains(key))
            problems.append(key + QStringLiteral(": missing"));
    }
    // Compared as JSON values, so a format that is not a text fails as well.
    if (object.value(QStringLiteral("format")) != QJsonValue(kFormat))
        problems.append(QStringLiteral("format: must be kvr-aero-reference-1"));

    const MemberReader top(object, QString(), false, problems);
    r.id = top.text("id");
    // Read without MemberReader, because a value of the wrong type becomes an empty text, which
    // has no label and is reported just below.
    r.category = object.value(QStringLiteral("category")).toString();
    if (referenceCategoryLabel(r.category).isEmpty())
        problems.append(QStringLiteral("category: \"%1\" is not one of physical_experiment, analytical_numerical, "
                                       "software_comparison")
                            .arg(r.category));
    r.short_name = top.text("short_name");
    r.title = top.text("title");
    const QJsonValue authors = object.value(QStringLiteral("authors"));
    r.authors = stringsOf(authors);
    if (!authors.isArray() || authors.toArray().isEmpty())
        problems.append(QStringLiteral("authors: must be a list of names"));
    r.publication = top.text("publication");
    r.source_url = top.text("source_url");
    r.original_file = top.text("original_file");
    r.original_sha256 = top.text("original_sha256");
    if (!isSha256(r.original_sha256))
        problems.append(QStringLiteral("original_sha256: must be 64 hexadecimal digits"));

    const QJsonObject redistribution = top.object("redistribution");
    const MemberReader rights(redistribution, QStringLiteral("redistribution."), true, problems);
    r.redistribution_status = rights.text("status");
    r.redistribution_basis = rights.text("basis");

    const QJsonObject geometry = top.object("geometry");
    const MemberReader shape(geometry, QStringLiteral("geometry."), true, problems);
    r.geometry_configuration = shape.text("configuration");
    r.geometry_source = shape.text("source");
    r.geometry_app_model = shape.text("app_model");

    const QJsonObject quantities = top.object("quantities");
    // The inner objects are not type-checked here. A wrong or absent one reads as empty and
    // surfaces as "quantities.ca_corr.description: must be a text".
    const QJsonObject ca = quantities.value(QStringLiteral("ca_corr")).toObject();
    const QJsonObject xcp = quantities.value(QStringLiteral("xcp_percent_length")).toObject();
    r.ca_corr_description = MemberReader(ca, QStringLiteral("quantities.ca_corr."), true, problems).text("description");
    r.xcp_percent_length_description =
        MemberReader(xcp, QStringLiteral("quantities.xcp_percent_length."), true, problems).text("description");

    r.reference_area_length = top.text("reference_area_length");

    const QJsonObject limits = top.object("measurement_limits");
    const MemberReader limit(limits, QStringLiteral("measurement_limits."), true, problems);
    r.ca_absolute = limit.number("ca_absolute");
    r.mach_absolute = limit.number("mach_absolute");
    r.alpha_deg_absolute = limit.number("alpha_deg_absolute");
    r.measurement_limits_source = limit.text("source");

    r.digitization = top.text("digitization");

    const QJsonValue readings = object.value(QStringLiteral("imprecise_readings"));
    if (!readings.isArray())
        problems.append(QStringLiteral("imprecise_readings: must be a list"));
    // Empty when the value is no list, so the loop is skipped after the problem above.
    const QJsonArray readingArray = readings.toArray();
    for (qsizetype i = 0; i < readingArray.size(); ++i) {
        const QJsonObject entry = readingArray.at(i).toObject();
        const QString prefix = QStringLiteral("imprecise_readings[%1].").arg(i);
        const MemberReader reading(entry, prefix, true, problems);
        ImpreciseReading item;
        item.mach = reading.number("mach");
        item.ca_low = reading.number("ca_low");
        item.ca_high = reading.number("ca_high");
        item.xcp_low_percent = reading.number("xcp_low_percent");
        item.xcp_high_percent = reading.number("xcp_high_percent");
        // Together with the five reads this admits exactly those keys. An extra key makes the size
        // 6; a misspelt one keeps it at 5 but leaves its proper name absent, which number()
        // reports.
        if (entry.size() != 5)
            problems.append(prefix + QStringLiteral(": must hold mach, ca_low, ca_high, xcp_low_percent and "
                                                    "xcp_high_percent only"));
        // Kept even when faulty, so positions in the record match the indices in the messages.
        r.imprecise_readings.push_back(item);
    }

    r.regression_bands = top.text("regression_bands");

    const QJsonObject applicability = top.object("applicability");
    r.limitations = stringsOf(applicability.value(QStringLiteral("limitations")));

    r.unit_reynolds_per_m = top.number("unit_reynolds_per_m");
    // Written as a negation so that the NaN of an unreadable number is refused too.
    if (!(r.unit_reynolds_per_m > 0.0))
        problems.append(QStringLiteral("unit_reynolds_per_m: must be above 0"));

    r.vehicle = top.object("vehicle");
    // The project reader expects a whole project, so the vehicle is placed at "flight.vehicle"
    // with only the engine type beside it.
    const QJsonObject projectObject{
        {QStringLiteral("engineType"), QStringLiteral("solid")},
        {QStringLiteral("flight"), QJsonObject{{QStringLiteral("vehicle"), r.vehicle}}},
    };
    QString projectError;
    if (!validationProjectFromJson(projectObject, r.project, projectError))
        problems.append(QStringLiteral("vehicle: not readable as a project (") + projectError + QLatin1Char(')'));
    // The vehicle carries its own list of problems, apart from the reader's return value. Copying
    // them makes a faulty vehicle fail the whole data set.
    for (const QString& problem : r.project.flight.vehicle.problems)
        problems.append(QStringLiteral("vehicle: ") + problem);
    if (vehicleIsEmpty(r.project.flight.vehicle))
        problems.append(QStringLiteral("vehicle: no vehicle"));

    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (!rows.isArray() || rows.toArray().isEmpty())
        problems.append(QStringLiteral("rows: must be a list of points"));
    const QJsonArray rowArray = rows.toArray();
    const QSet<QString> rowKeys{QStringLiteral("mach"), QStringLiteral("ca_corr"), QStringLiteral("xcp_percent_length")};
    for (qsizetype i = 0; i < rowArray.size(); ++i) {
        const QJsonObject entry = rowArray.at(i).toObject();
        const QString prefix = QStringLiteral("rows[%1].").arg(i);
        for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
            if (!rowKeys.contains(it.key()))
                problems.append(prefix + it.key() + QStringLiteral(": unknown key"));
        }
        const MemberReader row(entry, prefix, true, problems);
        AeroReferencePoint point;
        point.mach = row.number("mach");
        point.ca_corr = row.number("ca_corr");
        point.xcp_percent_length = row.number("xcp_percent_length");
        // Mach numbers must rise strictly, which also rules out duplicates; compareBuildUpAt
        // relies on this when it takes the first and last rows as the range. Rows at 0.8 and 0.8
        // give "rows[1].mach: not above the row before". After an unreadable Mach number the next
        // row is reported too, since it is compared with NaN.
        if (!r.rows.empty() && !(point.mach > r.rows.back().mach))
            problems.append(prefix + QStringLiteral("mach: not above the row before"));
        r.rows.push_back(point);
    }
    return problems.size() == before;
}

bool isReferenceVehicle(const AeroReference& reference, const VehicleInputs& vehicle)
{
    // Tested before the keys, so an empty vehicle cannot match even a reference whose own vehicle
    // is empty.
    if (vehicleIsEmpty(vehicle))
        return false;
    return vehicleShapeKey(vehicle) == vehicleShapeKey(reference.project.flight.vehicle);
}

}  // namespace thlm
