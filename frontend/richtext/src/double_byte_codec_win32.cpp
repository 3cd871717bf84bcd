#include "double_byte_codec.h"

#include "code_pages.h"

#include <iterator>

#include <windows.h>

namespace quillmark::richtext {

namespace {

class WindowsCodec final : public DoubleByteCodec {
public:
    explicit WindowsCodec(UINT codePage) : m_codePage(codePage) {}

    QString decode(QByteArrayView bytes) override
    {
        // At most two bytes, which make at most a surrogate pair.
        wchar_t units[4] = {};
        // Bytes that are no character of the page fail, rather than becoming
        // the page's default character.
        const int count = ::MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes.data(),
            static_cast<int>(bytes.size()), units, static_cast<int>(std::size(units)));
        if (count <= 0)
            return QString(QChar(u'\uFFFD'));
        return QString::fromWCharArray(units, count);
    }

private:
    UINT m_codePage;
};

} // namespace

std::unique_ptr<DoubleByteCodec> DoubleByteCodec::forCodePage(int codePage)
{
    if (!codepages::isDoubleByte(codePage) || !::IsValidCodePage(static_cast<UINT>(codePage)))
        return nullptr;
    return std::make_unique<WindowsCodec>(static_cast<UINT>(codePage));
}

} // namespace quillmark::richtext
