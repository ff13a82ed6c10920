// The inventory at scale, against the demo provider in a process of its own:
//  - refresh-all until the list is built and painted, beside the fast floor of the
//    same answer: a plain libcurl download (compressed when the provider is) plus
//    a simdjson DOM parse of the body;
//  - the longest gap of a 1 ms heartbeat on the user-interface thread during
//    refresh-all, refresh-one, selecting a row, scrolling to the end, a keystroke
//    in the filter, clearing it, sorting by a column header, and refreshing a
//    sorted list;
//  - refresh-one until its row is updated, beside a bare fetch of the same answer;
//  - resident memory (VmRSS, VmHWM) idle and after each refresh-all;
//  - knowing what changed: the tracker's time over the whole list with one server
//    changed and with every server changed, and a refresh-all in which every
//    server with a state changed: the heartbeat's longest gap with the events
//    page in view, and how many desktop notifications it sent (one).
// Every figure of a round is measured side by side with its floor in the same run.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_serverlist [--rounds 5]
//        [--compress auto|none] [--rate KBPS] [--changes-only] [N ...]
// (default: 10000 and 100000 servers, 5 rounds each, answers compressed when
// asked, loopback at full speed; --rate puts a line of that many kilobytes a
// second between the provider and both the program and the floor).

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include "FakeProvider.h"
#include "FastFloor.h"
#include "Heartbeat.h"
#include "ListPaints.h"
#include "NotificationService.h"
#include "PrivateBus.h"
#include "ProcessMemory.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Credentials.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "base/ProcessSettings.h"
#include "inventory/RefreshChanges.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/ServerAnswer.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerChanges.h"
#include "inventory/ServerEventModel.h"
#include "inventory/ServerListProxy.h"
#include "inventory/ServerListView.h"

namespace {

using testsupport::Heartbeat;

using bench::Stats;

bool WaitFor(const std::function<bool()>& done, int ms = 120000) {
    return testsupport::UiRecorder::waitUntil(done, ms);
}

// Runs the event loop for ms milliseconds.
void Idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QByteArray g_caFile;

double FloorMs(const QString& url) { return bench::FloorMs(url, g_caFile); }

// Refresh-all through the menu action until the list is built and painted.
struct RefreshAllRun {
    double ms = 0;
    double sortedMs = 0;  // until the rows were in the chosen order again
    qint64 stall = 0;
};
std::optional<RefreshAllRun> RefreshAll(TMain& window, const QElapsedTimer& clock,
                                        ListPaintWatch& paints, Heartbeat& beat, int servers) {
    qint64 noticed = -1;
    auto c = QObject::connect(&window, &TMain::noticePosted, [&](const QString& text) {
        if (text == QStringLiteral("全部服务器信息刷新完成")) noticed = clock.nsecsElapsed();
    });
    RefreshAllRun run;
    beat.start();
    const qint64 start = clock.nsecsElapsed();
    window.Act_RefAllServerInfo->trigger();
    // Built: the worker has reported; painted: the viewport has drawn the rows
    // since the list was last reset.
    const bool done = WaitFor([&] { return noticed >= 0 && paints.paintedAfterReset >= 0; });
    run.ms = (std::max(noticed, paints.paintedAfterReset) - start) / 1e6;
    // A sorted list shows the provider's order until the new rows are put in order.
    const ServerListProxy* proxy = window.ServerList->listProxy();
    WaitFor([&] { return !proxy->sortPending(); });
    run.sortedMs = (clock.nsecsElapsed() - start) / 1e6;
    Idle(30);
    run.stall = beat.stop();
    QObject::disconnect(c);
    testsupport::WaitForNoWorkers();
    if (!done || ServerCache.count() != servers ||
        ServerRows(window.ServerList).size() != servers) {
        std::printf("  refresh-all failed: %d lines, %d rows\n", ServerCache.count(),
                    int(ServerRows(window.ServerList).size()));
        return std::nullopt;
    }
    return run;
}

int RunSize(const QString& providerPath, int servers, int rounds, const QStringList& line) {
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    QProcess provider;
    provider.start(providerPath, QStringList{QStringLiteral("--servers"), QString::number(servers),
                                             QStringLiteral("--ready-file"), ready} +
                                     line);
    if (!WaitFor([&] { return QFile::exists(ready); }, 60000)) return 2;
    QFile f(ready);
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    SetApiEndpoint(QString::fromUtf8(lines.value(0)));
    AddTrustedCaFile(QString::fromUtf8(lines.value(1)));
    g_caFile = lines.value(1);
    ApplyTlsDefaults();

    testsupport::TempSettings settings(QStringLiteral("demo"), QStringLiteral("demo"));
    ApiUser.set(QStringLiteral("demo"));
    ApiPassword.set(QStringLiteral("demo"));
    TMain window;
    window.show();  // painting the list counts too
    WaitFor([&] { return window.isVisible(); });
    Idle(200);
    testsupport::UiRecorder recorder(&window);
    ServerListView* list = window.ServerList;
    QElapsedTimer clock;
    clock.start();
    ListPaintWatch paints(list, clock);
    Heartbeat beat;

    const qint64 idleRss = StatusKiB("VmRSS:");
    ResetPeak();
    std::printf("\n== %d servers %s(idle: VmRSS %lld KiB)\n", servers,
                qPrintable(line.join(u' ') + (line.isEmpty() ? "" : " ")), idleRss);

    // Memory first, before any floor has run in this process: idle, then after
    // each of three refresh-alls.
    std::vector<qint64> rssAfter;
    Stats stallAll;
    for (int round = 0; round < 3; ++round) {
        const auto run = RefreshAll(window, clock, paints, beat, servers);
        if (!run) return 3;
        // The old rows are freed on a pool thread: count what is left once it is done.
        QThreadPool::globalInstance()->waitForDone();
        Idle(20);
        rssAfter.push_back(StatusKiB("VmRSS:"));
        stallAll.add(double(run->stall));
    }
    const qint64 peakAfterThree = StatusKiB("VmHWM:");

    // Then refresh-all beside its floor, round by round.
    Stats floorAll, refreshAll, ratioAll;
    const QString allUrl = UrlGetAllServerInfo();
    for (int round = 0; round < rounds; ++round) {
        const double floorMs = FloorMs(allUrl);
        const auto run = RefreshAll(window, clock, paints, beat, servers);
        if (!run || floorMs <= 0) return 4;
        floorAll.add(floorMs);
        refreshAll.add(run->ms);
        ratioAll.add(run->ms / floorMs);
        stallAll.add(double(run->stall));
        std::printf(
            "  refresh-all %d: floor %7.1f ms | program %7.1f ms | ratio %.2f | stall %lld ms\n",
            round + 1, floorMs, run->ms, run->ms / floorMs, run->stall);
        std::fflush(stdout);
    }

    // Refresh-one of the last server: its line is found by index and its row
    // replaced in place.
    const QModelIndex last = ServerRows(list).last();
    const QString lastId = last.data().toString();
    Stats floorOne, refreshOne, ratioOne, stallOne;
    for (int round = 0; round < rounds; ++round) {
        const double floorMs = FloorMs(UrlStatus(lastId));
        if (floorMs <= 0) return 5;
        bool updated = false;
        auto c1 = QObject::connect(list->serverModel(), &QAbstractItemModel::dataChanged,
                                   [&] { updated = true; });
        auto c2 = QObject::connect(list->serverModel(), &QAbstractItemModel::modelReset,
                                   [&] { updated = true; });
        beat.start();
        QElapsedTimer clock;
        clock.start();
        StartRefreshOne(lastId);
        if (!WaitFor([&] { return updated; })) return 6;
        const double ms = clock.nsecsElapsed() / 1e6;
        testsupport::WaitForNoWorkers();
        Idle(20);
        const qint64 stall = beat.stop();
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        floorOne.add(floorMs);
        refreshOne.add(ms);
        ratioOne.add(ms / floorMs);
        stallOne.add(double(stall));
    }

    // Selecting rows as a user does (first, middle, last), and scrolling to the end.
    Stats stallSelect, stallScroll;
    const QList<QModelIndex> rows = ServerRows(list);
    for (int round = 0; round < rounds; ++round) {
        for (const QModelIndex& row : {rows.first(), rows[rows.size() / 2], rows.last()}) {
            list->scrollTo(row);
            Idle(30);
            beat.start();
            list->setCurrentIndex(row);
            Idle(60);
            stallSelect.add(double(beat.stop()));
        }
        list->clearSelection();
        list->scrollToTop();
        Idle(30);
        beat.start();
        list->scrollToBottom();
        Idle(60);
        stallScroll.add(double(beat.stop()));
    }

    // Filtering as the user types: each keystroke narrows the list (every server
    // id holds digits, so "1", then "12", ...), then Esc gives every row back,
    // the costliest step.
    Stats stallKey, stallClear;
    QLineEdit* filter = window.Edt_Filter;
    int shownAfterKeys = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString key : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            Idle(30);
            beat.start();
            filter->insert(key);
            Idle(60);
            stallKey.add(double(beat.stop()));
        }
        shownAfterKeys = list->listProxy()->shownServers();
        Idle(30);
        beat.start();
        filter->clear();
        Idle(60);
        stallClear.add(double(beat.stop()));
    }

    // Sorting by a header: the first click on a column for a new set of rows
    // puts them in order (on the pool above a few thousand rows); the clock
    // runs until they are shown in it. Then reversing, and the provider's order.
    Stats sortFirstStall, sortFirstMs, sortAgainStall;
    QHeaderView* header = list->header();
    const auto click = [&](int column, Stats* stall, Stats* ms) {
        Idle(30);
        beat.start();
        QElapsedTimer sorting;
        sorting.start();
        Q_EMIT header->sectionClicked(column);
        WaitFor([&] { return !list->listProxy()->sortPending(); });
        if (ms) ms->add(sorting.nsecsElapsed() / 1e6);
        Idle(60);
        stall->add(double(beat.stop()));
    };
    for (int round = 0; round < rounds; ++round) {
        for (const int column : {int(ColumnName), int(ColumnAddress)}) {
            // The same rows as a new set: no order is known for them yet.
            list->serverModel()->setTable(ServerCache.table());
            click(column, &sortFirstStall, &sortFirstMs);
            click(column, &sortAgainStall, nullptr);
            click(column, &sortAgainStall, nullptr);
        }
    }

    // Refresh-all and refresh-one while the list is sorted by name.
    Stats sortedAllStall, sortedAllMs, sortedOneStall;
    click(ColumnName, &sortAgainStall, nullptr);
    for (int round = 0; round < rounds; ++round) {
        const auto run = RefreshAll(window, clock, paints, beat, servers);
        if (!run) return 7;
        sortedAllStall.add(double(run->stall));
        sortedAllMs.add(run->sortedMs);
        Idle(30);
        beat.start();
        StartRefreshOne(lastId);
        testsupport::WaitForNoWorkers();
        Idle(60);
        sortedOneStall.add(double(beat.stop()));
    }
    click(ColumnName, &sortAgainStall, nullptr);
    click(ColumnName, &sortAgainStall, nullptr);

    const double perServer =
        double(rssAfter.size() >= 3 ? rssAfter[2] - idleRss : 0) * 1024 / servers;
    const double growth =
        rssAfter.size() >= 3 ? 100.0 * (rssAfter[2] - rssAfter[0]) / rssAfter[0] : 0;
    std::printf("-- %d servers, %d rounds: median [min-max]\n", servers, rounds);
    std::printf("  refresh-all: floor %s ms | program %s ms | ratio %s | stall (all %d) %s ms\n",
                qPrintable(floorAll.text()), qPrintable(refreshAll.text()),
                qPrintable(ratioAll.text(2)), int(stallAll.v.size()), qPrintable(stallAll.text(0)));
    std::printf("  refresh-one: floor %s ms | program %s ms | ratio %s | stall %s ms\n",
                qPrintable(floorOne.text()), qPrintable(refreshOne.text()),
                qPrintable(ratioOne.text(2)), qPrintable(stallOne.text(0)));
    std::printf("  select a row: stall %s ms | scroll to the end: stall %s ms\n",
                qPrintable(stallSelect.text(0)), qPrintable(stallScroll.text(0)));
    std::printf(
        "  filter keystroke: stall %s ms (\"123\" leaves %d rows) | Esc back to all: stall "
        "%s ms\n",
        qPrintable(stallKey.text(0)), shownAfterKeys, qPrintable(stallClear.text(0)));
    std::printf(
        "  sort, first click on a column: stall %s ms, sorted after %s ms | reverse or back to "
        "the provider's order: stall %s ms\n",
        qPrintable(sortFirstStall.text(0)), qPrintable(sortFirstMs.text()),
        qPrintable(sortAgainStall.text(0)));
    std::printf(
        "  sorted by name: refresh-all stall %s ms, in order after %s ms | refresh-one stall %s "
        "ms\n",
        qPrintable(sortedAllStall.text(0)), qPrintable(sortedAllMs.text()),
        qPrintable(sortedOneStall.text(0)));
    std::printf(
        "  memory: idle VmRSS %lld KiB | after refresh-all 1 / 3: VmRSS %lld / %lld KiB"
        " | VmHWM after 3: %lld KiB | %.0f bytes per server above idle | growth 1->3 %.1f %%\n",
        idleRss, rssAfter.empty() ? 0 : rssAfter[0], rssAfter.size() >= 3 ? rssAfter[2] : 0,
        peakAfterThree, perServer, growth);
    std::fflush(stdout);

    // Last, on a thread of its own: the two ways of reading the same body.
    Stats domMs, streamMs;
    std::unique_ptr<QThread> parser(QThread::create([&] {
        QByteArray body;
        const ApiStream whole{[&body](const char* data, size_t size) {
                                  body.append(data, qsizetype(size));
                                  return true;
                              },
                              [] { return QString(); }};
        CallApiStreaming(allUrl, whole);
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            {
                const Json doc = Json::parse(body.constBegin(), body.constEnd());
                domMs.add(clock.nsecsElapsed() / 1e6);
            }
            ReftimeClock stamps;
            clock.restart();
            const ServerListAnswer answer = ReadServerListAnswer(body, stamps);
            streamMs.add(clock.nsecsElapsed() / 1e6);
        }
    }));
    parser->start();
    while (!parser->wait(5)) QCoreApplication::processEvents();
    std::printf("  reading the body alone: document %s ms | streaming into rows, indexed %s ms\n",
                qPrintable(domMs.text()), qPrintable(streamMs.text()));
    std::fflush(stdout);

    provider.terminate();
    provider.waitForFinished(10000);
    return 0;
}

// The same servers with every state turned round: running ones stopped,
// stopped ones running; those that tell no state stay so.
Json Flipped(Json servers) {
    const struct {
        const char* type;
        const char* key;
        const char* on;
        const char* off;
    } states[] = {{"ds1", "active", "1", "0"},
                  {"vs1", "status", "online", "offline"},
                  {"vs2", "server_state", "ok", "off"},
                  {"vs3", "vmstat", "online", "offline"}};
    for (Json& record : servers)
        for (const auto& s : states) {
            if (record.value("servertype", std::string()) != s.type || !record.contains(s.key))
                continue;
            Json& state = record[s.key];
            const bool on = state.is_string() ? state.get<std::string>() == s.on
                                              : state.is_number() && state.dump() == s.on;
            state = on ? s.off : s.on;
        }
    return servers;
}

// What finding changes costs and what a refresh that changes every server does
// to the user-interface thread. Against a provider in this process, which can
// change its servers between refreshes; notifications go to a notification
// service on a bus of the bench's own.
int RunChanges(int servers, int rounds, NotificationService& service) {
    fake::FakeProvider provider;
    if (!provider.start()) return 22;
    provider.setAccount(QStringLiteral("demo"), QStringLiteral("demo"));
    provider.generateServers(servers);
    const Json before = provider.servers();
    const Json after = Flipped(before);
    testsupport::UseProvider(provider);
    testsupport::TempSettings settings(QStringLiteral("demo"), QStringLiteral("demo"));
    ForgetServerChanges();
    TMain window;
    window.show();
    WaitFor([&] { return window.isVisible(); });
    Idle(200);
    testsupport::UiRecorder recorder(&window);
    // The events page in view: its rows are painted as they come.
    window.sPageControl1->setCurrentWidget(window.sTabSheet3);
    const auto refresh = [&](Heartbeat& beat) -> qint64 {
        recorder.clear();
        beat.start();
        window.Act_RefAllServerInfo->trigger();
        if (!recorder.waitForEntry(QStringLiteral("notice:全部服务器信息刷新完成"), 120000))
            return -1;
        testsupport::WaitForNoWorkers();
        Idle(60);
        return beat.stop();
    };
    Heartbeat beat;
    std::printf("\n== changes at %d servers\n", servers);
    if (refresh(beat) < 0) return 23;  // the baseline
    const ServerTable first = ServerCache.table();

    Stats stall, sent, quiet;
    int changed = 0;
    ServerTable flipped;
    for (int round = 0; round < rounds; ++round) {
        provider.setServers(round % 2 ? before : after);
        const int calls = int(service.calls().size());
        const qint64 gap = refresh(beat);
        if (gap < 0) return 24;
        // The notification is on its way; the service has it once it arrives.
        service.waitForCalls(calls + 1, 10000);
        Idle(100);
        stall.add(double(gap));
        sent.add(double(service.calls().size() - calls));
        if (round == 0) flipped = ServerCache.table();
        // Beside it, the same refresh finding nothing changed.
        const qint64 calm = refresh(beat);
        if (calm < 0) return 26;
        quiet.add(double(calm));
    }

    // The tracker alone, on this thread, as a refresh's worker runs it.
    Stats none, one, all, step, stepStall;
    ServerTable oneChanged = first;
    oneChanged.replace(first.count() / 2, flipped.row(first.count() / 2));
    for (int round = 0; round < rounds; ++round) {
        const std::pair<const ServerTable*, Stats*> cases[] = {
            {&first, &none}, {&oneChanged, &one}, {&flipped, &all}};
        for (auto [table, stats] : cases) {
            ServerChangeTracker tracker;
            tracker.observeList(QString(), first, QDateTime::currentDateTime());
            QElapsedTimer clock;
            clock.start();
            const auto found = tracker.observeList(QString(), *table, QDateTime::currentDateTime());
            stats->add(clock.nsecsElapsed() / 1e6);
            if (table != &flipped) continue;
            changed = int(found.size());
            // The window's part of the refresh, on its thread: the events page
            // takes them, the tray counts, one notification goes.
            Idle(30);
            beat.start();
            clock.restart();
            window.ServersRefreshed(found);
            step.add(clock.nsecsElapsed() / 1e6);
            Idle(60);
            stepStall.add(double(beat.stop()));
        }
    }
    std::printf("  finding changes (worker): none %s ms | one %s ms | every server (%d) %s ms\n",
                qPrintable(none.text(2)), qPrintable(one.text(2)), changed,
                qPrintable(all.text(2)));
    std::printf(
        "  the window's step for every server changed: %s ms, stall with what follows %s ms\n",
        qPrintable(step.text(2)), qPrintable(stepStall.text(0)));
    std::printf(
        "  refresh-all, every state changed: stall %s ms (nothing changed: %s ms) | "
        "notifications each %s | events shown %d (at most %d)\n",
        qPrintable(stall.text(0)), qPrintable(quiet.text(0)), qPrintable(sent.text(0)),
        window.serverEvents()->rowCount(), int(ServerEventModel::kMostEvents));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ApplyProcessSettings();  // as the program does
    QApplication app(argc, argv);
    int rounds = 5;
    QList<int> sizes;
    QStringList line;  // how the provider answers: its coding and its line's speed
    bool changesOnly = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(3, args[++i].toInt());
        else if (args[i] == QLatin1String("--changes-only"))
            changesOnly = true;
        else if ((args[i] == QLatin1String("--compress") || args[i] == QLatin1String("--rate")) &&
                 i + 1 < args.size())
            line << args[i] << args[++i];
        else
            sizes << args[i].toInt();
    }
    if (sizes.isEmpty()) sizes = {10000, 100000};
    // The desktop's notification service, on a bus of the bench's own: the
    // window finds the session bus once for the whole run.
    PrivateBus bus;
    NotificationService service;
    if (!bus.start()) return 20;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    if (!bus.connect(QStringLiteral("service")) || !service.registerOn(QStringLiteral("service")))
        return 21;
    for (int n : sizes) {
        int rc = changesOnly ? 0 : RunSize(QStringLiteral(QUORVANE_DEMO_PROVIDER), n, rounds, line);
        if (!rc) rc = RunChanges(n, rounds, service);
        if (rc) {
            std::printf("failed at %d servers: %d\n", n, rc);
            return rc;
        }
    }
    return 0;
}
