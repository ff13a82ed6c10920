#pragma once

// What each kind of server takes through the provider. The window's menu and
// quorvane-cli both read this one table; each says it in its own words.

// The commands that depend on the kind of server.
enum class KindCommand { Boot, Halt, Reboot, Reinstall, OsList, ResetPassword, InitialPassword };

// How a kind answers a command.
enum class KindSupport {
    Supported,
    Unsupported,       // the provider has no such command for this kind
    StartsWithReboot,  // boot: this kind is started by its reboot command
    InitialOnly,       // password reset: this kind only has the password it was installed with
};

// For a group 0-3 ("ds1", "vs1", "vs2", "vs3"); a server of no known kind
// (GroupNone) takes none of the commands.
KindSupport SupportOf(KindCommand command, int group);
