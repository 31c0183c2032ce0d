/*
 * Answers text-named checks about the motor catalogue: its totals, single motors, curve files,
 * simulated search replies and filters. checkCatalogMetrics splits a name into a key and an
 * argument, picks the helper by the key's prefix and hands it the catalogue. A helper returns
 * false for a name it does not know, and true with NaN where a known name has no data. In the
 * names-only mode the same helpers run on an empty catalogue, so a name can be checked without
 * reading the bundled one. Search checks also need the case's own JSON, which holds the replies.
 */
#include "validation/catalog_metrics.h"

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_curves.h"
#include "motors/catalog/catalog_filter.h"
#include "motors/catalog/catalog_records.h"
#include "motors/catalog/catalog_search.h"
#include "motors/files/motor_file_burn.h"
#include "project/motor_file_json.h"
#include "validation/metric_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace thlm {

using namespace validation;

namespace {

// A linear search that returns the first match or null. The pointer refers into the catalogue's
// own list, so it must not outlive that catalogue or a change to the list.
const CatalogMotor* motorWithId(const MotorCatalog& catalog, const QString& id)
{
    for (const CatalogMotor& motor : catalog.motors)
        if (motor.motorId == id)
            return &motor;
    return nullptr;
}

// Both pointers are set or both are null, so testing the file is enough.
struct NamedFile {
    const CatalogFile* file = nullptr;
    const CatalogMotor* motor = nullptr;
};

// A file's name is built from its motor and its record, so the lookup rebuilds each name until one
// matches. A file whose motor is not listed cannot be found by name.
NamedFile fileNamed(const MotorCatalog& catalog, const QString& name)
{
    for (const CatalogFile& file : catalog.files) {
        const CatalogMotor* motor = motorWithId(catalog, file.motorId);
        if (motor && catalogCurveFileName(*motor, file) == name)
            return {&file, motor};
    }
    return {};
}

// Counts over the whole catalogue. It returns false for an unknown key, although the caller lets
// only known ones through.
bool totalsMetric(const MotorCatalog& catalog, const QString& key, double& actual)
{
    if (key == QLatin1String("motors")) actual = static_cast<double>(catalog.motors.size());
    else if (key == QLatin1String("manufacturers")) actual = static_cast<double>(catalog.manufacturers().size());
    else if (key == QLatin1String("files")) actual = static_cast<double>(catalog.files.size());
    else if (key == QLatin1String("motorsWithCurve")) actual = static_cast<double>(catalog.curveMotorIds.size());
    else if (key == QLatin1String("problems")) actual = static_cast<double>(catalog.problems.size());
    else if (key == QLatin1String("curves") || key == QLatin1String("curvesRefused") || key == QLatin1String("nameNotes") ||
             key == QLatin1String("diameterNotes")) {
        // The four curve counts come from one pass that parses every file, so each of these names
        // costs a full read of the curves.
        double curves = 0, refused = 0, nameNotes = 0, diameterNotes = 0;
        for (const CatalogFile& file : catalog.files) {
            const CatalogMotor* motor = motorWithId(catalog, file.motorId);
            if (!motor) {
                // A file without a listed motor has no curves to read, but counts as one refusal.
                // Ten files of one good curve each, one of them without its motor, give 9 curves
                // and 1 refused.
                ++refused;
                continue;
            }
            for (const CatalogCurve& curve : catalogCurves(*motor, file, catalog.bundleListedUtc)) {
                ++curves;
                // A curve with problems stays in the curve count too, so the accepted number is
                // not simply "curves" when refusals exist.
                refused += curve.problems.isEmpty() ? 0 : 1;
                nameNotes += curve.nameNote.isEmpty() ? 0 : 1;
                diameterNotes += curve.diameterNote.isEmpty() ? 0 : 1;
            }
        }
        actual = key == QLatin1String("curves")          ? curves
                 : key == QLatin1String("curvesRefused") ? refused
                 : key == QLatin1String("nameNotes")     ? nameNotes
                                                         : diameterNotes;
    } else
        return false;
    return true;
}

// The argument's meaning depends on the name: a file id for "excluded", a full file name for
// "shipped", and a motor id for the others.
bool bundleMetric(const MotorCatalog& catalog, const QString& name, const QString& id, double& actual)
{
    if (name == QLatin1String("listed")) actual = flag(motorWithId(catalog, id) != nullptr);
    else if (name == QLatin1String("quarantined")) actual = flag(catalog.quarantinedMotorIds.contains(id));
    else if (name == QLatin1String("hasCurve")) actual = flag(catalog.curveMotorIds.contains(id));
    else if (name == QLatin1String("excluded")) actual = flag(catalog.excludedFileIds.contains(id));
    else if (name == QLatin1String("curveCount")) actual = static_cast<double>(catalog.filesFor(id).size());
    else if (name == QLatin1String("shipped")) actual = flag(fileNamed(catalog, id).file != nullptr);
    else return false;
    return true;
}

// Gives one listed figure of a motor in SI units.
bool motorMetric(const MotorCatalog& catalog, const QString& name, const QString& id, double& actual)
{
    static const QStringList names{QStringLiteral("diameterM"),        QStringLiteral("lengthM"),
                                   QStringLiteral("totalMassKg"),      QStringLiteral("propellantMassKg"),
                                   QStringLiteral("totalImpulseNs"),   QStringLiteral("averageThrustN")};
    // The name is tested before the motor is looked up, so a misspelt name returns false while an
    // unlisted motor returns true with NaN. The names-only mode depends on this, because its
    // catalogue lists no motor.
    if (!names.contains(name))
        return false;
    const CatalogMotor* motor = motorWithId(catalog, id);
    if (!motor) actual = kNaN;
    else if (name == QLatin1String("diameterM")) actual = motor->diameterM;
    else if (name == QLatin1String("lengthM")) actual = motor->lengthM;
    else if (name == QLatin1String("totalMassKg")) actual = motor->loadedMassKg;
    else if (name == QLatin1String("propellantMassKg")) actual = motor->propellantMassKg;
    else if (name == QLatin1String("totalImpulseNs")) actual = motor->totImpulseNs;
    else actual = motor->avgThrustN;
    return true;
}

// True only if a curve's recorded origin agrees in every field with the catalogue's file and motor
// records. The fixed length of 15 checks the provider's name independently, since the comparison
// with catalogProviderName() alone would still pass if that function's text changed. The retrieval
// time must be the bundle's listing time.
bool sourceMatches(const MotorCatalog& catalog, const CatalogMotor& motor, const CatalogFile& file,
                   const MotorFileData& curve, const QString& fileName)
{
    const MotorFileSource& s = curve.source;
    return s.provider == catalogProviderName() && s.provider.size() == 15 && curve.fileName == fileName &&
           s.fileId == file.fileId && s.dataSource == file.source && s.license == file.license &&
           s.fileSha256 == file.sha256 && s.pageUrl == file.pageUrl(motor) && s.retrievedUtc == catalog.bundleListedUtc &&
           s.manufacturer == motor.manufacturer && s.designation == motor.designation && s.motorId == motor.motorId;
}

// Reads one shipped curve, found by its file name, and reports on its data, its notes or its
// passage through JSON.
bool curveMetric(const MotorCatalog& catalog, const QString& name, const QString& fileName, double& actual)
{
    static const QStringList names{
        QStringLiteral("ok"),           QStringLiteral("nameNote"),       QStringLiteral("diameterNote"),
        QStringLiteral("impulseNs"),    QStringLiteral("pointCount"),     QStringLiteral("burnTimeS"),
        QStringLiteral("diameterM"),    QStringLiteral("lengthM"),        QStringLiteral("loadedMassKg"),
        QStringLiteral("propellantMassKg"), QStringLiteral("massGiven"), QStringLiteral("flownImpulseNs"),
        QStringLiteral("sourceMatches"), QStringLiteral("roundTrip")};
    // As for motors, a wrong name is refused before the file lookup. From here on a missing file,
    // or one that yields no curve, is a known name with the value NaN.
    if (!names.contains(name))
        return false;
    actual = kNaN;
    const NamedFile named = fileNamed(catalog, fileName);
    if (!named.file)
        return true;
    const std::vector<CatalogCurve> curves = catalogCurves(*named.motor, *named.file, catalog.bundleListedUtc);
    if (curves.empty())
        return true;
    // A file may yield several curves; these checks look at the first alone.
    const CatalogCurve& curve = curves.front();
    const MotorFileData& data = curve.file;
    // impulseNs integrates the file's own points, while flownImpulseNs takes the total from the
    // burn that motorFileBurn builds from them, so a case can compare the two. The burn time is
    // the last time point, or 0 for a curve without points.
    if (name == QLatin1String("ok")) actual = flag(curve.problems.isEmpty());
    else if (name == QLatin1String("nameNote")) actual = flag(!curve.nameNote.isEmpty());
    else if (name == QLatin1String("diameterNote")) actual = flag(!curve.diameterNote.isEmpty());
    else if (name == QLatin1String("impulseNs")) actual = trapezoid(data.timeS, data.thrustN);
    else if (name == QLatin1String("pointCount")) actual = static_cast<double>(data.timeS.size());
    else if (name == QLatin1String("burnTimeS")) actual = data.timeS.empty() ? 0.0 : data.timeS.back();
    else if (name == QLatin1String("diameterM")) actual = data.diameterM;
    else if (name == QLatin1String("lengthM")) actual = data.lengthM;
    else if (name == QLatin1String("loadedMassKg")) actual = data.loadedMassKg;
    else if (name == QLatin1String("propellantMassKg")) actual = data.propellantMassKg;
    else if (name == QLatin1String("massGiven")) actual = flag(!data.massKg.empty());
    else if (name == QLatin1String("flownImpulseNs")) actual = motorFileBurn(data).totalImpulseVacNS;
    else if (name == QLatin1String("sourceMatches"))
        actual = flag(sourceMatches(catalog, *named.motor, *named.file, data, fileName));
    else {
        // Written and read back in memory only.
        const QJsonObject written = motorFileToJson(data);
        // The data passes when reading it back reports no errors and writing it again gives the
        // same JSON. Comparing the JSON covers every field that is written. The file name is also
        // held against the one asked for.
        QStringList errors;
        const MotorFileData back = motorFileFromJson(written, errors);
        actual = flag(errors.isEmpty() && motorFileToJson(back) == written && back.fileName == fileName);
    }
    return true;
}

// Feeds one of the case's stored search replies through the real reader and, for the "merged"
// names, merges it with the catalogue. The argument is the reply's index.
bool searchMetric(const MotorCatalog& catalog, const QJsonObject& motorCatalog, const QString& name,
                  const QString& argument, double& actual, bool namesOnly)
{
    QString indexText = argument;
    QString motorId;
    const bool hasCurve = name == QLatin1String("mergedHasCurve");
    if (hasCurve) {
        // This one name needs a motor as well: "2@abc" asks about motor "abc" after merging reply
        // 2. Without the @ the name is refused.
        const qsizetype at = argument.indexOf(QLatin1Char('@'));
        if (at < 0)
            return false;
        indexText = argument.left(at);
        motorId = argument.mid(at + 1);
    }
    static const QStringList names{QStringLiteral("error"),        QStringLiteral("matches"),
                                   QStringLiteral("results"),      QStringLiteral("motors"),
                                   QStringLiteral("problems"),     QStringLiteral("truncated"),
                                   QStringLiteral("mergedMotors"), QStringLiteral("mergedQuarantined"),
                                   QStringLiteral("mergedHasCurve")};
    const QJsonArray searches = motorCatalog.value(QLatin1String("searches")).toArray();
    int k = 0;
    // The index is checked in the names-only mode too, because the replies come from the case and
    // not from the catalogue. With two replies, index 2 is refused.
    if (!names.contains(name) || !readIndex(indexText, k) || k >= searches.size())
        return false;
    // Stops before the reply is parsed and merged, since the name and index are already known to
    // be good.
    if (namesOnly) {
        actual = kNaN;
        return true;
    }
    const QJsonValue entry = searches.at(k);
    // A reply given as a JSON object is written out as compact text. One given as a string is
    // passed on as it stands, which lets a case supply text that is not valid JSON.
    const QByteArray bytes = entry.isObject() ? QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact)
                                              : entry.toString().toUtf8();
    const CatalogSearchRead read = readCatalogSearch(bytes);
    // A reply is truncated when it lists fewer results than it says matched, such as 20 of 35.
    if (name == QLatin1String("error")) actual = flag(!read.error.isEmpty());
    else if (name == QLatin1String("matches")) actual = read.matches;
    else if (name == QLatin1String("results")) actual = read.results;
    else if (name == QLatin1String("motors")) actual = static_cast<double>(read.motors.size());
    else if (name == QLatin1String("problems")) actual = static_cast<double>(read.problems.size());
    else if (name == QLatin1String("truncated")) actual = flag(read.results < read.matches);
    else {
        // The merge gets a fixed time, so the outcome does not depend on when the suite runs. Its
        // result is a separate catalogue that lives only for this check.
        const MotorCatalog merged = mergeCatalogListing(catalog, read, QString::fromLatin1(kValidationCatalogMergeTime));
        if (name == QLatin1String("mergedMotors")) actual = static_cast<double>(merged.motors.size());
        else if (name == QLatin1String("mergedHasCurve")) actual = flag(merged.curveMotorIds.contains(motorId));
        else {
            // Counts the merged motors that are quarantined, not the size of the quarantine set,
            // which may also name ids that no listed motor has.
            double quarantined = 0;
            for (const CatalogMotor& motor : merged.motors)
                quarantined += merged.quarantinedMotorIds.contains(motor.motorId) ? 1 : 0;
            actual = quarantined;
        }
    }
    return true;
}

// Runs the catalogue's filter and reports how many motors pass, which comes first, or whether a
// certain one is among them.
bool filterMetric(const MotorCatalog& catalog, const QString& name, const QString& argument, double& actual)
{
    CatalogFilter filter;
    filter.curvesOnly = true;
    // An asterisk stands for no search text, so "*" keeps every motor that the other conditions
    // let through.
    filter.searchText = argument == QLatin1String("*") ? QString() : argument;
    if (name == QLatin1String("firstIsEstes")) {
        // This checks the order that filterCatalog returns, so it also depends on how that
        // function sorts. An empty result reads false.
        const auto found = filterCatalog(catalog, filter);
        actual = flag(!found.empty() && found.front()->manufacturer == QLatin1String("Estes Industries"));
    } else if (name == QLatin1String("curves") || name == QLatin1String("listed")) {
        // "curves" counts only motors with a curve and "listed" drops that condition, so the pair
        // shows what the curve filter removes.
        filter.curvesOnly = name == QLatin1String("curves");
        actual = static_cast<double>(filterCatalog(catalog, filter).size());
    } else if (name == QLatin1String("searchFinds") || name == QLatin1String("searchCount") ||
               name == QLatin1String("searchCurves")) {
        const qsizetype bar = argument.indexOf(QLatin1Char('|'));
        // A new filter is used because the one above starts with curvesOnly set. Here only
        // "searchCurves" sets it, so the other two searches also reach motors without a curve.
        CatalogFilter search;
        search.searchText = bar < 0 ? argument : argument.left(bar);
        search.curvesOnly = name == QLatin1String("searchCurves");
        const auto found = filterCatalog(catalog, search);
        if (name == QLatin1String("searchFinds")) {
            const QString designation = bar < 0 ? QString() : argument.mid(bar + 1);
            // The text before the bar is searched for and the text after it must equal a found
            // motor's designation exactly: "C6|C6-5" searches for "C6" and passes only if "C6-5"
            // is among the results.
            actual = flag(std::any_of(found.begin(), found.end(),
                                      [&](const CatalogMotor* m) { return m->designation == designation; }));
        } else
            actual = static_cast<double>(found.size());
    } else
        return false;
    return true;
}

}  // namespace

// Returns whether the name is valid, with the value in actual. In the names-only mode nothing is
// measured, and actual stays NaN except for nameMatches, which needs no catalogue.
bool checkCatalogMetrics(const QJsonObject& motorCatalog, const QString& metric, double& actual, bool namesOnly)
{
    actual = kNaN;
    const QString rest = metric.mid(8);  // after "catalog."
    // Only the first colon separates, so an argument may hold further colons. "curve.ok:a.eng"
    // gives the key "curve.ok" and the argument "a.eng".
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? rest : rest.left(colon);
    const QString argument = colon < 0 ? QString() : rest.mid(colon + 1);
    static const QStringList totals{QStringLiteral("motors"),        QStringLiteral("manufacturers"),
                                    QStringLiteral("files"),         QStringLiteral("motorsWithCurve"),
                                    QStringLiteral("problems"),      QStringLiteral("curves"),
                                    QStringLiteral("curvesRefused"), QStringLiteral("nameNotes"),
                                    QStringLiteral("diameterNotes")};
    // Tests the name-matching rule on texts from the case itself: a file name, a designation and a
    // common name, parted by bars. The motor is made up on the spot with only those two fields
    // filled in.
    if (key == QLatin1String("nameMatches")) {
        const QStringList parts = argument.split(QLatin1Char('|'));
        if (parts.size() != 3)
            return false;
        CatalogMotor motor;
        motor.designation = parts[1];
        motor.commonName = parts[2];
        actual = flag(catalogFileNamesListedMotor(parts[0], motor));
        return true;
    }
    QString name;
    // At most one of these flags becomes true. Each test is skipped once an earlier prefix has
    // matched, so name keeps the text that followed that prefix.
    const bool bundle = textAfter(key, u"bundle.", name);
    const bool motor = !bundle && textAfter(key, u"motor.", name);
    const bool curve = !bundle && !motor && textAfter(key, u"curve.", name);
    const bool search = !bundle && !motor && !curve && textAfter(key, u"search.", name);
    const bool filter = !bundle && !motor && !curve && !search && textAfter(key, u"filter.", name);
    // A key of no known family is refused here, before the bundled catalogue is asked for.
    if (!bundle && !motor && !curve && !search && !filter && !totals.contains(key))
        return false;
    // Names only: the name is checked against a catalogue with nothing in it.
    static const MotorCatalog empty;
    // The search has its own branch because it needs the case's JSON and does its own names-only
    // check. The bundled catalogue is not fetched when only names are checked.
    if (search)
        return searchMetric(namesOnly ? empty : bundledMotorCatalog(), motorCatalog, name, argument, actual, namesOnly);
    // The helpers write into a throwaway number, so only their true or false counts. A total needs
    // no call, as its key was already found in the list.
    if (namesOnly) {
        double ignored = 0.0;
        if (totals.contains(key)) return true;
        if (bundle) return bundleMetric(empty, name, argument, ignored);
        if (motor) return motorMetric(empty, name, argument, ignored);
        if (curve) return curveMetric(empty, name, argument, ignored);
        return filterMetric(empty, name, argument, ignored);
    }
    // Reached only when a value is wanted, so checking names alone does not call for the bundled
    // catalogue.
    const MotorCatalog& catalog = bundledMotorCatalog();
    if (bundle) return bundleMetric(catalog, name, argument, actual);
    if (motor) return motorMetric(catalog, name, argument, actual);
    if (curve) return curveMetric(catalog, name, argument, actual);
    if (filter) return filterMetric(catalog, name, argument, actual);
    // What is left can only be a total, since the test above refused every other key without a
    // prefix.
    return totalsMetric(catalog, key, actual);
}

}  // namespace thlm
