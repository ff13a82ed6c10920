#include "base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

UiLanguage g_installed = UiLanguage::Chinese;
bool g_found = false;

// The language part of a locale or LANGUAGE entry: "zh" of "zh_CN.UTF-8@x".
// Compared whole, so that "zha" (Zhuang) is not taken for Chinese.
QString LanguagePart(const QString& name) {
    qsizetype end = 0;
    while (end < name.size() && name[end] != u'_' && name[end] != u'.' && name[end] != u'@' &&
           name[end] != u'-')
        ++end;
    return name.left(end).toLower();
}

bool IsCLocale(const QString& locale) {
    return locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX") ||
           locale.startsWith(QLatin1String("C."));
}

}  // namespace

UiLanguage LanguageFromEnvironment(const LocaleEnvironment& environment) {
    QString locale = environment.lcAll;
    if (locale.isEmpty()) locale = environment.lcMessages;
    if (locale.isEmpty()) locale = environment.lang;
    // The C locale's messages are the untranslated ones, and so are ours.
    if (IsCLocale(locale)) return UiLanguage::Chinese;
    for (const QString& entry : environment.language.split(u':', Qt::SkipEmptyParts)) {
        const QString part = LanguagePart(entry);
        if (part == QLatin1String("zh")) return UiLanguage::Chinese;
        if (part == QLatin1String("en")) return UiLanguage::English;
    }
    return LanguagePart(locale) == QLatin1String("zh") ? UiLanguage::Chinese : UiLanguage::English;
}

LocaleEnvironment CurrentLocaleEnvironment() {
    return {qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG"), qEnvironmentVariable("LANGUAGE")};
}

std::optional<UiLanguage> LanguageFromKey(const QString& key) {
    if (key == QLatin1String("zh")) return UiLanguage::Chinese;
    if (key == QLatin1String("en")) return UiLanguage::English;
    return std::nullopt;
}

QString LanguageKey(UiLanguage language) {
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

UiLanguage ChooseLanguage(const QString& option, const QString& saved,
                          const LocaleEnvironment& environment) {
    if (const auto chosen = LanguageFromKey(option)) return *chosen;
    if (const auto chosen = LanguageFromKey(saved)) return *chosen;
    return LanguageFromEnvironment(environment);
}

void InstallTranslations(UiLanguage language) {
    static QCoreApplication* installedFor = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedFor == app) return;
    installedFor = app;
    g_installed = language;
    // Chinese: the program's texts are Chinese as written; only Qt's own words
    // need a translation. English: Qt's words are English as written.
    // Without windows (the command line, the option parse before the window)
    // Qt has no buttons or menus to name, only the parser's English phrases,
    // which scripts may match: they stay as they are.
    if (language == UiLanguage::Chinese && !app->inherits("QGuiApplication")) {
        g_found = true;
        return;
    }
    auto* translator = new QTranslator(app);
    g_found = language == UiLanguage::Chinese
                  ? translator->load(QLocale(QLocale::Chinese, QLocale::China),
                                     QStringLiteral("qtbase"), QStringLiteral("_"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                  : translator->load(QStringLiteral(":/i18n/quorvane_en.qm"));
    if (g_found)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

UiLanguage InstalledLanguage() { return g_installed; }

bool TranslationsInstalled() { return g_found; }
