// The key and the decoded message leave no trace the window can avoid: no
// undo brings them back once cleared, and a decoded result goes to the
// clipboard with the hints that keep clipboard managers from storing it.

#include "test_support.h"

#include "platform/clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

using quillmark::EngineMode;
using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// Drives the real window through its fields, buttons and jobs, then looks at what remains in the
// undo histories and on the clipboard. One test types into three fields, clears them and presses
// Ctrl+Z. Two others start a job, write its message.ect, finish it, and compare the clipboard's
// formats with what clipboardData() builds for the same text and secrecy. The last test calls
// clipboardData() directly under both conventions, and so pins down the value the other two
// compare against. The job tests share the process-wide clipboard, so each first puts a known text
// there.
const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

// The names Windows' clipboard history and cloud clipboard look for.
const QStringList kWindowsPrivacyFormats = {QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"),
    QStringLiteral("CanIncludeInClipboardHistory"), QStringLiteral("CanUploadToCloudClipboard")};

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot it is named after, which then runs once per row.
class SecretsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, so that default-constructed QLocale objects follow the C locale
    // whatever the machine's settings are.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void clearingLeavesNothingToUndo_data();
    void clearingLeavesNothingToUndo();
    void decodedResultIsOfferedAsASecret_data();
    void decodedResultIsOfferedAsASecret();
    void handCopyOfADecodedResultIsASecret_data();
    void handCopyOfADecodedResultIsASecret();
    void secretHintsOfEachSystem_data();
    void secretHintsOfEachSystem();
};

void SecretsTest::clearingLeavesNothingToUndo_data()
{
    QTest::addColumn<QString>("clearing");

    // This value is a button's object name, while the other two rows name actions; the test picks
    // between click and trigger by comparing with this very string.
    QTest::newRow("Clear All") << "Command3";
    QTest::newRow("switch to Decode") << "decode";
    QTest::newRow("switch to the same mode") << "encode";
}

void SecretsTest::clearingLeavesNothingToUndo()
{
    QFETCH(QString, clearing);

    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    auto* text3 = fixture.child<QTextEdit>("Text3");
    auto* text1 = fixture.child<QTextEdit>("Text1");
    key->setFocus();
    // Typed as key events, because QLineEdit::setText() resets the undo history and would leave
    // nothing for the clearing to remove.
    QTest::keyClicks(key, QStringLiteral("my secret"));
    text3->setFocus();
    QTest::keyClicks(text3, QStringLiteral("the message"));
    text1->setFocus();
    QTest::keyClicks(text1, QStringLiteral("the result"));
    // Shows that typing did create undo steps; without them the checks after the clearing would
    // pass for nothing.
    QVERIFY(key->isUndoAvailable());

    if (clearing == u"Command3")
        QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
    else
        fixture.child<QAction>(clearing.toLatin1().constData())->trigger();

    // The casts give the braced list one element type, which the loop needs. Text and undo state
    // are both checked afterwards: a Ctrl+Z that used up a sole undo step would leave
    // isUndoAvailable() false, yet bring "my secret" back.
    for (QWidget* field : {static_cast<QWidget*>(key), static_cast<QWidget*>(text3), static_cast<QWidget*>(text1)}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(key->text(), QString());
    QCOMPARE(key->isUndoAvailable(), false);
    QCOMPARE(text3->toPlainText(), QString());
    QCOMPARE(text3->document()->isUndoAvailable(), false);
    QCOMPARE(text1->toPlainText(), QString());
    QCOMPARE(text1->document()->isUndoAvailable(), false);
}

// The clipboard conventions of the system the tests run on.
#ifdef Q_OS_WIN
constexpr ClipboardConventions kThisSystem = ClipboardConventions::Windows;
#else
// Every system other than Windows is expected to follow these conventions.
constexpr ClipboardConventions kThisSystem = ClipboardConventions::Freedesktop;
#endif

void SecretsTest::decodedResultIsOfferedAsASecret_data()
{
    QTest::addColumn<EngineMode>("mode");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("secret");

    // The text differs from the file's bytes: CR LF becomes a single \n, so 13 bytes give 12
    // characters. The next row's trailing space must survive.
    QTest::newRow("decoded text") << EngineMode::Decode << QByteArray("plain words\r\n") << "plain words\n" << true;
    QTest::newRow("encoded numbers") << EngineMode::Encode << QByteArray("1710 ") << "1710 " << false;
}

void SecretsTest::decodedResultIsOfferedAsASecret()
{
    QFETCH(EngineMode, mode);
    QFETCH(QByteArray, result);
    QFETCH(QString, text);
    QFETCH(bool, secret);

    WindowFixture fixture;
    fixture.open();
    fixture.child<QAction>("autoclip")->trigger();
    // A known text, so that a copy left by an earlier row cannot pass for this job's.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    JobDriver job(fixture, mode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());

    // The clipboard owns this object and may invalidate it when its contents change, so it is read
    // before anything else is copied.
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    QVERIFY(offered != nullptr);
    // Pasting works as ever: the text is there as plain text. A secret comes
    // with the hints of the system's conventions (each convention's hints are
    // stated below), and nothing else does.
    QCOMPARE(offered->text(), text);
    QCOMPARE(systemClipboardConventions(), kThisSystem);
    // Formats are sorted on both sides since their order does not matter. Comparing whole lists
    // also catches a hint offered with a result that is not secret.
    const std::unique_ptr<QMimeData> expected = clipboardData(text, secret, kThisSystem);
    QStringList formats = offered->formats();
    formats.sort();
    QStringList expectedFormats = expected->formats();
    expectedFormats.sort();
    QCOMPARE(formats, expectedFormats);
    for (const QString& format : expectedFormats)
        QCOMPARE(offered->data(format), expected->data(format));
    auto* box = fixture.child<QTextEdit>("Text3");
    // Emptied first, so that the box holds exactly what was pasted.
    box->clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->toPlainText(), text);
}

void SecretsTest::handCopyOfADecodedResultIsASecret_data()
{
    QTest::addColumn<EngineMode>("mode");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("copyBy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("secret");

    QTest::newRow("decoded text, Ctrl+C") << EngineMode::Decode << QByteArray("plain words\r\n") << "Ctrl+C"
                                          << "plain words\n"
                                          << true;
    QTest::newRow("decoded text, the context menu's Copy")
        << EngineMode::Decode << QByteArray("plain words\r\n") << "Copy"
        << "plain words\n"
        << true;
    QTest::newRow("encoded numbers, Ctrl+C") << EngineMode::Encode << QByteArray("1710 ") << "Ctrl+C"
                                             << "1710 " << false;
}

// A copy the user makes from the lower box, Auto Send off, through the real
// clipboard: the same hints as Auto Send's copy of the same result.
void SecretsTest::handCopyOfADecodedResultIsASecret()
{
    QFETCH(EngineMode, mode);
    QFETCH(QByteArray, result);
    QFETCH(QString, copyBy);
    QFETCH(QString, text);
    QFETCH(bool, secret);

    WindowFixture fixture;
    fixture.open();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    JobDriver job(fixture, mode);
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), result));
    QVERIFY(job.finish());
    // Auto Send was not triggered here, so the finished job must leave the clipboard alone; what
    // is found later can only come from the hand copy.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    auto* text1 = fixture.child<QTextEdit>("Text1");
    text1->setFocus();
    // QTextEdit copies nothing without a selection.
    text1->selectAll();
    // The other row calls the copy() slot directly; no menu is opened.
    if (copyBy == u"Ctrl+C")
        QTest::keyClick(text1, Qt::Key_C, Qt::ControlModifier);
    else
        text1->copy();

    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    QVERIFY(offered != nullptr);
    QCOMPARE(offered->text(), text);
    // States the hint's value outright instead of taking it from clipboardData(), and requires its
    // absence for encoded numbers.
    if (kThisSystem == ClipboardConventions::Freedesktop) {
        QCOMPARE(offered->hasFormat(kPasswordManagerHint), secret);
        if (secret)
            QCOMPARE(offered->data(kPasswordManagerHint), QByteArray("secret"));
    }
    const std::unique_ptr<QMimeData> expected = clipboardData(text, secret, kThisSystem);
    QStringList formats = offered->formats();
    formats.sort();
    QStringList expectedFormats = expected->formats();
    expectedFormats.sort();
    // Equality also rules out the rich-text formats, such as text/html, that a plain QTextEdit
    // copy offers.
    QCOMPARE(formats, expectedFormats);
}

void SecretsTest::secretHintsOfEachSystem_data()
{
    QTest::addColumn<ClipboardConventions>("conventions");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<QStringList>("formats");

    QTest::newRow("freedesktop, secret") << ClipboardConventions::Freedesktop << true
                                         << QStringList{"text/plain", kPasswordManagerHint};
    QTest::newRow("Windows, secret") << ClipboardConventions::Windows << true
                                     << QStringList{"text/plain"} + kWindowsPrivacyFormats;
    QTest::newRow("freedesktop, not secret") << ClipboardConventions::Freedesktop << false << QStringList{"text/plain"};
    QTest::newRow("Windows, not secret") << ClipboardConventions::Windows << false << QStringList{"text/plain"};
}

// Needs neither window nor clipboard: the conventions are an argument, so both systems' hints are
// checked on either system.
void SecretsTest::secretHintsOfEachSystem()
{
    QFETCH(ClipboardConventions, conventions);
    QFETCH(bool, secret);
    QFETCH(QStringList, formats);

    // Nine characters, among them a no-break space, a soft hyphen and a tab, which must all come
    // back unchanged.
    const QString text = QStringLiteral(u"caf\u00E9\u00A0\u00AD\tx\n");
    const std::unique_ptr<QMimeData> data = clipboardData(text, secret, conventions);
    QCOMPARE(data->text(), text);
    QStringList offered = data->formats();
    offered.sort();
    formats.sort();
    QCOMPARE(offered, formats);
    for (const QString& format : formats) {
        if (kWindowsPrivacyFormats.contains(format))
            QCOMPARE(data->data(format), QByteArray(4, '\0')); // a DWORD of 0
    }
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(SecretsTest)
#include "secrets_test.moc"
