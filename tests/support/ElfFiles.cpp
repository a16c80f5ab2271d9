/*
 * Builds a 32-bit little-endian MIPS executable in memory, in this order: the ELF header, a
 * program header table reserved as zeros, then each segment's bytes. Each program header is filled
 * into its slot once its segment's 16-aligned offset is known. With symbols, it appends a symbol
 * table, its string table, the section-name table and four section headers. Last, it patches the
 * header's section fields, since their offset is known only at the end. GetLittle and PutLittle
 * read and write fields of up to 4 bytes, bounds-checked by at().
 */
#include "support/ElfFiles.h"

#include <elf.h>

#include <cstddef>
#include <cstring>

namespace kelpo::testing {

namespace {

// Grown, then copied into: GCC 12's optimiser takes an insert of the record's bytes into
// an empty vector for a write past its end (-Wstringop-overflow) in Release builds.
template <typename TRecord> void Append(std::vector<std::uint8_t>& bytes, const TRecord& record) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof record);
    std::memcpy(bytes.data() + at, &record, sizeof record);
}

void AlignTo(std::vector<std::uint8_t>& bytes, std::size_t alignment) {
    while (bytes.size() % alignment != 0)
        bytes.push_back(0);
}

} // namespace

TElfBuild BuildElf(std::uint32_t entry, const std::vector<TElfSegmentSpec>& segments,
                   const std::vector<TElfSymbolSpec>& symbols) {
    TElfBuild build;
    std::vector<std::uint8_t>& bytes = build.Bytes;
    // Zero-initialised, so e_flags and the section fields stay 0 unless symbols later patch them.
    Elf32_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS32;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_MIPS;
    header.e_version = EV_CURRENT;
    header.e_entry = entry;
    // Program headers follow the 52-byte header directly, so ProgramHeaders is 52.
    header.e_phoff = sizeof(Elf32_Ehdr);
    header.e_ehsize = sizeof(Elf32_Ehdr);
    header.e_phentsize = sizeof(Elf32_Phdr);
    header.e_phnum = static_cast<Elf32_Half>(segments.size());
    header.e_shentsize = sizeof(Elf32_Shdr);
    Append(bytes, header);

    build.ProgramHeaders = bytes.size();
    // The whole table is reserved before any segment data, so data lands after it. With two
    // segments the slots span 52 to 115, and the first segment starts at 128 after alignment.
    bytes.resize(bytes.size() + segments.size() * sizeof(Elf32_Phdr));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Aligned before p_offset is read, so the recorded offset is where the bytes actually go.
        AlignTo(bytes, 16);
        const TElfSegmentSpec& segment = segments[i];
        Elf32_Phdr program{};
        program.p_type = PT_LOAD;
        program.p_offset = static_cast<Elf32_Off>(bytes.size());
        program.p_vaddr = segment.Address;
        program.p_paddr = segment.Address;
        program.p_filesz = static_cast<Elf32_Word>(segment.Bytes.size());
        // A MemorySize larger than the file bytes leaves a tail in memory that is not in the file.
        program.p_memsz = segment.MemorySize ? segment.MemorySize : program.p_filesz;
        program.p_flags = PF_R | PF_W | PF_X;
        program.p_align = 16;
        // data() is taken afresh on each pass, because the insert below may move the buffer.
        std::memcpy(bytes.data() + build.ProgramHeaders + i * sizeof(Elf32_Phdr), &program,
                    sizeof program);
        build.SegmentOffsets.push_back(program.p_offset);
        bytes.insert(bytes.end(), segment.Bytes.begin(), segment.Bytes.end());
    }
    // Without symbols the file has no sections at all: e_shoff, e_shnum and e_shstrndx stay 0.
    if (symbols.empty()) return build;

    // Sections: the null one, .symtab, .strtab, .shstrtab.
    std::vector<std::uint8_t> names{0};
    // Symbol 0 is the all-zero entry ELF reserves.
    std::vector<std::uint8_t> table(sizeof(Elf32_Sym), 0);
    for (const TElfSymbolSpec& symbol : symbols) {
        Elf32_Sym record{};
        // For example, a first symbol "main" gets name offset 1, and the next symbol gets 6.
        record.st_name = static_cast<Elf32_Word>(names.size());
        record.st_value = symbol.Value;
        record.st_size = symbol.Size;
        record.st_info = ELF32_ST_INFO(STB_GLOBAL, symbol.Function ? STT_FUNC : STT_OBJECT);
        record.st_shndx = 1;
        Append(table, record);
        names.insert(names.end(), symbol.Name.begin(), symbol.Name.end());
        names.push_back(0);
    }
    // The length is given because the literal holds NULs. ".symtab" sits at 1, ".strtab" at 9 and
    // ".shstrtab" at 17, the sh_name values below; the whole is 27 bytes.
    const std::string sectionNames = std::string("\0.symtab\0.strtab\0.shstrtab\0", 27);
    AlignTo(bytes, 4);
    const auto symtabAt = static_cast<Elf32_Off>(bytes.size());
    bytes.insert(bytes.end(), table.begin(), table.end());
    const auto strtabAt = static_cast<Elf32_Off>(bytes.size());
    bytes.insert(bytes.end(), names.begin(), names.end());
    const auto shstrtabAt = static_cast<Elf32_Off>(bytes.size());
    bytes.insert(bytes.end(), sectionNames.begin(), sectionNames.end());
    AlignTo(bytes, 4);
    const auto sectionsAt = static_cast<Elf32_Off>(bytes.size());

    Elf32_Shdr none{};
    Elf32_Shdr symtab{};
    symtab.sh_name = 1;
    symtab.sh_type = SHT_SYMTAB;
    symtab.sh_offset = symtabAt;
    symtab.sh_size = static_cast<Elf32_Word>(table.size());
    // sh_link 2 names .strtab; sh_info 1 is the first non-local symbol, since every real symbol is
    // global.
    symtab.sh_link = 2;
    symtab.sh_info = 1;
    symtab.sh_entsize = sizeof(Elf32_Sym);
    symtab.sh_addralign = 4;
    Elf32_Shdr strtab{};
    strtab.sh_name = 9;
    strtab.sh_type = SHT_STRTAB;
    strtab.sh_offset = strtabAt;
    strtab.sh_size = static_cast<Elf32_Word>(names.size());
    strtab.sh_addralign = 1;
    Elf32_Shdr shstrtab = strtab;
    shstrtab.sh_name = 17;
    shstrtab.sh_offset = shstrtabAt;
    shstrtab.sh_size = static_cast<Elf32_Word>(sectionNames.size());
    // This order fixes the indices 0 to 3 that sh_link and e_shstrndx refer to.
    for (const Elf32_Shdr& section : {none, symtab, strtab, shstrtab})
        Append(bytes, section);
    // The header sits at the start of bytes, so offsetof is also the file offset of each field.
    PutLittle(bytes, offsetof(Elf32_Ehdr, e_shoff), 4, sectionsAt);
    PutLittle(bytes, offsetof(Elf32_Ehdr, e_shnum), 2, 4);
    PutLittle(bytes, offsetof(Elf32_Ehdr, e_shstrndx), 2, 3);
    return build;
}

std::uint32_t GetLittle(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    // The highest byte is read first and shifted down. Bytes 34 12 read with size 2 give 0x1234.
    for (int i = size; i-- > 0;)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

void PutLittle(std::vector<std::uint8_t>& bytes, std::size_t at, int size, std::uint32_t value) {
    // The least significant byte is written first, so size should not exceed 4.
    for (int i = 0; i < size; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace kelpo::testing
