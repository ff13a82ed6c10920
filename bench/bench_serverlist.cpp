// How long filling the list takes for large accounts, and the longest time the
// user-interface thread is busy in one go while a refresh of 10,000 servers runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_serverlist

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include "DemoServers.h"
#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Credentials.h"
#include "app/iMain.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

namespace {

// The longest gap between ticks of a 1 ms timer on this thread: the longest
// stretch in which the thread could not react to the user.
class StallMeter : public QObject {
public:
    StallMeter() {
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start(1);
    }
    qint64 stop() {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

double MsPerRebuild(int servers, int rounds) {
    TServerCache cache;
    // Text only, as after a refresh-one: every row is built from the stored JSON.
    cache.appendLines(CacheLinesOf(fake::generatedServers(servers)).lines);
    QTreeWidget list;
    SetupServerList(&list);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) RebuildServerList(&list, cache);
    return double(clock.nsecsElapsed()) / 1e6 / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    for (int n : {1000, 10000})
        std::printf("RebuildServerList, %5d servers: %7.1f ms\n", n,
                    MsPerRebuild(n, n > 1000 ? 5 : 20));

    {
        const Json records = fake::generatedServers(10000);
        QElapsedTimer clock;
        clock.start();
        const StampedLines lines = CacheLinesOf(records);
        std::printf("stamping 10000 records on the worker: %6.1f ms\n", clock.nsecsElapsed() / 1e6);
    }

    fake::FakeProvider provider;
    provider.generateServers(10000);
    if (!provider.start()) return 1;
    testsupport::UseProvider(provider);
    testsupport::TempSettings settings("demo", "demo");
    TMain window;
    window.show();  // painting the list counts too
    testsupport::UiRecorder recorder(&window);
    StallMeter meter;

    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        const Json bare = CallApi(UrlGetAllServerInfo());
        const double bareMs = clock.nsecsElapsed() / 1e6;
        if (bare.value("msg", Json::array()).size() != 10000) return 2;

        recorder.clear();
        meter.start();
        clock.restart();
        window.Act_RefAllServerInfo->trigger();
        if (!recorder.waitForEntry(QStringLiteral("notice:全部服务器信息刷新完成"), 60000))
            return 3;
        const double refreshMs = clock.nsecsElapsed() / 1e6;
        const qint64 stall = meter.stop();
        testsupport::WaitForNoWorkers();
        std::printf(
            "round %d: download+parse %6.1f ms | refresh-all until listed %6.1f ms (%.2fx) | "
            "longest UI-thread stall %lld ms | rows %lld\n",
            round + 1, bareMs, refreshMs, refreshMs / bareMs, stall,
            qlonglong(ServerRows(window.ServerList).size()));
    }

    // Refresh-one of the last server: the search for its line and the rebuild run
    // on the user-interface thread over all 10,000 lines.
    const QString lastId = ServerRows(window.ServerList).last()->text(0);
    for (int round = 0; round < 3; ++round) {
        recorder.clear();
        meter.start();
        QElapsedTimer clock;
        clock.start();
        StartRefreshOne(lastId);
        if (!recorder.waitForEntry(QStringLiteral("notice:操作--[刷新]成功"), 60000)) return 4;
        testsupport::WaitForNoWorkers();
        std::printf("refresh-one among 10000: %6.1f ms | longest UI-thread stall %lld ms\n",
                    clock.nsecsElapsed() / 1e6, meter.stop());
    }
    return 0;
}
