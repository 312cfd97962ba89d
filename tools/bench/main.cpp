// bench [--forgiving] [BOOKS] [RUNS] [DIR]: generates a library of BOOKS books (default 100000) in a temporary
// directory (or in DIR, where it is kept and used again), starts the program's main window
// offscreen as start-up does, and times what a user waits for through the window's own handlers.
// Each operation is timed until the window has painted and is idle, beside the engine doing the
// same statement through the raw client API on the same attachment, warm, in alternating pairs;
// the table shows medians of RUNS pairs. Then an export to CSV and an import of 10 000 rows.
// bench --server [BOOKS]: the same program against a Firebird server through a 10 ms round-trip link.
#include "BookColumns.h"
#include "BookImport.h"
#include "BookImportBatch.h"
#include "BookSearchBar.h"
#include "BookSearchCopy.h"
#include "BookStatements.h"
#include "ConnectionProfileFile.h"
#include "DbWorker.h"
#include "CsvExport.h"
#include "CsvFormat.h"
#include "DBGridEh.h"
#include "EngineProbe.h"
#include "EventConsole.h"
#include "FutexCount.h"
#include "ImportBench.h"
#include "SlowLink.h"
#include "ExchangeFiles.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "LibraryGenerator.h"
#include "LibrarySchema.h"
#include "MachineStalls.h"
#include "TextCodec.h"
#include "MainWindow.h"
#include "RuntimeDirectory.h"
#include "Startup.h"
#include "UserPrompts.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

const char *const kSettings = "Showtime=1\r\nShowconsole=1\r\nLanguage=en\r\nAutolog=0\r\nHideleftframe=0\r\n"
                              "Transparency=255\r\nShowbookstab=0\r\nShowgivenbookstab=0\r\nShowinfotab=0\r\n"
                              "Showsqltab=0\r\nTabsontop=0\r\nDeftab=books\r\n";

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// A line of /proc/self/status in MB (VmRSS: resident now, VmHWM: the peak).
double memoryMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

DBGridEh *bookGrid()
{
    return MainF->form()->DBGridEh1;
}

// Paints of the book list's cells, counted.
class CellPaints : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Until the window has done what the operation left for later (layouts, fetching the rows the
// view needs) and painted what changed, once: when the loop painted no cells, the repaint draws
// every dirty part of the window now rather than at the next screen update.
void settle()
{
    static CellPaints *paints = nullptr;
    if (!paints) {
        paints = new CellPaints;
        bookGrid()->viewport()->installEventFilter(paints);
    }
    const int before = paints->count;
    QApplication::processEvents();
    QApplication::processEvents();
    if (paints->count == before)
        bookGrid()->viewport()->repaint();
}

// Whether a worker of the window runs a job; the index build counts only when asked.
bool workersRunning(bool indexerToo)
{
    const QList<DbWorker *> workers = MainF->findChildren<DbWorker *>();
    return std::any_of(workers.begin(), workers.end(), [indexerToo](DbWorker *w) {
        return w->running() && (indexerToo || w->objectName() != QLatin1String("IndexWorker"));
    });
}

// Until the readers beside the window (lent marks, due dates, overdue count) are done: what they
// read once after the loans are first opened is not part of the operation timed next.
void settleBeside()
{
    QElapsedTimer waited;
    waited.start();
    while (workersRunning(false) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    settle();
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(bookGrid(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(bookGrid(), &up);
}

void writeProgramFiles(const QString &dir, const QString &library,
                       const QString &password = QStringLiteral("quietlamp"))
{
    QFile settings(QDir(dir).filePath(QStringLiteral(".settings")));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(kSettings);
    ConnectionProfileFile::write(QDir(dir).filePath(QStringLiteral(".dbconnection")),
                                 {QStringLiteral("WIN1251"), QStringLiteral("SYSDBA"), password,
                                  library, QStringLiteral("0")});
}

void startProgram()
{
    UserPrompts::setAutoAnswer(true);
    Startup::run();
    // The counters' tick would land inside other timings; it is timed on its own.
    MainF->counterTimer()->stop();
    MainF->resize(1200, 800);
    MainF->show();
    settle();
}

// The child of the start-up measure: the program up to its first painted screen, then gone.
int startupChild(const QString &dir)
{
    QDir::setCurrent(dir);
    startProgram();
    out << MainF->IBQuery1()->fetchedCount() << Qt::endl;
    MainF->IBDatabase1()->close();
    std::_Exit(0);
}

// The child that opens a library the bench has just made, as a user's first start would, and
// stays until the program is done adding its own tables and copies to it beside the window.
int firstStartChild(const QString &dir)
{
    QDir::setCurrent(dir);
    startProgram();
    // A reader beside the window starts a moment after what asked for it: quiet means idle for
    // half a second.
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 500 && waited.elapsed() < 600000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (workersRunning(true))
            quiet.restart();
    }
    MainF->IBDatabase1()->close();
    std::_Exit(0);
}

// The child of the first-connect measure: a library without its ordering indexes, from the
// process's start to the painted window, then to the indexes built beside it.
int firstConnectChild(const QString &dir, const QElapsedTimer &sinceStart)
{
    QDir::setCurrent(dir);
    startProgram();
    const double painted = sinceStart.nsecsElapsed() / 1e6;
    auto *indexer = MainF->findChild<DbWorker *>(QStringLiteral("IndexWorker"));
    // The window stays usable meanwhile: the longest gap between two turns of its loop, less
    // what the machine stood still meanwhile.
    MachineStalls machine;
    WindowBeats beats;
    beats.reserve(1 << 20);
    while (indexer && indexer->running()) {
        beats.beat();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    beats.beat();
    machine.stop();
    const WindowBeats::Gap longest = beats.longest(machine);
    out << painted << ' ' << sinceStart.nsecsElapsed() / 1e6 << ' ' << qMax(0.0, longest.ownMs - 5) << ' '
        << qMax(0.0, longest.wholeMs - 5) << Qt::endl;
    MainF->IBDatabase1()->close();
    std::_Exit(0);
}

struct Result {
    QString operation;
    double program = 0;
    double engine = 0;
    QString goal;
    bool met = true;
};

class Bench
{
public:
    Bench(int books, int runs)
        : m_books(books)
        , m_runs(runs)
    {
    }

    QVector<Result> results;

    // Times program and engine alternately, each once unmeasured first; prepare runs untimed
    // before every run of either.
    Result pair(const QString &operation, const std::function<void()> &program, const std::function<void()> &engine,
                const std::function<void()> &prepare = {}, int runs = 0)
    {
        runs = runs > 0 ? runs : m_runs;
        const auto run = [&](const std::function<void()> &work) {
            if (prepare)
                prepare();
            return timed(work);
        };
        run(program);
        run(engine);
        QVector<double> p, e;
        for (int i = 0; i < runs; ++i) {
            if (i % 2 == 0) {
                p << run(program);
                e << run(engine);
            } else {
                e << run(engine);
                p << run(program);
            }
        }
        return {operation, median(p), median(e), {}, true};
    }

    // A first screen costs the window's thread at most 1.5 ms beside the engine's own work.
    void firstScreenGoal(Result r)
    {
        const double limit = r.engine + 1.5;
        r.goal = QStringLiteral("<= %1").arg(limit, 0, 'f', 1);
        r.met = r.program <= limit;
        results << r;
    }

    void fixedGoal(Result r, double limit)
    {
        r.goal = QStringLiteral("<= %1").arg(limit, 0, 'f', 1);
        r.met = r.program <= limit;
        results << r;
    }

    void ratioGoal(Result r, double ratio)
    {
        const double limit = ratio * r.engine;
        r.goal = QStringLiteral("<= %1").arg(limit, 0, 'f', 1);
        r.met = r.program <= limit;
        results << r;
    }

    void print() const
    {
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(QStringLiteral("operation"), -46)
                   .arg(QStringLiteral("program ms"), 11)
                   .arg(QStringLiteral("engine ms"), 10)
                   .arg(QStringLiteral("ratio"), 7)
                   .arg(QStringLiteral("goal ms"), 10)
                   .arg(QStringLiteral("met"));
        for (const Result &r : results)
            out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                       .arg(r.operation, -46)
                       .arg(r.program, 11, 'f', 2)
                       .arg(r.engine, 10, 'f', 2)
                       .arg(r.engine > 0 ? r.program / r.engine : 0.0, 7, 'f', 2)
                       .arg(r.goal, 10)
                       .arg(r.met ? QStringLiteral("yes") : QStringLiteral("NO"));
        out.flush();
    }

    int m_books;
    int m_runs;
};

FbDatabase &db()
{
    return *MainF->IBDatabase1();
}

FbTransaction &tr()
{
    return *MainF->IBTransaction1();
}

// The engine's share of a list operation: the list's statement, as many rows as the list fetched.
std::function<void()> engineList(FbQuery *list)
{
    return [list] {
        const QString statement = list->text();
        EngineProbe::selectKept(db(), tr(), statement, qMax(list->fetchedCount(), 1));
    };
}

void measureStartup(Bench &bench, const QString &dir, const QString &library)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child"), dir});
    probe.waitForFinished(600000);
    const int firstScreen = qMax(QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toInt(), 1);
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    const auto program = [&] {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child"), dir});
        p.waitForFinished(600000);
    };
    const auto engine = [&] {
        if (isql.isEmpty())
            return;
        QProcess p;
        p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), library});
        p.write(QStringLiteral("SET LIST OFF; SELECT FIRST %1 * FROM book; QUIT;\n").arg(firstScreen).toLatin1());
        p.closeWriteChannel();
        p.waitForFinished(600000);
    };
    bench.ratioGoal(bench.pair(QStringLiteral("start-up to first screen (process; isql-fb)"), program, engine, {},
                               qMin(bench.m_runs, 5)),
                    2.0);
}

// The search bar's controls, found once, worked as the user works them.
struct SearchBar {
    BookSearchBar *bar = MainF->findChild<BookSearchBar *>();
    QComboBox *searchBy = bar->findChild<QComboBox *>(QStringLiteral("SelList2"));
    QComboBox *arrangeBy = bar->findChild<QComboBox *>(QStringLiteral("SelList3"));
    QLineEdit *searchFor = bar->findChild<QLineEdit *>(QStringLiteral("edSel2"));

    void search(int field, const QString &text) const
    {
        searchBy->setCurrentIndex(field);
        searchFor->setText(text);
        bar->SearchImgClick();
        settle();
    }

    void order(int field, bool descending) const
    {
        arrangeBy->setCurrentIndex(field);
        descending ? bar->ArrangeUpImgClick() : bar->ArrangeDownImgClick();
        settle();
    }
};

const QString kCommonTitleWord = QStringLiteral("місто");
const QString kAuthorSearched = QStringLiteral("Шевченко 99");

void measureList(Bench &bench)
{
    FbQuery *list = MainF->IBQuery1();
    const SearchBar bar;

    // A row move with the counters and the loan list open, as the user holds the Down key.
    MainF->LeftRefreshAllLbClick();
    MainF->RefreshGiven();
    MainF->Timer2Timer();
    settleBeside();
    bookGrid()->setFocus();
    bench.fixedGoal(bench.pair(QStringLiteral("row move (Down), counters and loans open"),
                               [] { press(Qt::Key_Down); settle(); }, engineList(MainF->IBQuery5())),
                    3.0);

    const auto reload = [] { MainF->RefreshBooks(); settle(); };
    bench.firstScreenGoal(bench.pair(QStringLiteral("reload list, first screen"), reload, engineList(list)));
    constexpr int kCountedReloads = 100;
    const long long futexCalls = futexCallsDuring([&] {
        for (int i = 0; i < kCountedReloads; ++i)
            reload();
    });
    if (futexCalls >= 0)
        bench.fixedGoal({QStringLiteral("futex calls a reload (a count, not ms)"),
                         double(futexCalls) / kCountedReloads, 0, {}, true},
                        10.0);
    else
        out << "futex calls a reload: not counted, the futex tracepoint cannot be read here\n";

    bench.firstScreenGoal(bench.pair(QStringLiteral("search title, common word"),
                                     [&] { bar.search(0, kCommonTitleWord); }, engineList(list)));
    bench.firstScreenGoal(bench.pair(QStringLiteral("search author"),
                                     [&] { bar.search(1, kAuthorSearched); }, engineList(list)));

    MainF->LeftRefreshAllLbClick();
    for (int field = 0; field < bar.arrangeBy->count(); ++field) {
        for (const bool descending : {false, true}) {
            const QString name = bar.arrangeBy->itemText(field).toLower();
            bench.firstScreenGoal(bench.pair(
                QStringLiteral("order by %1 %2, first screen").arg(name, descending ? u"desc" : u"asc"),
                [&] { bar.order(field, descending); }, engineList(list)));
        }
    }
}

// Until the counters have their figures (counted beside the window).
void waitForCounters()
{
    auto *counter = MainF->findChild<DbWorker *>(QStringLiteral("CounterWorker"));
    while (counter && counter->running())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

// The counters' tick after a row move, on the window's thread, beside the engine counting.
void measureTick(Bench &bench)
{
    const auto engineCount = [] {
        EngineProbe::selectKept(db(), tr(), QStringLiteral("SELECT count(*) FROM book "), 1);
        EngineProbe::selectKept(db(), tr(), QStringLiteral("SELECT count(*) FROM given "), 1);
    };
    const auto afterMove = [] {
        press(Qt::Key_Down);
        settle();
        waitForCounters();
    };
    bench.fixedGoal(bench.pair(QStringLiteral("counter tick after a move, window's thread"),
                               [] { MainF->Timer2Timer(); }, engineCount, afterMove),
                    50.0);
    waitForCounters();
}

// Down held at 33 keys a second for a while with the counters' tick running, as a user
// browses: rows moved per second, key-to-paint latency, and the longest stretch the window's
// thread gave no sign of life (a heartbeat timer every 5 ms), less what its processor stood still
// meanwhile.
QString measureBrowsing(Bench &bench, int seconds)
{
    DBGridEh *grid = bookGrid();
    FbQuery *list = MainF->IBQuery1();
    MainF->LeftRefreshAllLbClick();
    settle();
    grid->setFocus();
    const int firstRow = list->currentRow();
    QElapsedTimer clock;
    clock.start();
    WindowBeats beats;
    beats.reserve(size_t(seconds) * 250);
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { beats.beat(); });
    std::deque<qint64> sent;
    QVector<double> latencies;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        sent.push_back(clock.nsecsElapsed());
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    });
    struct PaintWatch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted();
            return false;
        }
    } watch;
    watch.painted = [&] {
        const qint64 now = clock.nsecsElapsed();
        while (!sent.empty()) {
            latencies << (now - sent.front()) / 1e6;
            sent.pop_front();
        }
    };
    grid->viewport()->installEventFilter(&watch);
    MainF->counterTimer()->start();
    MachineStalls machine;
    heartbeat.start(5);
    keys.start(30);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    beats.beat();
    loop.exec();
    beats.beat();
    keys.stop();
    heartbeat.stop();
    machine.stop();
    const WindowBeats::Gap longest = beats.longest(machine);
    MainF->counterTimer()->stop();
    grid->viewport()->removeEventFilter(&watch);
    waitForCounters();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    std::sort(latencies.begin(), latencies.end());
    const double p95 = latencies.isEmpty() ? 0 : latencies.at(qMin(latencies.size() - 1, latencies.size() * 95 / 100));
    const QString what = QStringLiteral("longest freeze browsing %1 s (Down at 33 Hz, tick on)").arg(seconds);
    Result freeze{what, longest.ownMs, 0, {}, true};
    bench.fixedGoal(freeze, 50.0);
    Result latency{QStringLiteral("Down at 33 Hz: p95 key-to-paint"), p95, 0, {}, true};
    bench.fixedGoal(latency, 50.0);
    const QString summary = QStringLiteral("Down held at 33 Hz for %1 s: %2 rows/s (%3 keys painted), p95 key-to-paint "
                                           "%4 ms, longest freeze %5 ms\n")
                                .arg(seconds)
                                .arg((list->currentRow() - firstRow) / elapsed, 0, 'f', 1)
                                .arg(latencies.size())
                                .arg(p95, 0, 'f', 1)
                                .arg(longest.ownMs, 0, 'f', 1);
    const QString stalls = QStringLiteral("        (%1 ms with the machine's own stall in it, ended at %2 ms of "
                                          "CLOCK_MONOTONIC; the machine's longest stall %3 ms)\n")
                               .arg(longest.wholeMs, 0, 'f', 1)
                               .arg(longest.endedAtMs, 0, 'f', 1)
                               .arg(machine.longestMs(), 0, 'f', 1);
    return summary + stalls;
}

// Add, change and delete as their windows do it: the statement through the book list's query,
// then the list re-run, here ordered by title.
void measureChanges(Bench &bench)
{
    FbQuery *list = MainF->IBQuery1();
    auto *bar = MainF->findChild<BookSearchBar *>();
    MainF->LeftRefreshAllLbClick();
    bar->findChild<QComboBox *>(QStringLiteral("SelList3"))->setCurrentIndex(1);
    bar->ArrangeDownImgClick();
    settle();
    const auto runInList = [list](const QString &statement) {
        LogSql(statement);
        list->setSqlText(statement);
        list->execSQL();
        MainF->RefreshBooks();
        settle();
    };
    const auto inEngine = [list](const QString &statement) {
        const int rows = qMax(list->fetchedCount(), 1);
        const QString listStatement = list->text();
        return [=] {
            EngineProbe::execute(db(), tr(), statement);
            EngineProbe::select(db(), tr(), listStatement, rows);
        };
    };
    BookStatements::BookFields book{QStringLiteral("Нова книга"), QStringLiteral("Автор"), QStringLiteral("2024"),
                                    {}, QStringLiteral("Видавець"), {}, QStringLiteral("Роман"), {}, {}};
    const QString insert = BookStatements::insertSql(book, false, {}, {}).sql;
    bench.fixedGoal(bench.pair(QStringLiteral("add a book, list ordered by title"), [&] { runInList(insert); },
                               inEngine(insert)),
                    40.0);

    FbQuery ids(&db());
    ids.setSqlText(QStringLiteral("SELECT id FROM book WHERE title = 'Нова книга' ORDER BY id"));
    ids.open();
    ids.fetchAll();
    QVector<qint64> added;
    for (int row = 0; row < ids.fetchedCount(); ++row)
        added << ids.value(row, 0).toLongLong();
    ids.close();

    BookStatements::BookFields edited = book;
    edited.description = QStringLiteral("Змінений опис");
    const QString update = BookStatements::updateSqls(book, edited, QString::number(added.value(0))).value(0);
    bench.fixedGoal(bench.pair(QStringLiteral("change a book, list ordered by title"), [&] { runInList(update); },
                               inEngine(update)),
                    40.0);

    int next = 0;
    const auto nextDelete = [&] { return BookStatements::deleteSql(added.value(next++)); };
    const int rows = qMax(list->fetchedCount(), 1);
    const QString listStatement = list->text();
    bench.fixedGoal(bench.pair(QStringLiteral("delete a book, list ordered by title"), [&] { runInList(nextDelete()); },
                               [&] {
                                   EngineProbe::execute(db(), tr(), nextDelete());
                                   EngineProbe::select(db(), tr(), listStatement, rows);
                               }),
                    40.0);
}

QString measureWholeList(Bench &bench)
{
    FbQuery *list = MainF->IBQuery1();
    const auto fresh = [] {
        MainF->LeftRefreshAllLbClick();
        settle();
    };
    const auto engineAll = [list] { EngineProbe::select(db(), tr(), list->text(), -1); };
    const int runs = bench.m_books >= 500000 ? 3 : bench.m_runs;
    bench.ratioGoal(bench.pair(QStringLiteral("Ctrl+End (all rows)"),
                               [] { press(Qt::Key_End, Qt::ControlModifier); settle(); }, engineAll, fresh, runs),
                    1.3);
    Result find = bench.pair(QStringLiteral("type-to-find, no match (all rows)"),
                             [] { bookGrid()->keyboardSearch(QStringLiteral("~")); settle(); }, engineAll, fresh, runs);
    find.goal = QStringLiteral("steps");
    bench.results << find;

    fresh();
    malloc_trim(0);
    const double before = memoryMb("VmRSS:");
    press(Qt::Key_End, Qt::ControlModifier);
    settle();
    const double all = memoryMb("VmRSS:");
    const double held = list->heldRowBytes() / 1048576.0;
    const int fetchedAll = list->fetchedCount();
    const double data = EngineProbe::select(db(), tr(), list->text(), -1).dataBytes / 1048576.0;
    fresh();
    malloc_trim(0);
    const double settled = memoryMb("VmRSS:");
    return QStringLiteral("memory: all %1 rows fetched: +%2 MB resident (rows held %3 MB) for %4 MB of data = %5 x "
                          "(goal <= 2.5 x: %6);\n        peak resident %7 MB; resident after the list is re-run %8 MB, before it was fetched %9 MB\n")
               .arg(fetchedAll)
               .arg(all - before, 0, 'f', 1)
               .arg(held, 0, 'f', 1)
               .arg(data, 0, 'f', 1)
               .arg((all - before) / qMax(data, 0.001), 0, 'f', 2)
               .arg((all - before) <= 2.5 * data ? QStringLiteral("yes") : QStringLiteral("NO"))
               .arg(memoryMb("VmHWM:"), 0, 'f', 1)
               .arg(settled, 0, 'f', 1)
               .arg(before, 0, 'f', 1);
}

// What the ordering indexes cost an insert: the engine alone, with them and without them.
void measureIndexCost(Bench &bench, const QString &dir, const QString &library)
{
    const QString insert = QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES "
                                          "('Index cost', 'Автор', '2024', 'Видавець', 'Роман')");
    const auto engineInsert = [&] { EngineProbe::execute(db(), tr(), insert); };
    const Result with = bench.pair(QStringLiteral("insert, engine, with ordering indexes"), engineInsert, [] {});
    EngineProbe::forgetKept();
    MainF->IBDatabase1()->close();
    {
        FbDatabase plain;
        FbTransaction plainTr(&plain);
        plain.setDatabaseName(library);
        plain.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=WIN1251")});
        FbQuery drop(&plain);
        for (const QString &name : LibrarySchema::indexNames()) {
            drop.setSqlText(QStringLiteral("DROP INDEX ") + name);
            drop.execSQL();
        }
        plain.close();
    }
    db().open();
    // The program starts building them again on connecting; not while the cost without is timed.
    DbWorker *indexer = MainF->findChild<DbWorker *>(QStringLiteral("IndexWorker"));
    indexer->stop();
    indexer->wait(600000);
    const Result without = bench.pair(QStringLiteral("insert, engine, without"), engineInsert, [] {});
    db().close();
    out << QStringLiteral("ordering indexes: an insert takes %1 ms with them, %2 ms without (engine alone)\n")
               .arg(with.program, 0, 'f', 2)
               .arg(without.program, 0, 'f', 2);
    out.flush();
    // The program opens it as a library of an older kind, which also gives a kept library its
    // indexes back for the next run.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-connect-child"), dir});
    child.waitForFinished(-1);
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    Result painted{QStringLiteral("first connect, no indexes: window painted"), figures.value(0).toDouble(), 0, {}, true};
    bench.fixedGoal(painted, 1000.0);
    Result gap{QStringLiteral("first connect, no indexes: longest freeze"), figures.value(2).toDouble(), 0, {}, true};
    bench.fixedGoal(gap, 50.0);
    out << QStringLiteral("first connect to a library without indexes: window painted after %1 ms, indexes built "
                          "beside it after %2 ms (process start to both); longest freeze meanwhile %3 ms, %4 ms with "
                          "the machine's own stall in it\n")
               .arg(figures.value(0).toDouble(), 0, 'f', 0)
               .arg(figures.value(1).toDouble(), 0, 'f', 0)
               .arg(figures.value(2).toDouble(), 0, 'f', 1)
               .arg(figures.value(3).toDouble(), 0, 'f', 1);
    out.flush();
    // Connecting builds what is still missing beside the window; it is waited for here.
    db().open();
    indexer->wait(600000);
    settle();
    if (!LibrarySchema::missingIndexes(db()).isEmpty())
        out << "the ordering indexes were not all built again\n";
    db().close();
    out.flush();
}

// An export of the whole library to CSV and an import of its first rows into an empty library,
// as the Library menu does them.
void measureExchange(const QString &dir, int importRows)
{
    FbQuery all(&db());
    all.setSqlText(QStringLiteral("SELECT * FROM book ORDER BY id"));
    const QString csv = QDir(dir).filePath(QStringLiteral("books.csv"));
    int exported = 0;
    const double exportMs = timed([&] { exported = CsvExport::writeQuery(all, csv, {}); });

    const QString importPath = QDir(dir).filePath(QStringLiteral("IMPORT.GDB"));
    QFile::remove(importPath);
    LibrarySchema::create(importPath);
    FbDatabase target;
    FbTransaction targetTr(&target);
    target.setDatabaseName(importPath);
    target.setParams(db().params());
    FbQuery first(&db());
    first.setSqlText(QStringLiteral("SELECT FIRST %1 * FROM book ORDER BY id").arg(importRows));
    CsvExport::writeQuery(first, csv, {});
    BookImportBatch::Request request;
    request.path = csv;
    request.mapping = BookColumns::autoMapping(BookImportBatch::readHead(csv, 1).records.value(0).fields);
    BookImportBatch::Outcome stored;
    const double storeMs = timed([&] { stored = BookImportBatch::run(&target, request, {}, {}); });
    target.close();
    QFile::remove(importPath);
    QFile::remove(csv);
    out << QStringLiteral("export of the library to CSV: %1 ms, %2 rows; import of %3 rows from CSV: %4 ms "
                          "(bench --import measures larger files)\n")
               .arg(qRound(exportMs))
               .arg(exported)
               .arg(stored.stored)
               .arg(qRound(storeMs));
    out.flush();
}

// The forgiving search beside the engine running the document's own search on the same word:
// a contains-search over every book, and a starts-with search that its index serves.
void measureForgiving(Bench &bench)
{
    const QString word = QStringLiteral("Шевченко 99");
    const QString folded = word.toLower();
    const QString plain = BookStatements::searchSql(1, word).value();
    const QString forgiving = BookSearchCopy::selectSql(BookSearchCopy::condition(1, folded));
    const QString startsWith =
        BookSearchCopy::selectSql(BookSearchCopy::condition(1, folded, BookSearchCopy::Match::StartsWith));
    const auto all = [](const QString &statement) { return [statement] { EngineProbe::select(db(), tr(), statement, -1); }; };
    bench.ratioGoal(bench.pair(QStringLiteral("forgiving contains-search, all rows"), all(forgiving), all(plain)), 1.3);
    // The list shows its first screen; the rest comes as the user scrolls.
    const auto firstScreen = [](const QString &statement) {
        return [statement] { EngineProbe::select(db(), tr(), statement, 40); };
    };
    bench.fixedGoal(bench.pair(QStringLiteral("forgiving starts-with search, first screen"), firstScreen(startsWith),
                               firstScreen(BookStatements::searchSql(1, word).value())),
                    5);
    bench.results << bench.pair(QStringLiteral("forgiving starts-with search, all rows"), all(startsWith),
                                all(BookStatements::searchSql(1, word).value()));
    int found = 0;
    const double ms = timed([&] { found = EngineProbe::select(db(), tr(), forgiving, -1).rows; });
    out << QStringLiteral("forgiving search for \"%1\": %2 books in %3 ms\n").arg(folded).arg(found).arg(ms, 0, 'f', 1);
}


// --server [BOOKS]: the program against the Firebird server on loopback (run as the server tests
// run it) through a link of 10 ms round trip, counting the round trips each operation costs.
// The delay is the kernel's (netem in a private network namespace) where the machine allows,
// otherwise the relay's own.
bool netemAvailable()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("ip link set lo up && tc qdisc add dev lo root netem delay 5ms")});
    probe.waitForFinished(10000);
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

int serverMode(const QStringList &args)
{
    const int books = qBound(1000, args.value(0, QStringLiteral("100000")).toInt(), 1000000);
    const bool inNamespace = qEnvironmentVariableIsSet("BENCH_NETEM");
    if (!inNamespace && netemAvailable()) {
        // Again inside a network namespace of its own, whose loopback has the delay.
        QStringList again{QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("ip link set lo up && tc qdisc add dev lo root netem delay 5ms && "
                                         "BENCH_NETEM=1 exec \"$0\" \"$@\""),
                          QCoreApplication::applicationFilePath(), QStringLiteral("--server")};
        again << args;
        return QProcess::execute(QStringLiteral("unshare"), again);
    }
    const int oneWay = inNamespace ? 0 : 5;
    out << (inNamespace ? "delay: the kernel's netem, 5 ms each way on loopback in a private network namespace\n"
                        : "delay: netem is not available on this machine (tc: the qdisc kind netem is unknown); "
                          "the relay holds each chunk 5 ms each way instead\n");
    const QString serverDir = QStringLiteral(BENCH_SERVER_DIR);
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) // the traced trips in plain words
        qputenv("FIREBIRD_SERVER_CONF_EXTRA", "WireCrypt = Disabled");
    const auto script = [&](const QStringList &a) {
        QProcess p;
        p.start(QStringLiteral(BENCH_SERVER_SCRIPT), a);
        p.waitForFinished(180000);
        if (p.exitCode() != 0)
            out << "server: " << QString::fromLocal8Bit(p.readAllStandardError()).trimmed() << '\n';
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    QDir().mkpath(serverDir);
    const QString file = QDir(serverDir).filePath(QStringLiteral("bench-%1.gdb").arg(books));
    const bool generated = !QFile::exists(file);
    if (generated) {
        const LibraryGenerator::Timings made = LibraryGenerator::generate(file, books);
        out << "books: " << books << " (generated in " << qRound(made.fillMs) << " ms)\n";
        ::sync(); // before the server opens it
    } else {
        out << "books: " << books << " (library kept from an earlier run)\n";
    }
    script({QStringLiteral("stop"), serverDir});
    const int serverPort = 30000 + (QCoreApplication::applicationPid() % 20000);
    if (!script({QStringLiteral("start"), serverDir, QString::number(serverPort)})) {
        out << "no Firebird server to measure with\n";
        out.flush();
        return 1;
    }
    if (generated) {
        // Its first start adds the program's own tables and search copy; that is done once here,
        // straight to the server, so that the start measured below is the everyday one.
        QTemporaryDir firstHome;
        writeProgramFiles(firstHome.path(), QStringLiteral("127.0.0.1/%1:%2").arg(serverPort).arg(file),
                          QStringLiteral("serverpw"));
        const double firstMs = timed([&] {
            QProcess::execute(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--first-start-child"), firstHome.path()});
        });
        out << "first start on the library just made, straight to the server (the program adds its own "
               "tables and search copy; not counted below): "
            << qRound(firstMs) << " ms\n";
    }
    SlowLink link(serverPort, oneWay);
    const double rtt = 10.0;
    QTemporaryDir home;
    writeProgramFiles(home.path(), QStringLiteral("127.0.0.1/%1:%2").arg(link.port()).arg(file),
                      QStringLiteral("serverpw"));
    QDir::setCurrent(home.path());

    struct Row {
        QString what;
        double ms;
        long trips;  // on the program's own attachment, which the window waits on
        long beside; // on its helpers' attachments, which it does not
        QString goal;
        bool met;
    };
    QVector<Row> rows;
    struct Count {
        long window;
        long all;
    };
    const auto count = [&link] { return Count{link.windowTrips(), link.roundTrips()}; };
    Count before = count();
    const double startMs = timed([] { startProgram(); });
    Count after = count();
    rows << Row{QStringLiteral("start to first screen"), startMs, after.window - before.window,
                (after.all - before.all) - (after.window - before.window), QStringLiteral("<= 6 round trips"),
                after.window - before.window <= 6};

    FbQuery *list = MainF->IBQuery1();
    auto *bar = MainF->findChild<BookSearchBar *>();
    auto *searchBy = bar->findChild<QComboBox *>(QStringLiteral("SelList2"));
    auto *arrangeBy = bar->findChild<QComboBox *>(QStringLiteral("SelList3"));
    auto *searchFor = bar->findChild<QLineEdit *>(QStringLiteral("edSel2"));
    bookGrid()->setFocus();
    settle();
    const auto measure = [&](const QString &what, const std::function<void()> &work, long goalTrips) {
        QVector<double> ms;
        long most = 0;
        long mostBeside = 0;
        for (int i = 0; i < 5; ++i) {
            const Count b = count();
            ms << timed(work);
            const Count a = count();
            most = qMax(most, a.window - b.window);
            mostBeside = qMax(mostBeside, (a.all - b.all) - (a.window - b.window));
        }
        rows << Row{what, median(ms), most, mostBeside, QStringLiteral("<= %1 round trips").arg(goalTrips),
                    most <= goalTrips};
    };
    measure(QStringLiteral("row move (Down), no new statement"), [] { press(Qt::Key_Down); settle(); }, 0);
    measure(QStringLiteral("reload list, first screen"), [] { MainF->RefreshBooks(); settle(); }, 2);
    measure(QStringLiteral("search title, first screen"), [&] {
        searchBy->setCurrentIndex(0);
        searchFor->setText(QStringLiteral("місто"));
        bar->SearchImgClick();
        settle();
    }, 2);
    MainF->LeftRefreshAllLbClick();
    settle();
    measure(QStringLiteral("order by the second field, first screen"), [&] {
        arrangeBy->setCurrentIndex(1);
        bar->ArrangeUpImgClick();
        settle();
    }, 2);
    MainF->LeftRefreshAllLbClick();
    settle();
    // Once the loans page has been seen, its list follows every move in the book list.
    MainF->LeftGivenBooksLnkClick();
    settleBeside();
    MainF->LeftBooksLnkClick();
    settle();
    bookGrid()->setFocus();
    measure(QStringLiteral("row move, the loans page seen before"), [] { press(Qt::Key_Down); settle(); }, 0);
    const int fetchedBefore = list->fetchedCount();
    before = count();
    const double endMs = timed([] { press(Qt::Key_End, Qt::ControlModifier); settle(); });
    const long endTrips = qMax(link.windowTrips() - before.window, 1L);
    const double perTrip = double(list->fetchedCount() - fetchedBefore) / endTrips;

    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(QStringLiteral("operation (10 ms round trip)"), -44)
               .arg(QStringLiteral("ms"), 9)
               .arg(QStringLiteral("trips"), 6)
               .arg(QStringLiteral("beside"), 7)
               .arg(QStringLiteral("goal"), -22)
               .arg(QStringLiteral("met"));
    for (const Row &r : rows)
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(r.what, -44)
                   .arg(r.ms, 9, 'f', 1)
                   .arg(r.trips, 6)
                   .arg(r.beside, 7)
                   .arg(r.goal, -22)
                   .arg(r.met ? QStringLiteral("yes") : QStringLiteral("NO"));
    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(QStringLiteral("Ctrl+End, %1 rows fetched").arg(list->fetchedCount() - fetchedBefore), -44)
               .arg(endMs, 9, 'f', 1)
               .arg(endTrips, 6)
               .arg(QString(), 7)
               .arg(QStringLiteral(">= 1000 rows a trip"), -22)
               .arg(perTrip >= 1000 ? QStringLiteral("yes") : QStringLiteral("NO (%1)").arg(perTrip, 0, 'f', 0));
    out << "trips: those the window waits on (its own attachment); beside: its helpers' attachments "
           "(the book count, the loans' marks and due dates, the index check), which it does not\n";
    out << "round trip: " << rtt << " ms; time beyond the trips is the engine's and the program's\n";
    out.flush();
    MainF->IBDatabase1()->close();
    script({QStringLiteral("stop"), serverDir});
    std::_Exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RuntimeDirectory::prepare(); // as the program does, so Qt does not warn
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--startup-child"))
        return startupChild(args.value(2));
    if (args.value(1) == QLatin1String("--import-child"))
        return ImportBench::child(args.mid(2));
    if (args.value(1) == QLatin1String("--import"))
        return ImportBench::run(app.applicationFilePath(), args.size() > 2 ? args.mid(2) : QStringList{
                                                               QStringLiteral("100000"), QStringLiteral("1000000")});
    if (args.value(1) == QLatin1String("--server"))
        return serverMode(args.mid(2));
    if (args.value(1) == QLatin1String("--first-start-child"))
        return firstStartChild(args.value(2));
    if (args.value(1) == QLatin1String("--first-connect-child"))
        return firstConnectChild(args.value(2), sinceStart);
    // Only the forgiving search (the rest takes long at a million books).
    const bool forgivingOnly = args.removeAll(QStringLiteral("--forgiving")) > 0;

    const int books = qBound(1000, args.value(1, QStringLiteral("100000")).toInt(), 1000000);
    const int runs = qMax(args.value(2, QStringLiteral("7")).toInt(), 1);
    // A directory given keeps the library for the next run, which then skips generating it.
    QTemporaryDir temporary;
    const QString dir = args.size() > 3 ? QDir(args.at(3)).absolutePath() : temporary.path();
    QDir().mkpath(dir);
    const QString library = QDir(dir).filePath(QStringLiteral("LIBRARY.GDB"));
    if (QFile::exists(library)) {
        out << "library: " << library << " (kept from an earlier run)";
    } else {
        const LibraryGenerator::Timings made = LibraryGenerator::generate(library, books);
        out << "books: " << books << " (generated in " << qRound(made.fillMs) << " ms, ordering indexes built in "
            << qRound(made.indexMs) << " ms)";
        // The system writes the new file out before anything is measured, not during it.
        ::sync();
    }
    out << ", medians of " << runs << " alternating pairs\n";
    out.flush();
    writeProgramFiles(dir, library);

    Bench bench(books, runs);
    if (forgivingOnly) {
        // A library made before the folded copy existed gets it here, as on connect.
        FbDatabase copy;
        FbTransaction copyTr(&copy);
        copy.setDatabaseName(library);
        copy.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=WIN1251")});
        const double fillMs = timed([&] { BookSearchCopy::addIfMissing(copy); });
        copy.close();
        out << "folded copy made and filled in " << qRound(fillMs) << " ms (0 when it was there)\n";
        QDir::setCurrent(dir);
        startProgram();
        measureForgiving(bench);
        bench.print();
        MainF->IBDatabase1()->close();
        std::_Exit(0);
    }
    // BENCH_PROFILE=reload, move, search (a title), author (a search by author), order (by the
    // second field) or end (Ctrl+End after a reload), BENCH_PROFILE_RUNS times: only that, for a
    // profiler to watch.
    const QString profiled = qEnvironmentVariable("BENCH_PROFILE");
    if (!profiled.isEmpty()) {
        QDir::setCurrent(dir);
        startProgram();
        MainF->RefreshGiven();
        bookGrid()->setFocus();
        std::function<void()> work = [] { MainF->RefreshBooks(); settle(); };
        if (profiled == QLatin1String("move"))
            work = [] { press(Qt::Key_Down); settle(); };
        else if (profiled == QLatin1String("search"))
            work = [bar = SearchBar()] { bar.search(0, kCommonTitleWord); };
        else if (profiled == QLatin1String("author"))
            work = [bar = SearchBar()] { bar.search(1, kAuthorSearched); };
        else if (profiled == QLatin1String("order"))
            work = [bar = SearchBar()] { bar.order(1, false); };
        else if (profiled == QLatin1String("browse")) {
            const int seconds = qMax(qEnvironmentVariableIntValue("BENCH_BROWSE_SECONDS"), 1);
            out << measureBrowsing(bench, seconds);
            bench.print();
            MainF->IBDatabase1()->close();
            std::_Exit(0);
        } else if (profiled == QLatin1String("end"))
            work = [] {
                MainF->RefreshBooks();
                press(Qt::Key_End, Qt::ControlModifier);
                settle();
            };
        QVector<double> times;
        const int n = qMax(qEnvironmentVariableIntValue("BENCH_PROFILE_RUNS"), 1);
        for (int i = 0; i < n; ++i)
            times << timed(work);
        out << profiled << ": median " << median(times) << " ms of " << n << Qt::endl;
        MainF->IBDatabase1()->close();
        std::_Exit(0);
    }
    measureStartup(bench, dir, library);
    QDir::setCurrent(dir);
    startProgram();
    measureList(bench);
    measureTick(bench);
    measureChanges(bench);
    measureForgiving(bench);
    const QString memory = measureWholeList(bench);
    const int browseSeconds = qEnvironmentVariableIntValue("BENCH_BROWSE_SECONDS");
    const QString browsing = measureBrowsing(bench, browseSeconds > 0 ? browseSeconds : 60);
    bench.print();
    out << memory << browsing;
    bench.results.clear();
    measureIndexCost(bench, dir, library);
    bench.print();
    if (!qEnvironmentVariableIsSet("BENCH_NO_EXCHANGE"))
        measureExchange(dir, 10000);
    MainF->IBDatabase1()->close();
    std::_Exit(0);
}
