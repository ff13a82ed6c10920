// Neither program can leave its memory, the account's password with it, in a
// core file: each turns core dumps off as it starts.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "base/CoreDumps.h"

class TestCoreDumps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programsStartWithCoreDumpsOff_data();
    void programsStartWithCoreDumpsOff();
    void processIsNeitherDumpedNorAttached();
};

void TestCoreDumps::programsStartWithCoreDumpsOff_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");  // after --api-ca-file
    QTest::newRow("window") << QStringLiteral(QUORVANE_PATH) << QStringList();
    QTest::newRow("command line") << QStringLiteral(QUORVANE_CLI_PATH) << QStringList{"list"};
}

void TestCoreDumps::programsStartWithCoreDumpsOff() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    rlimit allowed{};
    QVERIFY(getrlimit(RLIMIT_CORE, &allowed) == 0);
    if (allowed.rlim_max == 0) QSKIP("core dumps are off for every process here");

    // The program reads its --api-ca-file at start; as a pipe, it waits there,
    // well after main() has begun, until this test has looked at its limits.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray pipe = QFile::encodeName(dir.filePath("ca.pem"));
    QVERIFY(mkfifo(pipe.constData(), 0600) == 0);

    QProcess process;
    // Started with core dumps allowed, so that only the program turns them off.
    process.setChildProcessModifier([] {
        rlimit most{};
        getrlimit(RLIMIT_CORE, &most);
        most.rlim_cur = most.rlim_max;
        setrlimit(RLIMIT_CORE, &most);
    });
    process.start(program, QStringList{"--api-ca-file", dir.filePath("ca.pem")} + args);
    QVERIFY(process.waitForStarted(10000));

    int writer = -1;
    std::unique_ptr<QThread> opener(
        QThread::create([&] { writer = open(pipe.constData(), O_WRONLY | O_CLOEXEC); }));
    opener->start();
    if (!opener->wait(QDeadlineTimer(30000))) {
        ::close(open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));  // lets the opener go
        opener->wait();
        QFAIL("the program never opened its --api-ca-file");
    }
    QVERIFY(writer >= 0);

    QFile limits(QStringLiteral("/proc/%1/limits").arg(process.processId()));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    QByteArray core;
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size")) core = line.mid(18).simplified();
    // Soft and hard limit, so that nothing later in the program raises it.
    QCOMPARE(core, QByteArray("0 0 bytes"));

    // Not a certificate: the program ends there, as with any bad option.
    QVERIFY(::write(writer, "not a certificate\n", 18) == 18);
    ::close(writer);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
}

void TestCoreDumps::processIsNeitherDumpedNorAttached() {
    // In a child of its own: the test itself stays as it was.
    const pid_t child = fork();
    if (child == 0) {
        DisableCoreDumps();
        rlimit core{};
        const bool off = getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 &&
                         core.rlim_max == 0 && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        _exit(off ? 0 : 1);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_MAIN(TestCoreDumps)
#include "tst_coredumps.moc"
