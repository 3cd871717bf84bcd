#include "quillmark/codepage/compact_text.h"

#include "qt_strings_print.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quillmark;

// A text as the window holds it, and the QString it stands for.
struct HeldCase {
    const char* name;
    CompactText held;
    QString model;
};

std::vector<HeldCase> heldCases()
{
    const TextCodec western;
    const TextCodec cyrillic = *TextCodec::forCodePage(1251);
    return {
        {"empty, as bytes", CompactText(QByteArray(), western), QString()},
        {"ASCII, as bytes", CompactText("a b\n\ncd\n", western), QStringLiteral("a b\n\ncd\n")},
        {"high bytes, Windows-1252", CompactText("caf\xE9\n\x80\x81\n", western),
            QStringLiteral(u"caf\u00E9\n\u20AC\u0081\n")},
        {"high bytes, Windows-1251", CompactText("\xCF\xF0\xE8\n\xE2\xE5\xF2", cyrillic),
            QStringLiteral(u"\u041F\u0440\u0438\n\u0432\u0435\u0442")},
        {"a QString with a surrogate pair", CompactText(QStringLiteral(u"x\U0001F600\ny\u20AC")),
            QStringLiteral(u"x\U0001F600\ny\u20AC")},
    };
}

// Every way the window reads a held text gives what the QString would: the
// box's feed reads it a unit, a search and a stretch at a time, the clipboard
// whole as UTF-16 or UTF-8.
TEST(CompactText, ReadsAsTheTextItHolds)
{
    for (const HeldCase& c : heldCases()) {
        SCOPED_TRACE(c.name);
        const CompactText& held = c.held;
        const QString& model = c.model;
        ASSERT_EQ(held.size(), model.size());
        EXPECT_EQ(held.toString(), model);
        EXPECT_EQ(held.toUtf8(), model.toUtf8());
        EXPECT_EQ(held.count(u'\n'), model.count(u'\n'));
        EXPECT_TRUE(held == CompactText(model));
        for (qsizetype from = 0; from <= model.size(); ++from) {
            if (from < model.size()) {
                EXPECT_EQ(held.at(from), model.at(from)) << "at " << from;
            }
            for (const QChar unit : {QChar(u'\n'), QChar(u'\u20AC'), QChar(u'\u0432')})
                EXPECT_EQ(held.indexOf(unit, from), model.indexOf(unit, from)) << "from " << from;
            for (qsizetype to = from; to <= model.size(); ++to) {
                EXPECT_EQ(held.mid(from, to - from), model.mid(from, to - from)) << from << " to " << to;
                EXPECT_EQ(held.part(from, to - from).toString(), model.mid(from, to - from)) << from << " to " << to;
                EXPECT_EQ(held.count(u'\n', from, to), QStringView(model).sliced(from, to - from).count(u'\n'))
                    << from << " to " << to;
            }
            EXPECT_EQ(held.mid(from), model.mid(from)) << "from " << from;
        }
    }
}

// Texts that differ in one unit, or in length, are not equal, whatever forms they are held in.
TEST(CompactText, DiffersFromAnyOtherText)
{
    const TextCodec western;
    EXPECT_FALSE(CompactText("caf\xE9", western) == CompactText(QStringLiteral("cafe")));
    EXPECT_FALSE(CompactText("caf\xE9", western) == CompactText("cafe", western));
    EXPECT_FALSE(CompactText("caf\xE9", western) == CompactText("caf\xE9", *TextCodec::forCodePage(1251)));
    EXPECT_FALSE(CompactText("cafe", western) == CompactText("caf", western));
    EXPECT_TRUE(CompactText("caf\xE9", western) == CompactText(QStringLiteral(u"caf\u00E9")));
}

// A large ASCII result is handed to every reader of the clipboard in UTF-8,
// as the bytes it is held in, not as a copy made for each.
TEST(CompactText, AsciiBytesAreTheirOwnUtf8)
{
    const CompactText held(QByteArray(100000, '7'), TextCodec());
    EXPECT_TRUE(held.toUtf8().isSharedWith(held.toUtf8()));
    // A hand copy of all of it, too.
    EXPECT_TRUE(held.part(0).toUtf8().isSharedWith(held.toUtf8()));
}

// Textclip keeps the text in a property: read as a string, it is the text.
TEST(CompactText, AVariantOfItReadsAsItsString)
{
    const CompactText held("caf\xE9\n", TextCodec());
    EXPECT_EQ(QVariant::fromValue(held).toString(), QStringLiteral(u"caf\u00E9\n"));
}

} // namespace
