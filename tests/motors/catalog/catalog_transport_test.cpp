// The network transport against a small HTTP server on the loopback, with canned answers.

#include "motors/catalog/catalog_search.h"
#include "motors/catalog/catalog_transport.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace thlm {
namespace {

struct Request {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
};

// An HTTP/1.1 server on 127.0.0.1 that hands each whole request to the answer function.
class LoopbackServer {
public:
    using Answer = std::function<void(QTcpSocket*, const Request&)>;

    // The lambdas below hold this object's address, so a server must stay where it was made.
    explicit LoopbackServer(Answer answer) : answer_(std::move(answer))
    {
        // Port 0 lets the system choose a free port, which url() then asks for.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                // The socket is also the context object, so the handler goes when the socket does.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { readFrom(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString& path = QStringLiteral("/api/v1/search.json")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    std::vector<Request> requests;
    int connections = 0;

private:
    // A request can arrive in pieces and several can arrive together. Bytes are therefore gathered
    // for each socket, and the loop answers every whole request before it returns to wait for
    // more.
    void readFrom(QTcpSocket* s)
    {
        // This reference is still used after answer_ returns, so an answer function must not run
        // the event loop: another socket's first bytes could add to the hash and move the entry.
        QByteArray& buffer = pending_[s];
        buffer += s->readAll();
        while (true) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            // Lines end in CR LF and are split at LF only; the trims below remove the CR that is
            // left.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            // "POST /same HTTP/1.1" gives the method first and the path second. value() yields an
            // empty array where a part is missing.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // Without the header this is 0, and the request ends at the blank line.
            const qsizetype length = r.headers.value("content-length").toLongLong();
            // The 4 is the length of the blank-line mark. With a 40-byte body the buffer must hold
            // end + 44 bytes, otherwise the next readyRead goes on from here.
            if (buffer.size() < end + 4 + length)
                return;
            r.body = buffer.mid(end + 4, length);
            // Removes just this request, so that a following one on the same connection starts at
            // the front of the buffer.
            buffer.remove(0, end + 4 + length);
            // Recorded before the answer, so requests that are never answered are listed too.
            requests.push_back(r);
            answer_(s, r);
        }
    }

    QTcpServer server_;
    Answer answer_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The stated length tells the client where the body ends, so the connection can stay open. Each
// extra header must bring its own CR LF, because the next one closes the header block.
QByteArray response(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

struct Outcome {
    int calls = 0;
    QByteArray answer;
    QString error;
};

// The callback keeps a reference, so the outcome must still exist whenever the transport may call
// it.
MotorCatalogTransport::Done recordInto(Outcome& o)
{
    return [&o](const QByteArray& answer, const QString& error) {
        ++o.calls;
        o.answer = answer;
        o.error = error;
    };
}

// Runs the event loop until the outcome has a call or the time is up, then a little longer so that
// a second call would be seen.
void waitFor(const Outcome& o, int limitMs = 10000, int afterMs = 100)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    // Server and transport both live on this thread, so neither moves unless the test turns the
    // event loop.
    while (o.calls == 0 && clock.elapsed() < limitMs)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // The extra time counts from the moment the call came, not from the start.
    const qint64 until = clock.elapsed() + afterMs;
    while (clock.elapsed() < until)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

void runFor(int ms)
{
    // Nobody is given this outcome, so its count stays 0 and waitFor runs for the full time.
    Outcome never;
    waitFor(never, ms, 0);
}

const QByteArray kAnswer = QByteArrayLiteral("{\"criteria\":[],\"matches\":0,\"results\":[]}");

TEST(CatalogTransport, PostsTheRequestAndHandsBackTheBody)
{
    LoopbackServer server([](QTcpSocket* s, const Request&) { s->write(response(200, kAnswer)); });
    auto transport = networkMotorCatalogTransport();
    Outcome o;
    transport->post(QUrl(server.url()), catalogSearchRequestBody(), recordInto(o));
    EXPECT_EQ(o.calls, 0);  // the network answers from the event loop, never inside post
    waitFor(o);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.error, QString());
    EXPECT_EQ(o.answer, kAnswer);
    ASSERT_EQ(server.requests.size(), 1u);
    const Request& r = server.requests[0];
    EXPECT_EQ(r.method, QByteArrayLiteral("POST"));
    EXPECT_EQ(r.path, QByteArrayLiteral("/api/v1/search.json"));
    EXPECT_EQ(r.headers.value("user-agent"), QByteArrayLiteral("KVR Thrustloom"));
    EXPECT_EQ(r.headers.value("content-type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(r.body.size(), 40);
    EXPECT_EQ(r.body, catalogSearchRequestBody());
}

TEST(CatalogTransport, StatusOtherThan200IsTheServersAnswer)
{
    // The body of a failed answer is not handed on; the caller gets the status alone.
    LoopbackServer server([](QTcpSocket* s, const Request&) { s->write(response(404, "not here")); });
    auto transport = networkMotorCatalogTransport();
    Outcome o;
    transport->post(QUrl(server.url()), catalogSearchRequestBody(), recordInto(o));
    waitFor(o);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.error, QStringLiteral("the server answered HTTP 404"));
    EXPECT_TRUE(o.answer.isEmpty());
}

TEST(CatalogTransport, SizeLimitAtSixteenMebibytes)
{
    const qint64 limit = kCatalogTransportMaxBytes;
    const QByteArray exact(limit, 'x');
    const struct {
        const char* what;
        std::function<void(QTcpSocket*)> answer;
        bool passes;
    } cases[] = {
        {"announced one byte over", [&](QTcpSocket* s) {
             s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit + 1) + "\r\n\r\n{");
         }, false},
        {"exactly the limit", [&](QTcpSocket* s) { s->write(response(200, exact)); }, true},
        {"unsized stream past the limit", [&](QTcpSocket* s) {
             s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
             s->write(exact);
             s->write(QByteArray(4096, 'y'));
             s->disconnectFromHost();
         }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        LoopbackServer server([&](QTcpSocket* s, const Request&) { k.answer(s); });
        auto transport = networkMotorCatalogTransport();
        Outcome o;
        transport->post(QUrl(server.url()), catalogSearchRequestBody(), recordInto(o));
        // Longer than the 20 s of kCatalogTransportTimeoutMs, because up to 16 MB must pass
        // through the loopback.
        waitFor(o, 30000);
        EXPECT_EQ(o.calls, 1);
        if (k.passes) {
            EXPECT_EQ(o.error, QString());
            // The limit itself is allowed; one byte more is not.
            EXPECT_EQ(o.answer.size(), limit);
        } else {
            EXPECT_EQ(o.error, QStringLiteral("the answer is larger than 16 MB"));
            EXPECT_TRUE(o.answer.isEmpty());
        }
    }
}

TEST(CatalogTransport, AStalledServerTimesOut)
{
    // Promises ten bytes, sends one and keeps the connection open, so headers have arrived but the
    // answer never ends.
    LoopbackServer server([](QTcpSocket* s, const Request&) { s->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{"); });
    auto transport = networkMotorCatalogTransport(300);
    Outcome o;
    transport->post(QUrl(server.url()), catalogSearchRequestBody(), recordInto(o));
    waitFor(o);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.error, QStringLiteral("no answer within 0.3 s"));
    // Checks the default time limit through the same wording without waiting for it: 20000 ms over
    // 1000 prints as "20".
    EXPECT_EQ(QStringLiteral("no answer within %1 s").arg(QString::number(kCatalogTransportTimeoutMs / 1000.0, 'g', 3)),
              QStringLiteral("no answer within 20 s"));
}

TEST(CatalogTransport, FollowsRedirectsOnlyWithinTheOrigin)
{
    // Stands on the same host with another port, which already makes it another origin. It is
    // declared first because the lambda of the next server uses it.
    LoopbackServer other([](QTcpSocket* s, const Request&) { s->write(response(200, kAnswer)); });
    // Decides by path alone, so it doesn't matter which method the client uses after the redirect.
    LoopbackServer server([&](QTcpSocket* s, const Request& r) {
        if (r.path == "/same")
            s->write(response(302, {}, "Location: /api/v1/search.json\r\n"));
        else if (r.path == "/away")
            s->write(response(302, {}, "Location: " + other.url().toLatin1() + "\r\n"));
        else
            s->write(response(200, kAnswer));
    });
    auto transport = networkMotorCatalogTransport();
    Outcome same;
    transport->post(QUrl(server.url(QStringLiteral("/same"))), catalogSearchRequestBody(), recordInto(same));
    waitFor(same);
    EXPECT_EQ(same.calls, 1);
    EXPECT_EQ(same.answer, kAnswer);

    Outcome away;
    transport->post(QUrl(server.url(QStringLiteral("/away"))), catalogSearchRequestBody(), recordInto(away));
    waitFor(away);
    EXPECT_EQ(away.calls, 1);
    EXPECT_FALSE(away.error.isEmpty());
    EXPECT_TRUE(away.answer.isEmpty());
    // The redirect must be refused before a connection is opened, not after the other server has
    // answered.
    EXPECT_EQ(other.connections, 0);
    EXPECT_TRUE(other.requests.empty());
}

TEST(CatalogTransport, SendsNoCookieItWasGiven)
{
    LoopbackServer server([](QTcpSocket* s, const Request&) {
        s->write(response(200, kAnswer, "Set-Cookie: session=abc; Path=/\r\n"));
    });
    auto transport = networkMotorCatalogTransport();
    // The same transport posts twice, since only the second request could bring back a cookie from
    // the first answer.
    for (int i = 0; i < 2; ++i) {
        Outcome o;
        transport->post(QUrl(server.url()), catalogSearchRequestBody(), recordInto(o));
        waitFor(o, 10000, 0);
        EXPECT_EQ(o.calls, 1);
    }
    ASSERT_EQ(server.requests.size(), 2u);
    // readFrom stores header names in lower case, so this finds any spelling.
    EXPECT_FALSE(server.requests[1].headers.contains("cookie"));
}

TEST(CatalogTransport, ALaterPostSupersedesAndCancelDrops)
{
    // The first request of each connection is left unanswered; later ones are answered.
    LoopbackServer server([](QTcpSocket* s, const Request& r) {
        // "/silent" gets no answer, so its request stays in flight until something ends it.
        if (r.path != "/silent")
            s->write(response(200, kAnswer));
    });
    auto transport = networkMotorCatalogTransport();
    Outcome first, second;
    transport->post(QUrl(server.url(QStringLiteral("/silent"))), catalogSearchRequestBody(), recordInto(first));
    // Gives the first request time to reach the server, so that it is really under way when the
    // second replaces it.
    runFor(100);
    transport->post(QUrl(server.url()), catalogSearchRequestBody(), recordInto(second));
    // Waits 300 ms after the second answer, so that a late call for the first request would still
    // be counted.
    waitFor(second, 10000, 300);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.answer, kAnswer);

    Outcome dropped;
    transport->post(QUrl(server.url(QStringLiteral("/silent"))), catalogSearchRequestBody(), recordInto(dropped));
    runFor(100);
    transport->cancel();
    runFor(300);
    // A cancelled request makes no call at all, not even one with an error.
    EXPECT_EQ(dropped.calls, 0);
    transport->cancel();  // nothing in flight: nothing happens

    Outcome destroyed;
    transport->post(QUrl(server.url(QStringLiteral("/silent"))), catalogSearchRequestBody(), recordInto(destroyed));
    runFor(100);
    // Destroying the transport with a request in flight must behave like cancel, as its callback
    // may point at things already gone.
    transport.reset();
    runFor(300);
    EXPECT_EQ(destroyed.calls, 0);
    networkMotorCatalogTransport().reset();  // an idle transport goes quietly
}

}  // namespace
}  // namespace thlm
