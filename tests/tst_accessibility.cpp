// Using the program without a mouse and without seeing it well: every stop of
// every window's tab chain is named for a screen reader, Tab leaves every list,
// the tab order is the one the windows were laid out with, and the dark look
// keeps every text readable. What changes without the user moving (a refresh,
// a notice) neither moves the focus nor goes unheard.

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
#include <QToolButton>
#include <QtTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qwindowsysteminterface.h>
#include <private/qguiapplication_p.h>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/StatusImages.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

namespace {

// Resets the cache to two known servers in their raw JSON form and rebuilds the list, so every
// test starts from the same two rows.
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
    // A control without an accessible interface gets an empty name, which the tests count as
    // unnamed.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return {};
    QString name = iface->text(QAccessible::Name).trimmed();
    // A combo's name is its value, so labels are consulted for every combo and for other controls
    // only when their own name is empty; the first label with text wins, otherwise the own name,
    // possibly empty, is returned.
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
    // The focus must really land within 2 s; otherwise the empty list returned reads as a failure
    // to the caller.
    start->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }, 2000)) return {};
    QWidget* at = start;
    // At most 40 stops; focus that never returns within them counts as a trap and yields an empty
    // list, while focus lost to nothing ends the walk with the stops seen so far.
    for (int i = 0; i < 40; ++i) {
        stops << at;
        // Tab is sent to the control that has the focus now, as a keyboard would send it.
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
    // nextInFocusChain includes controls Tab would skip; only listed names are kept, in chain
    // order, and do/while makes sure the first widget itself is checked.
    do {
        if (names.contains(w->objectName())) out << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return out;
}

// Relative luminance as WCAG defines it: each sRGB channel is linearised, then weighted, so white
// gives 1.0 and black 0.
double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Brighter over darker, so the ratio is never below 1; white on black gives 1.05 / 0.05 = 21, and
// text must reach 4.5.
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

// What a screen reader's bridge is told, in order: every accessibility event
// of the program while one of these lives. The interface is asked for its role
// and name at the moment of the event, as the bridge asks.
struct Heard {
    QAccessible::Event type;
    QString object;  // objectName, or the class name
    // The event's child index, -1 when the event concerns the object itself, as Qt reports it.
    int child;
    // Left as NoRole, with an empty name, for every event type hear does not query.
    QAccessible::Role role;
    QString name;
};

// While alive, routes every accessibility update to hear and switches platform accessibility on;
// s_heard is shared, so making a new ear clears what an older one heard.
class AccessibilityEar {
public:
    AccessibilityEar() {
        s_heard.clear();
        // The previous handler is kept only to be put back; it is not called in the meantime.
        m_previous = QAccessible::installUpdateHandler(&AccessibilityEar::hear);
        // As when a screen reader starts: the platform's accessibility is switched on.
        if (QPlatformAccessibility* platform = Platform()) platform->setActive(true);
    }
    ~AccessibilityEar() {
        // Undone in reverse order of the constructor: accessibility off first, then the old
        // handler back.
        if (QPlatformAccessibility* platform = Platform()) platform->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }
    static QPlatformAccessibility* Platform() {
        // Reaches into a private Qt API; with no integration or no accessibility, nothing is
        // switched, but events are still recorded.
        QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    // Keeps the order in which events arrived.
    QList<Heard> heard(QAccessible::Event type) const {
        QList<Heard> out;
        for (const Heard& h : s_heard)
            if (h.type == type) out << h;
        return out;
    }

private:
    static void hear(QAccessibleEvent* event) {
        // Role and name start empty and are filled only for the event types below.
        Heard h{event->type(), {}, event->child(), QAccessible::NoRole, {}};
        if (QObject* o = event->object())
            h.object = o->objectName().isEmpty() ? o->metaObject()->className() : o->objectName();
        // Only for what is announced: asking a widget that is still being made
        // would keep an interface of its base class.
        if (h.type == QAccessible::Focus || h.type == QAccessible::ObjectShow ||
            h.type == QAccessible::Alert || h.type == QAccessible::NameChanged) {
            if (QAccessibleInterface* iface = event->accessibleInterface()) {
                h.role = iface->role();
                h.name = iface->text(QAccessible::Name);
            }
        }
        // Every event is recorded, whatever its type.
        s_heard << h;
    }
    // inline static, so one list serves the static hear and every ear.
    static inline QList<Heard> s_heard;
    QAccessible::UpdateHandler m_previous = nullptr;
};

// True when the notice was announced as it came: an object that screen
// readers read out when it is shown (a notification or an alert) was shown
// with the notice as its name.
bool Announced(const AccessibilityEar& ear, const QString& notice) {
    // Only ObjectShow events with role Notification or AlertMessage count, and the name must equal
    // the notice exactly, not merely contain it.
    for (const Heard& h : ear.heard(QAccessible::ObjectShow))
        if ((h.role == QAccessible::Notification || h.role == QAccessible::AlertMessage) &&
            h.name == notice)
            return true;
    return false;
}

// A colour with some transparency, as it shows on its ground.
QColor OnGround(const QColor& c, const QColor& ground) {
    // Plain alpha blend per channel: at alpha 0.5, a channel of 0.2 over a ground of 1.0 shows as
    // 0.6.
    const double a = c.alphaF();
    return QColor::fromRgbF(float(c.redF() * a + ground.redF() * (1 - a)),
                            float(c.greenF() * a + ground.greenF() * (1 - a)),
                            float(c.blueF() * a + ground.blueF() * (1 - a)));
}

// The desktop's palette as a platform theme gives it (KDE's, GNOME's), put in
// front of the test platform's own theme.
class DesktopTheme : public QPlatformTheme {
public:
    // Keeps the real theme without owning it; the caller puts it back.
    DesktopTheme(QPlatformTheme* real, const QPalette& palette) : m_real(real), m_palette(palette) {}
    const QPalette* palette(Palette type) const override {
        // Only the system palette is replaced; every other palette comes from the real theme, or
        // null when there is none.
        return type == SystemPalette ? &m_palette : (m_real ? m_real->palette(type) : nullptr);
    }
    const QFont* font(Font type) const override { return m_real ? m_real->font(type) : nullptr; }
    QVariant themeHint(ThemeHint hint) const override {
        // Falls back to the base class's defaults when no real theme exists.
        return m_real ? m_real->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }

private:
    QPlatformTheme* m_real;
    QPalette m_palette;
};

// Any kind other than the dark one yields the light palette; set gives all three colour groups the
// same colour before the Disabled text roles are overridden.
QPalette DesktopPalette(const QString& kind) {
    QPalette pal;
    const auto set = [&pal](QPalette::ColorRole role, const QColor& c) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, role, c);
    };
    if (kind == "breeze dark") {
        set(QPalette::Window, QColor(0x31, 0x36, 0x3b));
        set(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::Base, QColor(0x23, 0x26, 0x29));
        set(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
        set(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::Button, QColor(0x31, 0x36, 0x3b));
        set(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        set(QPalette::HighlightedText, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
        set(QPalette::ToolTipText, QColor(0xef, 0xf0, 0xf1));
        // A placeholder meant for a light ground, barely there on a dark one.
        set(QPalette::PlaceholderText, QColor(0x2c, 0x30, 0x34));
        // Set after the loop above, so only the Disabled group gets this grey.
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, role, QColor(0x65, 0x69, 0x6d));
    } else {
        set(QPalette::Window, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::WindowText, QColor(0x23, 0x26, 0x29));
        set(QPalette::Base, QColor(0xfc, 0xfc, 0xfc));
        set(QPalette::AlternateBase, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::Text, QColor(0x23, 0x26, 0x29));
        set(QPalette::Button, QColor(0xef, 0xf0, 0xf1));
        set(QPalette::ButtonText, QColor(0x23, 0x26, 0x29));
        set(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        set(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
        // Half-transparent text, as Qt makes a placeholder when a theme gives none.
        QColor half(0x23, 0x26, 0x29);
        // Alpha 128 is about half; OnGround blends it with the ground before its contrast is
        // measured.
        half.setAlpha(128);
        set(QPalette::PlaceholderText, half);
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, role, QColor(0xa0, 0xa1, 0xa2));
    }
    return pal;
}

}  // namespace

// The provider is started once for all tests, while init makes a fresh settings file, window and
// reinstall dialog for each test and cleanup destroys them.
class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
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
    void hintsReadableInEveryLook_data();
    void hintsReadableInEveryLook();
    void refreshKeepsTheFocusAndIsHeard_data();
    void refreshKeepsTheFocusAndIsHeard();
    void emptyListIsDescribed();
    void filterIsReadOnce();
    void detailsRowIsReadWhole();

private:
    // Lives across every test; cleanup only clears its scripts and delay.
    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<TOSForm> m_dialog;
};

void TestAccessibility::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    // The same account that init saves into each temporary settings file.
    m_provider.setAccount("user", "pass");
}

void TestAccessibility::init() {
    // The settings come first, so the window is made while the temporary paths are in force.
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
    m_window = std::make_unique<TMain>();
    m_dialog = std::make_unique<TOSForm>(m_window.get());
    m_window->show();
    m_window->activateWindow();
    // Key presses and focus checks need this window to be the active one.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Load();
}

void TestAccessibility::cleanup() {
    // Workers are waited for before the provider is reset, so no request still in flight meets
    // cleared scripts.
    QVERIFY(testsupport::WaitForNoWorkers());
    m_provider.clearScripts();
    m_provider.setDelayMs(0);
    m_dialog.reset();
    m_window.reset();
    ServerCache.clear();
    m_settings.reset();
    // The look is application-wide and outlives the window, so it is set back to standard for the
    // next test.
    ApplyLook(LookChoice::Standard);
}

void TestAccessibility::tabChainStopsAreNamed_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start");
    // Stops not listed may come in between, but they must be named too.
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
        // Selecting the server opens its details, which puts the details list into the chain.
        QVERIFY(testsupport::ClickServer(*m_window, "201"));
        QTRY_VERIFY(m_window->SvrDetails->isVisible());
    } else if (window == "settings") {
        m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet2);
    } else {
        top = m_dialog.get();
        // The combo gets items so that it has a value to speak.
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
    // Every stop must have a spoken name, listed or not; only listed stops are collected for the
    // order check.
    for (QWidget* w : stops) {
        const QString spoken = SpokenName(w);
        QVERIFY2(
            !spoken.isEmpty(),
            qPrintable(
                QString("%1 (%2) has no name").arg(w->objectName(), w->metaObject()->className())));
        if (order.contains(w->objectName())) names << w->objectName();
    }
    // Exact equality: each listed stop appears once, in this order.
    QCOMPARE(names, order);
}

void TestAccessibility::tabLeavesTheDetailsList() {
    QVERIFY(testsupport::ClickServer(*m_window, "201"));
    QTableWidget* details = m_window->ListView1;
    QTRY_VERIFY(details->isVisible());
    QVERIFY(details->rowCount() > 3);
    // With the cell at (1,1), Down must move to row 2, so arrows stay inside the table.
    details->setFocus(Qt::TabFocusReason);
    details->setCurrentCell(1, 1);
    // The arrows still move inside.
    QTest::keyClick(details, Qt::Key_Down);
    QCOMPARE(details->currentRow(), 2);
    // Both Tab and Shift+Tab must leave the table; the focus is put back for each round, and
    // isAncestorOf also rules out the table's own editors.
    for (auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        details->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(details->hasFocus());
        QTest::keyClick(details, Qt::Key_Tab, modifiers);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QVERIFY2(now != details && !details->isAncestorOf(now), qPrintable(now->objectName()));
    }
}

// ChainOrder also walks controls that Tab skips, so Chk_PwdKeyring is checked here although the
// Tab walk's expected stops leave it out.
void TestAccessibility::tabOrderOfTheSettingsPage() {
    // The laid-out controls first, what was added to the page after them; a
    // control that is greyed out keeps its place in the chain.
    const QStringList order = ChainOrder(
        m_window->sDecimalSpinEdit1, {"sDecimalSpinEdit1", "Edt_Usr", "Edt_Pwd", "sButton2",
                                      "Chk_PwdKeyring", "Cmb_Look", "Edt_Proxy", "Cmb_Language"});
    QCOMPARE(order, (QStringList{"sDecimalSpinEdit1", "Edt_Usr", "Edt_Pwd", "sButton2",
                                 "Chk_PwdKeyring", "Cmb_Look", "Edt_Proxy", "Cmb_Language"}));
}

// An empty label means the name must come from the control itself, and the buddy check is skipped.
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
        // The label is the field's buddy, which gives screen readers its "labelled by" relation.
        QCOMPARE(l->buddy(), w);
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    // Not the title of the group the field sits in.
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestAccessibility::darkLookKeepsTextReadable() {
    // setCurrentIndex does not emit activated, so it is emitted by hand, as a user's choice would.
    m_window->Cmb_Look->setCurrentIndex(m_window->Cmb_Look->findText("深色"));
    Q_EMIT m_window->Cmb_Look->activated(m_window->Cmb_Look->currentIndex());
    QCOMPARE(CurrentLook(), LookChoice::Dark);
    QVERIFY(DarkPaletteInUse());
    QVERIFY(testsupport::ClickServer(*m_window, "201"));

    // Every descendant of the window and of the dialog is checked, although the dialog is never
    // shown.
    QList<TextOnGround> pairs;
    for (QWidget* top :
         {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(m_dialog.get())})
        for (QWidget* w : top->findChildren<QWidget*>()) pairs << TextColours(w);
    // Painted by the program itself: the group captions of the list, its hint
    // while empty, and the red warning of the reinstall dialog.
    const QPalette list = m_window->ServerList->palette();
    const QModelIndex group = m_window->ServerList->model()->index(0, 0);
    // The first row must be a group header, so its foreground is the caption colour the list
    // paints.
    QVERIFY(group.data(HeaderRole).toBool());
    pairs.append({"group caption", group.data(Qt::ForegroundRole).value<QColor>(),
                  list.color(QPalette::Base)});
    pairs.append({"empty list hint", list.color(QPalette::PlaceholderText),
                  list.color(QPalette::Base)});
    pairs.append({"reinstall warning", m_dialog->sLabel2->palette().color(QPalette::WindowText),
                  m_dialog->palette().color(QPalette::Window)});
    // Guards against a walk that finds too few controls and passes trivially.
    QVERIFY(pairs.size() > 50);
    // Each pair needs 4.5:1; the message names the pair and its measured ratio to two decimals.
    for (const TextOnGround& p : pairs)
        QVERIFY2(Contrast(p.text, p.ground) >= 4.5,
                 qPrintable(QString("%1: %2 on %3 is %4:1")
                                .arg(p.where, p.text.name(), p.ground.name())
                                .arg(Contrast(p.text, p.ground), 0, 'f', 2)));

    // The question mark stands alone on the list's ground: a mark needs 3:1.
    const QImage mark = StatusIcon(2).pixmap(16, 16).toImage();
    // The most opaque pixel of the icon counts as its ink; the strict comparison keeps the first
    // one found at the highest alpha.
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if (mark.pixelColor(x, y).alpha() > ink.alpha()) ink = mark.pixelColor(x, y);
    // Made solid, so the ink is measured as it is at full strength.
    ink.setAlpha(255);
    QVERIFY2(Contrast(ink, list.color(QPalette::Base)) >= 3.0, qPrintable(ink.name()));
}

void TestAccessibility::lookChoiceFollowsAtOnce() {
    QComboBox* look = m_window->Cmb_Look;
    // Starts in the standard look, which cleanup restores after every test.
    QCOMPARE(look->currentText(), QString("标准"));
    QCOMPARE(look->count(), 3);
    QCOMPARE(look->itemText(1), QString("跟随系统"));
    // The edits are black on white in the standard look, as they were drawn.
    QCOMPARE(m_window->Edt_Usr->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(m_dialog->sLabel2->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Switching 2, then 1, then 0 means each look is reached from another one and ends at the
    // standard look.
    for (int index : {2, 1, 0}) {
        look->setCurrentIndex(index);
        Q_EMIT look->activated(index);
        const QPalette app = QApplication::palette();
        const bool dark = index == 2;
        QCOMPARE(DarkPaletteInUse(), dark);
        // Fields follow the look: black on white only in the standard one.
        const QColor field = m_window->Edt_Usr->palette().color(QPalette::Base);
        // Plain white only in the standard look; the other looks take the application palette's
        // Base.
        QCOMPARE(field, index == 0 ? QColor(Qt::white) : app.color(QPalette::Base));
        QCOMPARE(m_window->sDecimalSpinEdit1->palette().color(QPalette::Text),
                 index == 0 ? QColor(Qt::black) : app.color(QPalette::Text));
        // The saved window layout records the look by its key.
        QCOMPARE(m_window->currentLayout().look, QString(index == 0   ? "standard"
                                                         : index == 1 ? "system"
                                                                      : "dark"));
    }
}

void TestAccessibility::hintsReadableInEveryLook_data() {
    QTest::addColumn<int>("look");  // the entry of the look list
    QTest::addColumn<QString>("desktop");
    // Three looks times two desktop palettes give six rows.
    for (const char* desktop : {"light", "breeze dark"}) {
        QTest::addRow("标准 on a %s desktop", desktop) << 0 << desktop;
        QTest::addRow("跟随系统 on a %s desktop", desktop) << 1 << desktop;
        QTest::addRow("深色 on a %s desktop", desktop) << 2 << desktop;
    }
}

void TestAccessibility::hintsReadableInEveryLook() {
    QFETCH(int, look);
    QFETCH(QString, desktop);
    // The desktop switches its palette under the running program.
    QPlatformTheme* real = QGuiApplicationPrivate::platform_theme;
    DesktopTheme theme(real, DesktopPalette(desktop));
    QGuiApplicationPrivate::platform_theme = &theme;
    const auto restore = qScopeGuard([real] {
        QGuiApplicationPrivate::platform_theme = real;
        QWindowSystemInterface::handleThemeChange<QWindowSystemInterface::SynchronousDelivery>();
    });
    m_window->Cmb_Look->setCurrentIndex(look);
    Q_EMIT m_window->Cmb_Look->activated(look);
    // Delivered synchronously, so the palettes are updated before anything is measured.
    QWindowSystemInterface::handleThemeChange<QWindowSystemInterface::SynchronousDelivery>();
    QCoreApplication::processEvents();
    // Only the entry that follows the system must take on the desktop's Base colour.
    if (look == 1)
        QCOMPARE(QApplication::palette().color(QPalette::Base),
                 DesktopPalette(desktop).color(QPalette::Base));

    // Emptied, so that the list paints its hint.
    ServerCache.clear();
    RebuildServerList();  // the empty list's hint is painted
    QList<TextOnGround> pairs;
    // Active and Inactive only: a hint must stay readable while the window is in the background.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        for (QLineEdit* edit : {m_window->Edt_Filter, m_window->Edt_Proxy}) {
            QVERIFY(!edit->placeholderText().isEmpty());
            const QPalette pal = edit->palette();
            const QColor ground = pal.color(group, QPalette::Base);
            // The placeholder is blended with its ground first, because it may be half
            // transparent, as in the light palette.
            pairs.append({edit->objectName() + " placeholder",
                          OnGround(pal.color(group, QPalette::PlaceholderText), ground), ground});
        }
        for (const char* name : {"Lbl_SettingsPlace", "Lbl_ProxyNote", "Lbl_LanguageNote"}) {
            auto* hint = m_window->findChild<QLabel*>(name);
            QVERIFY2(hint, name);
            const QPalette pal = hint->palette();
            // Each label is measured with its own foreground and background roles.
            const QColor ground = pal.color(group, hint->backgroundRole());
            pairs.append({QString(name),
                          OnGround(pal.color(group, hint->foregroundRole()), ground), ground});
        }
        const QPalette list = m_window->ServerList->palette();
        const QColor ground = list.color(group, QPalette::Base);
        pairs.append({"empty list hint", OnGround(list.color(group, QPalette::PlaceholderText), ground),
                      ground});
    }
    for (const TextOnGround& p : pairs)
        QVERIFY2(Contrast(p.text, p.ground) >= 4.5,
                 qPrintable(QString("%1: %2 on %3 is %4:1")
                                .arg(p.where, p.text.name(), p.ground.name())
                                .arg(Contrast(p.text, p.ground), 0, 'f', 2)));
}

void TestAccessibility::refreshKeepsTheFocusAndIsHeard_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("delayMs");  // how long the provider takes to answer
    QTest::addColumn<QString>("notice");
    // Each row sets the action, the provider's answer delay in ms and the notice that ends it.
    QTest::newRow("F5") << "f5" << 0 << "全部服务器信息刷新完成";
    QTest::newRow("F5, slow answer") << "f5" << 400 << "全部服务器信息刷新完成";
    QTest::newRow("Ctrl+R") << "ctrl+r" << 0 << "操作--[刷新]成功";
    QTest::newRow("a command") << "boot" << 0 << "操作--[启动]成功";
    QTest::newRow("saving the account") << "save" << 0 << "配置已经保存";
}

void TestAccessibility::refreshKeepsTheFocusAndIsHeard() {
    QFETCH(QString, how);
    QFETCH(int, delayMs);
    QFETCH(QString, notice);
    testsupport::UiRecorder ui(m_window.get());
    // A full refresh first loads the provider's servers, so the ids used below are in the list.
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(ui.waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    ui.clear();
    m_provider.setDelayMs(delayMs);
    QTreeView* list = m_window->ServerList;
    if (how == "ctrl+r" || how == "boot") {
        // The command row uses server 58214, which must come from that refresh; Ctrl+R uses the
        // second id shown in column 0.
        const QString id = how == "boot" ? QString("58214")
                                         : testsupport::ShownColumn(list, 0).value(1);
        QVERIFY(testsupport::ClickServer(*m_window, id));
    }
    list->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), list);

    QStringList focusMoves;
    // Records every focus change during the action; "nothing" stands for focus lost to no widget.
    const auto watch = connect(qApp, &QApplication::focusChanged, this,
                               [&](QWidget*, QWidget* now) {
                                   focusMoves << (now ? now->objectName() : QString("nothing"));
                               });
    // Made after the list has the focus, so setting it is not heard.
    AccessibilityEar ear;
    if (how == "f5") {
        QTest::keyClick(list, Qt::Key_F5);
    } else if (how == "ctrl+r") {
        QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    } else if (how == "boot") {
        QVERIFY(m_window->Menu_boot->isEnabled());
        m_window->Menu_boot->trigger();
    } else {
        m_window->sButton2->click();
    }
    QVERIFY(ui.waitForEntry("notice:" + notice));
    QVERIFY(testsupport::WaitForNoWorkers());
    // Late events run before the watch is dropped, so a focus change they cause is still caught.
    QCoreApplication::processEvents();
    disconnect(watch);

    // The focus never left the list, not even for a moment.
    QCOMPARE(focusMoves, QStringList());
    QStringList spokenFocus;
    for (const Heard& h : ear.heard(QAccessible::Focus))
        spokenFocus << QString("%1/%2 %3").arg(h.object).arg(h.child).arg(h.name);
    QCOMPARE(spokenFocus, QStringList());
    QCOMPARE(QApplication::focusWidget(), list);
    // And the result was told, with its words.
    QVERIFY2(Announced(ear, notice), qPrintable(notice));
    // The notice must also be in the status text and its panel's tooltip.
    QCOMPARE(m_window->statusText(), notice);
    QCOMPARE(m_window->sStatusPanel0->toolTip(), notice);
}

void TestAccessibility::emptyListIsDescribed() {
    ServerListView* list = m_window->ServerList;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    // Reads the description again on every call, from the same interface.
    const auto described = [&] { return iface->text(QAccessible::Description); };
    QCOMPARE(iface->text(QAccessible::Name), QString("服务器列表"));
    // Servers shown: nothing is painted over them, nothing more is read.
    QVERIFY(list->showsServers());
    QCOMPARE(described(), QString());

    m_window->Edt_Filter->setText("no such server");
    // A filter that matches nothing leaves the list empty; QTRY waits in case filtering is
    // deferred.
    QTRY_VERIFY(!list->showsServers());
    QCOMPARE(described(), QString("没有符合筛选条件的服务器"));
    m_window->Edt_Filter->clear();
    QTRY_VERIFY(list->showsServers());
    QCOMPARE(described(), QString());

    ServerCache.clear();
    RebuildServerList();
    QCOMPARE(described(), QString("按 F5 或右键选择“立刻刷新全部”加载服务器"));

    // While a refresh of the whole list runs.
    testsupport::UiRecorder ui(m_window.get());
    // The delay keeps the refresh running long enough for its description to be seen.
    m_provider.setDelayMs(300);
    m_window->Act_RefAllServerInfo->trigger();
    QTRY_COMPARE(described(), QString("正在刷新…"));
    QVERIFY(ui.waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(described(), QString());

    ServerCache.clear();
    RebuildServerList();
    // Saving empty credentials leaves the list asking for an account.
    m_window->Edt_Usr->clear();
    m_window->Edt_Pwd->clear();
    m_window->sButton2->click();
    QCOMPARE(described(), QString("请先在“配置”页填写账号和密码"));
    // What is read is what is painted.
    QCOMPARE(described(), list->emptyText());
}

void TestAccessibility::filterIsReadOnce() {
    QLineEdit* filter = m_window->Edt_Filter;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(filter);
    QVERIFY(iface);
    const QString name = iface->text(QAccessible::Name);
    const QString description = iface->text(QAccessible::Description);
    QCOMPARE(name, QString("筛选"));
    // A description that repeated the name would be read out twice.
    QVERIFY2(!description.contains(name), qPrintable(description));

    QTest::keyClicks(filter, "web");
    QToolButton* clear = nullptr;
    // The clear button appears after typing; the last visible tool button found is taken as it.
    for (QToolButton* b : filter->findChildren<QToolButton*>())
        if (b->isVisible()) clear = b;
    QVERIFY(clear);
    QCOMPARE(SpokenName(clear), QString("清除筛选"));
    QCOMPARE(clear->toolTip(), QString("清除筛选"));
    clear->click();
    QCOMPARE(filter->text(), QString());
}

void TestAccessibility::detailsRowIsReadWhole() {
    QVERIFY(testsupport::ClickServer(*m_window, "201"));
    QTableWidget* details = m_window->ListView1;
    QTRY_VERIFY(details->isVisible());
    QVERIFY(details->rowCount() > 3);
    details->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(details->hasFocus());
    // Row 1, column 0, then Down: the name of the last focus event must carry both the caption and
    // the value of row 2.
    details->setCurrentCell(1, 0);
    AccessibilityEar ear;
    QTest::keyClick(details, Qt::Key_Down);
    QCOMPARE(details->currentRow(), 2);
    const QList<Heard> focus = ear.heard(QAccessible::Focus);
    QVERIFY(!focus.isEmpty());
    const QString caption = details->item(2, 0)->text();
    const QString value = details->item(2, 1)->text();
    QVERIFY(!caption.isEmpty() && !value.isEmpty());
    const QString spoken = focus.last().name;
    QVERIFY2(spoken.contains(caption) && spoken.contains(value), qPrintable(spoken));
}

// Creates the application and runs every private slot in declaration order, each between init and
// cleanup.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
