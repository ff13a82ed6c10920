/*
 * Shows the program's modal boxes (notice, yes/no question, copyable value, error), each titled
 * with AppTitle and laid on the window most in front. Owner picks the owning window, Lines turns
 * Windows line breaks into plain ones, and Run builds, shows and waits on a plain-text message box
 * whose icon, buttons and default button the public functions choose.
 */
#include "shell/Boxes.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "shell/AppInfo.h"

namespace {

// Owner order: an open modal dialog first, then the active window, then the first visible main
// window; null when none of these exists, so the box then stands on its own.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->isVisible() && w->inherits("QMainWindow")) return w;
    return nullptr;
}

// Texts are written with Windows line breaks; a lone "\r" would show as a glyph.
QString Lines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

QMessageBox::StandardButton Run(QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, AppTitle(), Lines(text), buttons, Owner());
    box.setDefaultButton(defaultButton);
    // Plain text, so characters such as '<' or '&' in a server's message show as written instead
    // of being read as markup.
    box.setTextFormat(Qt::PlainText);
    // exec returns the code of the button pressed, which maps straight back onto StandardButton.
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void ShowBox(const QString& text) {
    Run(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(const QString& text) {
    // Every question guards something that cannot be undone (a reset, an erase):
    // a stray Enter answers No.
    return Run(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void ShowInputBox(const QString& caption, const QString& prompt, const QString& value) {
    // Used to show a value the user can select and copy; OK and Cancel both just close the box,
    // and any edited text is dropped.
    QInputDialog box(Owner());
    box.setWindowTitle(caption);
    box.setLabelText(Lines(prompt));
    box.setTextValue(value);
    box.setInputMode(QInputDialog::TextInput);
    box.exec();
}

QString ErrorBoxText(const QString& message) {
    // A full stop is added when the last character's code is above '.': "timed out" becomes "timed
    // out.", while "done." and "done!" keep their own mark; full-width marks such as '！' are above
    // '.' and gain one; an empty message stays empty.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(const QString& message) {
    Run(QMessageBox::Critical, ErrorBoxText(message), QMessageBox::Ok, QMessageBox::Ok);
}
