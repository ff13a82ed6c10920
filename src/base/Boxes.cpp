#include "base/Boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "base/AppInfo.h"
#include "base/Workers.h"

namespace {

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
                                QMessageBox::StandardButton defaultButton,
                                const QString& details = {}) {
    // Once the window is closing nothing more is asked or shown; a question
    // counts as answered No.
    if (ShuttingDown()) return QMessageBox::NoButton;
    QMessageBox box(icon, AppTitle(), Lines(text), buttons, Owner());
    if (!details.isEmpty()) box.setDetailedText(details);
    // A box still open when the program starts to close goes away with it.
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, &box, &QDialog::reject);
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void ShowBox(const QString& text, const QString& details) {
    Run(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok, details);
}

bool AskYesNo(const QString& text) {
    // Every question guards something that cannot be undone (a reset, an erase):
    // a stray Enter answers No.
    return Run(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void ShowInputBox(const QString& caption, const QString& prompt, const QString& value) {
    if (ShuttingDown()) return;
    QInputDialog box(Owner());
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, &box, &QDialog::reject);
    box.setWindowTitle(caption);
    box.setLabelText(Lines(prompt));
    box.setTextValue(value);
    box.setInputMode(QInputDialog::TextInput);
    box.setOkButtonText(QCoreApplication::translate("Boxes", "确定"));
    box.setCancelButtonText(QCoreApplication::translate("Boxes", "取消"));
    // Wide enough that a long generated password shows whole.
    box.setMinimumWidth(360);
    // One click copies the password exactly as the provider gave it, and the box
    // stays open so it can still be read while it is pasted elsewhere.
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        QPushButton* copy = buttons->addButton(QCoreApplication::translate("Boxes", "复制"),
                                               QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("CopyButton"));
        copy->setAutoDefault(false);
        QObject::connect(copy, &QPushButton::clicked, &box,
                         [value] { QGuiApplication::clipboard()->setText(value); });
    }
    box.exec();
}

std::optional<QString> AskText(const QString& prompt, const QString& value) {
    if (ShuttingDown()) return std::nullopt;
    QInputDialog box(Owner());
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, &box, &QDialog::reject);
    box.setWindowTitle(AppTitle());
    box.setLabelText(Lines(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(value);
    box.setOkButtonText(QCoreApplication::translate("Boxes", "确定"));
    box.setCancelButtonText(QCoreApplication::translate("Boxes", "取消"));
    box.setMinimumWidth(360);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(const QString& message) {
    Run(QMessageBox::Critical, ErrorBoxText(message), QMessageBox::Ok, QMessageBox::Ok);
}
