// The ELF reader over a real program linked by the mipsel binutils at 0x80010000
// (tests/formats/symbols/fixtures/make-fixtures.sh), and over that file damaged in every way that
// would make a careless reader go past its end.

#include <gtest/gtest.h>

#include <elf.h>

#include <string>
#include <vector>

#include "formats/elf/ElfReader.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

// Each call reads program.elf afresh, so every test may damage its own copy without touching the
// others.
std::vector<std::uint8_t> Fixture() {
    const std::string text = testing::ReadFile(KELPO_SYMBOL_FIXTURES "/program.elf");
    return {text.begin(), text.end()};
}

// Reads size bytes at at as a little-endian number, from the last byte down: bytes 34 12 with size
// 2 give 0x1234. bytes.at throws on an offset past the end, which stops the test at once.
std::uint32_t Get(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size; i-- > 0;)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// Writes the low size bytes of value little-endian, low byte first: 0x1234 with size 2 puts 34
// then 12.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, int size, std::uint32_t value) {
    for (int i = 0; i < size; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the header of the first section of the type starts.
std::size_t SectionHeader(const std::vector<std::uint8_t>& bytes, std::uint32_t type) {
    // e_shoff sits at byte 32 and e_shnum at byte 48 of the 32-bit ELF header; each section header
    // is 40 bytes with sh_type at +4.
    const std::uint32_t at = Get(bytes, 32, 4);
    const std::uint32_t count = Get(bytes, 48, 2);
    for (std::uint32_t i = 0; i < count; ++i)
        if (Get(bytes, at + 40 * i + 4, 4) == type) return at + 40 * i;
    // Returning 0 after the failure lets the test go on, pointing at the ELF header instead.
    ADD_FAILURE() << "no section of type " << type;
    return 0;
}

std::size_t FirstProgramHeader(const std::vector<std::uint8_t>& bytes) {
    return Get(bytes, 28, 4);
}

TEST(ElfReader, ReadsTheEntryTheLoadableSegmentsAndTheSymbols) {
    TElfFile elf;
    ASSERT_EQ(ReadElf(Fixture(), elf), "");
    // The linked layout has two loadable segments. The first holds 0x40 bytes at file offset 0x80.
    // The second holds 0x10 bytes from the file and 0x50 in memory.
    EXPECT_EQ(elf.Entry, 0x80010000u);
    ASSERT_EQ(elf.Segments.size(), 2u);
    EXPECT_EQ(elf.Segments[0].Address, 0x80010000u);
    EXPECT_EQ(elf.Segments[0].FileOffset, 0x80u);
    EXPECT_EQ(elf.Segments[0].FileSize, 0x40u);
    EXPECT_EQ(elf.Segments[0].MemorySize, 0x40u);
    EXPECT_EQ(elf.Segments[0].Flags, std::uint32_t{PF_R | PF_X});
    EXPECT_EQ(elf.Segments[1].Address, 0x80010040u);
    EXPECT_EQ(elf.Segments[1].FileSize, 0x10u);
    EXPECT_EQ(elf.Segments[1].MemorySize, 0x50u); // .bss beyond the file's bytes
    EXPECT_FALSE(elf.DynamicSymbols);

    // Only symbols of a known type are listed, each as name@offset from 0x80010000/size, with L
    // marking a local one; the other four of the ten are of type Other.
    std::string seen;
    for (const TElfSymbol& symbol : elf.Symbols)
        if (symbol.Type != TElfSymbolType::Other)
            seen += symbol.Name + "@" + std::to_string(symbol.Value - 0x80010000) + "/" +
                    std::to_string(symbol.Size) + (symbol.Local ? "L " : " ");
    EXPECT_EQ(seen, "loop_top@36/0L title@68/8L score@64/4 main@0/28 add_score@28/28 "
                    "frame_buffer@80/64 ");
    EXPECT_EQ(elf.Symbols.size(), 10u); // without the null entry
    EXPECT_EQ(elf.Symbols.front().Index, 1u);
}

TEST(ElfReader, FallsBackToTheDynamicSymbolsWithoutASymbolTable) {
    std::vector<std::uint8_t> bytes = Fixture();
    // Retagging the SHT_SYMTAB header as SHT_DYNSYM leaves the file with no symbol table, so the
    // same ten symbols must come from the dynamic one.
    Put(bytes, SectionHeader(bytes, SHT_SYMTAB) + 4, 4, SHT_DYNSYM);
    TElfFile elf;
    ASSERT_EQ(ReadElf(bytes, elf), "");
    EXPECT_TRUE(elf.DynamicSymbols);
    EXPECT_EQ(elf.Symbols.size(), 10u);
}

// Headers and the symbol table moved to odd offsets, where no field is aligned, read as
// they did in place.
TEST(ElfReader, HeadersAndSymbolsAtOddOffsetsReadTheSame) {
    const std::vector<std::uint8_t> whole = Fixture();
    std::vector<std::uint8_t> bytes = whole;
    // Appends a copy of whole[from, from + size) after padding bytes to an even length, so the
    // returned offset is always odd.
    const auto moveToOddEnd = [&](std::size_t from, std::size_t size) {
        if (bytes.size() % 2 == 0) bytes.push_back(0);
        const std::size_t to = bytes.size();
        bytes.insert(bytes.end(), whole.begin() + static_cast<long>(from),
                     whole.begin() + static_cast<long>(from + size));
        return static_cast<std::uint32_t>(to);
    };
    const std::size_t symtab = SectionHeader(whole, SHT_SYMTAB);
    // sh_offset is at +16 and sh_size at +20 in a section header; the symbols move and their
    // header is pointed at the copy.
    Put(bytes, symtab + 16, 4,
        moveToOddEnd(Get(whole, symtab + 16, 4), Get(whole, symtab + 20, 4)));
    // Both program headers (2 of 32 bytes) move, and e_phoff at byte 28 is pointed at the odd
    // copy.
    Put(bytes, 28, 4, moveToOddEnd(Get(whole, 28, 4), 2 * 32));
    // The section headers (7 of 40 bytes) are copied from bytes, not whole, so the copy keeps the
    // .symtab offset set above.
    Put(bytes, 32, 4, moveToOddEnd(Get(bytes, 32, 4), 7 * 40));
    TElfFile moved;
    ASSERT_EQ(ReadElf(bytes, moved), "");
    TElfFile original;
    ASSERT_EQ(ReadElf(whole, original), "");
    ASSERT_EQ(moved.Segments.size(), original.Segments.size());
    EXPECT_EQ(moved.Segments[1].MemorySize, original.Segments[1].MemorySize);
    ASSERT_EQ(moved.Symbols.size(), original.Symbols.size());
    for (std::size_t i = 0; i < moved.Symbols.size(); ++i) {
        EXPECT_EQ(moved.Symbols[i].Name, original.Symbols[i].Name);
        EXPECT_EQ(moved.Symbols[i].Value, original.Symbols[i].Value);
    }
}

// A file cut anywhere loses its section headers, which come last: each cut is refused.
TEST(ElfReader, EveryCutOffFileIsRefused) {
    const std::vector<std::uint8_t> whole = Fixture();
    // Every length from 0 to one short of the whole file; each must give a problem and leave no
    // symbols or segments behind.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<long>(length));
        TElfFile elf;
        EXPECT_NE(ReadElf(cut, elf), "") << length << " bytes";
        EXPECT_TRUE(elf.Symbols.empty() && elf.Segments.empty()) << length << " bytes";
    }
}

TEST(ElfReader, OffsetsSizesAndCountsThatPointOutsideTheFileAreRefused) {
    const std::vector<std::uint8_t> whole = Fixture();
    const std::size_t program = FirstProgramHeader(whole);
    const std::size_t symtab = SectionHeader(whole, SHT_SYMTAB);
    const std::size_t strtab = SectionHeader(whole, SHT_STRTAB);
    // The string table's file range; stringsEnd - 1 is its last byte, the NUL that ends the last
    // name.
    const std::size_t strings = Get(whole, strtab + 16, 4);
    const std::size_t stringsEnd = strings + Get(whole, strtab + 20, 4);
    // Elf32_Sym entries are 16 bytes, so this is st_name of symbol 5, which a case below points
    // past the strings.
    const std::size_t secondSymbol = Get(whole, symtab + 16, 4) + 16 * 5;
    // Each case writes Value over Size bytes at At. 42, 44, 46 and 48 are e_phentsize, e_phnum,
    // e_shentsize and e_shnum. program + 4, + 16 and + 20 are p_offset, p_filesz and p_memsz.
    // symtab + 16, + 20, + 24 and + 36 are sh_offset, sh_size, sh_link and sh_entsize.
    const struct {
        const char* What;
        std::size_t At;
        int Size;
        std::uint32_t Value;
        const char* Problem; // the start of the reason
    } cases[] = {
        {"64-bit class", EI_CLASS, 1, ELFCLASS64, "not a 32-bit ELF file"},
        {"big-endian", EI_DATA, 1, ELFDATA2MSB, "not a little-endian ELF file"},
        {"x86", 18, 2, EM_386, "not a MIPS ELF file (machine 3)"},
        {"program headers past the end", 28, 4, 0xFFFFFFF0, "program headers at offset"},
        {"many program headers", 44, 2, 0x7FFF, "program headers at offset"},
        {"odd program header size", 42, 2, 31, "program header entries of 31 bytes"},
        {"segment offset past the end", program + 4, 4, 0xFFFFFF00, "segment 0 runs past"},
        {"segment size past the end", program + 16, 4, 0x7FFFFFFF, "segment 0 runs past"},
        {"memory smaller than file", program + 20, 4, 0x10, "segment 0 has fewer bytes"},
        {"section headers past the end", 32, 4, 0xFFFFFFF0, "section headers at offset"},
        {"many section headers", 48, 2, 0xFEFF, "section headers at offset"},
        {"odd section header size", 46, 2, 39, "section header entries of 39 bytes"},
        {"symbol table past the end", symtab + 16, 4, 0xFFFFFF00, ".symtab runs past the end"},
        {"huge symbol table", symtab + 20, 4, 0x7FFFFFF0, ".symtab runs past the end"},
        {"odd symbol size", symtab + 36, 4, 20, ".symtab entries of 20 bytes"},
        {"no string table", symtab + 24, 4, 99, ".symtab names string table 99"},
        {"string table is the symbols", symtab + 24, 4, 0, ".symtab names string table 0"},
        {"name past the strings", secondSymbol, 4, 0x00FFFFFF, ".symtab symbol 5: its name at"},
        {"last name without its end", stringsEnd - 1, 1, 'x', ".symtab symbol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = whole;
        Put(bytes, c.At, c.Size, c.Value);
        TElfFile elf;
        const std::string problem = ReadElf(bytes, elf);
        EXPECT_NE(problem, "");
        // rfind from position 0 can match c.Problem only at the start, so this checks a prefix.
        EXPECT_EQ(problem.rfind(c.Problem, 0), 0u) << problem;
        EXPECT_TRUE(elf.Symbols.empty() && elf.Segments.empty());
    }
}

TEST(ElfReader, NotAnElfFileAtAll) {
    TElfFile elf;
    // Four bytes without the 0x7F ELF magic are not ELF at all; six bytes with it pass the magic
    // and then fail on the header's size.
    EXPECT_EQ(ReadElf(std::vector<std::uint8_t>{'M', 'N', 'D', 1}, elf), "not an ELF file");
    EXPECT_EQ(ReadElf(std::vector<std::uint8_t>{0x7F, 'E', 'L', 'F', 1, 1}, elf),
              "the ELF header is cut off after 6 bytes");
    EXPECT_FALSE(HasElfMagic(std::vector<std::uint8_t>{0x7F, 'E', 'L'}));
}

} // namespace
} // namespace kelpo
