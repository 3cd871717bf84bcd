// A long paste or drop into the upper box: it goes in while the window goes
// on, and what the box holds, what a job writes to data.ect, its undo and the
// edits the user makes afterwards are the text given, character for
// character, wherever the box cut a long line into blocks of its own.

#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"
#include "test_support.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <utility>

using quillmark::EngineMode;
using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

constexpr int kFeedTimeout = 30000; // ms; a generous bound, not a speed claim

// One line of numbers and blanks, as an encoding gives, of about `size` characters.
QString numberLine(qsizetype size)
{
    QString line;
    for (qint64 i = 0; line.size() < size; ++i)
        line += QString::number(10000 + (i * 7919) % 90000) + u' ';
    return line;
}

// Lines of words with CR LF ends, of about `size` characters.
QString textLines(qsizetype size)
{
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("line %1 of a long letter, with words to wrap\r\n").arg(i);
    return text;
}

// A run without a blank, which the box can cut only inside it.
QString unbrokenRun(qsizetype size)
{
    QString run;
    for (qsizetype i = 0; i < size; ++i)
        run += QChar(static_cast<char16_t>(u'a' + i % 26));
    return run;
}

// `text` as the box holds it: one '\n' for each line end.
QString asHeld(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// data.ect for a box holding `held`: each line end CR LF, and one more at the end.
QByteArray asDataFile(QString held)
{
    return held.replace(u'\n', QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Pastes with Ctrl+V, in place of the box's selection; the focus moving into
// the box selects all of it.
void paste(QTextEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void drop(QTextEdit* box, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint where(4, 4);
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &enter);
    QDragMoveEvent move(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &move);
    QDropEvent dropped(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &dropped);
}

// The box takes edits again once all of a long text is in.
[[nodiscard]] bool allIn(QTextEdit* box)
{
    return QTest::qWaitFor([box] { return !box->isReadOnly(); }, kFeedTimeout);
}

// The first block after a block end that stands for a blank, or an invalid block.
QTextBlock afterBlankBreak(QTextDocument& document)
{
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (quillmark::richtext::layoutBreakKind(block) == static_cast<int>(quillmark::richtext::LayoutBreak::Blank))
            return block;
    }
    return {};
}

} // namespace

class LargeInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void longInputReachesDataFileExactly_data();
    void longInputReachesDataFileExactly();
    void jobStartedWhileItGoesInSendsAllOfIt();
    void editsAcrossTheBoxsOwnBlockEndsKeepTheText();
    void undoTakesThePasteBackAndItsRedoIsDropped();
    void clearAllWhileItGoesInEmptiesTheBox();
    void resultArrivesWhileAPasteGoesIntoTheLowerBox_data();
    void resultArrivesWhileAPasteGoesIntoTheLowerBox();
};

void LargeInputTest::longInputReachesDataFileExactly_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before"); // the box's text, all of it selected but "selected"
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected"); // what the box then holds, '\n' for each line end

    const QString numbers = numberLine(300000);
    const QString text = textLines(300000);
    const QString run = unbrokenRun(200000);
    QString tabbed;
    while (tabbed.size() < 200000)
        tabbed += QStringLiteral("12\tword\t345 \t\t6789\t");
    QString outside = textLines(200000);
    outside[7] = QChar(0x0142);
    outside[outside.size() - 9] = QChar(0x4E2D);
    // An accent given apart, which the code page holds only together with its letter.
    outside.insert(100, QStringLiteral(u"e\u0301"));
    QString outsideHeld = asHeld(outside);
    outsideHeld.replace(QStringLiteral(u"e\u0301"), QStringLiteral(u"\u00E9"));
    outsideHeld.replace(QChar(0x0142), u'?').replace(QChar(0x4E2D), u'?');

    QTest::newRow("numbers, one line, pasted") << numbers << "paste"
                                               << ""
                                               << "" << numbers;
    QTest::newRow("lines with CR LF, pasted") << text << "paste"
                                              << ""
                                              << "" << asHeld(text);
    QTest::newRow("a run without a blank, dropped") << run << "drop"
                                                    << ""
                                                    << "" << run;
    QTest::newRow("words between tabs, one line") << tabbed << "paste"
                                                  << ""
                                                  << "" << tabbed;
    QTest::newRow("characters outside the code page") << outside << "paste"
                                                      << ""
                                                      << "" << outsideHeld;
    QTest::newRow("numbers in place of a selection")
        << numbers << "paste"
        << "ab\ncd XY ef"
        << "XY" << QStringLiteral("ab\ncd ") + numbers + QStringLiteral(" ef");
}

void LargeInputTest::longInputReachesDataFileExactly()
{
    QFETCH(QString, given);
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture);
    job.type(before, QStringLiteral("k"));
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    if (!selected.isEmpty()) {
        QTextCursor cursor(text3->document());
        cursor.setPosition(static_cast<int>(before.indexOf(selected)));
        cursor.setPosition(static_cast<int>(before.indexOf(selected) + selected.size()), QTextCursor::KeepAnchor);
        text3->setTextCursor(cursor);
    }
    if (how == u"drop")
        drop(text3, given);
    else
        paste(text3, given);
    QVERIFY(allIn(text3));
    // The box holds no paragraph that Qt takes long to lay out, yet holds the text given.
    for (QTextBlock block = text3->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() <= quillmark::richtext::DisplayLines::kLongParagraph);
    QCOMPARE(quillmark::richtext::boxText(*text3->document()), expected);
    job.start();
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), asDataFile(expected));
    if (expected.contains(u'?'))
        QVERIFY2(noticeText(fixture).contains(QStringLiteral(u"\u0142 \u4E2D")), qPrintable(noticeText(fixture)));
}

void LargeInputTest::jobStartedWhileItGoesInSendsAllOfIt()
{
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture);
    job.type(QString(), QStringLiteral("k"));
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    const QString numbers = numberLine(2000000);
    paste(text3, numbers);
    // While it goes in, a key that would edit the box is refused and said so.
    QVERIFY(text3->isReadOnly());
    QTest::keyClick(text3, Qt::Key_X);
    QVERIFY2(noticeText(fixture).contains(QStringLiteral("still going in")), qPrintable(noticeText(fixture)));
    job.start();
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), asDataFile(numbers));
    QVERIFY(allIn(text3));
    QCOMPARE(quillmark::richtext::boxText(*text3->document()), numbers);
}

// Enter, Backspace and typing where the box put a block end of its own for a
// blank, and undoing them, each checked against the text they make.
void LargeInputTest::editsAcrossTheBoxsOwnBlockEndsKeepTheText()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    const QString numbers = numberLine(200000);
    paste(text3, numbers);
    QVERIFY(allIn(text3));
    QTextDocument& document = *text3->document();
    const auto held = [&] { return quillmark::richtext::boxText(document); };
    const QTextBlock block = afterBlankBreak(document);
    QVERIFY(block.isValid());
    // Just after the blank that the block end stands for.
    const qsizetype at = held().left(block.position()).size();
    QCOMPARE(numbers[at - 1], u' ');

    // A selection copied across the box's own block ends is the text's.
    QTextCursor cursor(&document);
    cursor.setPosition(block.position() + 5, QTextCursor::KeepAnchor);
    text3->setTextCursor(cursor);
    text3->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), numbers.left(at + 5));

    cursor.setPosition(block.position());
    text3->setTextCursor(cursor);
    QTest::keyClick(text3, Qt::Key_Return);
    QString expected = numbers;
    expected.insert(at, u'\n');
    QCOMPARE(held(), expected);
    // The line end the user gave stays one after further typing and Enter.
    QTest::keyClicks(text3, QStringLiteral("12 "));
    QTest::keyClick(text3, Qt::Key_Return);
    expected.insert(at + 1, QStringLiteral("12 \n"));
    QCOMPARE(held(), expected);
    for (int i = 0; i < 3; ++i)
        text3->undo();
    QCOMPARE(held(), numbers);

    // Backspace at the block's start takes the blank away.
    cursor.setPosition(block.position());
    text3->setTextCursor(cursor);
    QTest::keyClick(text3, Qt::Key_Backspace);
    expected = numbers;
    expected.remove(at - 1, 1);
    QCOMPARE(held(), expected);
    text3->undo();
    QCOMPARE(held(), numbers);
    text3->redo();
    QCOMPARE(held(), expected);
}

void LargeInputTest::undoTakesThePasteBackAndItsRedoIsDropped()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    JobDriver job(fixture);
    job.type(QStringLiteral("first line\nsecond"), QStringLiteral("k"));
    text3->setFocus();
    QTextCursor cursor(text3->document());
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    text3->setTextCursor(cursor);
    const QString text = textLines(300000);
    paste(text3, text);
    QVERIFY(allIn(text3));
    QCOMPARE(quillmark::richtext::boxText(*text3->document()),
        QStringLiteral("first ") + asHeld(text) + QStringLiteral("\nsecond"));
    QTest::keySequence(text3, QKeySequence::Undo);
    QCOMPARE(quillmark::richtext::boxText(*text3->document()), QStringLiteral("first line\nsecond"));
    QTRY_VERIFY(!text3->document()->isRedoAvailable());
    QVERIFY2(noticeText(fixture).contains(QStringLiteral("cannot be redone")), qPrintable(noticeText(fixture)));
    job.start();
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), QByteArray("first line\r\nsecond\r\n"));
}

void LargeInputTest::clearAllWhileItGoesInEmptiesTheBox()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    paste(text3, numberLine(3000000));
    QVERIFY(text3->isReadOnly());
    QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
    QVERIFY(!text3->isReadOnly());
    QVERIFY(text3->document()->isEmpty());
    // Nothing of the rest comes in after.
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(text3->document()->isEmpty());
    QVERIFY(!text3->document()->isUndoAvailable());
    QTest::keyClicks(text3, QStringLiteral("12"));
    QCOMPARE(quillmark::richtext::boxText(*text3->document()), QStringLiteral("12"));
}

void LargeInputTest::resultArrivesWhileAPasteGoesIntoTheLowerBox_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("shown"); // what the box then holds; null: the rich text's own text

    const QByteArray numbers = numberLine(2'000'000).toLatin1();
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int paragraph = 0; paragraph < 4000; ++paragraph)
        rtf += "{\\b Paragraph} " + QByteArray::number(paragraph) + " of a long formatted result\\par\r\n";
    rtf += '}';
    QTest::newRow("a long result arrives while a long paste (> 65,536 characters) goes into the lower box")
        << "encode" << numbers << QString::fromLatin1(numbers);
    QTest::newRow("a long rich-text result arrives while a long paste goes into the lower box")
        << "decode" << rtf << QString();
    QTest::newRow("a short result arrives while a long paste goes into the lower box")
        << "encode" << QByteArray("1710 ") << "1710 ";
}

// The result ends the paste: the box holds the result alone, nothing of the
// paste follows, and once the result is in, the box takes edits again.
void LargeInputTest::resultArrivesWhileAPasteGoesIntoTheLowerBox()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, result);
    QFETCH(QString, shown);
    if (shown.isNull())
        shown = quillmark::richtext::resultText(result);

    WindowFixture fixture;
    fixture.open();
    auto* text1 = fixture.child<QTextEdit>("Text1");
    JobDriver job(fixture, mode == u"decode" ? EngineMode::Decode : EngineMode::Encode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    text1->setFocus();

    // Connected after the window's own handler: on the tick's turn the result
    // is read on its own thread. Its reader wipes the files and then answers,
    // so once they are wiped, its answer comes before anything of the paste
    // (made ready on a thread of its own, then put in a turn at a time).
    QObject context;
    bool pasted = false;
    QObject::connect(job.timer(), &QTimer::timeout, &context, [&] {
        if (std::exchange(pasted, true))
            return;
        const auto wiped = [&] {
            for (const char* file : {"key.ect", "data.ect", "message.ect"}) {
                if (fixture.folder.read(QString::fromLatin1(file)) != kEmptyLine)
                    return false;
            }
            return true;
        };
        QDeadlineTimer deadline(kFeedTimeout);
        while (!wiped() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY(wiped());
        paste(text1, numberLine(3'000'000));
        QVERIFY(text1->isReadOnly());
    });
    QVERIFY(job.finish());
    QVERIFY(pasted);

    const auto held = [&] {
        QString text = quillmark::richtext::boxText(*text1->document());
        // A long line of numbers may be shown with its blanks as block ends.
        if (!shown.contains(u'\n'))
            text.replace(u'\n', u' ');
        return text;
    };
    QTRY_COMPARE_WITH_TIMEOUT(held().size(), shown.size(), kFeedTimeout);
    QVERIFY(held() == shown);
    QTRY_VERIFY(!text1->isReadOnly());
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(held() == shown);
    QVERIFY(!text1->isReadOnly());
    text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(text1, QStringLiteral("x"));
    QVERIFY(quillmark::richtext::boxText(*text1->document()).endsWith(u'x'));
}

QTEST_MAIN(LargeInputTest)
#include "large_input_test.moc"
