// Start-up to the first painted window, beside a bare Qt Widgets window, in one
// run: rounds of fresh processes (the bare window, the bare window showing one
// line of Chinese, the program; each round starts with another, so that none
// always goes first), each timed from its launch to its report of the first
// paint. Prints the median and range of each and the ratios of the medians. The program starts with an account in its settings file, so no
// prompt comes before its window, and with settings and state in a folder of
// its own.
//
// Run: build/bench/bench_startup [--rounds 11]
// Under a display of its own: without DISPLAY it starts Xvfb for the run.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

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

// Milliseconds from launch to the child's "painted"; negative when it failed.
double TimeToFirstPaint(const QString& program, const QStringList& args,
                        const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    QByteArray out;
    while (!out.contains("painted\n")) {
        if (!child.waitForReadyRead(10000)) break;
        out += child.readAllStandardOutput();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    const bool painted = out.contains("painted\n");
    if (!child.waitForFinished(5000)) child.kill();
    if (!painted)
        std::fprintf(stderr, "%s did not report a paint: %s\n", qPrintable(program),
                     child.readAllStandardError().constData());
    return painted ? ms : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int rounds = 11;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rounds")) rounds = std::max(1, args[i + 1].toInt());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess xvfb;
    if (env.value(QStringLiteral("DISPLAY")).isEmpty()) {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1280x1024x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                            QStringLiteral("-noreset")});
        if (!xvfb.waitForReadyRead(10000)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        const QString display = QString::fromLatin1(xvfb.readLine().trimmed());
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        // Xvfb names its display a moment before it takes connections there;
        // -noreset keeps it from restarting each time the last window closes.
        QThread::msleep(500);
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

    // One round to fill the caches, not counted.
    const QStringList withText = {QStringLiteral("--text")};
    TimeToFirstPaint(bare, {}, env);
    TimeToFirstPaint(bare, withText, env);
    TimeToFirstPaint(program, programArgs, env);
    std::vector<double> bareMs, textMs, programMs;
    for (int i = 0; i < rounds; ++i) {
        // Each round starts with a different side, so that none always goes first.
        for (int k = 0; k < 3; ++k) {
            const int side = (i + k) % 3;
            const double ms = side == 0   ? TimeToFirstPaint(bare, {}, env)
                              : side == 1 ? TimeToFirstPaint(bare, withText, env)
                                          : TimeToFirstPaint(program, programArgs, env);
            if (ms < 0) return 1;
            (side == 0 ? bareMs : side == 1 ? textMs : programMs).push_back(ms);
        }
    }
    const Figures b = Of(bareMs), t = Of(textMs), p = Of(programMs);
    std::printf("start-up to the first painted window, %d rounds\n", rounds);
    std::printf("  bare Qt window            median %7.1f ms  range %6.1f - %6.1f\n", b.median,
                b.low, b.high);
    std::printf("  bare window, one CJK line median %7.1f ms  range %6.1f - %6.1f\n", t.median,
                t.low, t.high);
    std::printf("  Quorvane                  median %7.1f ms  range %6.1f - %6.1f\n", p.median,
                p.low, p.high);
    std::printf("  ratio to the bare window %.2f (budget 1.30), to the one with text %.2f\n",
                p.median / b.median, p.median / t.median);
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(3000);
    }
    return 0;
}
