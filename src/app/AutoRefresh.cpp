/*
 * Switches the periodic refresh on and off and runs a refresh on each timer tick. AutoRefreshOn
 * records the switch. g_tickRefreshRunning stays true from a tick's StartRefreshAll until its
 * completion callback, so ticks that arrive meanwhile are dropped rather than stacked.
 */
#include "app/AutoRefresh.h"

#include <QAction>
#include <QCoreApplication>
#include <QSpinBox>
#include <QTimer>

#include "api/Credentials.h"
#include "base/Notices.h"
#include "base/TextContexts.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/ServerAccounts.h"

bool AutoRefreshOn = false;

namespace {
bool g_tickRefreshRunning = false;
}

int AutoRefreshMinutes(const QString& spinText) {
    bool ok = false;
    const int n = spinText.trimmed().toInt(&ok, 10);
    // Text that is not a whole number, such as an empty field, falls back to 10 minutes.
    return ok ? n : 10;
}

void ToggleAutoRefresh(const AutoRefreshControls& c) {
    if (AutoRefreshOn) {
        AutoRefreshOn = false;
        c.entry->setText(QCoreApplication::translate("TMain", "开始自动刷新"));
        PostNotice(Notices::tr("停止自动刷新"));
    } else {
        AutoRefreshOn = true;
        const int minutes = AutoRefreshMinutes(c.minutes->cleanText());
        // The spin edit allows 1 to 120; a typed text beyond that still gives a sane timer.
        c.timer->setInterval(std::clamp(minutes, 1, 24 * 60) * 60 * 1000);
        c.entry->setText(QCoreApplication::translate("TMain", "停止自动刷新"));
        PostNotice(Notices::tr("自动刷新启动"));
    }
    if (AutoRefreshOn)
        c.timer->start();
    else
        c.timer->stop();
}

void AutoRefreshTick() {
    if (!AutoRefreshOn || g_tickRefreshRunning) return;
    // With no account set, the flag stays false, and a later tick tries again.
    if (!AnyAccountSet()) return;
    g_tickRefreshRunning = true;
    StartRefreshAll([] { g_tickRefreshRunning = false; });
}

bool AutoRefreshTickRunning() { return g_tickRefreshRunning; }
