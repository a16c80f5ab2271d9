/*
 * Reads the values of the two live-target options and reports failures through problem.
 * ReadGdbEndpoint splits HOST:PORT and checks the port with ReadPort. ReadLiveRange splits
 * START,SIZE at the first comma and reads both halves with ReadHexAddress. On failure each fills
 * problem with a message quoting the text and returns none or false; the outputs are written only
 * on success.
 */
#include "app/cmdline/LiveArguments.h"

#include "analysis/navigation/AddressEntry.h"

namespace kelpo {

namespace {

std::optional<std::uint16_t> ReadPort(std::string_view text) {
    // Six or more characters are refused before any arithmetic, so the sum below stays small: five
    // digits reach 99999 at most.
    if (text.empty() || text.size() > 5) return std::nullopt;
    std::uint32_t port = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // Five digits can still exceed the 16-bit range: "70000" is refused here, as is "0".
    if (port == 0 || port > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

} // namespace

std::optional<TGdbEndpoint> ReadGdbEndpoint(std::string_view text, std::string& problem) {
    std::string_view host;
    std::string_view port;
    // "[::1]:2345" gives close 4, host "::1" and port "2345". Without a ']' followed by ':', both
    // stay empty and are reported below.
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos && close + 1 < text.size() && text[close + 1] == ':') {
            host = text.substr(1, close - 1);
            port = text.substr(close + 2);
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // An unbracketed IPv6 address cannot tell its port from its last group.
        if (host.find(':') != std::string_view::npos) host = {};
    }
    const std::optional<std::uint16_t> number = ReadPort(port);
    if (host.empty() || !number) {
        problem = "--gdb takes HOST:PORT (such as 127.0.0.1:2345), not '" + std::string(text) + "'";
        return std::nullopt;
    }
    return TGdbEndpoint{std::string(host), *number};
}

bool ReadLiveRange(std::string_view text, std::uint32_t& first, std::uint32_t& size,
                   std::string& problem) {
    // With no comma, neither half is read and both stay none.
    const std::size_t comma = text.find(',');
    const std::optional<std::uint32_t> start =
        comma == std::string_view::npos ? std::nullopt : ReadHexAddress(text.substr(0, comma));
    const std::optional<std::uint32_t> count =
        comma == std::string_view::npos ? std::nullopt : ReadHexAddress(text.substr(comma + 1));
    if (!start || !count) {
        problem = "--range takes START,SIZE in hexadecimal (such as 0x80000000,0x200000), not '" +
                  std::string(text) + "'";
        return false;
    }
    // comma is known to be found here, because both halves were read. For example, "0x80000000,0"
    // is refused for its zero size.
    if (*count == 0 || *count > LiveLargeSize) {
        problem = "--range's SIZE must be 1 to 0x800000 bytes (8 MiB), not '" +
                  std::string(text.substr(comma + 1)) + "'";
        return false;
    }
    first = *start;
    size = *count;
    return true;
}

} // namespace kelpo
