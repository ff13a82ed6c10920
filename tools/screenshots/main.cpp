// Renders the main window and the reinstall dialog against the demo provider
// into PNG files, for the README and for looking at the program as a user would.
// Run under a display (e.g. xvfb-run): quorvane-screenshots OUTPUT_DIR

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

namespace {

bool Save(QWidget* w, const QString& path) {
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    ApplyAppLook(app);

    fake::FakeProvider provider;
    if (!provider.start()) return 1;
    testsupport::UseProvider(provider);
    testsupport::TempSettings settings(QStringLiteral("demo"), QStringLiteral("demo"));

    TMain window;
    TOSForm dialog(&window);
    testsupport::UiRecorder recorder(&window);
    window.show();
    testsupport::UiRecorder::waitUntil([&] { return window.isVisible(); });

    auto refreshAll = [&] {
        recorder.clear();
        window.Act_RefAllServerInfo->trigger();
        recorder.waitForEntry(QStringLiteral("notice:全部服务器信息刷新完成"), 60000);
        testsupport::WaitForNoWorkers();
    };
    auto pause = [](int ms) {
        QElapsedTimer t;
        t.start();
        testsupport::UiRecorder::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
    };

    // Before the first refresh: the empty list says what to do.
    bool ok = Save(&window, out + "/screenshot-empty.png");

    // A slow provider: the busy indicator and the emptied list while it answers.
    provider.setDelayMs(2500);
    window.Act_RefAllServerInfo->trigger();
    pause(600);
    ok &= Save(&window, out + "/screenshot-busy.png");
    recorder.waitForEntry(QStringLiteral("notice:全部服务器信息刷新完成"), 20000);
    testsupport::WaitForNoWorkers();
    provider.setDelayMs(0);
    ok &= Save(&window, out + "/screenshot-list.png");

    // A cloud server with its details panel, the richest of the four.
    for (const QModelIndex& row : ServerRows(window.ServerList))
        if (row.data(RowGroupRole).toInt() == GroupVs1) {
            window.ServerList->setCurrentIndex(row);
            break;
        }
    ok &= Save(&window, out + "/screenshot-browse.png");

    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    ok &= Save(&window, out + "/screenshot-settings.png");
    window.sPageControl1->setCurrentWidget(window.sTabSheet1);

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
    return ok ? 0 : 1;
}
