// Engine jobs: the input files written, the engine started in the program
// folder, and on the timer's tick the result loaded, the transfer files wiped
// and the result handed to the clipboard. Jobs run the real built engine in a
// temporary program folder.

#include "job/job_runner.h"
#include "platform_files.h"
#include "test_support.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

using namespace quillmark::frontend;
using quillmark::EngineMode;
using namespace quillmark::frontend::test;

namespace {

// Bounds only the waits for a really launched engine. Waits that follow a tick use the default
// time of QTRY_COMPARE instead.
constexpr int kEngineTimeout = 20000; // ms; a generous bound, not a speed claim

// These names are compared with kEmptyLine after a job to show that it was reset. A test that puts
// a folder in the place of one of them has to leave that name out.
const char* const kTransferFiles[] = {"key.ect", "data.ect", "message.ect"};

// The system clipboard outlives a single test, unlike the window. Tests that expect it unchanged
// therefore first put a known text on it.
QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Each test builds its own WindowFixture, so windows and program folders are not shared between
// tests or data rows. Tests either launch the built engine or write message.ect by hand after the
// start, which lets them choose exact bytes and timing.
class EngineJobTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this once before the first test. A QLocale made without a name then follows the
    // C locale, whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void realJob_data();
    void realJob();
    void theDelayAloneFinishesTheJob();
    void inputFilesAsWritten();
    void inputFilesAreOwnerOnly();
    void encodeKeepsTheOldResultUntilTheTickDecodeEmptiesIt();
    void richTextResultIsShownFormatted();
    void plainResultAfterRichTextIsUnformatted();
    void resultLongerThanAPiece_data();
    void resultLongerThanAPiece();
    void wrongKeyIsSaid_data();
    void wrongKeyIsSaid();
    void busyClipboard_data();
    void busyClipboard();
    void folderNotWritableSaidAtStart();
    void engineMissing();
    void resultFileUnloadable_data();
    void resultFileUnloadable();
    void transferFileNotWritable_data();
    void transferFileNotWritable();
    void clipboardUntouchedWithoutAutoclip();
    void endOfJobRetriedOnlyAfterTheFilesWereDone_data();
    void endOfJobRetriedOnlyAfterTheFilesWereDone();
};

// The message column holds the exact bytes expected in the file, the shown column the text
// expected in the box, where CR LF has become a single line feed. Each encoded number is a
// character's value times the key's digest: with "k", A is 65 * 171 = 11115, B is 66 * 171 = 11286
// and the closing line end is 10 * 171 = 1710.
void EngineJobTest::realJob_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");

    // Key "k" (107) has the digest 107 + 64 = 171; "a b" has 32 * 4 + 227 = 355.
    QTest::newRow("encode two letters") << "encode"
                                        << "AB"
                                        << "k" << QByteArray("11115 11286 1710 ") << "11115 11286 1710 ";
    // An empty box still yields one number, for the line end that closes the text: 10 * 171 =
    // 1710.
    QTest::newRow("encode an empty box") << "encode"
                                         << ""
                                         << "k" << QByteArray("1710 ") << "1710 ";
    // The blank counts in the key: 32 * 4 + 97 + 32 + 98 = 355. The line break inside the text
    // gives 10 * 355 = 3550, the same number as the one that closes it.
    QTest::newRow("encode two lines, key with a blank")
        << "encode"
        << "A\nB"
        << "a b" << QByteArray("23075 3550 23430 3550 ") << "23075 3550 23430 3550 ";
    // The character is the byte 0xE9 in Windows-1252 and counts as a signed value, 233 - 256 =
    // -23, so its number is -23 * 171 = -3933.
    QTest::newRow("encode a high character") << "encode"
                                             << "\u00e9"
                                             << "k" << QByteArray("-3933 1710 ") << "-3933 1710 ";
    // The way back: 1710 / 171 = 10 is the line end, which stands in the file as CR LF and in the
    // box as one line feed.
    QTest::newRow("decode two letters") << "decode"
                                        << "11115 11286 1710"
                                        << "k" << QByteArray("AB\r\n") << "AB\n";
    // -3933 / 171 = -23 is the byte 0xE9 again. The input has no number for a line end, so the
    // result ends without one.
    QTest::newRow("decode a high character") << "decode"
                                             << "-3933"
                                             << "k" << QByteArray("\xe9") << "\u00e9";
    // The key field takes a pasted key's first line (the engine itself would
    // read a lone CR as part of the key), and shows what it cannot hold as the
    // '?' the engine gets: "??" has the digest 32 + 2 * (63 + 32) = 222.
    QTest::newRow("encode with a pasted key of two lines, a lone CR between")
        << "encode"
        << "AB"
        << "k\rsecond line" << QByteArray("11115 11286 1710 ") << "11115 11286 1710 ";
    QTest::newRow("encode with a Cyrillic key")
        << "encode"
        << "AB" << u"\u0436\u0436"_qs << QByteArray("14430 14652 2220 ") << "14430 14652 2220 ";
    // An error code is an ordinary result to the window: it is loaded, shown and copied like any
    // other text.
    QTest::newRow("encode without a key") << "encode"
                                          << "AB"
                                          << "" << QByteArray("#error4\r\n") << "#error4\n";
    QTest::newRow("decode a word") << "decode"
                                   << "hello"
                                   << "k" << QByteArray("#error3\r\n") << "#error3\n";
}

// Takes one job through its whole course with the real engine: start, wait for the file, tick,
// then check the box, both copies of the result, the focus and the reset files.
void EngineJobTest::realJob()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);

    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    // Needed for the engine to run at all here. Tests that leave it unset write message.ect
    // themselves.
    fixture.platform.launch = true;
    MainWindow& window = fixture.open();
    // Without this the clipboard would keep its old content, as clipboardUntouchedWithoutAutoclip
    // shows, and the comparison with it below would fail.
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture, mode == u"decode" ? EngineMode::Decode : EngineMode::Encode);
    job.type(text, key);

    job.start();
    // The button is disabled for as long as the job runs, so its return to enabled is what the
    // tests wait for as the sign that the job has ended.
    QCOMPARE(job.button()->isEnabled(), false);
    // Compares the whole content, so a half-written file only prolongs the wait. It has to come
    // before the tick, because ending the job resets message.ect and the engine's bytes could no
    // longer be seen.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.folder.read(QStringLiteral("message.ect")), message, kEngineTimeout);
    job.tick();
    QTRY_COMPARE(job.button()->isEnabled(), true);

    auto* text1 = fixture.child<QTextEdit>("Text1");
    QCOMPARE(text1->toPlainText(), shown);
    QCOMPARE(clipCopy(fixture), shown);
    QCOMPARE(clipboardText(), shown);
    QCOMPARE(job.timer()->isActive(), false);
    QCOMPARE(QApplication::focusWidget(), text1);
    // The whole result must be selected. Only the lengths are compared, because selectedText()
    // gives a paragraph separator, U+2029, where toPlainText() gives a line feed.
    QCOMPARE(text1->textCursor().selectedText().size(), shown.size());
    for (const char* file : kTransferFiles)
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

// Does without JobDriver: a real click starts the job and nothing calls tick(), so only the
// window's own timer can bring it to an end.
void EngineJobTest::theDelayAloneFinishesTheJob()
{
    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    fixture.platform.launch = true;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setPlainText(QStringLiteral("A"));
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    auto* button = fixture.child<QPushButton>("Command2");
    QTest::mouseClick(button, Qt::LeftButton);
    // Checks the delay itself. The wait below would pass with a much shorter or longer interval
    // too.
    QCOMPARE(fixture.child<QTimer>("te")->interval(), 1000);

    QTRY_COMPARE_WITH_TIMEOUT(button->isEnabled(), true, kEngineTimeout);
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), false);
    for (const char* file : kTransferFiles)
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

// Checks what the engine would be given, and how it would be started, without launching it. The
// files still hold the input because no tick follows.
void EngineJobTest::inputFilesAsWritten()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    // Windows-1252 both ways; what it cannot hold becomes '?'.
    job.type(QStringLiteral("\u00e9\u20ac\nx\u2713 "), QStringLiteral(" k\u00e9 "));
    job.start();

    // The accented letter becomes E9, the euro sign 80, the line feed CR LF and the check mark a
    // question mark. The blank at the end of the text is kept, and a CR LF closes it.
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), QByteArray("\xe9\x80\r\nx? \r\n"));
    // The blanks around the key are part of it and must reach the file, since each of them would
    // change the digest. The key stands on the second line, also closed by CR LF.
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), QByteArray(" 1 \r\n k\xe9 \r\n"));
    // Comparing with a list of one also proves that a single job starts the engine exactly once.
    QCOMPARE(fixture.platform.startedPrograms, QStringList{window.enginePath()});
    QCOMPARE(fixture.platform.workingFolders, QStringList{QDir(fixture.folder.path()).absolutePath()});
    QCOMPARE(QFileInfo(window.enginePath()).fileName(), QString::fromLatin1(quillmark::kEngineFileName));
    QCOMPARE(QFileInfo(window.enginePath()).absolutePath(), QDir(fixture.folder.path()).absolutePath());
    QCOMPARE(job.timer()->isActive(), true);
}

// The access must be narrowed even where the files exist already with wider access, so the test
// opens them to everyone before the job writes them.
void EngineJobTest::inputFilesAreOwnerOnly()
{
    using quillmark::testing::accessOf;
    using quillmark::testing::isOwnerOnly;
    WindowFixture fixture;
    fixture.open();
    const auto path = [&fixture](const char* file) {
        return QFileInfo(fixture.folder.filePath(QString::fromLatin1(file))).filesystemFilePath();
    };
    for (const char* file : {"key.ect", "data.ect"}) {
        QVERIFY(quillmark::testing::shareWithEveryone(path(file)));
        // Proves that the sharing took effect. If it had not, the check after the job would pass
        // without showing anything about the job.
        QVERIFY(!isOwnerOnly(path(file)));
    }
    JobDriver job(fixture);
    job.type(QStringLiteral("text"), QStringLiteral("secret"));
    job.start();

    for (const char* file : {"key.ect", "data.ect"})
        QVERIFY2(isOwnerOnly(path(file)), accessOf(path(file)).c_str());
}

// The two modes treat the old result differently at the start: encoding leaves it in the box until
// the new one is loaded, decoding empties the box at once.
void EngineJobTest::encodeKeepsTheOldResultUntilTheTickDecodeEmptiesIt()
{
    WindowFixture fixture;
    fixture.open();
    auto* text1 = fixture.child<QTextEdit>("Text1");
    {
        JobDriver job(fixture, EngineMode::Encode);
        text1->setPlainText(QStringLiteral("previous"));
        job.start();
        QCOMPARE(text1->toPlainText(), QStringLiteral("previous"));
        // Takes the place of the engine's output. It is written after the start and before the
        // tick, when the window reads it.
        QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "12 34 "));
        job.tick();
        QTRY_COMPARE(job.button()->isEnabled(), true);
        QCOMPARE(text1->toPlainText(), QStringLiteral("12 34 "));
    }
    {
        // The first job has ended by now, which the enabled button showed. This second one is only
        // started, since the emptied box can be seen before any tick.
        JobDriver job(fixture, EngineMode::Decode);
        text1->setPlainText(QStringLiteral("previous"));
        job.start();
        QCOMPARE(text1->toPlainText(), QString());
    }
}

// Rich text is recognised in the result and shown with its formatting, while characters that look
// like HTML in it must stay literal text.
void EngineJobTest::richTextResultIsShownFormatted()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "{\\rtf1\\ansi {\\b bold} plain <b>&amp;\\par}"));
    job.tick();
    QTRY_COMPARE(job.button()->isEnabled(), true);

    auto* text1 = fixture.child<QTextEdit>("Text1");
    // Trimming drops the paragraph end that \par leaves. The tag and the entity are still there,
    // so the text did not pass through an HTML reader.
    QCOMPARE(text1->toPlainText().trimmed(), QStringLiteral("bold plain <b>&amp;"));
    // Both copies take the plain text of the box, not the rich text source that was in the file.
    QCOMPARE(clipboardText(), text1->toPlainText());
    QCOMPARE(clipCopy(fixture), text1->toPlainText());
    QTextCursor cursor(text1->document());
    // charFormat() describes the character before the cursor, so position 1 is the "b" of "bold".
    // Position 8 below is the "a" of "plain", past the end of the bold group.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(8);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
}

// A plain result keeps nothing of the rich text the box showed before it: its lines
// are the box's paragraphs, in the box's own look.
void EngineJobTest::plainResultAfterRichTextIsUnformatted()
{
    // Both jobs run in the same window and box. With a new window for the second, no earlier
    // format could be carried over.
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "{\\rtf1\\ansi {\\b bold}\\par}"));
    QVERIFY(job.finish());
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "plain\r\nlines\r\n"));
    QVERIFY(job.finish());

    const QTextDocument& document = *fixture.child<QTextEdit>("Text1")->document();
    QCOMPARE(document.toPlainText(), QStringLiteral("plain\nlines\n"));
    // The text ends in a line feed, so an empty third block follows "plain" and "lines".
    QCOMPARE(document.blockCount(), 3);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The block's own format is checked besides its fragments, because the empty last block
        // has no fragments and could keep the old weight unnoticed.
        QCOMPARE(block.charFormat().fontWeight(), QTextCharFormat().fontWeight());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            QCOMPARE(fragment.fragment().charFormat().font().bold(), false);
    }
}

// The result file is read and decoded 64 KiB at a time: a line end split
// between two pieces is one, and rich text is seen as such from its first piece.
void EngineJobTest::resultLongerThanAPiece_data()
{
    // Has to match the size of the pieces in which the window reads the file. With another value
    // the line ends would no longer fall on a boundary and the rows would test nothing special.
    constexpr qsizetype kPiece = 65536;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    // One byte short of a piece, so that the CR appended to it is the last byte of the first piece
    // and whatever follows begins the second.
    const QByteArray line(kPiece - 1, 'x');
    QTest::newRow("CR LF across two pieces") << line + "\r\ny\r\n" << QString(line) + QStringLiteral("\ny\n") << false;
    // Here the two characters are separate line ends. Joining them because they meet at a boundary
    // would lose the empty line between.
    QTest::newRow("CR ending a piece, CR beginning the next")
        << line + "\r\ry" << QString(line) + QStringLiteral("\n\ny") << false;
    // No CR ended the first piece, so this LF is a line end of its own and must not be swallowed
    // as the second half of a pair.
    QTest::newRow("LF beginning the second piece")
        << QByteArray(kPiece, 'z') + "\nq" << QString(QByteArray(kPiece, 'z')) + QStringLiteral("\nq") << false;
    // The opening takes 12 bytes and the letters 131072, so the bold "b" lies past byte 131072, in
    // the third piece. Its weight shows that the format is still followed there.
    QTest::newRow("rich text over three pieces") << "{\\rtf1\\ansi " + QByteArray(2 * kPiece, 'a') + "{\\b b}\\par}"
                                                 << QString(QByteArray(2 * kPiece, 'a')) + u'b' << true;
}

void EngineJobTest::resultLongerThanAPiece()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(bool, rich);
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), file));
    QVERIFY(job.finish());
    const QString shown = clipCopy(fixture);
    // Only rich text is trimmed, because of the paragraph end from \par. In plain text the line
    // ends at the close are part of what is tested.
    QCOMPARE(rich ? shown.trimmed() : shown, text);
    // The format of the result's last character.
    QTextCursor cursor(fixture.child<QTextEdit>("Text1")->document());
    // The cursor stands just behind the last expected character, whose format charFormat() then
    // gives. In the rich row that is the bold "b", after 131072 letters of normal weight.
    cursor.setPosition(static_cast<int>(text.size()));
    QCOMPARE(cursor.charFormat().fontWeight() == QFont::Bold, rich);
}

// The notice depends on whether the numbers fit the key, not on how the decoded text looks.
void EngineJobTest::wrongKeyIsSaid_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("said");

    // "k": digest 32 * 2 + 107 = 171; "kk": 310. A hundred "z": 32 * 101 + 122 * 100 =
    // 15432, whose product with "B" (66), 1018512, is written rounded and
    // reads back as 1018510, which decodes to "A": still this key's number.
    const QString longKey(100, u'z');
    QTest::newRow("the key that made them") << "11115 11286 "
                                            << "k"
                                            << "AB" << false;
    QTest::newRow("the key that made them, written rounded") << "1.01851e+006 " << longKey << "A" << false;
    // With the digest 310, 11115 / 310 is 35.9 and 11286 / 310 is 36.4. Cut to whole numbers they
    // are 35 and 36, the characters "#" and "$", but neither division comes out even.
    QTest::newRow("another key") << "11115 11286 "
                                 << "kk"
                                 << "#$" << true;
    // 11287 is 66 * 171 + 1. It still decodes to "B", so the text looks right and only the
    // remainder tells that the number does not belong to this key.
    QTest::newRow("a number no character makes with the key") << "11115 11287 "
                                                              << "k"
                                                              << "AB" << true;
    QTest::newRow("no numbers at all: the engine says so itself") << "hello"
                                                                  << "k"
                                                                  << "#error3\n"
                                                                  << false;
}

void EngineJobTest::wrongKeyIsSaid()
{
    QFETCH(QString, numbers);
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(bool, said);

    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    fixture.platform.launch = true;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    job.type(numbers, key);
    job.start();
    // Waits for anything but the empty line that a reset file holds. The rows give the text shown,
    // not the file's bytes, so there is no exact content to wait for as in realJob.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.folder.read(QStringLiteral("message.ect")) != kEmptyLine, kEngineTimeout);
    QVERIFY(job.finish());

    // The result is shown as the engine gave it, either way.
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), shown);
    // Compared with the expected flag, so that the rows with a fitting key also prove that no such
    // notice appears.
    QCOMPARE(noticeText(fixture).startsWith(QStringLiteral("These numbers were not made with this key")), said);
}

// The clipboard column is what it holds once the window has stopped trying: the result, or
// "before" if the result never reached it.
void EngineJobTest::busyClipboard_data()
{
    QTest::addColumn<int>("freedAfter"); // ms; never where negative
    QTest::addColumn<bool>("clearedMeanwhile");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("said");

    QTest::newRow("freed a moment later") << 400 << false << "1710 " << false;
    QTest::newRow("held throughout") << -1 << false << "before" << true;
    // The clipboard becomes free in time, as in the first row, but clearing the window must call
    // off the copy still pending. Nothing is said, since the user no longer wants that result.
    QTest::newRow("Clear All meanwhile: the result stays off it") << 400 << true << "before" << false;
}

void EngineJobTest::busyClipboard()
{
    QFETCH(int, freedAfter);
    QFETCH(bool, clearedMeanwhile);
    QFETCH(QString, clipboard);
    QFETCH(bool, said);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    JobDriver job(fixture);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
    // Set after the start and before the end of the job, so that the first attempt to copy the
    // result already meets a busy clipboard.
    fixture.platform.clipboardBusy = true;
    // The job ends at once all the same: the window does not wait on the clipboard.
    QVERIFY(job.finish());
    QCOMPARE(clipCopy(fixture), QStringLiteral("1710 "));
    if (clearedMeanwhile)
        QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
    // The callback refers to the fixture, so it has to fire before the test returns. The wait
    // below lasts at least 500 ms, which covers the 400 of the rows; a longer delay in a new row
    // would need a longer wait.
    if (freedAfter >= 0)
        QTimer::singleShot(freedAfter, [&fixture] { fixture.platform.clipboardBusy = false; });

    // Longer than the window tries for.
    QTest::qWait(JobRunner::kClipboardTries * JobRunner::kClipboardRetryInterval + 500);
    QCOMPARE(clipboardText(), clipboard);
    QCOMPARE(noticeText(fixture).startsWith(QStringLiteral("The result is in the lower box but not on the clipboard")),
        said);
}

void EngineJobTest::folderNotWritableSaidAtStart()
{
    // A transfer file's name taken by a folder stands for a folder the user
    // cannot write (which root, running the tests, always can).
    WindowFixture fixture;
    // Made before the window opens, while the name is still free. Opening the window creates the
    // transfer files, and mkdir would then fail.
    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("key.ect")));
    fixture.open();
    const QString notWritable = QStringLiteral(
        "The program folder cannot be written, so no job can run: move the program to a folder of your own.");
    QCOMPARE(noticeText(fixture), notWritable);
    // Said until a job's files could be written there.
    QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
    // Clear All leaves this notice standing, because its cause is still there.
    QCOMPARE(noticeText(fixture), notWritable);
    QVERIFY(QDir(fixture.folder.path()).rmdir(QStringLiteral("key.ect")));
    JobDriver job(fixture);
    // Once the obstacle is gone, the start of a job writes its files and so takes the notice away.
    // No restart of the window is needed.
    job.start();
    QCOMPARE(noticeText(fixture), QString());
}

// The engine is not added to the folder, so the start itself fails and the job has to be undone
// within it.
void EngineJobTest::engineMissing()
{
    WindowFixture fixture;
    fixture.platform.launch = true; // there is nothing to launch
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    JobDriver job(fixture);
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous"));
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    job.start();

    // The job ends where it stands, says why, and leaves no key on the disk;
    // nothing stale is handed on as its result.
    QCOMPARE(job.button()->isEnabled(), true);
    QCOMPARE(job.timer()->isActive(), false);
    QCOMPARE(noticeText(fixture),
        QStringLiteral("The engine could not be started: %1 belongs in the program folder, beside this program.")
            .arg(QString::fromLatin1(quillmark::kEngineFileName)));
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("previous"));
    QCOMPARE(clipboardText(), QStringLiteral("before"));
    for (const char* file : kTransferFiles)
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

// The shown column follows from the mode: decoding has emptied the box at the start, encoding has
// left "previous" in it. A failed load changes neither.
void EngineJobTest::resultFileUnloadable_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notice");

    QTest::newRow("a folder, encode keeps the old result")
        << "encode"
        << "folder"
        << "previous"
        << "The result could not be read: message.ect is not a plain file. Start the job again.";
    QTest::newRow("a folder, decode stays empty")
        << "decode"
        << "folder"
        << ""
        << "The result could not be read: message.ect is not a plain file. Start the job again.";
    QTest::newRow("larger than the largest result") << "encode"
                                                    << "huge"
                                                    << "previous"
                                                    << "The result could not be read: it is larger than 256 MiB.";
    QTest::newRow("none") << "encode"
                          << "missing"
                          << "previous"
                          << "The result could not be read: the engine left no message.ect.";
}

void EngineJobTest::resultFileUnloadable()
{
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QFETCH(QString, notice);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture, mode == u"decode" ? EngineMode::Decode : EngineMode::Encode);
    // Set before the start, so that decoding has something to empty and encoding something to
    // keep.
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous"));
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    job.start();
    const QString message = fixture.folder.filePath(QStringLiteral("message.ect"));
    // Needed in every row: a folder cannot take a name that a file holds, and the "missing" row is
    // done with this step alone.
    QVERIFY(QFile::remove(message));
    if (file == u"folder") {
        QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("message.ect")));
    } else if (file == u"huge") {
        // Sparse: nothing of it is written.
        QFile huge(message);
        // 256 * 2^20 + 1 = 268435457 bytes, the smallest size above the limit, so a limit off by
        // one byte would show. The file is closed at the end of this branch, before the tick makes
        // the window read it.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64{256} << 20) + 1));
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    job.tick();
    QTRY_COMPARE(job.button()->isEnabled(), true);

    // Said, and nothing the box held before is handed on as the result.
    QCOMPARE(noticeText(fixture), notice);
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), shown);
    QCOMPARE(clipboardText(), QStringLiteral("before"));
    // Textclip got nothing in this new window, so an empty copy shows that neither the old text of
    // the box nor part of the file was handed on.
    QCOMPARE(clipCopy(fixture), QString());
    QCOMPARE(job.timer()->isActive(), false);
    // The key and the text are wiped all the same.
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), kEmptyLine);
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), kEmptyLine);
}

// Each input file is blocked in turn, so that the other one's reset is checked both for the key
// and for the text.
void EngineJobTest::transferFileNotWritable_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addRow("data.ect") << "data.ect";
    QTest::addRow("key.ect") << "key.ect";
}

void EngineJobTest::transferFileNotWritable()
{
    QFETCH(QString, blocked);

    WindowFixture fixture;
    // With an engine present and allowed to launch, the empty list of started programs below can
    // only come from the blocked file.
    QVERIFY(fixture.folder.addEngine());
    fixture.platform.launch = true;
    fixture.open();
    // Done after the window has opened, so the folder could still be written at that time and the
    // failure first appears when the job starts.
    QVERIFY(QFile::remove(fixture.folder.filePath(blocked)));
    QVERIFY(QDir(fixture.folder.path()).mkdir(blocked));
    JobDriver job(fixture);
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous"));
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    job.start();

    // The engine is not started on input it cannot have; the other input
    // file, the key's or the text's, is wiped at once.
    QCOMPARE(fixture.platform.startedPrograms, QStringList());
    QCOMPARE(job.button()->isEnabled(), true);
    QCOMPARE(noticeText(fixture),
        QStringLiteral("The job could not start: its files cannot be written in the program folder. "
                       "Move the program to a folder of your own."));
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("previous"));
    QCOMPARE(QFileInfo(fixture.folder.filePath(blocked)).isDir(), true);
    for (const char* file : kTransferFiles) {
        // The blocked name is a folder and has no content to compare.
        if (blocked != QLatin1String(file))
            QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
    }
}

// The counterpart of the tests that trigger autoclip: the result reaches the box and Textclip as
// usual, and only the clipboard is left alone.
void EngineJobTest::clipboardUntouchedWithoutAutoclip()
{
    WindowFixture fixture;
    fixture.open();
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    JobDriver job(fixture);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
    job.tick();
    QTRY_COMPARE(job.button()->isEnabled(), true);

    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("1710 "));
    QCOMPARE(clipCopy(fixture), QStringLiteral("1710 "));
    QCOMPARE(clipboardText(), QStringLiteral("untouched"));
}

void EngineJobTest::endOfJobRetriedOnlyAfterTheFilesWereDone_data()
{
    QTest::addColumn<bool>("focusable");
    QTest::addColumn<bool>("loadable");
    QTest::addColumn<int>("clipboardWrites");

    // The end of a job (the clipboard copy, the button, the focus, the timer)
    // runs a second time only when it failed after the result was loaded and
    // all three files were reset; a result that could not be loaded is never
    // handed on.
    QTest::newRow("nothing fails") << true << true << 1;
    // The first run copies the result and then fails at the focus. The files are done by then, so
    // the end runs once more and copies again, which makes two writes.
    QTest::newRow("focus impossible, the files reset") << false << true << 2;
    // The focus is impossible here too, but without a loaded result the end is not repeated and
    // nothing may be copied, so there are no writes.
    QTest::newRow("focus impossible, message.ect unloadable") << false << false << 0;
}

void EngineJobTest::endOfJobRetriedOnlyAfterTheFilesWereDone()
{
    QFETCH(bool, focusable);
    QFETCH(bool, loadable);
    QFETCH(int, clipboardWrites);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture);
    job.start();
    if (loadable) {
        QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
    } else {
        QVERIFY(QFile::remove(fixture.folder.filePath(QStringLiteral("message.ect"))));
        QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("message.ect")));
    }
    auto* text1 = fixture.child<QTextEdit>("Text1");
    text1->setPlainText(QStringLiteral("previous"));
    // A disabled widget cannot take the keyboard focus in Qt, which makes the step that gives
    // Text1 the focus fail.
    text1->setEnabled(focusable);
    const QString shown = loadable ? QStringLiteral("1710 ") : QStringLiteral("previous");

    QClipboard* clipboard = QGuiApplication::clipboard();
    // Set before the signal is connected, so that the test's own write is not meant to be among
    // the recorded ones.
    clipboard->setText(QStringLiteral("before"));
    QStringList seen;
    QObject recorder; // disconnects before `seen` goes
    QObject::connect(clipboard, &QClipboard::dataChanged, &recorder, [&] { seen << clipboard->text(); });
    job.tick();
    QTRY_COMPARE(job.button()->isEnabled(), true);

    // Each copy clears the clipboard, then puts the text on it.
    QStringList expected;
    // Two entries for each write, the empty text and then the result. For two writes the list is
    // "", "1710 ", "", "1710 ", and for none it stays empty, so even a mere clearing of the
    // clipboard would be noticed.
    for (int i = 0; i < clipboardWrites; ++i)
        expected << QString() << shown;
    QCOMPARE(seen, expected);
    // Holds in the failing rows too: an end that could not set the focus must not leave the timer
    // running.
    QCOMPARE(job.timer()->isActive(), false);
    // The key is wiped either way.
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), kEmptyLine);
}

QTEST_MAIN(EngineJobTest)
#include "engine_job_test.moc"
