// Using the program without a mouse and without seeing it well: every stop of
// every window's tab chain is named for a screen reader, Tab leaves every list,
// the tab order is the one the windows were laid out with, and the dark look
// keeps every text readable.

#include <cmath>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/StatusImages.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

namespace {

void Load() {
    ServerCache.clear();
    ServerCache.append("vs1201", R"({"servertype":"vs1","id":"201","status":"online",)"
                                 R"("hostname":"web","ips":["192.0.2.7","198.51.100.20"],)"
                                 R"("ram":2,"reftime":"06-01 10:00:00"})");
    ServerCache.append("vs3401", R"({"servertype":"vs3","id":"401","hostname":"vps",)"
                                 R"("ipaddress":"203.0.113.9","reftime":"r"})");
    RebuildServerList();
}

// What a screen reader says a control is called. A drop-down list is read by
// its value on Linux and named by the label that is its buddy (the "labelled
// by" relation), as the desktop's own lists are.
QString SpokenName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return {};
    QString name = iface->text(QAccessible::Name).trimmed();
    if (name.isEmpty() || qobject_cast<QComboBox*>(w)) {
        for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
            Q_UNUSED(relation);
            const QString labelText = label->text(QAccessible::Name).trimmed();
            if (!labelText.isEmpty()) return labelText;
        }
    }
    return name;
}

// Presses Tab from `start` until the focus comes back to it: each control it
// stopped at, in order.
QList<QWidget*> WalkTabChain(QWidget* start) {
    QList<QWidget*> stops;
    start->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }, 2000)) return {};
    QWidget* at = start;
    for (int i = 0; i < 40; ++i) {
        stops << at;
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (!at || at == start) return stops;
    }
    return {};  // no way back: a trap
}

// The order the focus chain gives, disabled controls included.
QStringList ChainOrder(QWidget* first, const QStringList& names) {
    QStringList out;
    QWidget* w = first;
    do {
        if (names.contains(w->objectName())) out << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return out;
}

double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

struct TextOnGround {
    QString where;
    QColor text;
    QColor ground;
};

// Every pair of text colour and ground colour a control paints with.
QList<TextOnGround> TextColours(QWidget* w) {
    QList<TextOnGround> out;
    const QPalette pal = w->palette();
    const QString name =
        w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    auto add = [&](const char* what, QPalette::ColorGroup group, QPalette::ColorRole text,
                   QPalette::ColorRole ground) {
        out.append({name + ": " + what, pal.color(group, text), pal.color(group, ground)});
    };
    for (auto group : {QPalette::Active, QPalette::Disabled}) {
        add("own roles", group, w->foregroundRole(), w->backgroundRole());
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QAbstractItemView*>(w)) {
            add("field", group, QPalette::Text, QPalette::Base);
            add("hint", group, QPalette::PlaceholderText, QPalette::Base);
        }
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QTabBar*>(w) || qobject_cast<QHeaderView*>(w))
            add("button", group, QPalette::ButtonText, QPalette::Button);
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QTabBar*>(w))
            add("caption", group, QPalette::WindowText, QPalette::Window);
    }
    if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QLineEdit*>(w))
        add("selection", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight);
    add("tooltip", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase);
    return out;
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void tabChainStopsAreNamed_data();
    void tabChainStopsAreNamed();
    void tabLeavesTheDetailsList();
    void tabOrderOfTheSettingsPage();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();
    void darkLookKeepsTextReadable();
    void lookChoiceFollowsAtOnce();

private:
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<TOSForm> m_dialog;
};

void TestAccessibility::init() {
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
    m_window = std::make_unique<TMain>();
    m_dialog = std::make_unique<TOSForm>(m_window.get());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Load();
}

void TestAccessibility::cleanup() {
    m_dialog.reset();
    m_window.reset();
    ServerCache.clear();
    m_settings.reset();
    ApplyLook(LookChoice::Standard);
}

void TestAccessibility::tabChainStopsAreNamed_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("order");  // these stops, in this order
    QTest::newRow("browse page with the details open")
        << "main"
        << "ServerList" << QStringList{"ServerList", "ListView1", "Edt_Filter"};
    QTest::newRow("settings page")
        << "settings"
        << "sDecimalSpinEdit1"
        << QStringList{"sDecimalSpinEdit1", "Edt_Usr",   "Edt_Pwd",     "sButton2",
                       "Cmb_Look",          "Edt_Proxy", "Cmb_Language"};
    QTest::newRow("reinstall dialog")
        << "reinstall"
        << "sComboBox1" << QStringList{"sComboBox1", "sButton1", "sCheckBox1"};
}

void TestAccessibility::tabChainStopsAreNamed() {
    QFETCH(QString, window);
    QFETCH(QString, start);
    QFETCH(QStringList, order);
    QWidget* top = m_window.get();
    if (window == "main") {
        QVERIFY(testsupport::ClickServer(*m_window, "201"));
        QTRY_VERIFY(m_window->SvrDetails->isVisible());
    } else if (window == "settings") {
        m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet2);
    } else {
        top = m_dialog.get();
        m_dialog->sComboBox1->addItems({"7:Debian 12", "8:Rocky 9"});
        m_dialog->sComboBox1->setCurrentIndex(0);
        m_dialog->sLabel3->setText("为服务器[192.0.2.7,198.51.100.20,]重装系统：");
        m_dialog->show();
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    }
    const QList<QWidget*> stops = WalkTabChain(top->findChild<QWidget*>(start));
    QVERIFY2(!stops.isEmpty(), "Tab never came back to where it started");
    QStringList names;
    for (QWidget* w : stops) {
        const QString spoken = SpokenName(w);
        QVERIFY2(
            !spoken.isEmpty(),
            qPrintable(
                QString("%1 (%2) has no name").arg(w->objectName(), w->metaObject()->className())));
        if (order.contains(w->objectName())) names << w->objectName();
    }
    QCOMPARE(names, order);
}

void TestAccessibility::tabLeavesTheDetailsList() {
    QVERIFY(testsupport::ClickServer(*m_window, "201"));
    QTableWidget* details = m_window->ListView1;
    QTRY_VERIFY(details->isVisible());
    QVERIFY(details->rowCount() > 3);
    details->setFocus(Qt::TabFocusReason);
    details->setCurrentCell(1, 1);
    // The arrows still move inside.
    QTest::keyClick(details, Qt::Key_Down);
    QCOMPARE(details->currentRow(), 2);
    for (auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        details->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(details->hasFocus());
        QTest::keyClick(details, Qt::Key_Tab, modifiers);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QVERIFY2(now != details && !details->isAncestorOf(now), qPrintable(now->objectName()));
    }
}

void TestAccessibility::tabOrderOfTheSettingsPage() {
    // The laid-out controls first, what was added to the page after them; a
    // control that is greyed out keeps its place in the chain.
    const QStringList order = ChainOrder(
        m_window->sDecimalSpinEdit1, {"sDecimalSpinEdit1", "Edt_Usr", "Edt_Pwd", "sButton2",
                                      "Chk_PwdKeyring", "Cmb_Look", "Edt_Proxy", "Cmb_Language"});
    QCOMPARE(order, (QStringList{"sDecimalSpinEdit1", "Edt_Usr", "Edt_Pwd", "sButton2",
                                 "Chk_PwdKeyring", "Cmb_Look", "Edt_Proxy", "Cmb_Language"}));
}

void TestAccessibility::labelsNameTheirFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("user name") << "Edt_Usr"
                               << "sLabel3"
                               << "用户名";
    QTest::newRow("password") << "Edt_Pwd"
                              << "sLabel4"
                              << "密码";
    QTest::newRow("interval") << "sDecimalSpinEdit1"
                              << "sLabel2"
                              << "间隔时间(分钟)：";
    QTest::newRow("server list") << "ServerList"
                                 << ""
                                 << "服务器列表";
    QTest::newRow("details") << "ListView1"
                             << ""
                             << "服务器详情";
}

void TestAccessibility::labelsNameTheirFields() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, name);
    auto* w = m_window->findChild<QWidget*>(field);
    QVERIFY(w);
    if (!label.isEmpty()) {
        auto* l = m_window->findChild<QLabel*>(label);
        QVERIFY(l);
        QCOMPARE(l->buddy(), w);
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    // Not the title of the group the field sits in.
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestAccessibility::darkLookKeepsTextReadable() {
    m_window->Cmb_Look->setCurrentIndex(m_window->Cmb_Look->findText("深色"));
    Q_EMIT m_window->Cmb_Look->activated(m_window->Cmb_Look->currentIndex());
    QCOMPARE(CurrentLook(), LookChoice::Dark);
    QVERIFY(DarkPaletteInUse());
    QVERIFY(testsupport::ClickServer(*m_window, "201"));

    QList<TextOnGround> pairs;
    for (QWidget* top :
         {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(m_dialog.get())})
        for (QWidget* w : top->findChildren<QWidget*>()) pairs << TextColours(w);
    // Painted by the program itself: the group captions of the list, its hint
    // while empty, and the red warning of the reinstall dialog.
    const QPalette list = m_window->ServerList->palette();
    const QModelIndex group = m_window->ServerList->model()->index(0, 0);
    QVERIFY(group.data(HeaderRole).toBool());
    pairs.append({"group caption", group.data(Qt::ForegroundRole).value<QColor>(),
                  list.color(QPalette::Base)});
    pairs.append({"empty list hint", list.color(QPalette::Disabled, QPalette::Text),
                  list.color(QPalette::Base)});
    pairs.append({"reinstall warning", m_dialog->sLabel2->palette().color(QPalette::WindowText),
                  m_dialog->palette().color(QPalette::Window)});
    QVERIFY(pairs.size() > 50);
    for (const TextOnGround& p : pairs)
        QVERIFY2(Contrast(p.text, p.ground) >= 4.5,
                 qPrintable(QString("%1: %2 on %3 is %4:1")
                                .arg(p.where, p.text.name(), p.ground.name())
                                .arg(Contrast(p.text, p.ground), 0, 'f', 2)));

    // The question mark stands alone on the list's ground: a mark needs 3:1.
    const QImage mark = StatusIcon(2).pixmap(16, 16).toImage();
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if (mark.pixelColor(x, y).alpha() > ink.alpha()) ink = mark.pixelColor(x, y);
    ink.setAlpha(255);
    QVERIFY2(Contrast(ink, list.color(QPalette::Base)) >= 3.0, qPrintable(ink.name()));
}

void TestAccessibility::lookChoiceFollowsAtOnce() {
    QComboBox* look = m_window->Cmb_Look;
    QCOMPARE(look->currentText(), QString("标准"));
    QCOMPARE(look->count(), 3);
    QCOMPARE(look->itemText(1), QString("跟随系统"));
    // The edits are black on white in the standard look, as they were drawn.
    QCOMPARE(m_window->Edt_Usr->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(m_dialog->sLabel2->palette().color(QPalette::WindowText), QColor(Qt::red));

    for (int index : {2, 1, 0}) {
        look->setCurrentIndex(index);
        Q_EMIT look->activated(index);
        const QPalette app = QApplication::palette();
        const bool dark = index == 2;
        QCOMPARE(DarkPaletteInUse(), dark);
        // Fields follow the look: black on white only in the standard one.
        const QColor field = m_window->Edt_Usr->palette().color(QPalette::Base);
        QCOMPARE(field, index == 0 ? QColor(Qt::white) : app.color(QPalette::Base));
        QCOMPARE(m_window->sDecimalSpinEdit1->palette().color(QPalette::Text),
                 index == 0 ? QColor(Qt::black) : app.color(QPalette::Text));
        QCOMPARE(m_window->currentLayout().look, QString(index == 0   ? "standard"
                                                         : index == 1 ? "system"
                                                                      : "dark"));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
