/*
 * Runs the program's start-up as one straight path through Startup::run. It shows the splash,
 * creates the main window and then a fixed list of further windows; each step updates the splash
 * status, writes a line to the event log and moves the progress bar. Once the windows exist it
 * connects them, logs what it finds about the engine, the library file and the default database
 * path, creates the connection window, loads the connection profile and applies the language. A
 * first run, judged by .settings being absent when start-up begins, then shows the language
 * chooser with the registration window kept beside the splash, and waits until the splash allows
 * closing.
 */
#include "Startup.h"

#include "AboutWindow.h"
#include "AddBookWindow.h"
#include "AddConstantWindow.h"
#include "AppWindows.h"
#include "BackupFile.h"
#include "ChangeBookWindow.h"
#include "ConnectionSettings.h"
#include "ConstantsWindow.h"
#include "EngineCheck.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FieldsWindow.h"
#include "LangStr.h"
#include "Language.h"
#include "LendWindow.h"
#include "LoanChangeWindow.h"
#include "LogView.h"
#include "LookupWindow.h"
#include "MainWindow.h"
#include "MultiDeleteWindow.h"
#include "ProgramPicture.h"
#include "RegisterWindow.h"
#include "ReturnWindow.h"
#include "SavedQueriesWindow.h"
#include "Settings.h"
#include "Splash.h"
#include "UserPrompts.h"
#include "ViewBookWindow.h"
#include "ui_Splash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <functional>

namespace {

// The empty non-visual container of the language module.
QObject *DataModule9 = nullptr;

// One step of the creation table. The status text is shown before the window is made. The console
// line is logged after it, even when the creation failed, because createGuarded lets start-up go
// on. The progress value is the splash percentage once the step is done.
struct WindowStep {
    const char *status;
    std::function<void()> create;
    const char *consoleLine;
    int progress;
};

// A failure inside a window's own creation is shown, and start-up goes on.
void createGuarded(const std::function<void()> &create)
{
    runGuarded(create);
}

// Beside the splash, so that the language list and its "OK" stay in sight: to its right, or
// under it on a screen too narrow for both side by side. The pair moves towards the screen's
// top left as far as needed to keep the window on the screen.
void placeBesideSplash(QWidget *splash, QWidget *window)
{
    // For example, on a 1920x1080 screen a 400x300 splash at (1500,390) with a 500-wide window
    // fits side by side (400+12+500 <= 1920), so the offset is (412,0). The overflow in x is
    // 1500+412+500-1919 = 493, so the splash moves left by 493.
    constexpr int kGap = 12;
    const QRect area = splash->screen()->availableGeometry();
    const QRect shown = splash->frameGeometry();
    const QSize size = window->frameGeometry().size();
    const bool sideBySide = shown.width() + kGap + size.width() <= area.width();
    const QPoint offset = sideBySide ? QPoint(shown.width() + kGap, 0) : QPoint(0, shown.height() + kGap);
    const QPoint overflow = shown.topLeft() + offset + QPoint(size.width(), size.height()) - area.bottomRight();
    // Each shift is clamped between zero and the splash's distance from the screen's top or left
    // edge, so the splash is never pushed off that side. A window too large even then still
    // overflows.
    const QPoint shift(qBound(0, overflow.x(), shown.left() - area.left()), qBound(0, overflow.y(), shown.top() - area.top()));
    splash->move(splash->pos() - shift);
    // Reads the splash geometry again after the move, so the window follows the splash to its new
    // place.
    window->move(splash->frameGeometry().topLeft() + offset);
}

// A language picked in the splash makes the registration window wider, whenever its layout
// gets to it: on every resize while the splash is shown, the pair is placed anew and stays on
// the screen.
class KeptBesideSplash : public QObject
{
public:
    // Parenting the filter to the window ends it with the window. The splash is only watched
    // through a guarded pointer.
    KeptBesideSplash(QWidget *splash, QWidget *window) : QObject(window), m_splash(splash)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts only while the splash is alive and visible; once it is gone or hidden, resizes are
        // left alone.
        if (event->type() == QEvent::Resize && m_splash && m_splash->isVisible())
            placeBesideSplash(m_splash, static_cast<QWidget *>(watched));
        // Returning false lets the resize still reach the window itself.
        return false;
    }

private:
    // Becomes null when the splash is deleted, which turns the filter into a no-op.
    QPointer<QWidget> m_splash;
};

// Compares names without regard to case against the plain and hidden files of the current
// directory; folders are not matched.
bool libraryFileInCurrentDirectory()
{
    const QStringList entries = QDir::current().entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : entries)
        if (name.compare(QLatin1String("Library.gdb"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void Startup::run()
{
    QApplication::setWindowIcon(ProgramPicture::windowIcon());
    auto *splash = new TSplashF;
    // Starts unchecked; the first-run wait at the end loops until closeAllowed() reports true.
    splash->form()->CloseAllowed->setChecked(false);
    // Checked before any window is created, so that what start-up itself does to .settings cannot
    // change the answer.
    const bool firstRun = !QFile::exists(QStringLiteral(".settings"));
    splash->form()->NowLoadingLb->clear();
    splash->show();
    // Paints at once, because no event loop runs yet to deliver the paint event.
    splash->repaint();
    splash->showStatus(QStringLiteral("initialising ..."));
    QApplication::setApplicationName(QStringLiteral("Bibliora v2.3"));

    splash->showStatus(QStringLiteral("main window creating ..."));
    splash->setProgress(3);
    // The new object is not kept here; the code below reaches the main window through MainF.
    new TMainF;
    QString base = QDir::currentPath();
    AppState::setBaseDirectory(base + QLatin1Char('/'));
    // A conversion or restore of the library killed midway left its private folder here.
    PrivateFolder::removeLeftovers(base);
    LogEvent(QStringLiteral("[Main] module: loaded"));
    splash->setProgress(20);

    QWidget *main = MainF;
    // Entries are made in table order, and the progress values rise in that order.
    const WindowStep steps[] = {
        {"constants window creating ...", [main] { new TConstantsF(main); }, "[Constants] module: loaded", 25},
        {"lookup window creating ...", [main] { new TLookupF(main); }, "[Lookup] module: loaded", 27},
        {"addconst window creating ...", [main] { new TAddConstF(main); }, "[Addconst] module: loaded", 28},
        {"fields window creating ...", [main] { new TFieldsF(main); }, "[Fields] module: loaded", 30},
        {"multidel window creating ...", [main] { new TMultiDelF(main); }, "[MultiDel] module: loaded", 32},
        {"register window creating ...", [main] { new TRegisterF(main); }, "[Register] module: loaded", 36},
        {"add book window creating ...", [main] { new Tadd(main); }, "[Add] module: loaded", 40},
        {"back window creating ...", [main] { new TBackF(main); }, "[Back] module: loaded", 43},
        {"given cng window creating ...", [main] { new TGivenCngF(main); }, "[GivenCng] module: loaded", 46},
        {"settings window creating ...", [main] { new TSettings(main); }, "[Settings] module: loaded", 50},
        {"log view window creating ...", [main] { new TLogView(main); }, "[Log] module: loaded", 55},
        {"edit book window creating ...", [main] { new Tcng(main); }, "[Cng] module: loaded", 60},
        {"view book window creating ...", [main] { new TViewF(main); }, "[View] module: loaded", 68},
        {"sql window creating ...", [main] { new TsqlF(main); }, "[Sql] module: loaded", 73},
        {"language module initialising ...",
         [main] {
             // Parented to the main window, so it is destroyed together with it.
             DataModule9 = new QObject(main);
             DataModule9->setObjectName(QStringLiteral("DataModule9"));
         },
         "[Lng] module: loaded", 77},
        {"given window creating ...", [main] { new TGivenF(main); }, "[Given] module: loaded", 80},
    };
    for (const WindowStep &step : steps) {
        splash->showStatus(QString::fromLatin1(step.status));
        createGuarded(step.create);
        LogEvent(QString::fromLatin1(step.consoleLine));
        splash->setProgress(step.progress);
        // Only on a first run, and right after the step whose progress is 36 (the registration
        // window), the thank-you label appears.
        if (firstRun && step.progress == 36) {
            splash->form()->thanksLb->setVisible(true);
            splash->repaint();
        }
    }

    // Comes after the whole table, so every window it links already exists, apart from those whose
    // creation failed.
    connectWindows();
    splash->showStatus(QStringLiteral("initialising bibliora ..."));
    LogEvent(LangStr(QStringLiteral("cinit")) + QStringLiteral("..."));
    LogEvent(LangStr(QStringLiteral("iprog")) + QStringLiteral(" v") + LangStr(QStringLiteral("iver")) +
             QStringLiteral(" ") + LangStr(QStringLiteral("iplatf")) + QStringLiteral(" build") +
             LangStr(QStringLiteral("ibuild")) + QStringLiteral(" ") + LangStr(QStringLiteral("imore")));
    if (EngineCheck::embeddedEngineAvailable()) {
        LogEvent(LangStr(QStringLiteral("cdetected")));
    } else {
        LogEvent(LangStr(QStringLiteral("cndetected")));
        LogEvent(LangStr(QStringLiteral("cswitch")));
    }
    LogEvent(LangStr(libraryFileInCurrentDirectory() ? QStringLiteral("cdbyes") : QStringLiteral("cdbno")));
    LogEvent(LangStr(QStringLiteral("cdbpath")) + QDir::currentPath() + QLatin1Char('/') +
             MainF->IBDatabase1()->databaseName());
    splash->setProgress(82);

    splash->showStatus(QStringLiteral("connection window creating ..."));
    createGuarded([main] { new TConnectionSettings(main); });
    LogEvent(QStringLiteral("[Connection] module: loaded"));
    // Any exception from loading the profile is swallowed, and start-up continues to the language
    // step.
    try {
        LoadConnectionProfile();
        LogEvent(QStringLiteral("Connection settings loaded"));
    } catch (...) {
        // An unreadable profile leaves the initial values; the first list opens with them.
    }
    splash->setProgress(88);
    splash->showStatus(QStringLiteral("updating language ..."));
    // Runs after every window and the connection window exist, so all of them receive their texts.
    ApplyLanguage();
    splash->setProgress(100);
    LogEvent(LangStr(QStringLiteral("cstarted")));

    if (!firstRun) {
        splash->form()->DoneLb->hide();
        return;
    }
    splash->showLanguageChooser();
    MainF->Register1Click();
    // RegisterF is checked before each use, because the click may leave it unset.
    if (RegisterF) {
        placeBesideSplash(splash, RegisterF);
        RegisterF->activateWindow();
    }
    if (RegisterF)
        new KeptBesideSplash(splash, RegisterF);
    // Waits for events up to 50 ms at a time instead of spinning. Posted events are then flushed,
    // so that deferred work is delivered while the splash decides.
    while (!splash->closeAllowed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
        QApplication::sendPostedEvents();
    }
    // Quitting before "OK" leaves no settings behind, so the next start offers the language again.
    if (!splash->languageConfirmed())
        QFile::remove(QDir::current().filePath(QStringLiteral(".settings")));
    splash->form()->DoneLb->hide();
    splash->form()->thanksLb->hide();
}
