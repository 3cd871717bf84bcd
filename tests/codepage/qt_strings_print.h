#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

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
