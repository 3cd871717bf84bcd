#pragma once

#include "qt_strings_print.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QByteArray>
#include <QString>
#include <QTextDocument>

#include <cctype>
#include <string>

namespace quillmark::richtext::test {

// The plain text the box reports after loading `bytes`.
inline QString loadedText(QByteArrayView bytes)
{
    QTextDocument document;
    loadDocument(document, bytes);
    return plainText(document);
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
