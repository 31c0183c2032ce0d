#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace thlm {

// How the catalogue's one listing request reaches the search service. done gets the whole answer
// with an empty error, or an empty answer with a short lower-case error phrase. It is called once
// per request, unless a later post supersedes the request or cancel drops it; an implementation may
// call it before post returns.
class MotorCatalogTransport {
public:
    using Done = std::function<void(const QByteArray& answer, const QString& error)>;

    virtual ~MotorCatalogTransport() = default;
    virtual void post(const QUrl& url, const QByteArray& body, const Done& done) = 0;
    virtual void cancel() = 0;
};

// The answer size above which a request is aborted.
inline constexpr qint64 kCatalogTransportMaxBytes = 16 * 1024 * 1024;
// How long no data may move before a request is given up.
inline constexpr int kCatalogTransportTimeoutMs = 20000;

// The network transport: a POST of JSON, same-origin redirects only, no cache, no cookies, aborted
// past 16 MiB or after transferTimeoutMs without data. Answers arrive from the event loop of the
// thread that owns the transport.
std::unique_ptr<MotorCatalogTransport> networkMotorCatalogTransport(int transferTimeoutMs = kCatalogTransportTimeoutMs);

}  // namespace thlm
