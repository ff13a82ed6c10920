// Renders the main window and the reinstall dialog against the demo provider
// into PNG files, for the README and for looking at the program as a user would.
// Run under a display (e.g. xvfb-run): quorvane-screenshots OUTPUT_DIR [--all]
// Without --all only the shots the README shows are written, so regenerating
// docs/ leaves nothing unreferenced behind; --all adds the states worth a look
// when the look changes (the dark look's own paint, the settings at scale 2).
// The shots at scale 2 come from a second run of this program that it starts
// itself, on a screen of its own (1600 x 1000 pixels, no display needed).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTabWidget>
#include <QTimer>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/AccountSettings.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/SettingsFile.h"
#include "inventory/RefreshChanges.h"
#include "base/Translations.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

namespace {

bool g_allShots = false;

// The notices that end a refresh, in the language the shots are taken in.
QString AllDoneNotice() {
    return QStringLiteral("notice:") +
           QCoreApplication::translate("ThreadGetAllServerInfo", "全部服务器信息刷新完成");
}
QString OneDoneNotice() {
    return QStringLiteral("notice:") +
           QCoreApplication::translate("ThreadGetOneServerInfo", "操作--[刷新]成功");
}

// The shots only a reviewer of the look needs.
bool ReviewOnly(const QString& path) {
    static const QStringList names = {
        QStringLiteral("screenshot-list.png"),          QStringLiteral("screenshot-dark-settings.png"),
        QStringLiteral("screenshot-dark-refreshing.png"), QStringLiteral("screenshot-dark-busy.png"),
        QStringLiteral("screenshot-dark-reinstall.png"), QStringLiteral("screenshot-scale2-settings.png"),
        QStringLiteral("screenshot-settings-accounts.png")};
    return names.contains(QFileInfo(path).fileName());
}

bool Save(QWidget* w, const QString& path) {
    if (!g_allShots && ReviewOnly(path)) return true;
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

void SelectFirstOf(TMain& window, int group) {
    for (const QModelIndex& row : ServerRows(window.ServerList))
        if (row.data(RowGroupRole).toInt() == group) {
            window.ServerList->setCurrentIndex(row);
            return;
        }
}

// A second account's servers: cloud servers, "+" running, "-" stopped.
fake::Json WorkServers(const QString& states) {
    fake::Json records = fake::Json::array();
    for (int i = 0; i < states.size(); ++i) {
        const std::string n = std::to_string(31 + i);
        records.push_back({{"servertype", "vs1"},
                           {"id", "880" + n},
                           {"hostname", "work-" + n},
                           {"status", states[i] == u'+' ? "online" : "offline"},
                           {"ips", fake::Json::array({"198.51.100." + n})}});
    }
    return records;
}

// Runs this program again at scale 2 on a screen of 1600 x 1000 pixels.
bool ShootScaled(const QString& out) {
    QTemporaryFile screen(QDir::tempPath() + QStringLiteral("/quorvane-screen-XXXXXX.json"));
    if (!screen.open()) return false;
    screen.write(R"({"screens": [{"name": "scaled", "x": 0, "y": 0, "width": 1600,)"
                 R"( "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    screen.flush();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + screen.fileName());
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments = {out, QStringLiteral("--scaled")};
    if (g_allShots) arguments << QStringLiteral("--all");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // In the locale's language, as the program would start (LANG=en_US.UTF-8
    // for the English shots).
    InstallTranslations(LanguageFromEnvironment(CurrentLocaleEnvironment()));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QStringList options = QCoreApplication::arguments().mid(2);
    const bool scaled = options.contains(QStringLiteral("--scaled"));
    g_allShots = options.contains(QStringLiteral("--all"));
    QDir().mkpath(out);
    ApplyAppLook(app);

    fake::FakeProvider provider;
    if (!provider.start()) return 1;
    testsupport::UseProvider(provider);
    testsupport::TempSettings settings(QStringLiteral("demo"), QStringLiteral("demo"));

    TMain window;
    TOSForm dialog(&window);
    testsupport::UiRecorder recorder(&window);
    window.placeOnScreen();
    window.show();
    testsupport::UiRecorder::waitUntil([&] { return window.isVisible(); });

    auto refreshAll = [&] {
        recorder.clear();
        window.Act_RefAllServerInfo->trigger();
        recorder.waitForEntry(AllDoneNotice(), 60000);
        testsupport::WaitForNoWorkers();
    };
    auto pause = [](int ms) {
        QElapsedTimer t;
        t.start();
        testsupport::UiRecorder::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
    };

    if (scaled) {
        // A laptop's screen at scale 2: the window fits the 800 x 500 it has.
        refreshAll();
        SelectFirstOf(window, GroupVs1);
        bool ok = Save(&window, out + "/screenshot-scale2.png");
        window.sPageControl1->setCurrentWidget(window.sTabSheet2);
        ok &= Save(&window, out + "/screenshot-scale2-settings.png");
        return ok ? 0 : 1;
    }

    // Before the first refresh: the empty list says what to do.
    bool ok = Save(&window, out + "/screenshot-empty.png");

    // A slow provider: the busy indicator and the emptied list while it answers.
    provider.setDelayMs(2500);
    window.Act_RefAllServerInfo->trigger();
    pause(600);
    ok &= Save(&window, out + "/screenshot-busy.png");
    recorder.waitForEntry(AllDoneNotice(), 20000);
    testsupport::WaitForNoWorkers();
    provider.setDelayMs(0);
    ok &= Save(&window, out + "/screenshot-list.png");

    // A cloud server with its details panel, the richest of the four.
    SelectFirstOf(window, GroupVs1);
    ok &= Save(&window, out + "/screenshot-browse.png");

    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    ok &= Save(&window, out + "/screenshot-settings.png");
    // A second account, added on the page: the choice and what acts on it.
    recorder.queueTexts({QStringLiteral("工作 work")});
    window.Btn_AddAccount->click();
    window.Edt_Usr->setText(QStringLiteral("demo2"));
    ok &= Save(&window, out + "/screenshot-settings-accounts.png");
    window.Edt_Usr->clear();
    recorder.queueAnswers({true});
    window.Btn_RemoveAccount->click();

    // The dark look, chosen on the settings page, and the list in it.
    const int dark = window.Cmb_Look->findData(LookKey(LookChoice::Dark));
    window.Cmb_Look->setCurrentIndex(dark);
    Q_EMIT window.Cmb_Look->activated(dark);
    ok &= Save(&window, out + "/screenshot-dark-settings.png");
    window.sPageControl1->setCurrentWidget(window.sTabSheet1);
    ok &= Save(&window, out + "/screenshot-dark.png");
    // What the program paints itself, in the dark: the clock of a server being
    // refreshed, the grip, and the busy bar of a refresh-all.
    provider.setDelayMs(2500);
    recorder.clear();
    window.Act_RefOneSvr->trigger();
    pause(600);
    ok &= Save(&window, out + "/screenshot-dark-refreshing.png");
    recorder.waitForEntry(OneDoneNotice(), 20000);
    testsupport::WaitForNoWorkers();
    window.Act_RefAllServerInfo->trigger();
    pause(600);
    ok &= Save(&window, out + "/screenshot-dark-busy.png");
    recorder.waitForEntry(AllDoneNotice(), 20000);
    testsupport::WaitForNoWorkers();
    provider.setDelayMs(0);
    SelectFirstOf(window, GroupVs1);
    const int standard = window.Cmb_Look->findData(LookKey(LookChoice::Standard));
    window.Cmb_Look->setCurrentIndex(standard);
    Q_EMIT window.Cmb_Look->activated(standard);

    // Sorted by address, as a click on the "IP" header does.
    window.ServerList->clearSelection();
    QHeaderView* header = window.ServerList->header();
    Q_EMIT header->sectionClicked(ColumnAddress);
    ok &= Save(&window, out + "/screenshot-sorted.png");
    Q_EMIT header->sectionClicked(ColumnAddress);
    Q_EMIT header->sectionClicked(ColumnAddress);  // back to the provider's order

    // A large account, filtered as the user types.
    provider.generateServers(5000);
    refreshAll();
    window.Edt_Filter->setFocus();
    window.Edt_Filter->insert(QStringLiteral("gen-1012"));
    pause(200);
    ok &= Save(&window, out + "/screenshot-filter.png");
    window.Edt_Filter->clear();
    provider.loadDemoServers();
    refreshAll();

    // The reinstall dialog of a dedicated server, as the menu command opens it.
    for (const QModelIndex& row : ServerRows(window.ServerList))
        if (row.data(RowGroupRole).toInt() == GroupDs1) {
            window.ServerList->setCurrentIndex(row);
            break;
        }
    recorder.setDialogHandler([&](QWidget* d) {
        ok &= Save(d, out + "/screenshot-reinstall.png");
        d->close();
    });
    window.Act_ReinstallOS->trigger();

    // The same dialog in the dark look: its red warning must stay readable.
    ApplyLook(LookChoice::Dark);
    SelectFirstOf(window, GroupDs1);
    recorder.setDialogHandler([&](QWidget* d) {
        ok &= Save(d, out + "/screenshot-dark-reinstall.png");
        d->close();
    });
    window.Act_ReinstallOS->trigger();
    ApplyLook(LookChoice::Standard);

    // A second account beside the demo one: the account column and choice,
    // then the events its next refresh finds.
    // The events page shows what this part's refreshes find, not the lists before.
    ForgetServerChanges();
    const QString work = InstalledLanguage() == UiLanguage::English ? QStringLiteral("work")
                                                                      : QStringLiteral("工作");
    provider.addAccount(QStringLiteral("demo2"), QStringLiteral("demo2"), WorkServers("++-+"));
    SaveAccount(settings.path(), QStringLiteral("demo2"), QStringLiteral("demo2"), false, {}, {},
                nullptr, QStringLiteral("account.2"), work);
    window.AccountsChanged();
    refreshAll();
    SelectFirstOf(window, GroupVs1);
    ok &= Save(&window, out + "/screenshot-accounts.png");
    provider.addAccount(QStringLiteral("demo2"), QStringLiteral("demo2"), WorkServers("+--+"));
    refreshAll();
    provider.addAccount(QStringLiteral("demo2"), QStringLiteral("demo2"), WorkServers("+-+"));
    refreshAll();
    window.sPageControl1->setCurrentWidget(window.sTabSheet3);
    ok &= Save(&window, out + "/screenshot-events.png");
    RemoveAccountSettings(settings.path(), work);
    window.AccountsChanged();
    window.sPageControl1->setCurrentWidget(window.sTabSheet1);

    ok &= ShootScaled(out);
    return ok ? 0 : 1;
}
