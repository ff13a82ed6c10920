/*
 * Writes server rows to standard output, either as an aligned text table or through
 * ServerRowWriter as JSON or CSV. RowFormatOf picks the format from --json and --csv. WriteRows
 * wraps one table as a single unnamed account for WriteAccountRows. Each account's lines first
 * pass through InListOrder, which groups them and keeps the given order within a group. The table
 * path makes two passes over every row: one to fix the column widths, then one to write.
 */
#include "cli/RowOutput.h"

#include <array>
#include <cstdio>

#include <QCommandLineParser>
#include <QFile>

#include "base/StatusKinds.h"
#include "cli/Output.h"
#include "inventory/ServerExport.h"
#include "inventory/ServerTable.h"

namespace cli {

namespace {

// The list's order: groups 0 to 3, then rows outside every group, each in cache order.
std::vector<int> InListOrder(const ServerTable& table, const std::vector<int>& lines) {
    // There are kGroupCount + 1 buckets, and the last takes GroupNone rows, so they come after
    // every group. Every other group value is expected to be below kGroupCount.
    std::array<std::vector<int>, kGroupCount + 1> byGroup;
    for (int line : lines) {
        const int group = table.row(line).group();
        byGroup[size_t(group == GroupNone ? kGroupCount : group)].push_back(line);
    }
    std::vector<int> ordered;
    ordered.reserve(lines.size());
    // Joining the buckets in index order gives a stable grouping: rows of group 0 first, and
    // within each bucket the order of `lines` is kept.
    for (const auto& group : byGroup) ordered.insert(ordered.end(), group.begin(), group.end());
    return ordered;
}

bool WriteTable(const std::vector<AccountRows>& parts, bool withAccount) {
    const QByteArray heads[4] = {CliText::tr("编号").toUtf8(), CliText::tr("名称").toUtf8(),
                                 QByteArray("IP"), CliText::tr("状态").toUtf8()};
    // The texts for states 0 to 2 are built once. A row whose image is outside 0..2 gets an empty
    // state cell.
    std::array<QByteArray, 3> states;
    for (int i = 0; i < 3; ++i) states[size_t(i)] = StatusText(i).toUtf8();
    const auto stateOf = [&](const ServerRow& row) -> QByteArrayView {
        return row.image() >= 0 && row.image() < 3 ? QByteArrayView(states[size_t(row.image())])
                                                   : QByteArrayView();
    };
    // The provider's texts, as a terminal may show them.
    struct Shown {
        QByteArray id, name, address;
    };
    // Texts pass through InertUtf8 both when measured and when written, so the widths match the
    // bytes that go out.
    const auto shownOf = [](const ServerRow& row) {
        return Shown{InertUtf8(row.id()), InertUtf8(row.name()), InertUtf8(AddressesOfRow(row))};
    };
    // Widths start at the headings. The state column is last and is never padded, so it needs no
    // width.
    int width[3] = {DisplayWidth(QByteArrayView(heads[0])), DisplayWidth(QByteArrayView(heads[1])),
                    DisplayWidth(QByteArrayView(heads[2]))};
    // This first pass spans every part, so all accounts share one set of column widths.
    for (const AccountRows& part : parts)
        for (int line : part.lines) {
            const Shown shown = shownOf(part.table->row(line));
            width[0] = qMax(width[0], DisplayWidth(shown.id));
            width[1] = qMax(width[1], DisplayWidth(shown.name));
            width[2] = qMax(width[2], DisplayWidth(shown.address));
        }
    QByteArray out;
    const auto put = [&](QByteArrayView id, QByteArrayView name, QByteArrayView address,
                         QByteArrayView state) {
        out.append("  ").append(PadTo(id, width[0])).append("  ").append(PadTo(name, width[1]));
        out.append("  ").append(PadTo(address, width[2])).append("  ").append(state);
        out.append('\n');
    };
    put(heads[0], heads[1], heads[2], heads[3]);
    for (const AccountRows& part : parts) {
        if (withAccount)
            out.append(CliText::tr("账号：%1").arg(Inert(part.account)).toUtf8()).append('\n');
        // This starts at a value meant to match no row's group. It is reset for each account, so
        // the first row of each account prints its group heading.
        int group = -2;
        for (int line : InListOrder(*part.table, part.lines)) {
            const ServerRow& row = part.table->row(line);
            // Rows arrive grouped, so a heading appears only where the group changes.
            if (row.group() != group) {
                group = row.group();
                out.append(group == GroupNone ? CliText::tr("（其他）").toUtf8()
                                              : GroupHeaderText(group).toUtf8());
                out.append('\n');
            }
            const Shown shown = shownOf(row);
            put(shown.id, shown.name, shown.address, stateOf(row));
            // Once the buffer reaches 1 << 20 = 1,048,576 bytes it is written out and emptied,
            // which keeps memory bounded for long lists.
            if (out.size() >= (1 << 20)) {
                OutRaw(out);
                out.resize(0);
            }
        }
    }
    OutRaw(out);
    // Reports false when standard output could not take everything, for example a closed pipe.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace

QList<QCommandLineOption> RowFormatOptions() {
    return {QCommandLineOption(QStringLiteral("json"), CliText::tr("以 JSON 输出（对象数组）。")),
            QCommandLineOption(QStringLiteral("csv"), CliText::tr("以 CSV 输出（RFC 4180）。"))};
}

bool RowFormatOf(const QCommandLineParser& parser, RowFormat* format) {
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool csv = parser.isSet(QStringLiteral("csv"));
    if (json && csv) {
        Err(CliText::tr("--json 和 --csv 只能选一个"));
        return false;
    }
    *format = json ? RowFormat::Json : csv ? RowFormat::Csv : RowFormat::Table;
    return true;
}

bool WriteRows(const ServerTable& table, const std::vector<int>& lines, RowFormat format) {
    // An empty account name, and withAccount false, so there is no heading or account column.
    return WriteAccountRows({AccountRows{QString(), &table, lines}}, format, false);
}

bool WriteAccountRows(const std::vector<AccountRows>& parts, RowFormat format, bool withAccount) {
    if (format == RowFormat::Table) return WriteTable(parts, withAccount);
    QFile out;
    // The QFile wraps the existing stdout stream. If it cannot be opened, nothing is written and
    // false is returned.
    if (!out.open(stdout, QIODevice::WriteOnly)) return false;
    ServerRowWriter writer(&out, format == RowFormat::Json ? ExportFormat::Json : ExportFormat::Csv,
                           withAccount);
    for (const AccountRows& part : parts) {
        const QByteArray account = part.account.toUtf8();
        for (int line : InListOrder(*part.table, part.lines))
            writer.add(part.table->row(line), account);
    }
    const bool written = writer.finish();
    // Closing the QFile hands its buffered bytes to stdout before std::fflush pushes stdout itself
    // out.
    out.close();
    return written && std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace cli
