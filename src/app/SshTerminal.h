#pragma once

// The list's SSH entry: the user's terminal, opened on ssh to root at the
// server's first address.

#include <QString>
#include <QStringList>

struct SelectedServer;

// A program and its arguments, started as they are: no shell in between.
struct TerminalCommand {
    QString program;  // a full path; empty when no terminal was found
    QStringList arguments;
};

// The first of xdg-terminal-exec and x-terminal-emulator found in PATH, set to
// run ssh to root at the address (which must be a plain host, IsHostAddress).
TerminalCommand SshTerminalCommand(const QString& address);

// The address the entry connects to for a selected server; empty when it has none.
QString SshAddressOf(const SelectedServer& server);

// Opens the terminal for the server, detached from this program; a box says why
// when the address is not a plain host or no terminal can be started.
void OpenSshTerminal(const SelectedServer& server);
