/*
 * Declares the options that both the window and the command-line program accept, then reads and
 * applies them. AddSharedOptions builds each option from one table, with help text in the wording
 * of the calling program, and registers it with the parser. ReadSharedOptions copies the parsed
 * values into AppOptions and checks only the language; it needs the SharedOptions that
 * AddSharedOptions returned for the same parser. ApplyAppOptions then validates and installs the
 * endpoint, the extra CA file and the settings path.
 */
#include "api/SharedOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include "api/ApiUrls.h"
#include "api/TlsSettings.h"
#include "base/SettingsFile.h"
#include "base/Translations.h"

namespace {

// One option in both programs' words. The window's help is written in English
// like the rest of it; the command line's is written in Chinese and translated.
struct OptionText {
    // Pointer to the SharedOptions member this entry fills, so one loop can build every field from
    // the table.
    QCommandLineOption SharedOptions::*option;
    const char* name;
    const char* valueName;
    const char* windowHelp;       // context "Options"
    const char* commandLineHelp;  // context "CliText"
};

// In the order of both helps.
const OptionText kOptionTexts[] = {
    {&SharedOptions::base, "api-base-url", "URL",
     QT_TRANSLATE_NOOP("Options",
                       "Provider API endpoint up to its path, e.g. "
                       "https://127.0.0.1:8443/api_v2.php."),
     QT_TRANSLATE_NOOP("CliText",
                       "服务商的 API 地址（到路径为止），例如 "
                       "https://127.0.0.1:8443/api_v2.php。")},
    {&SharedOptions::ca, "api-ca-file", "FILE",
     QT_TRANSLATE_NOOP("Options", "PEM certificates to trust besides the system's."),
     QT_TRANSLATE_NOOP("CliText", "除系统的以外还信任的 PEM 证书。")},
    {&SharedOptions::config, "config", "FILE",
     QT_TRANSLATE_NOOP("Options",
                       "Settings file (default: config.ini beside the "
                       "executable when it is there or that folder is "
                       "writable, else ~/.config/quorvane/config.ini)."),
     QT_TRANSLATE_NOOP("CliText", "配置文件（默认与图形界面相同）。")},
    {&SharedOptions::language, "language", "zh|en",
     QT_TRANSLATE_NOOP("Options", "Interface language of this run: zh (Chinese) or en (English)."),
     QT_TRANSLATE_NOOP("CliText",
                       "输出的语言：zh（中文）或 en（英文）；"
                       "默认随系统的语言环境。")},
};

// Translation happens here, at call time, so translators must already be installed;
// QT_TRANSLATE_NOOP in the table only marks the strings.
QCommandLineOption MakeOption(const OptionText& text, OptionsVoice voice) {
    const QString help = voice == OptionsVoice::Window
                             ? QCoreApplication::translate("Options", text.windowHelp)
                             : QCoreApplication::translate("CliText", text.commandLineHelp);
    // A non-empty value name makes each option take a value.
    return QCommandLineOption(QString::fromLatin1(text.name), help,
                              QString::fromLatin1(text.valueName));
}

}  // namespace

SharedOptions AddSharedOptions(QCommandLineParser& parser, OptionsVoice voice) {
    SharedOptions o;
    for (const OptionText& text : kOptionTexts) {
        o.*text.option = MakeOption(text, voice);
        parser.addOption(o.*text.option);
    }
    return o;
}

bool ReadSharedOptions(const QCommandLineParser& parser, const SharedOptions& shared,
                       AppOptions* options, QString* error) {
    const QString language = parser.value(shared.language);
    // An unset --language is passed on as empty; only a given value is checked against the known
    // keys.
    if (parser.isSet(shared.language) && !LanguageFromKey(language)) {
        *error = BadLanguageText(language);
        return false;
    }
    // No other value is checked here; ApplyAppOptions does that.
    options->apiBaseUrl = parser.value(shared.base);
    options->apiCaFile = parser.value(shared.ca);
    options->configFile = parser.value(shared.config);
    options->language = language;
    return true;
}

QString BadLanguageText(const QString& value) {
    return QCoreApplication::translate("AppOptions", "--language 只能是 zh 或 en，不能是“%1”")
        .arg(value);
}

bool ApplyAppOptions(const AppOptions& options, QString* error) {
    if (!options.apiBaseUrl.isEmpty()) {
        const QUrl url(options.apiBaseUrl, QUrl::StrictMode);
        // A fragment would swallow the query appended to it: nothing would reach
        // the provider but the bare path.
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.hasQuery() ||
            url.hasFragment() || url.host().isEmpty()) {
            *error = QCoreApplication::translate(
                "Options", "--api-base-url needs an https URL without a query or fragment");
            return false;
        }
        // Steps take effect one by one: if the CA file fails below, the endpoint set here stays
        // set.
        SetApiEndpoint(options.apiBaseUrl);
    }
    // A false result from AddTrustedCaFile is reported as a file with no PEM certificate.
    if (!options.apiCaFile.isEmpty() && !AddTrustedCaFile(options.apiCaFile)) {
        *error =
            QCoreApplication::translate("Options", "--api-ca-file holds no PEM certificate: %1")
                .arg(options.apiCaFile);
        return false;
    }
    // The config path is not validated here, so this step cannot fail.
    if (!options.configFile.isEmpty()) SetSettingsPathOverride(options.configFile);
    return true;
}
