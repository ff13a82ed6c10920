#include "inventory/MenuStates.h"

#include <array>
#include <optional>

#include <QAction>
#include <QCoreApplication>

#include "inventory/InventoryUi.h"
#include "inventory/KindRules.h"
#include "inventory/RecordFields.h"

namespace {

struct EntryRule {
    QAction* ServerMenu::*entry;
    // What the entry sends: enabled unless the kind does not take it; none:
    // enabled for every kind.
    std::optional<KindCommand> command;
    // The entry's caption for groups 0 "ds1", 1 "vs1", 2 "vs2", 3 "vs3"; null:
    // it keeps the caption it last had.
    std::array<const char*, kGroupCount> captions;
};

// The password entry resets the password, or shows the initial one where a
// kind has only that.
const std::array<EntryRule, 6> kMenuRules = {{
    {&ServerMenu::Menu_refresh, std::nullopt, {nullptr, nullptr, nullptr, nullptr}},
    {&ServerMenu::Menu_boot,
     KindCommand::Boot,
     {QT_TRANSLATE_NOOP("ServerMenu", "独服不支持启动"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--启动"), QT_TRANSLATE_NOOP("ServerMenu", "操作--启动"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--启动")}},
    {&ServerMenu::Menu_reboot,
     KindCommand::Reboot,
     {QT_TRANSLATE_NOOP("ServerMenu", "操作--启动/重启"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--启动/重启"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--启动/重启"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--重启")}},
    {&ServerMenu::Menu_halt,
     KindCommand::Halt,
     {QT_TRANSLATE_NOOP("ServerMenu", "独服不支持关机"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--关机"), QT_TRANSLATE_NOOP("ServerMenu", "操作--关机"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--关机")}},
    {&ServerMenu::Menu_reos, KindCommand::Reinstall, {nullptr, nullptr, nullptr, nullptr}},
    {&ServerMenu::Menu_ResetPWD,
     KindCommand::ResetPassword,
     {QT_TRANSLATE_NOOP("ServerMenu", "独服不支持重设密码"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--重设Root密码"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--取得初始密码"),
      QT_TRANSLATE_NOOP("ServerMenu", "操作--取得初始密码")}},
}};

}  // namespace

void ApplyServerMenuState(const ServerMenu& menu, int group) {
    if (group < 0 || group >= kGroupCount) return;
    for (const EntryRule& rule : kMenuRules) {
        QAction* entry = menu.*rule.entry;
        if (!entry) continue;
        entry->setEnabled(!rule.command ||
                          SupportOf(*rule.command, group) != KindSupport::Unsupported);
        if (const char* caption = rule.captions[size_t(group)])
            entry->setText(QCoreApplication::translate("ServerMenu", caption));
    }
    // Only the boot entry is ever shown or hidden: a kind started by its
    // reboot has no boot entry of its own.
    if (menu.Menu_boot)
        menu.Menu_boot->setVisible(SupportOf(KindCommand::Boot, group) == KindSupport::Supported);
}

void DisableServerMenu(const ServerMenu& menu) {
    for (const EntryRule& rule : kMenuRules) {
        QAction* entry = menu.*rule.entry;
        if (entry) entry->setEnabled(false);
    }
    if (menu.Menu_boot) menu.Menu_boot->setVisible(false);
}
