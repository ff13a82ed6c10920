// How much memory the largest answers cost: the peak growth of the process while
// one request takes an answer that is refused for its size (250 and 300 MB, with
// and without an announced length), the largest answer accepted, and a 250 MB OS
// list. Each figure is the peak resident size during the request less the
// resident size before it (Linux: /proc/self/status, peak reset between cases).
// Run by hand: QT_QPA_PLATFORM=offscreen build/bench/bench_answers

#include <cstdio>
#include <functional>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include "DemoServers.h"
#include "FakeProvider.h"
#include "ProcessMemory.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Credentials.h"
#include "api/JsonParse.h"
#include "operations/OsList.h"

namespace {

// Each case runs in a process of its own (see main), so what one case freed
// cannot hide what the next one takes.
int g_case = -1;
int g_seen = 0;

template <typename F>
void Measure(const char* what, F&& run) {
    if (g_case != g_seen++) return;
    ResetPeak();
    const qint64 before = StatusKiB("VmRSS:");
    const QString outcome = run();
    const qint64 peak = StatusKiB("VmHWM:");
    std::printf("%-58s peak growth %6lld MiB   (%s)\n", what, (peak - before) / 1024,
                qPrintable(outcome));
    std::fflush(stdout);
}

QString Outcome(bool ok) { return ok ? QStringLiteral("accepted") : LastApiFailure(); }

// The server list's text, taken in one pass up to ApiMaxBodyBytes as the
// refresh takes it, then held whole for `check`.
bool ReadListText(const std::function<bool(const QByteArray& body)>& check) {
    QByteArray body;
    const ApiStream stream{[&body](const char* data, size_t size) {
                               body.append(data, qsizetype(size));
                               return true;
                           },
                           [&] { return check(body) ? QString() : QStringLiteral("rejected"); }};
    return CallApiStreaming(UrlGetAllServerInfo(), stream) == ApiOutcome::Succeeded;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        // Every case once, each in a fresh process.
        for (int i = 0;; ++i) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            child.start(QCoreApplication::applicationFilePath(), {QString::number(i)});
            child.waitForFinished(-1);
            if (child.exitCode() == 3) return 0;  // no such case: all done
            if (child.exitCode() != 0) return 1;
        }
    }
    g_case = QByteArray(argv[1]).toInt();
    fake::FakeProvider provider;
    if (!provider.start()) return 1;
    testsupport::UseProvider(provider);
    ApiUser.set(QStringLiteral("demo"));
    ApiPassword.set(QStringLiteral("demo"));

    // The record sizes behind the body cap: the richest kind, every key filled.
    qsizetype largest = 0;
    const auto records = fake::generatedServers(1000);
    for (const auto& r : records) largest = qMax(largest, qsizetype(r.dump().size()));
    if (g_case == 0)
        std::printf(
            "largest generated record: %lld bytes; 100,000 of them: %lld MB; cap %lld MiB\n",
            qint64(largest), qint64(largest) * 100000 / 1000000, ApiMaxBodyBytes >> 20);

    const QByteArray prefix = R"({"success":1,"msg":[)";
    for (qint64 mb : {250, 300})
        for (bool announced : {true, false}) {
            provider.setStreamedBodyFor("getallsvrinfo", prefix, " ", mb * 1000 * 1000, "]}",
                                        announced);
            const QString what = QString("refused: %1 MB server list, length %2")
                                     .arg(mb)
                                     .arg(announced ? "announced" : "not announced");
            Measure(qPrintable(what), [] {
                // As the refresh-all takes it: in one pass, up to ApiMaxBodyBytes.
                return Outcome(ReadListText([](const QByteArray&) { return true; }));
            });
        }

    // The largest answers accepted: records of the richest kind up to the cap,
    // read as a tree (the status query and commands, 8 MiB) and in one pass
    // (the server list, ApiMaxBodyBytes).
    const QByteArray record = QByteArray::fromStdString(records[2].dump()) + ',';
    const QByteArray last = QByteArray::fromStdString(records[2].dump()) + "]}";
    for (qint64 cap : {8LL * 1024 * 1024, ApiMaxBodyBytes}) {
        const qint64 count = (cap - prefix.size() - last.size()) / record.size();
        const qint64 total = prefix.size() + count * record.size() + last.size();
        provider.setStreamedBodyFor("getallsvrinfo", prefix, record, total, last, true);
        const bool tree = cap < ApiMaxBodyBytes;
        Measure(qPrintable(QString("largest accepted: %1 MB, %2 records, %3")
                               .arg(total / 1000000)
                               .arg(count + 1)
                               .arg(tree ? "as a JSON tree" : "read in one pass")),
                [tree] {
                    if (tree) {
                        const Json e = CallApi(UrlGetAllServerInfo());
                        return Outcome(e.value("success", 0) == 1);
                    }
                    const bool ok = ReadListText([](const QByteArray& body) {
                        return Json::accept(body.constData(), body.constData() + body.size());
                    });
                    return Outcome(ok);
                });
    }

    for (bool announced : {true, false}) {
        provider.setStreamedBodyFor("listos", R"({"success":1,"msg":")", "QUFB",
                                    250LL * 1000 * 1000, R"("})", announced);
        Measure(qPrintable(QString("refused: 250 MB OS list, length %1")
                               .arg(announced ? "announced" : "not announced")),
                [] {
                    QString why;
                    const QString list = GetOSList(QStringLiteral("10234"), &why);
                    return list.isEmpty() ? why : QStringLiteral("accepted");
                });
    }
    return g_case < g_seen ? 0 : 3;
}
