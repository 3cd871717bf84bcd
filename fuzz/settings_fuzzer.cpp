// libFuzzer target: the settings file `pos`, read as the window reads it at start-up.
// For any file the six values must be what the format gives, from the file's first
// 64 KiB only: each text ends at CR LF, LF, a lone CR or a comma and loses the blanks
// around it; an edge is a plain decimal number (sign, digits with at most one point,
// exponent) or nothing; the delay is such a number brought into the dialog's range, or
// the default when the text is empty; an option is 1, 0 or nothing. The expected
// values are worked out here from the bytes, without the parser's code.
//
// The first byte's low bit puts the input at the start of a file longer than 64 KiB,
// whose values past the bound would show if they were read.
#include "settings/delay.h"
#include "settings/settings_file.h"

#include "decode_model.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace quillmark::frontend;

constexpr std::size_t kBound = std::size_t{64} << 10;
std::filesystem::path file;

// The six texts of the first 64 KiB of `bytes`.
std::array<std::string, kPosValueCount> modelTexts(const std::string& bytes)
{
    std::array<std::string, kPosValueCount> texts;
    const std::string head = bytes.substr(0, kBound);
    std::size_t index = 0;
    std::string current;
    bool any = false;
    for (std::size_t i = 0; i < head.size() && index < kPosValueCount; ++i) {
        const char c = head[i];
        if (c == '\r' || c == '\n' || c == ',') {
            if (c == '\r' && i + 1 < head.size() && head[i + 1] == '\n')
                ++i;
            texts[index++] = current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (index < kPosValueCount && any)
        texts[index] = current;
    for (std::string& text : texts) {
        const std::size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
    return texts;
}

// A plain decimal number, as the engine's model reads one, and nothing else.
std::optional<double> modelNumber(const std::string& text)
{
    std::size_t at = 0;
    const std::optional<double> value = quillmark::testing::modelNumberAt(text, at);
    if (!value || at != text.size())
        return std::nullopt;
    return value;
}

std::optional<double> modelValue(const std::string& text, const PosEntry& entry)
{
    if (text.empty())
        return entry.whenEmpty;
    switch (entry.format) {
    case PosFormat::Twips:
        return modelNumber(text);
    case PosFormat::Milliseconds:
        if (const auto number = modelNumber(text))
            return delayFromSetting(*number);
        return std::nullopt;
    case PosFormat::Flag:
        if (text == "1" || text == "0")
            return text == "1" ? 1 : 0;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string shown(const std::optional<double>& value)
{
    if (!value)
        return "nothing";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", *value);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string name = (std::filesystem::temp_directory_path() / "quillmark-settings-fuzz.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
        std::abort();
    file = std::filesystem::path(name) / kSettingsFileName;
    std::atexit([] { std::filesystem::remove_all(file.parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1u) != 0 && bytes.size() < kBound) {
        bytes.append(kBound - bytes.size(), ' ');
        bytes += "7,7,7,1,1,1\r\n";
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const PosTexts texts = readPosFile(QString::fromStdString(file.string()));
    const auto expected = modelTexts(bytes);
    for (const PosEntry& entry : kPosEntries) {
        const std::size_t i = static_cast<std::size_t>(entry.value);
        const std::string& text = expected[i];
        if (texts[i] != QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))) {
            std::fprintf(stderr, "%s: read \"%s\", the format gives \"%s\"\n", entry.name,
                texts[i].toLatin1().constData(), text.c_str());
            std::abort();
        }
        const auto value = posValue(texts, entry.value);
        const auto model = modelValue(text, entry);
        // Compared as bits: a -0 edge is not a 0 one.
        if (value.has_value() != model.has_value() || (value && std::memcmp(&*value, &*model, sizeof(double)) != 0)) {
            std::fprintf(stderr, "%s \"%s\": taken as %s, the format gives %s\n", entry.name, text.c_str(),
                shown(value).c_str(), shown(model).c_str());
            std::abort();
        }
    }
    return 0;
}
