// The coprocessor group: LWCz, SWCz, the moves MFCz, CFCz, MTCz and the operations COPz.

#include "r3000/GroupTable.h"
#include "r3000/InstructionWord.h"
#include "r3000/OperandForms.h"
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
    TForm Form;
};

// Bits 21-25 of the coprocessor operations; CTCz (00110) and BCzF/BCzT (01000) are not
// among them and stay unknown. CFCz names a control register, MFCz and MTCz data registers.
constexpr TMoveRow MoveRows[] = {
    {"00000", "MFCz", TForm::CopMove},
    {"00010", "CFCz", TForm::CopControlMove},
    {"00100", "MTCz", TForm::CopMove},
};
constexpr auto MoveRowOfRs = group_table::LastMatchingRow<5>(MoveRows);

} // namespace

void TR3000::DecodeCoprocessor() {
    const TInstructionWord word{InstrWord};
    CopNumber = static_cast<int>(word.CopNumber());
    CopRs = static_cast<int>(word.Rs());
    CopRt = static_cast<int>(word.Rt());
    CopValue = static_cast<int>(word.Immediate());

    const std::int8_t row = KindRowOfNibble[static_cast<std::size_t>(Byte3 >> 4)];
    if (row == group_table::NoRow) return;
    switch (KindRows[static_cast<std::size_t>(row)].Kind) {
    case TCopKind::Load:
        WriteForm("LWCz", TForm::CopOffsetBase);
        break;
    case TCopKind::Store:
        WriteForm("SWCz", TForm::CopOffsetBase);
        break;
    case TCopKind::Operation:
        DecodeCopOperation();
        break;
    case TCopKind::None:
        break;
    }
}

void TR3000::DecodeCopOperation() {
    const TInstructionWord word{InstrWord};
    CopRd = static_cast<int>(word.Rd());

    const std::int8_t row = MoveRowOfRs[word.Rs()];
    if (row != group_table::NoRow) {
        const TMoveRow& match = MoveRows[static_cast<std::size_t>(row)];
        WriteForm(match.Mnemonic, match.Form);
    }
    if (InstrWord & 0x02000000U) FormatCopOperation();
}

} // namespace kelpo
