/*
 * Drives the application's ISBN features through its real windows: the add window's ISBN box with
 * its picture and camera links, the change and view windows, and the batch entry window. Most
 * tests build an AppFixture, use serveCatalogues to point the catalogue sources at a
 * LoopbackServer that serves recorded answers, and only then call start(), so the source list file
 * is already in the fixture's directory when the application reads it. The helpers find controls
 * by object name, run SQL on the main window's database connection, and imitate a barcode scanner
 * by typing digits followed by Enter. Results are checked in widget texts, in prompts recorded by
 * UserPrompts, in console messages, and in the book, book_isbn and batch_entry tables.
 */
#include "AddBookWindow.h"
#include "AppFixture.h"
#include "BatchEntryWindow.h"
#include "CameraScanWindow.h"
#include "ChangeBookWindow.h"
#include "ClickableLabel.h"
#include "CoverFetch.h"
#include "Ean13Picture.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "IsbnActions.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "LangStr.h"
#include "LoopbackServer.h"
#include "MainWindow.h"
#include "SourceList.h"
#include "TestLibrary.h"
#include "UserPrompts.h"
#include "ViewBookWindow.h"

#include <QAction>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <cstring>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace
{

// Finds a descendant of the given type by object name. qFatal ends the whole run when the control
// is missing, so a renamed control fails at once instead of handing a null pointer to the test.
template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Some fields are editable combo boxes and others are line edits. The combo box is tried first and
// its current text returned; otherwise the name must belong to a QLineEdit, or child aborts.
QString text(QWidget *window, const char *name)
{
    if (auto *box = window->findChild<QComboBox *>(QLatin1String(name)))
        return box->currentText();
    return child<QLineEdit>(window, name)->text();
}

// Rows come back as strings with fields joined by '|', and an SQL null shows as an empty field, as
// in "1|9780140449136|".
QStringList rows(const QString &sql)
{
    return TestLibrary::rows(*MainF->IBDatabase1(), sql);
}

// Runs a statement that returns no rows on the same connection the application uses, bypassing the
// windows, so the database's own rules can be tested directly.
void execute(const QString &sql)
{
    FbQuery q(MainF->IBDatabase1());
    q.setSqlText(sql);
    q.execSQL();
}

// The add window's ISBN box, typed into and ended with Enter as a scanner does.
void scan(const QString &isbn)
{
    // Focus is set and the box cleared first, so a previous ISBN never prefixes the new one.
    // keyClicks sends one key per character, as a scanner would, and Return starts the lookup.
    QLineEdit *edit = child<QLineEdit>(add, "addIsbn");
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, isbn);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Open Library knows one book, Google Books another, the SRU catalogue the Cyrillic ones.
void serveCatalogues(LoopbackServer &server, const QString &dir)
{
    // The recorded answers name the services' own cover addresses; here they lead to loopback.
    const QByteArray covers = server.base(QStringLiteral("/covers")).toLatin1();
    // Reads a recorded file and rewrites both cover hosts to this server's /covers route, so every
    // cover request the application makes after a lookup stays local.
    const auto answer = [covers](const char *file) {
        return LoopbackServer::answer(QLatin1String(file))
            .replace("https://covers.openlibrary.org", covers)
            .replace("http://books.google.com", covers);
    };
    // Only a request whose target contains 9780140449136 gets a full record. Every other ISBN gets
    // the empty answer, so the lookup moves on to the next source.
    server.setRoute(QStringLiteral("/ol"), [answer](const QString &target) {
        return LoopbackServer::Reply{200, answer(target.contains(QLatin1String("9780140449136"))
                                                     ? "openlibrary_9780140449136.json"
                                                     : "openlibrary_empty.json")};
    });
    // Google Books knows the same ISBN but gives a different record, which is what lets the tests
    // see the next source replace the first one.
    server.setRoute(QStringLiteral("/gb"), [answer](const QString &target) {
        return LoopbackServer::Reply{200, answer(target.contains(QLatin1String("9780140449136"))
                                                     ? "google_9780140449136.json"
                                                     : "google_none.json")};
    });
    // Covers answer 404 by default, so no picture appears unless a test replaces this route.
    server.setRoute(QStringLiteral("/covers"), [](const QString &) { return LoopbackServer::Reply{404, {}}; });
    // The SRU answer is chosen by ISBN: one UNIMARC record, one MARC21 record, or a response with
    // zero records. These answers name no cover host, so they are not passed through answer.
    server.setRoute(QStringLiteral("/sru"), [](const QString &target) {
        const char *file = target.contains(QLatin1String("9789660354128"))   ? "sru_unimarc_9789660354128.xml"
                           : target.contains(QLatin1String("9785170906307")) ? "sru_marc21_9785170906307.xml"
                                                                             : "sru_zero.xml";
        return LoopbackServer::Reply{200, LoopbackServer::answer(QLatin1String(file))};
    });
    // The order matters: Open Library is asked first, Google Books is what the next-source link
    // reaches, and SRU answers only the ISBNs the first two leave empty.
    SourceList list;
    list.sources = {{SourceSetting::Kind::OpenLibrary, true, server.base(QStringLiteral("/ol"))},
                    {SourceSetting::Kind::GoogleBooks, true, server.base(QStringLiteral("/gb"))},
                    {SourceSetting::Kind::Sru, true, server.base(QStringLiteral("/sru/db"))}};
    // A QVERIFY inside a helper returns from the helper only. The failure is still recorded, but
    // the calling test keeps running.
    QVERIFY(list.write(dir + QLatin1Char('/') + SourceList::fileName()));
}

} // namespace

// Each private slot is one test case run by QTEST_MAIN. init runs before every case, and no state
// is shared between cases beyond the globals of the started application.
class TestIsbnWindows : public QObject
{
    Q_OBJECT
private slots:
    // Clears the recorded prompts, so checks such as shownMessages().value(0) see only the prompts
    // of the current case.
    void init() { UserPrompts::clearShownMessages(); }
    void tableIsMadeOnConnect();
    void scannerFillsAddWindowAndNextSource();
    void cyrillicBookFromUnimarc();
    void wrongCheckDigitIsSaidAndNothingSent();
    void barcodeFromPhotoFile();
    void cameraOfferedOnlyWhereThereIsOne();
    void cameraWindowReadsTheBarcodeInSight();
    void duplicateWarningNamesTheBook();
    void changeAndViewWindows();
    void coverIsFetchedStoredAndShown_data();
    void coverIsFetchedStoredAndShown();
    void controlCharactersFromACatalogue();
    void batchStoresAllOrNothing();
    void batchRowsNotStoredOutliveARestart();
    void batchFoundRowLackingAFieldSaysSo();
    void liveServices();
};

// A fresh library must already contain the BOOK_ISBN table. Counting its row in the rdb$relations
// system table gives "1" when it exists.
void TestIsbnWindows::tableIsMadeOnConnect()
{
    AppFixture app;
    app.start();
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = 'BOOK_ISBN'")),
             QStringList{QStringLiteral("1")});
    // A new library holds it already; a reconnection leaves it alone.
    MainF->ConnectDatabase();
    // Delivers the queued events, so any console message posted during the reconnection has
    // arrived before the check that it did not say the table was created.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!AppFixture::consoleMessages().contains(LangStr(QStringLiteral("cisbntable"))));
}

// A hyphenated ISBN is scanned into the add window. The lookup runs asynchronously against the
// loopback server, so QTRY_COMPARE polls until the title arrives.
void TestIsbnWindows::scannerFillsAddWindowAndNextSource()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    app.start();
    add->show();
    scan(QStringLiteral("978-0-14-044913-6"));
    QTRY_COMPARE(text(add, "addTitle"), QStringLiteral("Crime and Punishment"));
    QCOMPARE(text(add, "addAuthor"), QStringLiteral("Fyodor Dostoyevsky"));
    QCOMPARE(text(add, "addYear"), QStringLiteral("2003"));
    QCOMPARE(text(add, "addPublisher"), QStringLiteral("Penguin Books"));
    QCOMPARE(text(add, "addClas"), QStringLiteral("891.73/3"));
    // The box is rewritten to the bare 13 digits once the lookup has used it.
    QCOMPARE(text(add, "addIsbn"), QStringLiteral("9780140449136"));
    // The status names the source that filled the fields.
    QCOMPARE(child<QLabel>(add, "IsbnStatus")->text(), LangStr(QStringLiteral("cisbnfilled")).arg("Open Library"));
    // Enter in the ISBN box looked up; it did not add the book.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book")), QStringList{QStringLiteral("0")});

    // The next source replaces the whole record, the fields it lacks included.
    QTest::mouseClick(child<ClickableLabel>(add, "IsbnNextLnk"), Qt::LeftButton);
    // Clicking the next-source link asks Google Books. Its record replaces every field, so the
    // place field becomes empty because that record has none.
    QTRY_COMPARE(child<QLabel>(add, "IsbnStatus")->text(), LangStr(QStringLiteral("cisbnfilled")).arg("Google Books"));
    QCOMPARE(text(add, "addAuthor"), QStringLiteral("Fedor Dostoevskij"));
    QCOMPARE(text(add, "addPlace"), QString());
    QCOMPARE(text(add, "addTitle"), QStringLiteral("Crime and Punishment: A New Translation with an Introduction and"));

    // The source that filled the window is stored with the book.
    child<QPushButton>(add, "AddBook")->click();
    // book_isbn stores the source that last filled the window, which is Google Books rather than
    // Open Library.
    QCOMPARE(rows(QStringLiteral("SELECT b.author, i.isbn, i.source FROM book b JOIN book_isbn i ON i.book_id = b.id")),
             QStringList{QStringLiteral("Fedor Dostoevskij|9780140449136|Google Books")});

    // A book none of them knows.
    scan(QStringLiteral("9780804429573"));
    // 9780804429573 matches no route, so all three sources answer empty. The status says none was
    // found and the next-source link is hidden because no source is left.
    QTRY_COMPARE(child<QLabel>(add, "IsbnStatus")->text(), LangStr(QStringLiteral("cisbnnone")));
    QVERIFY(child<ClickableLabel>(add, "IsbnNextLnk")->isHidden());
}

// Open Library and Google Books return empty for this ISBN, so the SRU UNIMARC record fills all
// nine stored columns, Cyrillic text included.
void TestIsbnWindows::cyrillicBookFromUnimarc()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    app.start();
    add->show();
    scan(QStringLiteral("978-966-03-5412-8"));
    QTRY_COMPARE(text(add, "addTitle"), QStringLiteral("Кобзар: вибрані твори"));
    child<QPushButton>(add, "AddBook")->click();
    QCOMPARE(rows(QStringLiteral("SELECT title, author, iyear, seria, publisher, place, genre, description, clas FROM "
                                 "book")),
             QStringList{QStringLiteral("Кобзар: вибрані твори|Шевченко, Тарас Григорович|2012|Бібліотека "
                                        "української класики|Дніпро|Київ|Поезія|Збірка поезій|821.161.2-1")});
    // The console tells which catalogues said what.
    const QStringList console = AppFixture::consoleMessages();
    // The console has one line per ISBN and source, giving the catalogue's verdict.
    QVERIFY(console.contains(QStringLiteral("ISBN 9789660354128, Open Library: ") + LangStr("cisbnrnone")));
    // An SRU source is named in the console by "SRU" and its host, not by a service name.
    QVERIFY(console.contains(QStringLiteral("ISBN 9789660354128, SRU 127.0.0.1: ") + LangStr("cisbnrfound")));
}

// 978014044913 has only 12 digits, so no status is shown yet. With the weights 1 and 3
// alternating, the digits sum to 104, so the check digit must be 6; typing 7 makes the ISBN
// invalid.
void TestIsbnWindows::wrongCheckDigitIsSaidAndNothingSent()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    app.start();
    add->show();
    QLineEdit *edit = child<QLineEdit>(add, "addIsbn");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("978014044913"));
    QCOMPARE(child<QLabel>(add, "IsbnStatus")->text(), QString()); // still being typed
    QTest::keyClicks(edit, QStringLiteral("7"));
    // The status appears as soon as the 13th digit is typed, without waiting for Enter.
    QCOMPARE(child<QLabel>(add, "IsbnStatus")->text(), LangStr(QStringLiteral("cisbncheck")));
    // Neither Enter nor the lookup link may reach a catalogue with a wrong check digit, and the
    // server's request log proves nothing was sent.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::mouseClick(child<ClickableLabel>(add, "IsbnLookupLnk"), Qt::LeftButton);
    // The loop below fills combo boxes with "1999" and line edits with "T", so every obligatory
    // field is set and the only reason left to refuse the book is the ISBN.
    QCOMPARE(server.requests(), QStringList());

    // Adding with it is refused before anything is run.
    for (const char *name : {"addTitle", "addAuthor", "addYear", "addPublisher", "addGenre"})
        if (auto *box = add->findChild<QComboBox *>(QLatin1String(name)))
            box->setEditText(QStringLiteral("1999"));
        else
            child<QLineEdit>(add, name)->setText(QStringLiteral("T"));
    // The refusal prompt is the refusal text followed by the check-digit message, and no row
    // reaches the book table.
    child<QPushButton>(add, "AddBook")->click();
    QCOMPARE(UserPrompts::shownMessages().value(0),
             LangStr(QStringLiteral("cisbnrefused")) + LangStr(QStringLiteral("cisbncheck")));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book")), QStringList{QStringLiteral("0")});
}

// A barcode photographed and saved as a JPEG is read from the file the file prompt returns, and
// then looked up like a scanned ISBN.
void TestIsbnWindows::barcodeFromPhotoFile()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    app.start();
    add->show();
    const QString photo = app.path(QStringLiteral("back cover.jpg"));
    // Saved as a JPEG at quality 85 under a name that contains a space.
    QVERIFY(photographed(drawEan13(QStringLiteral("9785170906307"), 4), -3).save(photo, "JPG", 85));
    // Set before the click, so the file prompt the link opens returns this path without waiting
    // for the user.
    UserPrompts::setNextFileName(photo);
    QTest::mouseClick(child<ClickableLabel>(add, "IsbnPictureLnk"), Qt::LeftButton);
    QTRY_COMPARE(text(add, "addTitle"), QStringLiteral("Мастер и Маргарита: роман"));
    QCOMPARE(text(add, "addIsbn"), QStringLiteral("9785170906307"));

    // A plain white picture has no barcode. The status says so, and the fields from the earlier
    // lookup are left as they were.
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(photo, "JPG"));
    UserPrompts::setNextFileName(photo);
    QTest::mouseClick(child<ClickableLabel>(add, "IsbnPictureLnk"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(add, "IsbnStatus")->text(), LangStr(QStringLiteral("cisbnnobar")));
    QCOMPARE(text(add, "addTitle"), QStringLiteral("Мастер и Маргарита: роман"));
    add->hide();

    // The batch window takes a photo as a scan; a picture without a barcode adds nothing.
    MainF->findChild<QAction *>(QStringLiteral("BatchEntry1"))->trigger();
    // The menu action opens the batch window as a child of the main window, which is why findChild
    // on the main window reaches it.
    auto *window = MainF->findChild<BatchEntryWindow *>();
    QVERIFY(window && window->isVisible());
    UserPrompts::setNextFileName(photo);
    // The blank photo is still on disk, so this click reads a picture without a barcode and no row
    // is added.
    QTest::mouseClick(child<QPushButton>(window, "batchPicture"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(window, "batchStatus")->text(), LangStr(QStringLiteral("cisbnnobar")));
    auto *list = child<QTableWidget>(window, "batchList");
    QCOMPARE(list->rowCount(), 0);
    // With a readable photo, the row is added at once and shown with its ISBN; the catalogue's
    // answer arrives later, hence the QTRY on the status.
    QVERIFY(photographed(drawEan13(QStringLiteral("9785170906307"), 4), 2).save(photo, "JPG", 85));
    UserPrompts::setNextFileName(photo);
    QTest::mouseClick(child<QPushButton>(window, "batchPicture"), Qt::LeftButton);
    QCOMPARE(list->rowCount(), 1);
    QTRY_COMPARE(list->item(0, 1)->text(), LangStr("lbatchfound"));
    window->close();
}

// The camera controls must follow CameraScanWindow::cameraPresent(), so this passes on machines
// with or without a camera.
void TestIsbnWindows::cameraOfferedOnlyWhereThereIsOne()
{
    AppFixture app;
    app.start();
    add->show();
    // isVisibleTo(add) checks the link's own visibility within the add window, regardless of
    // whether that window is on screen.
    QCOMPARE(child<ClickableLabel>(add, "IsbnCameraLnk")->isVisibleTo(add), CameraScanWindow::cameraPresent());
    BatchEntryWindow *batch = IsbnActions::batchWindow(MainF);
    batch->show();
    QCOMPARE(child<QPushButton>(batch, "batchCamera")->isVisible(), CameraScanWindow::cameraPresent());
    batch->hide();
}

// A frame as a camera would deliver it.
static QVideoFrame cameraFrame(const QImage &picture)
{
    // Converting to RGBA8888 makes every pixel four bytes, matching the frame format declared on
    // the next line.
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_RGBA8888));
    // If the frame cannot be mapped for writing, an empty, invalid frame is returned instead of
    // writing into unmapped memory.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // The frame is copied row by row because its bytesPerLine may include padding beyond width ×
    // 4. For example, a 640-pixel row copies 2560 bytes into each frame line.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y), size_t(image.width()) * 4);
    // Unmapping ends the write, so the frame handed to the video sink holds the copied pixels.
    frame.unmap();
    return frame;
}

// Frames without a barcode pass; the first with one closes the window with its digits.
void TestIsbnWindows::cameraWindowReadsTheBarcodeInSight()
{
    AppFixture app;
    app.start();
    // The window is built on the stack with the add window as its parent, and it is destroyed when
    // the test ends.
    CameraScanWindow window(add);
    window.show();
    QImage empty(640, 480, QImage::Format_RGB32);
    empty.fill(Qt::lightGray);
    // A gray frame without a barcode must leave the window open with no digits read.
    window.videoSink()->setVideoFrame(cameraFrame(empty));
    QVERIFY(window.isVisible());
    QCOMPARE(window.digits(), QString());
    const QImage page = photographed(drawEan13(QStringLiteral("9780140449136"), 3), 4);
    // Frames are read a few times a second: the camera keeps sending until one is read.
    QTRY_VERIFY_WITH_TIMEOUT((window.videoSink()->setVideoFrame(cameraFrame(page)), !window.isVisible()), 10000);
    // Reading a barcode closes the window as accepted and keeps the 13 digits for the caller.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.digits(), QStringLiteral("9780140449136"));
}

// Two copies of one book are allowed, but only after a question that names the book already in the
// library and where it is.
void TestIsbnWindows::duplicateWarningNamesTheBook()
{
    AppFixture app;
    app.start();
    add->show();
    for (const char *name : {"addAuthor", "addYear", "addPublisher", "addGenre"})
        child<QComboBox>(add, name)->setEditText(QStringLiteral("2001"));
    child<QLineEdit>(add, "addTitle")->setText(QStringLiteral("It's mine"));
    // An ISBN-10 is stored as ISBN-13: 978 followed by 014044913 gives digit sums of 96, so the
    // check digit becomes 6 and the result is 9780140449136. The source is empty because the ISBN
    // was typed by hand.
    child<QLineEdit>(add, "addIsbn")->setText(QStringLiteral("0-14-044913-2"));
    child<QPushButton>(add, "AddBook")->click();
    QCOMPARE(rows(QStringLiteral("SELECT book_id, isbn, source FROM book_isbn")),
             QStringList{QStringLiteral("1|9780140449136|")});
    // A lending record is added, so the duplicate question must also say to whom the book is lent.
    execute(QStringLiteral("INSERT INTO given (given_id, given_to, given_date) VALUES (1, 'Ann', '2026-12-01')"));

    // The same ISBN typed as ISBN-13: the user is told which book it is and says No.
    child<QLineEdit>(add, "addIsbn")->setText(QStringLiteral("9780140449136"));
    // UserPrompts answers the next question with No. Exactly one message is shown and no second
    // book is added.
    UserPrompts::setNextAnswer(QMessageBox::No);
    child<QPushButton>(add, "AddBook")->click();
    // The expected question is built from the ISBN, the existing book's id and title, and the
    // lending note.
    const QString question = LangStr(QStringLiteral("cisbndup"))
                                 .arg(QStringLiteral("9780140449136"), QStringLiteral("1"), QStringLiteral("It's mine"),
                                      LangStr(QStringLiteral("cisbnlentto")).arg(QStringLiteral("Ann")));
    QCOMPARE(UserPrompts::shownMessages(), QStringList{question});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book")), QStringList{QStringLiteral("1")});

    // Yes adds the second copy with its ISBN.
    UserPrompts::setNextAnswer(QMessageBox::Yes);
    // With Yes the second copy is added, and book_isbn holds the same ISBN for both book ids.
    child<QPushButton>(add, "AddBook")->click();
    QCOMPARE(rows(QStringLiteral("SELECT book_id, isbn FROM book_isbn ORDER BY book_id")),
             (QStringList{QStringLiteral("1|9780140449136"), QStringLiteral("2|9780140449136")}));
}

// Four answers for the cover request: a real PNG, an HTML page, a 404, and an answer larger than
// the limit.
void TestIsbnWindows::coverIsFetchedStoredAndShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("kept");
    // The picture is encoded to PNG in memory, so the bytes served are exactly the bytes later
    // expected in the library.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(180, 270, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    picture.save(&buffer, "PNG");
    QTest::newRow("a picture") << 200 << png << true;
    QTest::newRow("not a picture") << 200 << QByteArray("<html>no cover</html>") << false;
    QTest::newRow("no cover there") << 404 << png << false;
    // Appending kMaxBytes zero bytes makes the body longer than CoverFetch::kMaxBytes however
    // small the PNG is, so only the size can be the reason for rejecting it.
    QTest::newRow("too large") << 200 << png + QByteArray(CoverFetch::kMaxBytes, '\0') << false;
}

// The cover a catalogue names comes after the fields, goes into the library with the ISBN and
// shows in the view window; anything that is not a picture is dropped without a word.
void TestIsbnWindows::coverIsFetchedStoredAndShown()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, kept);
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    // Replaces the default /covers route with this row's status and body. The Open Library answer
    // still points its cover at /covers.
    server.setRoute(QStringLiteral("/covers"), [status, body](const QString &) {
        return LoopbackServer::Reply{status, body};
    });
    app.start();
    add->show();
    scan(QStringLiteral("9780140449136"));
    QTRY_COMPARE(text(add, "addTitle"), QStringLiteral("Crime and Punishment"));
    QLabel *cover = child<QLabel>(add, "IsbnCover");
    // After the host is rewritten, the recorded Open Library record names this cover path.
    QTRY_VERIFY(server.requests().contains(QStringLiteral("/covers/b/id/1-M.jpg")));
    // Waits until the fetch has finished, so a cover that is not shown is checked only after the
    // answer has been handled.
    QTRY_VERIFY(!add->findChild<CoverFetch *>()->running());
    QCOMPARE(cover->isVisible(), kept);
    if (kept)
        QVERIFY(cover->pixmap().width() <= 80 && cover->pixmap().height() <= 120 && !cover->pixmap().isNull());
    child<QComboBox>(add, "addGenre")->setEditText(QStringLiteral("Novel"));
    child<QPushButton>(add, "AddBook")->click();
    QCOMPARE(rows(QStringLiteral("SELECT isbn, source FROM book_isbn")),
             QStringList{QStringLiteral("9780140449136|Open Library")});
    FbQuery stored(MainF->IBDatabase1());
    stored.setSqlText(QStringLiteral("SELECT cover FROM book_isbn"));
    stored.open();
    // The cover column holds the served bytes exactly when they were accepted, and nothing
    // otherwise.
    QCOMPARE(stored.value(0, 0).toByteArray(), kept ? body : QByteArray());

    // The book list is refreshed so the view window shows the new book with its ISBN and cover.
    MainF->RefreshBooks();
    ViewF->show();
    QTRY_COMPARE(child<QLineEdit>(ViewF, "getIsbn")->text(), QStringLiteral("9780140449136"));
    QCOMPARE(child<QLabel>(ViewF, "getCover")->isVisible(), kept);
}

// Escape sequences, bells, NULs and a right-to-left override in a catalogue's record neither
// reach the add window, the console nor the library: the book is added as a clean record.
void TestIsbnWindows::controlCharactersFromACatalogue()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    // The JSON escapes put a right-to-left override, terminal escape sequences, BEL, NUL,
    // backspace and DEL into the title, and an escape sequence into the author.
    server.setRoute(QStringLiteral("/ol"), [](const QString &) {
        return LoopbackServer::Reply{
            200, LoopbackServer::answer(QStringLiteral("openlibrary_9780140449136.json"))
                     .replace("\"title\": \"Crime and Punishment\"",
                              "\"title\": \"\\u202eCrime\\u001b[2J and\\u0007 Pun\\u0000ish\\bment\\u007f\"")
                     .replace("\"Fyodor Dostoyevsky\"", "\"Fyodor\\u001b]0;owned\\u0007 Dostoyevsky\"")};
    });
    app.start();
    add->show();
    scan(QStringLiteral("9780140449136"));
    QTRY_COMPARE(child<QLabel>(add, "IsbnStatus")->text(), LangStr(QStringLiteral("cisbnfilled")).arg("Open Library"));
    QCOMPARE(text(add, "addTitle"), QStringLiteral("Crime[2J and Punishment"));
    QCOMPARE(text(add, "addAuthor"), QStringLiteral("Fyodor]0;owned Dostoyevsky"));
    child<QComboBox>(add, "addGenre")->setEditText(QStringLiteral("Novel"));
    // Pressed with a real mouse click, so the add goes through the button's normal input path.
    QTest::mouseClick(child<QPushButton>(add, "AddBook"), Qt::LeftButton);
    // The cleaned record is added without any prompt.
    QVERIFY(UserPrompts::shownMessages().isEmpty());
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("New book has been added")));
    QCOMPARE(rows(QStringLiteral("SELECT title, author FROM book")),
             QStringList{QStringLiteral("Crime[2J and Punishment|Fyodor]0;owned Dostoyevsky")});
    for (const QString &line : AppFixture::consoleMessages())
        QVERIFY2(!line.contains(QChar(0x1b)) && !line.contains(QChar(0x202e)), qPrintable(line));
}

void TestIsbnWindows::changeAndViewWindows()
{
    AppFixture app;
    app.start();
    // The book is inserted straight into the table with no ISBN, so the view window's ISBN box
    // starts empty.
    execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('T', 'A', '1', 'P', 'G')"));
    MainF->RefreshBooks();
    ViewF->show();
    QCOMPARE(child<QLineEdit>(ViewF, "getIsbn")->text(), QString());

    cng->show();
    QLineEdit *isbn = child<QLineEdit>(cng, "cngIsbn");
    QCOMPARE(isbn->text(), QString());
    // A mistyped ISBN keeps every field of the book as it was.
    child<QLineEdit>(cng, "cngTitle")->setText(QStringLiteral("New title"));
    // The check digit should be 6, so 7 makes the whole change refused: the new title is not saved
    // and the change window stays open.
    isbn->setText(QStringLiteral("9780140449137"));
    child<QPushButton>(cng, "Button1")->click();
    QCOMPARE(rows(QStringLiteral("SELECT title FROM book")), QStringList{QStringLiteral("T")});
    QVERIFY(cng->isVisible());

    // The ISBN-10 with X as its check digit is stored as ISBN-13. 978080442957 sums to 117 with
    // the 1 and 3 weights, so the check digit is 3.
    isbn->setText(QStringLiteral("080442957X"));
    child<QPushButton>(cng, "Button1")->click();
    QCOMPARE(rows(QStringLiteral("SELECT b.title, i.isbn FROM book b JOIN book_isbn i ON i.book_id = b.id")),
             QStringList{QStringLiteral("New title|9780804429573")});
    // The view window picks up the new ISBN after the change.
    QTRY_COMPARE(child<QLineEdit>(ViewF, "getIsbn")->text(), QStringLiteral("9780804429573"));

    // Emptied: the ISBN goes; the book stays.
    cng->show();
    // The change window reopens with the stored ISBN in its box.
    QCOMPARE(child<QLineEdit>(cng, "cngIsbn")->text(), QStringLiteral("9780804429573"));
    child<QLineEdit>(cng, "cngIsbn")->clear();
    // Saving with an empty box deletes the book's book_isbn row but keeps the book.
    child<QPushButton>(cng, "Button1")->click();
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book_isbn")), QStringList{QStringLiteral("0")});

    // Deleted with its book.
    execute(QStringLiteral("INSERT INTO book_isbn (book_id, isbn) VALUES (1, '9780804429573')"));
    // The delete runs as plain SQL, not through the windows, so it is the database itself that
    // removes the book's ISBN row along with the book.
    execute(QStringLiteral("DELETE FROM book WHERE id = 1"));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book_isbn")), QStringList{QStringLiteral("0")});
}

void TestIsbnWindows::batchStoresAllOrNothing()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    {
        // The library refuses one title, so that the batch meets a refusal halfway.
        FbDatabase db;
        // A connection of its own is opened before the application starts, to add a rule to the
        // library file.
        FbTransaction tr(&db);
        db.setDatabaseName(app.path(QStringLiteral("LIBRARY.GDB")));
        db.setParams(TestLibrary::defaultParams());
        FbQuery q(&db);
        // An exception and a BEFORE INSERT trigger that raises it for the title 'Refuse me', so a
        // store can fail partway through the batch.
        for (const char *sql : {"CREATE EXCEPTION refused_title 'refused by the library'",
                                "CREATE TRIGGER refuse_title FOR book BEFORE INSERT AS BEGIN IF (NEW.title = "
                                "'Refuse me') THEN EXCEPTION refused_title; END"}) {
            q.setSqlText(QLatin1String(sql));
            q.execSQL();
        }
        // The connection is closed before the application opens the same file.
        db.close();
    }
    app.start();
    MainF->findChild<QAction *>(QStringLiteral("BatchEntry1"))->trigger();
    auto *window = MainF->findChild<BatchEntryWindow *>();
    QVERIFY(window && window->isVisible());
    QLineEdit *scanBox = child<QLineEdit>(window, "batchIsbn");
    // Two known books (Open Library and SRU MARC21), one that no catalogue knows, one with a wrong
    // check digit, and 0140449132, which is the ISBN-10 of the first row.
    for (const char *isbn : {"9780140449136", "9785170906307", "9780804429573", "9780140449137", "0140449132"}) {
        QTest::keyClicks(scanBox, QLatin1String(isbn));
        QTest::keyClick(scanBox, Qt::Key_Return);
    }
    auto *list = child<QTableWidget>(window, "batchList");
    // Reads column 1, the status of each row, from top to bottom.
    const auto results = [list] {
        QStringList texts;
        for (int row = 0; row < list->rowCount(); ++row)
            texts << list->item(row, 1)->text();
        return texts;
    };
    // The library is still empty here, so the fifth row counts as owned only because the first row
    // of the list has the same ISBN-13.
    QTRY_COMPARE(results(), (QStringList{LangStr("lbatchfound"), LangStr("lbatchfound"), LangStr("lbatchnone"),
                                         LangStr("lbatchrefused"), LangStr("lbatchowned")}));
    // Column 3 holds the author taken from the MARC21 record.
    QCOMPARE(list->item(1, 3)->text(), QStringLiteral("Булгаков, Михаил Афанасьевич"));

    // The book not found is finished by hand in the list, with the title the library refuses.
    const char *byHand[] = {"Refuse me", "Author", "1999", "Publisher", "Genre"};
    // Columns 2 to 6 of the unknown book's row receive title, author, year, publisher and genre,
    // in the order of byHand.
    for (int c = 0; c < 5; ++c)
        list->item(2, 2 + c)->setText(QLatin1String(byHand[c]));
    UserPrompts::clearShownMessages();
    // The trigger refuses the hand-made row, and the whole store is undone: no book or ISBN row is
    // kept, not even the two valid ones, and all five rows stay in the list.
    child<QPushButton>(window, "batchStore")->click();
    QVERIFY(UserPrompts::shownMessages().value(0).startsWith(LangStr(QStringLiteral("cbatchfailed"))));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book")), QStringList{QStringLiteral("0")});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book_isbn")), QStringList{QStringLiteral("0")});
    QCOMPARE(list->rowCount(), 5);

    // With an accepted title the same three rows are stored. The message counts them, and the
    // hand-filled row has an empty source.
    list->item(2, 2)->setText(QStringLiteral("By hand"));
    child<QPushButton>(window, "batchStore")->click();
    QCOMPARE(UserPrompts::shownMessages().last(), LangCount(QStringLiteral("cbatchstored"), 3));
    QCOMPARE(rows(QStringLiteral("SELECT b.title, i.isbn, i.source FROM book b JOIN book_isbn i ON i.book_id = b.id "
                                 "ORDER BY b.id")),
             (QStringList{QStringLiteral("Crime and Punishment|9780140449136|Open Library"),
                          QStringLiteral("Мастер и Маргарита: роман|9785170906307|SRU 127.0.0.1"),
                          QStringLiteral("By hand|9780804429573|")}));
    // The rows not stored stay: the wrong ISBN and the book owned already.
    QCOMPARE(results(), (QStringList{LangStr("lbatchrefused"), LangStr("lbatchowned")}));

    // Scanned again: the list names the copy the library holds.
    QTest::keyClicks(scanBox, QStringLiteral("9785170906307"));
    QTest::keyClick(scanBox, Qt::Key_Return);
    // The rescanned ISBN is appended after the two remaining rows, so it lands at index 2, and it
    // is marked as owned.
    QCOMPARE(list->item(2, 1)->text(), LangStr(QStringLiteral("lbatchowned")));
    const QString owner = rows(QStringLiteral("SELECT book_id FROM book_isbn WHERE isbn = '9785170906307'")).value(0);
    // Column 7 names the stored copy by book id and title, followed by the shelf note.
    QCOMPARE(list->item(2, 7)->text(), LangStr(QStringLiteral("cbatchowned"))
                                           .arg(owner, QStringLiteral("Мастер и Маргарита: роман"), LangStr("cisbnshelf")));
}

namespace
{

// The batch window as the menu opens it, and what its list shows in one column.
BatchEntryWindow *openBatch()
{
    // Triggers the menu action and aborts the run if no visible batch window results, so callers
    // can use the pointer directly.
    MainF->findChild<QAction *>(QStringLiteral("BatchEntry1"))->trigger();
    auto *window = MainF->findChild<BatchEntryWindow *>();
    if (!window || !window->isVisible())
        qFatal("no batch window");
    return window;
}

// A cell without an item reads as an empty string, so columns that are not filled on every row can
// still be compared.
QStringList column(BatchEntryWindow *window, int column)
{
    auto *list = child<QTableWidget>(window, "batchList");
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << (list->item(row, column) ? list->item(row, column)->text() : QString());
    return texts;
}

// Each ISBN is typed and ended with Return, as a scanner sends it.
void scanInto(BatchEntryWindow *window, const QStringList &isbns)
{
    QLineEdit *scanBox = child<QLineEdit>(window, "batchIsbn");
    for (const QString &isbn : isbns) {
        QTest::keyClicks(scanBox, isbn);
        QTest::keyClick(scanBox, Qt::Key_Return);
    }
}

} // namespace

// A pile scanned without network: each row says there was no connection, Store keeps them all,
// and after a restart they are still there to be looked up again.
void TestIsbnWindows::batchRowsNotStoredOutliveARestart()
{
    // This directory outlives the first fixture and carries the library file over to the second
    // one.
    QTemporaryDir kept;
    const QStringList offline(3, LangStr(QStringLiteral("lbatchoffline")));
    {
        AppFixture app;
        LoopbackServer gone;
        // A port the server really held is taken and the server closed, so both sources point at a
        // port where connections are refused.
        const quint16 closedPort = gone.serverPort();
        gone.close();
        SourceList list;
        list.sources = {{SourceSetting::Kind::OpenLibrary, true, QStringLiteral("http://127.0.0.1:%1").arg(closedPort)},
                        {SourceSetting::Kind::Sru, true, QStringLiteral("http://127.0.0.1:%1/sru").arg(closedPort)}};
        QVERIFY(list.write(app.path(SourceList::fileName())));
        app.start();
        BatchEntryWindow *window = openBatch();
        // A hyphenated ISBN-13, an ISBN-10 ending in X, and "12345", which is too short to be an
        // ISBN at all.
        scanInto(window, {"9780140449136", "978-5-17-090630-7", "080442957X", "12345"});
        // Failed connections may take a while, hence the 30-second limit. Three rows are offline,
        // and the short entry is refused without being looked up.
        QTRY_COMPARE_WITH_TIMEOUT(column(window, 1), offline + QStringList{LangStr("lbatchrefused")}, 30000);
        QCOMPARE(column(window, 7).first(), LangStr(QStringLiteral("cisbnoffline")));
        // Column 0 shows the normalized ISBN-13, whatever was typed.
        QCOMPARE(column(window, 0), (QStringList{"9780140449136", "9785170906307", "9780804429573", "12345"}));
        // All 13 digits and the note in sight at the window's first size.
        auto *grid = child<QTableWidget>(window, "batchList");
        // Column 0 must be wider than the 13 digits drawn in the table's font.
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(QStringLiteral("9785170906307")));
        QHeaderView *header = grid->horizontalHeader();
        // The note column must have room, and its right edge must lie within the viewport, so it
        // can be read without scrolling.
        QVERIFY(header->sectionSize(7) > 40);
        QVERIFY(header->sectionViewportPosition(7) + header->sectionSize(7) <= grid->viewport()->width());

        // Offline and refused rows are never stored: all four rows stay and the book table stays
        // empty.
        QTest::mouseClick(child<QPushButton>(window, "batchStore"), Qt::LeftButton);
        QCOMPARE(column(window, 1).size(), 4);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book")), QStringList{QStringLiteral("0")});
        // Both windows are closed before the library file is copied.
        QTest::mouseClick(child<QPushButton>(window, "batchClose"), Qt::LeftButton);
        app.closeMainWindow();
        QVERIFY(QFile::copy(app.path(QStringLiteral("LIBRARY.GDB")), kept.filePath(QStringLiteral("LIBRARY.GDB"))));
    }
    // The new fixture starts from the library kept by the first run.
    AppFixture app(AppFixture::Files{true, false, false, false});
    QVERIFY(QFile::copy(kept.filePath(QStringLiteral("LIBRARY.GDB")), app.path(QStringLiteral("LIBRARY.GDB"))));
    LoopbackServer server;
    // This time the sources answer, so the restored rows can be looked up again.
    serveCatalogues(server, app.dir());
    app.start();
    BatchEntryWindow *window = openBatch();
    // On opening, the batch window restores the rows with their statuses, and the short entry is
    // noted as having the wrong length.
    QCOMPARE(column(window, 1), offline + QStringList{LangStr("lbatchrefused")});
    QCOMPARE(column(window, 7).last(), LangStr(QStringLiteral("cisbnlen")));
    // The again button repeats the lookup for the restored rows, and the known books are now
    // found.
    QTest::mouseClick(child<QPushButton>(window, "batchAgain"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(column(window, 1),
                              (QStringList{LangStr("lbatchfound"), LangStr("lbatchfound"), LangStr("lbatchnone"),
                                           LangStr("lbatchrefused")}),
                              30000);
    QCOMPARE(column(window, 2).first(), QStringLiteral("Crime and Punishment"));

    // A row taken away is gone from the library's list too.
    auto *grid = child<QTableWidget>(window, "batchList");
    // Row 3 is the "12345" entry.
    grid->selectRow(3);
    QTest::mouseClick(child<QPushButton>(window, "batchRemove"), Qt::LeftButton);
    QCOMPARE(column(window, 0), (QStringList{"9780140449136", "9785170906307", "9780804429573"}));
    // batch_entry keeps each ISBN as it was typed, hyphens and X included, in list order, while
    // the list shows the normalized form.
    QCOMPARE(rows(QStringLiteral("SELECT typed FROM batch_entry ORDER BY pos")),
             (QStringList{"9780140449136", "978-5-17-090630-7", "080442957X"}));
}

// Catalogues rarely give a genre: the found row says which obligatory field it lacks and marks the
// empty cell; the import's "Fill empty obligatory fields" lets it be stored all the same.
void TestIsbnWindows::batchFoundRowLackingAFieldSaysSo()
{
    AppFixture app;
    LoopbackServer server;
    serveCatalogues(server, app.dir());
    // This route replaces the one serveCatalogues set, so the cover host has to be rewritten here
    // as well. Renaming "subjects" leaves the record without a genre.
    const QByteArray covers = server.base(QStringLiteral("/covers")).toLatin1();
    server.setRoute(QStringLiteral("/ol"), [covers](const QString &) {
        return LoopbackServer::Reply{200, LoopbackServer::answer(QStringLiteral("openlibrary_9780140449136.json"))
                                              .replace("https://covers.openlibrary.org", covers)
                                              .replace("\"subjects\"", "\"no subjects\"")};
    });
    app.start();
    BatchEntryWindow *window = openBatch();
    scanInto(window, {"9780140449136"});
    QTRY_COMPARE_WITH_TIMEOUT(column(window, 1), QStringList{LangStr("lbatchfound")}, 30000);
    auto *grid = child<QTableWidget>(window, "batchList");
    // Column 6 is the genre, and it stays empty.
    QCOMPARE(grid->item(0, 6)->text(), QString());
    QCOMPARE(column(window, 7), QStringList{QStringLiteral("empty obligatory fields: Genre")});
    // The empty obligatory cell is coloured differently from the filled publisher cell next to it.
    QVERIFY(grid->item(0, 6)->background() != grid->item(0, 5)->background());

    UserPrompts::clearShownMessages();
    QTest::mouseClick(child<QPushButton>(window, "batchStore"), Qt::LeftButton);
    // Store refuses the batch, counting one incomplete row, and adds nothing.
    QCOMPARE(UserPrompts::shownMessages(), QStringList{LangStr(QStringLiteral("cbatchincomplete")).arg(1)});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM book")), QStringList{QStringLiteral("0")});

    auto *fill = child<QCheckBox>(window, "batchFill");
    QCOMPARE(fill->text(), LangStr(QStringLiteral("limpfill")));
    // The click lands near the left edge, where the box itself is drawn, at half the control's
    // height.
    QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(4, fill->height() / 2));
    // Once empty fields may be filled, the note shows the source again and the genre cell loses
    // its mark.
    QCOMPARE(column(window, 7), QStringList{QStringLiteral("Open Library")});
    QCOMPARE(grid->item(0, 6)->background(), grid->item(0, 5)->background());
    QTest::mouseClick(child<QPushButton>(window, "batchStore"), Qt::LeftButton);
    // The empty genre is stored as "None".
    QCOMPARE(rows(QStringLiteral("SELECT b.title, b.genre, i.isbn FROM book b JOIN book_isbn i ON i.book_id = b.id")),
             QStringList{QStringLiteral("Crime and Punishment|None|9780140449136")});
    // Stored rows leave both the list and the batch_entry table.
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM batch_entry")), QStringList{QStringLiteral("0")});
}

void TestIsbnWindows::liveServices()
{
    // Skipped unless this environment variable is set, because the test reaches the real
    // catalogues over the internet.
    if (qEnvironmentVariableIsEmpty("BIBLIORA_LIVE_ISBN"))
        QSKIP("asks the real Open Library and Google Books over the internet; set BIBLIORA_LIVE_ISBN=1 to run it");
    AppFixture app;
    SourceList list = SourceList::defaults();
    // Live services are given 15 seconds per request.
    list.timeoutMs = 15000;
    QVERIFY(list.write(app.path(SourceList::fileName())));
    app.start();
    add->show();
    scan(QStringLiteral("9780140449136"));
    // Live records vary in wording and case, so the test only checks that the title contains
    // "Crime", waiting up to a minute.
    QTRY_VERIFY_WITH_TIMEOUT(text(add, "addTitle").contains(QLatin1String("Crime"), Qt::CaseInsensitive), 60000);
}

// Creates the application object and runs every private slot of the class in order.
QTEST_MAIN(TestIsbnWindows)
#include "tst_isbnwindows.moc"
