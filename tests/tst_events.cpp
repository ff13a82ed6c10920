// Knowing when a server changes, and reaching it: the SSH entry of the list's
// popup menu, the events page, and what a refresh tells of changed servers.

#include <memory>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/SshTerminal.h"
#include "app/iMain.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

using testsupport::ClickServer;
using testsupport::UiRecorder;

namespace {

// Rows of every kind of address the entry meets.
const char* const kSshRecords[][2] = {
    {"ds1101", R"({"servertype":"ds1","id":"101","active":"1","name":"db",)"
               R"("ipaddress":"203.0.113.5","reftime":"r"})"},
    {"vs1201", R"({"servertype":"vs1","id":"201","status":"online","hostname":"web",)"
               R"("ips":["198.51.100.1","198.51.100.2"],"reftime":"r"})"},
    {"vs1202", R"({"servertype":"vs1","id":"202","status":"online","hostname":"none",)"
               R"("ips":[],"reftime":"r"})"},
    {"vs2301", R"({"servertype":"vs2","id":"301","server_state":"ok","label":"named",)"
               R"("main_ip":"host-1.example.net","reftime":"r"})"},
    {"ds1102", R"({"servertype":"ds1","id":"102","active":"1","name":"option",)"
               R"("ipaddress":"-oProxyCommand=touch pwned","reftime":"r"})"},
    {"ds1103", R"({"servertype":"ds1","id":"103","active":"1","name":"shell",)"
               R"("ipaddress":"203.0.113.9;touch pwned","reftime":"r"})"},
    {"ds1104", R"({"servertype":"ds1","id":"104","active":"1","name":"subst",)"
               R"x("ipaddress":"$(touch pwned)","reftime":"r"})x"},
};

// A folder that is the whole PATH, holding fake terminals that write the
// arguments they were given to a log, one run a line, each argument followed
// by a tab.
class FakeTerminals {
public:
    FakeTerminals() : m_oldPath(qgetenv("PATH")) { qputenv("PATH", m_dir.path().toLocal8Bit()); }
    ~FakeTerminals() { qputenv("PATH", m_oldPath); }

    bool add(const QString& name) {
        QFile script(m_dir.filePath(name));
        if (!script.open(QIODevice::WriteOnly)) return false;
        script.write("#!/bin/sh\n{ printf '%s\\t' \"$@\"; printf '\\n'; } >> '" +
                     logPath().toLocal8Bit() + "'\n");
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("runs.log")); }
    // Every complete run so far, as its list of arguments.
    QList<QStringList> runs() const {
        QFile log(logPath());
        QList<QStringList> out;
        if (!log.open(QIODevice::ReadOnly)) return out;
        const QString text = QString::fromUtf8(log.readAll());
        for (const QString& line : text.split(u'\n')) {
            if (line.isEmpty()) continue;
            QStringList args = line.split(u'\t');
            args.removeLast();  // after the last tab
            out << args;
        }
        if (!text.endsWith(u'\n') && !out.isEmpty()) out.removeLast();
        return out;
    }
    bool waitForRuns(int n) {
        return UiRecorder::waitUntil([&] { return runs().size() >= n; });
    }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

}  // namespace

class TestEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sshEntryFollowsTheSelection();
    void sshOpensTheTerminal_data();
    void sshOpensTheTerminal();
    void sshRefusesWhatIsNoHost_data();
    void sshRefusesWhatIsNoHost();
    void sshWithoutTerminalSaysSo();

private:
    void fillSshRows();

    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_recorder;
};

void TestEvents::init() {
    m_settings = std::make_unique<testsupport::TempSettings>("u", "p");
    m_window = std::make_unique<TMain>();
    m_recorder = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestEvents::cleanup() {
    QVERIFY(testsupport::WaitForNoWorkers());
    m_recorder.reset();
    m_window.reset();
    m_settings.reset();
    ServerCache.clear();
}

void TestEvents::fillSshRows() {
    ServerCache.clear();
    for (const auto& record : kSshRecords)
        ServerCache.append(QString::fromUtf8(record[0]), QString::fromUtf8(record[1]));
    RebuildServerList();
}

void TestEvents::sshEntryFollowsTheSelection() {
    fillSshRows();
    QAction* entry = m_window->Menu_ssh;
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("打开 SSH"));
    QVERIFY(m_window->PopupMenu1->actions().contains(entry));
    QVERIFY(!entry->isEnabled());
    const struct {
        const char* id;
        bool enabled;
    } cases[] = {{"101", true}, {"202", false}, {"201", true}, {"103", true}, {"301", true}};
    for (const auto& c : cases) {
        QVERIFY2(ClickServer(*m_window, c.id), c.id);
        QVERIFY2(entry->isEnabled() == c.enabled, c.id);
    }
    m_window->ServerList->clearSelection();
    QVERIFY(!entry->isEnabled());
}

void TestEvents::sshOpensTheTerminal_data() {
    QTest::addColumn<QStringList>("terminals");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("arguments");
    const QStringList debian{"x-terminal-emulator"};
    const QStringList both{"x-terminal-emulator", "xdg-terminal-exec"};
    QTest::newRow("address, the Debian terminal")
        << debian << "101" << QStringList{"-e", "ssh", "root@203.0.113.5"};
    QTest::newRow("the first of several addresses")
        << debian << "201" << QStringList{"-e", "ssh", "root@198.51.100.1"};
    QTest::newRow("host name") << debian << "301"
                               << QStringList{"-e", "ssh", "root@host-1.example.net"};
    QTest::newRow("xdg-terminal-exec comes first")
        << both << "101" << QStringList{"ssh", "root@203.0.113.5"};
}

void TestEvents::sshOpensTheTerminal() {
    QFETCH(QStringList, terminals);
    QFETCH(QString, id);
    QFETCH(QStringList, arguments);
    FakeTerminals fake;
    for (const QString& name : terminals) QVERIFY(fake.add(name));
    fillSshRows();
    QVERIFY(ClickServer(*m_window, id));
    m_window->Menu_ssh->trigger();
    QVERIFY(fake.waitForRuns(1));
    QCOMPARE(fake.runs(), QList<QStringList>{arguments});
    QCOMPARE(m_recorder->log(), QStringList());
}

void TestEvents::sshRefusesWhatIsNoHost_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("address");
    QTest::newRow("an option") << "102"
                               << "-oProxyCommand=touch pwned";
    QTest::newRow("a command after it") << "103"
                                        << "203.0.113.9;touch pwned";
    QTest::newRow("a substitution") << "104"
                                    << "$(touch pwned)";
}

void TestEvents::sshRefusesWhatIsNoHost() {
    QFETCH(QString, id);
    QFETCH(QString, address);
    FakeTerminals fake;
    QVERIFY(fake.add("x-terminal-emulator"));
    fillSshRows();
    QVERIFY(ClickServer(*m_window, id));
    QVERIFY(m_window->Menu_ssh->isEnabled());
    m_window->Menu_ssh->trigger();
    QCOMPARE(m_recorder->log(),
             QStringList{"box:服务器的地址“" + address + "”不是 IP 地址或主机名，不用它连接"});
    // A good address afterwards is the only run the terminal ever saw.
    QVERIFY(ClickServer(*m_window, "101"));
    m_window->Menu_ssh->trigger();
    QVERIFY(fake.waitForRuns(1));
    QCOMPARE(fake.runs(), (QList<QStringList>{{"-e", "ssh", "root@203.0.113.5"}}));
    QVERIFY(!QFile::exists(QDir(fake.dir()).filePath("pwned")));
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
}

void TestEvents::sshWithoutTerminalSaysSo() {
    FakeTerminals none;
    fillSshRows();
    QVERIFY(ClickServer(*m_window, "101"));
    m_window->Menu_ssh->trigger();
    QCOMPARE(m_recorder->log(),
             QStringList{
                 "box:没有找到终端程序（xdg-terminal-exec 或 x-terminal-emulator），无法打开 SSH"});
}

QTEST_MAIN(TestEvents)
#include "tst_events.moc"
