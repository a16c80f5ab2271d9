/*
 * Reads a 32-bit little-endian MIPS ELF image from memory into a TElfFile: the entry point, the
 * loadable segments and the symbols of one symbol table. ReadElf checks the identification bytes
 * itself, then gives libelf a private copy. ReadSegments and then ReadSymbols work on the same
 * handle, and each checks the offsets and counts the header claims against the file length before
 * asking libelf for the bytes. Headers and entries that libelf returns are copied out with memcpy.
 * Any failure returns a message and resets elf, so a partial result never reaches the caller.
 */
#include "formats/elf/ElfReader.h"

#include <cstring>
#include <elf.h>
#include <gelf.h>
#include <libelf.h>
#include <memory>

#include "base/hextext/HexText.h"

namespace kelpo {

namespace {

// Offsets and sizes as the program writes numbers: eight upper-case hexadecimal digits.
std::string Hex(std::uint32_t value) {
    return "0x" + HexText8(value);
}

// The handle is released by elf_end on every return path when the TElfHandle goes out of scope.
struct TElfCloser {
    void operator()(Elf* elf) const { elf_end(elf); }
};
using TElfHandle = std::unique_ptr<Elf, TElfCloser>;

std::string LibraryError(const char* what) {
    // elf_errmsg(-1) gives the library's last error; with none, only the caller's words are
    // returned.
    const char* text = elf_errmsg(-1);
    return std::string(what) + (text ? std::string(": ") + text : std::string());
}

// True when count entries of size bytes from offset lie within a file of length bytes.
bool Within(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t length) {
    // Testing offset first keeps the subtraction from wrapping, and comparing against the room
    // left avoids adding offset to the span, e.g. offset 100, three 32-byte entries, length 180:
    // 96 > 80 gives false.
    return offset <= length && count * size <= length - offset;
}

// The library hands out headers and entries where they lie in the file, which may be at
// any offset; they are copied out instead of being read in place.
template <typename TEntry> TEntry CopyOf(const void* at) {
    // The copy makes no assumption about the alignment of where the library placed the data.
    TEntry entry;
    std::memcpy(&entry, at, sizeof entry);
    return entry;
}

// A section's header, copied; false when the library cannot give it.
bool SectionHeaderOf(Elf_Scn* section, Elf32_Shdr& header) {
    const Elf32_Shdr* at = section ? elf32_getshdr(section) : nullptr;
    if (at) header = CopyOf<Elf32_Shdr>(at);
    return at != nullptr;
}

std::uint16_t Little16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Types other than these three map to Other.
TElfSymbolType SymbolType(unsigned char info) {
    switch (ELF32_ST_TYPE(info)) {
    case STT_NOTYPE:
        return TElfSymbolType::Untyped;
    case STT_OBJECT:
        return TElfSymbolType::Object;
    case STT_FUNC:
        return TElfSymbolType::Function;
    default:
        return TElfSymbolType::Other;
    }
}

std::string ReadSegments(Elf* handle, const Elf32_Ehdr& header, std::uint64_t length,
                         TElfFile& elf) {
    // The header's own count is checked against the file before the library reads the
    // headers; only a count too large for its field is kept elsewhere, where the library
    // finds it.
    std::size_t count = header.e_phnum;
    // PN_XNUM means the real count is kept in section 0; elf_getphdrnum finds it there.
    if (count == PN_XNUM && elf_getphdrnum(handle, &count) != 0)
        return LibraryError("unreadable program headers");
    // A file without program headers is not an error; it just has no segments.
    if (count == 0) return {};
    // Entries are stepped by sizeof(Elf32_Phdr) below, so any other entry size is refused.
    if (header.e_phentsize != sizeof(Elf32_Phdr))
        return "program header entries of " + std::to_string(header.e_phentsize) + " bytes, not " +
               std::to_string(sizeof(Elf32_Phdr));
    if (!Within(header.e_phoff, count, sizeof(Elf32_Phdr), length))
        return "program headers at offset " + Hex(header.e_phoff) + " run past the end of the file";
    const Elf32_Phdr* program = elf32_getphdr(handle);
    if (!program) return LibraryError("unreadable program headers");
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry =
            CopyOf<Elf32_Phdr>(reinterpret_cast<const char*>(program) + i * sizeof(Elf32_Phdr));
        // Only PT_LOAD entries are kept; others are skipped without any check.
        if (entry.p_type != PT_LOAD) continue;
        const std::string which = "segment " + std::to_string(i);
        if (!Within(entry.p_offset, entry.p_filesz, 1, length))
            return which + " runs past the end of the file (offset " + Hex(entry.p_offset) + ", " +
                   Hex(entry.p_filesz) + " bytes)";
        // More bytes in memory than in the file is allowed, with the extra zero-filled when
        // loaded; fewer is refused.
        if (entry.p_memsz < entry.p_filesz)
            return which + " has fewer bytes in memory (" + Hex(entry.p_memsz) +
                   ") than in the file (" + Hex(entry.p_filesz) + ")";
        elf.Segments.push_back(
            {entry.p_vaddr, entry.p_offset, entry.p_filesz, entry.p_memsz, entry.p_flags});
    }
    return {};
}

// The section's bytes as the library gives them, after checking that the section header
// places them within the file.
std::string SectionData(Elf_Scn* section, const Elf32_Shdr& header, std::uint64_t length,
                        const std::string& which, const Elf_Data*& data) {
    // SHT_NOBITS sections take no bytes in the file, so their offset and size are not checked.
    if (header.sh_type != SHT_NOBITS && !Within(header.sh_offset, header.sh_size, 1, length))
        return which + " runs past the end of the file (offset " + Hex(header.sh_offset) + ", " +
               Hex(header.sh_size) + " bytes)";
    data = elf_getdata(section, nullptr);
    if (!data) return LibraryError(("unreadable " + which).c_str());
    return {};
}

std::string ReadSymbols(Elf* handle, const Elf32_Ehdr& header, std::uint64_t length,
                        TElfFile& elf) {
    // As with the program headers: a count of 0 with section headers present means the
    // count is kept in section 0.
    std::size_t count = header.e_shnum;
    // Section 0's header must lie inside the file before the library is asked for the count it
    // holds.
    if (count == 0 && header.e_shoff != 0) {
        if (!Within(header.e_shoff, 1, sizeof(Elf32_Shdr), length))
            return "section headers at offset " + Hex(header.e_shoff) +
                   " run past the end of the file";
        if (elf_getshdrnum(handle, &count) != 0) return LibraryError("unreadable section headers");
    }
    // No sections means no symbols, which is not an error.
    if (count == 0) return {};
    if (header.e_shentsize != sizeof(Elf32_Shdr))
        return "section header entries of " + std::to_string(header.e_shentsize) + " bytes, not " +
               std::to_string(sizeof(Elf32_Shdr));
    if (!Within(header.e_shoff, count, sizeof(Elf32_Shdr), length))
        return "section headers at offset " + Hex(header.e_shoff) + " run past the end of the file";

    Elf_Scn* table = nullptr;
    // A .symtab wins as soon as it is found; the first .dynsym is kept only until one turns up,
    // e.g. [.dynsym, .symtab] uses .symtab with DynamicSymbols false.
    for (Elf_Scn* section = elf_nextscn(handle, nullptr); section;
         section = elf_nextscn(handle, section)) {
        Elf32_Shdr entry;
        if (!SectionHeaderOf(section, entry)) return LibraryError("unreadable section header");
        if (entry.sh_type == SHT_SYMTAB) {
            table = section;
            elf.DynamicSymbols = false;
            break;
        }
        if (entry.sh_type == SHT_DYNSYM && !table) {
            table = section;
            elf.DynamicSymbols = true;
        }
    }
    if (!table) return {};

    Elf32_Shdr tableHeader;
    if (!SectionHeaderOf(table, tableHeader)) return LibraryError("unreadable section header");
    // The name shown in messages follows the section's type, not its name in the file.
    const std::string tableName = elf.DynamicSymbols ? ".dynsym" : ".symtab";
    if (tableHeader.sh_entsize != sizeof(Elf32_Sym))
        return tableName + " entries of " + std::to_string(tableHeader.sh_entsize) +
               " bytes, not " + std::to_string(sizeof(Elf32_Sym));
    const Elf_Data* symbols = nullptr;
    if (std::string problem = SectionData(table, tableHeader, length, tableName, symbols);
        !problem.empty())
        return problem;

    // Section 0 is the null section, so a link of 0 names no table.
    if (tableHeader.sh_link == 0 || tableHeader.sh_link >= count)
        return tableName + " names string table " + std::to_string(tableHeader.sh_link) +
               ", which does not exist";
    Elf_Scn* stringSection = elf_getscn(handle, tableHeader.sh_link);
    Elf32_Shdr stringHeader;
    if (!SectionHeaderOf(stringSection, stringHeader) || stringHeader.sh_type != SHT_STRTAB)
        return tableName + " names section " + std::to_string(tableHeader.sh_link) +
               " as its string table, which is not one";
    const Elf_Data* strings = nullptr;
    if (std::string problem = SectionData(stringSection, stringHeader, length,
                                          "string table of " + tableName, strings);
        !problem.empty())
        return problem;
    const auto* text = static_cast<const char*>(strings->d_buf);
    // With no string bytes, every symbol fails the name check below.
    const std::size_t textSize = text ? strings->d_size : 0;

    const auto* entries = static_cast<const char*>(symbols->d_buf);
    // Division drops a partial trailing entry.
    const std::size_t entryCount = entries ? symbols->d_size / sizeof(Elf32_Sym) : 0;
    elf.Symbols.reserve(entryCount);
    // Entry 0 is the reserved null symbol and is skipped; Index keeps each symbol's number in the
    // table.
    for (std::size_t i = 1; i < entryCount; ++i) {
        const auto entry = CopyOf<Elf32_Sym>(entries + i * sizeof(Elf32_Sym));
        const std::uint32_t at = entry.st_name;
        // A name must end with a NUL inside the string table; an offset at or past its end fails.
        const void* end = at < textSize ? std::memchr(text + at, '\0', textSize - at) : nullptr;
        if (!end)
            return tableName + " symbol " + std::to_string(i) + ": its name at " + Hex(at) +
                   " runs past the end of the string table";
        TElfSymbol symbol;
        symbol.Index = static_cast<std::uint32_t>(i);
        symbol.Name.assign(text + at, static_cast<const char*>(end));
        symbol.Value = entry.st_value;
        symbol.Size = entry.st_size;
        symbol.Type = SymbolType(entry.st_info);
        symbol.Local = ELF32_ST_BIND(entry.st_info) == STB_LOCAL;
        symbol.Section = entry.st_shndx;
        elf.Symbols.push_back(std::move(symbol));
    }
    return {};
}

} // namespace

bool HasElfMagic(std::span<const std::uint8_t> bytes) {
    // Only the four magic bytes are compared; class, byte order and machine are checked in
    // ReadElf.
    return bytes.size() >= SELFMAG && std::memcmp(bytes.data(), ELFMAG, SELFMAG) == 0;
}

std::string ReadElf(std::span<const std::uint8_t> bytes, TElfFile& elf) {
    // Reset first, so even a magic failure leaves elf empty.
    elf = TElfFile{};
    if (!HasElfMagic(bytes)) return "not an ELF file";
    if (bytes.size() < sizeof(Elf32_Ehdr))
        return "the ELF header is cut off after " + std::to_string(bytes.size()) + " bytes";
    if (bytes[EI_CLASS] != ELFCLASS32) return "not a 32-bit ELF file";
    if (bytes[EI_DATA] != ELFDATA2LSB) return "not a little-endian ELF file";
    // e_machine is read at its fixed offset before the library sees the file, so only MIPS files
    // reach libelf.
    if (const std::uint16_t machine = Little16(bytes, 18); machine != EM_MIPS)
        return "not a MIPS ELF file (machine " + std::to_string(machine) + ")";

    // The static makes elf_version run once per process, with thread-safe initialisation.
    static const bool versionKnown = elf_version(EV_CURRENT) != EV_NONE;
    if (!versionKnown) return LibraryError("the ELF library refuses its version");
    // The library may write to the memory it reads, so it gets a copy of its own.
    std::vector<char> copy(bytes.begin(), bytes.end());
    // copy is declared before handle and so destroyed after it, keeping the memory alive until
    // elf_end runs.
    const TElfHandle handle(elf_memory(copy.data(), copy.size()));
    if (!handle) return LibraryError("unreadable ELF file");
    const Elf32_Ehdr* headerAt = elf32_getehdr(handle.get());
    if (!headerAt) return LibraryError("unreadable ELF header");
    const auto header = CopyOf<Elf32_Ehdr>(headerAt);
    elf.Entry = header.e_entry;
    const std::uint64_t length = bytes.size();
    std::string problem = ReadSegments(handle.get(), header, length, elf);
    // Symbols are read only if the segments were good, so only the first problem is reported.
    if (problem.empty()) problem = ReadSymbols(handle.get(), header, length, elf);
    if (!problem.empty()) elf = TElfFile{};
    return problem;
}

} // namespace kelpo
