#include "api/CallApi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include "api/Envelope.h"
#include "api/HttpResponse.h"
#include "api/JsonParse.h"
#include "api/RandomStr.h"
#include "api/TlsSettings.h"
#include "base/InputHold.h"
#include "base/Notices.h"
#include "base/UiThread.h"
#include "base/Workers.h"

const char* const ApiUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/65.0.3325.181 Safari/537.36";

// The largest account the program is built for holds 100,000 servers. The
// richest record kind ("vs2", every key filled, a console URL with its token)
// serialises to about 700 bytes, so such an account answers "getallsvrinfo" in
// about 70 MB; 96 MiB leaves a third on top for longer names and addresses.
// Anything larger is not an answer this program can use, and refusing it early
// bounds what a runaway or hostile provider can make the process allocate.
qint64 ApiMaxBodyBytes = 96LL * 1024 * 1024;

namespace {

// Answers read whole into a JSON tree (a command's, a server's status, an OS
// list) are small by nature; the tree costs several times the text, so these
// are held to far less than the server list, which is read in one pass.
constexpr qint64 kMaxTreeBodyBytes = 8LL * 1024 * 1024;

thread_local QString t_lastFailure;

// Bytes the transport may hold for us before it stops reading the socket; the
// body is moved out as it arrives, so this is all it ever buffers.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

QString StatusReason(int status) {
    if (status >= 300 && status < 400)
        return QStringLiteral("服务商返回 HTTP 状态 %1（转向别处），程序不跟随转向").arg(status);
    return QStringLiteral("服务商返回 HTTP 状态 %1").arg(status);
}

QString MegaBytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

struct FetchResult {
    std::optional<QByteArray> body;
    QString failure;  // why there is no body
};

// What goes on the wire: one GET of the path and query, on a connection of its
// own that closes after the answer. The transport is ours, not Qt's network
// access manager: that one resends a request by itself when the connection
// drops after it was sent (whatever the verb) and can follow redirects, and a
// command must reach the provider at most once and only the endpoint asked.
QByteArray RequestHead(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port(443) != 443) host += ':' + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + ApiUserAgent +
           "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
}

FetchResult Fetch(const QString& fullUrl, qint64 maxBodyBytes) {
    const QUrl url(fullUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {std::nullopt, QStringLiteral("服务商地址无效")};
    if (ShuttingDown()) return {std::nullopt, QStringLiteral("程序正在关闭")};

    QSslSocket socket;
    socket.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    // Only what we have not taken yet waits in the socket; we take it at once.
    socket.setReadBufferSize(kReadBufferBytes);
    HttpResponseReader reader(maxBodyBytes);
    QEventLoop loop;
    enum class End { None, Silence, Deadline, Closing } end = End::None;
    QString certificateSubject;
    bool encrypted = false;
    bool peerClosed = false;
    QAbstractSocket::SocketError socketError = QAbstractSocket::UnknownSocketError;
    bool hadError = false;

    QTimer silence;
    silence.setSingleShot(true);
    QTimer deadline;
    deadline.setSingleShot(true);
    auto stop = [&](End why) {
        if (end == End::None) end = why;
        loop.quit();
    };
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { stop(End::Silence); });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stop(End::Deadline); });
    // Closing the program must not wait out a slow provider.
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, &loop, [&] { stop(End::Closing); });

    QObject::connect(&socket, &QSslSocket::encrypted, &loop, [&] {
        encrypted = true;
        silence.start(ApiTransferTimeoutMs);
        socket.write(RequestHead(url));
    });
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
        silence.start(ApiTransferTimeoutMs);
        while (socket.bytesAvailable() > 0 && reader.state() != HttpResponseReader::State::Done &&
               reader.state() != HttpResponseReader::State::Failed)
            reader.feed(socket.read(64 * 1024));
        if (reader.state() == HttpResponseReader::State::Done ||
            reader.state() == HttpResponseReader::State::Failed)
            loop.quit();
    });
    QObject::connect(&socket, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        for (const QSslError& e : errors) {
            const QSslCertificate cert = e.certificate();
            if (cert.isNull()) continue;
            certificateSubject = cert.subjectDisplayName();
            if (certificateSubject.isEmpty())
                certificateSubject = cert.subjectInfo(QSslCertificate::CommonName).join(u' ');
            break;
        }
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) return;
                         if (!hadError) socketError = error;
                         hadError = true;
                         loop.quit();
                     });
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, [&] {
        peerClosed = true;
        loop.quit();
    });

    if (ShuttingDown()) return {std::nullopt, QStringLiteral("程序正在关闭")};
    silence.start(ApiTransferTimeoutMs);
    deadline.start(ApiRequestDeadlineMs);
    socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    {
        // On the user-interface thread (the OS list) the windows take no input
        // meanwhile, but repaint and can still be closed.
        const InputHold hold;
        while (end == End::None && !hadError && !peerClosed &&
               reader.state() != HttpResponseReader::State::Done &&
               reader.state() != HttpResponseReader::State::Failed)
            loop.exec();
    }
    silence.stop();
    deadline.stop();
    // What came with the close still belongs to the answer.
    if (peerClosed || hadError) {
        while (socket.bytesAvailable() > 0 && reader.state() == HttpResponseReader::State::Body)
            reader.feed(socket.read(64 * 1024));
        if (reader.state() == HttpResponseReader::State::Head ||
            reader.state() == HttpResponseReader::State::Body) {
            if (peerClosed || socketError == QAbstractSocket::RemoteHostClosedError)
                reader.finish();
        }
    }
    socket.abort();

    // Qt's own error texts can quote the address: only our own words go into
    // the reason, never the URL, which holds the password.
    if (ShuttingDown() || end == End::Closing)
        return {std::nullopt, QStringLiteral("程序正在关闭")};
    if (reader.state() == HttpResponseReader::State::Done) {
        const int status = reader.status();
        if (status >= 200 && status < 300)
            return {BodyAsUtf8(reader.takeBody(), reader.header("Content-Type")), {}};
        return {std::nullopt, StatusReason(status)};
    }
    if (reader.failure() == HttpResponseReader::Failure::TooLarge)
        return {std::nullopt,
                QStringLiteral("服务商的应答过大（超过 %1 MB）").arg(MegaBytes(maxBodyBytes))};
    if (reader.failure() == HttpResponseReader::Failure::Malformed)
        return {std::nullopt, QStringLiteral("服务商的应答不是有效的 HTTP 应答")};
    if (end == End::Deadline)
        return {std::nullopt,
                QStringLiteral("服务商在 %1 秒内没有答完").arg(ApiRequestDeadlineMs / 1000.0)};
    if (end == End::Silence)
        return {std::nullopt,
                QStringLiteral("服务商在 %1 秒内没有应答").arg(ApiTransferTimeoutMs / 1000.0)};
    if (hadError) {
        switch (socketError) {
            case QAbstractSocket::ConnectionRefusedError:
                return {std::nullopt, QStringLiteral("无法连接服务商：连接被拒绝")};
            case QAbstractSocket::HostNotFoundError:
                return {std::nullopt, QStringLiteral("无法连接服务商：找不到服务商的主机")};
            case QAbstractSocket::SslHandshakeFailedError:
                if (!certificateSubject.isEmpty())
                    return {std::nullopt, QStringLiteral("服务商的证书不受信任（证书主体：%1）")
                                              .arg(certificateSubject)};
                return {std::nullopt, QStringLiteral("无法与服务商建立加密连接")};
            default:
                break;
        }
        if (!encrypted && !certificateSubject.isEmpty())
            return {std::nullopt,
                    QStringLiteral("服务商的证书不受信任（证书主体：%1）").arg(certificateSubject)};
        if (!encrypted) return {std::nullopt, QStringLiteral("无法与服务商建立加密连接")};
    }
    if (!encrypted) {
        if (!certificateSubject.isEmpty())
            return {std::nullopt,
                    QStringLiteral("服务商的证书不受信任（证书主体：%1）").arg(certificateSubject)};
        return {std::nullopt, QStringLiteral("无法与服务商建立加密连接")};
    }
    return {std::nullopt, QStringLiteral("服务商在答完之前断开了连接")};
}

}  // namespace

Json CallApi(const QString& url, qint64 maxBodyBytes) {
    const QString fullUrl = url + QStringLiteral("&seccode=") + RandomStr(8);
    FetchResult result = Fetch(fullUrl, qMin(maxBodyBytes, ApiMaxBodyBytes));
    QString failure = std::move(result.failure);
    if (result.body) {
        const QByteArray body = std::move(*result.body);
        if (body.trimmed().isEmpty())
            failure = QStringLiteral("服务商的应答是空的");
        else if (JsonNestsTooDeep(body))
            failure = QStringLiteral("服务商的应答嵌套过深，无法读取");
        else if (auto value = ParseJson(body); !value)
            failure = QStringLiteral("服务商的应答不是 JSON");
        else if (!value->is_object())
            failure = QStringLiteral("服务商的应答不是 JSON 对象");
        else {
            t_lastFailure.clear();
            return std::move(*value);
        }
    }
    t_lastFailure = failure;
    // The URL carries the password: it never goes into the notice.
    PostNotice(QStringLiteral("连接 API 出错"));
    return FailureEnvelope();
}

Json CallApi(const QString& url) { return CallApi(url, kMaxTreeBodyBytes); }

bool CallApiReading(const QString& url, const std::function<bool(const QByteArray& body)>& read) {
    const QString fullUrl = url + QStringLiteral("&seccode=") + RandomStr(8);
    FetchResult result = Fetch(fullUrl, ApiMaxBodyBytes);
    QString failure = std::move(result.failure);
    if (result.body) {
        const QByteArray& body = *result.body;
        if (body.trimmed().isEmpty())
            failure = QStringLiteral("服务商的应答是空的");
        else if (read(body)) {
            t_lastFailure.clear();
            return true;
        }
        // Only on failure, so a large answer is read once: why `read` said no,
        // without building a tree.
        else if (JsonNestsTooDeep(body))
            failure = QStringLiteral("服务商的应答嵌套过深，无法读取");
        else if (!Json::accept(body.constData(), body.constData() + body.size()))
            failure = QStringLiteral("服务商的应答不是 JSON");
        else
            failure = QStringLiteral("服务商的应答不是 JSON 对象");
    }
    t_lastFailure = failure;
    PostNotice(QStringLiteral("连接 API 出错"));
    return false;
}

QString LastApiFailure() { return t_lastFailure; }

QString RequestFailureDetails() {
    if (!t_lastFailure.isEmpty()) return t_lastFailure;
    return QStringLiteral("服务商答复：操作未成功");
}
