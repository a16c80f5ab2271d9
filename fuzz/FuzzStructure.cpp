// The structure analysis over arbitrary images: it must end within a bounded number of
// steps per word and leave a structure whose promises hold: functions in order and apart,
// tables apart and outside every function with targets inside their own, every word's kind
// agreeing with the functions, the call graph the same both ways, found names unique and
// found again by name.
//
// Input: a shape byte, the entry point's word (four bytes, little-endian; past the image:
// none), a count byte of names with a size, each a word index and a size (four bytes
// each), then the body. The shape's low three bits lay the body out:
//   0 the body as it is;
//   1 the body repeated to 16 KiB (patterns the length of the image);
//   2 a chain of JALs, each to the next word, the body over its start;
//   3 branches to themselves everywhere, the body over their start;
//   4 16 KiB of zeros, the body in the middle;
//   5 the body's words each repeated four times (runs of one candidate);
//   6 the body, then every word of it turned into an address inside it (tables everywhere);
//   7 the body twice, the second copy with its words' addresses pointing into the first.
// Bit 3 of the shape sets the cancel flag before the analysis.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "analysis/structure/Structure.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/AcMemory.h"

using namespace kelpo;

namespace {

constexpr std::uint32_t Base = 0x80010000;
constexpr std::uint32_t LongImage = 16 * 1024;
// The most steps a word may cost, and a name with a size.
constexpr std::uint64_t StepsPerWord = 40;
constexpr std::uint64_t StepsPerName = 40;

class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t>(Byte()) << shift;
        return value;
    }
    std::vector<std::uint32_t> RestAsWords() {
        std::vector<std::uint32_t> words;
        while (At < Size)
            words.push_back(Word());
        return words;
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
};

std::vector<std::uint32_t> LayOut(unsigned shape, const std::vector<std::uint32_t>& body) {
    std::vector<std::uint32_t> words;
    const auto over = [&](std::vector<std::uint32_t> base) {
        for (std::size_t i = 0; i < body.size() && i < base.size(); ++i)
            base[i] = body[i];
        return base;
    };
    switch (shape) {
    case 1:
        if (body.empty()) return words;
        for (std::size_t i = 0; i < LongImage / 4; ++i)
            words.push_back(body[i % body.size()]);
        return words;
    case 2:
        words.resize(LongImage / 4);
        for (std::uint32_t i = 0; i < words.size(); ++i)
            words[i] = 3U << 26 | (((Base + 4 * (i + 1)) >> 2) & 0x03FFFFFF);
        return over(words);
    case 3:
        return over(std::vector<std::uint32_t>(LongImage / 4, 0x1000FFFF));
    case 4:
        words.resize(LongImage / 4);
        for (std::size_t i = 0; i < body.size() && i < words.size() / 2; ++i)
            words[words.size() / 2 + i] = body[i];
        return words;
    case 5:
        for (const std::uint32_t word : body)
            words.insert(words.end(), 4, word);
        return words;
    case 6:
        words = body;
        for (const std::uint32_t word : body)
            words.push_back(Base + 4 * (word % std::max<std::size_t>(body.size(), 1)));
        return words;
    case 7:
        words = body;
        for (const std::uint32_t word : body)
            words.push_back((word & 0xFF000000U) == 0x80000000U
                                ? Base + 4 * (word % std::max<std::size_t>(body.size(), 1))
                                : word);
        return words;
    default:
        return body;
    }
}

void Check(const TProgramStructure& structure, std::size_t words) {
    const auto& functions = structure.Functions();
    for (std::size_t f = 0; f < functions.size(); ++f) {
        if (functions[f].End < functions[f].Start)
            fuzz::Violated("a function ends before it starts");
        if (f > 0 && functions[f - 1].End >= functions[f].Start)
            fuzz::Violated("functions overlap");
        if (structure.FunctionAt(functions[f].Start) != &functions[f] ||
            structure.FunctionAt(functions[f].End) != &functions[f])
            fuzz::Violated("a function is not found at its own words");
        for (const std::uint32_t callee : structure.Calls(static_cast<std::uint32_t>(f))) {
            const auto callers = structure.Callers(callee);
            if (std::find(callers.begin(), callers.end(), f) == callers.end())
                fuzz::Violated("a call is not among its callee's callers");
        }
    }
    std::uint64_t tableWords = 0;
    for (std::size_t t = 0; t < structure.JumpTables().size(); ++t) {
        const TJumpTable& table = structure.JumpTables()[t];
        if (table.Entries == 0) fuzz::Violated("an empty table");
        if (t > 0) {
            const TJumpTable& before = structure.JumpTables()[t - 1];
            if (before.Address + 4 * before.Entries > table.Address)
                fuzz::Violated("tables overlap");
        }
        if (table.Function >= functions.size()) fuzz::Violated("a table of no function");
        const TFunction& owner = functions[table.Function];
        if (!owner.Holds(table.Jump)) fuzz::Violated("a table's jump is outside its function");
        for (std::uint32_t k = 0; k < table.Entries; ++k) {
            const std::uint32_t at = table.Address + 4 * k;
            if (structure.FunctionAt(at) != nullptr || structure.KindOf(at) != TWordKind::JumpTable)
                fuzz::Violated("a table word lies inside a function");
        }
        for (const std::uint32_t target : structure.Targets(table))
            if (!owner.Holds(target)) fuzz::Violated("a table leads out of its function");
        tableWords += table.Entries;
    }
    std::uint64_t kindTables = 0;
    for (std::uint32_t w = 0; w < words; ++w) {
        const std::uint32_t at = structure.First() + 4 * w;
        const TWordKind kind = structure.KindOf(at);
        if ((kind == TWordKind::Code) != (structure.FunctionAt(at) != nullptr))
            fuzz::Violated("a word's kind disagrees with the functions");
        kindTables += kind == TWordKind::JumpTable;
    }
    if (kindTables != tableWords) fuzz::Violated("table words that belong to no table");
    std::set<std::string> names;
    structure.ForEachFoundName([&](const TFoundName& found) {
        if (found.Name.empty() || !names.insert(found.Name).second)
            fuzz::Violated("a found name is empty or given twice");
        if (structure.FoundAddress(found.Name) != found.Address)
            fuzz::Violated("a found name leads elsewhere");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput input(data, size);
    const std::uint8_t shape = input.Byte();
    const std::uint32_t entry = input.Word();
    struct TName {
        std::uint32_t Word, Size;
    };
    std::vector<TName> sized(input.Byte() % 8);
    for (TName& name : sized) {
        name.Word = input.Word();
        name.Size = input.Word();
    }
    const std::vector<std::uint32_t> words = LayOut(shape & 7, input.RestAsWords());

    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 * words.size());
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    TAcMemory image(Base, bytes);
    if (entry < words.size()) image.Symbols.Add(Base + 4 * entry, "pc0", "Program Counter");
    for (const TName& name : sized)
        image.Symbols.Add(Base + 4 * (name.Word % std::max<std::size_t>(words.size(), 1)), "sized",
                          "fuzz", TSymbolRank::Imported, name.Size);

    const std::atomic<bool> cancel{(shape & 8) != 0};
    const TProgramStructure structure = AnalyseStructure(image, &cancel);
    if (cancel) {
        if (!structure.Cancelled() || !structure.Functions().empty())
            fuzz::Violated("a cancelled analysis holds a result");
        return 0;
    }
    if (structure.WordCount() != words.size()) fuzz::Violated("words left out");
    if (structure.Steps() > StepsPerWord * words.size() + StepsPerName * sized.size() + 64)
        fuzz::Violated("more steps than the bound per word");
    Check(structure, words.size());
    return 0;
}
