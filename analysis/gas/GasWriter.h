#pragma once
// Assembly for GNU as that rebuilds an image's bytes exactly: the rebuild commands as its
// first lines, then every byte from the image's lowest address to its highest as
// instructions (where as gives the word back), jump tables as .word of labels, data as
// .word, .half, .byte, .space and .asciz. Functions, branch and jump targets, jump-table
// targets, the addresses LUI pairs build and the image's names get labels, so that the
// code can be assembled at another address.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelpo {

class TAccess;
class TProgramStructure;
class TTextFileWriter;

// The bytes written: from LowAddress, Size of them. A raw file's and a PS-X EXE's range
// reaches one byte past their file's bytes, which is not written.
struct TGasSpan {
    std::uint32_t First = 0;
    std::uint32_t Size = 0;
};
TGasSpan GasSpan(const TAccess& image);

// The name of the section the code is assembled into; the rebuild commands place it.
inline constexpr std::string_view GasSection = ".kelpo";

// Writes the assembly in pieces to write. structure is the image's, when analysed already;
// without it the analysis runs here (the result is the same).
void WriteGasAssembly(const std::function<void(std::string_view)>& write, const TAccess& image,
                      const TProgramStructure* structure = nullptr);

void WriteGasAssembly(TTextFileWriter& out, const TAccess& image,
                      const TProgramStructure* structure = nullptr);

// The whole text at once, for tests.
std::string GasAssemblyText(const TAccess& image, const TProgramStructure* structure = nullptr);

// Writes the file whole, then puts it in place of fileName (as SaveWholeText does).
void SaveGasAssembly(const std::string& fileName, const TAccess& image,
                     const TProgramStructure* structure = nullptr);

} // namespace kelpo
