// Arbitrary bytes from a stub through the packet reader, fed whole and in pieces, and each
// packet's data through the reply readers. The reader must give the same inputs however the
// bytes are split, never hold more than its limit, always make progress, and read its own
// framing back exactly; each reply reader's success must match the reply's size.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/live/GdbPacket.h"
#include "formats/live/GdbReplies.h"
#include "fuzz/FuzzFiles.h"

using namespace kelpo;

namespace {

std::vector<TGdbInput> ReadAll(std::string_view bytes, std::size_t piece, std::size_t limit) {
    TGdbReplyReader reader(limit);
    std::vector<TGdbInput> inputs;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t size =
            piece == 0 || piece > bytes.size() - at ? bytes.size() - at : piece;
        const std::size_t used = reader.Feed(bytes.substr(at, size));
        if (used > size) fuzz::Violated("Feed took more than it was given");
        at += used;
        if (reader.Ready()) {
            inputs.push_back(reader.Take());
            if (inputs.back().Data.size() > limit) fuzz::Violated("data past the limit");
        } else if (used < size) {
            fuzz::Violated("Feed stopped before the end without an input");
        }
    }
    return inputs;
}

void CheckReplies(const std::string& data) {
    TGdbStop stop;
    ParseGdbStop(data, stop);
    TGdbRegisters registers;
    if (ParseGdbRegisters(data, registers).empty() && registers.Values.size() * 8 != data.size())
        fuzz::Violated("registers of another size than the reply");
    std::vector<std::uint8_t> bytes(data.size() / 2);
    if (ParseGdbHexBytes(data, bytes).empty() && bytes.size() * 2 != data.size())
        fuzz::Violated("memory of another size than the reply");
    if (const auto text = GdbConsoleText(data); text && text->size() * 2 + 1 != data.size())
        fuzz::Violated("console text of another size than the reply");
    IsGdbError(data);
    ParseGdbFeatures(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the pieces and the limit; the rest is what the stub sent.
    const std::size_t piece = data[0] & 0x1F;
    const std::size_t limit = data[0] & 0x80 ? 64 : GdbMaxPayload;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<TGdbInput> whole = ReadAll(bytes, 0, limit);
    const std::vector<TGdbInput> pieces = ReadAll(bytes, piece, limit);
    if (whole.size() != pieces.size()) fuzz::Violated("pieces gave another number of inputs");
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].Kind != pieces[i].Kind || whole[i].Data != pieces[i].Data ||
            whole[i].Problem != pieces[i].Problem)
            fuzz::Violated("pieces gave another input");
        if (whole[i].Kind != TGdbInput::TKind::Packet) continue;
        CheckReplies(whole[i].Data);
        const std::vector<TGdbInput> again =
            ReadAll(FrameGdbPacket(whole[i].Data), 0, GdbMaxPayload);
        if (again.size() != 1 || again[0].Kind != TGdbInput::TKind::Packet ||
            again[0].Data != whole[i].Data)
            fuzz::Violated("a framed packet did not read back");
    }
    return 0;
}
