// "导出列表…" at the end of the list's popup menu: the servers the list shows,
// saved through the file dialog as CSV or JSON and read back from the file.

#include <memory>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "MarkingTranslator.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "inventory/ListExport.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

using testsupport::UiRecorder;

namespace {

using Json = nlohmann::ordered_json;

// Records with names a CSV writer has to quote.
Json Servers() {
    // Four records of four kinds, each naming its server and address under its own fields. Record
    // 11's name holds a comma and quotes, 21 has two addresses, and 41 has no state field.
    return Json::array({
        {{"servertype", "ds1"},
         {"id", "11"},
         {"active", "1"},
         {"name", "db, \"main\""},
         {"ipaddress", "192.0.2.11"}},
        {{"servertype", "vs1"},
         {"id", "21"},
         {"status", "online"},
         {"hostname", "web-a"},
         {"ips", {"192.0.2.21", "192.0.2.22"}}},
        {{"servertype", "vs2"},
         {"id", "31"},
         {"server_state", "off"},
         {"label", "web-b"},
         {"main_ip", "192.0.2.31"}},
        {{"servertype", "vs3"}, {"id", "41"}, {"hostname", "mail"}, {"ipaddress", "192.0.2.41"}},
    });
}

// Types the name into the dialog's file name field, as a user does.
void typeFileName(QFileDialog* dialog, const QString& path) {
    // Looks up the line edit by object name, which exists only in Qt's own widget-based dialog. If
    // it is absent, QVERIFY fails and returns before typing.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void entryEndsTheMenu();
    void exportsTheRowsShown_data();
    void exportsTheRowsShown();
    void cancelWritesNothing();
    void unwritableFileIsReported();
    void groupsKeepTheirWordsInAnotherLanguage_data();
    void groupsKeepTheirWordsInAnotherLanguage();

private:
    // Chooses "导出列表…" and answers the file dialog with path (empty: cancel).
    void exportTo(const QString& path);

    // Serves the four records for the whole run. cleanup empties ServerCache, but each init
    // refreshes from here again.
    fake::FakeProvider m_provider;
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
};

void TestExport::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_provider.setAccount("user", "pass");
    m_provider.setServers(Servers());
    // One settings file for the whole run, matching the provider's account.
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
    QVERIFY(m_dir.isValid());
}

void TestExport::init() {
    // Each test gets a new window filled by a whole-list refresh, so the list shows the four
    // servers. The log is then cleared so tests see only their own entries.
    m_window = std::make_unique<TMain>();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    m_ui->clear();
}

void TestExport::cleanup() {
    QVERIFY(testsupport::WaitForNoWorkers());
    m_ui.reset();
    m_window.reset();
    ServerCache.clear();
}

void TestExport::exportTo(const QString& path) {
    QString caption;
    // The handler is called with the dialog once it is shown, and keeps the caption for the check
    // below. An empty path rejects the dialog, which is how a cancel is made.
    m_ui->setDialogHandler([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        caption = files->windowTitle();
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        typeFileName(files, path);
        static_cast<QDialog*>(files)->accept();
    });
    // The dialog is handled during the trigger, so caption is set by the time it returns. If no
    // dialog appeared, caption stays empty and the comparison fails.
    m_window->Menu_export->trigger();
    // Cleared so later dialogs aren't answered by a handler whose captured variables are out of
    // scope.
    m_ui->setDialogHandler({});
    QCOMPARE(caption, QStringLiteral("导出列表"));
}

void TestExport::entryEndsTheMenu() {
    // Export must be the popup's last entry, and enabled.
    const QList<QAction*> entries = m_window->PopupMenu1->actions();
    QCOMPARE(entries.last(), m_window->Menu_export);
    QCOMPARE(m_window->Menu_export->text(), QStringLiteral("导出列表…"));
    QVERIFY(m_window->Menu_export->isEnabled());
}

void TestExport::exportsTheRowsShown_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("csv, filtered") << "web.csv"
                                   << "web" << QStringList{"21", "31"};
    QTest::newRow("json, filtered") << "web.json"
                                    << "web" << QStringList{"21", "31"};
    QTest::newRow("csv, everything") << "all.csv"
                                     << "" << QStringList{"11", "21", "31", "41"};
    QTest::newRow("no ending: csv") << "plain"
                                    << "192.0.2.1" << QStringList{"11"};
}

void TestExport::exportsTheRowsShown() {
    QFETCH(QString, file);
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    m_window->Edt_Filter->setText(filter);
    // The list must show exactly the expected ids before exporting, so the file is compared with
    // what is shown.
    QCOMPARE(testsupport::ShownColumn(m_window->ServerList, 0), ids);

    const QString path = m_dir.filePath(file);
    exportTo(path);
    // The dialog adds the ending of the chosen type when the name has none.
    const QString written = QFile::exists(path) ? path : path + ".csv";
    QFile saved(written);
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(written));
    const QByteArray bytes = saved.readAll();
    // The notice gives the number of servers and the path in the platform's own separators.
    QVERIFY(m_ui->log().contains(QStringLiteral("notice:已导出 %1 台服务器到“%2”")
                                     .arg(ids.size())
                                     .arg(QDir::toNativeSeparators(written))));

    QStringList got;
    if (file.endsWith(".json")) {
        // Parsed without exceptions: a parse error yields a discarded value, which is_array
        // rejects. The first item is 21 because 11 is filtered out, and its kind, its addresses
        // joined by a comma and its whole source record are checked.
        const Json list = Json::parse(bytes.toStdString(), nullptr, false);
        QVERIFY(list.is_array());
        for (const Json& item : list) got << QString::fromStdString(item["id"].get<std::string>());
        QCOMPARE(list[0]["kind"].get<std::string>(), std::string("vs1"));
        QCOMPARE(list[0]["ip"].get<std::string>(), std::string("192.0.2.21,192.0.2.22"));
        QCOMPARE(list[0]["record"]["hostname"].get<std::string>(), std::string("web-a"));
    } else {
        // The header ends in CRLF. Splitting on '\n' leaves a '\r' at each line end, which doesn't
        // matter because only the id, the text before the first comma, is taken.
        QVERIFY(bytes.startsWith("id,kind,group,name,ip,state,reftime\r\n"));
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty()) got << QString::fromUtf8(lines[i].left(lines[i].indexOf(',')));
        if (ids.contains("11"))
            QVERIFY(bytes.contains(",\"db, \"\"main\"\"\",192.0.2.11,running,"));
    }
    QCOMPARE(got, ids);
}

void TestExport::cancelWritesNothing() {
    // The files present before a cancel, compared with those present after it.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    exportTo(QString());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    // The log holds only the dialog entry, with no notice and no box.
    QCOMPARE(m_ui->log(), QStringList{"dialog:SaveFileDialog"});
}

void TestExport::unwritableFileIsReported() {
    // A folder that does not exist cannot take the file.
    const QString path = m_dir.filePath("missing/folder/servers.csv");
    m_ui->setDialogHandler([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        // The dialog itself refuses a path in a missing folder; the write is
        // what this test is after, so the path goes past the dialog's check.
        typeFileName(files, path);
        // done(Accepted) closes the dialog as accepted without running QFileDialog::accept, which
        // would check the folder.
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
    });
    m_window->Menu_export->trigger();
    m_ui->setDialogHandler({});
    // Two entries: the dialog, then the box about the failed write.
    QVERIFY(m_ui->waitForCount(2));
    QCOMPARE(m_ui->log().first(), QStringLiteral("dialog:SaveFileDialog"));
    QVERIFY2(m_ui->log().at(1).startsWith(QStringLiteral("box:无法导出列表到")),
             qPrintable(m_ui->log().join('|')));
    QVERIFY(!QFile::exists(path));
}

void TestExport::groupsKeepTheirWordsInAnotherLanguage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("group");
    QTest::newRow("csv") << "groups.csv" << QByteArray(",独立服务器,");
    QTest::newRow("json") << "groups.json" << QByteArray("\"group\":\"独立服务器\"");
}

void TestExport::groupsKeepTheirWordsInAnotherLanguage() {
    QFETCH(QString, file);
    QFETCH(QByteArray, group);
    // The header check below expects translated text to carry an "EN:" prefix from this
    // translator.
    testsupport::MarkingTranslator english;
    QVERIFY(QCoreApplication::installTranslator(&english));
    // Removes the translator at scope exit, so other tests see the untranslated interface.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&english); });

    // The list shows the group in the interface's language...
    const QModelIndex header = m_window->ServerList->model()->index(0, 0);
    QCOMPARE(header.data().toString(), QStringLiteral("EN:独立服务器"));
    // ...while the file says it as every other export does, for the programs that read it.
    const QString path = m_dir.filePath(file);
    int count = 0;
    QString error;
    // Exports straight through ExportShownServers, without the menu or the dialog. count receives
    // the number of servers written, and error the reason on failure.
    QVERIFY2(ExportShownServers(m_window->ServerList, path, &count, &error), qPrintable(error));
    QCOMPARE(count, 4);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains(group), bytes.constData());
    // No translated text reached the file.
    QVERIFY(!bytes.contains("EN:"));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
