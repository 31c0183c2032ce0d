/*
 * Drives the commercial motor dialog end to end without a network and reports each result as a
 * labelled pass or fail. openOffline puts a dialog on an offline transport whose answer and error
 * the checks set and whose request count they read. The opening checks search, select and choose
 * in one dialog. The update checks open three dialogs in turn on one cache folder, where the
 * second leaves the listing that the third must find. A listing already in the folder can upset
 * the first check of either function, so the opening checks have to run before the update checks.
 */
#include "pages/catalog/catalog_selftest_checks.h"

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_listing_cache.h"
#include "motors/catalog/catalog_search.h"
#include "motors/catalog/catalog_service_address.h"
#include "motors/catalog/offline_catalog_transport.h"
#include "motors/files/motor_file_reader.h"
#include "pages/catalog/catalog_selftest_steps.h"
#include "pages/catalog/motor_catalog_dialog.h"
#include "project/motor_file_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace thlm {
namespace {

const QString kEstes = QStringLiteral("Estes Industries");

// The dialog owns the transport. The raw pointer beside it lets a check steer and inspect that
// transport, and is valid only while the dialog lives.
struct OfflineDialog {
    OfflineTransport* transport = nullptr;
    std::unique_ptr<MotorCatalogDialog> dialog;
};

OfflineDialog openOffline(const QString& cacheFolder)
{
    auto t = makeOfflineTransport();
    OfflineDialog d;
    // Taken before the move below, which leaves t empty.
    d.transport = t.get();
    d.dialog = std::make_unique<MotorCatalogDialog>(cacheFolder, std::move(t), nullptr);
    return d;
}

// The first search answer of the provider-answer case, as compact JSON; empty when unreadable.
QByteArray firstCaseAnswer(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing key or unparsable text gives empty values all along this chain and an undefined
    // item at its end, so the steps need no tests of their own. A file above 64 MiB is cut off by
    // the read, fails to parse and ends the same way.
    const QJsonValue first =
        QJsonDocument::fromJson(file.read(64 * 1024 * 1024)).object().value(QLatin1StringView("motorCatalog")).toObject()
            .value(QLatin1StringView("searches")).toArray().at(0);
    // The answer may be stored as text or as a JSON object; both end up as the bytes the transport
    // is to hand over.
    if (first.isString())
        return first.toString().toUtf8();
    return first.isObject() ? QJsonDocument(first.toObject()).toJson(QJsonDocument::Compact) : QByteArray();
}

}  // namespace

QString catalogueAnswerCasePath()
{
    // Resolved against the current working directory, so the self-test has to be started from the
    // folder that holds validation_cases.
    return QDir::current().filePath(QStringLiteral("validation_cases/248_motor_catalog_provider_answers.json"));
}

MotorFileData runCatalogueOpeningChecks(const QString& cacheFolder, const CatalogueCheckReport& report)
{
    const MotorCatalog& built = bundledMotorCatalog();
    OfflineDialog open = openOffline(cacheFolder);
    MotorCatalogDialog& d = *open.dialog;
    const QLocale locale;
    const int withCurve = int(built.curveMotorIds.size());
    // The curves-only box starts ticked, so the dialog must show exactly as many motors as have a
    // curve. The status line writes its counts in the current locale, so the expected text is
    // formatted the same way.
    report(QStringLiteral("commercial motors: opens on the copy in the app (%1 motors, %2 with a curve), nothing sent")
               .arg(built.motors.size())
               .arg(withCurve),
           open.transport->requestCount == 0 && d.catalog.motors.size() == built.motors.size() && withCurve >= 401
               && d.shownMotorCount() == withCurve
               && d.statusText().contains(locale.toString(qlonglong(built.motors.size())))
               && d.statusText().contains(locale.toString(withCurve)));

    // A retail name carries more than the catalogue designation: C6-5 is listed as C6. The id
    // comes from an exact match in the built-in catalogue, and that motor must then be selectable
    // in the list the search leaves.
    const struct {
        const char* search;
        const char* designation;
    } retail[] = {{"C6-5", "C6"}, {"Estes A10-3T", "A10"}, {"1/2A3-4T", "1/2A3"}, {"Estes D12-5", "D12"}};
    bool found = true;
    for (const auto& r : retail) {
        d.setSearchText(QLatin1String(r.search));
        const QString id = findCatalogueMotorId(built.motors, kEstes, QLatin1String(r.designation));
        if (id.isEmpty() || !d.selectMotor(id)) {
            found = false;
            break;
        }
    }
    report(QStringLiteral("commercial motors: retail names C6-5, A10-3T, 1/2A3-4T and D12-5 find Estes C6, A10, 1/2A3 "
                          "and D12"),
           found);

    // The 1/2A6 is listed without a curve here; the D12 now has one.
    d.setSearchText(QStringLiteral("Estes 1/2A6-2"));
    const QString halfA6 = findCatalogueMotorId(built.motors, kEstes, QStringLiteral("1/2A6"));
    const bool selected = !halfA6.isEmpty() && d.selectMotor(halfA6);
    // The curves-only box is still ticked, so a motor without a curve can be in the list only
    // through the dialog's fallback to all listed motors. The details are rich text, which is why
    // the page link is looked for in escaped form.
    report(QStringLiteral("commercial motors: a search with no curve here shows the listed motors, saying so (1/2A6-2)"),
           selected && d.statusText().contains(QStringLiteral("No motor with a curve here matches"))
               && d.currentMotor && d.detailsText().contains(d.currentMotor->pageUrl().toHtmlEscaped())
               && !d.canChoose());

    d.setSearchText(QStringLiteral("C6-5"));
    const QString c6 = findCatalogueMotorId(built.motors, kEstes, QStringLiteral("C6"));
    const bool c6Shown = !c6.isEmpty() && d.selectMotor(c6);
    const QStringList row = d.rowText(c6);
    // The size is tested first because rowText gives an empty list for a motor not shown, and
    // indexing that would run past its end. The diameter is expected with one decimal, the form
    // catalogNumberText uses from 10 up to 100.
    report(QStringLiteral("commercial motors: the list shows Estes C6 as manufacturer Estes, motor C6, class C, 18 mm, "
                          "curve here"),
           c6Shown && row.size() == 11 && row[0] == QLatin1String("Estes") && row[1] == QLatin1String("C6")
               && row[2] == QLatin1String("C") && row[3] == locale.toString(18.0, 'f', 1)
               && row[10] == QLatin1String("Yes"));

    const bool oneCurve = c6Shown && d.curveCount() == 1 && d.curveOffered(0);
    // Points into the dialog's own curves, so it is used up before the choice below searches
    // again.
    const MotorFileData* shown = oneCurve ? &d.curves[0].file : nullptr;
    report(QStringLiteral("commercial motors: Estes C6 shows its ISC-licensed curve under the file's own name (C6)"),
           shown && shown->name == QLatin1String("C6") && shown->source.license == QLatin1String("ISC")
               && d.selectedCurve() == 0 && d.canChoose()
               && d.detailsText().contains(QStringLiteral("The file: %1 C6,").arg(shown->manufacturer)));

    // The choice is the data file read exactly as an import reads it, with its source added.
    MotorFileData chosen = chooseCatalogueMotor(d, QStringLiteral("C6-5"), c6);
    const std::vector<const CatalogFile*> files = built.filesFor(c6);
    bool asImported = false;
    // Exactly one file is required, as a second one would leave open which of them the dialog
    // chose.
    if (files.size() == 1 && !chosen.timeS.empty()) {
        QStringList problems;
        const auto read = readMotorFile(QString::fromUtf8(files[0]->data), QStringLiteral("eng"),
                                        QStringLiteral("Estes_C6.eng"), problems);
        if (read.size() == 1 && problems.isEmpty()) {
            MotorFileData imported = read[0];
            // The reader cannot know where the catalogue got the file, so the source is copied
            // over before comparing. Any difference left then lies in the motor data itself.
            imported.source = chosen.source;
            // The JSON comparison covers the fields a project stores. The samples are compared
            // again as numbers, so the result does not hang on how JSON writes them.
            asImported = motorFileToJson(imported) == motorFileToJson(chosen) && chosen.timeS == read[0].timeS
                         && chosen.thrustN == read[0].thrustN;
        }
    }
    report(QStringLiteral("commercial motors: the motor chosen is the file read as an import reads it, samples "
                          "unchanged, with its source"),
           asImported && d.result() == QDialog::Accepted && chosen.fileName == QLatin1String("Estes_C6.eng")
               && chosen.name == QLatin1String("C6") && chosen.source.listedDelays == QLatin1String("0,3,5,7")
               && chosen.source.provider == catalogProviderName() && chosen.source.motorId == c6
               && !chosen.source.fileId.isEmpty());
    return chosen;
}

void runCatalogueUpdateChecks(const QString& cacheFolder, const QString& answerCasePath,
                              const CatalogueCheckReport& report)
{
    const MotorCatalog& built = bundledMotorCatalog();
    const QString provider = catalogProviderName();
    const QUrl endpoint(catalogServiceBaseUrl() + catalogSearchPath());

    OfflineDialog failing = openOffline(cacheFolder);
    MotorCatalogDialog& f = *failing.dialog;
    const size_t motors = f.catalog.motors.size();
    const int curves = int(f.catalog.curveMotorIds.size());
    // The transport fails first and then answers, both in one dialog, so the second update also
    // shows that a failure does not block a later attempt. That makes the two requests counted
    // below.
    failing.transport->error = QStringLiteral("no answer within 20 s");
    f.updateListing();
    const bool timedOut = f.statusText().startsWith(
        QStringLiteral("The list was not updated from %1: no answer within 20 s").arg(provider));
    failing.transport->error.clear();
    // Well-formed JSON whose count disagrees with its content: 3 matches announced, 0 results
    // sent. It must be refused as cut short and not taken as an empty catalogue.
    failing.transport->answer = QByteArrayLiteral("{\"criteria\":[],\"matches\":3,\"results\":[]}");
    f.updateListing();
    const bool cut = f.statusText().contains(QStringLiteral("it reported 3 motors and sent 0"));
    // Sizes noted before the updates must still hold, and fromListing must still be false, so
    // nothing of either answer got in. The last address and body are checked as well, to show what
    // would have been sent.
    report(QStringLiteral("commercial motors: a failed or cut-short update keeps the list and its curves, with the reason "
                          "shown"),
           timedOut && cut && f.catalog.motors.size() == motors && int(f.catalog.curveMotorIds.size()) == curves
               && !f.catalog.fromListing && failing.transport->requestCount == 2 && failing.transport->lastUrl == endpoint
               && failing.transport->lastBody == catalogSearchRequestBody());

    OfflineDialog updating = openOffline(cacheFolder);
    MotorCatalogDialog& u = *updating.dialog;
    // An unreadable case file gives an empty answer here; the check below tests for that, so a
    // missing file shows as a failure and not as a pass.
    updating.transport->answer = firstCaseAnswer(answerCasePath);
    u.updateListing();
    const QString l2350 = QStringLiteral("61ec46faa1cd0a000491cf48");
    // The whole merged list is scanned: one record with this id is enough to fail the check.
    bool l2350Shown = false;
    for (const CatalogMotor& m : u.catalog.motors)
        l2350Shown |= m.motorId == l2350;
    const QString cache = catalogListingCachePath(cacheFolder);
    // An update renews the listing but not the data files, so the set of motors with a curve must
    // equal the built-in one exactly.
    report(QStringLiteral("commercial motors: an updated list is merged (curves kept, the quarantined L2350 left out) and "
                          "kept"),
           !updating.transport->answer.isEmpty() && u.catalog.fromListing
               && u.statusText().startsWith(QStringLiteral("Updated."))
               && u.catalog.curveMotorIds == built.curveMotorIds && !l2350Shown && !cache.isEmpty()
               && QFileInfo(cache).isFile());

    // A new dialog reads the cache in its constructor. The same listing time and motor count as in
    // the dialog before it show that the file written there is what was loaded.
    OfflineDialog next = openOffline(cacheFolder);
    report(QStringLiteral("commercial motors: the next opening uses the list kept, without asking the provider"),
           next.transport->requestCount == 0 && next.dialog->catalog.fromListing
               && next.dialog->catalog.motors.size() == u.catalog.motors.size()
               && next.dialog->catalog.listedUtc == u.catalog.listedUtc);
}

}  // namespace thlm
