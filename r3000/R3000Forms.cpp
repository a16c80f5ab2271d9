// The one routine that writes a form's row: the mnemonic, then each operand, each one
// recorded as data as it is written. The routine is made for each row at compile time, so
// that a word costs what a hand-written routine per form would.

#include <algorithm>
#include <array>
#include <utility>

#include "r3000/Gte.h"
#include "r3000/InstructionWord.h"
#include "r3000/OperandForms.h"
#include "r3000/R3000.h"

namespace kelpo {

// The pieces of every form are built into each form's routine rather than called, and each
// operand's record is stored at its place, known at compile time: that keeps decoding as
// fast as it was with a hand-written routine per form. Each piece writes an operand's
// text and gives its record.

[[gnu::always_inline]] inline void TR3000::BeginText(const TMnemonic& mnemonic,
                                                     std::uint32_t color) {
    Line.Clear();
    Line.AddMnemonic(mnemonic);
    if (mnemonic.CopDigitAt != TMnemonic::NoDigit)
        Line.Put(mnemonic.CopDigitAt,
                 static_cast<char>('0' + TInstructionWord{InstrWord}.CopNumber()));
    TextColor = color;
    Handled = true;
}

// Called, not built in: the library's copy is faster for these short texts than the
// compiler's own expansion of it.
[[gnu::noinline]] void TR3000::EndText() {
    DecodedText.assign(Line.View());
}

[[gnu::always_inline]] inline TOperand TR3000::AddCpuRegister(unsigned number) {
    Line.AddRegister(static_cast<int>(number));
    return {TOperandKind::CpuRegister, false, static_cast<std::uint8_t>(number), 0};
}

[[gnu::always_inline]] inline TOperand TR3000::AddCopRegister(TOperandKind kind, unsigned number) {
    // Under CPU register names, as the R3000 knows no others; with gte the GTE's own.
    if (Options.Gte && TInstructionWord{InstrWord}.CopNumber() == 2)
        Line.Add(kind == TOperandKind::CopControlRegister ? gte::ControlRegisterName(number)
                                                          : gte::DataRegisterName(number));
    else
        Line.AddRegister(static_cast<int>(number));
    return {kind, false, static_cast<std::uint8_t>(number), 0};
}

[[gnu::always_inline]] inline TOperand TR3000::AddImmediate(std::uint32_t field, int digits,
                                                            std::uint32_t value, bool isSigned) {
    Line.Add("0x");
    Line.AddHex(field, digits);
    return {TOperandKind::Immediate, isSigned, 0, value};
}

[[gnu::always_inline]] inline TOperand TR3000::AddMemory() {
    const TInstructionWord word{InstrWord};
    Line.AddOffset(word.Immediate());
    Line.Add('(');
    Line.AddRegister(static_cast<int>(word.Rs()));
    Line.Add(')');
    return {TOperandKind::Memory, true, static_cast<std::uint8_t>(word.Rs()),
            word.SignedImmediate()};
}

[[gnu::always_inline]] inline TOperand TR3000::AddTarget(std::uint32_t address) {
    TargetStart = Line.Size();
    Line.AddTarget(address);
    TargetLength = Line.Size() - TargetStart;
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
    BeginText(mnemonic, Row.Color);
    OperandCount = static_cast<std::size_t>(std::ranges::count_if(
        Row.Operands, [](TElement element) { return element != TElement::None; }));
    WriteOperand<Row.Operands[0], 0>();
    WriteOperand<Row.Operands[1], 1>();
    WriteOperand<Row.Operands[2], 2>();
    EndText();
}

template <TElement Element, std::size_t At>
[[gnu::always_inline]] inline void TR3000::WriteOperand() {
    static_assert(At < MaxOperands);
    if constexpr (Element == TElement::None) return;
    // " " before the first operand, ", " before each further one.
    Line.Add(At == 0 ? std::string_view(" ") : std::string_view(", "));

    const TInstructionWord word{InstrWord};
    TOperand& record = Operands[At];
    using enum TElement;
    if constexpr (Element == Rs) record = AddCpuRegister(word.Rs());
    if constexpr (Element == Rt) record = AddCpuRegister(word.Rt());
    if constexpr (Element == Rd) record = AddCpuRegister(word.Rd());
    if constexpr (Element == CopRt) record = AddCopRegister(TOperandKind::CopRegister, word.Rt());
    if constexpr (Element == CopRd) record = AddCopRegister(TOperandKind::CopRegister, word.Rd());
    if constexpr (Element == CopControlRd)
        record = AddCopRegister(TOperandKind::CopControlRegister, word.Rd());
    if constexpr (Element == Shift) record = AddImmediate(word.Shift(), 2, word.Shift(), false);
    if constexpr (Element == Immediate)
        record = AddImmediate(word.Immediate(), 4, word.Immediate(), false);
    // Shown as the four digits of the word, recorded as the machine widens them.
    if constexpr (Element == SignedImmediate)
        record = AddImmediate(word.Immediate(), 4, word.SignedImmediate(), true);
    if constexpr (Element == OffsetBase) record = AddMemory();
    if constexpr (Element == BranchTarget) record = AddTarget(word.BranchTarget(InstrAddress));
    if constexpr (Element == JumpTarget) record = AddTarget(word.JumpTarget(InstrAddress));
}

// The words whose text is not a plain list of operands.

void TR3000::FormatBreak() {
    BeginText("BREAK", Green);
    Line.Add(' ');
    const std::uint32_t code = TInstructionWord{InstrWord}.BreakCode();
    Operands[0] = AddImmediate(code, 5, code, false);
    OperandCount = 1;
    EndText();
}

void TR3000::FormatSyscall() {
    // The fixed text is longer than any mnemonic.
    BeginText("", Yellow);
    Line.Add("System Call");
    OperandCount = 0;
    EndText();
}

void TR3000::FormatCopOperation() {
    BeginText("COPz", Navy);
    Line.Add(' ');
    const std::uint32_t command = TInstructionWord{InstrWord}.CopCommand();
    Operands[0] = AddImmediate(command, 7, command, false);
    OperandCount = 1;
    EndText();
}

bool TR3000::FormatPsxOperation() {
    if (InstrWord == 0x42000010U) {
        WriteForm("RFE", TForm::Operation);
        return true;
    }
    if (!gte::IsCommand(InstrWord)) return false;
    const std::string_view name = gte::CommandName(InstrWord);
    if (name.empty()) return false;
    // The command's flags and MVMVA's fields are part of its name, not operands.
    BeginText("", Navy);
    Line.Add(name);
    if (InstrWord & (1U << 19)) Line.Add(" sf");
    if (InstrWord & (1U << 10)) Line.Add(" lm");
    if (gte::IsMvmva(InstrWord)) {
        Line.Add(' ');
        Line.Add(gte::MvmvaMatrix(InstrWord));
        Line.Add(", ");
        Line.Add(gte::MvmvaVector(InstrWord));
        Line.Add(", ");
        Line.Add(gte::MvmvaTranslation(InstrWord));
    }
    OperandCount = 0;
    EndText();
    return true;
}

} // namespace kelpo
