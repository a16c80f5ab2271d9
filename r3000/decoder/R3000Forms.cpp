// The one routine that writes a form's row: the mnemonic, then each operand, each one
// recorded as data as it is written. The routine is made for each row at compile time, so
// that a word costs what a hand-written routine per form would.

#include <algorithm>
#include <array>
#include <utility>

#include "r3000/decoder/Gte.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/OperandForms.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

// The pieces of every form are built into each form's routine rather than called, and each
// operand's record is stored at its place, known at compile time: that keeps decoding as
// fast as it was with a hand-written routine per form. Each piece writes an operand's
// text and gives its record.

[[gnu::always_inline]] inline TTextRun TR3000::BeginText(const TMnemonic& mnemonic,
                                                         std::uint32_t color) {
    Line.Clear();
    TTextRun text(Line);
    text.AddMnemonic(mnemonic);
    if (mnemonic.CopDigitAt != TMnemonic::NoDigit)
        text.Put(mnemonic.CopDigitAt,
                 static_cast<char>('0' + TInstructionWord{InstrWord}.CopNumber()));
    TextColor = color;
    Handled = true;
    return text;
}

[[gnu::always_inline]] inline TOperand TR3000::AddCpuRegister(TTextRun& text, unsigned number) {
    text.AddRegister(number);
    return {TOperandKind::CpuRegister, false, static_cast<std::uint8_t>(number), 0};
}

[[gnu::always_inline]] inline TOperand TR3000::AddCopRegister(TTextRun& text, TOperandKind kind,
                                                              unsigned number) {
    // Under CPU register names, as the R3000 knows no others; with gte the GTE's own.
    if (Options.Gte && TInstructionWord{InstrWord}.CopNumber() == 2)
        text.AddShort(kind == TOperandKind::CopControlRegister ? gte::ControlRegisterName(number)
                                                               : gte::DataRegisterName(number));
    else
        text.AddRegister(number);
    return {kind, false, static_cast<std::uint8_t>(number), 0};
}

[[gnu::always_inline]] inline TOperand TR3000::AddImmediate(TTextRun& text, std::uint32_t field,
                                                            int digits, std::uint32_t value,
                                                            bool isSigned) {
    text.Add("0x");
    text.AddHex(field, digits);
    return {TOperandKind::Immediate, isSigned, 0, value};
}

[[gnu::always_inline]] inline TOperand TR3000::AddMemory(TTextRun& text) {
    const TInstructionWord word{InstrWord};
    text.AddOffset(word.Immediate());
    text.Add("(");
    text.AddRegister(word.Rs());
    text.Add(")");
    return {TOperandKind::Memory, true, static_cast<std::uint8_t>(word.Rs()),
            word.SignedImmediate()};
}

[[gnu::always_inline]] inline TOperand TR3000::AddTarget(TTextRun& text, std::uint32_t address) {
    TargetStart = text.Size();
    text.AddTarget(address);
    TargetLength = text.Size() - TargetStart;
    HasTarget = true;
    Target = address;
    return {TOperandKind::Target, false, 0, address};
}

// The writers are laid out when the program is loaded, so a decoder in any static object
// finds them in place.
struct TFormWriters {
    static constexpr auto Of = []<std::size_t... Form>(std::index_sequence<Form...>) {
        return std::array{&TR3000::WriteRowOf<static_cast<TForm>(Form)>...};
    };
    static constexpr auto Table = Of(std::make_index_sequence<std::size(forms::Rows)>{});
};

constinit const TR3000::TFormWriter* const TR3000::FormWriters = TFormWriters::Table.data();

template <TForm Form> void TR3000::WriteRow(const TMnemonic& mnemonic) {
    static constexpr TFormRow Row = FormRow(Form);
    static_assert(MaxOperands == 3);
    // A run needs no test of the room left: the longest row fits.
    static_assert(TTextRun::LongestMnemonic + 1 + MaxOperands * TTextRun::LongestOperand +
                      (MaxOperands - 1) * 2 <=
                  TTextBuilder::Capacity);
    TTextRun text = BeginText(mnemonic, Row.Color);
    OperandCount = static_cast<std::size_t>(std::ranges::count_if(
        Row.Operands, [](TElement element) { return element != TElement::None; }));
    WriteOperand<Row.Operands[0], 0>(text);
    WriteOperand<Row.Operands[1], 1>(text);
    WriteOperand<Row.Operands[2], 2>(text);
    text.End();
}

template <TElement Element, std::size_t At>
[[gnu::always_inline]] inline void TR3000::WriteOperand(TTextRun& text) {
    static_assert(At < MaxOperands);
    if constexpr (Element == TElement::None) return;
    // " " before the first operand, ", " before each further one.
    if constexpr (At == 0)
        text.Add(" ");
    else
        text.Add(", ");

    const TInstructionWord word{InstrWord};
    TOperand& record = Operands[At];
    using enum TElement;
    if constexpr (Element == Rs) record = AddCpuRegister(text, word.Rs());
    if constexpr (Element == Rt) record = AddCpuRegister(text, word.Rt());
    if constexpr (Element == Rd) record = AddCpuRegister(text, word.Rd());
    if constexpr (Element == CopRt)
        record = AddCopRegister(text, TOperandKind::CopRegister, word.Rt());
    if constexpr (Element == CopRd)
        record = AddCopRegister(text, TOperandKind::CopRegister, word.Rd());
    if constexpr (Element == CopControlRd)
        record = AddCopRegister(text, TOperandKind::CopControlRegister, word.Rd());
    if constexpr (Element == Shift)
        record = AddImmediate(text, word.Shift(), 2, word.Shift(), false);
    if constexpr (Element == Immediate)
        record = AddImmediate(text, word.Immediate(), 4, word.Immediate(), false);
    // Shown as the four digits of the word, recorded as the machine widens them.
    if constexpr (Element == SignedImmediate)
        record = AddImmediate(text, word.Immediate(), 4, word.SignedImmediate(), true);
    if constexpr (Element == OffsetBase) record = AddMemory(text);
    if constexpr (Element == BranchTarget)
        record = AddTarget(text, word.BranchTarget(InstrAddress));
    if constexpr (Element == JumpTarget) record = AddTarget(text, word.JumpTarget(InstrAddress));
}

// The words whose text is not a plain list of operands; each is short enough for a run.

void TR3000::FormatBreak() {
    TTextRun text = BeginText("BREAK", Green);
    text.Add(" ");
    const std::uint32_t code = TInstructionWord{InstrWord}.BreakCode();
    Operands[0] = AddImmediate(text, code, 5, code, false);
    OperandCount = 1;
    text.End();
}

void TR3000::FormatSyscall() {
    // The fixed text is longer than any mnemonic.
    TTextRun text = BeginText("", Yellow);
    text.Add("System Call");
    OperandCount = 0;
    text.End();
}

void TR3000::FormatCopOperation() {
    TTextRun text = BeginText("COPz", Navy);
    text.Add(" ");
    const std::uint32_t command = TInstructionWord{InstrWord}.CopCommand();
    Operands[0] = AddImmediate(text, command, 7, command, false);
    OperandCount = 1;
    text.End();
}

bool TR3000::FormatPsxOperation() {
    if (InstrWord == 0x42000010U) {
        WriteForm("RFE", TForm::Operation);
        return true;
    }
    if (!gte::IsCommand(InstrWord)) return false;
    const std::string_view name = gte::CommandName(InstrWord);
    if (name.empty()) return false;
    // The command's flags and MVMVA's fields are part of its name, not operands; every
    // one of them is a short name.
    TTextRun text = BeginText("", Navy);
    text.AddShort(name);
    if (InstrWord & (1U << 19)) text.Add(" sf");
    if (InstrWord & (1U << 10)) text.Add(" lm");
    if (gte::IsMvmva(InstrWord)) {
        text.Add(" ");
        text.AddShort(gte::MvmvaMatrix(InstrWord));
        text.Add(", ");
        text.AddShort(gte::MvmvaVector(InstrWord));
        text.Add(", ");
        text.AddShort(gte::MvmvaTranslation(InstrWord));
    }
    text.End();
    OperandCount = 0;
    return true;
}

} // namespace kelpo
