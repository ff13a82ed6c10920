/*
 * Turns a selected server into clipboard text: its addresses split on commas, semicolons or
 * whitespace and rejoined one per line, or its id, name or account name; a selection that is not a
 * server row gives an empty string.
 */
#include "inventory/ServerCopy.h"

#include <QRegularExpression>

#include "inventory/ServerAccounts.h"
#include "inventory/ServerListView.h"

QString AddressLines(const QString& cell) {
    // No address holds a comma, semicolon or blank, so any of them separates two.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return cell.split(separators, Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

QString CopyTextOf(const SelectedServer& server, CopyField field) {
    if (!server.valid) return {};
    switch (field) {
        case CopyField::Address:
            return AddressLines(server.ip);
        case CopyField::Id:
            return server.id;
        case CopyField::Name:
            return server.name;
        case CopyField::Account:
            return AccountName(server.account);
    }
    return {};
}
