// Names from an ELF file's symbol table: functions, objects and untyped symbols with a
// value other than 0, with their sizes. A file that cannot be read yields nothing.

#include "formats/elf/ElfReader.h"
#include "formats/symbols/SymbolFormats.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

void ParseElfSymbols(std::span<const std::uint8_t> bytes, TParsedSymbols& parsed) {
    TElfFile elf;
    if (std::string problem = ReadElf(bytes, elf); !problem.empty()) {
        parsed.Failure = std::move(problem);
        return;
    }
    for (TElfSymbol& symbol : elf.Symbols) {
        if (symbol.Type == TElfSymbolType::Other || symbol.Value == 0 || symbol.Name.empty())
            continue;
        if (std::string problem = NameProblem(symbol.Name); !problem.empty()) {
            parsed.SkipEntry("symbol " + std::to_string(symbol.Index), std::move(problem));
            continue;
        }
        TParsedName name;
        name.Address = symbol.Value;
        name.Name = std::move(symbol.Name);
        name.HasSize = symbol.Size != 0;
        name.Size = symbol.Size;
        parsed.Names.push_back(std::move(name));
    }
}

} // namespace kelpo
