#pragma once
// The MIPS R3000 decoder: one 32-bit word at an address becomes the text, colour and fixed
// branch or jump target of one assembly line, and its operands as data. One instance is
// reused for every word; it reads nothing but its inputs and never reads the image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/Operand.h"
#include "r3000/decoder/TextBuilder.h"

namespace kelpo {

// The operand forms of OperandForms.h: a form is a colour and a list of operands.
enum class TForm : std::uint8_t;
enum class TElement : std::uint8_t;

class TR3000 {
public:
    // The palette of TextColor, as 0x00BBGGRR values.
    static constexpr std::uint32_t White = 0xFFFFFF;  // "Unknown Opcode"
    static constexpr std::uint32_t Black = 0x000000;  // most instructions
    static constexpr std::uint32_t Red = 0x0000FF;    // jumps, most branches, MTHI, MTLO
    static constexpr std::uint32_t Purple = 0x800080; // "NOOP"
    static constexpr std::uint32_t Green = 0x008000;  // BREAK
    static constexpr std::uint32_t Yellow = 0x00FFFF; // "System Call"
    static constexpr std::uint32_t Blue = 0xFF0000;   // coprocessor loads, stores and moves
    static constexpr std::uint32_t Navy = 0x800000;   // coprocessor operations

    // Outputs and inputs.
    std::uint32_t TextColor = 0;
    std::uint32_t InstrAddress = 0;
    std::uint32_t InstrWord = 0;
    // Of the options only Gte and Simple concern single words; the annotations read the
    // others.
    TDecodingOptions Options;
    std::string DecodedText;
    bool HasTarget = false;
    // Meaningful only while HasTarget is true; a word without a target leaves it alone.
    std::uint32_t Target = 0;
    // Where the target's "0x" and eight digits stand in DecodedText, so that a view draws
    // its link there and can put a name after it; meaningful only while HasTarget is true.
    std::size_t TargetStart = 0;
    std::size_t TargetLength = 0;
    // The operands of DecodedText, in the order it writes them; none for an unknown word.
    static constexpr std::size_t MaxOperands = 3;
    TOperand Operands[MaxOperands] = {};
    std::size_t OperandCount = 0;

    // The word split by Decode.
    std::uint8_t Byte0 = 0, Byte1 = 0, Byte2 = 0, Byte3 = 0;
    int Opcode = 0;

    // Each group extracts its own fields, even when it then does not recognise the word.
    int ImmRs = 0, ImmRt = 0, ImmValue = 0;
    int SpecRs = 0, SpecRt = 0, SpecRd = 0, SpecShift = 0, SpecFunct = 0;
    std::string SpecFunctBits;
    int RegImmRs = 0, RegImmRt = 0, RegImmValue = 0;
    int CopNumber = 0, CopRs = 0, CopRt = 0, CopValue = 0;
    int CopRd = 0;
    bool Handled = false;

    // Decodes InstrWord at InstrAddress into DecodedText, TextColor, HasTarget and Target,
    // and records the operands. Never fails: a word no group recognises is
    // "Unknown Opcode" in white, with no operands.
    void Decode();
    // The same, except that DecodedText is left alone and the text is written to to, which
    // has TTextBuilder::Whole bytes of room, beyond the text too: a listing has it written
    // straight into its output. Text() views it there until the next decode.
    void DecodeInto(char* to);
    // The text of the last DecodeInto or Decode.
    std::string_view Text() const { return Line.View(); }
    // Gives up the room of the last DecodeInto, which its owner may then reuse or free: the
    // text is emptied (never read from there again) and built in the decoder from then on.
    void ReleaseText() { Line.ClearOwn(); }

    // "zr", "at", "v0" ... "ra"; a number outside 0..31 gives "R" and the decimal number.
    static std::string RegisterName(int number);
    // "0x" and four digits when bit 15 is clear, otherwise "-" and the magnitude in four.
    static std::string FormatOffset(std::uint16_t value);
    // "0x" and eight digits.
    static std::string FormatTarget(std::uint32_t address);
    // InstrAddress + 4 + offset * 4, the offset read as 16-bit two's complement.
    std::uint32_t BranchTarget(std::uint16_t offset) const;

    // The groups, as Decode asks them once it has split the word into Byte0 to Byte3 and
    // Opcode. One that recognises the word sets DecodedText, TextColor, Handled and the
    // operands, and HasTarget and Target for a fixed target; one that does not changes
    // none of them.
    void DecodeSpecial();     // primary opcode 0
    void DecodeRegImm();      // primary opcode 1
    void DecodeJump();        // J and JAL
    void DecodePrimary();     // immediates, branches, loads and stores
    void DecodeCoprocessor(); // LWCz, SWCz and the opcodes 16 to 19
    void DecodeCopOperation();

private:
    // Decode without choosing where the text goes.
    void DecodeWord();
    // The groups as DecodeWord asks them: a group that recognises the word leaves its text
    // in Line.
    void SpecialGroup();
    void RegImmGroup();
    void JumpGroup();
    void PrimaryGroup();
    void CoprocessorGroup();
    void CopOperationGroup();
    // Runs a group on its own, as the public entries do: DecodedText takes the text of a
    // word it recognises, and Handled stays set once set.
    void AskGroup(void (TR3000::*group)());
    // Writes the text of a form's row: the mnemonic, then each operand; records the
    // operands and sets TextColor and Handled.
    void WriteForm(const TMnemonic& mnemonic, TForm form);
    template <TForm Form> void WriteRow(const TMnemonic& mnemonic);
    // WriteRow for each form, by TForm, as plain functions: a call through one costs less
    // than through a pointer to a member function.
    template <TForm Form> static void WriteRowOf(TR3000& decoder, const TMnemonic& mnemonic) {
        decoder.WriteRow<Form>(mnemonic);
    }
    using TFormWriter = void (*)(TR3000&, const TMnemonic&);
    static const TFormWriter* const FormWriters;
    friend struct TFormWriters;
    template <TElement Element, std::size_t At> void WriteOperand(TTextRun& text);
    // The words whose text is not a plain list of operands.
    void FormatBreak();
    void FormatSyscall();
    void FormatCopOperation();
    // With the gte option: a GTE command or RFE; false for any other operation.
    bool FormatPsxOperation();
    // With the simple option: the text of a word that a simplified mnemonic stands for
    // (MOVE, LI, B, BAL, BEQZ, BNEZ, NEGU, NOT, NOP) written again in its place.
    void Simplify();

    // A form starts its text with the mnemonic, recording the colour and that the word is
    // known, and adds its operands to Line through the run it is given.
    TTextRun BeginText(const TMnemonic& mnemonic, std::uint32_t color);
    // Each adds an operand's text and gives its record.
    TOperand AddCpuRegister(TTextRun& text, unsigned number);
    TOperand AddCopRegister(TTextRun& text, TOperandKind kind, unsigned number);
    TOperand AddImmediate(TTextRun& text, std::uint32_t field, int digits, std::uint32_t value,
                          bool isSigned);
    TOperand AddMemory(TTextRun& text);
    TOperand AddTarget(TTextRun& text, std::uint32_t address);

    // The text being built, kept here so that its buffer is reused for every word.
    TTextBuilder Line;
};

} // namespace kelpo
