#include "motors/catalog/catalog_filter.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// A search word with its retail-name base (the text before "-5", "-3T", "-P"), found once per
// filter rather than once per motor.
struct SearchWord {
    QString word;
    QString retailBase;  // empty when the word is no retail name
};

SearchWord prepareWord(const QString& word)
{
    static const QRegularExpression retail(QStringLiteral("^(.+)-([0-9]+[A-Z]*|P)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = retail.match(word);
    return {word, m.hasMatch() ? m.captured(1) : QString()};
}

bool retailNameMatches(const SearchWord& w, const CatalogMotor& motor)
{
    if (w.retailBase.isEmpty())
        return false;
    return QString::compare(w.retailBase, motor.designation, Qt::CaseInsensitive) == 0
           || QString::compare(w.retailBase, motor.commonName, Qt::CaseInsensitive) == 0;
}

bool wordMatches(const SearchWord& w, const CatalogMotor& motor, const QString& searchText)
{
    return searchText.contains(w.word, Qt::CaseInsensitive) || retailNameMatches(w, motor);
}

// The same test without building the search text: a word holds no white space, so it can only be
// found inside one of the members the text joins with spaces.
bool wordMatchesMembers(const SearchWord& w, const CatalogMotor& m)
{
    for (const QString* member : {&m.designation, &m.commonName, &m.manufacturer, &m.manufacturerAbbrev, &m.propInfo,
                                  &m.caseInfo})
        if (member->contains(w.word, Qt::CaseInsensitive))
            return true;
    return retailNameMatches(w, m);
}

}  // namespace

QString catalogMotorSearchText(const CatalogMotor& m)
{
    const QLatin1Char space(' ');
    return m.designation + space + m.commonName + space + m.manufacturer + space + m.manufacturerAbbrev + space
           + m.propInfo + space + m.caseInfo;
}

bool catalogSearchWordMatches(const QString& word, const CatalogMotor& motor, const QString& searchText)
{
    return wordMatches(prepareWord(word), motor, searchText);
}

std::vector<const CatalogMotor*> filterCatalog(const MotorCatalog& catalog, const CatalogFilter& filter)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    std::vector<SearchWord> words;
    for (const QString& w : filter.searchText.split(whiteSpace, Qt::SkipEmptyParts))
        words.push_back(prepareWord(w));

    std::vector<const CatalogMotor*> shown;
    shown.reserve(catalog.motors.size());
    for (const CatalogMotor& m : catalog.motors) {
        if (!filter.manufacturer.isEmpty() && filter.manufacturer != m.manufacturer)
            continue;
        if (filter.curvesOnly && !catalog.curveMotorIds.contains(m.motorId))
            continue;
        if (filter.diameterMm > 0.0 && !(std::fabs(m.diameterM * 1000.0 - filter.diameterMm) < 0.05))
            continue;
        if (!filter.impulseClass.isEmpty() && filter.impulseClass != m.impulseClass)
            continue;
        if (!std::all_of(words.begin(), words.end(), [&](const SearchWord& w) { return wordMatchesMembers(w, m); }))
            continue;
        shown.push_back(&m);
    }

    // Manufacturers ranked once: Estes Industries first, the rest ignoring case, names that differ
    // only in case sharing a rank so that impulse decides between them.
    QStringList names;
    QHash<QString, int> rank;
    for (const CatalogMotor* m : shown)
        if (!rank.contains(m->manufacturer)) {
            rank.insert(m->manufacturer, 0);
            names << m->manufacturer;
        }
    const QString estes = QStringLiteral("Estes Industries");
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        if ((a == estes) != (b == estes))
            return a == estes;
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    int r = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool sameAsBefore = i > 0 && names[i] != estes && names[i - 1] != estes
                                  && QString::compare(names[i], names[i - 1], Qt::CaseInsensitive) == 0;
        if (i > 0 && !sameAsBefore)
            ++r;
        rank[names[i]] = r;
    }

    struct Keyed {
        int rank;
        double impulse;  // not listed sorts last
        const CatalogMotor* motor;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(shown.size());
    for (const CatalogMotor* m : shown)
        keyed.push_back({rank.value(m->manufacturer), std::isfinite(m->totImpulseNs) ? m->totImpulseNs : 1e300, m});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.impulse != b.impulse)
            return a.impulse < b.impulse;
        return QString::compare(a.motor->designation, b.motor->designation, Qt::CaseInsensitive) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        shown[i] = keyed[i].motor;
    return shown;
}

}  // namespace thlm
