// The SDK debugger's binary symbol file: "MND", version 1, a target unit, then records of
// a 32-bit value, a kind and a body whose layout the kind decides. Labels (kind 2) and
// function starts (kind 0x8C) give names; every other known kind is read past. Records
// carry no length, so an unknown kind ends the file's reading: all or nothing.

#include <algorithm>
#include <array>

#include "base/hextext/HexText.h"
#include "formats/symbols/SymbolFormats.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

namespace {

constexpr std::size_t HeaderSize = 8; // "MND", version, target unit

// A record's body: fixed bytes, for kind 0x96 a 16-bit count of 32-bit dimensions, then
// strings of a length byte and as many characters. A name is the last string.
struct TRecordLayout {
    std::uint8_t Kind;
    std::uint8_t FixedBytes;
    bool Dimensions;
    std::uint8_t Strings;
    bool GivesName;
};

constexpr std::array<TRecordLayout, 18> RecordLayouts = {{
    {0x01, 0, false, 1, false}, // absolute constant
    {0x02, 0, false, 1, true},  // label or function address
    {0x05, 0, false, 1, false}, // a name alone
    {0x06, 0, false, 1, false}, // a name alone
    {0x80, 0, false, 0, false}, // line + 1
    {0x82, 1, false, 0, false}, // line += byte
    {0x84, 2, false, 0, false}, // line += 16 bits
    {0x86, 4, false, 0, false}, // line
    {0x88, 4, false, 1, false}, // line, source file
    {0x8A, 0, false, 0, false}, // end of source file
    {0x8C, 20, false, 2, true}, // function start: frame, registers, line, file, name
    {0x8E, 4, false, 0, false}, // function end
    {0x90, 4, false, 0, false}, // block start
    {0x92, 4, false, 0, false}, // block end
    {0x94, 8, false, 1, false}, // class, type, size, name
    {0x96, 8, true, 2, false},  // the same with dimensions and a tag
    {0x98, 8, false, 0, false}, // overlay: length, id
    {0x9A, 0, false, 0, false}, // set overlay
}};

std::string Offset(std::size_t at) {
    return "offset 0x" + HexText8(static_cast<std::uint32_t>(at));
}

// Reads the bytes from a position, never past their end.
class TRecordReader {
public:
    explicit TRecordReader(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
    bool AtEnd() const { return At == Bytes.size(); }
    std::size_t Position() const { return At; }
    bool Skip(std::size_t count) {
        if (count > Bytes.size() - At) return false;
        At += count;
        return true;
    }
    bool Little(std::size_t count, std::uint32_t& value) {
        if (count > Bytes.size() - At) return false;
        value = 0;
        for (std::size_t i = count; i-- > 0;)
            value = value << 8 | Bytes[At + i];
        At += count;
        return true;
    }
    bool String(std::string_view& text) {
        std::uint32_t length = 0;
        if (!Little(1, length) || length > Bytes.size() - At) return false;
        text = {reinterpret_cast<const char*>(Bytes.data() + At), length};
        At += length;
        return true;
    }

private:
    std::span<const std::uint8_t> Bytes;
    std::size_t At = HeaderSize;
};

// One record's body after its value and kind; false when the file ends inside it.
bool ReadBody(TRecordReader& reader, const TRecordLayout& layout, std::string_view& name) {
    if (!reader.Skip(layout.FixedBytes)) return false;
    if (layout.Dimensions) {
        std::uint32_t count = 0;
        if (!reader.Little(2, count) || !reader.Skip(std::size_t{count} * 4)) return false;
    }
    for (int i = 0; i < layout.Strings; ++i)
        if (!reader.String(name)) return false;
    return true;
}

} // namespace

void ParseMnd(std::span<const std::uint8_t> bytes, TParsedSymbols& parsed) {
    if (bytes.size() < 3 || !std::equal(bytes.begin(), bytes.begin() + 3, "MND")) {
        parsed.Failure = "not an MND file";
        return;
    }
    if (bytes.size() < HeaderSize) {
        parsed.Failure = "the header is cut off after " + std::to_string(bytes.size()) + " bytes";
        return;
    }
    if (bytes[3] != 1) {
        parsed.Failure = "version " + std::to_string(bytes[3]) + "; only version 1 is read";
        return;
    }
    TParsedSymbols read;
    TRecordReader reader(bytes);
    while (!reader.AtEnd()) {
        const std::size_t start = reader.Position();
        std::uint32_t value = 0;
        std::uint32_t kind = 0;
        if (!reader.Little(4, value) || !reader.Little(1, kind)) {
            parsed.Failure =
                "the record at " + Offset(start) + " is cut off at the end of the file";
            return;
        }
        const auto layout =
            std::find_if(RecordLayouts.begin(), RecordLayouts.end(),
                         [&](const TRecordLayout& row) { return row.Kind == kind; });
        const std::string what =
            "the record of kind 0x" + HexText8(kind).substr(6) + " at " + Offset(start);
        if (layout == RecordLayouts.end()) {
            parsed.Failure = what + " is of no known kind, and records carry no length to skip it";
            return;
        }
        std::string_view name;
        if (!ReadBody(reader, *layout, name)) {
            parsed.Failure = what + " is cut off at the end of the file";
            return;
        }
        if (!layout->GivesName || name.empty()) continue;
        if (std::string problem = NameProblem(name); !problem.empty()) {
            read.SkipEntry(Offset(start), std::move(problem));
            continue;
        }
        TParsedName entry;
        entry.Address = value;
        entry.Name = name;
        read.Names.push_back(std::move(entry));
    }
    parsed = std::move(read);
}

} // namespace kelpo
