// The coprocessor group: LWCz, SWCz, the moves MFCz, CFCz, MTCz and the operations COPz.

#include "r3000/GroupTable.h"
#include "r3000/R3000.h"

namespace kelpo {

namespace {

// What bits 28-31 select, by the patterns "1100" (opcodes 48 to 51), "1110" (56 to 59)
// and "0100" (16 to 19); the two bits below them are the coprocessor number.
enum class TCopKind : std::uint8_t { None, Load, Store, Operation };

struct TKindRow {
    const char* Pattern;
    TCopKind Kind;
};

constexpr TKindRow KindRows[] = {
    {"1100", TCopKind::Load},
    {"1110", TCopKind::Store},
    {"0100", TCopKind::Operation},
};
constexpr auto KindRowOfNibble = group_table::LastMatchingRow<4>(KindRows);

struct TMoveRow {
    const char* Pattern;
    TMnemonic Mnemonic;
};

// Bits 21-25 of the coprocessor operations; CTCz (00110) and BCzF/BCzT (01000) are not
// among them and stay unknown.
constexpr TMoveRow MoveRows[] = {
    {"00000", "MFC"},
    {"00010", "CFC"},
    {"00100", "MTC"},
};
constexpr auto MoveRowOfRs = group_table::LastMatchingRow<5>(MoveRows);

} // namespace

void TR3000::DecodeCoprocessor() {
    CopNumber = static_cast<int>((InstrWord >> 26) & 0x3);
    CopRs = static_cast<int>((InstrWord >> 21) & 0x1F);
    CopRt = static_cast<int>((InstrWord >> 16) & 0x1F);
    CopValue = static_cast<int>(InstrWord & 0xFFFF);

    const std::int8_t row = KindRowOfNibble[static_cast<std::size_t>(Byte3 >> 4)];
    if (row == group_table::NoRow) return;
    switch (KindRows[static_cast<std::size_t>(row)].Kind) {
    case TCopKind::Load:
        FormatCopOffsetBase("LWC");
        break;
    case TCopKind::Store:
        FormatCopOffsetBase("SWC");
        break;
    case TCopKind::Operation:
        DecodeCopOperation();
        break;
    case TCopKind::None:
        break;
    }
}

void TR3000::DecodeCopOperation() {
    const auto rs = static_cast<std::size_t>((InstrWord >> 21) & 0x1F);
    CopRd = static_cast<int>((InstrWord >> 11) & 0x1F);

    const std::int8_t row = MoveRowOfRs[rs];
    if (row != group_table::NoRow) FormatCopMove(MoveRows[static_cast<std::size_t>(row)].Mnemonic);
    if (InstrWord & 0x02000000U) FormatCopOperation();
}

void TR3000::FormatCopOffsetBase(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Blue);
    Line.AddHex(static_cast<std::uint32_t>(CopNumber), 1);
    Line.Add(' ');
    Line.AddRegister(CopRt);
    Line.Add(", ");
    Line.AddOffset(static_cast<std::uint32_t>(CopValue));
    Line.Add('(');
    Line.AddRegister(CopRs);
    Line.Add(')');
    EndText();
}

void TR3000::FormatCopMove(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Blue);
    Line.AddHex(static_cast<std::uint32_t>(CopNumber), 1);
    Line.Add(' ');
    Line.AddRegister(CopRt);
    Line.Add(", ");
    Line.AddRegister(CopRd);
    EndText();
}

void TR3000::FormatCopOperation() {
    BeginText("COP", Navy);
    Line.AddHex(static_cast<std::uint32_t>(CopNumber), 1);
    Line.Add(" 0x");
    Line.AddHex(InstrWord & 0x01FFFFFFU, 7);
    EndText();
}

} // namespace kelpo
