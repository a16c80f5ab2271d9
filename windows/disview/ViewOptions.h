#pragma once
// The disassembly window's "View" menu: the decoding options as checkable items, and the
// last choice made, which every new window starts with and which outlasts the run.

#include <Qt>
#include <array>

#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {

struct TViewOptionItem {
    const char* Caption;
    // Ctrl and this key.
    Qt::Key Key;
    bool TDecodingOptions::*Flag;
    // Where the setting keeps the choice.
    const char* SettingKey;
};

inline constexpr std::array<TViewOptionItem, 6> ViewOptionItems{{
    {"&GTE Instructions", Qt::Key_1, &TDecodingOptions::Gte, "Disassembly/Gte"},
    {"&BIOS Calls", Qt::Key_2, &TDecodingOptions::Bios, "Disassembly/Bios"},
    {"Address &Pairs", Qt::Key_3, &TDecodingOptions::Pairs, "Disassembly/Pairs"},
    {"&Names in Operands", Qt::Key_4, &TDecodingOptions::Names, "Disassembly/Names"},
    {"&Structure", Qt::Key_5, &TDecodingOptions::Structure, "Disassembly/Structure"},
    {"Si&mplified Mnemonics", Qt::Key_6, &TDecodingOptions::Simple, "Disassembly/Simple"},
}};

// The options last chosen in any disassembly window (all off before the first choice).
TDecodingOptions RememberedDecodingOptions();
void RememberDecodingOptions(const TDecodingOptions& options);

} // namespace kelpo
