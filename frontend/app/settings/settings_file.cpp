#include "settings/settings_file.h"

#include "platform/bounded_read.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace quillmark::frontend {

namespace {

// posEntry() finds a row by its position.
constexpr bool rowsInFileOrder()
{
    for (std::size_t i = 0; i < kPosEntries.size(); ++i)
        if (static_cast<std::size_t>(kPosEntries[i].value) != i)
            return false;
    return true;
}
static_assert(rowsInFileOrder());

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
    while (index < kPosValueCount && input.getChar(&c)) {
        if (c == '\r' || c == '\n' || c == ',') {
            if (c == '\r') {
                char next = 0;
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
    constexpr std::size_t kLargestRead = std::size_t{64} << 10;
    std::optional<QByteArray> bytes
        = readFileWithin(QFileInfo(path).filesystemFilePath(), kLargestRead, PastTheBound::Ignored);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPosTexts(buffer);
}

std::optional<double> posNumber(const QString& text)
{
    // QLocale takes white space around a number; of that the format allows only the
    // blanks, which are gone before a text is read as a number.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> posValue(const PosTexts& texts, PosValue value)
{
    const PosEntry& entry = posEntry(value);
    const QString& text = posText(texts, value);
    if (text.isEmpty())
        return entry.whenEmpty;
    switch (entry.format) {
    case PosFormat::Twips:
        return posNumber(text);
    case PosFormat::Milliseconds:
        if (const auto number = posNumber(text))
            return delayFromSetting(*number);
        return std::nullopt;
    case PosFormat::Flag:
        if (text == u"1")
            return 1;
        if (text == u"0")
            return 0;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<bool> posFlag(const PosTexts& texts, PosValue value)
{
    const auto flag = posValue(texts, value);
    return flag ? std::optional<bool>(*flag != 0) : std::nullopt;
}

QByteArray posLine(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    QByteArray number;
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        number = QByteArray::number(static_cast<qint64>(value));
    else
        number = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest).toLatin1();
    QByteArray line = value < 0 ? QByteArray() : QByteArray(" ");
    line += number;
    line += " \r\n";
    return line;
}

QByteArray posFileContents(const PosRecord& record)
{
    QByteArray contents;
    for (const PosEntry& entry : kPosEntries) {
        const double value = record[static_cast<std::size_t>(entry.value)];
        switch (entry.format) {
        case PosFormat::Twips:
            contents += posLine(value);
            break;
        case PosFormat::Milliseconds:
            contents += posLine(std::round(value));
            break;
        case PosFormat::Flag:
            contents += posLine(value != 0 ? 1 : 0);
            break;
        }
    }
    return contents;
}

bool writePosFile(const QString& path, const PosRecord& record, FileWriter write)
{
    const QByteArray contents = posFileContents(record);
    return replaceFile(QFileInfo(path).filesystemFilePath(),
        std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())), write);
}

} // namespace quillmark::frontend
