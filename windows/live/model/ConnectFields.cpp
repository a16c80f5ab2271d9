/*
 * Checks the connect dialog's fields in order: host, port, start, size. It stops at the first bad
 * field and writes a message for it into problem. A choice is built only when all four fields
 * pass.
 */
#include "windows/live/model/ConnectFields.h"

#include "analysis/navigation/AddressEntry.h"

namespace kelpo::live {

namespace {

// Only spaces and tabs are stripped; other whitespace stays and fails the checks below.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<TConnectChoice> ReadConnectFields(std::string_view host, std::string_view port,
                                                std::string_view start, std::string_view size,
                                                std::string& problem) {
    TConnectChoice choice;
    host = Trimmed(host);
    // A space inside the host is the only thing checked beyond being non-empty.
    if (host.empty() || host.find(' ') != std::string_view::npos) {
        problem = "Enter the emulator's host, such as 127.0.0.1.";
        return std::nullopt;
    }
    port = Trimmed(port);
    std::uint32_t number = 0;
    // At most five digits, so the sum cannot overflow 32 bits: 99999 fits, and the range check
    // below rejects it. For example, "70000" is over 65535, and "0" is rejected as well.
    bool digits = !port.empty() && port.size() <= 5;
    for (const char c : port) {
        digits = digits && c >= '0' && c <= '9';
        // Once a character is not a digit, digits stays false and the number stops growing.
        if (digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (!digits || number == 0 || number > 0xFFFF) {
        problem = "The port must be a number from 1 to 65535, such as 2345 or 3333.";
        return std::nullopt;
    }
    const std::optional<std::uint32_t> first = ReadHexAddress(Trimmed(start));
    if (!first) {
        problem = "The start must be an address of up to eight hexadecimal digits, such as "
                  "80000000.";
        return std::nullopt;
    }
    size = Trimmed(size);
    // Words after the number only in brackets, as the offered sizes have them: "2 MiB"
    // would otherwise read as two bytes.
    const std::size_t space = size.find(' ');
    // Words are whatever follows the first space. "200000 (2 MiB)" gives "(2 MiB)", which fits,
    // and 200000 is read. "2 MiB" gives "MiB", which is refused. With no space, substr takes the
    // whole text.
    const std::string_view words =
        space == std::string_view::npos ? std::string_view() : Trimmed(size.substr(space));
    const bool wordsFit = words.empty() || (words.starts_with('(') && words.ends_with(')'));
    const std::optional<std::uint32_t> count =
        wordsFit ? ReadHexAddress(size.substr(0, space)) : std::nullopt;
    // A zero size or one above LiveLargeSize is refused.
    if (!count || *count == 0 || *count > LiveLargeSize) {
        problem = "The size must be 1 to 800000 hexadecimal bytes (8 MiB), such as 200000.";
        return std::nullopt;
    }
    // The cast keeps the port's value because it was checked to be at most 0xFFFF.
    choice.Endpoint = {std::string(host), static_cast<std::uint16_t>(number)};
    choice.First = *first;
    choice.Size = *count;
    return choice;
}

} // namespace kelpo::live
