#include "AppFixture.h"
#include "BackupFile.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "MainWindow.h"
#include "TestLibrary.h"
#include "UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

void execute(const QString &sql)
{
    FbQuery q(MainF->IBDatabase1());
    q.setSqlText(sql);
    q.execSQL();
}

void addBooks(int count)
{
    execute(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                           "INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('Book ' || :i, "
                           "'Author ' || :i, '2001', 'Publisher', 'Genre'); i = i + 1; END END")
                .arg(count));
}

void trigger(const char *name)
{
    auto *action = MainF->findChild<QAction *>(QLatin1String(name));
    QVERIFY(action);
    action->trigger();
}

const auto fileBytes = TestLibrary::fileBytes;
const auto writeFile = TestLibrary::writeFile;

bool isLink(const QString &path)
{
    struct stat st {
    };
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Another account in a folder everyone may write: plants a link to the user's file under a name
// again and again, as fast as it can, for as long as it lives.
class Planter
{
public:
    Planter(const QString &target, const QString &linkName)
        : m_target(QFile::encodeName(target)), m_link(QFile::encodeName(linkName)), m_thread([this] { run(); })
    {
    }
    ~Planter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run()
    {
        while (!m_stop)
            symlink(m_target.constData(), m_link.constData());
    }
    QByteArray m_target;
    QByteArray m_link;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class TestBackupFiles : public QObject
{
    Q_OBJECT
private slots:
    // First, while no other thread runs: it forks.
    void leftoversOfAKilledRunAreRemoved();
    void backupInAFolderOthersMayWrite();
    void cutBackupIsNoRestore();
};

// Private folders with partial files that runs killed midway left are removed by the next start
// (in its own folder) and by the next backup into the same folder; what a running operation
// holds, and anything that is not just such a leftover, stays.
void TestBackupFiles::leftoversOfAKilledRunAreRemoved()
{
    AppFixture app;
    const QString folder = app.path(QStringLiteral("backups"));
    QVERIFY(QDir().mkdir(folder));
    const QString backup = folder + QStringLiteral("/library.fbk");
    const QString converted = app.path(QStringLiteral("LIBRARY.GDB"));
    const auto entries = [](const QString &dir) {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const auto leftoverOfLibrary = [&] {
        const QStringList names = entries(app.dir());
        return std::any_of(names.begin(), names.end(),
                           [](const QString &name) { return name.startsWith(QLatin1String(".LIBRARY.GDB.")); });
    };

    // A run writing a backup and a converted library, killed by SIGKILL.
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        try {
            BackupFile partialBackup(backup);
            partialBackup.write("partial", 7);
            BackupFile partialLibrary(converted);
            partialLibrary.write("partial", 7);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "1", 1);
            pause();
        } catch (...) {
        }
        _exit(1);
    }
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    QCOMPARE(::kill(child, SIGKILL), 0);
    QCOMPARE(::waitpid(child, nullptr, 0), child);
    close(ready[0]);
    close(ready[1]);
    QCOMPARE(entries(folder).size(), 1);
    QVERIFY(entries(folder).first().startsWith(QLatin1String(".library.fbk.")));
    QVERIFY(leftoverOfLibrary());

    // Something else that looks alike: kept.
    const QString notes = folder + QStringLiteral("/.notes.abcdef");
    QVERIFY(QDir().mkdir(notes));
    QCOMPARE(chmod(QFile::encodeName(notes).constData(), 0700), 0);
    writeFile(notes + QStringLiteral("/draft.txt"), "mine\n");

    app.start();
    QVERIFY(!leftoverOfLibrary());
    QCOMPARE(entries(folder).size(), 2); // the start cleans its own folder only

    {
        // A backup of another run under way into the same folder.
        BackupFile running(folder + QStringLiteral("/other.fbk"));
        UserPrompts::setNextFileName(backup);
        trigger("Backup1");
        QStringList left = entries(folder);
        QCOMPARE(left.size(), 3);
        QVERIFY(left.contains(QStringLiteral("library.fbk")));
        QVERIFY(left.contains(QStringLiteral(".notes.abcdef")));
        left.removeAll(QStringLiteral("library.fbk"));
        left.removeAll(QStringLiteral(".notes.abcdef"));
        QVERIFY(left.first().startsWith(QLatin1String(".other.fbk.")));
    }
    QCOMPARE(entries(folder), QStringList({".notes.abcdef", "library.fbk"}));
    QCOMPARE(fileBytes(notes + QStringLiteral("/draft.txt")), QByteArray("mine\n"));
}

void TestBackupFiles::backupInAFolderOthersMayWrite()
{
    AppFixture app;
    app.start();
    addBooks(500);
    const QString shared = app.path(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString mine = app.path(QStringLiteral("thesis.txt"));
    writeFile(mine, "the user's own work\n");
    const QString backup = shared + QStringLiteral("/library.fbk");
    QVERIFY(QFile::link(mine, backup)); // a link at the final name too
    {
        Planter planter(mine, backup + QStringLiteral(".part"));
        UserPrompts::setNextFileName(backup);
        trigger("Backup1");
    }
    QCOMPARE(fileBytes(mine), QByteArray("the user's own work\n"));
    QVERIFY(!isLink(backup));
    QVERIFY(QFileInfo(backup).size() > 10000);
    QCOMPARE(AppFixture::consoleMessages().last(),
             QStringLiteral("Library backed up to the file %1, books: 500").arg(backup));
    // Nothing of the program's is left in the folder: the backup, and what the other account made.
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"library.fbk", "library.fbk.part"}));

    // The backup is whole: it restores every book.
    const QString restored = app.path(QStringLiteral("restored.gdb"));
    UserPrompts::setNextFileNames({backup, restored});
    UserPrompts::setNextAnswer(QMessageBox::No);
    trigger("Restore1");
    FbDatabase db;
    FbTransaction transaction(&db);
    db.setDatabaseName(restored);
    db.setParams(TestLibrary::defaultParams());
    QCOMPARE(TestLibrary::rows(db, QStringLiteral("SELECT count(*) FROM book")), QStringList{"500"});
}

void TestBackupFiles::cutBackupIsNoRestore()
{
    AppFixture app;
    app.start();
    addBooks(3000);
    const QString backup = app.path(QStringLiteral("library.fbk"));
    UserPrompts::setNextFileName(backup);
    trigger("Backup1");
    const QByteArray whole = fileBytes(backup);
    QVERIFY(whole.size() > 100000);
    writeFile(backup, whole.left(whole.size() / 3));

    const QString folder = app.path(QStringLiteral("new"));
    QVERIFY(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/restored.gdb");
    UserPrompts::clearShownMessages();
    UserPrompts::setNextFileNames({backup, target});
    UserPrompts::setNextAnswer(QMessageBox::Yes);
    trigger("Restore1");
    QCOMPARE(AppFixture::consoleMessages().last(), QStringLiteral("Error! The library has not been restored"));
    // What the engine said is shown, and nothing is offered.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY2(UserPrompts::shownMessages().first().contains(QStringLiteral("Backup incomplete")),
             qPrintable(UserPrompts::shownMessages().first()));
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(QFileInfo(MainF->IBDatabase1()->databaseName()).absoluteFilePath() != target);
}

QTEST_MAIN(TestBackupFiles)
#include "tst_backupfiles.moc"
