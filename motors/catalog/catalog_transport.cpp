/*
 * Posts a request and reports its outcome through done, as the answer's bytes or as an error
 * sentence. One request is held at a time: a new post drops the one before it, and a dropped
 * request does not call done. An oversized answer, a timeout and a cancel each end in an aborted
 * reply, so they meet in finished, which tells them apart by held_, the property set by guardSize
 * and the reply's error.
 */
#include "motors/catalog/catalog_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QVariant>

namespace thlm {
namespace {

const char* const kTooLargeProperty = "kvrTooLarge";

QString secondsText(int milliseconds)
{
    // 15000 gives "15" and 1500 gives "1.5".
    return QString::number(milliseconds / 1000.0, 'g', 3);
}

class NetworkTransport final : public MotorCatalogTransport {
public:
    explicit NetworkTransport(int transferTimeoutMs) : timeoutMs_(transferTimeoutMs) {}
    // Runs while manager_ and held_ still exist, as an abort can call finished on this object at
    // once.
    ~NetworkTransport() override { cancel(); }

    void post(const QUrl& url, const QByteArray& body, const Done& done) override
    {
        dropHeld();
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("KVR Thrustloom"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(timeoutMs_);
        QNetworkReply* reply = manager_.post(request, body);
        held_ = reply;
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] { guardSize(reply); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { guardSize(reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done] { finished(reply, done); });
    }

    void cancel() override { dropHeld(); }

private:
    // Clears the held pointer before the abort, so that the aborted reply's finished handler finds
    // it is no longer held and reports nothing.
    void dropHeld()
    {
        QNetworkReply* reply = held_.data();
        held_.clear();
        if (reply)
            reply->abort();
    }

    static void guardSize(QNetworkReply* reply)
    {
        // An announced length is caught with the headers; an answer without one is caught as its
        // bytes arrive. Nothing is read before the end, so bytesAvailable() is the size so far.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > kCatalogTransportMaxBytes || reply->bytesAvailable() > kCatalogTransportMaxBytes) {
            // Set before abort(), which emits finished before it returns.
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    }

    void finished(QNetworkReply* reply, const Done& done)
    {
        // Comes before the held_ test so that dropped replies are freed too; deleteLater because
        // the reply is still emitting its signal.
        reply->deleteLater();
        if (held_.data() != reply)
            return;
        // Cleared before done is called, so that done may post again without aborting this reply.
        held_.clear();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested first, since an abort for size also carries OperationCanceledError and would
        // otherwise read as a timeout.
        if (reply->property(kTooLargeProperty).toBool())
            done({}, QStringLiteral("the answer is larger than 16 MB"));
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            done({}, QStringLiteral("no answer within %1 s").arg(secondsText(timeoutMs_)));
        else if (status != 0 && status != 200)
            // The network layer turns an HTTP error status into an error of its own; the status
            // says more to the user than its wording.
            done({}, QStringLiteral("the server answered HTTP %1").arg(status));
        else if (reply->error() != QNetworkReply::NoError)
            done({}, reply->errorString());
        else if (status == 200)
            done(reply->readAll(), {});
        else
            done({}, QStringLiteral("the server answered HTTP %1").arg(status));
    }

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> held_;
    int timeoutMs_;
};

}  // namespace

std::unique_ptr<MotorCatalogTransport> networkMotorCatalogTransport(int transferTimeoutMs)
{
    return std::make_unique<NetworkTransport>(transferTimeoutMs);
}

}  // namespace thlm
