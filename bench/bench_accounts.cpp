// Refresh-all of several accounts at once, against the demo provider in a
// process of its own: ten accounts (by default) of 10,000 servers each, until
// the window's list holds every account's rows and has painted them, beside
// the floor that matters for accounts asked in parallel: the slowest single
// account's fast floor (a libcurl download plus a simdjson DOM of that
// account's answer, each account's measured alone). The floor of all the
// accounts' answers fetched at once, on as many threads, is printed too: it
// shows what the machine and the provider can give in parallel.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_accounts [--rounds 5]
//        [--accounts 10] [--servers 10000]

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "FastFloor.h"
#include "ListPaints.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/Credentials.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "base/ProcessSettings.h"
#include "base/SettingsFile.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

namespace {

using bench::Stats;

bool WaitFor(const std::function<bool()>& done, int ms = 300000) {
    return testsupport::UiRecorder::waitUntil(done, ms);
}

// Refresh-all through the menu action until the completion notice and a paint
// of the list after its last reset; milliseconds, -1 when the rows are not all there.
double RefreshAll(TMain& window, const QElapsedTimer& clock, ListPaintWatch& paints, int rows) {
    qint64 noticed = -1;
    auto c = QObject::connect(&window, &TMain::noticePosted, [&](const QString& text) {
        if (text == QStringLiteral("全部服务器信息刷新完成")) noticed = clock.nsecsElapsed();
    });
    const qint64 start = clock.nsecsElapsed();
    window.Act_RefAllServerInfo->trigger();
    const bool done = WaitFor([&] { return noticed >= 0 && paints.paintedAfterReset >= 0; });
    const double ms = (std::max(noticed, paints.paintedAfterReset) - start) / 1e6;
    QObject::disconnect(c);
    testsupport::WaitForNoWorkers();
    if (!done || ServerCache.count() != rows || ServerRows(window.ServerList).size() != rows) {
        std::printf("  refresh-all failed: %d lines, %d rows\n", ServerCache.count(),
                    int(ServerRows(window.ServerList).size()));
        return -1;
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    ApplyProcessSettings();  // as the program does
    QApplication app(argc, argv);
    int rounds = 5, accounts = 10, servers = 10000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds")) rounds = std::max(3, args[++i].toInt());
        if (args[i] == QLatin1String("--accounts")) accounts = std::max(2, args[++i].toInt());
        if (args[i] == QLatin1String("--servers")) servers = std::max(1, args[++i].toInt());
    }

    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    QProcess provider;
    provider.start(
        QStringLiteral(QUORVANE_DEMO_PROVIDER),
        {QStringLiteral("--servers"), QString::number(servers), QStringLiteral("--accounts"),
         QString::number(accounts), QStringLiteral("--ready-file"), ready});
    if (!WaitFor([&] { return QFile::exists(ready); }, 120000)) return 2;
    QFile f(ready);
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    SetApiEndpoint(QString::fromUtf8(lines.value(0)));
    AddTrustedCaFile(QString::fromUtf8(lines.value(1)));
    const QByteArray caFile = lines.value(1);
    ApplyTlsDefaults();

    // The accounts as the provider has them: demo, then demo2/demo22, demo3/demo33 ...
    testsupport::TempSettings settings(QStringLiteral("demo"), QStringLiteral("demo"));
    QList<QString> urls;
    for (int k = 1; k <= accounts; ++k) {
        const QString user = k == 1 ? QStringLiteral("demo") : QStringLiteral("demo%1").arg(k);
        if (k > 1)
            SaveAccount(settings.path(), user, user, false, {}, {}, nullptr,
                        QStringLiteral("account.%1").arg(k), QStringLiteral("账号 %1").arg(k));
        const RequestAccount account{user, user, {}};
        const RequestAccountScope scope(account);
        urls.append(UrlGetAllServerInfo());
    }
    ApiUser.set(QStringLiteral("demo"));
    ApiPassword.set(QStringLiteral("demo"));
    TMain window;
    window.show();
    WaitFor([&] { return window.isVisible(); });
    if (ServerAccounts().size() != accounts) return 3;
    testsupport::UiRecorder recorder(&window);
    QElapsedTimer clock;
    clock.start();
    ListPaintWatch paints(window.ServerList, clock);
    const int rows = accounts * servers;
    // Once before measuring, so every round starts from a full list as a user's does.
    if (RefreshAll(window, clock, paints, rows) < 0) return 4;

    std::printf("\n== %d accounts x %d servers, %d rounds\n", accounts, servers, rounds);
    Stats slowestFloor, parallelFloor, program, ratio;
    for (int round = 0; round < rounds; ++round) {
        double slowest = 0;
        for (const QString& url : urls) {
            const double ms = bench::FloorMs(url, caFile);
            if (ms <= 0) return 5;
            slowest = std::max(slowest, ms);
        }
        double together = 0;
        for (const double ms : bench::FloorsMs(urls, caFile, &together))
            if (ms <= 0) return 6;
        const double ms = RefreshAll(window, clock, paints, rows);
        if (ms < 0) return 7;
        slowestFloor.add(slowest);
        parallelFloor.add(together);
        program.add(ms);
        ratio.add(ms / slowest);
        std::printf(
            "  round %d: slowest single floor %7.1f ms | all floors at once %7.1f ms | "
            "program %7.1f ms | ratio to the slowest floor %.2f\n",
            round + 1, slowest, together, ms, ms / slowest);
        std::fflush(stdout);
    }
    std::printf("-- median [min-max]\n");
    std::printf("  slowest single account's floor: %s ms\n", qPrintable(slowestFloor.text()));
    std::printf("  every account's floor at once:  %s ms\n", qPrintable(parallelFloor.text()));
    std::printf("  program, refresh-all:           %s ms\n", qPrintable(program.text()));
    std::printf("  ratio to the slowest floor:     %s\n", qPrintable(ratio.text(2)));
    std::fflush(stdout);

    provider.terminate();
    provider.waitForFinished(10000);
    return 0;
}
