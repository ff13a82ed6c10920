#include "api/CallApi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "api/RandomStr.h"
#include "api/TlsSettings.h"
#include "base/Notices.h"
#include "base/Workers.h"

const char* const ApiUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/65.0.3325.181 Safari/537.36";

namespace {

// Far above any real account (10,000 servers is a few megabytes), low enough that
// a runaway answer cannot eat the machine's memory.
constexpr qint64 kMaxBodyBytes = 256LL * 1024 * 1024;

QByteArray ToUtf8(const QByteArray& body, const QString& contentType) {
    // Honour a declared character set; JSON without one is UTF-8.
    const int at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0) return body;
    QString name = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    name.remove(QLatin1Char('"'));
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid()) return body;
    const QString text = decoder.decode(body);
    return text.toUtf8();
}

// Runs the GET; returns the body, or nullopt on any failure of the exchange.
std::optional<QByteArray> Fetch(const QString& fullUrl) {
    const QUrl url(fullUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) return std::nullopt;
    if (ShuttingDown()) return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(ApiUserAgent));
    request.setTransferTimeout(ApiTransferTimeoutMs);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());

    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64) {
                         if (received > kMaxBodyBytes) reply->abort();
                     });
    // Closing the program must not wait out a slow provider.
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, reply, &QNetworkReply::abort);
    if (ShuttingDown()) reply->abort();
    if (!reply->isFinished()) {
        const bool onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        loop.exec(onUiThread ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<QByteArray> body;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
        body =
            ToUtf8(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
    delete reply;
    return body;
}

}  // namespace

Json CallApi(const QString& url) {
    const QString fullUrl = url + QStringLiteral("&seccode=") + RandomStr(8);
    if (auto body = Fetch(fullUrl)) {
        if (auto value = ParseJson(*body); value && value->is_object()) return std::move(*value);
    }
    // The URL carries the password: it never goes into the notice.
    PostNotice(QStringLiteral("连接 API 出错"));
    return FailureEnvelope();
}

bool CallApiReading(const QString& url, const std::function<bool(const QByteArray& body)>& read) {
    const QString fullUrl = url + QStringLiteral("&seccode=") + RandomStr(8);
    if (auto body = Fetch(fullUrl); body && read(*body)) return true;
    PostNotice(QStringLiteral("连接 API 出错"));
    return false;
}
