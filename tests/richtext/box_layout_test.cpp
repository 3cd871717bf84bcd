#include "quillmark/richtext/box_layout.h"

#include "test_support.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <array>

namespace {

using namespace quillmark::richtext;
using quillmark::richtext::test::mostLineSeparatorsInABlock;

constexpr qreal kBoxWidth = 440; // about the result box's width

// Gives `document` `text` as the result box is given it; the box's positions of the
// block ends inserted into runs without a blank.
QList<int> showShaped(QTextDocument& document, const QString& text, bool joinLines)
{
    QList<int> insertedEnds;
    DisplayLines lines(quillmark::CompactText(text), document.defaultFont(), kBoxWidth, joinLines, insertedEnds);
    QTextCursor cursor(&document);
    while (!lines.atEnd())
        cursor.insertText(lines.next(16384));
    return insertedEnds;
}

struct LinesCase {
    const char* name;
    QString text;
    bool joinLines;
    int blocks; // 0: any number within the bound
};

class ShapedLines : public ::testing::TestWithParam<LinesCase> {};

// Short lines keep their text, while the blocks they make stay few (each costs the
// box time and memory) and none holds more than kBlockLines line separators. A text
// whose lines are not joined has a block for each, as setPlainText() gives it.
TEST_P(ShapedLines, KeepTheTextInBoundedBlocks)
{
    QTextDocument document;
    const QList<int> insertedEnds = showShaped(document, GetParam().text, GetParam().joinLines);
    EXPECT_EQ(boxText(document), GetParam().text);
    EXPECT_TRUE(insertedEnds.isEmpty());
    EXPECT_LE(mostLineSeparatorsInABlock(document), kBlockLines);
    EXPECT_LE(document.blockCount(), 4096 + GetParam().text.size() / 32);
    if (GetParam().blocks > 0) {
        EXPECT_EQ(document.blockCount(), GetParam().blocks);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShapedLines,
    ::testing::Values(LinesCase{"empty_lines", QString(200000, u'\n'), true, 0},
        LinesCase{"short_lines", QStringLiteral("x\n").repeated(100000), true, 0},
        LinesCase{"lines_of_a_block_each", QStringLiteral("x\n").repeated(1000), false, 1001},
        LinesCase{"no_break_spaces_kept", QStringLiteral(u"a\u00A0b\n").repeated(3), false, 4},
        LinesCase{"tabs_kept", QStringLiteral("a\tb\t\tc\n").repeated(20000), true, 0},
        LinesCase{"empty", QString(), true, 1}),
    [](const auto& row) { return std::string(row.param.name); });

struct ParagraphCase {
    const char* name;
    QString text;
    bool inserts; // whether block ends go into runs without a blank
};

class LongParagraph : public ::testing::TestWithParam<ParagraphCase> {};

// A paragraph too long to lay out at once is given as blocks of bounded length that
// end where the box wraps: in place of a blank where there is one, else as an extra
// character whose position is handed back, so that the result's own text can be
// mapped from the box's positions.
TEST_P(LongParagraph, EndsBlocksWhereTheBoxWraps)
{
    const QString& text = GetParam().text;
    QTextDocument document;
    const QList<int> insertedEnds = showShaped(document, text, true);
    EXPECT_EQ(!insertedEnds.isEmpty(), GetParam().inserts);
    EXPECT_GT(document.blockCount(), text.size() / (2 * DisplayLines::kBlockChars));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length(), 2 * DisplayLines::kBlockChars);

    QString shown = boxText(document);
    for (auto end = insertedEnds.crbegin(); end != insertedEnds.crend(); ++end) {
        ASSERT_EQ(shown.at(*end), u'\n');
        shown.remove(*end, 1);
    }
    ASSERT_EQ(shown.size(), text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shown.at(i) != text.at(i)) {
            ASSERT_TRUE(shown.at(i) == u'\n' && text.at(i) == u' ') << "at " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LongParagraph,
    ::testing::Values(ParagraphCase{"numbers", QStringLiteral("12345678 ").repeated(20000), false},
        ParagraphCase{"run_without_a_blank", QString(100000, u'x'), true},
        ParagraphCase{"runs_and_blanks", (QString(5000, u'y') + u' ').repeated(20), true}),
    [](const auto& row) { return std::string(row.param.name); });

struct FillCase {
    const char* name;
    QString text;
};

class ListsOfLines : public ::testing::TestWithParam<FillCase> {};

// The box keeps a record of every visual line, in a list for each block that grows to
// the next power of two bytes. Laid out as the box does it (wider than the lines were
// worked out for, as the box's own measure is), every block but the last fills its
// list, less a few lines where a paragraph or the box's measure leaves them: never a
// list grown for a few lines, nor many blocks that each cost memory of their own.
TEST_P(ListsOfLines, FillThemWithoutSpilling)
{
    QTextDocument document;
    document.setTextWidth(kBoxWidth + 2 * document.documentMargin() + 8);
    showShaped(document, GetParam().text, true);
    document.size(); // lays the whole document out
    ASSERT_GT(document.blockCount(), 2);
    for (QTextBlock block = document.begin(); block != document.lastBlock(); block = block.next()) {
        const int lines = block.layout()->lineCount();
        EXPECT_LE(lines, kFullLines) << "block " << block.blockNumber();
        EXPECT_GE(lines, kFullLines * 9 / 10) << "block " << block.blockNumber();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ListsOfLines,
    ::testing::Values(FillCase{"numbers", QStringLiteral("12345678 ").repeated(20000)},
        FillCase{"run_without_a_blank", QString(100000, u'x')},
        FillCase{"one_line_paragraphs", QStringLiteral("a short line\n").repeated(5000)},
        FillCase{"wrapped_paragraphs", (QStringLiteral("words and more words ").repeated(6) + u'\n').repeated(2000)},
        FillCase{"paragraphs_of_short_lines", (QStringLiteral("WWWWWWWWWW ").repeated(12) + u'\n').repeated(2000)},
        FillCase{"empty_lines", QString(5000, u'\n')},
        // A tab goes to the box's next tab stop, however far that is.
        FillCase{"numbers_and_tabs", QStringLiteral("12345678\t").repeated(20000)},
        FillCase{"tabs_after_words", QStringLiteral("a\tlonger word\t").repeated(8000)},
        FillCase{"paragraphs_with_tabs", (QStringLiteral("\tone\ttwo three\t").repeated(8) + u'\n').repeated(2000)}),
    [](const auto& row) { return std::string(row.param.name); });

// The facts of Qt's the blocks' sizes rest on that a test can see: a QList appended
// to grows as lineListRoom() says for a record of QScriptLine's size and alignment
// (44 bytes of 32-bit fields in Qt 6.4), so a block of kFullLines lines fills a list
// of 8 KiB; and a box lays a tab out to the stop DisplayLines takes.
TEST(QtFacts, AsTheBlocksAssumeThem)
{
    struct Line {
        std::array<qint32, 11> fields;
    };
    static_assert(sizeof(Line) == 44 && alignof(Line) == 4);
    QList<Line> lines;
    for (int count = 1; count <= 4 * kFullLines; ++count) {
        lines.append(Line{});
        ASSERT_EQ(lines.capacity(), lineListRoom(count)) << count << " lines";
    }
    EXPECT_EQ(lineListRoom(kFullLines), kFullLines);
    QTextDocument document;
    document.setPlainText(QStringLiteral("a\tb\tc"));
    document.size(); // lays it out
    const QTextLine line = document.begin().layout()->lineAt(0);
    EXPECT_EQ(line.cursorToX(2), kTabStop);
    EXPECT_EQ(line.cursorToX(4), 2 * kTabStop);
}

} // namespace
