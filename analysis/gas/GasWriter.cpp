#include "analysis/gas/GasWriter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/gas/GasNames.h"
#include "analysis/gas/GasTable.h"
#include "analysis/structure/PairScanner.h"
#include "analysis/structure/Structure.h"
#include "base/hextext/HexText.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "image/kinds/ContentSpan.h"
#include "image/kinds/EffectiveNames.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/R3000.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

TGasSpan GasSpan(const TAccess& image) {
    const TContentSpan span = ContentSpan(image);
    return {span.First, static_cast<std::uint32_t>(span.Count)};
}

namespace {

using gas::TRow;
using gas::TShape;

constexpr unsigned LuiOpcode = 15;
// Zero bytes from this many on are written as one .space.
constexpr std::uint32_t SpaceRun = 16;

// What stands at a word-aligned offset.
enum class TUnit : std::uint8_t {
    Data,        // bytes, written by the data rules
    Instruction, // a word of a function that as gives back from its text
    CodeWord,    // a word of a function that it does not: .word with the decoded text
    TableEntry,  // a word of a jump table
};

struct TLabel {
    std::uint32_t Offset = 0;
    bool Global = false;
    std::string Name;
};

// An instruction whose immediate is written as %hi or %lo of an address.
struct THalf {
    std::uint32_t Offset = 0; // of the instruction
    std::uint32_t Address = 0;
};

class TGasWriter {
public:
    TGasWriter(const std::function<void(std::string_view)>& write, const TAccess& image,
               const TProgramStructure& structure)
        : Sink(write), Image(image), Structure(structure), Span(GasSpan(image)),
          Aligned(Span.First % 4 == 0) {}

    void Write() {
        LoadText = "0x";
        LoadText += THexDigits(Span.First, 8).View();
        ReadBytes();
        ClassifyWords();
        FindLabels();
        NameLabels();
        WriteHeader();
        WriteBody();
        Flush();
    }

private:
    // --- Output, gathered in a buffer and handed on in large pieces.
    char* Room(std::size_t count) {
        if (Buffer.size() - Used < count) {
            Flush();
            if (Buffer.size() < count) Buffer.resize(count);
        }
        return Buffer.data() + Used;
    }
    void Put(std::string_view text) {
        char* at = Room(text.size());
        std::memcpy(at, text.data(), text.size());
        Used += text.size();
    }
    void Put(char c) {
        *Room(1) = c;
        ++Used;
    }
    void PutHex(std::uint32_t value, int digits) {
        char* at = Room(8);
        std::memcpy(at, THexDigits(value, digits).Eight(), 8);
        Used += static_cast<std::size_t>(digits);
    }
    void Flush() {
        if (Used != 0) Sink(std::string_view(Buffer.data(), Used));
        Used = 0;
    }

    std::uint32_t AddressOf(std::uint32_t offset) const { return Span.First + offset; }
    // The offset of an address inside the span, or none.
    std::optional<std::uint32_t> OffsetOf(std::uint32_t address) const {
        const std::uint32_t offset = address - Span.First;
        if (offset >= Span.Size) return std::nullopt;
        return offset;
    }
    std::uint32_t WordAt(std::uint32_t offset) const {
        std::uint32_t word = 0;
        for (int k = 3; k >= 0; --k)
            word = word << 8 | Bytes[offset + static_cast<std::uint32_t>(k)];
        return word;
    }
    // The unit at a word-aligned offset whose four bytes lie in the span.
    TUnit UnitAt(std::uint32_t offset) const { return Units[(offset - FirstWord) / 4]; }
    bool IsWordStart(std::uint32_t offset) const {
        return offset >= FirstWord && (offset - FirstWord) % 4 == 0 &&
               (offset - FirstWord) / 4 < Units.size();
    }

    void ReadBytes() {
        Bytes.resize(Span.Size);
        if (Span.Size == 0) return;
        const TAddressSpan held = Image.HeldAddresses();
        const std::uint8_t* heldBytes = Image.HeldBytes();
        const std::uint32_t into = Span.First - held.First;
        // The bytes lie in memory one after another for most images: one copy.
        if (heldBytes != nullptr && into <= held.Count && Span.Size <= held.Count - into) {
            std::memcpy(Bytes.data(), heldBytes + into, Span.Size);
            return;
        }
        for (std::uint32_t i = 0; i < Span.Size; ++i)
            Bytes[i] = Image.ReadByte(Span.First + i);
    }

    // Which word-aligned words are instructions, words of code as .word, or table entries.
    void ClassifyWords() {
        FirstWord = (4 - Span.First % 4) % 4;
        const std::uint32_t count = Span.Size > FirstWord ? (Span.Size - FirstWord) / 4 : 0;
        Units.assign(count, TUnit::Data);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t offset = FirstWord + 4 * i;
            const std::uint32_t address = AddressOf(offset);
            const TWordKind kind = Structure.KindOf(address);
            if (kind == TWordKind::JumpTable) {
                Units[i] = TUnit::TableEntry;
            } else if (kind == TWordKind::Code || kind == TWordKind::Padding) {
                Units[i] = Writable(WordAt(offset), address) ? TUnit::Instruction : TUnit::CodeWord;
            }
        }
    }

    // Whether the word is written as an instruction: as gives it back, and, where the
    // span does not start on a word, it needs no relocation that as could not encode there.
    bool Writable(std::uint32_t word, std::uint32_t address) const {
        const TRow* row = gas::RowOf(word);
        if (row == nullptr) return false;
        if (Aligned) return true;
        if (row->Shape == TShape::Branch) return false;
        if (row->Shape == TShape::Jump)
            return !OffsetOf(TInstructionWord{word}.JumpTarget(address)).has_value();
        return true;
    }

    // The branch or jump target of an instruction, when it lies in the span.
    std::optional<std::uint32_t> TargetOffset(const TRow& row, std::uint32_t word,
                                              std::uint32_t address) const {
        const TInstructionWord w{word};
        if (row.Shape == TShape::Branch) return OffsetOf(w.BranchTarget(address));
        if (row.Shape == TShape::Jump) return OffsetOf(w.JumpTarget(address));
        return std::nullopt;
    }

    // Where a label for an address is put: at the address, or at the start of the word
    // that holds it when that word is written whole (an instruction, a table entry).
    std::uint32_t LabelPlace(std::uint32_t offset) const {
        const std::uint32_t start = offset - (AddressOf(offset) % 4);
        if (start != offset && start >= FirstWord && IsWordStart(start) &&
            UnitAt(start) != TUnit::Data)
            return start;
        return offset;
    }

    void Want(std::uint32_t offset, bool global) { Wants.push_back({offset, global}); }

    void FindLabels() {
        Want(0, false);
        for (const TFunction& function : Structure.Functions())
            if (const auto offset = OffsetOf(function.Start)) Want(*offset, true);
        for (const TJumpTable& table : Structure.JumpTables())
            if (const auto offset = OffsetOf(table.Address)) Want(LabelPlace(*offset), false);
        ForEachEffectiveName(Image, [&](const TEffectiveName& name) {
            const auto offset = OffsetOf(name.Address);
            if (offset && LabelPlace(*offset) == *offset) Want(*offset, true);
        });
        FindTargetsAndPairs();
        std::sort(Wants.begin(), Wants.end(),
                  [](const TWant& a, const TWant& b) { return a.Offset < b.Offset; });
        std::sort(Highs.begin(), Highs.end(),
                  [](const THalf& a, const THalf& b) { return a.Offset < b.Offset; });
    }

    // The targets of branches, jumps and table entries, and the LUI pairs, in one pass.
    void FindTargetsAndPairs() {
        TPairScanner pairs;
        pairs.Reset();
        std::array<std::optional<std::uint32_t>, 32> lui{}; // per register, the LUI's offset
        bool streaming = false;
        const auto& functions = Structure.Functions();
        std::size_t nextFunction = 0; // the first function that does not start below here
        for (std::uint32_t i = 0; i < Units.size(); ++i) {
            const std::uint32_t offset = FirstWord + 4 * i;
            const std::uint32_t address = AddressOf(offset);
            const std::uint32_t word = WordAt(offset);
            while (nextFunction < functions.size() &&
                   functions[nextFunction].Start - Span.First < offset)
                ++nextFunction;
            const bool functionStart =
                nextFunction < functions.size() && functions[nextFunction].Start == address;
            if (Units[i] == TUnit::TableEntry) {
                if (const auto target = OffsetOf(word)) Want(LabelPlace(*target), false);
            }
            // The pairs rule runs over the words of code; each function starts afresh.
            const bool code = Units[i] == TUnit::Instruction || Units[i] == TUnit::CodeWord;
            if (!code) {
                streaming = false;
                continue;
            }
            if (functionStart || !streaming) {
                pairs.Reset();
                lui.fill(std::nullopt);
                streaming = true;
            }
            const TRow* row = Units[i] == TUnit::Instruction ? gas::RowOf(word) : nullptr;
            if (row != nullptr)
                if (const auto target = TargetOffset(*row, word, address)) Want(*target, false);
            const TWordEffects effects = WordEffects(word);
            std::uint32_t built = 0;
            const TInstructionWord w{word};
            if (pairs.Step(word, effects, built) && row != nullptr && row->Shape == TShape::Low) {
                const auto high = lui[w.Rs()];
                const auto target = OffsetOf(built);
                if (high && target) {
                    Lows.push_back({offset, built});
                    Want(LabelPlace(*target), false);
                    if (HighsTaken.insert(*high).second) Highs.push_back({*high, built});
                }
            }
            if (effects.Written != 0) {
                const bool isLui = w.Opcode() == LuiOpcode && row != nullptr;
                lui[effects.Written] = isLui ? std::optional<std::uint32_t>(offset) : std::nullopt;
            }
        }
    }

    void NameLabels() {
        std::unordered_set<std::string> used;
        // A name at two addresses stays at the lower one: the labels are named in address
        // order, each taking the first of its names not taken yet.
        const auto take = [&](const std::string& spelling) {
            return used.insert(std::string(gas::SpelledName(spelling))).second;
        };
        for (std::size_t i = 0; i < Wants.size();) {
            const std::uint32_t offset = Wants[i].Offset;
            bool global = false;
            for (; i < Wants.size() && Wants[i].Offset == offset; ++i)
                global = global || Wants[i].Global;
            const std::uint32_t address = AddressOf(offset);
            TLabel label{offset, global, {}};
            const std::string_view effective = EffectiveName(Image, address);
            if (!effective.empty()) {
                auto spelled = gas::SymbolSpelling(effective);
                if (spelled && !HoldsLoadText(*spelled) && take(*spelled)) {
                    label.Name = std::move(*spelled);
                    label.Global = true;
                }
            }
            if (label.Name.empty()) {
                std::string found = Structure.FoundName(address);
                if (!found.empty() && take(found)) label.Name = std::move(found);
            }
            if (label.Name.empty()) {
                label.Global = false;
                std::string local = ".L";
                local += THexDigits(address, 8).View();
                std::string name = local;
                for (unsigned n = 2; !take(name); ++n)
                    name = local + "_" + std::to_string(n);
                label.Name = std::move(name);
            }
            Labels.push_back(std::move(label));
        }
    }

    // Whether the text holds the load address as the rebuild command writes it, case aside:
    // the file writes it once only, so that a script can replace it.
    bool HoldsLoadText(std::string_view text, std::size_t at) const {
        if (text.size() - at < LoadText.size()) return false;
        for (std::size_t k = 0; k < LoadText.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(text[at + k])) != LoadText[k] &&
                text[at + k] != LoadText[k])
                return false;
        return true;
    }
    bool HoldsLoadText(std::string_view text) const {
        for (std::size_t at = 0; at < text.size(); ++at)
            if (HoldsLoadText(text, at)) return true;
        return false;
    }

    // The label at an offset, or nullptr.
    const TLabel* LabelFor(std::uint32_t offset) const {
        const auto at =
            std::lower_bound(Labels.begin(), Labels.end(), offset,
                             [](const TLabel& label, std::uint32_t o) { return label.Offset < o; });
        return at != Labels.end() && at->Offset == offset ? &*at : nullptr;
    }

    // The label text of an address in the span: its label, or the label of the word that
    // holds it and the distance. Every address asked for was given a label beforehand;
    // should one have none, the start's label and the distance still say it.
    std::string Reference(std::uint32_t offset) const {
        if (const TLabel* label = LabelFor(offset)) return label->Name;
        const std::uint32_t place = LabelPlace(offset);
        const TLabel* holder = LabelFor(place);
        if (holder == nullptr) holder = &Labels.front();
        std::string text = holder->Name;
        text += " + ";
        text += std::to_string(offset - holder->Offset);
        return text;
    }

    void WriteHeader() {
        Put("# rebuild: mipsel-linux-gnu-as -march=r3000 -no-pad-sections -o out.o out.s\n");
        Put("# rebuild: mipsel-linux-gnu-ld -N --no-check-sections -e 0 --section-start=");
        Put(GasSection);
        Put("=");
        Put(LoadText);
        Put(" -o out.elf out.o\n");
        Put("# rebuild: mipsel-linux-gnu-objcopy -O binary -j ");
        Put(GasSection);
        Put(" out.elf out.bin\n");
        Put("#\n# Written by Kelpo for GNU as. Run the commands above in a folder that holds this\n"
            "# file as out.s: out.bin is the image again, ");
        Put(std::to_string(Span.Size));
        Put(" bytes from its lowest address.\n"
            "# The load address is written once, above; labels make the rest follow it.\n\n");
        Put("\t.set\tnoreorder\n\t.set\tnoat\n\t.section\t");
        Put(GasSection);
        Put(",\"ax\",@progbits\n");
        // No alignment of the section or of .word and .half: every byte stays where it is.
        Put("\t.align\t0\n");
    }

    void PutComment(std::uint32_t offset) {
        Put("/* ");
        PutHex(AddressOf(offset), 8);
        Put(" */\t");
    }

    void PutLabel(const TLabel& label) {
        if (label.Global) {
            Put("\n\t.globl\t");
            Put(label.Name);
            Put('\n');
        }
        Put(label.Name);
        Put(":\n");
    }

    // A word value for .word: the label of the span's start in place of the load address,
    // which the file writes once only.
    void PutWordValue(std::uint32_t value) {
        if (value == Span.First) {
            Put(Labels.front().Name);
            return;
        }
        Put("0x");
        PutHex(value, 8);
    }

    void WriteInstruction(std::uint32_t offset, std::uint32_t word) {
        const std::uint32_t address = AddressOf(offset);
        const TRow& row = *gas::RowOf(word);
        std::string label;
        if (row.Shape == TShape::Branch || row.Shape == TShape::Jump) {
            if (const auto target = TargetOffset(row, word, address)) label = Reference(*target);
        } else if (row.Shape == TShape::High) {
            while (NextHigh < Highs.size() && Highs[NextHigh].Offset < offset)
                ++NextHigh;
            if (NextHigh < Highs.size() && Highs[NextHigh].Offset == offset)
                label = Reference(*OffsetOf(Highs[NextHigh].Address));
        } else if (row.Shape == TShape::Low) {
            while (NextLow < Lows.size() && Lows[NextLow].Offset < offset)
                ++NextLow;
            if (NextLow < Lows.size() && Lows[NextLow].Offset == offset)
                label = Reference(*OffsetOf(Lows[NextLow].Address));
        }
        char* at = Room(32 + gas::InstructionRoom + label.size());
        std::size_t length = 0;
        std::memcpy(at, "/* ", 3);
        std::memcpy(at + 3, THexDigits(address, 8).Eight(), 8);
        at[11] = ' ';
        std::memcpy(at + 12, THexDigits(word, 8).Eight(), 8);
        std::memcpy(at + 20, " */\t", 4);
        length = 24;
        length += gas::WriteInstruction(row, word, address, label, at + length);
        Used += length;
        // A GTE command reads as a number to as: its name follows in a comment.
        if (TInstructionWord{word}.Opcode() == 18 && (word >> 25 & 1U) != 0)
            PutDecoded(word, address);
        Put('\n');
    }

    void WriteCodeWord(std::uint32_t offset, std::uint32_t word) {
        PutComment(offset);
        Put(".word\t");
        PutWordValue(word);
        PutDecoded(word, AddressOf(offset));
        Put('\n');
    }

    // "\t# " and Kelpo's text of the word, with the GTE's names.
    void PutDecoded(std::uint32_t word, std::uint32_t address) {
        Decoder.InstrAddress = address;
        Decoder.InstrWord = word;
        Decoder.Options.Gte = true;
        Decoder.Decode();
        std::string text = Decoder.DecodedText;
        // The load address stays written once: a target equal to it reads as its label.
        for (std::size_t at = text.find(LoadText); at != std::string::npos;
             at = text.find(LoadText, at))
            text.replace(at, LoadText.size(), Labels.front().Name);
        Put("\t# ");
        Put(text);
    }

    void WriteTableEntry(std::uint32_t offset, std::uint32_t word) {
        PutComment(offset);
        Put(".word\t");
        if (const auto target = OffsetOf(word))
            Put(Reference(*target));
        else
            PutWordValue(word);
        Put('\n');
    }

    bool IsStringStart(std::uint32_t offset) {
        const auto& starts = Structure.Strings();
        const std::uint32_t address = AddressOf(offset);
        while (NextString < starts.size() && starts[NextString] - Span.First < offset)
            ++NextString;
        return NextString < starts.size() && starts[NextString] == address;
    }

    // Whether the bytes from offset on are the load address's eight digits, case aside.
    bool LoadDigitsAt(std::uint32_t offset, std::uint32_t end) const {
        if (end - offset < 8) return false;
        for (std::size_t k = 0; k < 8; ++k)
            if (std::toupper(Bytes[offset + k]) != LoadText[2 + k]) return false;
        return true;
    }

    void WriteString(std::uint32_t from, std::uint32_t nul) {
        PutComment(from);
        Put(".asciz\t\"");
        char last = '"'; // the last character written
        for (std::uint32_t i = from; i < nul; ++i) {
            const std::uint8_t byte = Bytes[i];
            // Text that would read as the load address, a "0" (itself, or the last digit
            // of an octal escape) then "x" and its digits, gets its "x" in octal.
            const bool load =
                last == '0' && (byte == 'x' || byte == 'X') && LoadDigitsAt(i + 1, nul);
            if (byte == '"' || byte == '\\') {
                Put('\\');
                Put(static_cast<char>(byte));
            } else if (byte >= 0x20 && byte < 0x7F && !load) {
                Put(static_cast<char>(byte));
            } else {
                // Three octal digits: as reads no more than three, so any byte may follow.
                const char octal[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                       static_cast<char>('0' + ((byte >> 3) & 7)),
                                       static_cast<char>('0' + (byte & 7))};
                Put(std::string_view(octal, 4));
                last = octal[3];
                continue;
            }
            last = static_cast<char>(byte);
        }
        Put("\"\n");
    }

    // The bytes from..to (excluded), none of which has a label but the first.
    void WriteData(std::uint32_t from, std::uint32_t to) {
        while (from < to) {
            if (IsStringStart(from)) {
                const auto nul = std::find(Bytes.begin() + from, Bytes.begin() + to, 0);
                if (nul != Bytes.begin() + to) {
                    const auto end = static_cast<std::uint32_t>(nul - Bytes.begin());
                    WriteString(from, end);
                    from = end + 1;
                    continue;
                }
            }
            std::uint32_t zeros = 0;
            while (from + zeros < to && Bytes[from + zeros] == 0)
                ++zeros;
            if (zeros >= SpaceRun) {
                PutComment(from);
                Put(".space\t");
                Put(std::to_string(zeros));
                Put('\n');
                from += zeros;
                continue;
            }
            const std::uint32_t address = AddressOf(from);
            if (address % 4 == 0 && to - from >= 4 && WordAt(from) != Span.First) {
                // Most of a large image's data: the line in one piece.
                char* at = Room(40);
                std::memcpy(at, "/* ", 3);
                std::memcpy(at + 3, THexDigits(address, 8).Eight(), 8);
                constexpr std::string_view Middle = " */\t.word\t0x";
                std::memcpy(at + 11, Middle.data(), Middle.size());
                std::memcpy(at + 11 + Middle.size(), THexDigits(WordAt(from), 8).Eight(), 8);
                at[19 + Middle.size()] = '\n';
                Used += 20 + Middle.size();
                from += 4;
                continue;
            }
            PutComment(from);
            if (address % 4 == 0 && to - from >= 4) {
                Put(".word\t");
                PutWordValue(WordAt(from));
                from += 4;
            } else if (address % 2 == 0 && to - from >= 2) {
                Put(".half\t0x");
                PutHex(static_cast<std::uint32_t>(Bytes[from] | Bytes[from + 1] << 8), 4);
                from += 2;
            } else {
                Put(".byte\t0x");
                PutHex(Bytes[from], 2);
                from += 1;
            }
            Put('\n');
        }
    }

    void WriteBody() {
        std::size_t nextLabel = 0;
        std::uint32_t offset = 0;
        while (offset < Span.Size) {
            while (nextLabel < Labels.size() && Labels[nextLabel].Offset == offset)
                PutLabel(Labels[nextLabel++]);
            const std::uint32_t labelAfter =
                nextLabel < Labels.size() ? Labels[nextLabel].Offset : Span.Size;
            if (IsWordStart(offset) && UnitAt(offset) != TUnit::Data) {
                const std::uint32_t word = WordAt(offset);
                switch (UnitAt(offset)) {
                case TUnit::Instruction:
                    WriteInstruction(offset, word);
                    break;
                case TUnit::CodeWord:
                    WriteCodeWord(offset, word);
                    break;
                case TUnit::TableEntry:
                    WriteTableEntry(offset, word);
                    break;
                case TUnit::Data:
                    break;
                }
                offset += 4;
                continue;
            }
            // Data up to the next label or the next word written whole.
            std::uint32_t end = offset + 1;
            while (end < labelAfter && !(IsWordStart(end) && UnitAt(end) != TUnit::Data))
                end += IsWordStart(end) ? 4 : 1;
            end = std::min(end, labelAfter);
            WriteData(offset, end);
            offset = end;
        }
    }

    struct TWant {
        std::uint32_t Offset = 0;
        bool Global = false;
    };

    const std::function<void(std::string_view)>& Sink;
    const TAccess& Image;
    const TProgramStructure& Structure;
    const TGasSpan Span;
    const bool Aligned;
    std::vector<char> Buffer = std::vector<char>(256 * 1024);
    std::size_t Used = 0;
    std::vector<std::uint8_t> Bytes;
    std::uint32_t FirstWord = 0; // the offset of the first word-aligned address
    std::vector<TUnit> Units;    // per word from FirstWord
    std::vector<TWant> Wants;
    std::vector<TLabel> Labels; // rising offsets, one per offset
    std::vector<THalf> Highs;   // LUIs written as %hi, rising
    std::unordered_set<std::uint32_t> HighsTaken;
    std::vector<THalf> Lows; // instructions written with %lo, rising
    std::size_t NextHigh = 0;
    std::size_t NextLow = 0;
    std::size_t NextString = 0;
    std::string LoadText;
    TR3000 Decoder;
};

} // namespace

void WriteGasAssembly(const std::function<void(std::string_view)>& write, const TAccess& image,
                      const TProgramStructure* structure) {
    std::optional<TProgramStructure> own;
    if (structure == nullptr) structure = &own.emplace(AnalyseStructure(image));
    TGasWriter(write, image, *structure).Write();
}

void WriteGasAssembly(TTextFileWriter& out, const TAccess& image,
                      const TProgramStructure* structure) {
    WriteGasAssembly([&](std::string_view text) { out.Write(text); }, image, structure);
}

std::string GasAssemblyText(const TAccess& image, const TProgramStructure* structure) {
    std::string text;
    WriteGasAssembly([&](std::string_view piece) { text += piece; }, image, structure);
    return text;
}

void SaveGasAssembly(const std::string& fileName, const TAccess& image,
                     const TProgramStructure* structure) {
    SaveWholeText(fileName, [&](TTextFileWriter& out) { WriteGasAssembly(out, image, structure); });
}

} // namespace kelpo
