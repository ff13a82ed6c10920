// Every box of a run reads the same, the first one included: Qt's own words on
// the standard buttons are Chinese from the start.

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "base/Boxes.h"
#include "base/Translations.h"

namespace {

// The texts of the open box's buttons, in the order the box lays them out,
// then closes it with its last button.
QString ButtonsOfOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return QStringLiteral("<no box>");
    QStringList texts;
    const auto buttons = box->buttons();
    for (QAbstractButton* b : buttons) texts << b->text();
    std::sort(texts.begin(), texts.end());
    buttons.last()->click();
    return texts.join(u'|');
}

// Shows a box through the program's box routine and returns its buttons' texts,
// read while the box is open (after it has processed its pending events).
QString Shown(const std::function<void()>& show) {
    QString seen;
    QTimer::singleShot(50, [&] { seen = ButtonsOfOpenBox(); });
    show();
    return seen;
}

}  // namespace

class TestBoxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As the program does at start-up, before any window or box; then the main
    // window the boxes belong to, as in the program: a box is its child, so a
    // change of language sent to the window reaches the box as it is shown.
    void initTestCase() {
        InstallTranslations();
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }
    // Must stay first: it is about the first box of the process.
    void firstBoxLikeTheNext_data();
    void firstBoxLikeTheNext();
    void detailsButtonInChinese();
    void installingTwiceChangesNothing();

private:
    QMainWindow m_window;
};

void TestBoxes::firstBoxLikeTheNext_data() {
    QTest::addColumn<int>("kind");  // 0: question, 1: message, 2: error
    QTest::addColumn<QString>("buttons");
    QTest::newRow("question") << 0 << QStringLiteral("否(&N)|是(&Y)");
    QTest::newRow("message") << 1 << QStringLiteral("确定");
    QTest::newRow("error") << 2 << QStringLiteral("确定");
}

void TestBoxes::firstBoxLikeTheNext() {
    QFETCH(int, kind);
    QFETCH(QString, buttons);
    const auto show = [kind] {
        if (kind == 0)
            AskYesNo(QStringLiteral("确定要重置密码吗？"));
        else if (kind == 1)
            ShowBox(QStringLiteral("操作成功"));
        else
            ShowErrorBox(QStringLiteral("出错"));
    };
    const QString first = Shown(show);
    const QString second = Shown(show);
    QCOMPARE(first, buttons);
    QCOMPARE(second, buttons);
}

void TestBoxes::detailsButtonInChinese() {
    QString seen;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole) seen = b->text();
        box->button(QMessageBox::Ok)->click();
    });
    ShowBox(QStringLiteral("连接 API 出错"), QStringLiteral("连接被拒绝"));
    // Qt's own Chinese words, as every Qt program shows them.
    QCOMPARE(seen, QStringLiteral("显示详情..."));
}

void TestBoxes::installingTwiceChangesNothing() {
    // A second install would send the open windows a LanguageChange again.
    int changes = 0;
    QWidget watcher;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LanguageChange) ++*n;
            return false;
        }
    } counter(&changes);
    watcher.installEventFilter(&counter);
    InstallTranslations();
    QCoreApplication::processEvents();
    QCOMPARE(changes, 0);
    QCOMPARE(Shown([] { AskYesNo(QStringLiteral("再问一次")); }),
             QStringLiteral("否(&N)|是(&Y)"));
}

QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
