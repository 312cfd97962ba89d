/*
 * Runs the program's start-up inside AppFixture and checks what it leaves behind: the console
 * lines in their exact order, whether the main database ended connected, the splash window's
 * controls, the settings a first run writes, and the runtime directory's rights. Each test builds
 * an AppFixture with the Files it wants present, may change the engine plugin path or queue a
 * callback for the first-start wait, then calls start() and inspects MainF, SplashF and RegisterF.
 * EngineCheck's plugin paths outlive a test, so cleanup() sets them back after each one.
 */
#include "AppFixture.h"
#include "AppState.h"
#include "DbWorker.h"
#include "EngineCheck.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "LangStr.h"
#include "LibraryUpgrades.h"
#include "MainWindow.h"
#include "RegisterWindow.h"
#include "RuntimeDirectory.h"
#include "SettingsList.h"
#include "Splash.h"
#include "TestLibrary.h"
#include "UserPrompts.h"
#include "ui_Splash.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QScreen>
#include <QtTest>

namespace {

QStringList windowLines()
{
    // No constant files yet: the constants window's loading stops at the first one.
    return {QStringLiteral("[Main] module: loaded"),
            QStringLiteral("[Const] module: error on constants loading!"),
            QStringLiteral("[Constants] module: loaded"),
            QStringLiteral("[Lookup] module: loaded"),   QStringLiteral("[Addconst] module: loaded"),
            QStringLiteral("[Fields] module: loaded"),   QStringLiteral("[MultiDel] module: loaded"),
            QStringLiteral("[Register] module: loaded"), QStringLiteral("[Add] module: loaded"),
            QStringLiteral("[Back] module: loaded"),     QStringLiteral("[GivenCng] module: loaded"),
            QStringLiteral("Settings loaded"),           QStringLiteral("[Settings] module: loaded"),
            QStringLiteral("[Log] module: loaded"),      QStringLiteral("[Cng] module: loaded"),
            QStringLiteral("[View] module: loaded"),     QStringLiteral("[Sql] module: loaded"),
            QStringLiteral("[Lng] module: loaded"),      QStringLiteral("[Given] module: loaded"),
            QStringLiteral("Initialising..."),
            QStringLiteral("Bibliora v2.3 linux build83 BETA_04 Application preview")};
}

} // namespace

// Each _data slot feeds rows to the slot of the same name without the suffix, and QtTest runs that
// slot once per row.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void normalStart_data();
    void normalStart();
    void linesCarryTimeStamp();
    void upgradesFollowTheConnectLines_data();
    void upgradesFollowTheConnectLines();
    void unreadableProfileIsSwallowed();
    void missingLibraryKeepsProgramRunning();
    void firstRunWaitsForOk_data();
    void firstRunWaitsForOk();
    void quitBeforeOkLeavesNoSettings();
    void runtimeDirectoryIsPrivate();
};

// QtTest calls this after every test function and every data row. It puts back the plugin path
// list that normalStart's rows without an engine replace with a file that does not exist. Without
// it, the tests after such a row would start with no built-in engine.
void TestStartup::cleanup()
{
    EngineCheck::setPluginPaths({QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/libEngine12.so")});
}

// Each row says which of these are present: the engine, a gds32 client file, the library file and
// a saved connection profile. The "gds32.dll only" row hides the engine yet expects the detected
// line, because the expected branch tests engine || gds32.
void TestStartup::normalStart_data()
{
    QTest::addColumn<bool>("engine");
    QTest::addColumn<bool>("gds32");
    QTest::addColumn<bool>("library");
    QTest::addColumn<bool>("profile");
    QTest::newRow("engine, library") << true << false << true << false;
    QTest::newRow("no engine, library") << false << false << true << false;
    QTest::newRow("gds32.dll only") << false << true << true << false;
    QTest::newRow("no library") << true << false << false << false;
    QTest::newRow("profile connects") << true << false << true << true;
}

void TestStartup::normalStart()
{
    QFETCH(bool, engine);
    QFETCH(bool, gds32);
    QFETCH(bool, library);
    QFETCH(bool, profile);
    AppFixture::Files files;
    files.gds32 = gds32;
    files.library = library;
    files.profile = profile;
    // The Files are fixed when the fixture is built, and the plugin path is changed before
    // start(). Start-up then sees both.
    AppFixture app(files);
    if (!engine)
        EngineCheck::setPluginPaths({app.path(QStringLiteral("no-such-plugin.so"))});
    app.start(false);

    QStringList expected = windowLines();
    // Either source of the core gives the one "detected" line. With neither, two lines about
    // switching to an external server take its place. Example: the row "no engine, library"
    // expects those two lines, then the cdbyes text.
    if (engine || gds32) {
        expected << LangStr(QStringLiteral("cdetected"));
    } else {
        expected << QStringLiteral("Built-in database core isn't detected")
                 << QStringLiteral("Switching to external database server mode");
    }
    expected << LangStr(library ? QStringLiteral("cdbyes") : QStringLiteral("cdbno"));
    // This line is built from QDir::currentPath(), the same base that AppState::baseDirectory is
    // checked against below. That check adds a trailing slash; this line has none before
    // LIBRARY.GDB.
    expected << QStringLiteral("Default database file path - ") + QDir::currentPath() + QStringLiteral("/LIBRARY.GDB");
    expected << QStringLiteral("[Connection] module: loaded");
    // With a saved profile the program first disconnects, then connects. The last line names the
    // fixture's own LIBRARY.GDB path.
    if (profile)
        expected << QStringLiteral("Disconnecting from database ...")
                 << QStringLiteral("Disconnecting from database: disconnected")
                 << QStringLiteral("Connecting to database ...")
                 << QStringLiteral("Connecting to database: successful")
                 << QStringLiteral("Connected to: ") + app.path(QStringLiteral("LIBRARY.GDB"));
    expected << QStringLiteral("Connection settings loaded") << QStringLiteral("Work started");
    // The whole list is compared, so an extra, missing or reordered line fails the row.
    QCOMPARE(AppFixture::consoleMessages(), expected);
    // Only the profile row ends connected; the library file on its own does not open a connection.
    QCOMPARE(MainF->IBDatabase1()->connected(), profile);
    QCOMPARE(AppState::baseDirectory(), QDir::currentPath() + QLatin1Char('/'));
    QVERIFY(!SplashF->form()->DoneLb->isVisible());
    // The platform the program runs on, as the version line above names it.
    QCOMPARE(SplashF->form()->Label6->text(), QStringLiteral("Platform: Linux"));
}

// The upgrade check runs against a library made in the first version's layout and against one made
// by current code. Only the first should log announcements.
void TestStartup::upgradesFollowTheConnectLines_data()
{
    QTest::addColumn<bool>("firstVersion"); // else a library the program makes today
    QTest::newRow("library of the first version") << true;
    QTest::newRow("new library") << false;
}

void TestStartup::upgradesFollowTheConnectLines()
{
    QFETCH(bool, firstVersion);
    AppFixture::Files files;
    files.profile = true;
    AppFixture app(files);
    const QString library = app.path(QStringLiteral("LIBRARY.GDB"));
    if (firstVersion)
        TestLibrary::makeFirstVersion(library);
    app.start();
    // The upgrade runs in a DbWorker child of the main window, found by its object name. The test
    // stops here if start-up made none.
    auto *upgrader = MainF->findChild<DbWorker *>(QStringLiteral("UpgradeWorker"));
    QVERIFY(upgrader);
    QCoreApplication::sendPostedEvents(); // a step is started once start-up has ended
    // The condition is polled until two things hold: the worker has stopped, and
    // LibraryUpgrades::missing finds no step left. The limit is two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(!upgrader->running() && LibraryUpgrades::missing(*MainF->IBDatabase1()).isEmpty(),
                             120000);
    // Events posted while the last step finished are delivered now, before the log is read.
    QCoreApplication::sendPostedEvents();

    const QStringList log = AppFixture::consoleMessages();
    // The comparison starts at the connect line, so everything logged earlier in start-up is left
    // out of it.
    const qsizetype at = log.indexOf(QStringLiteral("Connecting to database ..."));
    QVERIFY(at >= 0);
    QStringList announcements;
    // The expected announcements are the LangStr texts of every step, in steps() order. A new
    // library expects none of them after the list reload.
    for (const LibraryUpgrades::Step &step : LibraryUpgrades::steps())
        announcements << LangStr(QLatin1String(step.announcement));
    // The document's lines together and in order; every step after them, once each, in the list's order.
    QCOMPARE(log.mid(at), QStringList({QStringLiteral("Connecting to database ..."),
                                       QStringLiteral("Connecting to database: successful"),
                                       QStringLiteral("Connected to: ") + library,
                                       QStringLiteral("Connection settings loaded"), QStringLiteral("Work started"),
                                       QStringLiteral("{SQL} select * from BOOK")})
                              + (firstVersion ? announcements : QStringList()));
    // The main connection is closed before the upgraded file's structure is compared with a
    // library that TestLibrary makes now.
    if (firstVersion) {
        MainF->IBDatabase1()->close();
        TestLibrary made;
        QCOMPARE(TestLibrary::structure(library), TestLibrary::structure(made.path()));
    }
}

// Checks the raw lines, which keep their closing ";". consoleMessages() is the view that drops it.
void TestStartup::linesCarryTimeStamp()
{
    AppFixture app;
    app.start(false);
    // A line must start with a non-blank character, then a space and a time as H:MM:SS or
    // HH:MM:SS, then ": ", and must end in ";". Example: "Stamp 9:05:07: Work started;" matches.
    const QRegularExpression eventLine(QStringLiteral("^\\S.* \\d{1,2}:\\d{2}:\\d{2}: .*;$"));
    for (const QString &line : EventConsole::lines())
        QVERIFY2(eventLine.match(line).hasMatch(), qPrintable(line));
}

// A profile file too short to read must not stop start-up. No "Connection settings loaded" line
// appears, the run still ends with "Work started", and nothing is connected.
void TestStartup::unreadableProfileIsSwallowed()
{
    AppFixture app;
    QFile profile(app.path(QStringLiteral(".dbconnection")));
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write("too short");
    profile.close();
    app.start(false);
    const QStringList messages = AppFixture::consoleMessages();
    QVERIFY(!messages.contains(QStringLiteral("Connection settings loaded")));
    QCOMPARE(messages.last(), QStringLiteral("Work started"));
    QVERIFY(!MainF->IBDatabase1()->connected());
}

// Without the library file, start-up still completes. The main window stays shown but not
// connected.
void TestStartup::missingLibraryKeepsProgramRunning()
{
    AppFixture::Files files;
    files.library = false;
    AppFixture app(files);
    app.start();
    // The first show tries the book list; the engine's text reaches the general error box.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY2(UserPrompts::shownMessages().first().contains(QLatin1String("LIBRARY.GDB")),
             qPrintable(UserPrompts::shownMessages().first()));
    QVERIFY(MainF->isVisible());
    QVERIFY(!MainF->IBDatabase1()->connected());
}

// Row -1 leaves the list as it is and expects "en" to be saved; row 2 picks the entry expected to
// save "ua".
void TestStartup::firstRunWaitsForOk_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("language");
    QTest::newRow("OK without touching the list") << -1 << QStringLiteral("en");
    QTest::newRow("Ukrainian picked") << 2 << QStringLiteral("ua");
}

void TestStartup::firstRunWaitsForOk()
{
    QFETCH(int, pick);
    QFETCH(QString, language);
    AppFixture::Files files;
    files.settings = false;
    AppFixture app(files);
    // These flags are set inside the callback and checked after start() returns. A QVERIFY inside
    // the lambda only returns from the lambda, not from the test.
    bool registrationShown = false;
    bool bothInSight = false;
    // Starts true when no language is picked, so that row does not depend on the label check.
    bool languageSwitchedAtOnce = pick < 0;
    // Answer the splash the way a user does, once the wait has begun.
    AppFixture::atFirstStartWait([&] {
        registrationShown = RegisterF && RegisterF->isVisible();
        // The registration window beside the splash, neither off the screen nor over the other.
        const QRect screen = SplashF->screen()->availableGeometry();
        bothInSight = registrationShown && screen.contains(RegisterF->frameGeometry()) &&
                      screen.contains(SplashF->frameGeometry()) &&
                      !RegisterF->frameGeometry().intersects(SplashF->frameGeometry());
        QVERIFY(SplashF->form()->LanguageSelection->isVisible());
        QVERIFY(!SplashF->form()->LoadProgress->isVisible());
        if (pick >= 0) {
            SplashF->form()->LanguageCb->setCurrentIndex(pick);
            SplashF->LanguageCbChange(pick);
            // The main window's label is read while start-up is still waiting. This shows that the
            // picked language applies before OK is clicked.
            languageSwitchedAtOnce = MainF->findChild<QLabel *>(QStringLiteral("LeftAddLnk"))->text() ==
                                     QStringLiteral("Додати книжку");
        }
        // The OK click ends the wait, and start() goes on from there.
        SplashF->DoneLbClick();
    });
    app.start(false);
    QVERIFY(registrationShown);
    QVERIFY(bothInSight);
    QVERIFY(languageSwitchedAtOnce);
    // After OK the splash may close and its thanks label stays hidden. The chosen language is both
    // in the settings list and in the .settings file, written with a CRLF line end.
    QVERIFY(SplashF->closeAllowed());
    QVERIFY(!SplashF->form()->thanksLb->isVisible());
    QCOMPARE(settingsList().value(QStringLiteral("Language")), language);
    QFile saved(app.path(QStringLiteral(".settings")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("Language=" + language.toLatin1() + "\r\n"));
    // Showing the main window must hide the splash.
    MainF->show();
    QVERIFY(!SplashF->isVisible());
}

// TMPDIR is pointed at a temporary directory and XDG_RUNTIME_DIR is cleared, so prepare() must
// make its own directory: "runtime-" plus USER, or "root" when USER is unset. Both variables are
// restored before any QCOMPARE. A failing compare returns at once and would leave them changed for
// later tests.
void TestStartup::runtimeDirectoryIsPrivate()
{
    QTemporaryDir temp;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qunsetenv("XDG_RUNTIME_DIR");

    // A directory left open to others by an earlier run is made private again.
    const QString expected = temp.path() + QStringLiteral("/runtime-") + qEnvironmentVariable("USER", "root");
    QVERIFY(QDir().mkpath(expected));
    // The directory made beforehand gets read and search rights for others, which prepare() must
    // remove.
    QFile::setPermissions(expected, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                        QFile::ExeOther);
    const QString made = RuntimeDirectory::prepare();
    const QFile::Permissions permissions = QFileInfo(made).permissions();
    // prepare() is expected to set XDG_RUNTIME_DIR to the directory it made. The value is read
    // here, before the next step overwrites it.
    const QByteArray named = qgetenv("XDG_RUNTIME_DIR");
    // A directory the session names is kept.
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    const QString kept = RuntimeDirectory::prepare();

    qputenv("TMPDIR", savedTemp);
    if (savedRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    QCOMPARE(made, expected);
    QCOMPARE(QFile::decodeName(named), expected);
    // None of group read, other read, other execute or other write may remain, while the owner
    // keeps write.
    QCOMPARE(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther), QFile::Permissions());
    QVERIFY(permissions & QFile::WriteOwner);
    QCOMPARE(kept, QStringLiteral("/run/user/4242"));
}

// A first run ended during the language wait without OK must write no .settings file, even though
// a language was picked.
void TestStartup::quitBeforeOkLeavesNoSettings()
{
    AppFixture::Files files;
    files.settings = false;
    AppFixture app(files);
    AppFixture::atFirstStartWait([] {
        // A language is picked, then the program is told to end: the wait is let go as a
        // termination signal lets it go, without "OK".
        SplashF->form()->LanguageCb->setCurrentIndex(1);
        SplashF->LanguageCbChange(1);
        SplashF->form()->CloseAllowed->setChecked(true);
    });
    app.start(false);
    QVERIFY(!QFile::exists(app.path(QStringLiteral(".settings"))));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
