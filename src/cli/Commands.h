#pragma once

// Every command of quorvane-cli, in the order the help lists them.

#include <memory>
#include <vector>

#include "base/Translations.h"
#include "cli/Command.h"

namespace cli {

const std::vector<std::unique_ptr<Command>>& AllCommands();
// Null for a name no command has.
Command* FindCommand(const QString& name);

// The language of a run with these arguments: --language, else the locale.
UiLanguage RunLanguage(const QStringList& arguments);

// The whole run: global options, then the command and its arguments. Returns
// the exit code.
int Run(const QStringList& arguments);

}  // namespace cli
