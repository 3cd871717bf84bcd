#include "quillmark/frontend/settings_file.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace quillmark::frontend {

namespace {

QString trimmedBlanks(const QByteArray& bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes[first] == ' ')
        ++first;
    while (last > first && bytes[last - 1] == ' ')
        --last;
    // The values are numbers and digits; any other byte only has to stay
    // something that is not one.
    return QString::fromLatin1(bytes.mid(first, last - first));
}

} // namespace

PosTexts readPosTexts(QIODevice& input)
{
    PosTexts texts;
    std::size_t index = 0;
    QByteArray current;
    bool inValue = false; // something of the current value has been read
    char c = 0;
    // Commas and line ends both close a value, even an empty one: "5,,7" gives "5", "" and "7".
    // Whatever follows the last expected value is left unread.
    while (index < kPosValueCount && input.getChar(&c)) {
        if (c == '\r' || c == '\n' || c == ',') {
            if (c == '\r') {
                char next = 0;
                // CR LF must count as one end; a separate LF would close an extra empty value and
                // shift all later ones by a place.
                if (input.peek(&next, 1) == 1 && next == '\n')
                    input.getChar(&next);
            }
            texts[index++] = trimmedBlanks(current);
            current.clear();
            inValue = false;
        } else {
            current.append(c);
            inValue = true;
        }
    }
    // A last value without a line end still counts.
    if (index < kPosValueCount && inValue)
        texts[index] = trimmedBlanks(current);
    return texts;
}

PosTexts readPosFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readPosTexts(file);
}

std::optional<double> posNumber(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QByteArray posLine(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    QByteArray number;
    // The bound keeps the cast within qint64's range. Other values are written in 'f' form,
    // without an exponent, with the fewest digits that read back the same.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        number = QByteArray::number(static_cast<qint64>(value));
    else
        number = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest).toLatin1();
    // A blank takes the place of a missing minus sign: 120 becomes " 120 \r\n" and -15 becomes
    // "-15 \r\n". trimmedBlanks() removes these blanks on reading.
    QByteArray line = value < 0 ? QByteArray() : QByteArray(" ");
    line += number;
    line += " \r\n";
    return line;
}

QByteArray posFileContents(const PosSettings& settings)
{
    return posLine(settings.top) + posLine(settings.left) + posLine(settings.delay) + posLine(settings.hideKey ? 1 : 0)
        + posLine(settings.autoClip ? 1 : 0) + posLine(settings.alwaysOnTop ? 1 : 0);
}

bool writePosFile(const QString& path, const PosSettings& settings)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray contents = posFileContents(settings);
    const bool written = file.write(contents) == contents.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace quillmark::frontend
