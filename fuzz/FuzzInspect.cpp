// The data inspector over arbitrary bytes and arbitrary typed text.
//
// Input: one byte choosing the field, then the text typed into it; the same input from its
// second byte on is also the bytes at the cursor.
//
// What must hold: a text is bytes or has a reason, never both or neither; the bytes are as
// many as the field holds, and what the field shows of them reads back as the same bytes
// (for Shift-JIS, as a character that writes as the same bytes). Every value the field
// shows of any bytes reads back as those bytes.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/inspect/DataInspector.h"
#include "fuzz/FuzzFiles.h"

using namespace kelpo;

namespace {

void CheckReadsBack(TInspectField field, std::span<const std::uint8_t> bytes) {
    const std::optional<std::string> text = InspectText(field, bytes);
    if (!text) return;
    const TInspectEdit edit = ParseInspectText(field, *text);
    if (!edit.Error.empty()) fuzz::Violated("a value shown does not read back");
    if (field == TInspectField::ShiftJis) {
        const std::optional<std::string> again = InspectText(field, edit.Bytes);
        if (!again || *again != *text) fuzz::Violated("a character does not read back");
        return;
    }
    if (!std::equal(edit.Bytes.begin(), edit.Bytes.end(), bytes.begin()))
        fuzz::Violated("a value shown reads back as other bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const TInspectField field = InspectFields[data[0] % InspectFields.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TInspectEdit edit = ParseInspectText(field, text);
    if (edit.Error.empty() == edit.Bytes.empty()) fuzz::Violated("bytes and an error, or neither");
    if (!edit.Bytes.empty()) {
        const bool sized = field == TInspectField::ShiftJis
                               ? edit.Bytes.size() <= 2
                               : edit.Bytes.size() == InspectFieldSize(field);
        if (!sized) fuzz::Violated("bytes not of the field's size");
        CheckReadsBack(field, edit.Bytes);
    }
    for (const TInspectField shown : InspectFields)
        CheckReadsBack(shown, std::span(data + 1, size - 1));
    return 0;
}
