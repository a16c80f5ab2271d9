// Arbitrary command lines (arguments separated by NUL bytes) through kelpo's parser: it
// either refuses them with a usage error or gives arguments that can be used as they are.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cmdline/KelpoArguments.h"

using namespace kelpo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    TKelpoArguments parsed;
    try {
        parsed = ParseKelpoArguments(arguments);
    } catch (const TKelpoUsageError& error) {
        if (error.Text.empty()) std::abort();
        return 0;
    }
    if (parsed.Help || parsed.Version) return 0;
    // A kind or a symbol file is never given without a FILE to load or a target to show
    // (a target takes no kind, and comes instead of a FILE), and no name is empty.
    if (parsed.FileName.empty() && !parsed.Live &&
        (parsed.Kind != TImageKind::Detect || !parsed.SymbolFiles.empty()))
        std::abort();
    if (parsed.Live && (!parsed.FileName.empty() || parsed.Kind != TImageKind::Detect ||
                        parsed.Live->Size == 0 || parsed.Live->Size > LiveLargeSize ||
                        parsed.Live->Endpoint.Host.empty() || parsed.Live->Endpoint.Port == 0))
        std::abort();
    for (const std::string& symbolFile : parsed.SymbolFiles)
        if (symbolFile.empty()) std::abort();
    return 0;
}
