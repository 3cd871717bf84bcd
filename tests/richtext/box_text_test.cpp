#include "test_support.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

using namespace quillmark::richtext;

// A document holding "ab", a table of two cells "c" and "d\u00A0e", and "f".
void writeWithTable(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("ab"));
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("c"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral(u"d\u00A0e"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("f"));
}

struct BoxTextCase {
    const char* name;
    QString inserted; // empty: the document with a table
    int from;
    int to;
    QString text;
};

class BoxText : public ::testing::TestWithParam<BoxTextCase> {};

// A box's text is every character it holds, no-break spaces included, with '\n' for
// each of Qt's paragraph, line and frame ends: Qt's plain text but for those spaces.
TEST_P(BoxText, IsEveryCharacterWithQtsLineEndsAsLineFeeds)
{
    QTextDocument document;
    if (GetParam().inserted.isEmpty())
        writeWithTable(document);
    else
        QTextCursor(&document).insertText(GetParam().inserted);
    EXPECT_EQ(boxText(document, GetParam().from, GetParam().to), GetParam().text);
    if (GetParam().from == 0 && GetParam().to < 0) {
        EXPECT_EQ(QString(GetParam().text).replace(QChar::Nbsp, u' '), document.toPlainText());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoxText,
    ::testing::Values(
        BoxTextCase{"no_break_space_kept", QStringLiteral(u"a\u00A0b"), 0, -1, QStringLiteral(u"a\u00A0b")},
        BoxTextCase{
            "paragraphs_and_line_separators", QStringLiteral(u"a\u2029b\u2028c\n"), 0, -1, QStringLiteral("a\nb\nc\n")},
        BoxTextCase{"table_cells", QString(), 0, -1, QStringLiteral(u"ab\nc\nd\u00A0e\nf")},
        BoxTextCase{"range", QStringLiteral(u"ab\u2029c\u00A0d"), 1, 5, QStringLiteral(u"b\nc\u00A0")},
        BoxTextCase{"range_to_the_end", QStringLiteral(u"ab\u2028cd"), 2, -1, QStringLiteral("\ncd")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
