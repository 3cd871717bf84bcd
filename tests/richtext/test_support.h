#pragma once

#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QByteArray>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include <cctype>
#include <ostream>
#include <string>

namespace quillmark::richtext::test {

// The most line separators that one block of `document` holds.
inline int mostLineSeparatorsInABlock(const QTextDocument& document)
{
    int most = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        most = std::max(most, static_cast<int>(block.text().count(QChar::LineSeparator)));
    return most;
}

// Test names may hold only letters, digits and underscores.
inline std::string testName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return out;
}

} // namespace quillmark::richtext::test

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
// Characters outside printable ASCII are shown as \u{hex}, so that a tab, a line
// separator or a non-breaking space cannot hide in a message.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            *out << static_cast<char>(c.unicode());
        else
            *out << "\\u{" << std::hex << static_cast<unsigned>(c.unicode()) << std::dec << '}';
    }
    *out << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toPercentEncoding(" {}\\;").toStdString() << '"';
}
QT_END_NAMESPACE
