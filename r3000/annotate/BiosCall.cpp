// A BIOS call loads a table's address, 0xA0, 0xB0 or 0xC0, into a register, jumps to it
// with JR or JALR, and passes the function number in t1, loaded before the jump or in its
// delay slot. SYSCALL takes its function in a0. The loads are ADDIU or ORI from zr within
// the three words before, and each must be the last write of its register.

#include "r3000/annotate/BiosCall.h"

#include "base/hextext/HexText.h"
#include "r3000/annotate/BiosFunctions.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/R3000.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

namespace {

constexpr int Window = 3;
constexpr unsigned A0 = 4;
constexpr unsigned T1 = 9;
constexpr unsigned JumpRegisterFunct = 0x08;
constexpr unsigned JumpAndLinkRegisterFunct = 0x09;
constexpr unsigned SyscallFunct = 0x0C;

// The number that a BIOS call through the jump, the window's line, passes in t1.
std::optional<std::uint32_t> FunctionNumber(const TCodeWindow& code, TInstructionWord jump) {
    // The delay slot runs before the call: a write of t1 there is the last one.
    const std::uint32_t slot = code.Word(1);
    const TWordEffects& slotEffects = code.Effects(1);
    if (!slotEffects.Known) return std::nullopt;
    if (slotEffects.Written == T1) return LoadedConstant(slot, T1);
    // JALR t1 would put its return address there.
    if (jump.Funct() == JumpAndLinkRegisterFunct && jump.Rd() == T1) return std::nullopt;
    const auto load = LastWriteBefore(code, T1, Window);
    return load ? LoadedConstant(*load, T1) : std::nullopt;
}

void AppendTableCall(std::string& text, const TCodeWindow& code, TInstructionWord jump) {
    const auto tableLoad = LastWriteBefore(code, jump.Rs(), Window);
    const auto table = tableLoad ? LoadedConstant(*tableLoad, jump.Rs()) : std::nullopt;
    if (!table || (*table != 0xA0 && *table != 0xB0 && *table != 0xC0)) return;
    const auto number = FunctionNumber(code, jump);
    if (!number || *number > 0xFF) return;

    const char letter = static_cast<char>('A' + (*table - 0xA0) / 0x10);
    text += "  ; ";
    text += letter;
    text += '(';
    text += THexDigits(*number, 2).View();
    text += "h)";
    if (const std::string_view name = BiosFunctionName(letter, *number); !name.empty()) {
        text += ' ';
        text += name;
    }
}

void AppendSyscall(std::string& text, const TCodeWindow& code) {
    const auto load = LastWriteBefore(code, A0, Window);
    const auto number = load ? LoadedConstant(*load, A0) : std::nullopt;
    if (!number) return;
    const std::string_view name = SyscallFunctionName(*number);
    if (name.empty()) return;
    text += "  ; ";
    text += name;
}

} // namespace

void AppendBiosCall(std::string& text, const TCodeWindow& code, const TR3000& decoder) {
    const TInstructionWord word{decoder.InstrWord};
    if (word.Opcode() != 0) return;
    if (word.Funct() == JumpRegisterFunct || word.Funct() == JumpAndLinkRegisterFunct)
        AppendTableCall(text, code, word);
    else if (word.Funct() == SyscallFunct)
        AppendSyscall(text, code);
}

} // namespace kelpo
