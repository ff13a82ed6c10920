#include "app/AutoRefresh.h"

#include <QAction>
#include <QSpinBox>
#include <QTimer>

#include "api/Credentials.h"
#include "app/iMain.h"
#include "inventory/RefreshWorkers.h"

bool AutoRefreshOn = false;

namespace {
bool g_tickRefreshRunning = false;
}

int AutoRefreshMinutes(const QString& spinText) {
    bool ok = false;
    const int n = spinText.trimmed().toInt(&ok, 10);
    return ok ? n : 10;
}

void ToggleAutoRefresh(TMain& window) {
    if (AutoRefreshOn) {
        AutoRefreshOn = false;
        window.N5->setText(QStringLiteral("开始自动刷新"));
        window.ShowMsg(QStringLiteral("停止自动刷新"), true, QStringLiteral("提示"));
    } else {
        AutoRefreshOn = true;
        const int minutes = AutoRefreshMinutes(window.sDecimalSpinEdit1->cleanText());
        // The spin edit allows 1 to 120; a typed text beyond that still gives a sane timer.
        window.Timer1->setInterval(std::clamp(minutes, 1, 24 * 60) * 60 * 1000);
        window.N5->setText(QStringLiteral("停止自动刷新"));
        window.ShowMsg(QStringLiteral("自动刷新启动"), true, QStringLiteral("提示"));
    }
    if (AutoRefreshOn)
        window.Timer1->start();
    else
        window.Timer1->stop();
}

void AutoRefreshTick(TMain&) {
    if (!AutoRefreshOn || g_tickRefreshRunning) return;
    if (ApiUser.isEmpty() || ApiPassword.isEmpty()) return;
    g_tickRefreshRunning = true;
    StartRefreshAll([] { g_tickRefreshRunning = false; });
}
