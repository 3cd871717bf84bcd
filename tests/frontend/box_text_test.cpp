// What the message boxes and the key field take in and hand on: every
// character of the code page that the user types or pastes into the upper box
// reaches data.ect as it is (and so comes back from the engine), a character
// outside it is shown at once as the '?' it will be sent as, with a notice
// that names it, a paste or a drop brings in plain text only, opening nothing
// that pasted markup names, and a key ends at its first line end.

#include "read_watch.h"
#include "test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

using quillmark::EngineMode;
using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

constexpr int kEngineTimeout = 20000; // ms; a generous bound, not a speed claim

// Every character of Windows-1252 that a keyboard can type: all but the
// controls and the five bytes the code page leaves undefined (which stand for
// C1 controls). The soft hyphen is a format character, which a box takes from
// the keyboard like a printable one.
QByteArray printableCp1252()
{
    QByteArray bytes;
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            continue;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

// The Unicode text of Windows-1252 bytes, as the keyboard produces it.
QString fromCp1252(const QByteArray& bytes)
{
    // The bytes 0x80 to 0x9F that are characters; the rest equals Latin-1.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte <= 0x9F ? QChar(high[byte - 0x80]) : QChar(byte));
    }
    return text;
}

// Types `text` into `field` one key at a time, each key carrying its
// character (both halves of a surrogate pair).
void typeInto(QWidget* field, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Pastes `data` into `field` with Ctrl+V.
void pasteInto(QWidget* field, QMimeData* data)
{
    QGuiApplication::clipboard()->setMimeData(data);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Drops `data` onto `field` as a drag from another program would.
void dropOnto(QWidget* field, const QMimeData* data)
{
    auto* box = qobject_cast<QTextEdit*>(field);
    QWidget* target = box != nullptr ? box->viewport() : field;
    const QPointF where(4, 4);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(where.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(where, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Gives `text` to `field` the way `how` names: "typed", "Ctrl+V",
// "Shift+Insert", "context menu" (its Paste), "drop" (from another program),
// "input method" (its commit).
void give(QWidget* field, const QString& how, const QString& text)
{
    field->setFocus();
    if (how == u"typed") {
        typeInto(field, text);
    } else if (how == u"input method") {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    } else {
        auto* data = new QMimeData;
        data->setText(text);
        if (how == u"drop") {
            dropOnto(field, data);
            delete data;
            return;
        }
        QGuiApplication::clipboard()->setMimeData(data);
        if (how == u"Ctrl+V") {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"Shift+Insert") {
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QVERIFY2(how == u"context menu", qPrintable(how));
            // Both kinds of field build their menu this way; only a box names the items.
            QMenu* menu = nullptr;
            if (auto* box = qobject_cast<QTextEdit*>(field))
                menu = box->createStandardContextMenu();
            else
                menu = qobject_cast<QLineEdit*>(field)->createStandardContextMenu();
            const std::unique_ptr<QMenu> owner(menu);
            for (QAction* item : menu->actions()) {
                if (item->objectName() == u"edit-paste" || item->text().startsWith(u"&Paste"))
                    item->trigger();
            }
        }
    }
}

// What a field holds: the key field's text, or a box's with each of Qt's
// line ends as '\n' and every other character as it is.
QString heldText(QWidget* field)
{
    if (auto* key = qobject_cast<QLineEdit*>(field))
        return key->text();
    QString text = qobject_cast<QTextEdit*>(field)->document()->toRawText();
    return text.replace(QChar(QChar::ParagraphSeparator), u'\n').replace(QChar(QChar::LineSeparator), u'\n');
}

} // namespace

class BoxTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void upperBoxReachesDataFileUnchanged_data();
    void upperBoxReachesDataFileUnchanged();
    void typedTextComesBackFromTheEngine();
    void pastedMarkupGivesPlainTextAndOpensNothing_data();
    void pastedMarkupGivesPlainTextAndOpensNothing();
    void textInTheSystemCodePage_data();
    void textInTheSystemCodePage();
    void charactersOutsideTheCodePage_data();
    void charactersOutsideTheCodePage();
    void undoTakesBackAPasteWithWhatItBecame();
    void keyEndsAtItsFirstLineEnd_data();
    void keyEndsAtItsFirstLineEnd();
    void whatTheEngineWillNotTakeIsSaid_data();
    void whatTheEngineWillNotTakeIsSaid();
};

void BoxTextTest::whatTheEngineWillNotTakeIsSaid_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("sent"); // the text's bytes in data.ect, or the key's in key.ect

    QTest::newRow("a key longer than the field takes")
        << "tkey" << QString(40000, u'a')
        << "The key holds at most 32,767 characters: what came beyond that was left out." << QByteArray(32767, 'a');
    QTest::newRow("an end-of-file mark in the text")
        << "Text3" << u"ab\ncd\u001Aef"_qs
        << "The text holds an end-of-file mark (U+001A) on line 2: the engine reads no further."
        << QByteArray("ab\r\ncd\x1A"
                      "ef");
}

void BoxTextTest::whatTheEngineWillNotTakeIsSaid()
{
    QFETCH(QString, field);
    QFETCH(QString, given);
    QFETCH(QString, notice);
    QFETCH(QByteArray, sent);

    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture);
    const bool key = field == u"tkey";
    if (!key)
        fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    give(fixture.child<QWidget>(field.toLatin1().constData()), QStringLiteral("Ctrl+V"), given);
    job.start();

    QCOMPARE(noticeText(fixture), notice);
    if (key)
        QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), " 0 \r\n" + sent + "\r\n");
    else
        QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), sent + "\r\n");
}

void BoxTextTest::upperBoxReachesDataFileUnchanged_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("data");

    const QByteArray printable = printableCp1252();
    QTest::newRow("every printable character, typed") << fromCp1252(printable) << QString() << printable + "\r\n";
    QTest::newRow("no-break spaces and a soft hyphen, typed")
        << QStringLiteral(u"Tant\u00ADpis\u00A0! 10\u00A0000\u00A0\u00A0") << QString()
        << QByteArray("Tant\xADpis\xA0! 10\xA0"
                      "000\xA0\xA0\r\n");
    QTest::newRow("tab, no-break space and soft hyphen, pasted")
        << QString() << QStringLiteral(u"a\tb\u00A0c\u00ADd\r\ne\nf\t")
        << QByteArray("a\tb\xA0"
                      "c\xAD"
                      "d\r\ne\r\nf\t\r\n");
    QTest::newRow("line and paragraph separators are line ends")
        << QString() << QStringLiteral(u"a\u2028b\u2029c") << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("an object replacement character is none of the code page")
        << QString() << QStringLiteral(u"a\uFFFCb") << QByteArray("a?b\r\n");
    QTest::newRow("typed after pasted") << QStringLiteral(u"\u00A0z") << QStringLiteral(u"\u00A0y\u00A0")
                                        << QByteArray("\xA0y\xA0\xA0z\r\n");
}

void BoxTextTest::upperBoxReachesDataFileUnchanged()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QByteArray, data);

    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Encode);
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    if (!pasted.isEmpty()) {
        auto* mime = new QMimeData;
        mime->setText(pasted);
        pasteInto(text3, mime);
    }
    typeInto(text3, typed);
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    job.start();

    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), data);
}

void BoxTextTest::typedTextComesBackFromTheEngine()
{
    // Typed, encoded by the engine, its numbers pasted back from the
    // clipboard and decoded: the engine's result holds what was typed.
    const QByteArray typed = printableCp1252() + QByteArray("\xA0\xAD\xA0");
    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    fixture.platform.launch = true;
    fixture.open();
    fixture.child<QAction>("autoclip")->trigger();
    // One job with the key "k"; its result once the engine has written all
    // of it, which ends in `end`.
    const auto run = [&fixture](EngineMode mode, const std::function<void(QTextEdit*)>& fill, const QByteArray& end) {
        JobDriver job(fixture, mode);
        auto* text3 = fixture.child<QTextEdit>("Text3");
        text3->setFocus();
        fill(text3);
        fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
        job.start();
        const auto result = [&fixture] { return fixture.folder.read(QStringLiteral("message.ect")); };
        if (!QTest::qWaitFor([&] { return result().endsWith(end); }, kEngineTimeout))
            return result();
        const QByteArray written = result();
        return job.finish() ? written : QByteArray("<the job did not end>");
    };

    // The key "k" has the digest 171; a line end is encoded as ten times the digest.
    const QByteArray numbers = run(
        EngineMode::Encode, [&typed](QTextEdit* box) { typeInto(box, fromCp1252(typed)); }, " 1710 ");
    QVERIFY(numbers.endsWith(" 1710 "));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(numbers));
    const QByteArray decoded = run(
        EngineMode::Decode, [](QTextEdit* box) { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); },
        typed + "\r\n");
    QCOMPARE(decoded, typed + "\r\n");
}

void BoxTextTest::pastedMarkupGivesPlainTextAndOpensNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("firstFormat");

    QTest::newRow("HTML pasted into Text3") << "Text3" << false << "text/html";
    QTest::newRow("HTML pasted into Text1") << "Text1" << false << "text/html";
    QTest::newRow("HTML dropped on Text3") << "Text3" << true << "text/html";
    QTest::newRow("HTML dropped on Text1") << "Text1" << true << "text/html";
    // A box reads Markdown that comes first whether it takes rich text or not.
    QTest::newRow("Markdown pasted into Text3") << "Text3" << false << "text/markdown";
    QTest::newRow("Markdown dropped on Text1") << "Text1" << true << "text/markdown";
}

void BoxTextTest::pastedMarkupGivesPlainTextAndOpensNothing()
{
    QFETCH(QString, box);
    QFETCH(bool, drop);
    QFETCH(QString, firstFormat);

    WindowFixture fixture;
    fixture.open();
    const ReadWatch picture(fixture.folder.filePath(QStringLiteral("picture.png")));
    QVERIFY(picture.made());
    const QString image = QUrl::fromLocalFile(fixture.folder.filePath(QStringLiteral("picture.png"))).toString();
    auto* mime = new QMimeData;
    if (firstFormat == u"text/markdown")
        mime->setData(firstFormat, QStringLiteral("before ![x](%1) after").arg(image).toUtf8());
    mime->setHtml(QStringLiteral("<p><b>before</b> <img src=\"%1\"> after</p>").arg(image));
    mime->setText(QStringLiteral(u"before\u00A0after"));
    QCOMPARE(mime->formats().first(), firstFormat);

    auto* target = fixture.child<QTextEdit>(box.toLatin1().constData());
    target->setFocus();
    if (drop) {
        dropOnto(target, mime);
        delete mime;
    } else {
        pasteInto(target, mime);
    }
    // Lay the box out and paint it, which is when a document loads its images.
    target->document()->documentLayout()->documentSize();
    QVERIFY(!target->grab().isNull());
    QCoreApplication::processEvents();

    QCOMPARE(picture.opened(), false);
    QCOMPARE(target->document()->toRawText(), QStringLiteral(u"before\u00A0after"));
    QCOMPARE(target->textCursor().charFormat().fontWeight(), int(QFont::Normal));
}

void BoxTextTest::textInTheSystemCodePage_data()
{
    QTest::addColumn<std::optional<int>>("activeCodePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Where the system has no 8-bit code page, Windows-1252; where it has a
    // single-byte one, that page in both directions; a double-byte page is
    // not one the engine's characters can be, so Windows-1252 again.
    QTest::newRow("none: Windows-1252") << std::optional<int>() << u"d\u00E9j\u00E0 \u20AC"_qs
                                        << QByteArray("d\xE9j\xE0 \x80");
    QTest::newRow("1251: Cyrillic") << std::optional<int>(1251) << u"\u042F \u0436\u0434\u0443"_qs
                                    << QByteArray("\xDF \xE6\xE4\xF3");
    QTest::newRow("1253: Greek") << std::optional<int>(1253) << u"\u03A9\u03BC\u03B5\u03B3\u03B1"_qs
                                 << QByteArray("\xD9\xEC\xE5\xE3\xE1");
    QTest::newRow("874: Thai") << std::optional<int>(874) << u"\u0E01\u0E02"_qs << QByteArray("\xA1\xA2");
    QTest::newRow("932 is double-byte: Windows-1252")
        << std::optional<int>(932) << u"caf\u00E9"_qs << QByteArray("caf\xE9");
}

// The text's code page decides both the bytes written to data.ect and the
// characters a result's bytes are shown and copied as.
void BoxTextTest::textInTheSystemCodePage()
{
    QFETCH(std::optional<int>, activeCodePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    WindowFixture fixture;
    fixture.platform.codePage = activeCodePage;
    fixture.open();
    fixture.child<QAction>("autoclip")->trigger();
    {
        JobDriver job(fixture, EngineMode::Encode);
        fixture.child<QTextEdit>("Text3")->setPlainText(text);
        fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
        job.start();
        QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), bytes + "\r\n");
        QVERIFY(job.finish());
    }
    JobDriver job(fixture, EngineMode::Decode);
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), bytes + "\r\n"));
    QVERIFY(job.finish());
    QCOMPARE(QGuiApplication::clipboard()->text(), text + u'\n');
}

void BoxTextTest::charactersOutsideTheCodePage_data()
{
    QTest::addColumn<std::optional<int>>("activeCodePage");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("sent"); // the text's bytes in data.ect, or the key's in key.ect
    QTest::addColumn<QString>("notice"); // none where empty

    const std::optional<int> none; // Linux: Windows-1252
    const auto named = [](int page, const QString& which) {
        return QStringLiteral("Code page %1 cannot hold %2: each became \"?\", as the engine will get it.")
            .arg(QString::number(page), which);
    };
    const QString hiddenKey = named(1252, QStringLiteral("some characters given to the hidden key"));

    QTest::newRow("Cyrillic pasted into Text3")
        << none << "Text3"
        << "Ctrl+V" << false << u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440\nok"_qs
        << u"??????, ???\nok"_qs << QByteArray("??????, ???\r\nok")
        << named(1252, u"\u041F \u0440 \u0438 \u0432 \u0435 \u0442 \u043C"_qs);
    QTest::newRow("an emoji and a CJK character typed into Text3")
        << none << "Text3"
        << "typed" << false << u"a\U0001F600b\u4E2D"_qs << u"a?b?"_qs << QByteArray("a?b?")
        << named(1252, u"\u4E2D"_qs);
    QTest::newRow("an unseen character dropped on Text3 is named by its code")
        << none << "Text3"
        << "drop" << false << u"a\u200Bb\u00A0c"_qs << u"a?b\u00A0c"_qs
        << QByteArray("a?b\xA0"
                      "c")
        << named(1252, u"U+200B"_qs);
    QTest::newRow("fifteen characters from the context menu, twelve named")
        << none << "Text3"
        << "context menu" << false
        << u"\u0401\u0402\u0403\u0404\u0405\u0406\u0407\u0408\u0409\u040A\u040B\u040C\u040D\u040E\u040F"_qs
        << QString(15, u'?') << QByteArray(15, '?')
        << named(
               1252, u"\u0401 \u0402 \u0403 \u0404 \u0405 \u0406 \u0407 \u0408 \u0409 \u040A \u040B \u040C \u2026"_qs);
    QTest::newRow("an accent given apart from its letter, as from macOS, joins it")
        << none << "Text3"
        << "Ctrl+V" << false << u"cafe\u0301 A\u030A"_qs << u"caf\u00E9 \u00C5"_qs << QByteArray("caf\xE9 \xC5")
        << QString();
    QTest::newRow("an accent no letter of the page has is named by its code")
        << none << "Text3"
        << "Ctrl+V" << false << u"q\u0301"_qs << u"q?"_qs << QByteArray("q?") << named(1252, u"U+0301"_qs);
    QTest::newRow("an accent apart from its letter in the key joins it")
        << none << "tkey"
        << "Ctrl+V" << false << u"cle\u0301"_qs << u"cl\u00E9"_qs << QByteArray("cl\xE9") << QString();
    QTest::newRow("Windows-1252 text pasted into Text3 stays")
        << none << "Text3"
        << "Ctrl+V" << false << u"\u20AC \u00E9\u00A0\u00FF \u0178\tx\u0081"_qs
        << u"\u20AC \u00E9\u00A0\u00FF \u0178\tx\u0081"_qs << QByteArray("\x80 \xE9\xA0\xFF \x9F\tx\x81") << QString();
    QTest::newRow("Cyrillic key pasted") << none << "tkey"
                                         << "Ctrl+V" << false << u"\u043F\u0430\u0440\u043E\u043B\u044C"_qs
                                         << u"??????"_qs << QByteArray("??????")
                                         << named(1252, u"\u043F \u0430 \u0440 \u043E \u043B \u044C"_qs);
    QTest::newRow("Cyrillic key typed") << none << "tkey"
                                        << "typed" << false << u"\u0436\u0436"_qs << u"??"_qs << QByteArray("??")
                                        << named(1252, u"\u0436"_qs);
    QTest::newRow("Cyrillic key typed while hidden")
        << none << "tkey"
        << "typed" << true << u"\u0436\u0436"_qs << u"??"_qs << QByteArray("??") << hiddenKey;
    QTest::newRow("Cyrillic key pasted while hidden")
        << none << "tkey"
        << "Ctrl+V" << true << u"k\u0436"_qs << u"k?"_qs << QByteArray("k?") << hiddenKey;
    QTest::newRow("Windows-1252 key stays")
        << none << "tkey"
        << "Ctrl+V" << false << u"\u20AC\u00E9\u00A0\u00FF"_qs << u"\u20AC\u00E9\u00A0\u00FF"_qs
        << QByteArray("\x80\xE9\xA0\xFF") << QString();
    QTest::newRow("1251: Cyrillic text stays") << std::optional<int>(1251) << "Text3"
                                               << "Ctrl+V" << false << u"\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC"_qs
                                               << u"\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC"_qs
                                               << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 \x88") << QString();
    QTest::newRow("1251: Cyrillic key typed stays")
        << std::optional<int>(1251) << "tkey"
        << "typed" << false << u"\u043F\u0430\u0440\u043E\u043B\u044C"_qs << u"\u043F\u0430\u0440\u043E\u043B\u044C"_qs
        << QByteArray("\xEF\xE0\xF0\xEE\xEB\xFC") << QString();
    QTest::newRow("1251: a Latin letter it lacks, in the key")
        << std::optional<int>(1251) << "tkey"
        << "Ctrl+V" << false << u"caf\u00E9"_qs << u"caf?"_qs << QByteArray("caf?") << named(1251, u"\u00E9"_qs);
    QTest::newRow("1253: Cyrillic from an input method into Greek text")
        << std::optional<int>(1253) << "Text3"
        << "input method" << false << u"\u03A9\u0436"_qs << u"\u03A9?"_qs << QByteArray("\xD9?")
        << named(1253, u"\u0436"_qs);
}

// What the user sees in the field the moment the text comes in is what
// reaches the transfer file; a notice by the field names what became '?'.
void BoxTextTest::charactersOutsideTheCodePage()
{
    QFETCH(std::optional<int>, activeCodePage);
    QFETCH(QString, field);
    QFETCH(QString, how);
    QFETCH(bool, hidden);
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QFETCH(QByteArray, sent);
    QFETCH(QString, notice);

    WindowFixture fixture;
    fixture.platform.codePage = activeCodePage;
    fixture.open();
    if (hidden)
        fixture.child<QAction>("passcar")->trigger();
    JobDriver job(fixture);
    auto* target = fixture.child<QWidget>(field.toLatin1().constData());
    QCOMPARE(noticeText(fixture), QString());

    give(target, how, given);

    QCOMPARE(heldText(target), shown);
    QCOMPARE(noticeText(fixture), notice);
    const bool key = field == u"tkey";
    if (!key)
        fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    job.start();
    if (key)
        QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), " 0 \r\n" + sent + "\r\n");
    else
        QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), sent + "\r\n");
}

// The characters a paste brought and the '?' they became are one step: undone
// together, never leaving what the code page cannot hold in the box.
void BoxTextTest::undoTakesBackAPasteWithWhatItBecame()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    give(text3, QStringLiteral("typed"), QStringLiteral("ok "));
    give(text3, QStringLiteral("Ctrl+V"), u"\u0436x\u0436"_qs);
    QCOMPARE(heldText(text3), u"ok ?x?"_qs);

    QTest::keyClick(text3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(heldText(text3), u"ok "_qs);
    QTest::keyClick(text3, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(heldText(text3), u"ok ?x?"_qs);
}

void BoxTextTest::keyEndsAtItsFirstLineEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("before"); // the key before, '|' where the cursor is
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("key");

    const std::pair<const char*, QString> ends[] = {{"CR", u"\r"_qs}, {"LF", u"\n"_qs}, {"CR LF", u"\r\n"_qs}};
    for (const auto& [name, end] : ends) {
        QTest::addRow("%s at the start", name) << "Ctrl+V" << false << "|" << end + QStringLiteral("abc") << "";
        QTest::addRow("%s in the middle", name)
            << "Ctrl+V" << false << "|" << QStringLiteral("ab") + end + QStringLiteral("cd") << "ab";
        QTest::addRow("%s at the end", name) << "Ctrl+V" << false << "|" << QStringLiteral("abc") + end << "abc";
    }
    QTest::newRow("lines pasted into the middle of a key") << "Ctrl+V" << false << "x|y" << u"a\r\nb\nc"_qs << "xay";
    QTest::newRow("with Shift+Insert") << "Shift+Insert" << false << "k|" << u"ey\r\nmore"_qs << "key";
    QTest::newRow("from the context menu") << "context menu" << false << "|" << u"key\nmore"_qs << "key";
    QTest::newRow("dropped") << "drop" << false << "|" << u"key\rmore"_qs << "key";
    QTest::newRow("from an input method") << "input method" << false << "|" << u"key\r\nmore"_qs << "key";
    QTest::newRow("pasted while hidden") << "Ctrl+V" << true << "|" << u"abc\r\ndef"_qs << "abc";
}

// A key is one line: what comes into the key field ends at its first line
// end, and key.ect holds that one line.
void BoxTextTest::keyEndsAtItsFirstLineEnd()
{
    QFETCH(QString, how);
    QFETCH(bool, hidden);
    QFETCH(QString, before);
    QFETCH(QString, given);
    QFETCH(QString, key);

    WindowFixture fixture;
    fixture.open();
    if (hidden)
        fixture.child<QAction>("passcar")->trigger();
    JobDriver job(fixture);
    auto* field = fixture.child<QLineEdit>("tkey");
    const auto cursor = static_cast<int>(before.indexOf(u'|'));
    field->setText(QString(before).remove(u'|'));
    field->setCursorPosition(cursor);

    give(field, how, given);

    QCOMPARE(field->text(), key);
    // The cursor stands after what was kept of the text given.
    QCOMPARE(field->cursorPosition(), cursor + key.size() - (before.size() - 1));
    job.start();
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), " 0 \r\n" + key.toLatin1() + "\r\n");
}

QTEST_MAIN(BoxTextTest)
#include "box_text_test.moc"
