// Arbitrary bytes read as an ELF file, through the reader and through the symbol import.
//
// Invariants: a file that is read has every loadable segment's bytes within the file and
// no more bytes in the file than in memory; a refused file leaves nothing; every name
// taken can be saved and read back.

#include <cstdint>
#include <span>

#include "formats/elf/ElfReader.h"
#include "formats/symbols/SymbolFormats.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/UserNames.h"

using namespace kelpo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    TElfFile elf;
    const std::string problem = ReadElf(bytes, elf);
    if (!problem.empty() && (!elf.Segments.empty() || !elf.Symbols.empty()))
        fuzz::Violated("a refused file left segments or symbols");
    for (const TElfSegment& segment : elf.Segments) {
        if (std::uint64_t{segment.FileOffset} + segment.FileSize > size)
            fuzz::Violated("a segment past the end of the file");
        if (segment.MemorySize < segment.FileSize) fuzz::Violated("a segment larger in the file");
    }

    TParsedSymbols parsed;
    ParseElfSymbols(bytes, parsed);
    if (!parsed.Failure.empty() && !parsed.Names.empty())
        fuzz::Violated("names from a refused file");
    for (const TParsedName& name : parsed.Names)
        if (!NameProblem(name.Name).empty()) fuzz::Violated("a name that cannot be read back");
    return 0;
}
