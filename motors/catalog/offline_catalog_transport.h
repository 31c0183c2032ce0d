#pragma once

#include "motors/catalog/catalog_transport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace thlm {

// A transport that never touches the network: every post is counted and kept, then answered at
// once, inside post, with the canned answer and error. For self-tests and tests of the dialog.
class OfflineTransport final : public MotorCatalogTransport {
public:
    void post(const QUrl& url, const QByteArray& body, const Done& done) override;
    void cancel() override {}

    QByteArray answer;
    QString error;
    int requestCount = 0;
    QUrl lastUrl;
    QByteArray lastBody;
};

std::unique_ptr<OfflineTransport> makeOfflineTransport();

}  // namespace thlm
