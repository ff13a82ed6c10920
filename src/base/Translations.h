#pragma once

// The words Qt itself puts on the program's windows and boxes (standard
// buttons, edit menus) in the program's language. Installed once, right after
// the application object is made and before any window or box exists:
// installing a translator later sends every open widget a LanguageChange, and
// a box being shown at that moment resets its buttons to Qt's English texts.

// Qt's own Chinese translations when the system has them, the program's words
// for the few texts it says differently, and the standard buttons' words
// when Qt's file is missing. Installing a second time does nothing.
void InstallTranslations();

// Whether Qt's own Chinese translations were found and installed.
bool QtTranslationsInstalled();
