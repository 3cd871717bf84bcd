// A key so long that some characters' products pass the six digits the
// numbers keep: the window says so as the encode job runs, and the job gives
// its result all the same. Jobs run the real built engine in a temporary
// program folder.

#include "test_support.h"

#include <QTest>
#include <QTextEdit>

using namespace quillmark::frontend;
using quillmark::EngineMode;
using namespace quillmark::frontend::test;

namespace {
constexpr int kEngineTimeout = 20000; // ms; a generous bound, not a speed claim
} // namespace

class KeyLengthTest : public QObject {
    Q_OBJECT

private slots:
    void keyTooLongIsSaid_data();
    void keyTooLongIsSaid();
};

void KeyLengthTest::keyTooLongIsSaid_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("said");

    // 57 "z" and a "c": 32 * 59 + 57 * 122 + 99 = 8941. "z" gives 1090802,
    // written rounded down to 1090800, which decodes to "y"; "A" gives 581165,
    // written whole. 6493 "z" and an "a" give 1000083: the line end's 10000830
    // is written 1.00008e+007, which decodes to 9, a tab.
    const QString fiftyEight = QString(57, u'z') + u'c';
    const QString lineEndKey = QString(6493, u'z') + u'a';
    QTest::newRow("a character the key changes")
        << "encode"
        << "zA" << fiftyEight << QByteArray("1.0908e+006 581165 89410 ") << true;
    QTest::newRow("only characters the key keeps") << "encode"
                                                   << "A" << fiftyEight << QByteArray("581165 89410 ") << false;
    QTest::newRow("a short key") << "encode"
                                 << "zA"
                                 << "k" << QByteArray("20862 11115 1710 ") << false;
    QTest::newRow("the character after an end-of-file mark, never encoded")
        << "encode" << u"A\u001Az"_qs << fiftyEight << QByteArray("581165 ") << false;
    QTest::newRow("an empty box, whose line end the key changes")
        << "encode"
        << "" << lineEndKey << QByteArray("1.00008e+007 ") << true;
    QTest::newRow("decoding with the long key") << "decode"
                                                << "581165" << fiftyEight << QByteArray("A") << false;
}

// Said as the job runs, before its numbers go anywhere; the job gives its
// result all the same.
void KeyLengthTest::keyTooLongIsSaid()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QByteArray, message);
    QFETCH(bool, said);

    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    fixture.platform.launch = true;
    fixture.open();
    JobDriver job(fixture, mode == u"decode" ? EngineMode::Decode : EngineMode::Encode);
    job.type(text, key);
    job.start();
    const QString tooLong = QStringLiteral("This key is too long for some characters of this text");
    QCOMPARE(noticeText(fixture).startsWith(tooLong), said);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.folder.read(QStringLiteral("message.ect")), message, kEngineTimeout);
    QVERIFY(job.finish());
    QCOMPARE(noticeText(fixture).startsWith(tooLong), said);
}

QTEST_MAIN(KeyLengthTest)
#include "key_length_test.moc"
