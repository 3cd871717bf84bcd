// What the message boxes take in and hand on: every character the user types
// or pastes into the upper box reaches data.ect as it is (and so comes back
// from the engine), and a paste or a drop brings in plain text only, opening
// nothing that pasted markup names.

#include "test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Types `text` into `box` one key at a time, each key carrying its character.
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Pastes `data` into `box` with Ctrl+V.
void pasteInto(QTextEdit* box, QMimeData* data)
{
    QGuiApplication::clipboard()->setMimeData(data);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Drops `data` onto `box` as a drag from another program would.
void dropOnto(QTextEdit* box, const QMimeData* data)
{
    QWidget* target = box->viewport();
    const QPointF where(4, 4);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(where.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(where, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

#ifdef Q_OS_UNIX
// A FIFO that records whether anyone opens it for reading. Such a reader
// would wait for a writer for ever; the watch lets it through at once (it
// reads an empty file), so a fault shows as a failed check, not a hang.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Opening for writing without blocking succeeds only while
                // a reader has the FIFO open.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool made() const { return m_made; }
    bool opened() const { return m_opened; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};
#endif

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
};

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
#ifdef Q_OS_UNIX
    QFETCH(QString, box);
    QFETCH(bool, drop);
    QFETCH(QString, firstFormat);

    WindowFixture fixture;
    fixture.open();
    FifoWatch fifo(fixture.folder.filePath(QStringLiteral("picture.png")));
    QVERIFY(fifo.made());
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

    QCOMPARE(fifo.opened(), false);
    QCOMPARE(target->document()->toRawText(), QStringLiteral(u"before\u00A0after"));
    QCOMPARE(target->textCursor().charFormat().fontWeight(), int(QFont::Normal));
#else
    QSKIP("FIFOs are a POSIX notion");
#endif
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

QTEST_MAIN(BoxTextTest)
#include "box_text_test.moc"
