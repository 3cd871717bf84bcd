/*
 * Decodes double-byte pages through QStringDecoder: forCodePage() maps the page number to a codec
 * name and hands out a decoder only if Qt accepts that name.
 */
#include "double_byte_codec.h"

#include <QStringDecoder>

namespace quillmark::richtext {

namespace {

// The name Qt's text codecs know double-byte `codePage` by, or nullptr.
const char* codecName(int codePage)
{
    switch (codePage) {
    case 932:
        return "windows-932";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    default:
        return nullptr;
    }
}

class QtCodec final : public DoubleByteCodec {
public:
    // Stateless, so that a lead byte without its trail is not carried over into the next
    // character's bytes.
    explicit QtCodec(const char* name) : m_decoder(name, QStringConverter::Flag::Stateless) {}
    bool isValid() const { return m_decoder.isValid(); }
    QString decode(QByteArrayView bytes) override { return m_decoder(bytes); }

private:
    QStringDecoder m_decoder;
};

} // namespace

std::unique_ptr<DoubleByteCodec> DoubleByteCodec::forCodePage(int codePage)
{
    const char* name = codecName(codePage);
    if (name == nullptr)
        return nullptr;
    auto codec = std::make_unique<QtCodec>(name);
    // Qt may know no codec by this name, as when built without ICU.
    if (!codec->isValid())
        return nullptr;
    return codec;
}

} // namespace quillmark::richtext
