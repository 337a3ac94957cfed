#pragma once
// A small HTTPS server on 127.0.0.1 for the version check tests: it answers
// each path from a table (status, type, body, redirect, or silence) and
// records what it was asked. It lives on the thread that made it; the fetcher
// under test runs on another thread while that one pumps events.

#include <QByteArray>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>

#include <map>
#include <mutex>
#include <vector>

namespace irr::editor::testing {

// A self-signed certificate for 127.0.0.1 and localhost, valid until 2126,
// made once with openssl for these tests only.
inline const char* const kTestCertificatePem = R"(
-----BEGIN CERTIFICATE-----
MIIBmzCCAUGgAwIBAgIUAgJ0ILw4yrws87STO358X5WVxGswCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzIwNTcxMloYDzIxMjYxMTIz
MjA1NzEyWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQMtzAJfHVK6BQwYd1WzOCRK6xPYAJPqF4POYVaac7oGCH94QSaYaMA
M71wxKUiPqqZdwa7BpMisoPPaGiF5aJoo28wbTAdBgNVHQ4EFgQU1oK0KPJUB4zb
yxU9Xek4hIn/+bwwHwYDVR0jBBgwFoAU1oK0KPJUB4zbyxU9Xek4hIn/+bwwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI
zj0EAwIDSAAwRQIgM8qs5Mhs3uagKZksGOFTaJpOpw4+4Gbr+WDGSDKjEWoCIQDM
SiZd6Klr5Q5O0Zb248dYm6jwZYknmX04WZ0/lC4qsQ==
-----END CERTIFICATE-----
)";
inline const char* const kTestKeyPem = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgtB3m2ifSNtla3CdV
lX43GGTu7u/YpT+mn0ZhYvXV7OShRANCAAQMtzAJfHVK6BQwYd1WzOCRK6xPYAJP
qF4POYVaac7oGCH94QSaYaMAM71wxKUiPqqZdwa7BpMisoPPaGiF5aJo
-----END PRIVATE KEY-----
)";

inline QSslCertificate testCertificate()
{
    return QSslCertificate(QByteArray(kTestCertificatePem).trimmed(), QSsl::Pem);
}

struct TestPage {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QByteArray location;          // sent as Location when set
    bool silent = false;          // reads the request and never answers
    bool declareLength = true;    // false: no Content-Length, the body ends with the connection
};

class LocalWebHost : public QTcpServer {
public:
    LocalWebHost()
    {
        key_ = QSslKey(QByteArray(kTestKeyPem).trimmed(), QSsl::Ec, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }

    // https://127.0.0.1:port
    QUrl host() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(serverPort());
        return url;
    }

    void setPage(const QByteArray& path, TestPage page)
    {
        std::lock_guard lock(mutex_);
        pages_[path] = std::move(page);
    }

    struct Request {
        QByteArray path;
        QByteArray userAgent;
    };
    std::vector<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(testCertificate());
        socket->setPrivateKey(key_);
        auto* received = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            // Requests without a body, one after the other on a kept connection.
            for (qsizetype end = received->indexOf("\r\n\r\n"); end >= 0; end = received->indexOf("\r\n\r\n")) {
                const QByteArray head = received->left(end);
                received->remove(0, end + 4);
                answer(socket, head);
            }
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void answer(QSslSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request{first.value(1), {}};
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:"))
                request.userAgent = line.mid(11).trimmed();
        TestPage page;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            const auto it = pages_.find(request.path);
            if (it == pages_.end())
                page.status = 404;
            else
                page = it->second;
        }
        if (page.silent)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(page.status) + " X\r\n";
        reply += "Content-Type: " + page.contentType + "\r\n";
        if (!page.location.isEmpty())
            reply += "Location: " + page.location + "\r\n";
        // A body of declared length keeps the connection for the next request;
        // one without a length ends with the connection.
        if (page.declareLength)
            reply += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n\r\n";
        else
            reply += "Connection: close\r\n\r\n";
        reply += page.body;
        socket->write(reply);
        if (!page.declareLength)
            socket->disconnectFromHost();
    }

    QSslKey key_;
    mutable std::mutex mutex_;
    std::map<QByteArray, TestPage> pages_;
    std::vector<Request> requests_;
};

}  // namespace irr::editor::testing
