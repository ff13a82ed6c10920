// The list's popup menu: the actions the commands run through, the entries
// that invoke them, the copy, SSH and export entries, and the window's shortcuts.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "app/SshTerminal.h"
#include "app/iMain.h"
#include "base/KeyFilters.h"
#include "base/Named.h"
#include "base/WorkInProgress.h"
#include "inventory/ListExport.h"
#include "inventory/ServerCopy.h"
#include "inventory/ServerListView.h"

// The actions are created first, so the menu entries bound to them can take their captions.
// buildCopyEntries and buildShortcuts then run in that order, because the shortcuts use
// Menu_copyIP, which buildCopyEntries sets.
void TMain::buildMenu() {
    // A plain QObject owns all the actions. They are deleted with it, and it is deleted with the
    // window.
    ActionList1 = Named(new QObject(this), "ActionList1");
    auto action = [this](const char* name, const QString& caption) {
        auto* a = Named(new QAction(caption, ActionList1), name);
        return a;
    };
    Act_RefAllServerInfo = action("Act_RefAllServerInfo", tr("立刻刷新全部"));
    Act_RefOneSvr = action("Act_RefOneSvr", tr("操作--刷新"));
    Act_BootServer = action("Act_BootServer", tr("操作--启动"));
    Act_shutdown = action("Act_shutdown", tr("操作--关机"));
    Act_ReinstallOS = action("Act_ReinstallOS", tr("操作--重装系统"));
    Act_ReSetRootPwd = action("Act_ReSetRootPwd", tr("操作--重设Root密码"));
    connect(Act_RefAllServerInfo, &QAction::triggered, this, &TMain::Act_RefAllServerInfoExecute);
    connect(Act_RefOneSvr, &QAction::triggered, this, &TMain::Act_RefOneSvrExecute);
    connect(Act_BootServer, &QAction::triggered, this, &TMain::Act_BootServerExecute);
    connect(Act_shutdown, &QAction::triggered, this, &TMain::Act_shutdownExecute);
    connect(Act_ReinstallOS, &QAction::triggered, this, &TMain::Act_ReinstallOSExecute);
    connect(Act_ReSetRootPwd, &QAction::triggered, this, &TMain::Act_ReSetRootPwdExecute);

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopupMenu1->setFont(font());
    // An entry bound to an action starts with its caption but keeps its own
    // enabled and visible state, so the selection can change one without the other.
    auto entry = [this](const char* name, QAction* invokes, const QString& caption) {
        // The caption is copied from the action once. A later change to the action's text does not
        // reach the entry, and an empty caption is ignored whenever an action is given.
        QAction* e = Named(PopupMenu1->addAction(invokes ? invokes->text() : caption), name);
        // Triggering the entry triggers its action, which runs the action's Execute slot. Entries
        // given no action get their own slots further down.
        if (invokes) connect(e, &QAction::triggered, invokes, &QAction::trigger);
        return e;
    };
    Menu_refresh = entry("Menu_refresh", Act_RefOneSvr, {});
    Menu_boot = entry("Menu_boot", Act_BootServer, {});
    Menu_reboot = entry("Menu_reboot", nullptr, tr("操作--重启"));
    Menu_halt = entry("Menu_halt", Act_shutdown, {});
    Menu_reos = entry("Menu_reos", Act_ReinstallOS, {});
    Menu_ResetPWD = entry("Menu_ResetPWD", Act_ReSetRootPwd, {});
    N10 = Named(PopupMenu1->addSeparator(), "N10");
    N5 = entry("N5", nullptr, tr("开始自动刷新"));
    N4 = Named(PopupMenu1->addSeparator(), "N4");
    N1 = entry("N1", Act_RefAllServerInfo, {});
    connect(Menu_reboot, &QAction::triggered, this, &TMain::Menu_rebootClick);
    connect(N5, &QAction::triggered, this, &TMain::N5Click);

    // These entries start disabled and wait for a selection. N5 and N1 stay enabled from the
    // start, and the boot entry is also hidden.
    for (QAction* e : {Menu_refresh, Menu_boot, Menu_reboot, Menu_halt, Menu_reos, Menu_ResetPWD})
        e->setEnabled(false);
    Menu_boot->setVisible(false);

    buildCopyEntries();
    buildShortcuts();
}

void TMain::buildCopyEntries() {
    N11 = Named(PopupMenu1->addSeparator(), "N11");
    const struct {
        const char* name;
        const char* caption;
        CopyField field;
    } copies[] = {{"Menu_copyIP", QT_TR_NOOP("复制IP"), CopyField::Address},
                  {"Menu_copyID", QT_TR_NOOP("复制编号"), CopyField::Id},
                  {"Menu_copyName", QT_TR_NOOP("复制名称"), CopyField::Name},
                  {"Menu_copyAccount", QT_TR_NOOP("复制账号名称"), CopyField::Account}};
    for (const auto& c : copies) {
        // Every entry is parented to PopupMenu1, including the account's, which is not added to
        // the menu, so findChild below finds all four.
        QAction* e = Named(new QAction(tr(c.caption), PopupMenu1), c.name);
        // The account's entry joins the menu only while there are several accounts.
        if (c.field != CopyField::Account) PopupMenu1->addAction(e);
        e->setEnabled(false);
        const CopyField field = c.field;
        connect(e, &QAction::triggered, this, [this, field] {
            const SelectedServer server = selectedServer();
            // Without a valid selection the clipboard is left as it was.
            if (server.valid) QGuiApplication::clipboard()->setText(CopyTextOf(server, field));
        });
    }
    // The pointers are found again by object name, because the loop keeps none of them.
    Menu_copyIP = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyIP"));
    Menu_copyID = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyID"));
    Menu_copyName = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyName"));
    Menu_copyAccount = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyAccount"));
    Menu_ssh = Named(PopupMenu1->addAction(tr("打开 SSH")), "Menu_ssh");
    Menu_ssh->setEnabled(false);
    connect(Menu_ssh, &QAction::triggered, this, [this] { OpenSshTerminal(selectedServer()); });

    N12 = Named(PopupMenu1->addSeparator(), "N12");
    Menu_export = Named(PopupMenu1->addAction(tr("导出列表…")), "Menu_export");
    connect(Menu_export, &QAction::triggered, this, [this] { ExportServerList(ServerList); });
}

void TMain::buildShortcuts() {
    // Shortcuts live on the menu entries, so the menu shows them and an entry's
    // own enabled state decides whether its key works.
    auto keys = [](QAction* entry, const QList<QKeySequence>& sequences, QWidget* scope,
                   Qt::ShortcutContext context) {
        entry->setShortcuts(sequences);
        entry->setShortcutContext(context);
        entry->setShortcutVisibleInContextMenu(true);
        scope->addAction(entry);
    };
    // F5 and Ctrl+R work anywhere in the window, but only while their entries are enabled.
    keys(N1, {QKeySequence(Qt::Key_F5)}, this, Qt::WindowShortcut);
    keys(Menu_refresh, {QKeySequence(Qt::CTRL | Qt::Key_R)}, this, Qt::WindowShortcut);
    // On the list only: elsewhere Ctrl+C copies the text of an edit as usual.
    keys(Menu_copyIP, {QKeySequence::Copy}, ServerList, Qt::WidgetWithChildrenShortcut);
    ServerList->installEventFilter(new CopyKeyOnlyThroughEntry(ServerList));

    Key_Filter = Named(new QAction(this), "Key_Filter");
    // Find switches to the first page, focuses the filter edit and selects its text, so typing
    // replaces the old filter.
    Key_Filter->setShortcut(QKeySequence::Find);
    Key_Filter->setShortcutContext(Qt::WindowShortcut);
    addAction(Key_Filter);
    connect(Key_Filter, &QAction::triggered, this, [this] {
        sPageControl1->setCurrentWidget(sTabSheet1);
        Edt_Filter->setFocus(Qt::ShortcutFocusReason);
        Edt_Filter->selectAll();
    });

    Key_PopupMenu = Named(new QAction(this), "Key_PopupMenu");
    Key_PopupMenu->setShortcuts(
        {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    // The Menu key and Shift+F10 open the popup only while focus is inside ServerList.
    Key_PopupMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ServerList->addAction(Key_PopupMenu);
    connect(Key_PopupMenu, &QAction::triggered, this, &TMain::popupMenuAtSelection);

    // Esc on the list gives up a running refresh-all; otherwise the key is the
    // list's as before (the action is disabled, so the key passes through).
    Act_CancelRefreshAll = Named(new QAction(this), "Act_CancelRefreshAll");
    Act_CancelRefreshAll->setShortcut(QKeySequence(Qt::Key_Escape));
    Act_CancelRefreshAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action starts enabled when a refresh-all is already running when it is built, and from
    // then on follows refreshAllChanged.
    Act_CancelRefreshAll->setEnabled(Work().refreshingAll());
    ServerList->addAction(Act_CancelRefreshAll);
    connect(&Work(), &WorkInProgress::refreshAllChanged, Act_CancelRefreshAll,
            &QAction::setEnabled);
    connect(Act_CancelRefreshAll, &QAction::triggered, this, [] { Work().cancelRefreshAll(); });
}

void TMain::updateCopyEntries() {
    const SelectedServer server = selectedServer();
    // A row of an unknown kind shows nothing that could be copied.
    const bool on = server.valid && server.group != GroupNone;
    for (QAction* e : {Menu_copyIP, Menu_copyID, Menu_copyName, Menu_copyAccount})
        e->setEnabled(on);
    // SSH also needs a non-empty address for the selected server.
    Menu_ssh->setEnabled(on && !SshAddressOf(server).isEmpty());
}

void TMain::popupMenuAtSelection() {
    // The fallback point is (4, 4) in the viewport, used when nothing is selected or the first
    // selected row is scrolled out of view.
    QPoint at(4, 4);
    const QModelIndexList rows = ServerList->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        const QRect rect = ServerList->visualRect(rows.first());
        if (rect.isValid() && ServerList->viewport()->rect().intersects(rect))
            at = QPoint(rect.left() + 16, rect.bottom());
    }
    PopupMenu1->popup(ServerList->viewport()->mapToGlobal(at));
}
