/*
 * Turns server rows into CSV or JSON bytes and hands them to a QIODevice in pieces. The
 * constructor puts the header line or the opening bracket into a buffer. Each add appends one row,
 * built from KindOfRow, AddressesOfRow and StateWordOfRow, with CSV cells quoted by csvField and
 * JSON strings escaped by jsonString. It then calls flush, which writes only once the buffer
 * reaches kFlushBytes. finish closes the JSON array and forces out the rest, and the destructor
 * calls it if nobody did; after a short write m_ok stays false and later buffers are dropped.
 */
#include "inventory/ServerExport.h"

#include <QIODevice>

#include "base/StatusKinds.h"
#include "inventory/ServerTable.h"

namespace {

// 1 MiB: the buffer is written only once it holds at least this many bytes, so there is about one
// device write per megabyte rather than one per row.
constexpr qsizetype kFlushBytes = 1 << 20;

// True for a cell that RFC 4180 needs in quotes: one holding the separator, a double quote or a
// line break.
bool NeedsQuotes(QByteArrayView text) {
    for (char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// A spreadsheet takes a cell that starts with one of these for a formula; a
// server name such as "=HYPERLINK(...)" must stay text when the file is opened.
bool LooksLikeFormula(QByteArrayView text) {
    // An empty cell has no first character to look at and stays unquoted.
    if (text.isEmpty()) return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Only the suffix decides, letter case ignored: "LIST.JSON" gives JSON, while "list.txt" or a name
// without a suffix gives CSV.
ExportFormat ExportFormatOfFile(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) ? ExportFormat::Json
                                                                          : ExportFormat::Csv;
}

QByteArrayView KindOfRow(const ServerRow& row) {
    const QByteArrayView key = row.key();
    const qsizetype idSize = row.plainId().size();
    // Drops as many trailing bytes as the plain id has: a key "abc123" with a 3-byte id gives
    // "abc". When the id is longer than the key, the whole key is returned.
    return idSize <= key.size() ? key.first(key.size() - idSize) : key;
}

QByteArrayView AddressesOfRow(const ServerRow& row) {
    const QByteArrayView address = row.address();
    // Only one trailing comma is dropped, and only for GroupVs1 rows: "a,b,," becomes "a,b,".
    return row.group() == GroupVs1 && address.endsWith(',') ? address.chopped(1) : address;
}

const char* StateWordOfRow(const ServerRow& row) {
    switch (row.image()) {
        case StatusRunning:
            return "running";
        case StatusStopped:
            return "stopped";
        default:
            return "unknown";
    }
}

ServerRowWriter::ServerRowWriter(QIODevice* out, ExportFormat format, bool withAccount)
    : m_out(out), m_format(format), m_withAccount(withAccount) {
    // The group as the Chinese list names it, whatever the interface language:
    // a script that reads the file finds the same words on every machine.
    for (int group = 0; group < kGroupCount; ++group)
        m_groups[group] = QByteArray(GroupHeaderSource(group));
    // 64 KiB of room above the threshold, so appending a row that crosses kFlushBytes needs no new
    // allocation while a row stays under that size.
    m_buffer.reserve(kFlushBytes + 64 * 1024);
    // The column order of these headers must match the order of the csvField calls in add.
    if (m_format == ExportFormat::Csv)
        m_buffer.append(m_withAccount ? "account,id,kind,group,name,ip,state,reftime\r\n"
                                      : "id,kind,group,name,ip,state,reftime\r\n");
    else
        m_buffer.append('[');
}

ServerRowWriter::~ServerRowWriter() {
    // finish does nothing the second time, and the destructor drops its result; a caller that
    // needs to know about failed writes calls finish itself.
    if (!m_finished) finish();
}

void ServerRowWriter::csvField(QByteArrayView text, bool last) {
    const bool formula = LooksLikeFormula(text);
    if (formula || NeedsQuotes(text)) {
        m_buffer.append('"');
        // A formula-like cell is always quoted and gets an apostrophe after the opening quote, so
        // =1+1 is written as "'=1+1". Inner quotes are doubled as in any quoted cell: a"b becomes
        // "a""b".
        if (formula) m_buffer.append('\'');
        for (char c : text) {
            if (c == '"') m_buffer.append('"');
            m_buffer.append(c);
        }
        m_buffer.append('"');
    } else {
        m_buffer.append(text);
    }
    m_buffer.append(last ? QByteArrayView("\r\n") : QByteArrayView(","));
}

void ServerRowWriter::jsonString(QByteArrayView text) {
    static const char kHex[] = "0123456789abcdef";
    m_buffer.append('"');
    // Runs of bytes that need no escape are copied with one append each. Bytes 0x80 and up pass
    // through unchanged, so UTF-8 text stays as it is.
    qsizetype plain = 0;  // start of the run not yet copied
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar c = uchar(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        m_buffer.append(text.sliced(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"':
                m_buffer.append("\\\"");
                break;
            case '\\':
                m_buffer.append("\\\\");
                break;
            case '\n':
                m_buffer.append("\\n");
                break;
            case '\r':
                m_buffer.append("\\r");
                break;
            case '\t':
                m_buffer.append("\\t");
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                m_buffer.append(escape, 6);
            }
        }
    }
    // The tail after the last escaped byte; for a text with no escapes this is the whole text.
    m_buffer.append(text.sliced(plain));
    m_buffer.append('"');
}

void ServerRowWriter::add(const ServerRow& row, QByteArrayView account) {
    // GroupNone takes the slot after the group headers, which the constructor leaves empty, so
    // such a row gets an empty group cell.
    const QByteArray& group = m_groups[row.group() == GroupNone ? kGroupCount : row.group()];
    const QByteArrayView state(StateWordOfRow(row));
    if (m_format == ExportFormat::Csv) {
        if (m_withAccount) csvField(account, false);
        csvField(row.id(), false);
        csvField(KindOfRow(row), false);
        csvField(group, false);
        csvField(row.name(), false);
        csvField(AddressesOfRow(row), false);
        csvField(state, false);
        csvField(row.reftime(), true);
    } else {
        // The first object follows "[" on a new line, and each later one starts with a comma, so
        // the array never ends in a comma.
        m_buffer.append(m_count == 0 ? "\n{" : ",\n{");
        if (m_withAccount) {
            m_buffer.append("\"account\":");
            jsonString(account);
            m_buffer.append(',');
        }
        m_buffer.append("\"id\":");
        jsonString(row.id());
        m_buffer.append(",\"kind\":");
        jsonString(KindOfRow(row));
        m_buffer.append(",\"group\":");
        jsonString(group);
        m_buffer.append(",\"name\":");
        jsonString(row.name());
        m_buffer.append(",\"ip\":");
        jsonString(AddressesOfRow(row));
        m_buffer.append(",\"state\":");
        jsonString(state);
        m_buffer.append(",\"record\":");
        // The record is written raw, neither quoted nor escaped, so the file holds exactly the
        // row's record bytes here.
        m_buffer.append(row.record());
        m_buffer.append('}');
    }
    ++m_count;
    flush(false);
}

void ServerRowWriter::flush(bool force) {
    // Without force the buffer waits until it reaches kFlushBytes; finish forces it out. An empty
    // buffer is never written.
    if (m_buffer.isEmpty() || (!force && m_buffer.size() < kFlushBytes)) return;
    // Once one write falls short, m_ok stays false and later buffers are discarded, so nothing
    // more follows the short write.
    if (m_ok && m_out->write(m_buffer) != m_buffer.size()) m_ok = false;
    m_buffer.resize(0);  // keeps its capacity for the next piece
}

bool ServerRowWriter::finish() {
    if (m_finished) return m_ok;
    m_finished = true;
    // An empty array closes as "[]"; otherwise the bracket goes on its own line after the last
    // object.
    if (m_format == ExportFormat::Json) m_buffer.append(m_count == 0 ? "]\n" : "\n]\n");
    flush(true);
    return m_ok;
}
