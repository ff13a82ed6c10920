#include "base/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

struct Line {
    QByteArray text;  // without its line break
    QByteArray eol;   // "\r\n", "\n" or empty on an unterminated last line
};

QList<Line> SplitLines(const QByteArray& data) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            lines.append({data.mid(start), {}});
            break;
        }
        const bool crlf = nl > start && data.at(nl - 1) == '\r';
        lines.append({data.mid(start, nl - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return lines;
}

// Editors on Windows often begin a UTF-8 file with a byte order mark; it is
// not part of the first line, and a save keeps it.
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

QByteArray WithoutBom(const QByteArray& data) {
    return data.startsWith(kBom) ? data.mid(kBom.size()) : data;
}

// The section name of a header line, or a null array when the line is none.
QByteArray SectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool IsKeyLine(const QByteArray& line, const QByteArray& key) {
    const qsizetype eq = line.indexOf('=');
    return eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

bool SameName(const QByteArray& a, const QByteArray& b) {
    return !a.isNull() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the header of section, or -1.
qsizetype FindSection(const QList<Line>& lines, const QByteArray& section) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (SameName(SectionOf(lines[i].text), section)) return i;
    return -1;
}

}  // namespace

IniValues IniParseSection(const QByteArray& data, const QString& section) {
    IniValues values;
    const QList<Line> lines = SplitLines(WithoutBom(data));
    const qsizetype header = FindSection(lines, section.toUtf8());
    if (header < 0) return values;
    for (qsizetype i = header + 1; i < lines.size() && SectionOf(lines[i].text).isNull(); ++i) {
        const QByteArray& t = lines[i].text;
        const qsizetype eq = t.indexOf('=');
        if (eq < 0) continue;
        const QString key = QString::fromUtf8(t.left(eq).trimmed()).toLower();
        // The first of two equal keys counts, as for the profile-string functions.
        if (!values.contains(key)) values.insert(key, QString::fromUtf8(t.mid(eq + 1).trimmed()));
    }
    return values;
}

IniValues IniReadSection(const QString& path, const QString& section) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return IniParseSection(file.readAll(), section);
}

QStringList IniSectionNames(const QByteArray& data) {
    QStringList names;
    for (const Line& line : SplitLines(WithoutBom(data))) {
        const QByteArray name = SectionOf(line.text);
        if (!name.isNull()) names.append(QString::fromUtf8(name));
    }
    return names;
}

QByteArray IniReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

void SetValues(QList<Line>& lines, const QByteArray& sec,
               const QList<QPair<QString, QString>>& values, const QByteArray& eol) {
    qsizetype header = FindSection(lines, sec);
    if (header < 0) {
        lines.append({'[' + sec + ']', eol});
        header = lines.size() - 1;
    }
    for (const auto& [key, value] : values) {
        const QByteArray k = key.toUtf8();
        const QByteArray text = k + '=' + value.toUtf8();
        qsizetype end = header + 1;
        while (end < lines.size() && SectionOf(lines[end].text).isNull()) ++end;
        qsizetype found = -1;
        for (qsizetype i = header + 1; i < end && found < 0; ++i)
            if (IsKeyLine(lines[i].text, k)) found = i;
        if (found >= 0) {
            lines[found].text = text;
            continue;
        }
        // New keys go after the section's last non-blank line, not after its trailing gap.
        qsizetype at = end;
        while (at > header + 1 && lines[at - 1].text.trimmed().isEmpty()) --at;
        lines.insert(at, {text, eol});
    }
}

// The section goes from its header to the next one; a gap it leaves at the end
// of the file goes with it.
void RemoveSection(QList<Line>& lines, const QByteArray& sec) {
    const qsizetype header = FindSection(lines, sec);
    if (header < 0) return;
    qsizetype end = header + 1;
    while (end < lines.size() && SectionOf(lines[end].text).isNull()) ++end;
    lines.remove(header, end - header);
    if (header == lines.size())
        while (!lines.isEmpty() && lines.last().text.trimmed().isEmpty()) lines.removeLast();
}

}  // namespace

bool IniWriteValues(const QString& path, const QString& section,
                    const QList<QPair<QString, QString>>& values, QByteArray* written) {
    return IniApply(path, {IniChange{section, values, false}}, written);
}

bool IniApply(const QString& path, const QList<IniChange>& changes, QByteArray* written) {
    QByteArray old;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        // A file the user made read-only is respected, though the folder would allow a replace.
        if (!QFileInfo(path).isWritable() || !file.open(QIODevice::ReadOnly)) return false;
        old = file.readAll();
    }
    const bool bom = old.startsWith(kBom);
    old = WithoutBom(old);
    QList<Line> lines = SplitLines(old);
    const QByteArray eol =
        old.contains("\r\n") || old.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    if (!lines.isEmpty() && lines.last().eol.isEmpty()) lines.last().eol = eol;

    for (const IniChange& change : changes) {
        if (change.remove)
            RemoveSection(lines, change.section.toUtf8());
        else
            SetValues(lines, change.section.toUtf8(), change.values, eol);
    }

    QByteArray out = bom ? kBom : QByteArray();
    for (const Line& l : lines) out += l.text + l.eol;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    if (written) *written = out;
    return true;
}
