#include "analysis/inspect/ShiftJis.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace kelpo {

namespace {

constexpr const char* ShiftJisName = "CP932";
constexpr std::size_t MostUtf8Bytes = 4;

// One conversion with iconv: all of from converted into at most room bytes, or none.
std::optional<std::string> Convert(const char* toCode, const char* fromCode, std::string_view from,
                                   std::size_t room) {
    const iconv_t converter = iconv_open(toCode, fromCode);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string to(room, '\0');
    // iconv's interface takes non-const input; it does not write through it.
    char* in = const_cast<char*>(from.data());
    std::size_t inLeft = from.size();
    char* out = to.data();
    std::size_t outLeft = to.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool whole = converted != static_cast<std::size_t>(-1) && inLeft == 0 &&
                       iconv(converter, nullptr, nullptr, &out, &outLeft) == 0;
    iconv_close(converter);
    if (!whole) return std::nullopt;
    to.resize(to.size() - outLeft);
    return to;
}

// The code point of a UTF-8 text of exactly one character, as iconv writes it; none for
// any other text.
std::optional<char32_t> OneCodePoint(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t size = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        size = 1, code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        size = 2, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4, code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (utf8.size() != size) return std::nullopt;
    for (std::size_t at = 1; at < size; ++at) {
        const auto next = static_cast<unsigned char>(utf8[at]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = code << 6 | (next & 0x3F);
    }
    return code;
}

bool IsControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

} // namespace

std::optional<TShiftJisCharacter> DecodeShiftJis(std::span<const std::uint8_t> bytes) {
    // A single byte first; a lead byte alone is an incomplete character, so two then.
    for (std::size_t size = 1; size <= 2 && size <= bytes.size(); ++size) {
        const std::string_view from(reinterpret_cast<const char*>(bytes.data()), size);
        const std::optional<std::string> utf8 = Convert("UTF-8", ShiftJisName, from, MostUtf8Bytes);
        if (!utf8) continue;
        const std::optional<char32_t> code = OneCodePoint(*utf8);
        if (!code || IsControl(*code)) return std::nullopt;
        return TShiftJisCharacter{*utf8, *code, size};
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> EncodeShiftJis(std::string_view utf8) {
    const std::optional<char32_t> code = OneCodePoint(utf8);
    if (!code) return std::nullopt;
    const std::optional<std::string> bytes = Convert(ShiftJisName, "UTF-8", utf8, 2);
    if (!bytes || bytes->empty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

} // namespace kelpo
