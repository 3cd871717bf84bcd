#include "test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextOption>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace quillmark::richtext;

// Documents written by real writers (LibreOffice Writer, pandoc, Pygments) and two
// written by hand the way Word writes, each with the text expected of it in a .txt file
// beside it; data/README.md tells how they were made and checked.
const QString documentsDir = QStringLiteral(QUILLMARK_RICHTEXT_DATA "/documents");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class WrittenDocument : public ::testing::TestWithParam<std::string> {
protected:
    QString path(const char* extension) const
    {
        return documentsDir + u'/' + QString::fromStdString(GetParam()) + QLatin1String(extension);
    }
};

TEST_P(WrittenDocument, ShowsTheTextItsWriterExtracts)
{
    const QByteArray rtf = readFile(path(".rtf"));
    ASSERT_FALSE(rtf.isEmpty());
    ASSERT_TRUE(looksLikeRtf(rtf));
    const QString expected = QString::fromUtf8(readFile(path(".txt")));
    ASSERT_FALSE(expected.isEmpty());

    QTextEdit box;
    loadDocument(*box.document(), rtf);
    EXPECT_EQ(box.toPlainText(), expected);
    // The box's own text differs from Qt's plain text only in keeping no-break spaces.
    EXPECT_EQ(boxText(*box.document()).replace(QChar::Nbsp, u' '), box.toPlainText());
}

// Read a part at a time, stopping at every paragraph it can, a document is the
// document read at once, look and all.
TEST_P(WrittenDocument, ReadInPartsIsTheDocumentReadAtOnce)
{
    const QByteArray rtf = readFile(path(".rtf"));
    ASSERT_FALSE(rtf.isEmpty());
    QTextDocument atOnce;
    loadDocument(atOnce, rtf);
    QTextDocument inParts;
    int parts = 1;
    {
        DocumentLoader loader(inParts, rtf);
        while (!loader.step(QDeadlineTimer(0)))
            ++parts;
    }
    EXPECT_EQ(inParts.toHtml(), atOnce.toHtml());
    EXPECT_EQ(boxText(inParts), boxText(atOnce));
    EXPECT_EQ(inParts.defaultTextOption().wrapMode(), atOnce.defaultTextOption().wrapMode());
    EXPECT_GT(parts, 1);
}

// The same for a document whose every paragraph begins with text, so that the
// reading also stops with a run of text fetched and not yet read, and whose long
// run without a break changes the wrapping halfway.
TEST(DocumentLoader, StopsAnywhereAndReadsTheSameDocument)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
    for (int paragraph = 0; paragraph < 600; ++paragraph) {
        // Up to 70 control words before a paragraph's text: the reader looks at the clock
        // every 64 tokens, and so it stops at every point of a paragraph's start.
        rtf += QByteArray("\\i0 ").repeated(paragraph % 71) + "line " + QByteArray::number(paragraph)
            + " {\\b bold} caf\\'e9 \\u8364?\\par ";
        if (paragraph == 300)
            rtf += QByteArray(70000, 'x') + "\\par ";
    }
    rtf += '}';
    QTextDocument atOnce;
    loadDocument(atOnce, rtf);
    for (const int budgetMicroseconds : {0, 1, 50}) {
        QTextDocument inParts;
        int parts = 1;
        {
            DocumentLoader loader(inParts, rtf);
            while (!loader.step(QDeadlineTimer(std::chrono::microseconds(budgetMicroseconds))))
                ++parts;
        }
        EXPECT_GT(parts, 1) << budgetMicroseconds;
        EXPECT_EQ(boxText(inParts), boxText(atOnce)) << budgetMicroseconds;
        EXPECT_EQ(inParts.toHtml(), atOnce.toHtml()) << budgetMicroseconds;
        EXPECT_EQ(inParts.defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, WrittenDocument,
    ::testing::Values("libreoffice-formatting", "libreoffice-lists", "libreoffice-table", "libreoffice-links",
        "libreoffice-fields", "pandoc-document", "pygments-highlight", "word-style-hand-written",
        "word-style-double-byte"),
    [](const auto& row) { return quillmark::richtext::test::testName(row.param); });

TEST(WrittenDocument, EveryDocumentInTheFolderIsListed)
{
    const QStringList files = QDir(documentsDir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files,
        QStringList({QStringLiteral("libreoffice-fields.rtf"), QStringLiteral("libreoffice-formatting.rtf"),
            QStringLiteral("libreoffice-links.rtf"), QStringLiteral("libreoffice-lists.rtf"),
            QStringLiteral("libreoffice-table.rtf"), QStringLiteral("pandoc-document.rtf"),
            QStringLiteral("pygments-highlight.rtf"), QStringLiteral("word-style-double-byte.rtf"),
            QStringLiteral("word-style-hand-written.rtf")}));
}

// The formatting a word processor wrote must show, not just the text.
struct WrittenLook {
    const char* document;
    QString piece;
    bool bold;
    bool italic;
    bool underline;
    QColor color;
    double points;
    Qt::Alignment alignment;
};

class WrittenDocumentLook : public ::testing::TestWithParam<WrittenLook> {};

TEST_P(WrittenDocumentLook, ShowsTheWritersFormatting)
{
    const WrittenLook& c = GetParam();
    QTextDocument document;
    loadDocument(document, readFile(documentsDir + u'/' + QLatin1String(c.document) + QLatin1String(".rtf")));
    const QTextCursor found = document.find(c.piece, 0, QTextDocument::FindCaseSensitively);
    ASSERT_FALSE(found.isNull());
    QTextCursor at(&document);
    at.setPosition(found.selectionEnd());
    const QTextCharFormat format = at.charFormat();
    EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold);
    EXPECT_EQ(format.fontItalic(), c.italic);
    EXPECT_EQ(format.fontUnderline(), c.underline);
    EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(), c.color);
    EXPECT_EQ(format.fontPointSize(), c.points);
    EXPECT_EQ(at.blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.alignment);
}

INSTANTIATE_TEST_SUITE_P(Documents, WrittenDocumentLook,
    ::testing::Values(
        WrittenLook{"libreoffice-formatting", "Plain", false, false, false, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "bold", true, false, false, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "italic", false, true, false, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "underlined", false, false, true, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "bold italic", true, true, false, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "Red text", false, false, false, QColor(255, 0, 0), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "blue text", false, false, false, QColor(0, 0, 255), 12.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "Large 20 point", false, false, false, QColor(), 20.0, Qt::AlignLeft},
        WrittenLook{"libreoffice-formatting", "small 8 point", false, false, false, QColor(), 8.0, Qt::AlignLeft},
        WrittenLook{
            "libreoffice-formatting", "Centred paragraph", false, false, false, QColor(), 12.0, Qt::AlignHCenter},
        WrittenLook{"libreoffice-formatting", "Right-aligned", false, false, false, QColor(), 12.0, Qt::AlignRight},
        WrittenLook{"libreoffice-formatting", "Justified", false, false, false, QColor(), 12.0, Qt::AlignJustify},
        WrittenLook{"libreoffice-table", "Name", true, false, false, QColor(), 12.0, Qt::AlignHCenter},
        WrittenLook{"pandoc-document", "emphasis", false, true, false, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"pandoc-document", "strong", true, false, false, QColor(), 12.0, Qt::AlignLeft},
        WrittenLook{"pygments-highlight", "def", true, false, false, QColor(0, 128, 0), 12.0, Qt::AlignLeft},
        WrittenLook{"word-style-hand-written", "Title of the", true, false, false, QColor(), 16.0, Qt::AlignHCenter},
        WrittenLook{
            "word-style-hand-written", "document", true, true, false, QColor(255, 0, 0), 16.0, Qt::AlignHCenter},
        WrittenLook{"word-style-hand-written", "the site", false, false, true, QColor(0, 0, 255), 11.0, Qt::AlignLeft}),
    [](const auto& row) {
        return quillmark::richtext::test::testName(
            std::string(row.param.document) + "_" + row.param.piece.toStdString());
    });

} // namespace
