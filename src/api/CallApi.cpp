#include "api/CallApi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "api/Envelope.h"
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

QByteArray ToUtf8(QByteArray body, const QString& contentType) {
    // Honour a declared character set; JSON without one is UTF-8.
    const int at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0) return body;
    QString name = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    name.remove(QLatin1Char('"'));
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0)
        return body;  // the common case: no copy of a large answer
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid()) return body;
    const QString text = decoder.decode(body);
    body.clear();
    return text.toUtf8();
}

struct FetchResult {
    std::optional<QByteArray> body;
    QString failure;  // why there is no body
};

FetchResult Fetch(const QString& fullUrl, qint64 maxBodyBytes) {
    const QUrl url(fullUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return {std::nullopt, QStringLiteral("服务商地址无效")};
    if (ShuttingDown()) return {std::nullopt, QStringLiteral("程序正在关闭")};

    QNetworkAccessManager manager;
    // Every redirect is refused: the answer must come from the endpoint asked.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(ApiUserAgent));
    request.setTransferTimeout(ApiTransferTimeoutMs);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1 only: its one-request-per-connection path is the one whose
    // resend behaviour is pinned down below and tested.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // Qt resends an idempotent request (GET) by itself when the connection
    // drops before the answer, up to three times. A command must reach the
    // provider at most once, so the GET goes out as a custom verb, which Qt
    // treats as not idempotent and never resends. On the wire it is the same GET.
    QNetworkReply* reply = manager.sendCustomRequest(request, QByteArrayLiteral("GET"));
    reply->setReadBufferSize(kReadBufferBytes);

    QByteArray body;
    bool tooLarge = false;
    bool deadlineHit = false;
    QString certificateSubject;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (tooLarge) return;
        if (body.size() + reply->bytesAvailable() > maxBodyBytes) {
            tooLarge = true;
            body.clear();
            reply->abort();
            return;
        }
        body.append(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
        for (const QSslError& e : errors) {
            const QSslCertificate cert = e.certificate();
            if (cert.isNull()) continue;
            certificateSubject = cert.subjectDisplayName();
            if (certificateSubject.isEmpty())
                certificateSubject = cert.subjectInfo(QSslCertificate::CommonName).join(u' ');
            break;
        }
    });
    // The silence time-out alone lets a provider that trickles a byte now and
    // then hold the request for ever.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        deadlineHit = true;
        reply->abort();
    });
    deadline.start(ApiRequestDeadlineMs);
    // Closing the program must not wait out a slow provider.
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, reply, &QNetworkReply::abort);
    if (ShuttingDown()) reply->abort();
    if (!reply->isFinished()) {
        // On the user-interface thread (the OS list) the windows take no input
        // meanwhile, but repaint and can still be closed.
        const InputHold hold;
        loop.exec();
    }
    deadline.stop();
    if (!tooLarge && reply->error() == QNetworkReply::NoError) body.append(reply->readAll());

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    delete reply;

    // Qt's own error texts can quote the URL, which holds the password: only
    // our own words go into the reason.
    QString failure;
    if (ShuttingDown())
        failure = QStringLiteral("程序正在关闭");
    else if (tooLarge)
        failure = QStringLiteral("服务商的应答过大（超过 %1 MB）").arg(MegaBytes(maxBodyBytes));
    else if (deadlineHit)
        failure = QStringLiteral("服务商在 %1 秒内没有答完").arg(ApiRequestDeadlineMs / 1000.0);
    else if (error == QNetworkReply::NoError && status >= 200 && status < 300)
        return {ToUtf8(std::move(body), contentType), {}};
    else if (status != 0 && (status < 200 || status >= 300))
        failure = StatusReason(status);
    else {
        switch (error) {
            case QNetworkReply::ConnectionRefusedError:
                failure = QStringLiteral("无法连接服务商：连接被拒绝");
                break;
            case QNetworkReply::HostNotFoundError:
                failure = QStringLiteral("无法连接服务商：找不到服务商的主机");
                break;
            case QNetworkReply::OperationCanceledError:
            case QNetworkReply::TimeoutError:
                failure =
                    QStringLiteral("服务商在 %1 秒内没有应答").arg(ApiTransferTimeoutMs / 1000.0);
                break;
            case QNetworkReply::SslHandshakeFailedError:
                failure = certificateSubject.isEmpty()
                              ? QStringLiteral("无法与服务商建立加密连接")
                              : QStringLiteral("服务商的证书不受信任（证书主体：%1）")
                                    .arg(certificateSubject);
                break;
            case QNetworkReply::RemoteHostClosedError:
                failure = QStringLiteral("服务商在答完之前断开了连接");
                break;
            default:
                failure = QStringLiteral("网络错误（代码 %1）").arg(int(error));
                break;
        }
    }
    return {std::nullopt, failure};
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

Json CallApi(const QString& url) { return CallApi(url, ApiMaxBodyBytes); }

QString LastApiFailure() { return t_lastFailure; }

QString RequestFailureDetails() {
    if (!t_lastFailure.isEmpty()) return t_lastFailure;
    return QStringLiteral("服务商答复：操作未成功");
}
