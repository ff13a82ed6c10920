#pragma once

// What the copy commands of the list put on the clipboard.

#include <QString>

struct SelectedServer;

enum class CopyField { Address, Id, Name, Account };

// The text for a selected server; empty when no server row is selected.
QString CopyTextOf(const SelectedServer& server, CopyField field);
// The addresses of an "IP" cell one per line, with nothing after the last: the
// list joins several with commas.
QString AddressLines(const QString& cell);
