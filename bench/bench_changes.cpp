// What finding the changes of a refresh costs at 100,000 servers, beside the
// floor of a plain pass over the same rows (each row's key bytes and state read).
// Five runs of each case: the median and the range, in milliseconds.
// Run by hand: build/bench/bench_changes

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "DemoServers.h"
#include "inventory/ServerAnswer.h"
#include "inventory/ServerChanges.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr int kServers = 100'000;
constexpr int kRuns = 5;

ServerTable TableOf(const Json& records) {
    const std::string body = Json{{"success", 1}, {"msg", records}}.dump();
    ReftimeClock clock;
    ServerListAnswer answer = ReadServerListAnswer(QByteArrayView(body.data(), qsizetype(body.size())), clock);
    Q_ASSERT(answer.succeeded);
    return std::move(answer.table);
}

struct Figures {
    double median, low, high;
};

Figures Measure(const std::function<double()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) ms.push_back(run());
    std::sort(ms.begin(), ms.end());
    return {ms[kRuns / 2], ms.front(), ms.back()};
}

// A pass that reads what every comparison must read: each row's state and
// the bytes of its key (which live with the row's record, one allocation a row).
double Floor(const ServerTable& table) {
    QElapsedTimer clock;
    clock.start();
    qint64 sum = 0;
    for (int i = 0; i < table.count(); ++i) {
        const ServerRow& row = table.row(i);
        sum += row.image();
        for (char c : row.key()) sum += c;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (sum == 42) std::puts("");  // keeps the pass from being optimised away
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const Json base = fake::generatedServers(kServers);

    // The same servers, 100 of them switched over.
    Json flipped = base;
    for (int i = 0; i < kServers; i += kServers / 100) fake::setPowerState(flipped[size_t(i)], i % 2);
    // The same servers in another order, 100 switched over.
    Json shuffled = flipped;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // 1,000 gone from the middle, 1,000 new at the end.
    Json churned = Json::array();
    for (size_t i = 0; i < base.size(); ++i)
        if (i < 50'000 || i >= 51'000) churned.push_back(base[i]);
    const Json extra = fake::generatedServers(kServers + 1'000);
    for (size_t i = kServers; i < extra.size(); ++i) churned.push_back(extra[i]);

    const ServerTable before = TableOf(base);
    const struct {
        const char* what;
        ServerTable after;
    } cases[] = {{"same order, 100 switched", TableOf(flipped)},
                 {"another order, 100 switched", TableOf(shuffled)},
                 {"1,000 gone, 1,000 new", TableOf(churned)},
                 {"nothing changed", TableOf(base)}};

    std::printf("%-32s %22s %22s %8s\n", "100,000 servers", "changes found (ms)",
                "plain pass (ms)", "changes");
    for (const auto& c : cases) {
        size_t found = 0;
        const Figures tracker = Measure([&] {
            ServerChangeTracker t;
            t.observeList({}, before, QDateTime::currentDateTime());
            const QDateTime at = QDateTime::currentDateTime();
            QElapsedTimer clock;
            clock.start();
            found = t.observeList({}, c.after, at).size();
            return double(clock.nsecsElapsed()) / 1e6;
        });
        const Figures floor = Measure([&] { return Floor(c.after); });
        std::printf("%-32s %6.2f (%5.2f-%5.2f)    %6.2f (%5.2f-%5.2f)    %6zu\n", c.what,
                    tracker.median, tracker.low, tracker.high, floor.median, floor.low,
                    floor.high, found);
    }
    return 0;
}
