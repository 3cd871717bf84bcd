// A rich-text result stays legible on any desktop palette: on a dark one it is
// shown on a light page of its own, as a word processor shows a document. The
// box is measured as a photograph of it would be: every line's text colour
// against what it is shown on.

#include "test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace quillmark::frontend;
using quillmark::EngineMode;
using namespace quillmark::frontend::test;

namespace {

// A line in each of the colours that writers commonly set and in the
// automatic colour; on a highlight; a link's field result; and a table cell
// whose shading the box does not show, so that its text is on the page.
const QByteArray kColouredDocument
    = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
      "\\red255\\green255\\blue0;\\red0\\green0\\blue255;\\red192\\green192\\blue192;}"
      "\\pard\\cf1 Black text\\par"
      "\\cf2 Navy text\\par"
      "\\cf3 Dark red text\\par"
      "\\cf4 Dark green text\\par"
      "\\cf0 Automatic text\\par"
      "\\cf1\\highlight5 Black on yellow\\highlight0\\par"
      "\\cf0\\highlight5 Automatic on yellow\\highlight0\\par"
      "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/\"}{\\fldrslt{\\ul\\cf6 A link}}}\\par"
      "\\trowd\\clcbpat7\\cellx4000\\pard\\intbl\\cf2 Navy in a shaded cell\\cell\\row}";

const QStringList kColouredLines{QStringLiteral("Black text"), QStringLiteral("Navy text"),
    QStringLiteral("Dark red text"), QStringLiteral("Dark green text"), QStringLiteral("Automatic text"),
    QStringLiteral("Black on yellow"), QStringLiteral("Automatic on yellow"), QStringLiteral("A link"),
    QStringLiteral("Navy in a shaded cell")};

struct ShownLine {
    QString text;
    QColor ink;
    QColor ground;
};

// Every line of text the box shows, as a photograph of it gives them, each
// scrolled into view in turn: the ground is the commonest colour where the
// line's text is, the ink the colour there that stands out most from it.
QList<ShownLine> shownLines(QTextEdit& box)
{
    QAbstractTextDocumentLayout& layout = *box.document()->documentLayout();
    QScrollBar& scroll = *box.verticalScrollBar();
    QList<ShownLine> lines;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout& text = *block.layout();
        for (int i = 0; i < text.lineCount(); ++i) {
            const QTextLine line = text.lineAt(i);
            const QString words = block.text().mid(line.textStart(), line.textLength()).trimmed();
            if (words.isEmpty())
                continue;
            const QRectF inDocument = line.naturalTextRect().translated(layout.blockBoundingRect(block).topLeft());
            scroll.setValue(static_cast<int>(inDocument.top()));
            const QImage picture = box.viewport()->grab().toImage();
            const qreal scale = picture.devicePixelRatio();
            const QRectF area = inDocument.translated(-box.horizontalScrollBar()->value(), -scroll.value());
            const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & picture.rect();
            QHash<QRgb, int> counts;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    ++counts[picture.pixel(x, y)];
            }
            QRgb ground = 0;
            int most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() > most) {
                    most = it.value();
                    ground = it.key();
                }
            }
            QColor ink = QColor(ground);
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (contrast(QColor(it.key()), QColor(ground)) > contrast(ink, QColor(ground)))
                    ink = QColor(it.key());
            }
            lines.append({words, ink, QColor(ground)});
        }
    }
    return lines;
}

// Shows `result` in the lower box through a job, and then moves the focus to
// the key field and leaves no selection in the box, so that what shows is the
// result's own colours, not the selection's or the cursor's.
bool showResult(WindowFixture& fixture, JobDriver& job, const QByteArray& result)
{
    job.start();
    if (!fixture.folder.write(QStringLiteral("message.ect"), result) || !job.finish())
        return false;
    fixture.child<QLineEdit>("tkey")->setFocus();
    fixture.child<QTextEdit>("Text1")->moveCursor(QTextCursor::Start);
    return true;
}

// Whether the box shows the desktop's colours as they are, with no palette of its own.
bool inDesktopColours(const QTextEdit& box)
{
    return !box.testAttribute(Qt::WA_SetPalette) && box.palette() == QApplication::palette(&box);
}

// Every line of the box at 4.5:1 or more against what it is shown on.
bool legible(QTextEdit& box, const QStringList& expected)
{
    const QList<ShownLine> lines = shownLines(box);
    QStringList texts;
    bool allLegible = true;
    for (const ShownLine& line : lines) {
        texts.append(line.text);
        const double ratio = contrast(line.ink, line.ground);
        if (ratio < 4.5) {
            qWarning("%s: %s on %s, %.2f:1", qPrintable(line.text), qPrintable(line.ink.name()),
                qPrintable(line.ground.name()), ratio);
            allLegible = false;
        }
    }
    if (texts != expected) {
        qWarning("lines shown: %s", qPrintable(texts.join(u'|')));
        return false;
    }
    return allLegible;
}

// Sets the desktop's palette for the scope of a test.
class DesktopPalette {
public:
    explicit DesktopPalette(const QPalette& palette) : m_before(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(m_before); }
    DesktopPalette(const DesktopPalette&) = delete;
    DesktopPalette& operator=(const DesktopPalette&) = delete;

private:
    QPalette m_before;
};

} // namespace

class ResultPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_light = QApplication::palette(); }

    void richTextLegible_data();
    void richTextLegible();
    void desktopColoursKept_data();
    void desktopColoursKept();
    void pageFollowsThePalette();
    void pageWhereverThePaletteIsSet_data();
    void pageWhereverThePaletteIsSet();
    void pageEndsWithTheResult_data();
    void pageEndsWithTheResult();

private:
    QPalette m_light;
};

void ResultPageTest::richTextLegible_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void ResultPageTest::richTextLegible()
{
    QFETCH(bool, dark);
    const DesktopPalette desktop(dark ? darkPalette() : m_light);
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    QVERIFY(showResult(fixture, job, kColouredDocument));
    auto* text1 = fixture.child<QTextEdit>("Text1");
    QVERIFY(legible(*text1, kColouredLines));
    // The selection is drawn in the desktop's own pair of colours, on the page too.
    QCOMPARE(text1->palette().color(QPalette::Highlight), QApplication::palette().color(QPalette::Highlight));
    QCOMPARE(
        text1->palette().color(QPalette::HighlightedText), QApplication::palette().color(QPalette::HighlightedText));
}

void ResultPageTest::desktopColoursKept_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("result");

    QTest::newRow("light palette, rich text") << false << kColouredDocument;
    QTest::newRow("light palette, numbers") << false << QByteArray("12312 17955 1710 ");
    QTest::newRow("dark palette, numbers") << true << QByteArray("12312 17955 1710 ");
    QTest::newRow("dark palette, text") << true << QByteArray("Meet me at noon.\r\n");
}

void ResultPageTest::desktopColoursKept()
{
    QFETCH(bool, dark);
    QFETCH(QByteArray, result);
    const DesktopPalette desktop(dark ? darkPalette() : m_light);
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    QVERIFY(showResult(fixture, job, result));
    auto* text1 = fixture.child<QTextEdit>("Text1");
    QVERIFY(inDesktopColours(*text1));
    // The first line, which no highlight covers, on the desktop's own ground.
    const QList<ShownLine> lines = shownLines(*text1);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first().ground, QApplication::palette().color(QPalette::Base));
    // The upper box was never touched.
    QVERIFY(inDesktopColours(*fixture.child<QTextEdit>("Text3")));
}

void ResultPageTest::pageFollowsThePalette()
{
    const DesktopPalette desktop(m_light);
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    QVERIFY(showResult(fixture, job, kColouredDocument));
    auto* text1 = fixture.child<QTextEdit>("Text1");
    QVERIFY(inDesktopColours(*text1));

    // The desktop turns dark while the result is shown, and light again.
    QApplication::setPalette(darkPalette());
    QTRY_COMPARE(text1->palette().color(QPalette::Window), darkPalette().color(QPalette::Window));
    QVERIFY(legible(*text1, kColouredLines));
    QCOMPARE(text1->palette().color(QPalette::Highlight), darkPalette().color(QPalette::Highlight));

    QApplication::setPalette(m_light);
    QTRY_COMPARE(text1->palette().color(QPalette::Window), m_light.color(QPalette::Window));
    QVERIFY(inDesktopColours(*text1));
    QVERIFY(legible(*text1, kColouredLines));
}

void ResultPageTest::pageWhereverThePaletteIsSet_data()
{
    QTest::addColumn<QStringList>("where");
    QTest::newRow("the application") << QStringList{QStringLiteral("application")};
    QTest::newRow("the window") << QStringList{QStringLiteral("window")};
    QTest::newRow("the box") << QStringList{QStringLiteral("box")};
    QTest::newRow("the box's viewport") << QStringList{QStringLiteral("viewport")};
    QTest::newRow("the application and every widget, as qt6ct does")
        << QStringList{QStringLiteral("application"), QStringLiteral("every widget")};
}

// The desktop turns dark, light and dark again while a rich-text result is
// shown: the result stays on its page, the key field keeps its colours, and
// the window's own labels stay readable on its picture.
void ResultPageTest::pageWhereverThePaletteIsSet()
{
    QFETCH(QStringList, where);
    const DesktopPalette desktop(m_light);
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, EngineMode::Decode);
    QVERIFY(showResult(fixture, job, kColouredDocument));
    auto* text1 = fixture.child<QTextEdit>("Text1");
    auto* key = fixture.child<QLineEdit>("tkey");
    const auto setPalette = [&](const QPalette& palette) {
        for (const QString& place : where) {
            if (place == u"application") {
                QApplication::setPalette(palette);
            } else if (place == u"window") {
                fixture.window().setPalette(palette);
            } else if (place == u"box") {
                text1->setPalette(palette);
            } else if (place == u"viewport") {
                text1->viewport()->setPalette(palette);
            } else {
                fixture.window().setPalette(palette);
                for (QWidget* widget : fixture.window().findChildren<QWidget*>())
                    widget->setPalette(palette);
            }
        }
    };
    for (const bool dark : {true, false, true}) {
        setPalette(dark ? darkPalette() : m_light);
        QTRY_VERIFY_WITH_TIMEOUT(legible(*text1, kColouredLines), 5000);
        QCOMPARE(key->palette().color(QPalette::Base), QColor(255, 255, 192));
        QCOMPARE(key->palette().color(QPalette::Text), QColor(Qt::black));
        const QImage picture = fixture.window().centralWidget()->grab().toImage();
        for (const char* name : {"Label3", "Label2", "Notice"}) {
            const auto* label = fixture.child<QWidget>(name);
            const QColor ink = label->palette().color(QPalette::WindowText);
            // The picture just left of the label.
            const QColor ground = picture.pixelColor(label->x() - 2, label->y() + label->height() / 2);
            QVERIFY2(contrast(ink, ground) >= 4.5,
                qPrintable(QStringLiteral("%1: %2 on %3").arg(name, ink.name(), ground.name())));
        }
    }
}

void ResultPageTest::pageEndsWithTheResult_data()
{
    QTest::addColumn<bool>("decode");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("page");

    // An encode job leaves the previous result in the box until its own comes.
    QTest::newRow("a plain result") << false << "plain result" << false;
    QTest::newRow("Clear All") << true << "Clear All" << false;
    QTest::newRow("a decode job started") << true << "decode started" << false;
    QTest::newRow("the user's own edit") << true << "edit" << true;
}

void ResultPageTest::pageEndsWithTheResult()
{
    QFETCH(bool, decode);
    QFETCH(QString, then);
    QFETCH(bool, page);
    const DesktopPalette desktop(darkPalette());
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture, decode ? EngineMode::Decode : EngineMode::Encode);
    QVERIFY(showResult(fixture, job, kColouredDocument));
    auto* text1 = fixture.child<QTextEdit>("Text1");
    QVERIFY(!inDesktopColours(*text1));

    if (then == u"plain result") {
        job.start();
        QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "Meet me at noon.\r\n"));
        QVERIFY(!inDesktopColours(*text1));
        QVERIFY(job.finish());
    } else if (then == u"Clear All") {
        QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
    } else if (then == u"decode started") {
        job.start();
    } else {
        QTextCursor cursor = text1->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" and more"));
    }
    QCOMPARE(!inDesktopColours(*text1), page);
}

QTEST_MAIN(ResultPageTest)
#include "result_page_test.moc"
