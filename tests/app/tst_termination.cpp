// The real program, told to end by a signal, closes as when its main window is closed.
#include "ConnectionProfileFile.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "LibrarySchema.h"
#include "TestLibrary.h"

#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <csignal>

namespace
{

// The signals a process has handlers for, as /proc shows them (bit n - 1 for signal n).
quint64 caughtSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// Ends a program by SIGTERM and waits for it; false when it did not end within ten seconds.
bool endsBySigterm(QProcess &program)
{
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (program.waitForFinished(10000))
        return true;
    program.kill();
    program.waitForFinished();
    return false;
}

// The database tests' Firebird server (the unpacked Debian package) on a free loopback port, in a
// directory of its own; stopped again when this goes.
class Server
{
public:
    Server()
    {
        // The package the database tests unpacked is used again rather than fetched anew.
        QDir().mkpath(m_dir);
        const QString shared = QStringLiteral(SHARED_SERVER_DIR "/pkg");
        if (QFileInfo::exists(shared) && !QFileInfo::exists(m_dir + QStringLiteral("/pkg")))
            QFile::link(shared, m_dir + QStringLiteral("/pkg"));
        run(QStringLiteral("stop"));
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        probe.close();
        m_started = run(QStringLiteral("start"));
    }
    ~Server() { run(QStringLiteral("stop")); }
    bool started() const { return m_started; }
    QString reason() const { return m_reason; }
    QString path(const QString &file) const { return QStringLiteral("127.0.0.1/%1:%2/%3").arg(m_port).arg(m_dir, file); }

private:
    bool run(const QString &command)
    {
        QProcess script;
        QStringList args{command, m_dir};
        if (command == QLatin1String("start"))
            args << QString::number(m_port);
        script.start(QStringLiteral(SERVER_SCRIPT), args);
        script.waitForFinished(120000);
        m_reason = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
        return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

    QString m_dir = QStringLiteral(SERVER_DIR);
    int m_port = 0;
    bool m_started = false;
    QString m_reason;
};

} // namespace

class TestTermination : public QObject
{
    Q_OBJECT
private slots:
    void signalClosesLikeTheWindow_data();
    void signalClosesLikeTheWindow();
    void serverLibraryEndsCleanlyBySignal();
};

void TestTermination::signalClosesLikeTheWindow_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("boxWaiting");
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("SIGTERM (kill)") << int(SIGTERM) << false << false;
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << false << false;
    QTest::newRow("SIGHUP (logout)") << int(SIGHUP) << false << false;
    // The library is open in another program, so the program waits in an error box.
    QTest::newRow("SIGTERM while a message box waits") << int(SIGTERM) << true << false;
    // No settings yet: start-up waits for the language to be chosen.
    QTest::newRow("SIGTERM while the first run waits") << int(SIGTERM) << false << true;
}

void TestTermination::signalClosesLikeTheWindow()
{
    QFETCH(int, signal);
    QFETCH(bool, boxWaiting);
    QFETCH(bool, firstRun);
    QTemporaryDir dir;
    const QString locks = dir.filePath(QStringLiteral("locks"));
    QVERIFY(QDir().mkdir(locks));
    LibrarySchema::create(dir.filePath(QStringLiteral("LIBRARY.GDB")));
    if (!firstRun) {
        QFile settings(dir.filePath(QStringLiteral(".settings")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("Language=en\r\nAutolog=1\r\nShowconsole=1\r\nDeftab=books\r\n");
    }

    QProcess holder;
    if (boxWaiting) {
        QProcessEnvironment holderEnv = QProcessEnvironment::systemEnvironment();
        const QString holderLocks = dir.filePath(QStringLiteral("holder-locks"));
        QVERIFY(QDir().mkdir(holderLocks));
        holderEnv.insert(QStringLiteral("FIREBIRD_LOCK"), holderLocks);
        holder.setProcessEnvironment(holderEnv);
        holder.start(QStringLiteral(CHILD_PROCESS),
                     {QStringLiteral("hold"), dir.filePath(QStringLiteral("LIBRARY.GDB"))});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    }
    auto stopHolder = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished();
    });

    QProcess program;
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(BIBLIORA_BINARY), {});
    QVERIFY(program.waitForStarted());
    if (firstRun) {
        // Nothing opens the library before the language is chosen; wait for the program's own
        // handler of SIGHUP, which the engine does not catch.
        QTRY_VERIFY_WITH_TIMEOUT(caughtSignals(program.processId()) & 1, 30000);
    } else {
        // The engine's lock files appear once the program has tried to open the library.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(locks).entryList(QDir::Files).isEmpty(), 30000);
    }

    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    const bool ended = program.waitForFinished(10000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program did not end within ten seconds");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QFile log(dir.filePath(QStringLiteral("logfile.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QVERIFY(lines.size() >= 2);
    QVERIFY2(lines.at(lines.size() - 2).endsWith(": Work ending;\r"), lines.at(lines.size() - 2).constData());
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral(".dbconnection"))).size(), 406);
}

// A library on a Firebird server, its list still being read when the signal comes (as when the
// user logs out): the program ends with status 0, run after run.
void TestTermination::serverLibraryEndsCleanlyBySignal()
{
    Server server;
    if (!server.started())
        QSKIP(qPrintable(QStringLiteral("no Firebird server to test with: ") + server.reason()));
    const QString path = server.path(QStringLiteral("termination-%1.gdb").arg(QCoreApplication::applicationPid()));
    const QStringList account{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=serverpw"),
                              QStringLiteral("lc_ctype=WIN1251")};
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", "serverpw");
    LibrarySchema::create(path);
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    FbDatabase watcher;
    FbTransaction transaction(&watcher);
    watcher.setDatabaseName(path);
    watcher.setParams(account);
    {
        // More books than one trip brings: the list stays open on the server.
        FbQuery books(&watcher);
        books.setSqlText(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 3000) DO BEGIN "
                                        "INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('Book ' || :i, "
                                        "'Author', '2001', 'Publisher', 'Genre'); i = i + 1; END END"));
        books.execSQL();
    }
    watcher.close();

    QTemporaryDir dir;
    const QString locks = dir.filePath(QStringLiteral("locks"));
    QVERIFY(QDir().mkdir(locks));
    QFile settings(dir.filePath(QStringLiteral(".settings")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("Language=en\r\nAutolog=1\r\nShowconsole=1\r\nDeftab=books\r\n");
    settings.close();
    ConnectionProfileFile::write(dir.filePath(QStringLiteral(".dbconnection")),
                                 {QStringLiteral("WIN1251"), QStringLiteral("SYSDBA"), QStringLiteral("serverpw"), path,
                                  QStringLiteral("0")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int run = 1; run <= 5; ++run) {
        QProcess program;
        program.setWorkingDirectory(dir.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(BIBLIORA_BINARY), {});
        QVERIFY(program.waitForStarted());
        // The server shows the program's book list on its attachment (a new look each time: the
        // server's monitoring tables are a snapshot per transaction).
        const QString sql = QStringLiteral(
            "SELECT count(*) FROM mon$statements s JOIN mon$attachments a ON a.mon$attachment_id = s.mon$attachment_id "
            "WHERE a.mon$remote_pid = %1 AND s.mon$sql_text STARTING WITH 'select * from BOOK'")
                                .arg(program.processId());
        const auto listOpen = [&] {
            FbDatabase look;
            FbTransaction lookTransaction(&look);
            look.setDatabaseName(path);
            look.setParams(account);
            return TestLibrary::rows(look, sql) == QStringList{QStringLiteral("1")};
        };
        QTRY_VERIFY_WITH_TIMEOUT(listOpen(), 30000);
        QVERIFY2(endsBySigterm(program), "the program did not end within ten seconds");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QFile log(dir.filePath(QStringLiteral("logfile.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(log.readAll().endsWith(": Work ending;\r\n"), qPrintable(QStringLiteral("run %1").arg(run)));
    }
}

QTEST_GUILESS_MAIN(TestTermination)
#include "tst_termination.moc"
