#include "operations/OsList.h"

#include <QByteArray>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "inventory/ServerListView.h"

namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

bool Ds1Entries(const QString& text, QStringList* entries) {
    const auto value = ParseJson(text);
    if (!value || !value->is_string()) return false;
    // Items that are not Base64 (escapes, stray text) are left out rather than
    // shown as garbage and then sent back to the provider as a system name.
    for (const QString& item : SplitDelimitedText(text.mid(1, text.size() - 2))) {
        const auto decoded = QByteArray::fromBase64Encoding(
            item.toUtf8(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) entries->append(QString::fromUtf8(*decoded));
    }
    return true;
}

template <typename ShownName>
bool KeyedEntries(const QString& text, QStringList* entries, ShownName shownName) {
    const auto value = ParseJson(text);
    if (!value || !value->is_object()) return false;
    for (auto it = value->begin(); it != value->end(); ++it)
        entries->append(QString::fromStdString(it.key()) + u':' + shownName(it.value()));
    return true;
}

}  // namespace

QStringList SplitDelimitedText(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;
    while (i < n) {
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
            if (i + 1 == n) items.append(QString());
            ++i;
            while (i < n && IsBlank(text[i])) ++i;
        }
    }
    return items;
}

QString GetOSList(const QString& serverId) {
    const Json envelope = CallApi(UrlListOs(serverId));
    if (!SucceededByJsonText(envelope)) return {};
    // A provider that cannot list the systems has been seen to say so with the
    // text "error" in place of a list.
    const auto msg = envelope.find("msg");
    if (msg == envelope.end() ||
        (msg->is_string() && msg->get_ref<const std::string&>() == "error"))
        return {};
    return JsonText(*msg);
}

bool OsEntriesFor(int group, const QString& osListText, QStringList* entries) {
    QStringList found;
    bool ok = false;
    switch (group) {
        case GroupDs1:
            ok = Ds1Entries(osListText, &found);
            break;
        case GroupVs1:
            ok = KeyedEntries(osListText, &found,
                              [](const Json& v) { return PlainValueOf(v, "name"); });
            break;
        case GroupVs2:
            ok = KeyedEntries(osListText, &found, [](const Json& v) { return PlainValue(v); });
            break;
        default:
            break;
    }
    if (ok && entries) *entries = found;
    return ok;
}

QString ReinstallData(const QString& serverType, const QString& entry) {
    if (serverType == QLatin1String("ds1")) return entry;
    if (serverType == QLatin1String("vs1") || serverType == QLatin1String("vs2")) {
        const qsizetype colon = entry.indexOf(u':');
        return colon < 0 ? QString() : entry.left(colon);
    }
    return {};
}
