// The assembly for GNU as over arbitrary words, judged without an assembler: every word
// written as an instruction is one the table says as gives back, and is the image's word
// at its address; the lines account for every byte of the image once, in order (an
// instruction or .word 4, .half 2, .byte 1, .space its count, .asciz its bytes and the
// NUL); every label is defined once; the load address is written once; no control
// character but tab and line end.
//
// Input: a shape byte, then the body. The shape's low two bits move the base off a word
// (0x80010000 plus 0 to 3), bit 2 puts a chain of JALs in front (so that functions are
// found and the body follows the last), bit 3 cuts the body's last byte off (a size that
// is no multiple of 4) and bit 4 names some of its words from a table of odd names.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/gas/GasTable.h"
#include "analysis/gas/GasWriter.h"
#include "base/hextext/HexText.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcMemory.h"

using namespace kelpo;

namespace {

constexpr std::uint32_t Base = 0x80010000;
constexpr std::size_t ChainWords = 16;
constexpr const char* OddNames[] = {
    "main", "sp",   "$sp",           "a b", ".L80010000",  "twin",       "twin",
    "a\"b", "1234", "func_80010000", "x+y", "caf\xC3\xA9", "0x80010000", "D_80010040"};

std::uint32_t Hex(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        if (digit < 0 || digit > 15) fuzz::Violated("an address comment is not hexadecimal");
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The bytes an .asciz text stands for, its NUL included.
std::uint32_t StringBytes(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        fuzz::Violated("an .asciz text is not quoted");
    std::uint32_t count = 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i, ++count) {
        if (text[i] != '\\') continue;
        if (text[i + 1] == '"' || text[i + 1] == '\\')
            i += 1;
        else
            i += 3;
    }
    return count;
}

void Check(const std::string& text, const std::vector<std::uint8_t>& bytes, std::uint32_t base) {
    std::string load = "0x";
    load += THexDigits(base, 8).View();
    std::size_t loads = 0;
    for (std::size_t at = text.find(load); at != std::string::npos; at = text.find(load, at + 1))
        ++loads;
    if (loads != 1) fuzz::Violated("the load address is not written once");
    if (!text.starts_with("# rebuild: ")) fuzz::Violated("the rebuild commands do not come first");
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F)
            fuzz::Violated("a control character in the text");
    }

    std::set<std::string> labels;
    std::uint32_t expected = base;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == ':' && line[0] != '#' && line[0] != '\t') {
            if (!labels.insert(std::string(line.substr(0, line.size() - 1))).second)
                fuzz::Violated("a label is defined twice");
            continue;
        }
        if (!line.starts_with("/* ")) continue;
        const std::uint32_t address = Hex(line.substr(3, 8));
        if (address != expected) fuzz::Violated("a line is not where the bytes before it end");
        const std::uint32_t offset = address - base;
        std::string_view rest = line.substr(line.find("*/\t") + 3);
        std::uint32_t size = 0;
        if (line[12] != '*') {
            const std::uint32_t word = Hex(line.substr(12, 8));
            if (gas::RowOf(word) == nullptr)
                fuzz::Violated("a word as would not give back is written as an instruction");
            if (offset + 4 > bytes.size() || address % 4 != 0)
                fuzz::Violated("an instruction outside the words of the image");
            const std::uint32_t image = bytes[offset] | bytes[offset + 1] << 8 |
                                        bytes[offset + 2] << 16 |
                                        static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
            if (word != image) fuzz::Violated("an instruction is not the image's word");
            size = 4;
        } else if (rest.starts_with(".word\t")) {
            size = 4;
        } else if (rest.starts_with(".half\t")) {
            size = 2;
        } else if (rest.starts_with(".byte\t")) {
            size = 1;
        } else if (rest.starts_with(".space\t")) {
            size = static_cast<std::uint32_t>(std::stoul(std::string(rest.substr(7))));
        } else if (rest.starts_with(".asciz\t")) {
            size = StringBytes(rest.substr(7));
        } else {
            fuzz::Violated("a line of bytes that is none of the known kinds");
        }
        expected += size;
    }
    if (expected - base != bytes.size()) fuzz::Violated("the lines do not cover the image");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t shape = data[0];
    std::vector<std::uint8_t> bytes;
    if ((shape & 4) != 0) {
        // JAL to the next word, each, then the body: every word of the chain starts one.
        for (std::uint32_t i = 0; i < ChainWords; ++i) {
            const std::uint32_t word = 3U << 26 | (((Base + 4 * (i + 1)) >> 2) & 0x03FFFFFF);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    bytes.insert(bytes.end(), data + 1, data + size);
    if ((shape & 8) != 0 && !bytes.empty()) bytes.pop_back();
    const std::uint32_t base = Base + (shape & 3);
    TAcMemory image(base, bytes);
    if ((shape & 16) != 0)
        for (std::size_t n = 0; n < std::size(OddNames) && 4 * n < bytes.size(); ++n)
            image.Symbols.Add(base + static_cast<std::uint32_t>(4 * n * 3 % bytes.size()),
                              OddNames[n], "fuzz");
    const std::string text = GasAssemblyText(image);
    // For reading a failing input's text by eye.
    if (std::getenv("KELPO_FUZZ_GAS_PRINT") != nullptr) std::fputs(text.c_str(), stderr);
    Check(text, bytes, base);
    return 0;
}
