/*
 * Asks the search service for a new motor list and either replaces the catalogue with the answer
 * or keeps the present one and says why in the status label. updateListing lets one request run at
 * a time, and listingArrived ends it. currentMotor and shownMotors point into catalog, so they are
 * emptied when it is replaced and then rebuilt from the new one.
 */
#include "pages/catalog/motor_catalog_dialog.h"

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_listing_cache.h"
#include "motors/catalog/catalog_search.h"
#include "motors/catalog/catalog_service_address.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>

namespace thlm {
namespace {

// The first ten characters of an ISO time are its date, so the clock time is dropped.
QString notUpdated(const QString& reason, const QString& listedUtc)
{
    return QStringLiteral("The list was not updated from %1: %2. The list shown is the one of %3.")
        .arg(catalogProviderName(), reason, listedUtc.left(10));
}

}  // namespace

QString MotorCatalogDialog::cachePath() const
{
    return catalogListingCachePath(cacheFolder);
}

void MotorCatalogDialog::updateListing()
{
    if (updating || !transport)
        return;
    // Only an https address is ever asked; another setting is refused with its reason.
    const QString refused = catalogServiceSettingProblem();
    if (!refused.isEmpty()) {
        statusLabel->setText(notUpdated(refused, catalog.listedUtc));
        return;
    }
    updating = true;
    updateButton->setEnabled(false);
    statusLabel->setText(QStringLiteral("Asking %1 for its motor list…").arg(catalogProviderName()));
    const QUrl url(catalogServiceBaseUrl() + catalogSearchPath());
    // The answer may come after the dialog is destroyed; the pointer is then null and the answer
    // is dropped.
    QPointer<MotorCatalogDialog> self(this);
    transport->post(url, catalogSearchRequestBody(), [self](const QByteArray& answer, const QString& error) {
        if (self)
            self->listingArrived(answer, error);
    });
}

void MotorCatalogDialog::listingArrived(const QByteArray& answer, const QString& error)
{
    // Released before the answer is judged, so that the user can try again after a failure.
    updating = false;
    updateButton->setEnabled(true);
    QString reason = error;
    CatalogSearchRead read;
    if (reason.isEmpty()) {
        read = readCatalogSearch(answer);
        reason = read.error;
    }
    // An incomplete list is refused: with 900 matches reported and 500 results sent, the present
    // catalogue stays.
    if (reason.isEmpty() && read.results < read.matches)
        reason = QStringLiteral("it reported %1 motors and sent %2").arg(read.matches).arg(read.results);
    if (reason.isEmpty() && read.motors.empty())
        reason = QStringLiteral("it sent no motor that could be read");
    if (!reason.isEmpty()) {
        statusLabel->setText(notUpdated(reason, catalog.listedUtc));
        return;
    }

    // The id is copied because the assignment to catalog destroys the motor that currentMotor
    // points to.
    const QString remembered = currentMotor ? currentMotor->motorId : QString();
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // Merged into the built-in catalogue, not the present one, so earlier updates do not pile up.
    catalog = mergeCatalogListing(bundledMotorCatalog(), read, now);
    currentMotor = nullptr;
    shownMotors.clear();
    // The cache keeps the service's answer with its time, not the merged catalogue.
    if (!cacheFolder.isEmpty())
        writeCatalogListingCache(cacheFolder, catalogListingCacheBytes(answer, now));
    fillFilters();
    refreshList();
    if (!remembered.isEmpty()) {
        // The motor may have left the listing or be hidden by the filters; the selection is then
        // left as refreshList made it.
        const auto it = std::find_if(shownMotors.begin(), shownMotors.end(),
                                     [&](const CatalogMotor* m) { return m->motorId == remembered; });
        if (it != shownMotors.end()) {
            motorTable->setCurrentCell(int(it - shownMotors.begin()), 1);
            if (currentMotor != *it)
                showMotor(*it);
        }
    }
    statusLabel->setText(QStringLiteral("Updated. ") + catalogLine());
}

}  // namespace thlm
