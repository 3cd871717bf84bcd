// Large and unusual results: whole and exact in Textclip and on the
// clipboard as soon as the job ends, shown in the box without holding up the
// window, copied from the box by hand as they are, and replaced whole by the
// next job's result.

#include "platform/clipboard.h"
#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"
#include "test_support.h"

#include <QAction>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using namespace quillmark;
using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

const char* const kTransferFiles[] = {"key.ect", "data.ect", "message.ect"};

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// A result of numbers as the engine writes it: one line, each number followed by a blank.
QByteArray numbersResult(qsizetype size)
{
    QByteArray result;
    result.reserve(size + 8);
    for (qint64 i = 0; result.size() < size; ++i)
        result.append(QByteArray::number(11115 + (i * 7919) % 90000 - 45000)).append(' ');
    return result;
}

// Decoded text as the engine writes it: CR LF lines of words, a few of them long.
QByteArray textResult(qsizetype size)
{
    QByteArray result;
    result.reserve(size + 100);
    for (int line = 0; result.size() < size; ++line) {
        const int words = line % 97 == 0 ? 2000 : line % 11;
        for (int word = 0; word < words; ++word)
            result.append(word % 3 == 0 ? "quill " : "message ");
        result.append("\r\n");
    }
    return result;
}

// A rich-text result long enough to come into the box in many parts.
QByteArray longRichText()
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int paragraph = 0; paragraph < 4000; ++paragraph)
        rtf += "{\\b Paragraph} " + QByteArray::number(paragraph) + " of a long formatted result\\par\r\n";
    rtf += '}';
    return rtf;
}

// The text a box holds, its paragraph and line separators as line ends and
// every other character as it is.
QString rawText(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), u'\n').replace(QChar(QChar::LineSeparator), u'\n');
    return text;
}

// Runs the item `name` ("select-all", "edit-copy") of the box's own context menu.
void runContextItem(QTextEdit* box, const char* name)
{
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    auto* item = menu->findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY(item != nullptr);
    QVERIFY(item->isEnabled());
    item->trigger();
}

} // namespace

class LargeResultTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void largeResultArrivesWhole_data();
    void largeResultArrivesWhole();
    void keysWhileTheBoxFills();
    void resultCharactersHandedOnExactly_data();
    void resultCharactersHandedOnExactly();
    void handCopyIsTheResultsOwnText_data();
    void handCopyIsTheResultsOwnText();
    void tallResultDoesNotHangTheWindow();
    void jobStartedWhileALargeResultIsShown_data();
    void jobStartedWhileALargeResultIsShown();
    void windowUsedWhileTheResultIsRead_data();
    void windowUsedWhileTheResultIsRead();
    void longRichTextComesInParts_data();
    void longRichTextComesInParts();
    void windowGoesWhileRichTextComes();
};

void LargeResultTest::largeResultArrivesWhole_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("exact");

    const QByteArray numbers = numbersResult(6'000'000);
    const QByteArray text = textResult(6'000'000);
    QTest::newRow("numbers, 6 MB in one line") << "encode" << numbers << QString::fromLatin1(numbers);
    QTest::newRow("text, 6 MB of lines") << "decode" << text
                                         << QString::fromLatin1(text).replace(QStringLiteral("\r\n"), u"\n"_qs);
}

// The whole result reaches Textclip and the clipboard when the job ends, after
// the transfer files are wiped; the box shows the whole of it in the end.
void LargeResultTest::largeResultArrivesWhole()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, result);
    QFETCH(QString, exact);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture, mode == u"decode" ? EngineMode::Decode : EngineMode::Encode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());

    QCOMPARE(clipboardText().size(), exact.size());
    QVERIFY(clipboardText() == exact);
    QVERIFY(clipCopy(fixture) == exact);
    for (const char* file : kTransferFiles)
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
    QCOMPARE(job.timer()->isActive(), false);

    // The box may show a long line's blanks as line ends; every character is there.
    auto* text1 = fixture.child<QTextEdit>("Text1");
    QTRY_COMPARE_WITH_TIMEOUT(text1->document()->characterCount() - 1, exact.size(), 60000);
    QString shown = text1->toPlainText();
    if (!exact.contains(u'\n'))
        shown.replace(u'\n', u' ');
    QVERIFY(shown == exact);
    QCOMPARE(text1->textCursor().selectedText().size(), exact.size());
}

// Keys pressed in the lower box while a long result fills it are refused,
// and said: the whole result comes in all the same, and once it is in, the
// box takes edits again.
void LargeResultTest::keysWhileTheBoxFills()
{
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Encode);
    job.start();
    const QByteArray result = numbersResult(4'000'000);
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());
    auto* text1 = fixture.child<QTextEdit>("Text1");
    QVERIFY(text1->document()->characterCount() - 1 < result.size());
    text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(text1, QStringLiteral("x"));
    QTest::keyClick(text1, Qt::Key_Backspace);
    QTest::keyClick(text1, Qt::Key_Backspace);
    QCOMPARE(noticeText(fixture),
        QStringLiteral("The result is still coming in: the lower box takes edits once all of it is in."));

    QTRY_COMPARE_WITH_TIMEOUT(text1->document()->characterCount() - 1, result.size(), 60000);
    QVERIFY(text1->toPlainText().replace(u'\n', u' ') == QString::fromLatin1(result));
    QTRY_COMPARE(text1->isReadOnly(), false);
    text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(text1, QStringLiteral("x"));
    QVERIFY(text1->toPlainText().endsWith(u'x'));
}

void LargeResultTest::resultCharactersHandedOnExactly_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("exact");

    QTest::newRow("no-break space") << QByteArray("a\xa0"
                                                  "b\r\n")
                                    << u"a\u00a0b\n"_qs;
    QTest::newRow("soft hyphen and C1 code") << QByteArray("x\xad"
                                                           "y\x81z")
                                             << u"x\u00ady\u0081z"_qs;
    QTest::newRow("line ends of every kind") << QByteArray("1\r\n2\n3\r4\r\n\r\n") << u"1\n2\n3\n4\n\n"_qs;
    QTest::newRow("no-break space in rich text")
        << QByteArray("{\\rtf1\\ansi a\\~b\\par}") << QString(); // exact: the box's own text, kept
}

// What reaches Textclip and the clipboard is the result's own characters: a
// no-break space stays one; only line ends become '\n'.
void LargeResultTest::resultCharactersHandedOnExactly()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, exact);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());

    const QString expected = exact.isNull() ? rawText(*fixture.child<QTextEdit>("Text1")->document()) : exact;
    if (exact.isNull())
        QVERIFY(expected.contains(QChar(QChar::Nbsp)));
    QCOMPARE(clipboardText(), expected);
    QCOMPARE(clipCopy(fixture), expected);
}

void LargeResultTest::handCopyIsTheResultsOwnText_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("upTo"); // empty: Select All; else from the start to where this stands
    QTest::addColumn<bool>("whileFilling");
    QTest::addColumn<QString>("copyBy");
    QTest::addColumn<QString>("exact"); // null: the box's own text
    QTest::addColumn<QStringList>("formats");

    // Each result ends in a line of its own, so that the box is seen to be full.
    const QByteArray numbers = numbersResult(6'000'000) + "\r\nthe end";
    const QString numbersText = QString::fromLatin1(numbers).replace(QStringLiteral("\r\n"), u"\n"_qs);
    const QStringList plain{QStringLiteral("text/plain")};
    QTest::newRow("numbers over the block limit, Select All and Ctrl+C while the box fills")
        << numbers << QString() << true << "Ctrl+C" << numbersText << plain;
    QTest::newRow("numbers over the block limit, Select All and Copy once the box is full")
        << numbers << QString() << false << "context menu" << numbersText << plain;
    QTest::newRow("a run without a blank over the block limit, copied to its end")
        << QByteArray(100000, 'x') + " tail\r\nthe end"
        << "tail" << false << "Ctrl+C" << QString(100000, u'x') + u' ' << plain;
    QTest::newRow("no-break spaces") << QByteArray("a\xA0"
                                                   "b\xA0\r\nthe end")
                                     << QString() << false << "Ctrl+C" << u"a\u00A0b\u00A0\nthe end"_qs << plain;
    QTest::newRow("a formatted result keeps its looks")
        << QByteArray("{\\rtf1\\ansi {\\b bold}\\~plain\\par the end}") << QString() << false << "Ctrl+C" << QString()
        << QStringList{QStringLiteral("text/html"), QStringLiteral("text/plain")};
}

// What the user copies from the lower box by hand is the characters of the
// result that the selection covers, as the file held them: not the blocks the
// box shows a long line in, and all of it once the job has ended, even while
// the box still fills.
void LargeResultTest::handCopyIsTheResultsOwnText()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, upTo);
    QFETCH(bool, whileFilling);
    QFETCH(QString, copyBy);
    QFETCH(QString, exact);
    QFETCH(QStringList, formats);

    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());
    auto* text1 = fixture.child<QTextEdit>("Text1");
    if (whileFilling)
        QVERIFY(text1->document()->characterCount() - 1 < exact.size());
    else
        QTRY_VERIFY_WITH_TIMEOUT(text1->document()->lastBlock().text().endsWith(u"the end"), 60000);

    QString expected = exact.isNull() ? rawText(*text1->document()) : exact;
    if (upTo.isEmpty()) {
        runContextItem(text1, "select-all");
    } else {
        const QTextCursor found = text1->document()->find(upTo);
        QVERIFY(!found.isNull());
        QTextCursor selection(text1->document());
        selection.setPosition(found.selectionStart(), QTextCursor::KeepAnchor);
        text1->setTextCursor(selection);
        expected = expected.left(expected.indexOf(upTo));
    }
    QGuiApplication::clipboard()->clear();
    if (copyBy == u"Ctrl+C")
        QTest::keyClick(text1, Qt::Key_C, Qt::ControlModifier);
    else
        runContextItem(text1, "edit-copy");

    QCOMPARE(clipboardText().size(), expected.size());
    QVERIFY(clipboardText() == expected);
    // A decoded result is a secret: its copy carries the system's hints for
    // one (secrets_test states them), whatever else it holds.
    QStringList expectedFormats = formats;
    for (const QString& format :
        clipboardData(CompactText(QStringLiteral("x")), true, systemClipboardConventions())->formats())
        if (!expectedFormats.contains(format))
            expectedFormats.append(format);
    expectedFormats.sort();
    QStringList offered = QGuiApplication::clipboard()->mimeData()->formats();
    offered.sort();
    QCOMPARE(offered, expectedFormats);
}

// Half a million empty lines are taller than Qt can lay out (past
// richtext::kLayoutLimit its layout goes round for ever): the box shows what
// it can hold and says so in its last line, the clipboard has all of it, a
// copy of the box too, and the window goes on answering.
void LargeResultTest::tallResultDoesNotHangTheWindow()
{
    constexpr int kLines = 600000;
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QByteArray result;
    for (int line = 0; line < kLines; ++line)
        result.append("\r\n");
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());
    QVERIFY(clipboardText() == QString(kLines, u'\n'));
    for (const char* file : kTransferFiles)
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);

    auto* text1 = fixture.child<QTextEdit>("Text1");
    QAbstractTextDocumentLayout& layout = *text1->document()->documentLayout();
    QTRY_VERIFY_WITH_TIMEOUT(layout.documentSize().height() > 6'000'000, 60000);
    text1->verticalScrollBar()->setValue(text1->verticalScrollBar()->maximum());
    text1->viewport()->repaint();
    QVERIFY(layout.documentSize().height() < richtext::kLayoutLimit);
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("encode"))->isEnabled(), true);

    QTRY_VERIFY_WITH_TIMEOUT(noticeText(fixture).startsWith(u"The box shows"), 60000);
    // The box holds the result's line ends alone, as many as the notice says.
    const int shownLines = text1->document()->characterCount() - 1;
    QVERIFY(shownLines > kLines / 2 && shownLines < kLines);
    QCOMPARE(text1->toPlainText(), QString(shownLines, u'\n'));
    QCOMPARE(noticeText(fixture),
        QStringLiteral("The box shows the first %1 of the result's %2 lines. Select All, then Copy, on the box's "
                       "context menu copy all of it.")
            .arg(QLocale().toString(shownLines), QLocale().toString(kLines)));
    QGuiApplication::clipboard()->clear();
    runContextItem(text1, "select-all");
    QTest::keyClick(text1, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(clipboardText() == QString(kLines, u'\n'));
}

void LargeResultTest::jobStartedWhileALargeResultIsShown_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QString>("shown");

    // Decode empties the box at once; encode leaves it until the tick.
    QTest::newRow("decode") << "decode" << QByteArray("AB\r\n") << "AB\n";
    QTest::newRow("encode") << "encode" << QByteArray("1710 ") << "1710 ";
}

// A job started while the box still takes in a large result: the next result
// replaces it whole, and nothing of the earlier one follows.
void LargeResultTest::jobStartedWhileALargeResultIsShown()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, next);
    QFETCH(QString, shown);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    auto* text1 = fixture.child<QTextEdit>("Text1");
    {
        JobDriver large(fixture, EngineMode::Encode);
        large.start();
        QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), numbersResult(8'000'000)));
        QVERIFY(large.finish());
    }
    const bool decode = mode == u"decode";
    auto* button = fixture.child<QPushButton>(decode ? "Command1" : "Command2");
    auto* timer = fixture.child<QTimer>(decode ? "td" : "te");
    if (decode)
        window.findChild<QAction*>(QStringLiteral("decode"))->trigger();
    timer->setInterval(600000);
    const int before = text1->document()->characterCount();
    QTest::mouseClick(button, Qt::LeftButton);
    if (decode)
        QCOMPARE(text1->toPlainText(), QString());
    else
        QVERIFY(text1->document()->characterCount() >= before);

    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), next));
    timer->setInterval(0);
    QTRY_COMPARE(button->isEnabled(), true);
    QCOMPARE(text1->toPlainText(), shown);
    QCOMPARE(clipboardText(), shown);
    // The event loop runs on; the box keeps the new result alone.
    QTRY_COMPARE(timer->isActive(), false);
    QTest::qWait(300);
    QCOMPARE(text1->toPlainText(), shown);
}

void LargeResultTest::windowUsedWhileTheResultIsRead_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown"); // what the box holds afterwards
    QTest::addColumn<QByteArray>("keyFile"); // key.ect afterwards
    QTest::addColumn<bool>("jobRuns"); // whether a job of `mode` is under way afterwards

    const QByteArray wiped = kEmptyLine;
    // The files were read, and so wiped, before anything else went on.
    QTest::newRow("Clear All") << "encode"
                               << "Clear All"
                               << "" << wiped << false;
    QTest::newRow("a mode switch") << "encode"
                                   << "mode switch"
                                   << "" << wiped << false;
    QTest::newRow("the window closed") << "decode"
                                       << "close"
                                       << "" << wiped << false;
    // A new job's input is not wiped by the finish of the one before it.
    QTest::newRow("encode started again") << "encode"
                                          << "Enter"
                                          << "previous" << QByteArray(" 0 \r\nk\r\n") << true;
    QTest::newRow("decode started again") << "decode"
                                          << "Enter"
                                          << "" << QByteArray(" 1 \r\nk\r\n") << true;
}

// The finish of a job reads its result off the event loop, over several
// turns. What the user does meanwhile wins: the result read is dropped, the
// job ends with nothing handed on, and a job started anew runs on its own
// input files.
void LargeResultTest::windowUsedWhileTheResultIsRead()
{
    QFETCH(QString, mode);
    QFETCH(QString, action);
    QFETCH(QString, shown);
    QFETCH(QByteArray, keyFile);
    QFETCH(bool, jobRuns);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    auto* text1 = fixture.child<QTextEdit>("Text1");
    JobDriver job(fixture, mode == u"decode" ? EngineMode::Decode : EngineMode::Encode);
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    text1->setPlainText(QStringLiteral("previous"));
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), numbersResult(8'000'000)));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Connected after the window's own handler: runs on the tick's turn, once
    // the finish has begun and before the result can have come in.
    QObject context;
    bool acted = false;
    QObject::connect(job.timer(), &QTimer::timeout, &context, [&] {
        if (acted)
            return;
        acted = true;
        // A job started again waits for a tick the test gives.
        job.timer()->setInterval(600000);
        QVERIFY(!job.button()->isEnabled());
        if (action == u"Clear All")
            QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
        else if (action == u"mode switch")
            window.findChild<QAction*>(QStringLiteral("decode"))->trigger();
        else if (action == u"close")
            window.close();
        else
            QTest::keyClick(fixture.child<QLineEdit>("tkey"), Qt::Key_Return);
    });
    job.tick();
    QTRY_VERIFY(acted);
    QTest::qWait(500);

    QCOMPARE(text1->toPlainText(), shown);
    QCOMPARE(clipboardText(), QStringLiteral("before"));
    QCOMPARE(clipCopy(fixture), QString());
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), keyFile);
    QCOMPARE(job.button()->isEnabled(), !jobRuns);
    QCOMPARE(job.timer()->isActive(), jobRuns);
    if (!jobRuns)
        return;
    // The new job's own result, and nothing of the one dropped, follows.
    const QByteArray next = mode == u"decode" ? QByteArray("AB\r\n") : QByteArray("1710 ");
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), next));
    QVERIFY(job.finish());
    const QString nextShown = mode == u"decode" ? QStringLiteral("AB\n") : QStringLiteral("1710 ");
    QCOMPARE(text1->toPlainText(), nextShown);
    QCOMPARE(clipboardText(), nextShown);
    QTest::qWait(300);
    QCOMPARE(text1->toPlainText(), nextShown);
}

void LargeResultTest::longRichTextComesInParts_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("left to come in") << "";
    QTest::newRow("typed into the box while it comes") << "type";
    QTest::newRow("Clear All while it comes") << "Clear All";
}

// A long rich-text result comes into the box a part per turn of the event
// loop; the job ends, and hands the whole text on, once all of it is in. The
// box takes no key meanwhile; Clear All drops the rest, and the job hands
// nothing on.
void LargeResultTest::longRichTextComesInParts()
{
    QFETCH(QString, action);
    const QByteArray rtf = longRichText();
    const QString whole = richtext::resultText(rtf);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    auto* text1 = fixture.child<QTextEdit>("Text1");
    JobDriver job(fixture, EngineMode::Decode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), rtf));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Each change the load makes, and whether the job had ended when it came.
    QList<bool> changes;
    bool acted = false;
    QObject context;
    QObject::connect(text1->document(), &QTextDocument::contentsChange, &context, [&] {
        changes.append(job.button()->isEnabled());
        if (acted || action.isEmpty() || text1->document()->characterCount() < 2)
            return;
        acted = true;
        // On a later turn than the load's own, as the user's.
        QTimer::singleShot(0, &context, [&] {
            if (action == u"type") {
                text1->moveCursor(QTextCursor::End);
                QTest::keyClicks(text1, QStringLiteral("!"));
            } else {
                QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
            }
        });
    });
    QVERIFY(job.finish());
    QVERIFY(changes.size() > 2);
    QVERIFY(!changes.first());
    if (action.isEmpty()) {
        QCOMPARE(clipCopy(fixture).size(), whole.size());
        QVERIFY(clipCopy(fixture) == whole);
        QVERIFY(clipboardText() == whole);
        QCOMPARE(richtext::boxText(*text1->document()), whole);
        return;
    }
    QTRY_VERIFY(acted);
    if (action == u"type") {
        // Refused, and said: the whole result still comes in and is handed on.
        QCOMPARE(noticeText(fixture),
            QStringLiteral("The result is still coming in: the lower box takes edits once all of it is in."));
        QVERIFY(clipCopy(fixture) == whole);
        QVERIFY(clipboardText() == whole);
        QCOMPARE(richtext::boxText(*text1->document()), whole);
        QCOMPARE(text1->isReadOnly(), false);
        return;
    }
    QCOMPARE(clipCopy(fixture), QString());
    QCOMPARE(clipboardText(), QStringLiteral("before"));
    const QString shown = richtext::boxText(*text1->document());
    QCOMPARE(shown, QString());
    // Nothing more of it comes.
    QTest::qWait(200);
    QCOMPARE(richtext::boxText(*text1->document()), shown);
}

// The window may go while a rich-text result comes in: what is left of the
// load touches nothing of it.
void LargeResultTest::windowGoesWhileRichTextComes()
{
    auto fixture = std::make_unique<WindowFixture>();
    fixture->open();
    auto* text1 = fixture->child<QTextEdit>("Text1");
    {
        JobDriver job(*fixture, EngineMode::Decode);
        job.start();
        QVERIFY(fixture->folder.write(QStringLiteral("message.ect"), longRichText()));
        // Back from the event loop at the first part, before the next one
        // can come: on a fast machine a poll would find the load done.
        QEventLoop firstPart;
        QObject::connect(text1->document(), &QTextDocument::contentsChange, &firstPart, [&] {
            if (text1->document()->characterCount() > 1)
                firstPart.quit();
        });
        QTimer::singleShot(5000, &firstPart, &QEventLoop::quit);
        job.tick();
        firstPart.exec();
        QVERIFY(text1->document()->characterCount() > 1);
        QVERIFY(!job.button()->isEnabled());
    }
    fixture.reset();
    QTest::qWait(100);
}

QTEST_MAIN(LargeResultTest)
#include "large_result_test.moc"
