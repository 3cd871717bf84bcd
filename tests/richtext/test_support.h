#pragma once

#include "qt_strings_print.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QByteArray>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include <cctype>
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
