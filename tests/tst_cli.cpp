// quorvane-cli as a script runs it: the real executable, started with no display,
// against the fake provider on loopback. What it prints, what it sends and
// how it ends.

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "FakeProvider.h"
#include "NotificationService.h"
#include "PrivateBus.h"
#include "ProgramRun.h"
#include "UiRecorder.h"
#include "TcpRelay.h"
#include "base/SettingsFile.h"
#include "cli/Provider.h"
#include "inventory/InventoryUi.h"
#include "inventory/KindRules.h"
#include "inventory/MenuStates.h"

namespace {

using fake::Fault;
using fake::StatusAnswer;
using Json = nlohmann::ordered_json;

// Runs the built quorvane-cli executable against a fake provider on loopback. Each test checks the
// exit code, standard output and error, the requests the provider logged, and the bytes of the
// settings file the program leaves. Before every test, init() resets the provider's servers,
// accounts, scripted answers and request log, and writes a fresh config.ini with one account.
// XDG_CONFIG_HOME points into the temporary folder so that per-user state stays there. Most runs
// go through run(), which puts the --config, --api-base-url and --api-ca-file options in front.
// PtyRun puts the program on a pseudo-terminal for the echo and escape checks, WatchRun keeps a
// watch process alive while the test changes servers, and acts() turns the request log into "act
// svrid" pairs for checking what was sent and in what order.
const QString kUser = QStringLiteral("ops@example");
// Characters a shell or a URL would mangle, so a leak cannot hide behind escaping.
const QString kPassword = QStringLiteral("Pw&%1#+ x");

using CliRun = testsupport::ProgramRun;

// RFC 4180: fields split at commas, quoted fields may hold commas, quotes ("")
// and line breaks; records end with CRLF.
QList<QStringList> ParseCsv(const QByteArray& bytes) {
    // Decodes the bytes as UTF-8 and walks the text one character at a time. quoted tells whether
    // the current field is inside double quotes.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote becomes one literal quote and the second one is
            // skipped. A single quote closes the quoting, while commas and CRLF stay part of the
            // field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Only records closed by CRLF are returned, so the row counts the tests check also require the
    // last record to end with CRLF. Empty input gives no records.
    return records;
}

// Builds a provider record of the given kind with one name and fixed addresses, using each kind's
// own keys. ds1 gets active/name/ipaddress, vs1 gets status/hostname and an ips array, vs2 gets
// server_state/label/main_ip, and any other kind gets hostname and ipaddress with no state key.
Json Record(const char* type, const char* id, const QString& name) {
    Json r = {{"servertype", type}, {"id", id}};
    const std::string n = name.toStdString();
    if (QByteArray(type) == "ds1") {
        r["active"] = "1";
        r["name"] = n;
        r["ipaddress"] = "192.0.2.1";
    } else if (QByteArray(type) == "vs1") {
        r["status"] = "online";
        r["hostname"] = n;
        r["ips"] = {"192.0.2.2", "192.0.2.3"};
    } else if (QByteArray(type) == "vs2") {
        // vs2 is always stopped here; WatchServers leaves this unchanged.
        r["server_state"] = "stopped";
        r["label"] = n;
        r["main_ip"] = "192.0.2.4";
    } else {
        r["hostname"] = n;
        r["ipaddress"] = "192.0.2.5";
    }
    return r;
}

// Whether a terminal would take any of these bytes for a command: C0 controls
// but the line end, DEL, and C1 controls (two bytes in UTF-8).
QByteArray ControlBytesIn(const QByteArray& bytes) {
    // Returns the hex of each offending byte or byte pair, followed by a space. An empty result
    // means the output holds none, and a failure message shows which bytes got through.
    QByteArray found;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        // Line feed is exempt because every output line ends with one; tab and carriage return are
        // not exempt.
        if ((c < 0x20 && c != '\n') || c == 0x7F) found += bytes.mid(i, 1).toHex() + ' ';
        // U+0080 to U+009F are encoded in UTF-8 as C2 followed by 80 to 9F; other pairs starting
        // with C2 are ordinary characters.
        if (c == 0xC2 && i + 1 < bytes.size() && uchar(bytes[i + 1]) >= 0x80 &&
            uchar(bytes[i + 1]) <= 0x9F)
            found += bytes.mid(i, 2).toHex() + ' ';
    }
    return found;
}

// quorvane-cli on a pseudo-terminal of its own, as a person runs it: the
// terminal is its controlling terminal, so Ctrl+C typed there reaches it.
class PtyRun {
public:
    // If waitForEnd never reaped the child, kills and reaps it so that no process outlives the
    // test. Then closes whichever descriptors were opened.
    ~PtyRun() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_master, m_slave, m_pidfd})
            if (fd >= 0) close(fd);
    }

    bool start(const QStringList& args) {
        // The test reads and writes the master side; the slave becomes the child's terminal.
        if (openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) return false;
        // Everything the child needs is made before the fork.
        std::vector<QByteArray> bytes{QByteArray(QUORVANE_CLI_PATH)};
        for (const QString& a : args) bytes.push_back(a.toUtf8());
        std::vector<char*> argv;
        // argv points into bytes, which stays alive until execv in the child and until the return
        // in the parent.
        for (QByteArray& b : bytes) argv.push_back(b.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            // setsid gives the child a new session without a controlling terminal. TIOCSCTTY needs
            // that before it can make the slave the controlling terminal.
            setsid();
            ioctl(m_slave, TIOCSCTTY, 0);
            // Standard input, output and error all become the slave, so prompts, echo and output
            // all pass through the terminal driver.
            for (int fd = 0; fd < 3; ++fd) dup2(m_slave, fd);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit ends the child without running the exit handlers
            // copied from the parent.
            _exit(127);
        }
        if (m_pid < 0) return false;
        // A pidfd becomes readable when the process ends. This lets waitForEnd wait with a
        // timeout, which waitpid alone cannot do.
        m_pidfd = int(syscall(SYS_pidfd_open, m_pid, 0));
        return m_pidfd >= 0;
    }
    // Reads what the program writes until `text` has come.
    bool readUntil(const QByteArray& text, int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        // m_seen keeps everything read so far, so text that has already arrived satisfies a later
        // call at once.
        while (!m_seen.contains(text)) {
            pollfd p{m_master, POLLIN, 0};
            // Polls with whatever time remains; a timeout or an error returns false.
            if (poll(&p, 1, int(deadline.remainingTime())) <= 0) return false;
            char buffer[4096];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            // End of file or a read error also ends the wait, with false.
            if (n <= 0) return false;
            m_seen.append(buffer, n);
        }
        return true;
    }
    // QCOMPARE fails the test if the terminal accepted fewer bytes than were typed.
    void type(const QByteArray& keys) { QCOMPARE(qsizetype(write(m_master, keys.data(), size_t(keys.size()))), keys.size()); }
    // The signal goes straight to the process, not through the terminal.
    void send(int signal) { kill(m_pid, signal); }
    // The wait status once the program has ended; -1 when it is still running.
    int waitForEnd(int timeoutMs = 20000) {
        pollfd p{m_pidfd, POLLIN, 0};
        // Nothing happened within the timeout, so -1 is returned and the child stays unreaped for
        // the destructor.
        if (poll(&p, 1, timeoutMs) <= 0) return -1;
        int status = 0;
        // Marks the child reaped, so the destructor does not signal a pid that may since have been
        // reused.
        if (waitpid(m_pid, &status, 0) != m_pid) return -1;
        m_reaped = true;
        // What was written before the end, as far as it has come.
        for (char buffer[4096];;) {
            pollfd more{m_master, POLLIN, 0};
            if (poll(&more, 1, 0) <= 0) break;
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            m_seen.append(buffer, n);
        }
        return status;
    }
    bool echoes() const {
        termios mode{};
        // ECHO in the local modes is what makes the terminal show typed characters. It is read
        // from the slave that the test keeps open.
        return tcgetattr(m_slave, &mode) == 0 && (mode.c_lflag & ECHO);
    }
    const QByteArray& seen() const { return m_seen; }

private:
    // The master side: the test reads the program's output here and types into it.
    int m_master = -1;
    int m_slave = -1;  // kept open here, so the terminal's mode outlives the program
    // The child's pidfd, -1 until start succeeds.
    int m_pidfd = -1;
    pid_t m_pid = -1;
    // Set once waitpid has collected the child.
    bool m_reaped = false;
    // All output read so far, as raw bytes.
    QByteArray m_seen;
};

// quorvane-cli watch, running while the test changes the provider's servers:
// its output read as it comes, stopped by a signal.
class WatchRun {
public:
    // A watch still running when the test ends early is killed and waited for, so no process
    // outlives the test.
    ~WatchRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Starts from ScriptEnvironment and lets extra override single variables, such as the bus
    // address in the notification test.
    bool start(const QStringList& args, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = testsupport::ScriptEnvironment();
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        m_process.setProcessEnvironment(env);
        // Output is appended whenever the process signals it, so lines() and err() grow while the
        // test waits.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_out += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_err += m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(QUORVANE_CLI_PATH), args);
        return m_process.waitForStarted(10000);
    }
    // Waits (on the process's output, bounded) until standard error holds `text`.
    bool waitForErr(const QString& text) {
        // Waits up to 30 s. The text may arrive in several chunks, so the whole of standard error
        // is searched on each try.
        return testsupport::UiRecorder::waitUntil([&] { return err().contains(text); }, 30000);
    }
    bool waitForLines(int n) {
        // Counts non-empty lines of standard output, so an unfinished last line counts as well.
        return testsupport::UiRecorder::waitUntil([&] { return lines().size() >= n; }, 30000);
    }
    QStringList lines() const {
        // Empty parts are skipped, so the final newline does not add a line.
        return QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString err() const { return QString::fromUtf8(m_err); }
    QByteArray out() const { return m_out; }
    // Sends the signal and waits for the end: the exit code, -1 for a crash or
    // a run that did not end.
    int stop(int signal) {
        ::kill(pid_t(m_process.processId()), signal);
        // Waits up to 30 s for the process to end after the signal.
        if (!testsupport::UiRecorder::waitUntil(
                [&] { return m_process.state() == QProcess::NotRunning; }, 30000))
            return -1;
        // Collects output written between the last readyRead and the end.
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
        // A run ended by a signal it did not handle counts as a crash. A 0 here therefore means
        // the watch took the signal and exited normally.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// Servers for the watch: "KIND ID NAME STATE" with STATE + running, - stopped.
Json WatchServers(const QStringList& specs) {
    // Each spec goes through Record, and then its state key is overwritten: active for ds1, status
    // for vs1, vmstat for vs3, so "vs3 2002 db -" gets vmstat "stopped". vs2 keeps Record's fixed
    // stopped state.
    Json records = Json::array();
    for (const QString& spec : specs) {
        const QStringList p = spec.split(' ');
        const QByteArray kind = p[0].toUtf8();
        const QByteArray id = p[1].toUtf8();
        Json r = Record(kind.constData(), id.constData(), p[2]);
        const bool running = p[3] == "+";
        if (kind == "ds1") r["active"] = running ? "1" : "0";
        if (kind == "vs1") r["status"] = running ? "online" : "offline";
        if (kind == "vs3") r["vmstat"] = running ? "online" : "stopped";
        records.push_back(r);
    }
    return records;
}

}  // namespace

// init() resets the provider, the settings file and the request log before each test runs.
class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void runsWithoutDisplayOrWidgets();
    void listJsonNamesEveryServerWithItsKind();
    void listNarrowsByKindAndFilter_data();
    void listNarrowsByKindAndFilter();
    void tableShowsGroupsAndStates();
    void csvRoundTripsNames_data();
    void csvRoundTripsNames();
    void exitCodes_data();
    void exitCodes();
    void destructiveWithoutYesSendsNothing_data();
    void destructiveWithoutYesSendsNothing();
    void refusedKindSendsNoCommand_data();
    void refusedKindSendsNoCommand();
    void rebootSendsOneRequestPerServer();
    void powerGoesOnPastRefusedAndFailedServers();
    void droppedConnectionSendsCommandOnce_data();
    void droppedConnectionSendsCommandOnce();
    void passwordCommandsPrintOnlyThePassword_data();
    void passwordCommandsPrintOnlyThePassword();
    void reinstallSendsTheChosenSystem_data();
    void reinstallSendsTheChosenSystem();
    void accountSetStoresWhatWasTyped();
    void accountSetRestoresEchoWhenInterrupted_data();
    void accountSetRestoresEchoWhenInterrupted();
    void accountPasswordNeverShown();
    void controlCharactersInertForPeopleExactForScripts_data();
    void controlCharactersInertForPeopleExactForScripts();
    void controlCharactersInertInEveryHumanLine_data();
    void controlCharactersInertInEveryHumanLine();
    void passwordOnATerminalIsInert();
    void failureLinesJoinSentences_data();
    void failureLinesJoinSentences();
    void usWestAddressesEndWithoutComma();
    void storedProxyIsUsed_data();
    void storedProxyIsUsed();
    void listOverTheRowCap_data();
    void listOverTheRowCap();
    void kindTableMatchesTheMenu_data();
    void kindTableMatchesTheMenu();
    void waitPollsUntilTheState_data();
    void waitPollsUntilTheState();
    void waitEndsWhenTimeIsUp();
    void waitRefusedBeforeSending_data();
    void waitRefusedBeforeSending();
    void waitOptionsInHelp();
    void sshBecomesSsh_data();
    void sshBecomesSsh();
    void oneAccountFileKeepsItsBytes();
    void eachRunGoesWithTheChosenAccount_data();
    void eachRunGoesWithTheChosenAccount();
    void accountListNeverShowsPasswords();
    void badAccountNamesWriteNothing_data();
    void badAccountNamesWriteNothing();
    void removingTheFirstAccountMovesTheNextIntoItsPlace();
    void listAllAccounts_data();
    void listAllAccounts();
    void serversByNameOrId_data();
    void serversByNameOrId();
    void watchTellsEachChangeOnce_data();
    void watchTellsEachChangeOnce();
    void watchGoesOnPastAFailedRefresh();
    void watchIntervalBounds_data();
    void watchIntervalBounds();
    void watchNotifiesOncePerRefresh();

private:
    // The options every run needs: the settings file, the provider's base address and the CA file
    // for the provider's certificate.
    QStringList globalOptions() const;
    // Runs quorvane-cli with the global options for the provider and the settings.
    // whileRunning, when given, is called once the process has started.
    CliRun run(const QStringList& args, const QByteArray& input = {},
               const std::function<void(qint64 pid)>& whileRunning = {});
    // The request log as "act svrid" strings, oldest first.
    QStringList acts() const;
    // Three accounts in the file: the first (kUser), "second" and "第三".
    void addTwoAccounts();
    // The bytes of the settings file, or empty when the file does not exist.
    QByteArray configBytes() const;

    // One fake provider for the whole test case, started in initTestCase. Its servers, accounts,
    // scripts and log are reset before each test.
    fake::FakeProvider m_provider;
    // Holds config.ini and the per-user folder for the whole test case.
    QTemporaryDir m_dir;
    // The path of config.ini inside m_dir.
    QString m_config;
};

// The provider is started once; every later run reaches it through globalOptions().
void TestCli::initTestCase() {
    QVERIFY(m_provider.start());
    QVERIFY(m_dir.isValid());
    m_config = m_dir.filePath("config.ini");
    // The per-user files of the runs (the default account) stay in the test's folder.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("user").toUtf8());
    // Otherwise an account chosen in the surrounding environment would decide which account every
    // run uses.
    qunsetenv("QUORVANE_ACCOUNT");
}

// Resets before every test: no scripted answers and no delay, the demo servers, and one account
// that the provider knows and that is saved to a fresh config.ini. Removing state.ini means no
// default account is chosen.
void TestCli::init() {
    m_provider.clearScripts();
    m_provider.setDelayMs(0);
    m_provider.loadDemoServers();
    m_provider.setAccount(kUser, kPassword);
    QFile::remove(m_config);
    QFile::remove(m_dir.filePath("user/quorvane/state.ini"));
    QVERIFY(SaveAccount(m_config, kUser, kPassword));
    // Cleared last, so each test's log holds only the requests of its own runs.
    m_provider.clearRequests();
}

QStringList TestCli::globalOptions() const {
    // Every run gets these in front of its own arguments, so it uses the test's settings file and
    // the fake provider.
    return {"--config", m_config, "--api-base-url", m_provider.baseUrl(), "--api-ca-file",
            m_provider.caFile()};
}

CliRun TestCli::run(const QStringList& args, const QByteArray& input,
                    const std::function<void(qint64)>& whileRunning) {
    return testsupport::RunProgram(QStringLiteral(QUORVANE_CLI_PATH), globalOptions() + args,
                                   input, whileRunning);
}

// Shared by addTwoAccounts and the tests that check which credentials were sent.
const QString kSecondUser = QStringLiteral("second@example");
const QString kSecondPassword = QStringLiteral("二&pw");
const QString kThirdUser = QStringLiteral("third@example");
const QString kThirdPassword = QStringLiteral("3#pw");

void TestCli::addTwoAccounts() {
    // The second shares an id with the first (10234), the third has its own server.
    m_provider.addAccount(kSecondUser, kSecondPassword,
                          Json::array({Record("ds1", "20001", "b-one"),
                                       Record("vs1", "10234", "b-shared")}));
    m_provider.addAccount(kThirdUser, kThirdPassword,
                          Json::array({Record("vs3", "30001", "c-one"), Record("vs3", "30002", "c-one")}));
    // account add reads the user name and the password as two lines of standard input.
    QCOMPARE(run({"account", "add", "second"}, (kSecondUser + '\n' + kSecondPassword + '\n').toUtf8())
                 .code,
             0);
    QCOMPARE(run({"account", "add", "第三"}, (kThirdUser + '\n' + kThirdPassword + '\n').toUtf8())
                 .code,
             0);
    // Cleared so that each test counts only the requests of its own runs.
    m_provider.clearRequests();
}

QByteArray TestCli::configBytes() const {
    QFile file(m_config);
    // A missing file reads as empty, and tests compare that with earlier bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestCli::acts() const {
    QStringList out;
    // A list request carries no svrid, so it shows as its act followed by a space.
    for (const fake::Request& r : m_provider.requests())
        out << r.query.queryItemValue("act", QUrl::FullyDecoded) + QLatin1Char(' ') +
                   r.query.queryItemValue("svrid", QUrl::FullyDecoded);
    return out;
}

void TestCli::runsWithoutDisplayOrWidgets() {
    // The executable itself needs neither Qt Widgets nor Qt Gui.
    QProcess readelf;
    // readelf -d lists the shared libraries the executable needs.
    readelf.start("readelf", {"-d", QStringLiteral(QUORVANE_CLI_PATH)});
    QVERIFY(readelf.waitForFinished(20000));
    const QByteArray needed = readelf.readAllStandardOutput();
    QVERIFY2(needed.contains("libQt6Core"), needed.constData());
    // No needed library may mention Widgets or Gui.
    QVERIFY2(!needed.contains("Widgets") && !needed.contains("Gui"), needed.constData());

    // Without any display the program still lists servers.
    const CliRun r = run({"list"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("web-prod-01"));
}

void TestCli::listJsonNamesEveryServerWithItsKind() {
    const CliRun r = run({"list", "--json"});
    QCOMPARE(r.code, 0);
    // Parsing without exceptions returns a discarded value on bad input. is_array() then fails
    // with the output shown, instead of the test throwing.
    const Json list = Json::parse(r.out.toStdString(), nullptr, false);
    QVERIFY2(list.is_array(), r.out.left(200).constData());
    const Json servers = m_provider.servers();
    QCOMPARE(list.size(), servers.size());

    // Every server, once, with its kind, state word and the record as sent.
    QMap<QString, Json> byKey;
    for (const Json& item : list) {
        // Every item has all seven keys, and each kind/id appears only once.
        for (const char* key : {"id", "kind", "group", "name", "ip", "state", "record"})
            QVERIFY2(item.contains(key), key);
        const QString key = QString::fromStdString(item["kind"].get<std::string>() + "/" +
                                                   item["id"].get<std::string>());
        QVERIFY2(!byKey.contains(key), qPrintable(key));
        byKey.insert(key, item);
    }
    for (const Json& server : servers) {
        // The provider's ids may be strings or numbers. A number's dump is its digits, which match
        // the string id in the output.
        const std::string id =
            server["id"].is_string() ? server["id"].get<std::string>() : server["id"].dump();
        const QString key =
            QString::fromStdString(server["servertype"].get<std::string>() + "/" + id);
        QVERIFY2(byKey.contains(key), qPrintable(key));
        const Json& item = byKey[key];
        Json sent = item["record"];
        QVERIFY(sent.contains("reftime"));
        // The output record is the provider's record plus reftime. With ordered_json, the dump
        // comparison also checks the order of the keys.
        sent.erase("reftime");
        QCOMPARE(QString::fromStdString(sent.dump()), QString::fromStdString(server.dump()));
        const std::string state = item["state"].get<std::string>();
        // Only these three state words are allowed.
        QVERIFY2(state == "running" || state == "stopped" || state == "unknown", state.c_str());
    }
    // The demo account holds all three states.
    QCOMPARE(byKey.value("ds1/10234")["state"].get<std::string>(), std::string("running"));
    QCOMPARE(byKey.value("ds1/10235")["state"].get<std::string>(), std::string("stopped"));
    QCOMPARE(byKey.value("ds1/10240")["state"].get<std::string>(), std::string("unknown"));
    QCOMPARE(byKey.value("vs1/000731")["group"].get<std::string>(), std::string("云服务器--美西"));
    // The whole list comes from a single request.
    QCOMPARE(m_provider.requestCount(), 1);
}

void TestCli::listNarrowsByKindAndFilter_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("ids");
    // ids are compared in output order, so narrowing must also keep the provider's order.
    QTest::newRow("kind") << QStringList{"--kind", "vs3"} << QStringList{"58213", "58214", "58220"};
    // "LA-" also matches names written in lower case.
    QTest::newRow("filter by name, any case")
        << QStringList{"--filter", "LA-"} << QStringList{"000731", "73512", "73519"};
    QTest::newRow("filter by address") << QStringList{"--filter", "198.51.100.15"}
                                       << QStringList{"30421877", "30421902", "30422015"};
    QTest::newRow("filter in chinese")
        << QStringList{"--filter", "新加坡"} << QStringList{"30422015"};
    QTest::newRow("kind and filter")
        << QStringList{"--kind", "vs1", "--filter", "cache"} << QStringList{"73519"};
    // When nothing matches, the output is an empty JSON array and the exit code is 0.
    QTest::newRow("nothing matches") << QStringList{"--filter", "zzz"} << QStringList{};
}

void TestCli::listNarrowsByKindAndFilter() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, ids);
    const CliRun r = run(QStringList{"list", "--json"} + options);
    QCOMPARE(r.code, 0);
    const Json list = Json::parse(r.out.toStdString(), nullptr, false);
    QVERIFY(list.is_array());
    QStringList got;
    for (const Json& item : list) got << QString::fromStdString(item["id"].get<std::string>());
    QCOMPARE(got, ids);
}

void TestCli::tableShowsGroupsAndStates() {
    // Only ds1 servers: the column header, one group heading and three rows.
    const CliRun r = run({"list", "--kind", "ds1"});
    QCOMPARE(r.code, 0);
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);  // header, group, three servers
    QCOMPARE(lines[1], QStringLiteral("独立服务器"));
    QVERIFY(lines[2].contains("10234") && lines[2].endsWith(QStringLiteral("运行中")));
    QVERIFY(lines[3].endsWith(QStringLiteral("未运行")));
    QVERIFY(lines[4].endsWith(QStringLiteral("无状态信息")));
    // Aligned: the address column starts at the same terminal column on every
    // row, although one name holds wide (Chinese) characters.
    const auto columnOf = [](const QString& line, const QString& text) {
        const qsizetype at = line.indexOf(text);
        int width = 0;
        // Characters at or above U+2E80 count as two columns and the rest as one, so a
        // three-character CJK name is six columns wide.
        for (qsizetype i = 0; i < at; ++i) width += line[i].unicode() >= 0x2E80 ? 2 : 1;
        return width;
    };
    // The address columns of different servers start at the same terminal column.
    QCOMPARE(columnOf(lines[2], "192.0.2.2"), columnOf(lines[4], "192.0.2.4"));
}

void TestCli::csvRoundTripsNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");  // what a spreadsheet gets
    QTest::newRow("comma") << "web, prod"
                           << "web, prod";
    QTest::newRow("quotes") << "the \"big\" one"
                            << "the \"big\" one";
    QTest::newRow("comma and quotes") << "\"a\",\"b\""
                                      << "\"a\",\"b\"";
    QTest::newRow("line break") << "two\r\nlines"
                                << "two\r\nlines";
    // A full-width comma is not a CSV separator and needs no quoting.
    QTest::newRow("chinese") << "数据库，主"
                             << "数据库，主";
    // An empty name stays an empty cell.
    QTest::newRow("empty") << ""
                           << "";
    // A cell starting like a formula stays text in a spreadsheet.
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\")"
                             << "'=HYPERLINK(\"http://x\")";
    // A leading minus gets the same apostrophe as a leading "=".
    QTest::newRow("minus") << "-1+2"
                           << "'-1+2";
}

void TestCli::csvRoundTripsNames() {
    QFETCH(QString, name);
    QFETCH(QString, cell);
    // The tested name sits between two plain records, so a quoting error shows up as a wrong cell
    // count or a shifted last row.
    m_provider.setServers(Json::array(
        {Record("ds1", "1", "first"), Record("vs2", "7", name), Record("vs3", "9", "last")}));
    const CliRun r = run({"list", "--csv"});
    QCOMPARE(r.code, 0);
    const QList<QStringList> rows = ParseCsv(r.out);
    // The header plus three records, and every row has seven cells.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], QStringList({"id", "kind", "group", "name", "ip", "state", "reftime"}));
    for (const QStringList& row : rows) QCOMPARE(row.size(), 7);
    QCOMPARE(rows[2][0], QStringLiteral("7"));
    QCOMPARE(rows[2][1], QStringLiteral("vs2"));
    QCOMPARE(rows[2][3], cell);
    // vs2's server_state "stopped" appears as the state word.
    QCOMPARE(rows[2][5], QStringLiteral("stopped"));
    QCOMPARE(rows[3][3], QStringLiteral("last"));
}

void TestCli::exitCodes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("setup");  // 0 none, 1 no account, 2 wrong password, else a fault + 10
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::addColumn<int>("sent");  // requests that reach the provider; -1 when it does not matter

    // As the rows show: 0 means done, 1 that the provider answered with a failure, 2 a usage error
    // or a refusal before sending, and 3 no usable answer.
    QTest::newRow("done") << QStringList{"reboot", "10234"} << 0 << 0 << "" << 1;
    // With no settings file, nothing is sent.
    QTest::newRow("no account") << QStringList{"list"} << 1 << 2 << "请设置账号信息" << 0;
    // With a wrong password the provider still answers, so the exit code is 1 after one request.
    QTest::newRow("wrong password") << QStringList{"list"} << 2 << 1 << "api反馈错误" << 1;
    // The demo provider does not know 99999 and says no.
    QTest::newRow("provider says no")
        << QStringList{"reboot", "99999"} << 0 << 1 << "操作--[重启/启动]失败！" << 1;
    // The scripted Fault decides how the provider's connection behaves. The request count is not
    // checked because the connection may fail before the request is logged.
    QTest::newRow("refused connection")
        << QStringList{"list"} << 10 + int(Fault::Refuse) << 3 << "无法取得服务器列表" << -1;
    QTest::newRow("not JSON") << QStringList{"reboot", "10234"} << 10 + int(Fault::Garbage) << 3
                              << "操作--[重启/启动]失败！" << -1;
    QTest::newRow("HTTP error") << QStringList{"show", "10234"} << 10 + int(Fault::HttpError) << 3
                                << "操作--[刷新]失败" << -1;
    QTest::newRow("answer cut off")
        << QStringList{"list", "--csv"} << 10 + int(Fault::DropMidBody) << 3 << "无法取得服务器列表"
        << -1;
    // Usage errors name the word that was not understood and send nothing.
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 0 << 2 << "frobnicate" << 0;
    QTest::newRow("unknown option") << QStringList{"list", "--bogus"} << 0 << 2 << "bogus" << 0;
    QTest::newRow("missing id") << QStringList{"show"} << 0 << 2 << "ID" << 0;
    QTest::newRow("bad kind") << QStringList{"list", "--kind", "vs9"} << 0 << 2 << "vs9" << 0;
    QTest::newRow("both formats") << QStringList{"list", "--json", "--csv"} << 0 << 2 << "--json"
                                  << 0;
    // reboot needs no look-up, but shutdown first looks up the kind: one request, then the
    // refusal.
    QTest::newRow("kind refuses") << QStringList{"shutdown", "10234"} << 0 << 2 << "独服不支持关机"
                                  << 1;
    QTest::newRow("no command") << QStringList{} << 0 << 2 << "quorvane-cli --help" << 0;
    // Help for a command exits with 0 and mentions --yes.
    QTest::newRow("help") << QStringList{"reinstall", "--help"} << 0 << 0 << "--yes" << 0;
}

void TestCli::exitCodes() {
    QFETCH(QStringList, args);
    QFETCH(int, setup);
    QFETCH(int, code);
    QFETCH(QString, says);
    QFETCH(int, sent);
    // Removing the settings file leaves the program with no account.
    if (setup == 1) QFile::remove(m_config);
    if (setup == 2) m_provider.setAccount(kUser, "another");
    // The table stores Fault values 10 higher; this undoes the offset.
    if (setup >= 10) m_provider.setFault(Fault(setup - 10));
    const CliRun r = run(args);
    // text() holds both streams, so the expected words may come from either one.
    QCOMPARE(r.code, code);
    QVERIFY2(r.text().contains(says), qPrintable(r.text()));
    // Reasons, never the address (which carries the password).
    QVERIFY2(!r.err.contains("127.0.0.1") && !r.err.contains("api_v2"), r.err.constData());
    if (sent >= 0) QCOMPARE(m_provider.requestCount(), sent);
}

void TestCli::destructiveWithoutYesSendsNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("warning");
    // The warning explains what the command does, and nothing is sent, not even a look-up.
    QTest::newRow("reset-password")
        << QStringList{"reset-password", "73512"} << "重置root密码需要重启服务器";
    QTest::newRow("reinstall") << QStringList{"reinstall", "73512", "--os", "1001"}
                               << "重装系统会清除服务器内所有数据";
    // --ye is not taken as a short form of --yes; it is rejected as an unknown option.
    QTest::newRow("reinstall, yes misspelt")
        << QStringList{"reinstall", "73512", "--os", "1001", "--ye"} << "ye";
}

void TestCli::destructiveWithoutYesSendsNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, warning);
    const CliRun r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(warning), r.err.constData());
    // Not even the kind look-up reaches the provider.
    QCOMPARE(m_provider.requestCount(), 0);
}

void TestCli::refusedKindSendsNoCommand_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("why");
    // Each refusal must come after the kind look-up and before any command.
    QTest::newRow("boot a dedicated server") << QStringList{"boot", "10234"} << "独服不支持启动";
    QTest::newRow("shut down a dedicated server")
        << QStringList{"shutdown", "10235"} << "独服不支持关机";
    QTest::newRow("reset a dedicated server's password")
        << QStringList{"reset-password", "10234", "--yes"} << "独服不支持重设密码";
    // A vs2 password reset is refused with a pointer to initial-password.
    QTest::newRow("reset a vs2 password")
        << QStringList{"reset-password", "30421877", "--yes"} << "initial-password";
    QTest::newRow("reinstall a VPS")
        << QStringList{"reinstall", "58213", "--os", "x", "--yes"} << "VPS";
    // The refusal names the group whose servers have an initial password.
    QTest::newRow("initial password of a vs1")
        << QStringList{"initial-password", "73512"} << "云服务器--全球";
}

void TestCli::refusedKindSendsNoCommand() {
    QFETCH(QStringList, args);
    QFETCH(QString, why);
    const CliRun r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(why), r.err.constData());
    // Only the look-up of the server's kind reached the provider.
    QCOMPARE(acts(), QStringList{"status " + args[1]});
}

void TestCli::rebootSendsOneRequestPerServer() {
    // Three ids give three requests in the order given, and no look-up, since reboot is allowed
    // for every kind.
    const CliRun r = run({"reboot", "10234", "73512", "58214"});
    QCOMPARE(r.code, 0);
    QCOMPARE(acts(), QStringList({"reboot 10234", "reboot 73512", "reboot 58214"}));
    // Each success goes to standard output as "id: message".
    QCOMPARE(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts),
             QStringList({"10234: 操作--[重启/启动]成功", "73512: 操作--[重启/启动]成功",
                          "58214: 操作--[重启/启动]成功"}));

    // One that fails does not stop the others; the run ends with the failure.
    m_provider.clearRequests();
    // Every reboot now answers with success 0.
    m_provider.setEnvelopeFor("reboot", {{"success", 0}, {"msg", "busy"}});
    const CliRun failed = run({"reboot", "1", "2"});
    // Both are tried and both fail on standard error, and the run ends with 1.
    QCOMPARE(failed.code, 1);
    QCOMPARE(acts(), QStringList({"reboot 1", "reboot 2"}));
    QCOMPARE(QString::fromUtf8(failed.err).count(QStringLiteral("操作--[重启/启动]失败！")), 2);
}

// Each server of a power command gets its turn whatever became of the one
// before: a refused kind and a failed look-up are said, and the run ends with
// the worst outcome.
void TestCli::powerGoesOnPastRefusedAndFailedServers() {
    // 10234 is ds1 and is refused after its look-up, the look-up for 99999 fails, and 73512 is
    // halted. The exit code is the refusal's 2.
    const CliRun r = run({"shutdown", "10234", "99999", "73512"});
    QCOMPARE(r.code, 2);
    // Every id gets its look-up before its command, and only 73512 gets a command.
    QCOMPARE(acts(), QStringList({"status 10234", "status 99999", "status 73512",
                                  "halt 73512"}));
    // Standard output holds only the one success.
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("73512: 操作--[关闭]成功\n"));
    const QStringList errors = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0], QStringLiteral("10234: 独服不支持关机，没有发送"));
    QVERIFY2(errors[1].startsWith(QStringLiteral("99999: 操作--[刷新]失败")),
             qPrintable(errors[1]));
}

void TestCli::droppedConnectionSendsCommandOnce_data() {
    QTest::addColumn<int>("fault");
    // The connection is refused, or cut while the answer is being sent.
    QTest::newRow("dropped before the answer") << int(Fault::Refuse);
    QTest::newRow("dropped in the answer") << int(Fault::DropMidBody);
}

void TestCli::droppedConnectionSendsCommandOnce() {
    QFETCH(int, fault);
    // Only the reboot request is affected; the status look-up and other acts answer normally.
    m_provider.setFaultFor("reboot", Fault(fault));
    const CliRun r = run({"reboot", "73512"});
    QCOMPARE(r.code, 3);
    // The command is sent once and not repeated after the connection failed, and the run exits
    // with 3.
    QCOMPARE(acts(), QStringList{"reboot 73512"});
    QVERIFY(QString::fromUtf8(r.err).contains(QStringLiteral("73512: 操作--[重启/启动]失败！")));
}

void TestCli::passwordCommandsPrintOnlyThePassword_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("sent");
    // An empty password column means the test scripts the resetpwd answer itself, below.
    QTest::newRow("reset") << QStringList{"reset-password", "73512", "--yes"} << ""
                           << QStringList{"status 73512", "resetpwd 73512"};
    // initial-password reads the password from the status record and sends nothing more.
    QTest::newRow("initial") << QStringList{"initial-password", "30421877"} << "Qv0!xP"
                             << QStringList{"status 30421877"};
}

void TestCli::passwordCommandsPrintOnlyThePassword() {
    QFETCH(QStringList, args);
    QFETCH(QString, password);
    QFETCH(QStringList, sent);
    if (password.isEmpty()) {
        // Holds a quote, blanks and a comma, any of which quoting or escaping would change.
        password = QStringLiteral("New\"root pw,1");
        m_provider.setEnvelopeFor("resetpwd", {{"success", 1}, {"msg", password.toStdString()}});
    }
    const CliRun r = run(args);
    QCOMPARE(r.code, 0);
    // Standard output holds the password alone, ready for a script to take.
    QCOMPARE(QString::fromUtf8(r.out), password + '\n');
    // Standard error carries no copy of the password.
    QVERIFY(!r.err.contains(password.toUtf8()));
    QCOMPARE(acts(), sent);
}

void TestCli::reinstallSendsTheChosenSystem_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("printsPassword");
    // ds1 takes the system by its name, vs1 by the key from os-list. The whole "key:name" entry
    // also selects key 1001.
    QTest::newRow("ds1 by name") << "10234"
                                 << "Debian 12 (bookworm)"
                                 << "Debian 12 (bookworm)" << false;
    // A vs1 reinstall prints a new password on standard output; a ds1 reinstall prints nothing
    // there.
    QTest::newRow("vs1 by key") << "73512"
                                << "2050"
                                << "2050" << true;
    QTest::newRow("vs1 by whole entry") << "73512"
                                        << "1001:Ubuntu 22.04 x86_64"
                                        << "1001" << true;
}

void TestCli::reinstallSendsTheChosenSystem() {
    QFETCH(QString, id);
    QFETCH(QString, os);
    QFETCH(QString, data);
    QFETCH(bool, printsPassword);
    const CliRun r = run({"reinstall", id, "--os", os, "--yes"});
    QCOMPARE(r.code, 0);
    // The kind look-up, the list of systems, then the reinstall command.
    QCOMPARE(acts(), QStringList({"status " + id, "listos " + id, "reinstallos " + id}));
    // The data parameter of the last request is the chosen system, in the form the kind expects.
    QCOMPARE(m_provider.requests().last().query.queryItemValue("data", QUrl::FullyDecoded), data);
    QCOMPARE(!r.out.isEmpty(), printsPassword);
    // Success is told on standard error, so standard output holds nothing but a password when
    // there is one.
    QVERIFY(QString::fromUtf8(r.err).contains(QStringLiteral("操作--[重装系统]成功")));
}

void TestCli::accountSetStoresWhatWasTyped() {
    QFile::remove(m_config);
    // A user name with a blank and a password with "=" and quotes, both to be stored exactly as
    // typed.
    const QString user = QStringLiteral("用户 one");
    const QString password = QStringLiteral("p=w \"2\"");
    // The CRLF after the password is not part of it, as the stored value shows.
    const CliRun r = run({"account", "set"}, (user + "\n" + password + "\r\n").toUtf8());
    QCOMPARE(r.code, 0);
    const StoredAccount stored = LoadAccount(m_config);
    QCOMPARE(stored.user, user);
    QCOMPARE(stored.password, password);
    // A password typed into account set is stored in the file, not in a keyring.
    QVERIFY(!stored.passwordInKeyring);
    QCOMPARE(m_provider.requestCount(), 0);

    // Nothing to read: nothing changes.
    const CliRun empty = run({"account", "set"}, user.toUtf8() + "\n");
    // Only the user line was given: the exit code is 2 and the stored password is unchanged.
    QCOMPARE(empty.code, 2);
    QCOMPARE(LoadAccount(m_config).password, password);
}

void TestCli::accountPasswordNeverShown() {
    QFile::remove(m_config);
    // account set neither echoes nor prints the password it was given.
    const CliRun set = run({"account", "set"}, (kUser + '\n' + kPassword + '\n').toUtf8());
    QCOMPARE(set.code, 0);
    QVERIFY(!set.text().contains(kPassword));

    const QByteArray secret = kPassword.toUtf8();
    // Commands that read, fail on a bad id, refuse or print a password, all of which must run
    // without the password appearing.
    const QList<QStringList> commands = {{"list", "--json"},
                                         {"show", "73512"},
                                         {"refresh", "58213", "--csv"},
                                         {"reboot", "nope"},
                                         {"os-list", "10234"},
                                         {"reset-password", "73512"},
                                         {"boot", "10234"},
                                         {"initial-password", "30421877"}};
    for (const QStringList& args : commands) {
        // Slow answers, so the running process can be looked at.
        m_provider.setDelayMs(1000);
        QByteArray cmdline;
        // While the process waits for its slow answer, its /proc cmdline is read, retried every 10
        // ms up to 50 times while it reads empty.
        const CliRun r = run(args, {}, [&](qint64 pid) {
            QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
            for (int tries = 0; cmdline.isEmpty() && tries < 50; ++tries) {
                if (file.open(QIODevice::ReadOnly)) cmdline = file.readAll();
                file.close();
                if (cmdline.isEmpty()) QThread::msleep(10);
            }
        });
        QVERIFY2(r.code >= 0, qPrintable(args.join(' ')));
        // cmdline must have been read, or the next check proves nothing.
        QVERIFY2(!cmdline.isEmpty(), qPrintable(args.join(' ')));
        // The arguments the process runs with never include the password.
        QVERIFY2(!cmdline.contains(secret), qPrintable(args.join(' ')));
        QVERIFY2(!r.out.contains(secret) && !r.err.contains(secret), qPrintable(args.join(' ')));
    }
    // Every one of them reached the provider with the account as stored.
    for (const fake::Request& request : m_provider.requests())
        QCOMPARE(request.query.queryItemValue("pwd", QUrl::FullyDecoded), kPassword);
    // A failure with the provider refusing: the reason, still no password.
    m_provider.setDelayMs(0);
    m_provider.setFault(Fault::Refuse);
    const CliRun refused = run({"list"});
    QCOMPARE(refused.code, 3);
    QVERIFY(!refused.text().contains(kPassword));
}

void TestCli::accountSetRestoresEchoWhenInterrupted_data() {
    QTest::addColumn<QByteArray>("keys");  // typed at the password prompt, else
    QTest::addColumn<int>("signal");       // sent to the program
    // Byte 0x03 typed on the terminal, which the terminal driver turns into SIGINT for the
    // program.
    QTest::newRow("Ctrl+C") << QByteArray("\x03") << int(SIGINT);
    QTest::newRow("terminated") << QByteArray() << int(SIGTERM);
    QTest::newRow("hung up") << QByteArray() << int(SIGHUP);
}

void TestCli::accountSetRestoresEchoWhenInterrupted() {
    QFETCH(QByteArray, keys);
    QFETCH(int, signal);
    PtyRun pty;
    // --language zh so that the prompts are the ones the test waits for.
    QVERIFY(pty.start(globalOptions() + QStringList{"--language", "zh", "account", "set"}));
    QVERIFY2(pty.readUntil(QStringLiteral("用户名：").toUtf8()), pty.seen().constData());
    // The user name is typed while echo is on; the password prompt then turns echo off.
    pty.type("someone\n");
    QVERIFY2(pty.readUntil(QStringLiteral("密码：").toUtf8()), pty.seen().constData());
    QVERIFY(!pty.echoes());  // what the prompt waits in
    // An empty keys column means the signal is sent to the process directly.
    if (keys.isEmpty())
        pty.send(signal);
    else
        pty.type(keys);
    // Waits up to 20 s; -1 means the program did not end.
    const int status = pty.waitForEnd();
    QVERIFY2(status != -1, "still running");
    // It ends as that signal ends a program, with the terminal as it found it.
    QVERIFY(WIFSIGNALED(status));
    // The same signal, so the program must put the terminal back and then end by that signal, not
    // with an exit code.
    QCOMPARE(WTERMSIG(status), signal);
    // Echo is on again, as read from the slave that the test keeps open.
    QVERIFY(pty.echoes());
    // No account was saved from the interrupted prompt.
    QVERIFY(!QFile::exists(m_config) || LoadAccount(m_config).user != QStringLiteral("someone"));
}

void TestCli::controlCharactersInertForPeopleExactForScripts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");  // in the table and the details
    // Escape and bell become \e and \a; the rest of the text stays as it is.
    QTest::newRow("retitles and clears the terminal")
        << QStringLiteral("a\x1b]0;PWNED\x07\x1b[2Jb") << QStringLiteral("a\\e]0;PWNED\\a\\e[2Jb");
    // A carriage return in a name would otherwise move the cursor back and write over the row.
    QTest::newRow("carriage return over the state")
        << QStringLiteral("db\r运行中 ") << QStringLiteral("db\\r运行中 ");
    // A line feed in a name must not start an extra table row.
    QTest::newRow("line feed makes a row") << QStringLiteral("x\n  99  fake")
                                           << QStringLiteral("x\\n  99  fake");
    QTest::newRow("backspace and tab") << QStringLiteral("ab\b\bc\td") << QStringLiteral("ab\\b\\bc\\td");
    // The length 4 keeps the NUL, which would otherwise end the string. C0 controls without a
    // short escape become \xNN.
    QTest::newRow("nul and escape-less C0")
        << QString::fromUtf16(u"n\x00\x01\x1f", 4) << QStringLiteral("n\\x00\\x01\\x1f");
    QTest::newRow("delete") << QStringLiteral("del\x7f") << QStringLiteral("del\\x7f");
    QTest::newRow("C1 CSI and OSC")
        << QString::fromUtf16(u"c1\x9b" u"2J\x9d" u"0;t\x9c")
        << QStringLiteral("c1\\u009b2J\\u009d0;t\\u009c");
    // A backslash and CJK text pass through unchanged; a backslash is not doubled.
    QTest::newRow("chinese and backslash stay") << QStringLiteral("数据库\\主")
                                                << QStringLiteral("数据库\\主");
}

void TestCli::controlCharactersInertForPeopleExactForScripts() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The tested name belongs to the vs2 server in the middle, whose row is the fifth line of the
    // table.
    m_provider.setServers(
        Json::array({Record("ds1", "1", "first"), Record("vs2", "7", name), Record("vs3", "9", "last")}));

    const CliRun table = run({"list"});
    QCOMPARE(table.code, 0);
    // No byte that a terminal takes as a command appears anywhere in the table.
    QCOMPARE(ControlBytesIn(table.out), QByteArray());
    const QStringList lines = QString::fromUtf8(table.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);  // header, three groups, three servers: no row made up
    // The shown form is escaped for the regular expression, since it holds backslashes and
    // brackets.
    const QString escaped = QRegularExpression::escape(shown);
    // The row starts with two blanks and the id, then at least one blank, the shown name and a
    // blank.
    QVERIFY2(lines[4].contains(QRegularExpression("^  7 +" + escaped + ' ')), qPrintable(lines[4]));
    QVERIFY(lines[4].endsWith(QStringLiteral("未运行")));

    const CliRun show = run({"show", "7"});
    QCOMPARE(show.code, 0);
    QCOMPARE(ControlBytesIn(show.out), QByteArray());
    // The details have a name line whose value, to the end of the line, is exactly the shown name.
    QVERIFY2(QString::fromUtf8(show.out).contains(QRegularExpression(
                 QStringLiteral("^名称 +") + escaped + '$', QRegularExpression::MultilineOption)),
             show.out.constData());

    // The formats for programs carry the name exactly.
    const CliRun json = run({"list", "--json"});
    QCOMPARE(json.code, 0);
    const Json list = Json::parse(json.out.toStdString(), nullptr, false);
    QVERIFY(list.is_array() && list.size() == 3);
    // JSON carries the original control characters, escaped only as JSON itself requires.
    QCOMPARE(QString::fromStdString(list[1]["name"].get<std::string>()), name);
    const CliRun showJson = run({"show", "7", "--json"});
    QCOMPARE(showJson.code, 0);
    const Json details = Json::parse(showJson.out.toStdString(), nullptr, false);
    QVERIFY(details.is_array());
    // Each detail is a caption/value object; json equality finds the name line by its value.
    const Json row = {{"caption", "名称"}, {"value", name.toStdString()}};
    QVERIFY(std::find(details.begin(), details.end(), row) != details.end());
    const CliRun csv = run({"list", "--csv"});
    QCOMPARE(csv.code, 0);
    const QList<QStringList> rows = ParseCsv(csv.out);
    QCOMPARE(rows.size(), 4);
    // The CSV cell holds the original name, unescaped.
    QCOMPARE(rows[2][3], name);
}

void TestCli::controlCharactersInertInEveryHumanLine_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    // The same escape, bell and clear-screen sequence, and its shown form, are used by every row.
    const QString evil = QStringLiteral("\x1b]0;PWNED\x07\x1b[2J");
    const QString shown = QStringLiteral("\\e]0;PWNED\\a\\e[2J");
    // Setup 0 scripts an os-list entry whose name holds the sequence.
    QTest::newRow("os-list entry") << 0 << QStringList{"os-list", "73512"} << "1001:" + shown;
    // Setup 1 puts the sequence in a record value that the error message quotes between curly
    // quotes.
    QTest::newRow("error quoting a record's value") << 1 << QStringList{"show", "9"}
                                                    << QStringLiteral("“1") + shown + "”";
    // Setup 2 scripts nothing: the sequence comes in through the command line, in an id or a
    // command word.
    QTest::newRow("error naming an id given") << 2 << QStringList{"reboot", "1" + evil}
                                              << "1" + shown + QStringLiteral(": 操作--[重启/启动]失败！");
    QTest::newRow("refresh failure naming an id given") << 2 << QStringList{"show", "x" + evil}
                                                << "x" + shown + QStringLiteral(": 操作--[刷新]失败");
    QTest::newRow("unknown command") << 2 << QStringList{"re" + evil} << "re" + shown;
}

void TestCli::controlCharactersInertInEveryHumanLine() {
    QFETCH(int, setup);
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const std::string evil = "\x1b]0;PWNED\x07\x1b[2J";
    if (setup == 0) {
        // listos answers with systems keyed by id, and the first one is named with the sequence.
        m_provider.setEnvelopeFor(
            "listos", {{"success", 1}, {"msg", {{"1001", {{"name", evil}}}, {"2050", {{"name", "ok"}}}}}});
    } else if (setup == 1) {
        Json vps = Record("vs3", "9", "vps");
        // The first comma-separated part of the bw value carries the sequence, and the error
        // quotes that part.
        vps["bw"] = "1" + evil + ",2,3,4";
        m_provider.setServers(Json::array({vps}));
    }
    const CliRun r = run(args);
    // Neither stream may contain control bytes.
    QCOMPARE(ControlBytesIn(r.out), QByteArray());
    QCOMPARE(ControlBytesIn(r.err), QByteArray());
    QVERIFY2(r.text().contains(says), qPrintable(r.text()));
}

void TestCli::passwordOnATerminalIsInert() {
    Json server = Record("vs2", "7", "cloud");
    // A default password that holds clear-screen and bell.
    server["default_password"] = "pw\x1b[2J\x07!";
    m_provider.setServers(Json::array({server}));
    // Into a pipe, exactly as the provider gave it: a script takes it whole.
    const CliRun piped = run({"initial-password", "7"});
    QCOMPARE(piped.code, 0);
    // Piped output is the password exactly as the provider sent it, plus a newline.
    QCOMPARE(piped.out, QByteArray("pw\x1b[2J\x07!\n"));
    // On a terminal a person reads it, and the terminal takes no command from it.
    PtyRun pty;
    QVERIFY(pty.start(globalOptions() + QStringList{"initial-password", "7"}));
    // Allows up to 60 s for the run to end.
    const int status = pty.waitForEnd(60000);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // On a terminal the same bytes are shown as \e and \a.
    QVERIFY2(pty.seen().contains("pw\\e[2J\\a!"), pty.seen().constData());
    // No raw escape or bell reached the terminal.
    QVERIFY(!pty.seen().contains('\x1b') && !pty.seen().contains('\x07'));
}

void TestCli::failureLinesJoinSentences_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("setup");  // 0 the provider says no, 1 it drops the connection
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("starts");  // the first sentence, as it ends
    QTest::addColumn<QString>("then");    // how the second one ends
    // Chinese sentences end with a full stop and the next one follows without a blank; English
    // ones are joined by one blank.
    QTest::newRow("list, answered, zh") << QStringList{"list"} << 0 << "zh" << "api反馈错误。"
                                        << "。";
    QTest::newRow("list, answered, en") << QStringList{"list"} << 0 << "en"
                                        << "The API reported an error. " << ".";
    // Unreachable: a sentence about the list, then one about the provider.
    QTest::newRow("list, unreachable, zh") << QStringList{"list"} << 1 << "zh"
                                           << "无法取得服务器列表。服务商" << "。";
    QTest::newRow("list, unreachable, en") << QStringList{"list"} << 1 << "en"
                                           << "Could not get the server list. The provider" << ".";
    // Command failures start with the id and the command's failure message.
    QTest::newRow("command, zh") << QStringList{"reboot", "73512"} << 1 << "zh"
                                 << "73512: 操作--[重启/启动]失败！服务商" << "。";
    QTest::newRow("command, en") << QStringList{"reboot", "73512"} << 1 << "en"
                                 << "73512: Command [Reboot/Boot] failed! The provider" << ".";
    QTest::newRow("refresh, zh") << QStringList{"show", "73512"} << 1 << "zh"
                                 << "73512: 操作--[刷新]失败。服务商" << "。";
}

void TestCli::failureLinesJoinSentences() {
    QFETCH(QStringList, args);
    QFETCH(int, setup);
    QFETCH(QString, language);
    QFETCH(QString, starts);
    QFETCH(QString, then);
    // Setup 0 makes the stored password wrong, so the provider answers with an error.
    if (setup == 0) m_provider.setAccount(kUser, "another");
    if (setup == 1) m_provider.setFault(Fault::Refuse);
    const CliRun r = run(QStringList{"--language", language} + args);
    // Answered errors exit with 1, an unreachable provider with 3.
    QCOMPARE(r.code, setup == 0 ? 1 : 3);
    // Once trimmed, all of standard error is one line.
    const QString line = QString::fromUtf8(r.err).trimmed();
    QVERIFY2(line.startsWith(starts) && line.endsWith(then), qPrintable(line));
    // No double blank, no blank after a Chinese full stop and no doubled period, however the
    // joined sentences end.
    QVERIFY2(!line.contains(QStringLiteral("  ")) && !line.contains(QStringLiteral("。 ")) &&
                 !line.contains(QStringLiteral("..")),
             qPrintable(line));
    // "The API reported an error" only when the provider answered.
    QCOMPARE(line.contains(QStringLiteral("api反馈错误")) || line.contains(QStringLiteral("API reported")),
             setup == 0 && args[0] == QStringLiteral("list"));
}

void TestCli::usWestAddressesEndWithoutComma() {
    // Servers with two addresses, one address and no address.
    Json two = Record("vs1", "5", "two");
    Json one = Record("vs1", "6", "one");
    one["ips"] = {"198.51.100.7"};
    Json none = Record("vs1", "8", "none");
    none["ips"] = Json::array();
    m_provider.setServers(Json::array({two, one, none}));

    const CliRun table = run({"list"});
    QCOMPARE(table.code, 0);
    const QStringList lines = QString::fromUtf8(table.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    // Two addresses are joined by a comma with nothing after the last, followed by at least two
    // blanks before the state.
    QVERIFY2(lines[2].contains(QRegularExpression("  192\\.0\\.2\\.2,192\\.0\\.2\\.3  +运行中$")),
             qPrintable(lines[2]));
    QVERIFY2(lines[3].contains(QRegularExpression("  198\\.51\\.100\\.7  +运行中$")), qPrintable(lines[3]));

    const CliRun json = run({"list", "--json"});
    const Json list = Json::parse(json.out.toStdString(), nullptr, false);
    QVERIFY(list.is_array() && list.size() == 3);
    QCOMPARE(list[0]["ip"].get<std::string>(), std::string("192.0.2.2,192.0.2.3"));
    QCOMPARE(list[1]["ip"].get<std::string>(), std::string("198.51.100.7"));
    // No addresses gives an empty ip, not a comma.
    QCOMPARE(list[2]["ip"].get<std::string>(), std::string());
    // The record itself stays as the provider sent it.
    QCOMPARE(list[0]["record"]["ips"], two["ips"]);

    const CliRun csv = run({"list", "--csv"});
    const QList<QStringList> rows = ParseCsv(csv.out);
    QCOMPARE(rows.size(), 4);
    // CSV has no group rows, so rows[1] is the first server.
    QCOMPARE(rows[1][4], QStringLiteral("192.0.2.2,192.0.2.3"));
    QCOMPARE(rows[2][4], QStringLiteral("198.51.100.7"));

    const CliRun shown = run({"show", "5"});
    // The address line of the details ends with the joined list.
    QVERIFY2(QString::fromUtf8(shown.out).contains(
                 QRegularExpression(QStringLiteral("IP地址 +192\\.0\\.2\\.2,192\\.0\\.2\\.3\n"))),
             shown.out.constData());
}

void TestCli::storedProxyIsUsed_data() {
    QTest::addColumn<QString>("proxy");  // "relay": the test's own CONNECT proxy
    QTest::addColumn<QString>("proxyPassword");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("credentials");  // what the proxy was given
    // Port 1 on loopback has no listener: the run exits with 3 and the proxy message, and nothing
    // reaches the provider or the relay.
    QTest::newRow("nobody listens at the proxy") << "http://127.0.0.1:1"
                                                 << "" << 3 << "无法连接代理服务器" << "";
    QTest::newRow("a working proxy") << "relay"
                                     << "" << 0 << "" << "";
    // The proxy user comes from the URL and its password from the settings; the relay receives
    // both as user:password.
    QTest::newRow("a proxy with a password") << "relay"
                                             << "p@ss 代理" << 0 << "" << "pu:p@ss 代理";
}

void TestCli::storedProxyIsUsed() {
    QFETCH(QString, proxy);
    QFETCH(QString, proxyPassword);
    QFETCH(int, code);
    QFETCH(QString, says);
    QFETCH(QString, credentials);
    // A relay that accepts CONNECT and records the credentials it was given.
    fake::TcpRelay relay(fake::TcpRelay::Mode::ConnectProxy);
    QVERIFY(relay.start());
    // "relay" becomes the relay's address, with user "pu" when a proxy password is being tested.
    if (proxy == "relay")
        proxy = QString("http://") + (proxyPassword.isEmpty() ? "" : "pu@") +
                QString("127.0.0.1:%1").arg(relay.port());
    QVERIFY(SaveAccount(m_config, kUser, kPassword, false, proxy, proxyPassword));
    const CliRun r = run({"list"});
    QVERIFY2(r.code == code, r.err.constData());
    QVERIFY2(r.text().contains(says), r.err.constData());
    // Exactly one connection goes through the relay when the proxy URL names the relay's port, and
    // none otherwise.
    QCOMPARE(relay.connections(), proxy.contains(QString::number(relay.port())) ? 1 : 0);
    // The provider sees the list request only when the run succeeds.
    QCOMPARE(m_provider.requestCount(), code == 0 ? 1 : 0);
    // Empty when no credentials were sent.
    QCOMPARE(QString::fromUtf8(relay.lastCredentials()), credentials);
}

// The one table of what each kind of server takes, as the window's menu shows
// it for each kind and as the command line refuses it.
void TestCli::kindTableMatchesTheMenu_data() {
    // 0 to 3 stand for ds1, vs1, vs2 and vs3, as passed to ApplyServerMenuState and SupportOf.
    QTest::addColumn<int>("group");
    // The entries' states; the boot entry alone is ever hidden.
    QTest::addColumn<QStringList>("menu");
    // For boot, shutdown, reboot, reinstall, os-list, reset-password and
    // initial-password: empty where the command is sent, else words of the refusal.
    QTest::addColumn<QStringList>("refusals");
    // ds1 takes no boot, no shutdown and no password reset, and its boot entry is hidden as well
    // as disabled.
    QTest::newRow("ds1") << 0
                         << QStringList{"refresh:on", "boot:off:hidden", "reboot:on", "halt:off",
                                        "reos:on", "password:off"}
                         << QStringList{"独服不支持启动", "独服不支持关机", "", "", "",
                                        "独服不支持重设密码", "云服务器--全球"};
    // vs1 keeps boot enabled but hidden in the menu, while the command line refuses boot and
    // points to reboot.
    QTest::newRow("vs1") << 1
                         << QStringList{"refresh:on", "boot:on:hidden", "reboot:on", "halt:on",
                                        "reos:on", "password:on"}
                         << QStringList{"这类服务器用 reboot 启动", "", "", "", "", "",
                                        "云服务器--全球"};
    // vs2 is the only row with an empty initial-password refusal. Its reset-password refusal
    // points to getting the initial password.
    QTest::newRow("vs2") << 2
                         << QStringList{"refresh:on", "boot:on:hidden", "reboot:on", "halt:on",
                                        "reos:on", "password:on"}
                         << QStringList{"这类服务器用 reboot 启动", "", "", "", "",
                                        "只能取得初始密码", ""};
    // vs3 shows its boot entry and refuses reinstall, os-list and password reset.
    QTest::newRow("vs3") << 3
                         << QStringList{"refresh:on", "boot:on:shown", "reboot:on", "halt:on",
                                        "reos:off", "password:off"}
                         << QStringList{"", "", "", "VPS 不支持重装系统", "VPS 不支持重装系统",
                                        "VPS 不支持重设密码", "云服务器--全球"};
}

void TestCli::kindTableMatchesTheMenu() {
    QFETCH(int, group);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, refusals);
    // Six stand-alone actions in place of the window's menu entries.
    QAction refresh, boot, reboot, halt, reos, password;
    QAction* const entries[] = {&refresh, &boot, &reboot, &halt, &reos, &password};
    // Each entry starts in the opposite state, so that every state is really set.
    for (int i = 0; i < 6; ++i) {
        entries[i]->setVisible(!menu[i].endsWith(":shown"));
        entries[i]->setEnabled(!menu[i].contains(":on"));
    }
    // The window's own function sets visibility and enabled state for the group.
    ApplyServerMenuState({&refresh, &boot, &reboot, &halt, &reos, &password}, group);
    QStringList states;
    for (int i = 0; i < 6; ++i) {
        QString state = menu[i].section(':', 0, 0);
        // Visibility is read before it is forced on below.
        const bool shown = entries[i]->isVisible();
        // Qt reports a hidden action as disabled; its own setting shows once it is visible.
        entries[i]->setVisible(true);
        state += entries[i]->isEnabled() ? ":on" : ":off";
        // Only boot always reports shown or hidden; the other entries add :hidden only when they
        // are hidden, which is how the menu strings are written.
        if (entries[i] == &boot) state += shown ? ":shown" : ":hidden";
        else if (!shown) state += ":hidden";
        states << state;
    }
    QCOMPARE(states, menu);

    // The same order as the refusals column.
    const KindCommand commands[] = {KindCommand::Boot,          KindCommand::Halt,
                                    KindCommand::Reboot,        KindCommand::Reinstall,
                                    KindCommand::OsList,        KindCommand::ResetPassword,
                                    KindCommand::InitialPassword};
    for (int i = 0; i < 7; ++i) {
        const QString refusal = cli::RefusalFor(commands[i], group);
        // A command is Supported exactly when the command line's refusal is empty.
        QCOMPARE(SupportOf(commands[i], group) == KindSupport::Supported, refusal.isEmpty());
        if (refusals[i].isEmpty())
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        else
            QVERIFY2(refusal.contains(refusals[i]), qPrintable(refusals[i] + " / " + refusal));
        // A server of no known kind takes nothing.
        QVERIFY(!cli::RefusalFor(commands[i], GroupNone).isEmpty());
        QCOMPARE(SupportOf(commands[i], GroupNone), KindSupport::Unsupported);
    }
}

void TestCli::listOverTheRowCap_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    // Exactly the cap passes, with nothing on standard error.
    QTest::newRow("a million servers") << 1000000 << 0 << "";
    // One row over the cap fails with exit code 3 and a message naming the limit.
    QTest::newRow("one more") << 1000001 << 3 << "服务商的应答列出的服务器过多（超过 1000000 台）";
}

void TestCli::listOverTheRowCap() {
    QFETCH(int, records);
    QFETCH(int, code);
    QFETCH(QString, says);
    // The smallest records the list keeps, about 30 MB of them: far below the
    // byte cap, so only the count of rows can refuse them.
    const QByteArray prefix = R"({"success":1,"msg":[)";
    // Each repeated record is 30 bytes; the prefix is 20 bytes and the closing record 31.
    const QByteArray record = R"({"servertype":"vs3","id":"7"},)";
    const QByteArray last = R"({"servertype":"vs3","id":"8"}]})";
    // The announced length is the prefix, records−1 copies of the record and the closing record.
    // For a million records that is 20 + 999,999 × 30 + 31 = 30,000,021 bytes.
    m_provider.setStreamedBodyFor("getallsvrinfo", prefix, record,
                                  prefix.size() + qint64(records - 1) * record.size() + last.size(),
                                  last);
    // Nothing matches the filter: the rows are all read, none is printed.
    const CliRun r = run({"list", "--filter", "no-such-name", "--json"});
    QCOMPARE(r.code, code);
    // Both rows are served by a single request.
    QCOMPARE(m_provider.requestCount(), 1);
    if (says.isEmpty())
        QCOMPARE(r.err, QByteArray());
    else
        QVERIFY2(r.text().contains(says), qPrintable(r.text()));
}

// What the scripted "status" answers tell, one letter each: R running,
// S stopped, F a failure.
QList<StatusAnswer> StatusAnswers(const QString& letters) {
    QList<StatusAnswer> answers;
    // Any letter other than R and S counts as a failure.
    for (const QChar c : letters)
        answers << (c == u'R' ? StatusAnswer::Running
                    : c == u'S' ? StatusAnswer::Stopped
                                : StatusAnswer::Failure);
    return answers;
}

void TestCli::waitPollsUntilTheState_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answers");  // for the first id: its look-up, then each poll
    QTest::addColumn<QStringList>("before");  // what is sent before the polls
    QTest::addColumn<int>("polls");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("code");
    // boot: the look-up says stopped, two polls still say stopped and the third says running, so
    // three polls.
    QTest::newRow("boot") << QStringList{"boot", "58214"} << "SSSR"
                          << QStringList{"status 58214", "boot 58214"} << 3 << "运行中" << 0;
    // reboot waits past a stopped poll until running. Its look-up comes before the command.
    QTest::newRow("reboot") << QStringList{"reboot", "000731"} << "RSR"
                            << QStringList{"status 000731", "reboot 000731"} << 2 << "运行中"
                            << 0;
    // shutdown waits for stopped.
    QTest::newRow("shutdown") << QStringList{"shutdown", "73519"} << "RRRS"
                              << QStringList{"status 73519", "halt 73519"} << 3 << "未运行" << 0;
    QTest::newRow("reinstall") << QStringList{"reinstall", "73512", "--os", "2050", "--yes"}
                               << "SSR"
                               << QStringList{"status 73512", "listos 73512", "reinstallos 73512"}
                               << 2 << "运行中" << 0;
    // Failed looks are told and the waiting goes on: S, F, F, S, R gives four polls and two
    // continue lines.
    QTest::newRow("failed looks go on") << QStringList{"boot", "58214"} << "SFFSR"
                                        << QStringList{"status 58214", "boot 58214"} << 4
                                        << "运行中" << 0;
    // The one that took the command is waited for; the one that failed counts.
    QTest::newRow("one of two unknown")
        << QStringList{"boot", "58214", "99999"} << "SR"
        << QStringList{"status 58214", "boot 58214", "status 99999"} << 1 << "运行中" << 1;
}

// --wait: the command, then one look at the state at a time until it shows.
void TestCli::waitPollsUntilTheState() {
    QFETCH(QStringList, args);
    QFETCH(QString, answers);
    QFETCH(QStringList, before);
    QFETCH(int, polls);
    QFETCH(QString, state);
    QFETCH(int, code);
    const QString id = args[1];
    // The sequence scripts status answers for the first id only.
    m_provider.setStateSequence(id, StatusAnswers(answers));
    // Each answer takes longer than the interval: a poller that went by the
    // clock alone would have a second request out before the first came back.
    m_provider.setDelayMs(40);
    // A 10 ms interval against 40 ms answers.
    const CliRun r = run(args + QStringList{"--wait", "--poll-interval-ms", "10"});
    QCOMPARE(r.code, code);
    QStringList sent = before;
    // The requests sent before waiting, then the given number of status looks at the first id. In
    // the last row the look-up of 99999 comes before the first poll, because every id is handled
    // before any waiting starts.
    for (int i = 0; i < polls; ++i) sent << "status " + id;
    QCOMPARE(acts(), sent);
    // There is never more than one request open at a time.
    QCOMPARE(m_provider.maxRequestsInFlight(), 1);
    const QString err = QString::fromUtf8(r.err);
    // The wait ends with a message naming the state that was reached.
    QVERIFY2(err.contains(id + QStringLiteral(": 状态已是“") + state + QStringLiteral("”")),
             r.err.constData());
    // One continue line for each failed look in the sequence.
    QCOMPARE(err.count(QStringLiteral("继续等待")), answers.count(u'F'));
}

void TestCli::waitEndsWhenTimeIsUp() {
    // Only stopped is scripted, so the boot never shows running.
    m_provider.setStateSequence("58214", StatusAnswers("S"));
    QElapsedTimer clock;
    clock.start();
    // One second of waiting, with a look every 200 ms.
    const CliRun r =
        run({"boot", "58214", "--wait", "--timeout", "1", "--poll-interval-ms", "200"});
    // Exit code 4 when the time is up.
    QCOMPARE(r.code, 4);
    // The run cannot end before the second is over.
    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(QString::fromUtf8(r.err).contains(
                 QStringLiteral("58214: 等了 1 秒，状态仍不是“运行中”")),
             r.err.constData());
    // One look every 200 ms of the second, the last at its end; fewer when
    // the machine is slow, never more.
    const QStringList sent = acts();
    // The look-up and the command come first.
    QCOMPARE(sent.mid(0, 2), QStringList({"status 58214", "boot 58214"}));
    const qsizetype polls = sent.size() - 2;
    // At most five looks fit into one second at 200 ms, and at least two must have happened.
    QVERIFY2(polls >= 2 && polls <= 5, qPrintable(sent.join(", ")));
    // Every request after the command is a status look; the count adds the first look-up.
    QCOMPARE(sent.count("status 58214"), polls + 1);
}

void TestCli::waitRefusedBeforeSending_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QStringList>("sent");
    // Records without a state cannot be waited for.
    const QString noState = QStringLiteral("服务商没有给出这台服务器的运行状态，无法等待，没有发送");
    // The look-up finds no state, so the reboot itself is not sent.
    QTest::newRow("reboot, record without a state")
        << QStringList{"reboot", "10240", "--wait"} << "10240: " + noState
        << QStringList{"status 10240"};
    QTest::newRow("shutdown, record without a state")
        << QStringList{"shutdown", "30422015", "--wait"} << "30422015: " + noState
        << QStringList{"status 30422015"};
    // The remaining rows are refused while the options are read, before any request.
    QTest::newRow("timeout without wait")
        << QStringList{"boot", "58214", "--timeout", "5"} << "--wait" << QStringList{};
    // Zero, a unit, or a word where a number belongs: each error quotes the value that was given.
    QTest::newRow("timeout zero") << QStringList{"boot", "58214", "--wait", "--timeout", "0"}
                                  << "“0”" << QStringList{};
    QTest::newRow("timeout with a unit")
        << QStringList{"reboot", "58214", "--wait", "--timeout", "5m"} << "“5m”" << QStringList{};
    QTest::newRow("interval not a number")
        << QStringList{"reboot", "58214", "--wait", "--poll-interval-ms", "fast"} << "“fast”"
        << QStringList{};
    // show does not take --wait.
    QTest::newRow("show does not wait")
        << QStringList{"show", "58214", "--wait"} << "wait" << QStringList{};
}

void TestCli::waitRefusedBeforeSending() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QFETCH(QStringList, sent);
    const CliRun r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
    QCOMPARE(acts(), sent);
}

void TestCli::waitOptionsInHelp() {
    // Each command that can wait documents --wait and --timeout.
    for (const char* command : {"boot", "reboot", "shutdown", "reinstall"}) {
        const CliRun r = run({command, "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("--wait") && r.out.contains("--timeout <SECONDS>"),
                 r.out.constData());
        // The interval is for tests: a user has no reason to ask more often.
        QVERIFY2(!r.out.contains("poll"), r.out.constData());
    }
    // show's help has no --wait.
    QVERIFY(run({"show", "--help"}).code == 0 && !run({"show", "--help"}).out.contains("--wait"));
    // The general help pairs 4 with --wait, the code a wait that runs out of time ends with.
    QVERIFY(run({"--help"}).out.contains("4 --wait"));
}

void TestCli::sshBecomesSsh_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("address");  // for vs1 the list, comma-separated
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("argv");  // empty: refused
    QTest::addColumn<QString>("says");
    // ds1's ipaddress becomes root@address.
    QTest::newRow("dedicated") << "ds1"
                               << "192.0.2.1" << QStringList{} << QStringList{"root@192.0.2.1"}
                               << "";
    // vs1 connects to the first of its addresses.
    QTest::newRow("us-west, first of two")
        << "vs1"
        << "192.0.2.2,192.0.2.3" << QStringList{} << QStringList{"root@192.0.2.2"} << "";
    QTest::newRow("us-west, one") << "vs1"
                                  << "198.51.100.7" << QStringList{}
                                  << QStringList{"root@198.51.100.7"} << "";
    // A host name is accepted as well as an address.
    QTest::newRow("host name") << "vs2"
                               << "node-1.example.net" << QStringList{}
                               << QStringList{"root@node-1.example.net"} << "";
    // An IPv6 address is passed without brackets.
    QTest::newRow("IPv6") << "vs3"
                          << "2001:db8::5" << QStringList{} << QStringList{"root@2001:db8::5"}
                          << "";
    // Each word arrives as it was given: no shell splits, joins or runs them.
    QTest::newRow("arguments unchanged")
        << "vs3"
        << "192.0.2.5"
        << QStringList{"--", "-p", "2222", "echo a; touch x", "$(id)", "two  words", "'q\"", ""}
        << QStringList{"root@192.0.2.5", "-p", "2222", "echo a; touch x", "$(id)",
                       "two  words", "'q\"", ""}
        << "";
    const QString notHost = QStringLiteral("不是 IP 地址或主机名");
    // Refused: an address that starts with "-" and could be read as an ssh option.
    QTest::newRow("an option for an address")
        << "vs3"
        << "-oProxyCommand=touch pwned" << QStringList{} << QStringList{} << notHost;
    // Only the first vs1 address is used, so an option there is refused even though the second
    // address is valid.
    QTest::newRow("an option first in the list")
        << "vs1"
        << "-oProxyCommand=touch pwned,192.0.2.2" << QStringList{} << QStringList{} << notHost;
    // A name with a shell character is not a host name.
    QTest::newRow("a command in the name")
        << "ds1"
        << "host;reboot" << QStringList{} << QStringList{} << notHost;
    // An empty ips array and an empty address field both mean no address.
    QTest::newRow("no addresses") << "vs1"
                                  << "" << QStringList{} << QStringList{} << "服务器没有地址";
    QTest::newRow("empty address") << "ds1"
                                   << "" << QStringList{} << QStringList{} << "服务器没有地址";
}

void TestCli::sshBecomesSsh() {
    QFETCH(QString, type);
    QFETCH(QString, address);
    QFETCH(QStringList, args);
    QFETCH(QStringList, argv);
    QFETCH(QString, says);
    Json record = Record(type.toLatin1().constData(), "42", "box");
    if (type == "vs1") {
        // vs1 addresses go in as an ips array built from the comma-separated column; an empty
        // column gives an empty array.
        record["ips"] = Json::array();
        for (const QString& a : address.split(',', Qt::SkipEmptyParts))
            record["ips"].push_back(a.toStdString());
    } else {
        // vs2 uses main_ip, and every other kind uses ipaddress.
        record[type == "vs2" ? "main_ip" : "ipaddress"] = address.toStdString();
    }
    m_provider.setServers(Json::array({record}));

    // An ssh of the test's own, first on the path: it writes down its
    // arguments, one a line, and the process it runs in.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString argvFile = bin.filePath("argv");
    const QString pidFile = bin.filePath("pid");
    QFile script(bin.filePath("ssh"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its own pid, then each argument on a line of its own, and exits with 7.
    script.write(("#!/bin/sh\necho $$ > '" + pidFile + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                  "done > '" + argvFile + "'\nexit 7\n")
                     .toUtf8());
    script.close();
    // Owner execute permission, so the script can run from PATH.
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // The temporary folder goes first in PATH, so this ssh is found before any installed one.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // The scope guard restores PATH on every way out, including a failed check that returns early.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });

    qint64 pid = 0;
    // whileRunning keeps the pid of the process that run() started.
    const CliRun r = run(QStringList{"ssh", "42"} + args, {}, [&](qint64 p) { pid = p; });
    // Only the status look-up, whether the command is refused or accepted.
    QCOMPARE(acts(), QStringList{"status 42"});
    if (argv.isEmpty()) {
        QCOMPARE(r.code, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
        // No pid file means ssh was never started.
        QVERIFY(!QFile::exists(pidFile));
        return;
    }
    // ssh's own end is the run's end, and ssh ran in the program's own
    // process: the terminal is ssh's, and no shell stood between.
    QCOMPARE(r.code, 7);
    QFile written(argvFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(written.readAll()).split('\n');
    // The file ends with a newline, so split leaves an empty last part.
    QCOMPARE(lines.takeLast(), QString());
    // The arguments ssh received, in order.
    QCOMPARE(lines, argv);
    QFile pidWritten(pidFile);
    QVERIFY(pidWritten.open(QIODevice::ReadOnly));
    // The pid that $$ wrote is the pid run() started.
    QCOMPARE(pidWritten.readAll().trimmed().toLongLong(), pid);
}

QTEST_MAIN(TestCli)
#include "tst_cli.moc"

// A file as a one-account version writes it is read and saved as it was: the
// further accounts go after everything it holds, and go again without a trace.
void TestCli::oneAccountFileKeepsItsBytes() {
    // The older layout: a comment, the base64-encoded credentials in [config], and an unrelated
    // section, all with CRLF line ends.
    const QByteArray old = "; my notes\r\n[config]\r\nusr=" + kUser.toUtf8().toBase64() +
                           "\r\npwd=" + kPassword.toUtf8().toBase64() +
                           "\r\n\r\n[other]\r\nkey=value\r\n";
    const auto write = [&](const QByteArray& bytes) {
        QFile file(m_config);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(old);
    // Commands that only read leave the bytes as they were.
    QCOMPARE(run({"list", "--json"}).code, 0);
    QCOMPARE(run({"account", "list"}).code, 0);
    QCOMPARE(configBytes(), old);
    // Setting the same account again writes nothing different.
    QCOMPARE(run({"account", "set"}, (kUser + '\n' + kPassword + '\n').toUtf8()).code, 0);
    QCOMPARE(configBytes(), old);

    const CliRun added =
        run({"account", "add", "second"}, (kSecondUser + '\n' + kSecondPassword + '\n').toUtf8());
    QCOMPARE(added.code, 0);
    const QByteArray two = configBytes();
    // The new account is appended after the untouched old content.
    QVERIFY2(two.startsWith(old), two.constData());
    QVERIFY(two.contains("[account.2]"));
    // An older reader finds the first account where it always was.
    QCOMPARE(LoadAccount(m_config).user, kUser);
    QCOMPARE(LoadAccount(m_config).password, kPassword);

    // Removing it restores the original bytes exactly.
    QCOMPARE(run({"account", "remove", "second", "--yes"}).code, 0);
    QCOMPARE(configBytes(), old);
}

void TestCli::eachRunGoesWithTheChosenAccount_data() {
    QTest::addColumn<QStringList>("options");  // before the command
    QTest::addColumn<QString>("environment");  // QUORVANE_ACCOUNT
    QTest::addColumn<QString>("used");         // the name given to "account use"
    QTest::addColumn<QString>("user");         // whom the provider hears from
    QTest::addColumn<QStringList>("ids");
    // The first account's ds1 ids among the demo servers.
    const QStringList first = {"10234", "10235", "10240"};
    // No option, variable or default: the first account is used.
    QTest::newRow("the first, unless told") << QStringList{} << "" << "" << kUser << first;
    QTest::newRow("--account") << QStringList{"--account", "second"} << "" << ""
                               << kSecondUser << QStringList{"20001"};
    // The third account has only vs3 servers, so the ds1 list is empty.
    QTest::newRow("the environment") << QStringList{} << "第三" << "" << kThirdUser
                                     << QStringList{};
    // The default set with account use.
    QTest::newRow("the default") << QStringList{} << "" << "second" << kSecondUser
                                 << QStringList{"20001"};
    // QUORVANE_ACCOUNT wins over the default.
    QTest::newRow("the environment over the default")
        << QStringList{} << "第三" << "second" << kThirdUser << QStringList{};
    // --account wins over both, and it can name the first account by its user name.
    QTest::newRow("--account over both") << QStringList{"--account", kUser} << "第三" << "second"
                                         << kUser << first;
}

void TestCli::eachRunGoesWithTheChosenAccount() {
    QFETCH(QStringList, options);
    QFETCH(QString, environment);
    QFETCH(QString, used);
    QFETCH(QString, user);
    QFETCH(QStringList, ids);
    addTwoAccounts();
    if (!used.isEmpty()) QCOMPARE(run({"account", "use", used}).code, 0);
    if (!environment.isEmpty()) qputenv("QUORVANE_ACCOUNT", environment.toUtf8());
    // One list and one show, with the same options.
    const CliRun r = run(options + QStringList{"list", "--json", "--kind", "ds1"});
    const CliRun show = run(options + QStringList{"show", "10234"});
    // Unset before any check, because a failed check returns at once and would leave the variable
    // set for later tests.
    qunsetenv("QUORVANE_ACCOUNT");
    QCOMPARE(r.code, 0);
    QStringList got;
    for (const Json& item : Json::parse(r.out.toStdString()))
        got << QString::fromStdString(item["id"].get<std::string>());
    QCOMPARE(got, ids);
    // Every request of both runs went with that account's own credentials.
    QCOMPARE(m_provider.requestCount(), 2);
    for (const fake::Request& request : m_provider.requests())
        QCOMPARE(request.query.queryItemValue("usr", QUrl::FullyDecoded), user);
    // Only the first and second accounts have 10234, so show fails with 1 for the third.
    QCOMPARE(show.code, user == kThirdUser ? 1 : 0);
}

void TestCli::accountListNeverShowsPasswords() {
    addTwoAccounts();
    QCOMPARE(run({"account", "use", "第三"}).code, 0);
    // --names lists the first account under its user name, then the others in the order they were
    // added.
    const CliRun names = run({"account", "list", "--names"});
    QCOMPARE(names.code, 0);
    QCOMPARE(QString::fromUtf8(names.out), kUser + "\nsecond\n第三\n");
    const CliRun json = run({"account", "list", "--json"});
    QCOMPARE(json.code, 0);
    const Json list = Json::parse(json.out.toStdString());
    QCOMPARE(int(list.size()), 3);
    QCOMPARE(QString::fromStdString(list[1]["user"].get<std::string>()), kSecondUser);
    // The password field holds "file", never the password itself.
    QCOMPARE(QString::fromStdString(list[1]["password"].get<std::string>()), QString("file"));
    // inUse marks the default that was set above.
    QVERIFY(!list[0]["inUse"].get<bool>() && list[2]["inUse"].get<bool>());
    const CliRun table = run({"account", "list"});
    QCOMPARE(table.code, 0);
    // The table marks the account in use with an asterisk.
    QVERIFY2(table.out.contains("* 第三"), table.out.constData());
    // No account's password appears in any of the three outputs.
    for (const QString& secret : {kPassword, kSecondPassword, kThirdPassword})
        for (const CliRun& r : {names, json, table})
            QVERIFY(!r.text().contains(secret));
    // Listing accounts sends nothing.
    QCOMPARE(m_provider.requestCount(), 0);
}

void TestCli::badAccountNamesWriteNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("says");
    // Names must not be empty and must not hold control characters.
    QTest::newRow("add, empty") << QStringList{"account", "add", ""} << "" << "账号名称不能为空";
    QTest::newRow("add, control") << QStringList{"account", "add", "a\x1b[2Jb"} << ""
                                  << "账号名称不能含有控制字符";
    QTest::newRow("add, taken") << QStringList{"account", "add", "second"} << ""
                                << "已经有名为“second”的账号";
    // The first account's name is its user name, so that name is already taken.
    QTest::newRow("add, the first's user name")
        << QStringList{"account", "add", kUser} << "" << "已经有名为“" + kUser + "”的账号";
    QTest::newRow("rename to taken") << QStringList{"account", "rename", "second", "第三"} << ""
                                     << "已经有名为“第三”的账号";
    QTest::newRow("rename to empty") << QStringList{"account", "rename", "second", ""} << ""
                                     << "账号名称不能为空";
    QTest::newRow("rename, none") << QStringList{"account", "rename", "nobody", "x"} << ""
                                  << "没有名为“nobody”的账号";
    QTest::newRow("remove, none") << QStringList{"account", "remove", "nobody", "--yes"} << ""
                                  << "没有名为“nobody”的账号";
    QTest::newRow("remove without --yes") << QStringList{"account", "remove", "second"} << ""
                                          << "--yes";
    QTest::newRow("use, none") << QStringList{"account", "use", "nobody"} << ""
                               << "没有名为“nobody”的账号";
    // An unknown name is reported together with where it was chosen.
    QTest::newRow("--account, none") << QStringList{"--account", "nobody", "list"} << ""
                                     << "没有名为“nobody”的账号（由 --account 选定）";
    QTest::newRow("environment, none") << QStringList{"list"} << "nobody"
                                       << "没有名为“nobody”的账号（由 QUORVANE_ACCOUNT 选定）";
    QTest::newRow("set, none") << QStringList{"--account", "nobody", "account", "set"} << ""
                               << "没有名为“nobody”的账号";
}

void TestCli::badAccountNamesWriteNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, environment);
    QFETCH(QString, says);
    // Two extra accounts give renames and removes names to clash with.
    addTwoAccounts();
    const QByteArray before = configBytes();
    if (!environment.isEmpty()) qputenv("QUORVANE_ACCOUNT", environment.toUtf8());
    // Input is given in case a command prompts for credentials.
    const CliRun r = run(args, "someone\nsecret\n");
    qunsetenv("QUORVANE_ACCOUNT");
    QCOMPARE(r.code, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
    // The settings file is unchanged, byte for byte.
    QCOMPARE(configBytes(), before);
    // No default account was stored either.
    QVERIFY(!QFile::exists(m_dir.filePath("user/quorvane/state.ini")));
    QCOMPARE(m_provider.requestCount(), 0);
}

void TestCli::removingTheFirstAccountMovesTheNextIntoItsPlace() {
    addTwoAccounts();
    // The second account gets a new name, and the first is made the default before it is removed.
    QCOMPARE(run({"account", "rename", "second", "二号"}).code, 0);
    QCOMPARE(run({"account", "use", kUser}).code, 0);
    QCOMPARE(run({"account", "remove", kUser, "--yes"}).code, 0);
    // What an older reader takes for the account is now the next one, named as it was.
    QCOMPARE(LoadAccount(m_config).user, kSecondUser);
    QCOMPARE(LoadAccount(m_config).password, kSecondPassword);
    // The section that held the second account is gone; its data now sits where the first
    // account's was.
    QVERIFY(!configBytes().contains("[account.2]"));
    const CliRun names = run({"account", "list", "--names"});
    // It keeps the name it was given, and the third account stays after it.
    QCOMPARE(QString::fromUtf8(names.out), QStringLiteral("二号\n第三\n"));
    // The default that named the removed account is gone with it.
    const CliRun r = run({"list", "--csv"});
    QCOMPARE(r.code, 0);
    QCOMPARE(m_provider.requests().last().query.queryItemValue("usr", QUrl::FullyDecoded),
             kSecondUser);

    // The last two go; the file is left as one that was never set.
    QCOMPARE(run({"account", "remove", "二号", "--yes"}).code, 0);
    QCOMPARE(LoadAccount(m_config).user, kThirdUser);
    QCOMPARE(run({"account", "remove", "第三", "--yes"}).code, 0);
    // Removing the last account leaves no user.
    QCOMPARE(LoadAccount(m_config).user, QString());
    // No names are listed.
    QCOMPARE(run({"account", "list", "--names"}).out, QByteArray());
    // A list then fails as it does with no account, with exit code 2.
    QCOMPARE(run({"list"}).code, 2);
}

void TestCli::listAllAccounts_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("refused");  // the second account's password is wrong at the provider
    // Each format, with and without a refused account: six rows.
    for (const char* format : {"--json", "--csv", "table"}) {
        QTest::addRow("%s", format) << QString(format) << false;
        QTest::addRow("%s, one account refused", format) << QString(format) << true;
    }
}

void TestCli::listAllAccounts() {
    QFETCH(QString, format);
    QFETCH(bool, refused);
    addTwoAccounts();
    // The provider now expects another password for the second account, so its stored password is
    // refused.
    if (refused)
        m_provider.addAccount(kSecondUser, "changed",
                              Json::array({Record("ds1", "20001", "b-one")}));
    // "-" keeps the servers whose names hold a hyphen.
    QStringList args = {"list", "--all-accounts", "--filter", "-"};
    if (format != "table") args << format;
    const CliRun r = run(args);
    // A refused account makes the run exit with 1, while the other accounts are still listed.
    QCOMPARE(r.code, refused ? 1 : 0);
    // Each account asked once, with its own credentials.
    QStringList users;
    for (const fake::Request& request : m_provider.requests())
        users << request.query.queryItemValue("usr", QUrl::FullyDecoded);
    // Sorted, so the order in which the accounts are asked is not part of the check.
    users.sort();
    QCOMPARE(users, QStringList({kUser, kSecondUser, kThirdUser}));
    // The refusal names the account.
    QCOMPARE(QString::fromUtf8(r.err).contains("账号“second”"), refused);

    // (account, id) of every row, in the order written.
    QStringList rows;
    if (format == "--json") {
        for (const Json& item : Json::parse(r.out.toStdString()))
            rows << QString::fromStdString(item["account"].get<std::string>() + " " +
                                           item["id"].get<std::string>());
    } else if (format == "--csv") {
        const QList<QStringList> records = ParseCsv(r.out);
        // The CSV starts with account and id columns.
        QCOMPARE(records.first().mid(0, 2), QStringList({"account", "id"}));
        for (const QStringList& record : records.mid(1)) rows << record[0] + " " + record[1];
    } else {
        // Each account's heading, then its groups and rows.
        QString account;
        for (const QString& line : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts)) {
            // A heading line gives the account for the rows after it, and its prefix is three
            // characters long. Indented lines other than the column header are rows, and the first
            // word of a row is its id.
            if (line.startsWith("账号：")) account = line.mid(3);
            else if (line.startsWith("  ") && !line.trimmed().startsWith("编号"))
                rows << account + " " + line.trimmed().section(' ', 0, 0);
        }
    }
    // "-" is in the names of the first account's servers and in the others' "b-one", "b-shared", "c-one".
    QStringList expected;
    // The first account's rows come from a plain list run, in the provider's order.
    for (const Json& item : Json::parse(run({"list", "--json", "--filter", "-"}).out.toStdString()))
        expected << kUser + " " + QString::fromStdString(item["id"].get<std::string>());
    // Accounts follow one another in the order they were added; the second account's rows are
    // missing when it was refused.
    if (!refused) expected << "second 20001" << "second 10234";
    expected << "第三 30001" << "第三 30002";
    QCOMPARE(rows, expected);
}

void TestCli::serversByNameOrId_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lists");            // list requests, one per account asked
    QTest::addColumn<QStringList>("commands");  // the other requests, in order
    QTest::addColumn<QString>("user");         // whose credentials they carried
    QTest::addColumn<QString>("says");
    // Numeric ids are sent as given, without any look-up.
    QTest::newRow("ids alone ask for no list")
        << QStringList{"reboot", "10234", "73512"} << 0 << 0
        << QStringList{"reboot 10234", "reboot 73512"} << kUser << "";
    // A name is resolved through one list request, and the command then goes to the server's id.
    QTest::newRow("a name in place of an id")
        << QStringList{"reboot", "tokyo-api", "10235"} << 0 << 1
        << QStringList{"reboot 30421877", "reboot 10235"} << kUser << "";
    // A name with a blank, given as one argument.
    QTest::newRow("a Chinese name with a blank")
        << QStringList{"show", "数据库主机 db-primary"} << 0 << 1 << QStringList{"status 10240"}
        << kUser << "";
    // A name not in the list is tried as an id, so its status look-up fails with exit code 1.
    QTest::newRow("a name found nowhere goes on as an id")
        << QStringList{"show", "no-such"} << 1 << 1 << QStringList{"status no-such"} << kUser
        << "操作--[刷新]失败";
    // Two servers share the name: exit code 2, no command, and both ids in the message.
    QTest::newRow("a name two servers share")
        << QStringList{"--account", "第三", "reboot", "c-one"} << 2 << 1 << QStringList{}
        << "" << "30001、30002";
    // The name is looked up in the chosen account, and the command carries that account's
    // credentials.
    QTest::newRow("a name of another account")
        << QStringList{"--account", "second", "reboot", "b-one"} << 0 << 1
        << QStringList{"reboot 20001"} << kSecondUser << "";
    // The first and second accounts both have 10234, so the run exits with 2 and the message names
    // the second account's server.
    QTest::newRow("every account: an id in two of them")
        << QStringList{"show", "10234", "--all-accounts"} << 2 << 3 << QStringList{} << ""
        << "账号“second”的 10234";
    // Found only in the second account, so the look-up carries that account's credentials.
    QTest::newRow("every account: an id in one")
        << QStringList{"show", "20001", "--all-accounts"} << 0 << 3 << QStringList{"status 20001"}
        << kSecondUser << "";
    // A name found only in the first account.
    QTest::newRow("every account: a name in one")
        << QStringList{"reboot", "la-test.example.com", "--all-accounts"} << 0 << 3
        << QStringList{"reboot 73512"} << kUser << "";
    // Found nowhere: exit code 2 and nothing sent.
    QTest::newRow("every account: nowhere")
        << QStringList{"show", "zzz", "--all-accounts"} << 2 << 3 << QStringList{} << ""
        << "在所有账号中都没有找到这台服务器";
}

void TestCli::serversByNameOrId() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(int, lists);
    QFETCH(QStringList, commands);
    QFETCH(QString, user);
    QFETCH(QString, says);
    addTwoAccounts();
    const CliRun r = run(args);
    QVERIFY2(r.code == code, r.err.constData());
    QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
    int listed = 0;
    QStringList sent;
    for (const fake::Request& request : m_provider.requests()) {
        const QString act = request.query.queryItemValue("act", QUrl::FullyDecoded);
        // List requests are only counted; their credentials are not checked.
        if (act == "getallsvrinfo") {
            ++listed;
            continue;
        }
        sent << act + ' ' + request.query.queryItemValue("svrid", QUrl::FullyDecoded);
        // A server's command goes with the credentials of the server's account.
        QCOMPARE(request.query.queryItemValue("usr", QUrl::FullyDecoded), user);
    }
    QCOMPARE(listed, lists);
    // show asks for the record; power commands go out at once.
    QCOMPARE(sent, commands);
}

void TestCli::watchTellsEachChangeOnce_data() {
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("allAccounts");
    QTest::addColumn<int>("signal");
    QTest::newRow("json, ended by SIGTERM") << true << false << int(SIGTERM);
    QTest::newRow("people's lines, ended by SIGINT") << false << false << int(SIGINT);
    QTest::newRow("json, every account, ended by SIGINT") << true << true << int(SIGINT);
}

// The first refresh sets what the later ones are compared with; each change
// is then told once, by the refresh that first sees it.
void TestCli::watchTellsEachChangeOnce() {
    QFETCH(bool, json);
    QFETCH(bool, allAccounts);
    QFETCH(int, signal);
    // With every account, the two added accounts are watched too.
    if (allAccounts) addTwoAccounts();
    // The first refresh is the baseline. The watch reports it on standard error and prints nothing
    // on standard output.
    const QStringList before{"ds1 2001 web1 +", "vs3 2002 db -", "vs1 2003 mail +",
                             "ds1 2004 old +"};
    m_provider.setServers(WatchServers(before));
    WatchRun watch;
    // A 30 ms interval, which is allowed only through --interval-ms.
    QStringList args = globalOptions() + QStringList{"watch", "--interval-ms", "30"};
    if (json) args << "--json";
    if (allAccounts) args << "--all-accounts";
    QVERIFY(watch.start(args));
    QVERIFY2(watch.waitForErr("已记下 4 台服务器的状态"), qPrintable(watch.err()));

    // One stops, one starts, one goes and one comes, all at once.
    m_provider.setServers(
        WatchServers({"ds1 2001 web1 -", "vs3 2002 db +", "vs1 2003 mail +", "vs3 2005 new -"}));
    // One change of each kind in a single refresh gives four lines.
    QVERIFY2(watch.waitForLines(4), watch.out().constData());
    // Back again: one line more.
    m_provider.setServers(
        WatchServers({"ds1 2001 web1 +", "vs3 2002 db +", "vs1 2003 mail +", "vs3 2005 new -"}));
    // web1 running again gives a fifth line.
    QVERIFY2(watch.waitForLines(5), watch.out().constData());
    // Later refreshes with nothing new tell nothing.
    const int requests = m_provider.requestCount();
    // Three more refreshes; the line count checked below proves they added nothing.
    QVERIFY(m_provider.waitForRequests(requests + 3, 30000) >= requests + 3);
    // Both signals end the watch normally, with 0.
    QCOMPARE(watch.stop(signal), 0);

    const QStringList lines = watch.lines();
    QCOMPARE(lines.size(), 5);
    if (!json) {
        // The order the tracker gives: stopped and started in list order, then appeared, then
        // gone.
        const QStringList texts{"服务器 web1（2001）已停止运行", "服务器 db（2002）已开始运行",
                                "服务器 new（2005）新出现在列表中",
                                "服务器 old（2004）已不在列表中", "服务器 web1（2001）已开始运行"};
        // Each line is a 19-character local time, then two blanks and the change's text.
        for (int i = 0; i < 5; ++i) {
            // The local time, then the change.
            QVERIFY2(QDateTime::fromString(lines[i].left(19), "yyyy-MM-dd HH:mm:ss").isValid(),
                     qPrintable(lines[i]));
            QCOMPARE(lines[i].mid(19), "  " + texts[i]);
        }
        return;
    }
    // kind, id, name, from, to and change, with "-" where a state is missing.
    const QStringList expected{"ds1 2001 web1 running stopped stopped",
                               "vs3 2002 db stopped running started",
                               "vs3 2005 new - stopped appeared", "ds1 2004 old running - gone",
                               "ds1 2001 web1 stopped running started"};
    for (int i = 0; i < 5; ++i) {
        const Json line = Json::parse(lines[i].toStdString());
        QVERIFY(line.is_object());
        QStringList keys;
        for (const auto& item : line.items()) keys << QString::fromStdString(item.key());
        // The fields come in a fixed order.
        QCOMPARE(keys,
                 QStringList({"time", "account", "id", "kind", "name", "from", "to", "change"}));
        const auto word = [&](const char* key) {
            return line[key].is_null() ? QStringLiteral("-")
                                       : QString::fromStdString(line[key].get<std::string>());
        };
        // Fields that are null are shown as "-".
        QCOMPARE(QStringList({word("kind"), word("id"), word("name"), word("from"), word("to"),
                              word("change")})
                     .join(' '),
                 expected[i]);
        // The first account's name with --all-accounts, none with one account.
        if (allAccounts)
            QVERIFY(line["account"].is_string());
        else
            QVERIFY(line["account"].is_null());
        // ISO 8601 with the offset from UTC spelled out.
        const QString time = word("time");
        // Whole seconds, then Z or a signed offset.
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$)")
                     .match(time)
                     .hasMatch(),
                 qPrintable(time));
        QVERIFY(QDateTime::fromString(time, Qt::ISODate).isValid());
    }
}

// A refresh that fails is said on standard error; the next one compares with
// the last list that came, not with nothing.
void TestCli::watchGoesOnPastAFailedRefresh() {
    m_provider.setServers(WatchServers({"ds1 2001 web1 +", "vs3 2002 db +"}));
    WatchRun watch;
    QVERIFY(watch.start(globalOptions() + QStringList{"watch", "--json", "--interval-ms", "30"}));
    QVERIFY2(watch.waitForErr("已记下 2 台服务器的状态"), qPrintable(watch.err()));
    // Every list request now gets an HTTP error.
    m_provider.setFaultFor("getallsvrinfo", Fault::HttpError);
    QVERIFY2(watch.waitForErr("无法取得服务器列表"), qPrintable(watch.err()));
    // How many failures were told before the servers change.
    const int failures = int(watch.err().count("无法取得服务器列表"));
    m_provider.setServers(WatchServers({"ds1 2001 web1 -", "vs3 2002 db +"}));
    // The errors stop, and the next refresh sees web1 stopped.
    m_provider.clearScripts();
    QVERIFY2(watch.waitForLines(1), qPrintable(watch.err()));
    QCOMPARE(watch.stop(SIGTERM), 0);
    // Only the one change, compared with the list from before the failures.
    QCOMPARE(watch.lines().size(), 1);
    QVERIFY2(watch.lines().first().contains(R"("id":"2001")") &&
                 watch.lines().first().contains(R"("change":"stopped")"),
             watch.out().constData());
    // At least one failed refresh happened in between.
    QVERIFY(failures >= 1);
    // The baseline was said once: the failures did not start the watch over.
    QCOMPARE(watch.err().count("已记下"), 1);
}

void TestCli::watchIntervalBounds_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    // Below ten seconds is refused; so are zero, a negative value, a unit and a zero millisecond
    // interval.
    QTest::newRow("below ten seconds") << QStringList{"--interval", "9"} << "“9”";
    QTest::newRow("zero") << QStringList{"--interval", "0"} << "“0”";
    QTest::newRow("negative") << QStringList{"--interval=-10"} << "“-10”";
    QTest::newRow("with a unit") << QStringList{"--interval", "10s"} << "“10s”";
    QTest::newRow("milliseconds zero") << QStringList{"--interval-ms", "0"} << "“0”";
}

void TestCli::watchIntervalBounds() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const CliRun r = run(QStringList{"watch"} + args);
    QCOMPARE(r.code, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
    // Refused before any request.
    QCOMPARE(m_provider.requestCount(), 0);
    // The help names the bound, and not the interval for tests.
    const CliRun help = run({"watch", "--help"});
    // The help shows only the option in seconds.
    QVERIFY2(help.out.contains("--interval <SECONDS>") && !help.out.contains("interval-ms"),
             help.out.constData());
}

// --notify: one desktop notification for a refresh that found changes, the
// first three told and the rest counted; none for a refresh without any.
void TestCli::watchNotifiesOncePerRefresh() {
    // A private D-Bus bus, so the desktop's own notification service is left alone.
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.why()));
    QVERIFY2(bus.connect("notifications"), qPrintable(bus.why()));
    // A notification service on that bus that records each call.
    NotificationService service;
    QVERIFY(service.registerOn("notifications"));
    QProcessEnvironment env;
    // The bus address reaches only the watch process, through its environment.
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());

    // Six running servers form the baseline.
    m_provider.setServers(WatchServers(
        {"ds1 1 a +", "ds1 2 b +", "ds1 3 c +", "ds1 4 d +", "ds1 5 e +", "vs3 6 f +"}));
    WatchRun watch;
    QVERIFY(watch.start(globalOptions() + QStringList{"watch", "--notify", "--interval-ms", "30"},
                        env));
    QVERIFY2(watch.waitForErr("已记下 6 台服务器的状态"), qPrintable(watch.err()));
    // Five stop at once, which gives one notification for the refresh.
    m_provider.setServers(WatchServers(
        {"ds1 1 a -", "ds1 2 b -", "ds1 3 c -", "ds1 4 d -", "ds1 5 e -", "vs3 6 f +"}));
    QVERIFY(service.waitForCalls(1, 30000));
    // Standard output still has one line per change.
    QVERIFY2(watch.waitForLines(5), watch.out().constData());
    // f stops on its own, which gives a second notification with one line.
    m_provider.setServers(WatchServers(
        {"ds1 1 a -", "ds1 2 b -", "ds1 3 c -", "ds1 4 d -", "ds1 5 e -", "vs3 6 f -"}));
    QVERIFY(service.waitForCalls(2, 30000));
    QVERIFY2(watch.waitForLines(6), watch.out().constData());
    // Refreshes that find nothing send nothing.
    const int requests = m_provider.requestCount();
    // Three more refreshes without changes, and still only two calls.
    QVERIFY(m_provider.waitForRequests(requests + 3, 30000) >= requests + 3);
    QCOMPARE(watch.stop(SIGTERM), 0);
    QCOMPARE(service.calls().size(), 2);

    const NotifyCall& first = service.calls()[0];
    // The application name and the title.
    QCOMPARE(first.appName, QStringLiteral("quorvane"));
    QCOMPARE(first.summary, QStringLiteral("服务器状态改变"));
    // Three changes are told and two are counted.
    QCOMPARE(first.body, QStringLiteral("服务器 a（1）已停止运行\n服务器 b（2）已停止运行\n"
                                        "服务器 c（3）已停止运行\n另有 2 台服务器状态改变"));
    // A single change is told alone, with no count line.
    QCOMPARE(service.calls()[1].body, QStringLiteral("服务器 f（6）已停止运行"));
    // Nothing about notifications went wrong.
    QVERIFY2(!watch.err().contains("通知"), qPrintable(watch.err()));
}
