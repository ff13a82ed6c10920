// quorvane-cli watch at 100,000 servers against the fake provider, a refresh
// every half second with a few servers switched over each time: the resident
// size of the watch after each refresh (read from /proc as the next refresh
// begins, while it is idle) and its peak so far. Flat figures mean a long run
// keeps its size.
// Run by hand: build/bench/bench_watch_memory [refreshes]

#include <signal.h>

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "DemoServers.h"
#include "FakeProvider.h"
#include "ProgramRun.h"
#include "base/SettingsFile.h"

namespace {

constexpr int kServers = 100'000;

qint64 ChildKiB(qint64 pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int refreshes = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    fake::FakeProvider provider;
    if (!provider.start()) return 1;
    provider.setAccount(QStringLiteral("bench"), QStringLiteral("pw"));
    nlohmann::ordered_json servers = fake::generatedServers(kServers);
    provider.setServers(servers);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    if (!SaveAccount(config, QStringLiteral("bench"), QStringLiteral("pw"))) return 1;

    QProcess watch;
    qint64 lines = 0;
    QObject::connect(&watch, &QProcess::readyReadStandardOutput,
                     [&] { lines += watch.readAllStandardOutput().count('\n'); });
    watch.setProcessEnvironment(testsupport::ScriptEnvironment());
    watch.setStandardErrorFile(QProcess::nullDevice());
    watch.start(QStringLiteral(QUORVANE_CLI_PATH),
                {"--config", config, "--api-base-url", provider.baseUrl(), "--api-ca-file",
                 provider.caFile(), "watch", "--json", "--interval-ms", "500"});
    if (!watch.waitForStarted(10000)) return 1;
    const qint64 pid = watch.processId();

    std::printf("%8s %10s %10s %8s\n", "refresh", "RSS MiB", "peak MiB", "lines");
    for (int k = 1; k <= refreshes; ++k) {
        // Refresh k has been answered and handled once refresh k+1 is asked for.
        if (provider.waitForRequests(k + 1, 120000) < k + 1) {
            std::puts("the watch stopped asking");
            break;
        }
        std::printf("%8d %10.1f %10.1f %8lld\n", k, ChildKiB(pid, "VmRSS:") / 1024.0,
                    ChildKiB(pid, "VmHWM:") / 1024.0, lines);
        std::fflush(stdout);
        // Ten servers switched over for the next refresh to find.
        for (int i = 0; i < 10; ++i) {
            auto& record = servers[size_t((k * 7919 + i * 104729) % kServers)];
            fake::setPowerState(record, (k + i) % 2 == 0);
        }
        provider.setServers(servers);
    }
    ::kill(pid_t(pid), SIGTERM);
    watch.waitForFinished(30000);
    std::printf("ended with exit status %d\n", watch.exitCode());
    return 0;
}
