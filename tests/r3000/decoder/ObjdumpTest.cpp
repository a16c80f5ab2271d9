// Kelpo's decoder against binutils' MIPS disassembler, which no one here wrote: every word
// of a broad sample must read the same in both, after the notations are brought together,
// or be explained by a row of the table of known differences below.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "WordSample.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/Gte.h"
#include "r3000/decoder/R3000.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

constexpr const char* ObjdumpName = "mipsel-linux-gnu-objdump";
// High enough that the sample crosses 0x90000000, where J and JAL change region.
constexpr std::uint32_t BaseAddress = 0x8FFF8000;

constexpr std::uint32_t Op(std::uint32_t word) {
    return word >> 26;
}
constexpr std::uint32_t Rs(std::uint32_t word) {
    return (word >> 21) & 0x1F;
}
constexpr std::uint32_t Rt(std::uint32_t word) {
    return (word >> 16) & 0x1F;
}
constexpr std::uint32_t Funct(std::uint32_t word) {
    return word & 0x3F;
}
constexpr bool IsSpecial(std::uint32_t word, std::initializer_list<std::uint32_t> functs) {
    if (Op(word) != 0) return false;
    for (std::uint32_t funct : functs) {
        if (Funct(word) == funct) return true;
    }
    return false;
}
constexpr bool IsCopOperation(std::uint32_t word) {
    return Op(word) >= 16 && Op(word) <= 19;
}

// How the two disassemblers part on a word.
enum class TDifference {
    KelpoUnknown,   // objdump decodes it, Kelpo shows "Unknown Opcode"
    ObjdumpUnknown, // Kelpo decodes it, objdump shows .word
    TextDiffers,    // both decode it, into different instructions or operands
};

// Which runs a difference shows in: without the gte option, with it, or both.
enum class TWhen { Always, WithoutGte, WithGte };

struct TKnownDifference {
    TDifference Kind;
    bool (*Applies)(std::uint32_t word);
    const char* Reason;
    TWhen When = TWhen::Always;
};

// The bits of a word that its instruction leaves unused and that binutils requires to be
// zero; Kelpo ignores them.
constexpr std::uint32_t RsBits = 0x03E00000, RtBits = 0x001F0000, RdBits = 0x0000F800,
                        ShiftBits = 0x000007C0;
constexpr std::uint32_t UnusedSpecialBits(std::uint32_t word) {
    switch (Funct(word)) {
    case 0x00:
    case 0x02:
    case 0x03:
        return RsBits;
    case 0x08:
        return RtBits | RdBits | ShiftBits;
    case 0x09:
        return RtBits | ShiftBits;
    case 0x10:
    case 0x12:
        return RsBits | RtBits | ShiftBits;
    case 0x11:
    case 0x13:
        return RtBits | RdBits | ShiftBits;
    case 0x18:
    case 0x19:
    case 0x1A:
    case 0x1B:
        return RdBits | ShiftBits;
    case 0x04:
    case 0x06:
    case 0x07:
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x26:
    case 0x27:
    case 0x2A:
    case 0x2B:
        return ShiftBits;
    default:
        return 0;
    }
}

// Every difference that remains after normalising notation. The KelpoUnknown rows are the
// words objdump knows and Kelpo leaves unknown.
constexpr TKnownDifference KnownDifferences[] = {
    {TDifference::KelpoUnknown,
     [](std::uint32_t word) { return IsCopOperation(word) && Rs(word) == 6; },
     "CTCz: the decoder knows only MFCz, CFCz and MTCz among the coprocessor moves",
     TWhen::WithoutGte},
    {TDifference::KelpoUnknown,
     [](std::uint32_t word) { return IsCopOperation(word) && Rs(word) == 8; },
     "BCzF and BCzT: coprocessor condition branches are not decoded", TWhen::WithoutGte},
    {TDifference::KelpoUnknown, [](std::uint32_t word) { return Op(word) == 29; },
     "JALX, opcode 29: a MIPS16 jump that binutils accepts for every MIPS I machine; the "
     "R3000 has no such instruction"},
    {TDifference::ObjdumpUnknown,
     [](std::uint32_t word) { return Op(word) == 0 && (word & UnusedSpecialBits(word)) != 0; },
     "register-format instructions with a non-zero field they do not use: Kelpo ignores it, "
     "binutils rejects the word"},
    {TDifference::ObjdumpUnknown,
     [](std::uint32_t word) { return (Op(word) == 6 || Op(word) == 7) && Rt(word) != 0; },
     "BLEZ and BGTZ with a non-zero rt field, which they do not use"},
    {TDifference::ObjdumpUnknown,
     [](std::uint32_t word) { return Op(word) == 15 && Rs(word) != 0; },
     "LUI with a non-zero rs field, which it does not use"},
    {TDifference::ObjdumpUnknown,
     [](std::uint32_t word) { return IsCopOperation(word) && (word & 0x7FF) != 0; },
     "MFCz, CFCz and MTCz (and with gte CTCz) with non-zero bits 0-10, which they do not use"},
    {TDifference::TextDiffers,
     [](std::uint32_t word) { return IsSpecial(word, {0x0C}) && ((word >> 6) & 0xFFFFF) != 0; },
     "SYSCALL with a non-zero code: Kelpo shows \"System Call\" without the code"},
    {TDifference::TextDiffers,
     [](std::uint32_t word) { return Op(word) == 17 && (word & 0x02000000) != 0; },
     "COP1 operations: binutils names the floating-point instruction, Kelpo shows the "
     "command number"},
    {TDifference::TextDiffers,
     [](std::uint32_t word) {
         return Op(word) == 16 && (word & 0x03FFFFFF) >= 0x02000001 &&
                (word & 0x03FFFFFF) <= 0x02000010;
     },
     "RFE, TLBR, TLBWI, TLBWR and TLBP: binutils names these COP0 operations, Kelpo shows "
     "the command number",
     TWhen::WithoutGte},
    {TDifference::TextDiffers,
     [](std::uint32_t word) {
         return Op(word) == 16 && (word & 0x03FFFFFF) >= 0x02000001 &&
                (word & 0x03FFFFFF) <= 0x02000008;
     },
     "TLBR, TLBWI, TLBWR and TLBP: binutils names these COP0 operations, Kelpo shows the "
     "command number even with gte, which names only RFE",
     TWhen::WithGte},
    {TDifference::TextDiffers,
     [](std::uint32_t word) { return gte::IsCommand(word) && !gte::CommandName(word).empty(); },
     "GTE commands: Kelpo names them with gte, binutils shows the command number", TWhen::WithGte},
};

// An instruction reduced to what both notations state: a lower-case mnemonic and its
// operands as numbers (registers by number, offsets and immediates by value).
struct TNormalForm {
    bool Known = false;
    std::string Mnemonic;
    std::vector<std::int64_t> Operands;
    bool operator==(const TNormalForm&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TNormalForm& form) {
    if (!form.Known) return out << "(unknown)";
    out << form.Mnemonic;
    for (std::int64_t operand : form.Operands)
        out << ' ' << operand;
    return out;
}

std::optional<std::int64_t> ParseNumber(std::string_view text, int base) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.starts_with("0x")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char digit : text) {
        int digitValue = -1;
        if (digit >= '0' && digit <= '9') digitValue = digit - '0';
        if (base == 16 && digit >= 'a' && digit <= 'f') digitValue = digit - 'a' + 10;
        if (base == 16 && digit >= 'A' && digit <= 'F') digitValue = digit - 'A' + 10;
        if (digitValue < 0) return std::nullopt;
        value = value * base + digitValue;
    }
    return negative ? -value : value;
}

using TRegisterNames = std::map<std::string, int, std::less<>>;

TRegisterNames NamesFrom(const std::vector<const char*>& names) {
    TRegisterNames map;
    for (std::size_t number = 0; number < names.size(); ++number) {
        map[names[number]] = static_cast<int>(number);
    }
    return map;
}

// Kelpo's own names, and binutils' o32 names.
const TRegisterNames KelpoRegisters =
    NamesFrom({"zr", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
               "t3", "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
               "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"});
// With the gte option, the CPU's names and the GTE's data and control register names, which
// share none.
const TRegisterNames KelpoGteRegisters = [] {
    TRegisterNames names = KelpoRegisters;
    for (unsigned number = 0; number < 32; ++number) {
        names.emplace(gte::DataRegisterName(number), number);
        names.emplace(gte::ControlRegisterName(number), number);
    }
    return names;
}();
const TRegisterNames ObjdumpRegisters =
    NamesFrom({"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
               "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
               "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra"});

// One operand: a register, a number, or offset(base). Numbers without "0x" are decimal for
// objdump and hexadecimal for Kelpo, whose negative offsets are written "-0004".
bool AddOperand(std::string_view token, const TRegisterNames& registers, int plainBase,
                std::vector<std::int64_t>& operands) {
    if (const auto open = token.find('('); open != std::string_view::npos && token.ends_with(')')) {
        return AddOperand(token.substr(0, open), registers, plainBase, operands) &&
               AddOperand(token.substr(open + 1, token.size() - open - 2), registers, plainBase,
                          operands);
    }
    if (const auto name = registers.find(token); name != registers.end()) {
        operands.push_back(name->second);
        return true;
    }
    // binutils names the floating-point control registers that CFC1 reads.
    static const TRegisterNames FloatControl = {{"c1_fir", 0},   {"c1_ufr", 1},   {"c1_unfr", 4},
                                                {"c1_fccr", 25}, {"c1_fexr", 26}, {"c1_fenr", 28},
                                                {"c1_fcsr", 31}};
    if (const auto name = FloatControl.find(token); name != FloatControl.end()) {
        operands.push_back(name->second);
        return true;
    }
    // binutils' coprocessor and floating-point registers: "$12", "$f12".
    if (token.starts_with("$f"))
        token.remove_prefix(2);
    else if (token.starts_with("$"))
        token.remove_prefix(1);
    const auto number = ParseNumber(token, plainBase);
    if (!number) return false;
    operands.push_back(*number);
    return true;
}

bool AddOperands(std::string_view text, std::string_view separator, const TRegisterNames& registers,
                 int plainBase, std::vector<std::int64_t>& operands) {
    while (!text.empty()) {
        const auto end = text.find(separator);
        if (!AddOperand(text.substr(0, end), registers, plainBase, operands)) return false;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + separator.size());
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The arithmetic immediates: Kelpo shows them unsigned, binutils mostly signed.
void MaskImmediates(TNormalForm& form) {
    static const char* const Immediates[] = {"addi", "addiu", "slti", "sltiu",
                                             "andi", "ori",   "xori", "lui"};
    for (const char* mnemonic : Immediates) {
        if (form.Mnemonic == mnemonic && !form.Operands.empty()) form.Operands.back() &= 0xFFFF;
    }
}

// gteRegisters: the GTE's register names, besides the CPU's, stand for numbers.
std::optional<TNormalForm> NormaliseKelpo(const std::string& text, bool gteRegisters) {
    TNormalForm form;
    if (text == "Unknown Opcode") return form;
    form.Known = true;
    if (text == "NOOP") {
        form.Mnemonic = "sll";
        form.Operands = {0, 0, 0};
        return form;
    }
    if (text == "System Call") {
        form.Mnemonic = "syscall";
        return form;
    }
    std::string_view view(text);
    const auto space = view.find(' ');
    form.Mnemonic = Lower(view.substr(0, space));
    // "COP2 0x0180001" is binutils' "c2 0x180001".
    if (form.Mnemonic.size() == 4 && form.Mnemonic.starts_with("cop")) {
        form.Mnemonic = "c" + form.Mnemonic.substr(3);
    }
    if (space != std::string_view::npos &&
        !AddOperands(view.substr(space + 1), ", ",
                     gteRegisters ? KelpoGteRegisters : KelpoRegisters, 16, form.Operands)) {
        return std::nullopt;
    }
    MaskImmediates(form);
    return form;
}

std::optional<TNormalForm> NormaliseObjdump(const std::string& mnemonic,
                                            const std::string& operands) {
    TNormalForm form;
    if (mnemonic == ".word") return form;
    form.Known = true;
    form.Mnemonic = mnemonic;
    if (!AddOperands(operands, ",", ObjdumpRegisters, 10, form.Operands)) return std::nullopt;
    // "break 0x3ff,0x3ff" splits the 20-bit code in two halves of ten bits.
    if (mnemonic == "break") {
        std::int64_t code = 0;
        if (form.Operands.size() >= 1) code = form.Operands[0] << 10;
        if (form.Operands.size() >= 2) code |= form.Operands[1];
        form.Operands = {code};
    }
    // binutils keeps the aliases NEG and NEGU even without aliases.
    if ((mnemonic == "neg" || mnemonic == "negu") && form.Operands.size() == 2) {
        form.Mnemonic = mnemonic == "neg" ? "sub" : "subu";
        form.Operands.insert(form.Operands.begin() + 1, 0);
    }
    // The machine DIV and DIVU write "zero" as their first operand.
    if ((mnemonic == "div" || mnemonic == "divu") && form.Operands.size() == 3 &&
        form.Operands[0] == 0) {
        form.Operands.erase(form.Operands.begin());
    }
    // "jalr v0" leaves out the usual link register ra.
    if (mnemonic == "jalr" && form.Operands.size() == 1) {
        form.Operands.insert(form.Operands.begin(), 31);
    }
    if (mnemonic == "syscall" && form.Operands.size() == 1 && form.Operands[0] == 0) {
        form.Operands.clear();
    }
    MaskImmediates(form);
    return form;
}

std::optional<std::string> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return std::nullopt;
}

struct TObjdumpLine {
    std::string Mnemonic;
    std::string Operands;
};

// Runs objdump over the words laid out from BaseAddress; the result is indexed by word.
std::vector<std::optional<TObjdumpLine>> Disassemble(const std::string& objdump,
                                                     const std::vector<std::uint32_t>& words) {
    testing::TTempDir folder;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    const std::string input = folder.Write("words.bin", bytes);
    const std::string output = (folder.Path() / "words.txt").string();
    std::ostringstream command;
    command << '"' << objdump << "\" -D -z -b binary -m mips:3000 -EL"
            << " -M no-aliases,cp0-names=numeric --adjust-vma=0x" << std::hex << BaseAddress
            << " \"" << input << "\" > \"" << output << '"';
    const int status = std::system(command.str().c_str());
    EXPECT_EQ(status, 0) << command.str();

    std::vector<std::optional<TObjdumpLine>> lines(words.size());
    std::ifstream text(output);
    std::string line;
    while (std::getline(text, line)) {
        // "8fff8000:\t27bdffe8 \taddiu\tsp,sp,-24"
        const auto colon = line.find(":\t");
        if (colon == std::string::npos || line.size() < colon + 12) continue;
        const auto address = ParseNumber(
            "0x" + line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' ')),
            16);
        if (!address) continue;
        const std::uint32_t index = (static_cast<std::uint32_t>(*address) - BaseAddress) / 4;
        if (index >= words.size()) continue;
        const std::string rest = line.substr(colon + 2 + 8 + 2);
        const auto tab = rest.find('\t');
        TObjdumpLine entry;
        entry.Mnemonic = rest.substr(0, tab);
        if (tab != std::string::npos) entry.Operands = rest.substr(tab + 1);
        lines[index] = entry;
    }
    return lines;
}

// Decodes a broad sample with the options and compares it with objdump's reading.
void CompareWithObjdump(const TDecodingOptions& options) {
    const auto objdump = FindOnPath(ObjdumpName);
    ASSERT_TRUE(objdump.has_value())
        << ObjdumpName << " was not found on PATH; install the Debian package "
        << "binutils-mipsel-linux-gnu (scripts/test does so).";

    std::vector<std::uint32_t> words = testing::CoverageWords(16, 20261213);
    ASSERT_GT(words.size() * 4, 0x8000U) << "the sample must reach 0x90000000";
    // A jump in the last slot of a 256 MB region, whose delay slot lies in the next.
    words[(0x8FFFFFF8 - BaseAddress) / 4] = 0x08000010; // J
    words[(0x8FFFFFFC - BaseAddress) / 4] = 0x0C000010; // JAL
    // The COP0 operations that binutils names; random words hardly ever hit them.
    for (std::uint32_t command : {0x01, 0x02, 0x06, 0x08, 0x10}) {
        words.push_back(0x42000000 | command);
    }
    // CTCz, BCzF and BCzT of every coprocessor, with both signs of offset, and condition
    // branches with bits 17-20 set, which stay unknown.
    for (std::uint32_t z = 0; z < 4; ++z) {
        const std::uint32_t operation = (16 + z) << 26;
        for (std::uint32_t fields : {0x00C24000U, 0x00DFF800U, 0x00C00000U})
            words.push_back(operation | fields);
        for (std::uint32_t condition : {0x01000000U, 0x01010000U})
            for (std::uint32_t offset : {0x0000U, 0x0003U, 0x7FFFU, 0x8000U, 0xFFFFU})
                words.push_back(operation | condition | offset);
        for (std::uint32_t condition : {0x01020000U, 0x01030000U, 0x011F0000U})
            words.push_back(operation | condition | 0x10);
    }
    const auto lines = Disassemble(*objdump, words);

    // The rows of this run.
    auto applies = [&](const TKnownDifference& row) {
        return row.When == TWhen::Always || (row.When == TWhen::WithGte) == options.Gte;
    };
    std::vector<unsigned> rowUses(std::size(KnownDifferences), 0);
    // Unexplained differences grouped by the two mnemonics, with a few examples each.
    std::map<std::string, std::pair<unsigned, std::string>> unexplained;
    TR3000 decoder;
    decoder.Options = options;
    for (std::size_t index = 0; index < words.size(); ++index) {
        decoder.InstrAddress = BaseAddress + static_cast<std::uint32_t>(index * 4);
        decoder.InstrWord = words[index];
        decoder.Decode();
        SCOPED_TRACE(::testing::Message()
                     << std::hex << "word 0x" << words[index] << " at 0x" << decoder.InstrAddress
                     << ": Kelpo '" << decoder.DecodedText << "'");
        ASSERT_TRUE(lines[index].has_value()) << "objdump printed no line for it";
        const TObjdumpLine& line = *lines[index];
        // A GTE command's flags are part of its name; only the name is compared.
        const auto ours =
            options.Gte && gte::IsCommand(words[index]) && !gte::CommandName(words[index]).empty()
                ? TNormalForm{true, Lower(gte::CommandName(words[index])), {}}
                : NormaliseKelpo(decoder.DecodedText, options.Gte);
        const auto theirs = NormaliseObjdump(line.Mnemonic, line.Operands);
        ASSERT_TRUE(ours.has_value()) << "Kelpo's text does not parse";
        ASSERT_TRUE(theirs.has_value())
            << "objdump's text does not parse: " << line.Mnemonic << ' ' << line.Operands;
        if (*ours == *theirs) continue;

        const TDifference kind = !ours->Known     ? TDifference::KelpoUnknown
                                 : !theirs->Known ? TDifference::ObjdumpUnknown
                                                  : TDifference::TextDiffers;
        bool explained = false;
        for (std::size_t row = 0; row < std::size(KnownDifferences); ++row) {
            if (applies(KnownDifferences[row]) && KnownDifferences[row].Kind == kind &&
                KnownDifferences[row].Applies(words[index])) {
                ++rowUses[row];
                explained = true;
                break;
            }
        }
        if (!explained) {
            auto& [count, examples] =
                unexplained[(ours->Known ? ours->Mnemonic : "unknown") + " / " + line.Mnemonic];
            if (++count <= 3) {
                std::ostringstream example;
                example << std::hex << "\n    0x" << words[index] << " at 0x"
                        << decoder.InstrAddress << ": Kelpo '" << decoder.DecodedText
                        << "', objdump '" << line.Mnemonic << ' ' << line.Operands << "' (" << *ours
                        << " / " << *theirs << ')';
                examples += example.str();
            }
        }
    }
    for (const auto& [key, entry] : unexplained) {
        ADD_FAILURE() << "unexplained difference, Kelpo / objdump " << key << ", " << entry.first
                      << " words:" << entry.second;
    }
    // A row that no word needs any more is stale and must go.
    for (std::size_t row = 0; row < std::size(KnownDifferences); ++row) {
        if (!applies(KnownDifferences[row])) continue;
        EXPECT_GT(rowUses[row], 0U)
            << "no word shows the difference: " << KnownDifferences[row].Reason;
    }
}

TEST(ObjdumpTest, EveryWordReadsAsBinutilsReadsItOrIsAKnownDifference) {
    CompareWithObjdump(TDecodingOptions{});
}

// With gte, CTCz and the condition branches read as binutils reads them.
TEST(ObjdumpTest, WithTheGteOptionEveryWordReadsAsBinutilsReadsItOrIsAKnownDifference) {
    CompareWithObjdump(TDecodingOptions{.Gte = true});
}

} // namespace
} // namespace kelpo
