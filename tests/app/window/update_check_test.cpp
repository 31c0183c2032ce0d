/*
 * Checks the update check in two halves: first the functions that compare version texts, read the
 * version file and decide whether a daily check is due, then whole HTTPS requests to a local TLS
 * server. In the second half check() sends a request, runs an event loop until the reply finishes
 * and turns the reply into a result, judged against a running version of 2.1.1. Server and client
 * share one thread, so that loop serves both sides. A test sets the server's answer before it
 * calls check(); a server without one takes the request and stays silent.
 */
#include "app/window/update_check.h"

#include "identity/build_identity.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace thlm;

// ---- The version file and version texts --------------------------------------------------------

TEST(UpdateVersions, CompareAsNumbersAndIgnoreTrailingText)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 10 ranks above 9 where text order would put it below, and a
    // missing part counts as zero. A text that gives no numbers compares equal to anything, so it
    // cannot pass for a newer version.
    const Case cases[] = {{"2.0.10", "2.0.9", 1},      {"2.1", "2.1.0", 0},   {"1.9.9", "2.0.0", -1},
                          {"2.0.1-beta", "2.0.1", 0}, {"latest", "2.0.0", 0}, {"v2.0", "2.0.0", 0},
                          {"99999999999999999999", "2.0.0", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected) << c.a << " " << c.b;
    // Twenty nines exceed what 64 bits hold; the outcome is an empty list, not a clamped number.
    EXPECT_TRUE(parseVersionNumbers(QStringLiteral("99999999999999999999")).isEmpty());
    EXPECT_EQ(parseVersionNumbers(QStringLiteral("  v3.4.5x")), (QList<int>{3, 4, 5}));
}

TEST(UpdateFile, ReadsVersionDateAndOnlyTheSitesOwnDownloadPage)
{
    const QString site = siteHost();
    const QByteArray newer = QStringLiteral("{\"version\":\"2.0.1\",\"date\":\"2026-11-15\",\"downloadPage\":\"https://%1/download/v2/\"}")
                                 .arg(site)
                                 .toUtf8();
    UpdateCheckResult r = parseUpdateFile(newer, QStringLiteral("2.0.0"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.updateAvailable);
    EXPECT_EQ(r.date, QStringLiteral("2026-11-15"));
    EXPECT_EQ(r.downloadPage, QStringLiteral("https://%1/download/v2/").arg(site));

    // The version alone makes a valid file; without a link the default download page is given.
    r = parseUpdateFile("{\"version\":\"2.0.0\"}", QStringLiteral("2.0.0"));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.updateAvailable);
    EXPECT_EQ(r.downloadPage, defaultDownloadPage());
    EXPECT_FALSE(parseUpdateFile("{\"version\":\"1.0.0\"}", QStringLiteral("2.0.0")).updateAvailable);

    // Each link fails in its own way: plain http, a foreign host, the site's name as the start of
    // a longer host, a user name, an explicit port, a scheme that is no web address. The file
    // itself is still accepted, with the default page in place of the link.
    const QStringList refusedLinks = {QStringLiteral("http://%1/download/").arg(site),
                                      QStringLiteral("https://example.com/download/"),
                                      QStringLiteral("https://%1.example.net/download/").arg(site),
                                      QStringLiteral("https://user@%1/download/").arg(site),
                                      QStringLiteral("https://%1:8443/download/").arg(site),
                                      QStringLiteral("javascript:alert(1)")};
    for (const QString& link : refusedLinks) {
        const QByteArray body = QStringLiteral("{\"version\":\"9.0.0\",\"downloadPage\":\"%1\"}").arg(link).toUtf8();
        r = parseUpdateFile(body, QStringLiteral("2.0.0"));
        EXPECT_TRUE(r.ok) << link.toStdString();
        EXPECT_EQ(r.downloadPage, defaultDownloadPage()) << link.toStdString();
    }
    // A date that cannot be read is dropped to an empty text.
    EXPECT_TRUE(parseUpdateFile("{\"version\":\"2.0.1\",\"date\":\"soon\"}", QStringLiteral("2.0.0")).date.isEmpty());
}

TEST(UpdateFile, RefusesWhatIsNotAVersionFile)
{
    // In order: nothing, no JSON, an array instead of an object, a version that is a number and
    // not a text, a word, five parts, a part of 100000, an overflowing number, and no version at
    // all. Each must fail with a message.
    const QByteArray refused[] = {"",
                                  "<html>captive portal</html>",
                                  "[]",
                                  "{\"version\":2}",
                                  "{\"version\":\"two\"}",
                                  "{\"version\":\"2.0.0.0.1\"}",
                                  "{\"version\":\"2.100000\"}",
                                  "{\"version\":\"99999999999999999999\"}",
                                  "{\"date\":\"2026-11-15\"}"};
    for (const QByteArray& body : refused) {
        const UpdateCheckResult r = parseUpdateFile(body, QStringLiteral("2.0.0"));
        EXPECT_FALSE(r.ok) << body.constData();
        EXPECT_FALSE(r.updateAvailable) << body.constData();
        EXPECT_FALSE(r.message.isEmpty()) << body.constData();
    }
    // compareVersions would call this number equal to the running version, so without the refusal
    // the file would read as "no update" instead of as a failure.
    EXPECT_EQ(parseUpdateFile("{\"version\":\"99999999999999999999\"}", QStringLiteral("2.0.0")).message,
              QStringLiteral("The version file does not give a version number."));

    // 65,536 bytes are read; one more is refused before any parsing.
    QByteArray exact = "{\"version\":\"2.9.9\"}";
    // The JSON text is 19 bytes long, so 65,517 spaces fill it up to the limit. JSON allows blanks
    // after the object, so the padded file still parses.
    exact.append(QByteArray(kUpdateFileMaxBytes - exact.size(), ' '));
    EXPECT_TRUE(parseUpdateFile(exact, QStringLiteral("2.0.0")).ok);
    const UpdateCheckResult tooLarge = parseUpdateFile(exact + ' ', QStringLiteral("2.0.0"));
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_EQ(tooLarge.message, QStringLiteral("The version file is larger than expected and was not read."));
}

TEST(UpdateGate, TheDailyCheckWaitsAFullDayFromTheLastRequest)
{
    // A fixed moment in UTC keeps the result free of the machine's clock and time zone.
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        bool due;
    };
    // The bound is inclusive: 86,399 seconds are one short of a day and wait, 86,400 are due.
    // Minus 3600 puts the last request an hour ahead of now.
    for (const Case& c : {Case{86399, false}, Case{86400, true}, Case{0, false}, Case{10 * 86400, true},
                          Case{-3600, false}})  // a stored moment in the future never triggers
        EXPECT_EQ(updateCheckDue(now.addSecs(-c.secondsAgo), now), c.due) << c.secondsAgo;
    // An invalid moment stands for no request so far, and the check is due at once.
    EXPECT_TRUE(updateCheckDue(QDateTime(), now));
}

// ---- The request, against a TLS server on 127.0.0.1 --------------------------------------------

namespace {

// EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
// that returns one. An unreadable file is recorded as a failure and yields a null certificate.
QSslCertificate readCertificate(const char* name)
{
    QFile file(QStringLiteral(THLM_TEST_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

// The key must be RSA in PEM form; QSslKey turns other data into a null key, and the server's
// handshakes would then fail.
QSslKey readKey(const char* name)
{
    QFile file(QStringLiteral(THLM_TEST_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QSslKey(file.readAll(), QSsl::Rsa, QSsl::Pem);
}

// A one-purpose HTTPS server: answers every request with the bytes `answer` makes from the
// request's head, and records the heads it received.
class TestUpdateServer {
public:
    explicit TestUpdateServer(const char* certificate = "update_server.crt", const char* key = "update_server.key")
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(readCertificate(certificate));
        config.setPrivateKey(readKey(key));
        server.setSslConfiguration(config);
        server.setHandshakeTimeout(5000);
        // QSslServer queues a socket only once its handshake is done, and this signal tells of the
        // queueing; newConnection would come while there is no socket to take yet. A client that
        // breaks off the handshake is therefore not counted.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this]() {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                // One buffer for each connection, kept alive by the lambda that holds it, since a
                // request's head may arrive in several reads.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
                    buffer->append(socket->readAll());
                    // The blank line ends the head. Until it has come the bytes stay in the buffer
                    // for the next read.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0 || buffer->isEmpty())
                        return;
                    const QByteArray head = buffer->left(end);
                    buffer->clear();
                    heads.append(head);
                    // Without an answer the head is still recorded but the connection stays open,
                    // which is what the timeout test needs.
                    if (answer) {
                        socket->write(answer(head));
                        socket->flush();
                        // Closes only after the bytes still waiting have been written, so a large
                        // answer is not cut short.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        // No port is given, so the system picks a free one and several servers can run side by
        // side; url() reads it back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    }

    QUrl url(const QString& path = QStringLiteral("/updates/latest.json")) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }

    QSslServer server;
    // Looked up at each request, so a test may replace it between two calls of check().
    std::function<QByteArray(const QByteArray&)> answer;
    QList<QByteArray> heads;
    int connections = 0;
};

// The value of a request header, by its name in lower case; empty when absent.
QByteArray headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        // Only the first colon splits, so a value may hold colons itself. Trimming also removes
        // the carriage return that splitting at the line feed leaves behind.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Each line in extraHeaders must end with its own CR LF, because the Connection header follows
// directly.
QByteArray httpAnswer(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

// Sends no Content-Length, so the receiver learns the size only by counting. A body of 70,000
// bytes goes out as 17 chunks of 4096 and one of 368, whose size line reads 170 in hexadecimal.
QByteArray chunkedAnswer(const QByteArray& body)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += 4096) {
        const QByteArray chunk = body.mid(at, 4096);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

QSslConfiguration trusting(const QSslCertificate& certificate)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Replaces the list of authorities instead of adding to it, so the system's own roots do not
    // count and only this certificate is accepted.
    config.setCaCertificates({certificate});
    return config;
}

// Sends the request and waits (at most 10 s) for its outcome.
UpdateCheckResult check(const QUrl& url, const QSslConfiguration& ssl, int timeoutMs = 5000)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = sendUpdateRequest(manager, url, timeoutMs, ssl);
    // A null reply means that the address was refused before anything was sent.
    if (!reply)
        return refusedUpdateAddressResult(QStringLiteral("test"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A backstop longer than the timeouts the tests pass, so a request normally ends by its own
    // timeout first.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would be gone and the loop would run until the
    // backstop.
    if (!reply->isFinished())
        loop.exec();
    EXPECT_TRUE(reply->isFinished());
    const UpdateCheckResult result = updateResultFromReply(*reply, QStringLiteral("test"), QStringLiteral("2.1.1"));
    delete reply;
    return result;
}

class UpdateRequest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
    }
    // The test server's own certificate serves as the trusted authority, so no separate root is
    // needed.
    QSslCertificate trusted = readCertificate("update_server.crt");
};

TEST_F(UpdateRequest, AnswersOfTheSiteAreReadAndTheRequestCarriesNothingButTheProductName)
{
    TestUpdateServer server;
    struct Case {
        QByteArray body;
        bool newer;
    };
    // One version above the running 2.1.1, one equal and one below; only the first is an update.
    const Case cases[] = {{"{\"version\":\"2.1.2\"}", true}, {"{\"version\":\"2.1.1\"}", false}, {"{\"version\":\"2.0.9\"}", false}};
    for (const Case& c : cases) {
        server.answer = [&c](const QByteArray&) { return httpAnswer(200, "OK", c.body); };
        const UpdateCheckResult r = check(server.url(), trusting(trusted));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.updateAvailable, c.newer) << c.body.constData();
    }
    // Stops here on an empty list, since the loop below would then pass without checking anything.
    ASSERT_FALSE(server.heads.isEmpty());
    for (const QByteArray& head : server.heads) {
        EXPECT_TRUE(head.startsWith("GET /updates/latest.json ")) << head.constData();
        EXPECT_EQ(headerValue(head, "user-agent"), QByteArray(productName)) << head.constData();
        // Unless this header is set by hand, Qt asks for compressed answers and unpacks them
        // itself.
        EXPECT_EQ(headerValue(head, "accept-encoding"), QByteArray("identity")) << head.constData();
        // The line break in front ties the match to the start of a header line.
        EXPECT_FALSE(head.toLower().contains("\r\ncookie:")) << head.constData();
    }
}

TEST_F(UpdateRequest, ErrorStatusesAndOversizedAnswersAreRefused)
{
    TestUpdateServer server;
    QByteArray exact = "{\"version\":\"2.9.9\"}";
    exact.append(QByteArray(kUpdateFileMaxBytes - exact.size(), ' '));
    const QByteArray big(70000, ' ');
    const QString tooLarge = QStringLiteral("The version file is larger than expected and was not read.");
    struct Case {
        const char* name;
        QByteArray answer;
        bool ok;
        QString message;  // checked when not empty
    };
    // The 500 answer carries a newer version to show that the status alone refuses it. The two
    // answers of 70,000 bytes test both ways to notice the size: announced in a header, or found
    // while reading. qCompress puts four length bytes ahead of its data, which mid(4) cuts off.
    const Case cases[] = {
        {"404", httpAnswer(404, "Not Found", "no"), false, QStringLiteral("test has no version file yet.")},
        {"500", httpAnswer(500, "Internal Server Error", "{\"version\":\"9.9.9\"}"), false, QString()},
        {"Content-Length 70000", httpAnswer(200, "OK", big), false, tooLarge},
        {"70000 chunked bytes", chunkedAnswer(big), false, tooLarge},
        {"exactly 65536 bytes", httpAnswer(200, "OK", exact), true, QString()},
        // An encoded answer is not unpacked: identity was asked for.
        {"gzip", httpAnswer(200, "OK", qCompress("{\"version\":\"9.9.9\"}").mid(4), "Content-Encoding: gzip\r\n"), false, QString()},
    };
    for (const Case& c : cases) {
        const QByteArray answer = c.answer;
        server.answer = [answer](const QByteArray&) { return answer; };
        const UpdateCheckResult r = check(server.url(), trusting(trusted));
        EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.message.toStdString();
        if (!c.message.isEmpty())
            EXPECT_EQ(r.message, c.message) << c.name;
        if (!c.ok)
            EXPECT_FALSE(r.updateAvailable) << c.name;
    }
}

TEST_F(UpdateRequest, NoOtherOriginPlainHttpSilentOrUntrustedServerIsBelieved)
{
    // This server has a trusted certificate and offers a newer version, so a redirect that was
    // followed would succeed and show up in its count of connections.
    TestUpdateServer other;
    other.answer = [](const QByteArray&) { return httpAnswer(200, "OK", "{\"version\":\"9.9.9\"}"); };
    TestUpdateServer server;
    const QByteArray location = other.url().toString().toUtf8();
    server.answer = [location](const QByteArray&) {
        return httpAnswer(302, "Found", {}, "Location: " + location + "\r\n");
    };
    UpdateCheckResult r = check(server.url(), trusting(trusted));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(other.connections, 0);

    // Plain http is never asked.
    QUrl plain = other.url();
    plain.setScheme(QStringLiteral("http"));
    r = check(plain, trusting(trusted));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(other.connections, 0);

    // A server that never answers runs into the transfer timeout.
    TestUpdateServer silent;
    // With 400 ms the transfer timeout ends the wait long before the backstop in check().
    r = check(silent.url(), trusting(trusted), 400);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("test could not be reached ("))) << r.message.toStdString();

    // A certificate that the configuration does not trust fails the handshake.
    TestUpdateServer untrusted("untrusted_server.crt", "untrusted_server.key");
    // The answer would be a valid update, so only the handshake can stop it. The empty list of
    // heads shows that no request was sent before the certificate was checked.
    untrusted.answer = [](const QByteArray&) { return httpAnswer(200, "OK", "{\"version\":\"9.9.9\"}"); };
    r = check(untrusted.url(), trusting(trusted));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(untrusted.heads.isEmpty());
}

}  // namespace
