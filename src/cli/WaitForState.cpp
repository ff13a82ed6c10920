/*
 * Handles --wait. WaitOptions declares --wait, --timeout and a hidden --poll-interval-ms.
 * ReadWaitPlan checks them into a WaitPlan before anything is sent. NoStateRefusal refuses servers
 * whose status is neither running nor stopped. WaitForStates polls the pending servers, each under
 * its own account, until all show the wanted state or the time runs out.
 */
#include "cli/WaitForState.h"

#include <optional>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QThread>

#include "base/StatusKinds.h"
#include "cli/Command.h"
#include "cli/Output.h"

namespace cli {
namespace {

// These names are shared by WaitOptions and ReadWaitPlan, so what is declared and what is read
// always match.
const QString kWait = QStringLiteral("wait");
const QString kTimeout = QStringLiteral("timeout");
const QString kPollInterval = QStringLiteral("poll-interval-ms");

// A whole number from 1 to max, else nothing.
std::optional<qint64> PositiveNumber(const QString& text, qint64 max) {
    bool ok = false;
    // Text such as "", "abc" or "1.5" fails to parse. "0" parses but falls below the range.
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 1 || n > max) return std::nullopt;
    return n;
}

}  // namespace

QList<QCommandLineOption> WaitOptions(bool running) {
    QCommandLineOption interval(kPollInterval);
    interval.setValueName(QStringLiteral("MS"));
    interval.setFlags(QCommandLineOption::HiddenFromHelp);
    return {QCommandLineOption(
                kWait, running ? CliText::tr("命令成功后，每 5 秒查询一次状态，等到服务器运行中。")
                               : CliText::tr("命令成功后，每 5 秒查询一次状态，等到服务器不再运行。")),
            QCommandLineOption(kTimeout, CliText::tr("--wait 最多等待的秒数（默认 300）。"),
                               QStringLiteral("SECONDS")),
            interval};
}

int ReadWaitPlan(const QCommandLineParser& parser, bool running, WaitPlan* plan) {
    *plan = WaitPlan{};
    plan->enabled = parser.isSet(kWait);
    plan->running = running;
    if (parser.isSet(kTimeout)) {
        if (!plan->enabled) {
            Err(CliText::tr("--timeout 只和 --wait 一起使用"));
            return ExitUsage;
        }
        // Up to a year: anything longer is a typing slip.
        const auto seconds = PositiveNumber(parser.value(kTimeout), 366LL * 24 * 3600);
        if (!seconds) {
            Err(CliText::tr("--timeout 要的是秒数（正整数），不是“%1”").arg(parser.value(kTimeout)));
            return ExitUsage;
        }
        plan->timeoutMs = *seconds * 1000;
    }
    if (parser.isSet(kPollInterval)) {
        // The interval is 1 to 3,600,000 ms, one hour. Unlike --timeout, it is accepted without
        // --wait.
        const auto ms = PositiveNumber(parser.value(kPollInterval), 3'600'000);
        if (!ms) {
            Err(CliText::tr("--poll-interval-ms 要的是毫秒数（正整数），不是“%1”")
                    .arg(parser.value(kPollInterval)));
            return ExitUsage;
        }
        plan->intervalMs = *ms;
    }
    return ExitDone;
}

QString NoStateRefusal(const Server& server) {
    // Only running or stopped gives a state to compare against while waiting.
    if (server.fields.image == StatusRunning || server.fields.image == StatusStopped) return {};
    return CliText::tr("服务商没有给出这台服务器的运行状态，无法等待");
}

int WaitForStates(const std::vector<ServerTarget>& servers, const WaitPlan& plan) {
    const int wanted = plan.running ? StatusRunning : StatusStopped;
    std::vector<ServerTarget> pending = servers;
    QElapsedTimer clock;
    clock.start();
    // The provider has only just taken the command: a server about to reboot
    // still shows that it runs. The first look comes after one interval, the
    // last at the end of the time allowed.
    qint64 nextRound = plan.intervalMs;
    for (;;) {
        // For example, with an interval of 5000 and a timeout of 12000, rounds start near 5000 and
        // 10000, and then at min(15000, 12000) = 12000. A pause that is already due (zero or
        // negative) means no sleep.
        const qint64 pause = qMin(nextRound, plan.timeoutMs) - clock.elapsed();
        if (pause > 0) QThread::msleep(ulong(pause));
        // From the start of this round, so a slow answer never brings two rounds
        // on top of each other.
        nextRound = clock.elapsed() + plan.intervalMs;
        for (auto it = pending.begin(); it != pending.end();) {
            Server server;
            const RequestAccountScope account(it->account);
            // A failed look-up keeps the server pending. The seconds left are rounded up, so 4001
            // ms shows as 5.
            if (FetchServer(it->id, &server) != ExitDone) {
                const qint64 left = qMax<qint64>(0, plan.timeoutMs - clock.elapsed());
                Err(it->id + QStringLiteral(": ") +
                    CliText::tr("继续等待，最多还有 %1 秒").arg((left + 999) / 1000));
                ++it;
            } else if (server.fields.image == wanted) {
                Err(it->id + QStringLiteral(": ") +
                    CliText::tr("状态已是“%1”").arg(StatusText(wanted)));
                // erase returns the next element, so the loop goes on without skipping any.
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        if (pending.empty()) return ExitDone;
        // The check comes after the round, so the round due at the time limit still looks at every
        // server.
        if (clock.elapsed() >= plan.timeoutMs) break;
    }
    for (const ServerTarget& server : pending)
        Err(server.id + QStringLiteral(": ") + CliText::tr("等了 %1 秒，状态仍不是“%2”")
                                            .arg(plan.timeoutMs / 1000)
                                            .arg(StatusText(wanted)));
    return ExitTimedOut;
}

}  // namespace cli
