#include "boxes/code_page_input.h"

#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/transfer_files.h"

#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace quillmark::frontend {

namespace {

// The notice names no more characters than this, so that it stays a line or two.
constexpr qsizetype kNamedAtMost = 12;

// The longest key the field takes (the engine's command line takes no longer
// one). The field is let take one character more, so that what comes beyond
// it is cut here, where the user can be told; and no more than that, since the
// field keeps an undo record for each character it takes in, which for a
// pasted ten megabytes held the window for 0.4 s.
constexpr qsizetype kLongestKey = static_cast<qsizetype>(quillmark::kLongestKey);

// `text` as the engine gets it, read back: each character outside the code
// page (a surrogate pair is one) a '?'.
QString asSent(QStringView text, const TextCodec& codec)
{
    return codec.decode(codec.encode(text));
}

// `text` with its accents put together with their letters where Unicode has
// the letter whole.
QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// A character as the notice shows it: itself, or its code where it would not
// be seen (a blank, a control or format character, a lone surrogate).
QString characterName(const QString& character)
{
    const char32_t code
        = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : char32_t{character[0].unicode()};
    // A combining mark alone would join the character before it in the notice.
    if (QChar::isPrint(code) && !QChar::isSpace(code) && !QChar::isMark(code))
        return character;
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

// The notice of which characters of what a field was just given became '?';
// empty when none did.
QString replacedNotice(const QStringList& characters, const TextCodec& codec, bool hidden)
{
    if (characters.isEmpty())
        return {};
    QString which;
    if (hidden) {
        which = QStringLiteral("some characters given to the hidden key");
    } else {
        QStringList names;
        for (qsizetype i = 0; i < std::min(characters.size(), kNamedAtMost); ++i)
            names.append(characterName(characters[i]));
        if (characters.size() > kNamedAtMost)
            names.append(QStringLiteral("\u2026"));
        which = names.join(u' ');
    }
    return QStringLiteral("Code page %1 cannot hold %2: each became \"?\", as the engine will get it.")
        .arg(QString::number(codec.codePage()), which);
}

qsizetype firstLineEnd(QStringView text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    return end == text.end() ? -1 : end - text.begin();
}

// Every text the field is to hold passes here first, whatever brought it in
// (typing, a paste from the clipboard or the selection, a drop, an input
// method, the program): so no path can put a line end into the key.
class KeyValidator final : public QValidator {
public:
    KeyValidator(QLineEdit& field, const TextCodec& codec, std::function<void(const QString&)> tell)
        : QValidator(&field), m_field(field), m_codec(codec), m_tell(std::move(tell))
    {
    }

    State validate(QString& input, int& position) const override
    {
        // The field asks again of a text it has (its cursor moved, Enter was
        // pressed): the notice about it still holds.
        if (input == m_validated)
            return Acceptable;
        // The field holds no line end, so the first one came with what was
        // just put in, which ends at the cursor: the rest of that goes.
        for (qsizetype end = firstLineEnd(input); end >= 0; end = firstLineEnd(input)) {
            input.remove(end, std::max<qsizetype>(position, end + 1) - end);
            position = static_cast<int>(std::min<qsizetype>(position, end));
        }
        const bool tooLong = input.size() > kLongestKey;
        if (tooLong) {
            input.truncate(kLongestKey);
            position = static_cast<int>(std::min<qsizetype>(position, kLongestKey));
        }
        QStringList outside = m_codec.charactersOutside(input);
        if (!outside.isEmpty()) {
            const QString whole = composed(input);
            outside = m_codec.charactersOutside(whole);
            position = static_cast<int>(asSent(composed(input.left(position)), m_codec).size());
            input = asSent(whole, m_codec);
        }
        QStringList notices{replacedNotice(outside, m_codec, m_field.echoMode() != QLineEdit::Normal)};
        if (tooLong) {
            notices.append(QStringLiteral("The key holds at most %1 characters: what came beyond that was left out.")
                               .arg(QLocale(QLocale::English).toString(kLongestKey)));
        }
        notices.removeAll(QString());
        m_tell(notices.join(u' '));
        m_validated = input;
        return Acceptable;
    }

private:
    QLineEdit& m_field;
    TextCodec m_codec;
    std::function<void(const QString&)> m_tell;
    mutable QString m_validated;
};

} // namespace

void makeKeyField(QLineEdit& field, const TextCodec& codec, std::function<void(const QString&)> tell)
{
    field.setMaxLength(static_cast<int>(kLongestKey + 1));
    field.setValidator(new KeyValidator(field, codec, std::move(tell)));
}

CodePageKeeper::CodePageKeeper(QTextEdit& box, const TextCodec& codec, std::function<void(const QString&)> tell)
    : m_box(box), m_codec(codec), m_tell(std::move(tell))
{
}

void CodePageKeeper::noteChange(int position, int added)
{
    if (m_replacing)
        return;
    m_from = m_from < 0 ? position : std::min(m_from, position);
    m_to = std::max(m_to, position + added);
}

// Fragment by fragment, so that each keeps its look; Qt's own line ends are
// left alone.
void CodePageKeeper::keepChange()
{
    if (m_replacing || m_from < 0)
        return;
    QTextDocument& document = *m_box.document();
    const int from = m_from;
    const int to = std::min(m_to, document.characterCount() - 1);
    m_from = m_to = -1;
    QList<Piece> pieces;
    QString replaced;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            // Qt's own line ends in the fragment stay as they are.
            const QString text = fragment.text().mid(start - fragment.position(), end - start);
            qsizetype runStart = 0;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && !richtext::isBoxLineEnd(text[i]))
                    continue;
                QString run = text.mid(runStart, i - runStart);
                if (!m_codec.charactersOutside(run).isEmpty()) {
                    const int length = static_cast<int>(run.size());
                    run = composed(run);
                    replaced += run;
                    pieces.append({start + static_cast<int>(runStart), length, std::move(run), fragment.charFormat()});
                }
                runStart = i + 1;
            }
        }
    }
    if (pieces.isEmpty()) {
        m_tell(QString());
        return;
    }
    m_replacing = true;
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();
    // The last first, so that the positions of the earlier ones hold.
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        cursor.setPosition(piece->position);
        cursor.setPosition(piece->position + piece->length, QTextCursor::KeepAnchor);
        cursor.insertText(asSent(piece->text, m_codec), piece->look);
    }
    cursor.endEditBlock();
    m_replacing = false;
    m_tell(replacedNotice(m_codec.charactersOutside(replaced), m_codec, false));
}

QString keptToCodePage(const QString& text, const TextCodec& codec, QString& notice)
{
    notice.clear();
    if (codec.charactersOutside(text).isEmpty())
        return text;
    QString kept;
    kept.reserve(text.size());
    QString replaced;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        QString line = text.mid(lineStart, lineEnd - lineStart);
        if (!codec.charactersOutside(line).isEmpty()) {
            line = composed(line);
            replaced += line;
            line = asSent(line, codec);
        }
        kept += line;
        if (lineEnd < text.size())
            kept += u'\n';
        lineStart = lineEnd + 1;
    }
    notice = replacedNotice(codec.charactersOutside(replaced), codec, false);
    return kept;
}

} // namespace quillmark::frontend
