// The coprocessor group: LWCz, SWCz, the moves MFCz, CFCz, MTCz and the operations COPz.

#include "r3000/decoder/GroupTable.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/OperandForms.h"
#include "r3000/decoder/R3000.h"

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
    bool OnlyWithGte;
};

// Bits 21-25 of the coprocessor operations. CFCz and CTCz name a control register, MFCz
// and MTCz data registers. CTCz and the condition branches are R3000 instructions that
// the first decoder left unknown; they stay so unless the gte option is on.
constexpr TMoveRow MoveRows[] = {
    {"00000", "MFCz", TForm::CopMove, false},        // data register to CPU
    {"00010", "CFCz", TForm::CopControlMove, false}, // control register to CPU
    {"00100", "MTCz", TForm::CopMove, false},        // CPU to data register
    {"00110", "CTCz", TForm::CopControlMove, true},  // CPU to control register
    {"01000", "BCzF", TForm::CopBranch, true},       // or BCzT, by bit 16
};
constexpr auto MoveRowOfRs = group_table::LastMatchingRow<5>(MoveRows);

} // namespace

void TR3000::CoprocessorGroup() {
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
        CopOperationGroup();
        break;
    case TCopKind::None:
        break;
    }
}

void TR3000::CopOperationGroup() {
    const TInstructionWord word{InstrWord};
    CopRd = static_cast<int>(word.Rd());

    const std::int8_t row = MoveRowOfRs[word.Rs()];
    const TMoveRow* match =
        row == group_table::NoRow ? nullptr : &MoveRows[static_cast<std::size_t>(row)];
    if (match != nullptr && match->OnlyWithGte && !Options.Gte) match = nullptr;
    if (match != nullptr && match->Form != TForm::CopBranch) {
        WriteForm(match->Mnemonic, match->Form);
    } else if (match != nullptr && word.Rt() <= 1) {
        // Bit 16 tells false from true; other values of bits 16-20 stay unknown.
        WriteForm(word.Rt() == 0 ? TMnemonic("BCzF") : TMnemonic("BCzT"), TForm::CopBranch);
    }
    if (InstrWord & 0x02000000U) {
        if (!Options.Gte || !FormatPsxOperation()) FormatCopOperation();
    }
}

} // namespace kelpo
