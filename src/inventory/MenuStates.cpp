#include "inventory/MenuStates.h"

#include <array>

#include <QAction>
#include <QCoreApplication>

#include "inventory/InventoryUi.h"

namespace {

// Only the boot entry is ever shown or hidden; the others stay visible.
enum class Visibility { Keep, Shown, Hidden };

struct EntryState {
    bool enabled;
    Visibility visibility;
    const char* caption;  // null: the entry keeps the caption it last had
};

struct EntryRule {
    QAction* ServerMenu::*entry;
    std::array<EntryState, 4> byGroup;  // groups 0 "ds1", 1 "vs1", 2 "vs2", 3 "vs3"
};

constexpr auto K = Visibility::Keep;
constexpr auto S = Visibility::Shown;
constexpr auto H = Visibility::Hidden;

// What each kind of server supports through the provider: a dedicated server
// cannot be started, shut down or have its password reset; only a VPS has a
// separate boot command (the others start with a reboot); a VPS cannot be
// reinstalled here; a "vs2" server offers its initial password, not a reset.
const std::array<EntryRule, 6> kMenuRules = {{
    {&ServerMenu::Menu_refresh,
     {{{true, K, nullptr}, {true, K, nullptr}, {true, K, nullptr}, {true, K, nullptr}}}},
    {&ServerMenu::Menu_boot,
     {{{false, H, QT_TRANSLATE_NOOP("ServerMenu", "独服不支持启动")},
       {true, H, QT_TRANSLATE_NOOP("ServerMenu", "操作--启动")},
       {true, H, QT_TRANSLATE_NOOP("ServerMenu", "操作--启动")},
       {true, S, QT_TRANSLATE_NOOP("ServerMenu", "操作--启动")}}}},
    {&ServerMenu::Menu_reboot,
     {{{true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--启动/重启")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--启动/重启")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--启动/重启")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--重启")}}}},
    {&ServerMenu::Menu_halt,
     {{{false, K, QT_TRANSLATE_NOOP("ServerMenu", "独服不支持关机")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--关机")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--关机")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--关机")}}}},
    {&ServerMenu::Menu_reos,
     {{{true, K, nullptr}, {true, K, nullptr}, {true, K, nullptr}, {false, K, nullptr}}}},
    {&ServerMenu::Menu_ResetPWD,
     {{{false, K, QT_TRANSLATE_NOOP("ServerMenu", "独服不支持重设密码")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--重设Root密码")},
       {true, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--取得初始密码")},
       {false, K, QT_TRANSLATE_NOOP("ServerMenu", "操作--取得初始密码")}}}},
}};

void Apply(QAction* entry, const EntryState& state) {
    if (!entry) return;
    entry->setEnabled(state.enabled);
    if (state.visibility != Visibility::Keep)
        entry->setVisible(state.visibility == Visibility::Shown);
    if (state.caption) entry->setText(QCoreApplication::translate("ServerMenu", state.caption));
}

}  // namespace

void ApplyServerMenuState(const ServerMenu& menu, int group) {
    if (group < 0 || group >= 4) return;
    for (const EntryRule& rule : kMenuRules) Apply(menu.*rule.entry, rule.byGroup[group]);
}

void DisableServerMenu(const ServerMenu& menu) {
    for (const EntryRule& rule : kMenuRules) {
        QAction* entry = menu.*rule.entry;
        if (entry) entry->setEnabled(false);
    }
    if (menu.Menu_boot) menu.Menu_boot->setVisible(false);
}
