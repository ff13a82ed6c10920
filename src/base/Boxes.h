#pragma once

// Every modal box of the program goes through here, so they all look alike
// (the application title as caption, owned by the active window) and a test can
// find and answer them. User-interface thread only. Once the program is closing
// no box opens any more (a question counts as answered No), and a box still
// open closes with it.

#include <optional>

#include <QString>

// A plain message with one OK button. Details, when given, are the box's
// detailed text, behind Qt's details button: why a request failed, in plain words.
void ShowBox(const QString& text, const QString& details = {});
// A warning with Yes and No; true only for Yes.
bool AskYesNo(const QString& text);
// Presents a value (a password) in an editable field so it can be copied;
// whichever button closes it, nothing is returned.
void ShowInputBox(const QString& caption, const QString& prompt, const QString& value);
// Asks for a line of text (a name), the field holding `value` to begin with;
// nothing when the user cancels.
std::optional<QString> AskText(const QString& prompt, const QString& value = {});
// The error box for an error that stops a command: a full stop is appended when
// the message does not already end in punctuation.
void ShowErrorBox(const QString& message);

// The text the error box shows for a message.
QString ErrorBoxText(const QString& message);
