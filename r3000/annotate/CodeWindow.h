#pragma once
// The words around a line that the annotations read: the eight before it, its own and the
// one after it (a jump's delay slot), as the image holds them, with what each does to the
// registers and the flow. Load reads them all; Next moves the window one word on and
// reads only the word that comes into it, so that a run of lines reads each word once.
// The window holds what Load at its address would read as long as the image is unchanged.

#include <array>
#include <cstdint>
#include <optional>

#include "image/kinds/WordReader.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

class TCodeWindow {
public:
    // How far the window reaches before and after the line, in words.
    static constexpr int Before = 8;
    static constexpr int After = 1;

    // Reads the words around address; bytes outside the image read as 0, NOOP.
    void Load(const TAccess& image, std::uint32_t address);
    // Moves to the line at Address() + 4. Built into its callers, which call it for every
    // line.
    void Next(const TAccess& image) {
        LineAddress += 4;
        Base = (Base + 1) % Size;
        Pass(Effects(-1));
        // A window moved over another image than it was loaded from reads that one.
        if (!Reader || Reader->Source() != &image) Reader.emplace(image);
        Read(After);
    }

    std::uint32_t Address() const { return LineAddress; }
    // Whether the window has been loaded and stands at the line at address.
    bool At(std::uint32_t address) const { return Loaded && LineAddress == address; }
    // The word offset words from the line, for -Before <= offset <= After.
    std::uint32_t Word(int offset) const { return Words[Slot(offset)]; }
    const TWordEffects& Effects(int offset) const { return WordEffect[Slot(offset)]; }

    // The eight words before the line at a glance, the nearest first: the register each
    // writes, one byte per word (the word at offset -k in byte k - 1), and which of them
    // are no instruction or branch (offset -k in bit k).
    std::uint64_t WrittenBefore() const { return Written; }
    unsigned UnknownBefore() const { return Unknown; }
    unsigned BranchesBefore() const { return Branch; }

private:
    // A ring of words; the line's word is at Base.
    static constexpr unsigned Size = 16;
    static_assert(Before + 1 + After <= static_cast<int>(Size) && Before == 8);
    unsigned Slot(int offset) const { return (Base + static_cast<unsigned>(offset)) % Size; }
    void Read(int offset) {
        const std::uint32_t word =
            Reader->Word(LineAddress + 4 * static_cast<std::uint32_t>(offset));
        Words[Slot(offset)] = word;
        WordEffect[Slot(offset)] = WordEffects(word);
    }
    // Takes the word at offset -1 into the glance at the words before the line.
    void Pass(const TWordEffects& effects) {
        constexpr unsigned Eight = (1U << (Before + 1)) - 2; // bits 1 to 8
        Written = Written << 8 | effects.Written;
        Unknown = (Unknown << 1 | static_cast<unsigned>(!effects.Known) << 1) & Eight;
        Branch = (Branch << 1 | static_cast<unsigned>(effects.Branches) << 1) & Eight;
    }

    // Made by Load; reads a word through one pointer where it can.
    std::optional<TWordReader> Reader;
    std::array<std::uint32_t, Size> Words{};
    std::array<TWordEffects, Size> WordEffect{};
    unsigned Base = 0;
    std::uint32_t LineAddress = 0;
    bool Loaded = false;
    std::uint64_t Written = 0;
    unsigned Unknown = 0;
    unsigned Branch = 0;
};

// The constant that ADDIU reg, zr, n or ORI reg, zr, n loads into reg, as the machine widens
// it; nothing for any other word.
std::optional<std::uint32_t> LoadedConstant(std::uint32_t word, unsigned reg);

// The last of the count words before the line that writes reg. The search stops at a
// branch or jump (the line is in or after its delay slot) and at a word the R3000 does not
// define; nothing when it finds no write.
std::optional<std::uint32_t> LastWriteBefore(const TCodeWindow& code, unsigned reg, int count);

} // namespace kelpo
