/*
 * Fetches a server's OS list from the provider and turns it into the entries the reinstall dialog
 * offers. GetOSList returns the answer's "msg" value as JSON text, or an empty text and a failure
 * reason. OsEntriesFor parses that text by server group: for ds1 a JSON string of comma-separated
 * Base64 names, for vs1 and vs2 an object keyed by what is sent back. It records in OsListCuts
 * when entries were dropped or shortened, OsListCutNotice words those cuts, and ReinstallData
 * turns a chosen entry back into what is sent.
 */
#include "operations/OsList.h"

#include <QByteArray>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "base/TextContexts.h"
#include "inventory/RecordFields.h"

namespace {

// Every code unit up to and including space counts as blank, so control characters do too.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// Base64 of kMaxOsEntryChars characters of at most three UTF-8 bytes each
// (a character beyond that counts twice), with its filling.
constexpr qsizetype kMaxDs1ItemChars = (kMaxOsEntryChars * 3 + 2) / 3 * 4;

bool Ds1Entries(const QString& text, QStringList* entries, OsListCuts* cuts) {
    const auto value = ParseJson(text);
    if (!value || !value->is_string()) return false;
    // Takes the raw JSON text between its quotes rather than the parsed value, so escapes stay as
    // written. One item more than the limit is asked for, so that a longer list shows up as
    // kMaxOsEntries + 1 items.
    const QStringList items = SplitDelimitedText(text.mid(1, text.size() - 2), kMaxOsEntries + 1);
    if (items.size() > kMaxOsEntries) cuts->tooMany = true;
    for (qsizetype i = 0; i < items.size() && i < kMaxOsEntries; ++i) {
        const QString& item = items[i];
        // The name is sent back whole, so a name too long to show is left out,
        // never cut into another name.
        if (item.size() > kMaxDs1ItemChars) {
            cuts->tooLong = true;
            continue;
        }
        // Items that are not Base64 (escapes, stray text) are left out rather than
        // shown as garbage and then sent back to the provider as a system name.
        const auto decoded = QByteArray::fromBase64Encoding(
            item.toUtf8(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        // Items that fail to decode are dropped without setting a cut flag.
        if (!decoded) continue;
        QString name = QString::fromUtf8(*decoded);
        // The item size bound above is loose, so a decoded name can still run past
        // kMaxOsEntryChars.
        if (name.size() > kMaxOsEntryChars) {
            cuts->tooLong = true;
            continue;
        }
        entries->append(std::move(name));
    }
    return true;
}

template <typename ShownName>
bool KeyedEntries(const QString& text, QStringList* entries, OsListCuts* cuts,
                  ShownName shownName) {
    const auto value = ParseJson(text);
    if (!value || !value->is_object()) return false;
    for (auto it = value->begin(); it != value->end(); ++it) {
        // Checked before each key, so exactly kMaxOsEntries keys with none left over set no flag.
        if (entries->size() >= kMaxOsEntries) {
            cuts->tooMany = true;
            break;
        }
        const QString key = QString::fromStdString(it.key());
        // The key is what is sent: too long a key is left out, never cut.
        if (key.size() >= kMaxOsEntryChars) {
            cuts->tooLong = true;
            continue;
        }
        QString entry = key + u':' + shownName(it.value());
        if (entry.size() > kMaxOsEntryChars) {
            cuts->tooLong = true;
            // One character is left for the ellipsis, so a shortened entry is exactly
            // kMaxOsEntryChars long.
            entry.truncate(kMaxOsEntryChars - 1);
            entry += u'…';
        }
        entries->append(std::move(entry));
    }
    return true;
}

}  // namespace

// Splits comma-separated items. Blanks around items are skipped, a quoted item takes "" as one
// quote, and an unquoted item also ends at a blank, so "a b" gives two items. A negative maxItems
// means no limit. Example: ' a, "b""c" ,' gives a, b"c and a final empty item. "a,,b" gives a, an
// empty item and b.
QStringList SplitDelimitedText(const QString& text, qsizetype maxItems) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;
    while (i < n) {
        if (maxItems >= 0 && items.size() >= maxItems) break;
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != u',') ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (i < n && IsBlank(text[i])) ++i;
        if (i < n && text[i] == u',') {
            // A comma ending the text still stands for one more, empty item.
            if (i + 1 == n) items.append(QString());
            ++i;
            while (i < n && IsBlank(text[i])) ++i;
        }
    }
    return items;
}

QString GetOSList(const QString& serverId, QString* failure) {
    const Json envelope = CallApi(UrlListOs(serverId), kMaxOsListBytes);
    QString why;
    if (!SucceededByJsonText(envelope)) {
        why = RequestFailureDetails();
    } else {
        // A provider that cannot list the systems has been seen to say so with the
        // text "error" in place of a list.
        const auto msg = envelope.find("msg");
        if (msg == envelope.end())
            why = Failures::tr("服务商的应答里没有操作系统列表");
        else if (msg->is_string() && msg->get_ref<const std::string&>() == "error")
            why = Failures::tr("服务商答复：无法列出操作系统");
        else
            return JsonText(*msg);
    }
    // An empty return is the failure signal; the reason is written only when the caller asks for
    // it.
    if (failure) *failure = why;
    return {};
}

bool OsEntriesFor(int group, const QString& osListText, QStringList* entries, OsListCuts* cuts) {
    QStringList found;
    OsListCuts made;
    bool ok = false;
    switch (group) {
        case GroupDs1:
            ok = Ds1Entries(osListText, &found, &made);
            break;
        case GroupVs1:
            ok = KeyedEntries(osListText, &found, &made,
                              [](const Json& v) { return PlainValueOf(v, "name"); });
            break;
        case GroupVs2:
            ok = KeyedEntries(osListText, &found, &made,
                              [](const Json& v) { return PlainValue(v); });
            break;
        default:
            break;
    }
    // Outputs are written only on success, so a failed parse leaves the caller's list and cuts as
    // they were.
    if (ok && entries) *entries = found;
    if (ok && cuts) *cuts = made;
    return ok;
}

QString OsListCutNotice(const OsListCuts& cuts) {
    QStringList parts;
    if (cuts.tooMany) parts << Notices::tr("操作系统列表过长，只列出前 %1 项").arg(kMaxOsEntries);
    if (cuts.tooLong)
        parts << Notices::tr("超过 %1 个字符的名称已略去或截短").arg(kMaxOsEntryChars);
    // Empty when nothing was cut.
    return parts.join(Notices::tr("；", "between two notices in one"));
}

QString ReinstallData(const QString& serverType, const QString& entry) {
    if (serverType == QLatin1String("ds1")) return entry;
    if (serverType == QLatin1String("vs1") || serverType == QLatin1String("vs2")) {
        // vs1 and vs2 entries are "key:shown name", and the key is what is sent; an entry with no
        // colon gives an empty text.
        const qsizetype colon = entry.indexOf(u':');
        return colon < 0 ? QString() : entry.left(colon);
    }
    return {};
}
