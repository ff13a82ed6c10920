#include "operations/ThreadServerOperation.h"

#include <optional>

#include <QCoreApplication>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "base/Boxes.h"
#include "base/Notices.h"
#include "base/UiThread.h"
#include "base/WorkInProgress.h"

namespace {

bool ShowsNewPassword(const QString& operstr, const QString& svrtype) {
    return (operstr == QLatin1String("reinstallos") || operstr == QLatin1String("resetpwd")) &&
           svrtype == QLatin1String("vs1");
}

}  // namespace

QString OperationDisplayName(const QString& operstr) {
    static const struct {
        const char* operstr;
        const char* name;
    } kNames[] = {
        {"boot", QT_TRANSLATE_NOOP("Commands", "启动")},
        {"halt", QT_TRANSLATE_NOOP("Commands", "关闭")},
        {"reboot", QT_TRANSLATE_NOOP("Commands", "重启/启动")},
        {"resetpwd", QT_TRANSLATE_NOOP("Commands", "重置root密码")},
        {"reinstallos", QT_TRANSLATE_NOOP("Commands", "重装系统")},
    };
    for (const auto& entry : kNames)
        if (operstr == QLatin1String(entry.operstr))
            return QCoreApplication::translate("Commands", entry.name);
    // No caller sends another action; should one appear, its notices still say which.
    return operstr;
}

void ThreadServerOperation::run() {
    std::optional<RequestAccountScope> scope;
    if (account.request) scope.emplace(*account.request);
    const QString name = OperationDisplayName(operstr);
    // Only a reinstall carries data, and it always names the parameter, even empty.
    const QString url = operstr == QLatin1String("reinstallos") ? UrlReinstall(idstr, datastr)
                                                                : UrlCommand(operstr, idstr);
    const Json envelope = CallApi(url);
    endTrackedWork();

    if (!SucceededByJsonText(envelope)) {
        const QString text = QCoreApplication::translate("Commands", "操作--[%1]失败！").arg(name);
        // Read on this thread, right after the request: the reason is kept per thread.
        const QString details = RequestFailureDetails();
        // The box first: the status bar and balloon repeat it once it has been read.
        RunOnUiThread([&] { ShowBox(text, details); });
        PostNotice(text);
        return;
    }

    PostNotice(QCoreApplication::translate("Commands", "操作--[%1]成功").arg(name));
    if (ShowsNewPassword(operstr, svrtype)) {
        const QString password = PlainValueOf(envelope, "msg");
        RunOnUiThread([&] {
            ShowInputBox(QCoreApplication::translate("Commands", "提醒"),
                         QCoreApplication::translate("Commands", "请复制root密码"), password);
        });
    }
}

void StartOperation(const QString& id, const QString& operstr, const QString& svrtype,
                    const QString& datastr, const AccountOfServer& account) {
    auto* worker = new ThreadServerOperation;
    worker->idstr = id;
    worker->datastr = datastr;
    worker->operstr = operstr;
    worker->svrtype = svrtype;
    worker->account = account;
    worker->trackAs(
        Work().beginServerWork(ServerWorkKey(id, account.number), OperationDisplayName(operstr)));
    worker->start();
}
