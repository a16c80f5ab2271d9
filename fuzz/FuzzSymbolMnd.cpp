// Arbitrary bytes read as an MND file. The input is taken as records after a valid header,
// so that the fuzzer spends its time on the records.
//
// Invariants: a refused file gives no names and says where it stopped; every name taken
// can be saved and read back.

#include <cstdint>
#include <vector>

#include "formats/symbols/SymbolFormats.h"
#include "fuzz/FuzzFiles.h"
#include "image/kinds/UserNames.h"

using namespace kelpo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file{'M', 'N', 'D', 1, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    for (const std::vector<std::uint8_t>& bytes :
         {file, std::vector<std::uint8_t>(data, data + size)}) {
        TParsedSymbols parsed;
        ParseMnd(bytes, parsed);
        if (!parsed.Failure.empty() && !parsed.Names.empty())
            fuzz::Violated("names from a refused file");
        for (const TParsedName& name : parsed.Names)
            if (!NameProblem(name.Name).empty()) fuzz::Violated("a name that cannot be read back");
    }
    return 0;
}
