#include "base/Keyring.h"

#include <atomic>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#ifdef QUORVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

#include <qt6keychain/keychain.h>

#include "base/InputHold.h"

namespace {

const QString kService = QStringLiteral("quorvane");
// Long enough for the keyring to ask the user to unlock it, short enough that a
// keyring that never answers does not look like a hung program.
int g_timeoutMs = 20000;
std::atomic<int> g_probesWaiting{0};

// The keyring's own words are English; say what they mean first.
QString Explain(QKeychain::Error code, const QString& detail) {
    QString text;
    switch (code) {
        case QKeychain::AccessDeniedByUser:
            text = QCoreApplication::translate("Keyring", "访问钥匙串被拒绝");
            break;
        case QKeychain::AccessDenied:
            text = QCoreApplication::translate("Keyring", "钥匙串拒绝访问，可能已锁定");
            break;
        case QKeychain::NoBackendAvailable:
            text = QCoreApplication::translate("Keyring", "没有可用的系统钥匙串服务");
            break;
        default:
            text = QCoreApplication::translate("Keyring", "系统钥匙串出错");
            break;
    }
    if (detail.isEmpty()) return text;
    return QCoreApplication::translate("Keyring", "%1（系统的说明：%2）").arg(text, detail);
}

KeyringAnswer Run(QKeychain::Job* job) {
    KeyringAnswer answer;
    answer.error = QCoreApplication::translate("Keyring", "系统钥匙串在 %1 秒内没有应答")
                       .arg((g_timeoutMs + 999) / 1000);
    QEventLoop loop;
    bool finished = false;
    // Connected to the loop: a job that answers after the wait was given up
    // reaches nothing (it deletes itself when it ends).
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        switch (j->error()) {
            case QKeychain::NoError:
                answer.outcome = KeyringAnswer::Done;
                answer.error.clear();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
                    answer.password = read->textData();
                break;
            case QKeychain::EntryNotFound:
                answer.outcome = KeyringAnswer::NotFound;
                answer.error.clear();
                break;
            default:
                answer.outcome = KeyringAnswer::Failed;
                answer.error = Explain(j->error(), j->errorString());
                break;
        }
        loop.quit();
    });
    QTimer::singleShot(g_timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!finished) {
        // The window repaints but takes no input meanwhile; show that it is busy.
        const BusyPointer busy;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return answer;
}

}  // namespace

bool KeyringReachable(QString* why) {
#ifdef QUORVANE_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (why)
            *why = QCoreApplication::translate(
                "Keyring", "没有可用的桌面会话总线（D-Bus），无法使用系统钥匙串");
        return false;
    }
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    QDBusConnectionInterface* bus_ = bus.interface();
    if (bus_ && (bus_->isServiceRegistered(secrets).value() ||
                 bus_->activatableServiceNames().value().contains(secrets)))
        return true;
    if (why)
        *why = QCoreApplication::translate("Keyring",
                                           "没有找到系统钥匙串服务（如 GNOME 钥匙串或 KWallet）");
    return false;
#else
    Q_UNUSED(why);
    return true;
#endif
}

void AskKeyringReachable(QObject* context,
                         std::function<void(bool reachable, const QString& why)> answer) {
    struct Reach {
        bool reachable = false;
        QString why;
    };
    auto reach = std::make_shared<Reach>();
    // Whichever comes first, the bus's answer or the end of the wait, is passed on.
    auto once = std::make_shared<decltype(answer)>(std::move(answer));
    const auto tell = [once](bool reachable, const QString& why) {
        if (auto pass = std::exchange(*once, nullptr)) pass(reachable, why);
    };
    // Connecting to a bus that takes the connection but never answers blocks for
    // as long as it stays silent; a thread of its own may wait that long. It is
    // left to end on its own, even after the window has gone.
    ++g_probesWaiting;
    QThread* probe = QThread::create([reach] {
        reach->reachable = KeyringReachable(&reach->why);
        --g_probesWaiting;
    });
    QObject::connect(probe, &QThread::finished, context,
                     [reach, tell] { tell(reach->reachable, reach->why); });
    QObject::connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    const int waitMs = g_timeoutMs;
    QTimer::singleShot(waitMs, context, [tell, waitMs] {
        tell(false, QCoreApplication::translate("Keyring", "系统钥匙串在 %1 秒内没有应答")
                        .arg((waitMs + 999) / 1000));
    });
    probe->start();
}

bool KeyringProbeWaiting() { return g_probesWaiting.load() > 0; }

KeyringAnswer KeyringReadPassword(const QString& user) {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(user);
    return Run(job);
}

KeyringAnswer KeyringWritePassword(const QString& user, const QString& password) {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(user);
    job->setTextData(password);
    return Run(job);
}

KeyringAnswer KeyringDeletePassword(const QString& user) {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(user);
    return Run(job);
}

int KeyringTimeoutMs() { return g_timeoutMs; }
void SetKeyringTimeoutMs(int ms) { g_timeoutMs = ms; }
