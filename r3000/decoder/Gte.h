#pragma once
// The PlayStation's geometry engine (GTE), coprocessor 2: its command names and its
// register names, for the decoder's gte option.

#include <cstdint>
#include <string_view>

namespace kelpo::gte {

// Whether the word is a GTE command: a COP2 operation, bits 25-31 0100101.
constexpr bool IsCommand(std::uint32_t word) {
    return (word & 0xFE000000U) == 0x4A000000U;
}

// The command named by bits 0-5, the only bits the engine decodes; "" for a code it does
// not define.
std::string_view CommandName(std::uint32_t word);
// Whether the command is MVMVA, which shows its matrix, vector and translation fields.
constexpr bool IsMvmva(std::uint32_t word) {
    return (word & 0x3F) == 0x12;
}
// MVMVA's fields: bits 17-18, 15-16 and 13-14.
std::string_view MvmvaMatrix(std::uint32_t word);
std::string_view MvmvaVector(std::uint32_t word);
std::string_view MvmvaTranslation(std::uint32_t word);

// The 32 data registers (MFC2, MTC2, LWC2, SWC2) and 32 control registers (CFC2, CTC2).
std::string_view DataRegisterName(unsigned number);
std::string_view ControlRegisterName(unsigned number);

} // namespace kelpo::gte
