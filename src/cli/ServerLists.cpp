#include "cli/ServerLists.h"

#include <QEventLoop>
#include <QThread>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "base/AccountsFile.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/Provider.h"

namespace cli {

bool LoadEveryAccount(std::vector<ListFetch>* fetches, int* worst) {
    const QList<AccountEntry> accounts = LoadAccounts(SettingsPath());
    if (accounts.isEmpty()) {
        Err(CliText::tr("请设置账号信息（quorvane-cli account set）"));
        return false;
    }
    for (const AccountEntry& account : accounts) {
        ListFetch fetch;
        fetch.account = account.name;
        if (LoadAccount(account, &fetch.credentials))
            fetches->push_back(std::move(fetch));
        else
            *worst = qMax(*worst, int(ExitUsage));
    }
    return true;
}

void FetchServerList(ListFetch* fetch, const std::atomic<bool>* cancel) {
    // Read while it arrives, as the window reads it: the rows are built during
    // the download and the answer's text is never held whole.
    ReftimeClock clock;
    ServerListReader reader(clock);
    const ApiStream stream{
        [&reader](const char* data, size_t size) { return reader.feed(data, size); },
        [&] {
            fetch->answer = reader.finish();
            return reader.failure();
        }};
    const bool read =
        CallApiStreaming(UrlGetAllServerInfo(), stream, cancel) == ApiOutcome::Succeeded;
    if (read && fetch->answer.succeeded) {
        fetch->exitCode = ExitDone;
        return;
    }
    // "The API reported an error" only when it did: a provider that was never
    // reached, or whose answer could not be read, reported nothing.
    fetch->failure = FailureLine(LastApiFailure().isEmpty() ? CliText::tr("api反馈错误")
                                                            : CliText::tr("无法取得服务器列表"));
    fetch->exitCode = ExitOfFailedRequest();
}

void FetchServerLists(std::vector<ListFetch>* fetches, const std::atomic<bool>* cancel) {
    // The threads' notices are shown through this thread, which keeps taking
    // them until every thread has ended.
    QEventLoop loop;
    int running = int(fetches->size());
    for (ListFetch& fetch : *fetches) {
        QThread* thread = QThread::create([&fetch, cancel] {
            const RequestAccountScope scope(fetch.credentials);
            FetchServerList(&fetch, cancel);
        });
        QObject::connect(thread, &QThread::finished, &loop, [&loop, &running, thread] {
            thread->wait();  // it has only its ending left
            delete thread;
            if (--running == 0) loop.quit();
        });
        thread->start();
    }
    if (running > 0) loop.exec();
}

}  // namespace cli
