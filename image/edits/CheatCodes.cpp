/*
 * Turns an image's edited bytes into cheat-code text. ForEachEditedByte supplies each edit, and
 * any address outside the cheat range cancels the whole list. The rest are sorted by address and
 * paired from the lowest up: an even address followed by an edit at the next address becomes one
 * 80 code, and every other edit becomes a 30 code. The lines come back as newline-ended bytes in a
 * TFileContents, which ExportCheatCodes passes to WriteContents.
 */
#include "image/edits/CheatCodes.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/hextext/HexText.h"
#include "image/kinds/EditedBytes.h"

namespace kelpo {

namespace {

struct TEdit {
    std::uint32_t Address;
    std::uint8_t Value;
};

void AppendCode(std::vector<std::uint8_t>& codes, std::string_view kind, std::uint32_t address,
                std::uint16_t value) {
    const THexDigits where(address, 6);
    const THexDigits what(value, 4);
    for (std::string_view part : {kind, where.View(), std::string_view(" "), what.View()})
        codes.insert(codes.end(), part.begin(), part.end());
    codes.push_back('\n');
}

} // namespace

TFileContents BuildCheatCodes(const TAccess& image) {
    std::vector<TEdit> edits;
    std::size_t outside = 0;
    std::uint32_t firstOutside = 0;
    ForEachEditedByte(image, [&](std::uint32_t address, std::uint8_t value) {
        if (address < CheatLowAddress || address > CheatHighAddress) {
            // The post-increment tests the old count, so only the first outside address is kept
            // for the message.
            if (outside++ == 0) firstOutside = address;
            return;
        }
        edits.push_back({address, value});
    });
    if (outside > 0)
        return {{},
                "Cheat codes reach only 80000000 to 80FFFFFF; " +
                    (outside == 1 ? std::string("1 edited byte lies")
                                  : std::to_string(outside) + " edited bytes lie") +
                    " outside, the first at " + HexText8(firstOutside) + "."};
    std::sort(edits.begin(), edits.end(),
              [](const TEdit& a, const TEdit& b) { return a.Address < b.Address; });

    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TEdit& edit = edits[i];
        // Example: edits 80001000=0x34 and 80001001=0x12 give "80001000 1234"; an edit at 80001001
        // alone gives "30001001 0012", since an odd address never starts a pair.
        const bool pair = edit.Address % 2 == 0 && i + 1 < edits.size() &&
                          edits[i + 1].Address == edit.Address + 1;
        if (pair) {
            AppendCode(codes, "80", edit.Address,
                       static_cast<std::uint16_t>(edits[i + 1].Value << 8 | edit.Value));
            // Skips the odd byte already used as the high half.
            ++i;
        } else {
            AppendCode(codes, "30", edit.Address, edit.Value);
        }
    }
    return {std::move(codes), {}};
}

TWriteResult ExportCheatCodes(const TAccess& image, const std::string& target) {
    return WriteContents(target, BuildCheatCodes(image));
}

} // namespace kelpo
