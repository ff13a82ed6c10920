#include "operations/iOSInstall.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "base/AppLook.h"
#include "base/Boxes.h"
#include "base/Named.h"
#include "base/Notices.h"
#include "base/TextContexts.h"
#include "operations/OsList.h"
#include "operations/ThreadServerOperation.h"

TOSForm* OSForm = nullptr;

namespace {

// The layout was drawn for an 11-pixel Western font; Chinese glyphs in the fonts
// we have run taller, so a control may grow downwards (never move) to show its
// text whole.
void PlaceAt(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, std::max(height, w->sizeHint().height()));
}

}  // namespace

TOSForm::TOSForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OSForm"));
    OSForm = this;
    setWindowTitle(tr("重新安装操作系统"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    setFixedSize(582, 296);

    sLabel3 = Named(new QLabel(this), "sLabel3");
    // Empty until an opening names the server; measured with such a text so that
    // it is never cut, and as wide as the list for a long address list.
    sLabel3->setText(tr("为服务器[%1]重装系统：").arg(QString()));
    PlaceAt(sLabel3, 16, 16, 553, 0);
    sLabel3->clear();

    sComboBox1 = Named(new QComboBox(this), "sComboBox1");
    sComboBox1->setEditable(false);
    SetBlackOnWhite(sComboBox1);
    PlaceAt(sComboBox1, 16, 35, 553, 21);

    sGroupBox1 = Named(new QGroupBox(tr("注意！"), this), "sGroupBox1");
    sGroupBox1->setAlignment(Qt::AlignHCenter);
    // The caption sits on the frame line, as the layout was drawn for; the plain
    // style puts it above the frame, where the warning text would cover the line.
    sGroupBox1->setStyleSheet(
        QStringLiteral("QGroupBox#sGroupBox1 { border: 1px solid palette(mid); border-radius: 2px;"
                       " margin-top: 7px; }"
                       "QGroupBox#sGroupBox1::title { subcontrol-origin: margin;"
                       " subcontrol-position: top center; padding: 0 3px; }"));
    sGroupBox1->setGeometry(16, 81, 553, 137);

    sLabel2 = Named(new QLabel(sGroupBox1), "sLabel2");
    QFont warningFont = font();
    warningFont.setPixelSize(16);
    sLabel2->setFont(warningFont);
    SetWarningText(sLabel2);
    sLabel2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sLabel2->setTextFormat(Qt::PlainText);
    sLabel2->setText(tr("重新安装操作系统会导致服务器现有数据全部被清除！\r\n"
                        "在重装之前，请你确认所有数据都已经备份。\r\n\r\n"
                        "大约一小时后，可以向工作人员索取密码")
                         .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    PlaceAt(sLabel2, 2, 15, 549, 76);

    sCheckBox1 = Named(new QCheckBox(tr("我已了解并且接受"), sGroupBox1), "sCheckBox1");
    PlaceAt(sCheckBox1, 376, 105, std::max(121, sCheckBox1->sizeHint().width()), 17);

    sButton1 = Named(new QPushButton(tr("确认重装"), this), "sButton1");
    // Enter must never confirm an erase; only a deliberate click or Space does.
    sButton1->setAutoDefault(false);
    sButton1->setDefault(false);
    PlaceAt(sButton1, 408, 240, 105, 25);
    connect(sButton1, &QPushButton::clicked, this, &TOSForm::sButton1Click);

    // A screen reader names the list by the label above it, which says which
    // server is about to be erased.
    sLabel3->setBuddy(sComboBox1);
    setTabOrder(sComboBox1, sButton1);
    setTabOrder(sButton1, sCheckBox1);
}

TOSForm::~TOSForm() {
    if (OSForm == this) OSForm = nullptr;
}

void TOSForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not on the main window, wherever that was moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TOSForm::sButton1Click() {
    if (!sCheckBox1->isChecked()) {
        ShowBox(tr("请先了解此操作的风险"));
        return;
    }
    if (sComboBox1->currentIndex() < 0) {
        ShowBox(tr("请先选择系统"));
        return;
    }
    if (!AskYesNo(tr("重装系统会清除服务器内所有数据，\r\n"
                     "物理机安装大约需要一个小时，云服务器大约需要数分钟。")))
        return;
    StartOperation(serverid, QStringLiteral("reinstallos"), servertype,
                   ReinstallData(servertype, sComboBox1->currentText()), account);
    PostNotice(Notices::tr("重装系统已提交"));
    accept();
}
