/*
 * Builds a JSON validation case from a motor listing: four simulated search answers and the values
 * expected after reading them. The number after the colon in a search metric is the position in
 * the searches array: 0 the full listing, 1 the empty one, 2 the cut one, 3 the refusal.
 * Reordering the array therefore means renumbering the checks. The expected counts are literals
 * and are not derived from the records passed in, so a changed listing needs them updated.
 */
#include "motors/catalog/catalog_answer_case.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace thlm {
namespace {

// The match count is passed apart from the results, so an answer can claim more motors than it
// carries.
QJsonObject answer(const QJsonArray& results, int matches)
{
    QJsonObject criterion;
    criterion.insert(QStringLiteral("name"), QStringLiteral("availability"));
    criterion.insert(QStringLiteral("value"), QStringLiteral("all"));
    criterion.insert(QStringLiteral("matches"), matches);
    QJsonObject a;
    a.insert(QStringLiteral("criteria"), QJsonArray{criterion});
    a.insert(QStringLiteral("matches"), matches);
    a.insert(QStringLiteral("results"), results);
    return a;
}

// The tolerance is absolute; for a count, 0.5 lets only the exact whole number pass.
QJsonObject check(const QString& metric, double expected, double absoluteTolerance)
{
    QJsonObject c;
    c.insert(QStringLiteral("metric"), metric);
    c.insert(QStringLiteral("expected"), expected);
    c.insert(QStringLiteral("absoluteTolerance"), absoluteTolerance);
    c.insert(QStringLiteral("category"), QStringLiteral("model_basis"));
    return c;
}

}  // namespace

QByteArray catalogAnswerCase(const QJsonArray& listingRecords, const QString& packageName)
{
    const qsizetype n = listingRecords.size();
    QJsonArray cut;
    // The bound keeps the copy inside a listing of fewer than three records. The listing needs
    // more than three for this answer to be really cut.
    for (qsizetype i = 0; i < std::min<qsizetype>(n, 3); ++i)
        cut.append(listingRecords.at(i));
    QJsonObject refused;
    // Carries an error text and neither matches nor results, unlike the answers built by answer().
    refused.insert(QStringLiteral("error"), QStringLiteral("search service unavailable"));

    QJsonObject motorCatalog;
    // The third answer still reports all n matches with at most three results, for instance 1125
    // against 3, and the check on truncated:2 expects 1 for it.
    motorCatalog.insert(QStringLiteral("searches"),
                        QJsonArray{answer(listingRecords, int(n)), answer({}, 0), answer(cut, int(n)), refused});

    // Identifiers of two single motors that per-motor metrics name after "@" or ":". The first is
    // expected to have a curve after merging, the second to have none and to be quarantined in the
    // bundle.
    const QString c6 = QStringLiteral("5f4294d20002310000000015");
    const QString l2350 = QStringLiteral("61ec46faa1cd0a000491cf48");
    QJsonArray checks{
        check(QStringLiteral("catalog.search.error:0"), 0, 0.5),
        check(QStringLiteral("catalog.search.matches:0"), 1125, 0.5),
        check(QStringLiteral("catalog.search.results:0"), 1125, 0.5),
        check(QStringLiteral("catalog.search.motors:0"), 1125, 0.5),
        check(QStringLiteral("catalog.search.problems:0"), 0, 0.5),
        check(QStringLiteral("catalog.search.mergedMotors:0"), 1124, 0.5),
        check(QStringLiteral("catalog.search.mergedQuarantined:0"), 0, 0.5),
        check(QStringLiteral("catalog.search.mergedHasCurve:0@") + c6, 1, 0.5),
        check(QStringLiteral("catalog.search.mergedHasCurve:0@") + l2350, 0, 0.5),
        check(QStringLiteral("catalog.search.mergedMotors:1"), 948, 0.5),
        check(QStringLiteral("catalog.search.truncated:2"), 1, 0.5),
        check(QStringLiteral("catalog.search.error:3"), 1, 0.5),
        check(QStringLiteral("catalog.motors"), 1124, 0.5),
        check(QStringLiteral("catalog.manufacturers"), 24, 0.5),
        check(QStringLiteral("catalog.files"), 948, 0.5),
        check(QStringLiteral("catalog.motorsWithCurve"), 948, 0.5),
        check(QStringLiteral("catalog.problems"), 0, 0.5),
        check(QStringLiteral("catalog.curvesRefused"), 0, 0.5),
        check(QStringLiteral("catalog.bundle.quarantined:") + l2350, 1, 0.5),
        check(QStringLiteral("catalog.curve.pointCount:Estes_C6.eng"), 25, 0.5),
        check(QStringLiteral("catalog.curve.impulseNs:Estes_C6.eng"), 8.817, 0.001),
    };

    QJsonObject c;
    c.insert(QStringLiteral("source"),
             QStringLiteral("The %1 package's %2 listed motors without their curves, as the search service answers; "
                            "an empty listing, a cut listing and a refusal follow. Written by "
                            "tools/make_motor_catalog.cpp.")
                 .arg(packageName)
                 .arg(n));
    c.insert(QStringLiteral("project"), QJsonObject());
    c.insert(QStringLiteral("motorCatalog"), motorCatalog);
    c.insert(QStringLiteral("checks"), checks);
    // QJsonObject keeps its members sorted by key, so the order of the inserts above does not show
    // in the text.
    return QJsonDocument(c).toJson(QJsonDocument::Indented);
}

}  // namespace thlm
