/*
 * Asks the site whether a newer version exists and reports the answer. An automatic check is
 * silent apart from showing the update link, while one the user asked for also writes to the
 * status line and opens a dialog. checkForUpdates starts at most one request at a time, and every
 * started check ends in finishUpdateCheck, which resets updateCheckInFlight and
 * updateCheckInteractive. Nothing is downloaded; at most the download page is opened in the
 * browser.
 */
#include "app/window/main_window.h"

#include "identity/build_identity.h"
#include "app/window/update_check.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace thlm {

namespace {

constexpr int kUpdateTimeoutMs = 15000;

// Returned by value although QSettings cannot be copied: the object is built directly in the
// caller, which needs C++17.
QSettings updateSettings() { return QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")); }

QString checkingText() { return QStringLiteral("Checking ") + siteHost() + QStringLiteral(" for a new version\u2026"); }

} // namespace

void MainWindow::checkForUpdatesIfDue()
{
    if (!checkForUpdatesDaily)
        return;
    const QDateTime last = updateSettings().value(QStringLiteral("preferences/lastUpdateCheckUtc")).toDateTime();
    if (updateCheckDue(last, QDateTime::currentDateTimeUtc()))
        checkForUpdates(false);
}

void MainWindow::checkForUpdates(bool interactive)
{
    if (updateCheckInFlight) {
        // A check the user asks for during an automatic one takes over its answer.
        if (interactive) {
            // No second request is sent: finishUpdateCheck reads this flag when the running one
            // ends, so its answer is then shown in a dialog.
            updateCheckInteractive = true;
            statusLabel->setText(checkingText());
        }
        return;
    }
    updateCheckInteractive = interactive;
    // Reached only when no check is in flight, so no answer is still awaited from the old manager.
    if (updateNetworkManager)
        updateNetworkManager->deleteLater();
    updateNetworkManager = new QNetworkAccessManager(this);
    updateCheckInFlight = true;
    // The time is stored when the check starts, not when it succeeds, so a failed check also
    // counts towards when the next one is due.
    updateSettings().setValue(QStringLiteral("preferences/lastUpdateCheckUtc"), QDateTime::currentDateTimeUtc());
    if (interactive)
        statusLabel->setText(checkingText());
    // A hook, when set, replaces the real request entirely, including its address and timeout.
    QNetworkReply* reply = updateRequestHook ? updateRequestHook(*updateNetworkManager)
                                             : sendUpdateRequest(*updateNetworkManager, updateFileUrl(), kUpdateTimeoutMs,
                                                                 QSslConfiguration::defaultConfiguration());
    // A null reply would never emit finished, so the check is ended here; otherwise
    // updateCheckInFlight would stay set and block later checks.
    if (!reply) {
        finishUpdateCheck(refusedUpdateAddressResult(siteHost()));
        return;
    }
    // With the window as context, the connection goes away if the window is destroyed first.
    // deleteLater only schedules the deletion, so the reply can still be read on the next line.
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
        reply->deleteLater();
        finishUpdateCheck(updateResultFromReply(*reply, siteHost(), QString::fromUtf8(applicationVersionText)));
    });
}

void MainWindow::finishUpdateCheck(const UpdateCheckResult& result)
{
    // Copied before the flags are reset. The reset comes before the dialogs because exec() runs an
    // event loop in which another check may start, and it must not find or lose old state.
    const bool interactive = updateCheckInteractive;
    updateCheckInFlight = false;
    updateCheckInteractive = false;
    if (result.ok && result.updateAvailable && updateLinkLabel) {
        updateLinkLabel->setTextFormat(Qt::RichText);
        // The label is rich text, so both values are escaped to keep their characters from being
        // read as markup. Passing them in one arg() call also keeps a percent sequence in the
        // first from being replaced by the second.
        updateLinkLabel->setText(QStringLiteral("<a href=\"%1\">Version %2 is available</a>")
                                     .arg(result.downloadPage.toHtmlEscaped(), result.version.toHtmlEscaped()));
        updateLinkLabel->setToolTip(QStringLiteral("Opens the download page on ") + siteHost() +
                                    QStringLiteral(". The app does not download or install anything."));
        updateLinkLabel->show();
    }
    if (!interactive)
        return;
    const QString title = QStringLiteral("Check for Updates");
    if (result.ok && result.updateAvailable) {
        statusLabel->setText(QStringLiteral("Version %1 is available.").arg(result.version));
        // With an empty date the bracketed part disappears and the sentence still reads correctly.
        QMessageBox box(QMessageBox::Information, title,
                        QStringLiteral("Version %1 is available%2. This is version %3.")
                            .arg(result.version, result.date.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(result.date),
                                 QString::fromUtf8(applicationVersionText)),
                        QMessageBox::NoButton, this);
        // Version and date come from the reply, so they are shown literally rather than
        // interpreted as rich text.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(QStringLiteral("The download page is on ") + siteHost() +
                               QStringLiteral(". The app does not download or install anything."));
        QPushButton* open = box.addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Close);
        box.exec();
        if (box.clickedButton() == open)
            QDesktopServices::openUrl(QUrl(result.downloadPage));
    } else if (result.ok) {
        const QString text = QStringLiteral("This is the latest version (%1).").arg(QString::fromUtf8(applicationVersionText));
        statusLabel->setText(text);
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
        box.exec();
    } else {
        statusLabel->setText(QStringLiteral("Update check: ") + result.message);
        QMessageBox box(QMessageBox::Warning, title, result.message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

} // namespace thlm
