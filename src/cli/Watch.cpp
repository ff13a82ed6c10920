/*
 * Runs the watch command: it reads the interval and output options, loads one account or every
 * account, then fetches each account's server list once per round. Each list goes to a
 * ServerChangeTracker, which compares it with that account's previous list and returns the
 * changes. Changes go to standard output as text lines or JSON Lines, and can also go into one
 * desktop notification per round; fetch failures and the first-list notice go to standard error. A
 * stop signal sets a shared cancel flag, which FetchServerLists also reads, and quits the pause
 * between rounds. Before returning, the command waits up to five seconds for notifications still
 * pending.
 */
#include "cli/Watch.h"

#include <atomic>
#include <memory>
#include <optional>

#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "api/ReadKinds.h"
#include "base/DesktopNotifier.h"
#include "cli/Output.h"
#include "cli/Provider.h"
#include "cli/ServerLists.h"
#include "cli/StopSignals.h"
#include "inventory/ServerChanges.h"

namespace cli {
namespace {

const QString kInterval = QStringLiteral("interval");
const QString kIntervalMs = QStringLiteral("interval-ms");
const QString kJson = QStringLiteral("json");
const QString kNotify = QStringLiteral("notify");
const QString kAllAccounts = QStringLiteral("all-accounts");

constexpr qint64 kDefaultSeconds = 60;
// Asking more often than this only loads the provider: a large account's list
// takes seconds to come.
constexpr qint64 kFewestSeconds = 10;
// One week is 604800 seconds. The --interval-ms bound is this times 1000, which is 604800000 ms.
constexpr qint64 kMostSeconds = 7 * 24 * 3600;

// A whole number from min to max, else nothing.
std::optional<qint64> NumberIn(const QString& text, qint64 min, qint64 max) {
    bool ok = false;
    // Text that is not an integer sets ok to false. For example, "abc" is rejected, and so is "5"
    // against a minimum of 10.
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < min || n > max) return std::nullopt;
    return n;
}

// An unknown state becomes JSON null; a known one becomes "running" or "stopped".
Json StateJson(const std::optional<bool>& running) {
    if (!running) return nullptr;
    return *running ? "running" : "stopped";
}

const char* ChangeWord(ServerChangeKind what) {
    switch (what) {
        case ServerChangeKind::Stopped:
            return "stopped";
        case ServerChangeKind::Started:
            return "started";
        case ServerChangeKind::Appeared:
            return "appeared";
        case ServerChangeKind::Gone:
            return "gone";
    }
    // Only a value outside the four enumerators gets here, and it yields an empty word.
    return "";
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// One JSON Lines record: the texts exact, the time with its offset.
QByteArray JsonLine(const ServerChange& change, bool withAccount) {
    Json line = Json::object();
    line["time"] = Utf8(change.time.toString(Qt::ISODate));
    // In single-account mode the field is still written, as null, so every line has the same keys.
    line["account"] = withAccount ? Json(Utf8(change.account)) : Json(nullptr);
    line["id"] = Utf8(change.id);
    line["kind"] = Utf8(change.kind);
    line["name"] = Utf8(change.name);
    line["from"] = StateJson(change.from);
    line["to"] = StateJson(change.to);
    line["change"] = ChangeWord(change.what);
    // An indent of -1 keeps the record on one line. Invalid UTF-8 in a name is replaced with
    // U+FFFD instead of throwing.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size())) + '\n';
}

QString HumanLine(const ServerChange& change) {
    // The time is local and to the second, with no offset, unlike the JSON record.
    return change.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ") +
           ChangeTexts::LineWithAccount(change);
}

}  // namespace

Watch::Watch() {
    name = QStringLiteral("watch");
    description = CliText::tr("一直查看服务器列表，报告停止、开始运行、新出现和不在了的服务器。");
    QCommandLineOption intervalMs(kIntervalMs);
    intervalMs.setValueName(QStringLiteral("MS"));
    // Tests need refreshes closer together than a user should ask for.
    intervalMs.setFlags(QCommandLineOption::HiddenFromHelp);
    options << QCommandLineOption(kInterval,
                                  CliText::tr("每隔这么多秒查看一次（默认 60，至少 10）。"),
                                  QStringLiteral("SECONDS"))
            << intervalMs
            << QCommandLineOption(kJson, CliText::tr("每个变化写成一行 JSON（JSON Lines）。"))
            << QCommandLineOption(kNotify,
                                  CliText::tr("有变化时也发出桌面通知（每次查看最多一条）。"))
            << QCommandLineOption(kAllAccounts,
                                  CliText::tr("查看每个账号的服务器（同时向服务商询问）。"));
}

int Watch::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;

    // Without options, rounds start 60000 ms apart.
    qint64 intervalMs = kDefaultSeconds * 1000;
    if (parser->isSet(kInterval)) {
        // For example, "30" gives 30000 ms, while "5" or "30s" ends the command with a usage
        // error.
        const auto seconds = NumberIn(parser->value(kInterval), kFewestSeconds, kMostSeconds);
        if (!seconds) {
            Err(CliText::tr("--interval 要的是 %1 到 %2 之间的秒数，不是“%3”")
                    .arg(kFewestSeconds)
                    .arg(kMostSeconds)
                    .arg(parser->value(kInterval)));
            return ExitUsage;
        }
        intervalMs = *seconds * 1000;
    }
    // This is checked after --interval, so when both are given the millisecond value wins.
    if (parser->isSet(kIntervalMs)) {
        const auto ms = NumberIn(parser->value(kIntervalMs), 1, kMostSeconds * 1000);
        if (!ms) {
            Err(CliText::tr("--interval-ms 要的是毫秒数（正整数），不是“%1”")
                    .arg(parser->value(kIntervalMs)));
            return ExitUsage;
        }
        intervalMs = *ms;
    }
    const bool json = parser->isSet(kJson);
    const bool allAccounts = parser->isSet(kAllAccounts);

    std::vector<ListFetch> accounts;
    int worst = ExitDone;
    if (allAccounts) {
        if (!LoadEveryAccount(&accounts, &worst)) return ExitUsage;
        // LoadEveryAccount has put its worst result in worst; with no account loaded there is
        // nothing to watch.
        if (accounts.empty()) return worst;
    } else {
        if (!LoadAccount()) return ExitUsage;
        accounts.emplace_back();
        // A single account has no name, so its tracker key and its account field stay empty.
        accounts.back().credentials = AccountOfRequests();
    }

    StopSignals stop;
    if (!stop.install()) return ExitUsage;
    std::atomic<bool> cancel{false};
    // This is set only while a pause runs, so the stop handler quits that loop and no other.
    QEventLoop* waiting = nullptr;
    QObject::connect(&stop, &StopSignals::stopAsked, [&] {
        cancel = true;
        if (waiting) waiting->quit();
    });

    std::unique_ptr<DesktopNotifier> notifier;
    if (parser->isSet(kNotify)) {
        notifier = std::make_unique<DesktopNotifier>();
        // Said once until a notification gets through again: a desktop that is
        // gone would otherwise fill the log with the same line.
        auto failing = std::make_shared<bool>(false);
        QObject::connect(notifier.get(), &DesktopNotifier::failed, [failing](const QString& why) {
            // std::exchange returns the previous flag, so only the first failure after a success
            // is printed.
            if (std::exchange(*failing, true)) return;
            Err(CliText::tr("无法发出桌面通知：%1").arg(why));
        });
        QObject::connect(notifier.get(), &DesktopNotifier::shown, [failing] { *failing = false; });
    }

    ServerChangeTracker tracker;
    QElapsedTimer clock;
    clock.start();
    while (!cancel) {
        // The time is taken before the fetch, so the pause counts the fetch. With 60000 ms and an
        // 8000 ms fetch the pause is 52000 ms; a fetch longer than the interval starts the next
        // round at once.
        const qint64 started = clock.elapsed();
        // Each round fetches into a copy, so accounts keeps only the credentials and no answers
        // carry over between rounds.
        std::vector<ListFetch> fetches = accounts;
        FetchServerLists(&fetches, &cancel);
        // A stop during the fetch drops this round's answers without printing anything.
        if (cancel) break;
        const QDateTime at = QDateTime::currentDateTime();
        std::vector<ServerChange> changes;
        int largest = 0;
        for (ListFetch& fetch : fetches) {
            const QString account = allAccounts ? fetch.account : QString();
            if (fetch.exitCode != ExitDone) {
                // The watch goes on: the next refresh may well get through.
                Err(allAccounts ? CliText::tr("账号“%1”：%2").arg(fetch.account, fetch.failure)
                                : fetch.failure);
                // The tracker is not called for a failed account, so its earlier list stays as the
                // one the next good answer is compared with.
                continue;
            }
            const ServerTable& table = fetch.answer.table;
            largest = qMax(largest, table.count());
            // This is read before observeList records the list, so the notice appears once for
            // each account's first successful answer.
            const bool first = !tracker.hasBaseline(account);
            std::vector<ServerChange> found = tracker.observeList(account, table, at);
            if (first) {
                const QString said = CliText::tr("已记下 %n 台服务器的状态，之后有变化就报告",
                                                 nullptr, table.count());
                Err(allAccounts ? CliText::tr("账号“%1”：%2").arg(fetch.account, said) : said);
            }
            changes.insert(changes.end(), std::make_move_iterator(found.begin()),
                           std::make_move_iterator(found.end()));
        }
        fetches.clear();
        for (const ServerChange& change : changes) {
            if (json)
                OutRaw(JsonLine(change, allAccounts));
            else
                Out(HumanLine(change));
        }
        // Flushing makes each round's lines reach a pipe as soon as the round ends.
        std::fflush(stdout);
        if (notifier && !changes.empty())
            notifier->notify(ChangeTexts::NotificationTitle(),
                             ChangeTexts::NotificationBody(changes));
        changes.clear();
        // The last list's rows stay as the baseline; the ones before it are
        // freed, and a large account's pages go back to the system.
        if (largest >= kLargeServerTable) ReturnFreedMemory();

        // A stop during the fetch or printing skips the pause, and the while condition then ends
        // the loop.
        const qint64 pause = started + intervalMs - clock.elapsed();
        if (cancel || pause <= 0) continue;
        QEventLoop wait;
        QTimer::singleShot(pause, &wait, &QEventLoop::quit);
        waiting = &wait;
        // This returns when the timer fires or the stop handler calls quit.
        wait.exec();
        waiting = nullptr;
    }
    // A notification already sent reaches the desktop before the run ends.
    if (notifier && notifier->pending()) {
        QEventLoop wait;
        // The wait is capped at 5000 ms, so a desktop that never answers cannot hold the exit.
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        // Every answer, shown or failed, checks again, and the wait ends when nothing is left
        // pending.
        QObject::connect(notifier.get(), &DesktopNotifier::shown, &wait, [&] {
            if (!notifier->pending()) wait.quit();
        });
        QObject::connect(notifier.get(), &DesktopNotifier::failed, &wait, [&] {
            if (!notifier->pending()) wait.quit();
        });
        wait.exec();
    }
    // Fetch failures and a stop both still end the command with ExitDone.
    return ExitDone;
}

}  // namespace cli
