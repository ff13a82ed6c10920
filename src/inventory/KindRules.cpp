#include "inventory/KindRules.h"

#include <array>

#include "inventory/RecordFields.h"

namespace {

constexpr auto S = KindSupport::Supported;
constexpr auto U = KindSupport::Unsupported;
constexpr auto R = KindSupport::StartsWithReboot;
constexpr auto I = KindSupport::InitialOnly;

struct KindRule {
    KindCommand command;
    std::array<KindSupport, kGroupCount> byGroup;  // "ds1", "vs1", "vs2", "vs3"
};

// A dedicated server cannot be started, shut down or have its password reset;
// only a VPS has a boot command of its own (the others start with a reboot); a
// VPS cannot be reinstalled here; a "vs2" server offers its initial password,
// not a reset.
constexpr KindRule kKindRules[] = {
    {KindCommand::Boot, {U, R, R, S}},
    {KindCommand::Halt, {U, S, S, S}},
    {KindCommand::Reboot, {S, S, S, S}},
    {KindCommand::Reinstall, {S, S, S, U}},
    {KindCommand::OsList, {S, S, S, U}},
    {KindCommand::ResetPassword, {U, S, I, U}},
    {KindCommand::InitialPassword, {U, U, S, U}},
};

}  // namespace

KindSupport SupportOf(KindCommand command, int group) {
    if (group < 0 || group >= kGroupCount) return U;
    for (const KindRule& rule : kKindRules)
        if (rule.command == command) return rule.byGroup[size_t(group)];
    return U;
}
