// Runs the fake provider until it is told to stop, so the real client (or curl) can be
// pointed at it: quorvane --api-base-url <URL> --api-ca-file <CA file>.

#include <csignal>
#include <cstdio>
#include <memory>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include "Compression.h"
#include "FakeProvider.h"
#include "TcpRelay.h"

namespace {

// Under the C and C++ standards a signal handler may only store to a volatile std::sig_atomic_t,
// so the handler sets this flag and the event loop reads it later instead of quitting from inside
// the handler.
volatile std::sig_atomic_t g_stopRequested = 0;

// Only raises the flag; the 100 ms timer set up below turns it into QCoreApplication::quit() on
// the main thread.
void requestStop(int) { g_stopRequested = 1; }

// Written in one go, so a script polling for the file never reads half of it.
bool writeReadyFile(const QString& path, const QString& url, const QString& caFile) {
    // QSaveFile writes to a temporary file and renames it over path on commit, so a reader finds
    // either no file or both lines whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Two lines: the base URL first, then the CA file path, each ending in a newline.
    file.write((url + QLatin1Char('\n') + caFile + QLatin1Char('\n')).toUtf8());
    // commit() returns false if a write failed or the rename did not happen, and then nothing is
    // left at path.
    return file.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-demo-provider"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A fake hosting provider on 127.0.0.1 for trying out Quorvane."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption serversOption(
        QStringLiteral("servers"),
        QStringLiteral("An account of N generated servers instead of the demo set."),
        QStringLiteral("N"));
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts"),
        QStringLiteral("N accounts, each with the servers --servers gives: the first is --user "
                       "and --password, the k-th (k from 2) has both with k appended."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("Account user name (default: demo)."),
                                        QStringLiteral("U"), QStringLiteral("demo"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("Account password (default: demo)."),
                                            QStringLiteral("P"), QStringLiteral("demo"));
    const QCommandLineOption readyOption(
        QStringLiteral("ready-file"),
        QStringLiteral("Once listening, write the base URL and the CA file path into FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption compressOption(
        QStringLiteral("compress"),
        QStringLiteral("Content coding of the answers: auto (the best the client offers: zstd, br, "
                       "gzip, deflate), none, or one of those (default: auto)."),
        QStringLiteral("MODE"), QStringLiteral("auto"));
    const QCommandLineOption rateOption(
        QStringLiteral("rate"),
        QStringLiteral("Answer through a slow line of KBPS kilobytes a second (e.g. 375 for "
                       "3 Mbit/s); the printed URL is the line's."),
        QStringLiteral("KBPS"));
    parser.addOptions({portOption, serversOption, accountsOption, userOption, passwordOption,
                       readyOption, compressOption, rateOption});
    // process() prints the help text or an unknown-option error and exits, so the checks below see
    // only parsed values.
    parser.process(app);

    // Leaving through app.exec() lets the provider's destructor remove its key and
    // certificates, which a default SIGTERM would leave behind in the temp folder.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    bool ok = false;
    // Port 0 is accepted and lets the system choose a free port; the upper bound keeps the later
    // quint16 cast from wrapping.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "Invalid --port: %s\n", qPrintable(parser.value(portOption)));
        // Bad arguments exit with 2, while failures to listen or write the ready file exit with 1.
        return 2;
    }
    // -1 means the option was not given, so the demo set is kept; 0 is a valid request for an
    // account with no servers.
    int serverCount = -1;
    if (parser.isSet(serversOption)) {
        serverCount = parser.value(serversOption).toInt(&ok);
        if (!ok || serverCount < 0) {
            std::fprintf(stderr, "Invalid --servers: %s\n",
                         qPrintable(parser.value(serversOption)));
            return 2;
        }
    }

    // The default "auto" passes here; an explicit coding must be one the fake provider lists as
    // supported.
    const QByteArray compress = parser.value(compressOption).toLatin1();
    if (compress != "none" && compress != "auto" &&
        !fake::supportedEncodings().contains(compress)) {
        std::fprintf(stderr, "Invalid --compress: %s\n", compress.constData());
        return 2;
    }
    // 0 means no slow line; the branches at the start and relay steps below test this value.
    qint64 rate = 0;
    if (parser.isSet(rateOption)) {
        rate = parser.value(rateOption).toLongLong(&ok);
        if (!ok || rate <= 0) {
            std::fprintf(stderr, "Invalid --rate: %s\n", qPrintable(parser.value(rateOption)));
            return 2;
        }
    }

    // The default of 1 leaves only the --user/--password account.
    const int accountCount = parser.value(accountsOption).toInt(&ok);
    if (!ok || accountCount < 1) {
        std::fprintf(stderr, "Invalid --accounts: %s\n", qPrintable(parser.value(accountsOption)));
        return 2;
    }

    fake::FakeProvider provider;
    provider.setAccount(parser.value(userOption), parser.value(passwordOption));
    if (serverCount >= 0) provider.generateServers(serverCount);
    // With --accounts 3 and the defaults, this adds demo2/demo2 and demo3/demo3, each given the
    // same server list as the first account.
    for (int k = 2; k <= accountCount; ++k)
        provider.addAccount(parser.value(userOption) + QString::number(k),
                            parser.value(passwordOption) + QString::number(k), provider.servers());
    // "none" becomes an empty coding; "auto" and a named coding are passed on unchanged.
    provider.setContentEncoding(compress == "none" ? QByteArray() : compress);
    // With a slow line the provider itself listens on any port, behind the line.
    if (!provider.start(rate ? 0 : quint16(port))) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::unique_ptr<fake::TcpRelay> line;
    QString url = provider.baseUrl();
    if (rate) {
        line = std::make_unique<fake::TcpRelay>(fake::TcpRelay::Mode::Forward, provider.port());
        // The rate is given in kilobytes a second and the relay takes bytes, so 375 becomes
        // 375000.
        line->setRate(rate * 1000);
        if (!line->start(quint16(port))) {
            std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u\n", port);
            return 1;
        }
        // Clients must go through the relay to feel the rate, so the printed and ready-file URL
        // name the relay's port.
        url = QStringLiteral("https://127.0.0.1:%1/api_v2.php").arg(line->port());
    }

    const QString readyFile = parser.value(readyOption);
    if (!readyFile.isEmpty() && !writeReadyFile(readyFile, url, provider.caFile())) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(readyFile));
        return 1;
    }
    std::printf("URL: %s\nCA file: %s\n", qPrintable(url), qPrintable(provider.caFile()));
    // Flushed at once because stdout piped to a script is fully buffered, and the script would
    // otherwise wait for the URL.
    std::fflush(stdout);

    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [] {
        if (g_stopRequested) QCoreApplication::quit();
    });
    // A signal is noticed within about 100 ms of its arrival.
    stopPoll.start(100);

    // A signal that came during startup skips the event loop entirely and still ends with status
    // 0, so the cleanup below runs either way.
    const int status = g_stopRequested ? 0 : app.exec();
    // The file names a CA that is about to be deleted; a stale one would mislead the next script.
    if (!readyFile.isEmpty()) QFile::remove(readyFile);
    return status;
}
