#pragma once

// The program's language and the translators that give it. Chinese is the
// language the texts are written in; English comes from the program's own
// translation file. Widget-free: the command line decides and installs the
// same way as the window.

#include <optional>

#include <QString>

enum class UiLanguage { Chinese, English };

// What the environment asks for, as gettext reads it: the first non-empty of
// LC_ALL, LC_MESSAGES and LANG is the locale. An unset or C/POSIX locale is
// Chinese and LANGUAGE is not consulted; otherwise the first entry of the
// LANGUAGE list (a:b:c) in Chinese or English decides, and failing that the
// locale: Chinese for zh, English for anything else.
struct LocaleEnvironment {
    QString lcAll;
    QString lcMessages;
    QString lang;
    QString language;
};
UiLanguage LanguageFromEnvironment(const LocaleEnvironment& environment);
LocaleEnvironment CurrentLocaleEnvironment();

// "zh" and "en", as given to --language and stored as a saved choice.
std::optional<UiLanguage> LanguageFromKey(const QString& key);
QString LanguageKey(UiLanguage language);

// The language of this run: an explicit choice (--language) before a saved
// one, the environment last. Either choice may be empty; a saved choice that
// is not a known key counts as none.
UiLanguage ChooseLanguage(const QString& option, const QString& saved,
                          const LocaleEnvironment& environment);

// Installs the translators of `language` on the current application object:
// Qt's own Chinese words (standard buttons, edit menus, the details button)
// for Chinese, the program's English file for English; an application
// without windows needs nothing for Chinese. Done once per
// application object, right after it is made and before any window or box
// exists: a translator installed later sends every open widget a
// LanguageChange, and a box shown at that moment resets its buttons to Qt's
// English texts. Installing a second time does nothing.
void InstallTranslations(UiLanguage language = UiLanguage::Chinese);

// The language installed on the current application object (Chinese before any).
UiLanguage InstalledLanguage();

// Whether the translation file the language needs was found and installed:
// Qt's Chinese file, or the program's English one.
bool TranslationsInstalled();
