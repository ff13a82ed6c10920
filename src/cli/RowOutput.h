#pragma once

// Server rows on standard output: an aligned table by group (id, name, address
// and state, as the list shows them), or the export formats.

#include <vector>

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class ServerTable;

namespace cli {

enum class RowFormat { Table, Csv, Json };

// --json and --csv.
QList<QCommandLineOption> RowFormatOptions();
// The format the options ask for; false (after saying so) when both are given.
bool RowFormatOf(const QCommandLineParser& parser, RowFormat* format);

// Writes the given lines of the table, in the list's order: by group, "ds1"
// first, rows of other kinds last. False when standard output took no more.
bool WriteRows(const ServerTable& table, const std::vector<int>& lines, RowFormat format);

// The rows of several accounts, one account after the other, each in the
// list's order. withAccount: each row names its account (a column of CSV, a
// key of JSON), and the table gives each account a heading of its own.
struct AccountRows {
    QString account;
    const ServerTable* table = nullptr;
    std::vector<int> lines;
};
bool WriteAccountRows(const std::vector<AccountRows>& parts, RowFormat format, bool withAccount);

}  // namespace cli
