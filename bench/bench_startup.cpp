// Start-up to the first painted window, beside bare Qt Widgets windows, in one
// run: rounds of fresh processes (a bare window without text, the bare window
// showing one line of Chinese, the program; each round starts with another, so
// that none always goes first), each timed from its launch to its report of
// the first paint. The program then reports the longest step of its
// user-interface thread in the two seconds after that paint (a 1 ms heartbeat).
// Prints every round side by side, the median and range of each, and the
// budgets: the program's start-up within 1.3 times the window with Chinese, its
// longest step within one frame (16 ms).
//
// The program starts with an account in its settings file, so no prompt comes
// before its window, and with settings and state in a folder of its own.
//
// Run: build/bench/bench_startup [--rounds 5]
// Under a display of its own: without DISPLAY it starts Xvfb for the run; and
// on a session bus: without one it starts a private bus, as a desktop has one.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct Figures {
    double median = 0, low = 0, high = 0;
};

Figures Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

struct Run {
    double paintMs = -1;    // from launch to the first paint; negative when it failed
    double longestMs = -1;  // the longest step after it, when the child reports one
};

Run RunOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    Run run;
    QByteArray out;
    while (!out.contains("painted\n")) {
        if (!child.waitForReadyRead(10000)) break;
        out += child.readAllStandardOutput();
    }
    if (out.contains("painted\n")) run.paintMs = clock.nsecsElapsed() / 1e6;
    if (!child.waitForFinished(10000)) child.kill();
    out += child.readAllStandardOutput();
    const int at = out.indexOf("longest ");
    if (at >= 0) {
        const QByteArray rest = out.mid(at + 8);
        run.longestMs = rest.left(rest.indexOf('\n')).toDouble();
    }
    if (run.paintMs < 0)
        std::fprintf(stderr, "%s did not report a paint: %s\n", qPrintable(program),
                     child.readAllStandardError().constData());
    return run;
}

// A helper process (Xvfb, dbus-daemon) that prints where it listens on its
// first line; empty when it did not start.
QString StartHelper(QProcess& helper, const QString& program, const QStringList& args) {
    helper.start(program, args);
    if (!helper.waitForReadyRead(10000)) return {};
    return QString::fromLatin1(helper.readLine().trimmed());
}

void Stop(QProcess& helper) {
    if (helper.state() == QProcess::NotRunning) return;
    helper.terminate();
    if (!helper.waitForFinished(3000)) helper.kill();
}

void PrintRow(const char* name, const std::vector<double>& values) {
    std::printf("  %-28s", name);
    for (double v : values) std::printf(" %7.1f", v);
    const Figures f = Of(values);
    std::printf("   %7.1f   %6.1f - %6.1f\n", f.median, f.low, f.high);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int rounds = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rounds")) rounds = std::max(1, args[i + 1].toInt());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess xvfb;
    if (env.value(QStringLiteral("DISPLAY")).isEmpty()) {
        const QString display = StartHelper(
            xvfb, QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (display.isEmpty()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        // Xvfb names its display a moment before it takes connections there;
        // -noreset keeps it from restarting each time the last window closes.
        QThread::msleep(500);
    }
    QProcess bus;
    if (env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        const QString address =
            StartHelper(bus, QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--config-file=" QUORVANE_SESSION_BUS_CONFIG),
                         QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (address.isEmpty()) {
            std::fprintf(stderr, "dbus-daemon did not start\n");
            Stop(xvfb);
            return 1;
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QTemporaryDir home;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    const QString config = home.filePath(QStringLiteral("config.ini"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write("[config]\r\nusr=ZGVtbw==\r\npwd=ZGVtbw==\r\n");  // demo / demo
    }

    const QString dir = QCoreApplication::applicationDirPath();
    const QString bare = dir + QStringLiteral("/startup_bare");
    const QString program = dir + QStringLiteral("/startup_program");
    const QStringList programArgs = {QStringLiteral("--config"), config};
    const QStringList withText = {QStringLiteral("--text")};

    // One round to fill the caches, not counted.
    RunOnce(bare, {}, env);
    RunOnce(bare, withText, env);
    RunOnce(program, programArgs, env);
    std::vector<double> bareMs, textMs, programMs, stepMs;
    bool failed = false;
    for (int i = 0; i < rounds && !failed; ++i) {
        // Each round starts with a different side, so that none always goes first.
        for (int k = 0; k < 3 && !failed; ++k) {
            const int side = (i + k) % 3;
            const Run run = side == 0   ? RunOnce(bare, {}, env)
                            : side == 1 ? RunOnce(bare, withText, env)
                                        : RunOnce(program, programArgs, env);
            failed = run.paintMs < 0 || (side == 2 && run.longestMs < 0);
            (side == 0 ? bareMs : side == 1 ? textMs : programMs).push_back(run.paintMs);
            if (side == 2) stepMs.push_back(run.longestMs);
        }
    }
    Stop(bus);
    Stop(xvfb);
    if (failed) return 1;

    std::printf("start-up to the first painted window, %d rounds, in ms\n  %-28s", rounds, "");
    for (int i = 1; i <= rounds; ++i) std::printf("   run %d", i);
    std::printf("    median   range\n");
    PrintRow("bare Qt window", bareMs);
    PrintRow("bare window, one CJK line", textMs);
    PrintRow("Quorvane", programMs);
    PrintRow("Quorvane, longest step after", stepMs);
    const double p = Of(programMs).median, b = Of(bareMs).median, t = Of(textMs).median;
    const double step = Of(stepMs).median;
    std::printf(
        "  start-up: %.2f times the bare window, %.2f times the one with Chinese "
        "(budget 1.30): %s\n",
        p / b, p / t, p / t <= 1.3 ? "within" : "OVER");
    std::printf(
        "  longest step in the first 2 s after the paint: median %.1f ms "
        "(budget 16): %s\n",
        step, step <= 16 ? "within" : "OVER");
    return 0;
}
