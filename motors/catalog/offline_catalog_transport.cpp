/*
 * Answers a post before returning, recording the request first so that done already sees the new
 * count and body.
 */
#include "motors/catalog/offline_catalog_transport.h"

namespace thlm {

void OfflineTransport::post(const QUrl& url, const QByteArray& body, const Done& done)
{
    ++requestCount;
    lastUrl = url;
    lastBody = body;
    done(answer, error);
}

std::unique_ptr<OfflineTransport> makeOfflineTransport()
{
    return std::make_unique<OfflineTransport>();
}

}  // namespace thlm
