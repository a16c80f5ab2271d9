// The packet reader: framing, checksums, escapes and run-length codes, fed whole and byte by
// byte; and what it refuses, never holding more than its limit whatever a packet claims.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/live/GdbPacket.h"

namespace kelpo {
namespace {

using TKind = TGdbInput::TKind;

struct TRead {
    std::vector<TGdbInput> Inputs;
    std::size_t Used = 0;
};

// Every input in the bytes, feeding pieces of the given size (0: all at once).
TRead ReadAll(const std::string& bytes, std::size_t piece, std::size_t maxPayload = GdbMaxPayload) {
    TGdbReplyReader reader(maxPayload);
    TRead read;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t size =
            piece == 0 ? bytes.size() - at : std::min(piece, bytes.size() - at);
        std::string_view part(bytes.data() + at, size);
        while (!part.empty()) {
            const std::size_t used = reader.Feed(part);
            part.remove_prefix(used);
            at += used;
            if (reader.Ready())
                read.Inputs.push_back(reader.Take());
            else if (used == 0)
                break;
        }
    }
    read.Used = at;
    return read;
}

// The raw text framed with its checksum, escapes and runs left as written.
std::string Framed(const std::string& raw) {
    const std::uint8_t s = GdbChecksum(raw);
    const char d[] = "0123456789abcdef";
    return "$" + raw + "#" + d[s >> 4] + d[s & 15];
}

TEST(GdbPacket, ChecksumAndFramingMatchTheProtocolsExamples) {
    EXPECT_EQ(FrameGdbPacket("g"), "$g#67");
    EXPECT_EQ(FrameGdbPacket("?"), "$?#3f");
    EXPECT_EQ(FrameGdbPacket("OK"), "$OK#9a");
    EXPECT_EQ(FrameGdbPacket(""), "$#00");
    // The four bytes that would break the framing go escaped, and read back as sent.
    const std::string awkward = "a$b#c}d*e";
    const std::string framed = FrameGdbPacket(awkward);
    EXPECT_EQ(framed.substr(0, 14), "$a}\x04"
                                    "b}\x03"
                                    "c}]d}\x0a"
                                    "e");
    const TRead read = ReadAll(framed, 0);
    ASSERT_EQ(read.Inputs.size(), 1u);
    EXPECT_EQ(read.Inputs[0].Kind, TKind::Packet);
    EXPECT_EQ(read.Inputs[0].Data, awkward);
}

TEST(GdbPacket, ReadsEveryFormWholeAndByteByByte) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<std::pair<TKind, std::string>> Expected;
    };
    const Case cases[] = {
        {"ack and packet", "+$OK#9a", {{TKind::Ack, ""}, {TKind::Packet, "OK"}}},
        {"nak", "-", {{TKind::Nak, ""}}},
        {"upper-case checksum", "$g#67$?#3F", {{TKind::Packet, "g"}, {TKind::Packet, "?"}}},
        {"empty packet", "$#00", {{TKind::Packet, ""}}},
        // "0* " is 0 and three more copies; the count is part of the checksum.
        {"run of zeros", Framed("0* "), {{TKind::Packet, "0000"}}},
        {"stop reply", Framed("T05thread:p01.bd2;"), {{TKind::Packet, "T05thread:p01.bd2;"}}},
        {"noise before a packet", "\r\n\x03zz$OK#9a", {{TKind::Packet, "OK"}}},
        {"notification", "%" + Framed("Stop:T05").substr(1), {{TKind::Notification, "Stop:T05"}}},
        {"bad checksum", "$OK#00+", {{TKind::BadChecksum, "OK"}, {TKind::Ack, ""}}},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            const TRead read = ReadAll(c.Bytes, piece);
            ASSERT_EQ(read.Inputs.size(), c.Expected.size()) << c.Name << " in pieces of " << piece;
            for (std::size_t i = 0; i < c.Expected.size(); ++i) {
                EXPECT_EQ(read.Inputs[i].Kind, c.Expected[i].first) << c.Name << " #" << i;
                EXPECT_EQ(read.Inputs[i].Data, c.Expected[i].second) << c.Name << " #" << i;
            }
        }
    }
}

TEST(GdbPacket, RunLengthCodesExpandFromTheByteBeforeThem) {
    struct Case {
        std::string Raw;
        std::string Expected;
    };
    const Case cases[] = {
        {"0* ", "0000"},
        {"ab*!", "abbbbb"},            // '!' is 33: four more
        {"f*~", std::string(98, 'f')}, // '~' is the largest count: 97 more
        {"1*\"2*\"", "111111222222"},  // runs of six written as five more
        {"x}]*!", "x}}}}}"},           // a run of an escaped byte repeats the byte
        {"0*+", std::string(15, '0')}, // '+' and '-' are counts inside a packet
    };
    for (const Case& c : cases) {
        const TRead read = ReadAll(Framed(c.Raw), 1);
        ASSERT_EQ(read.Inputs.size(), 1u) << c.Raw;
        EXPECT_EQ(read.Inputs[0].Kind, TKind::Packet) << c.Raw << ": " << read.Inputs[0].Problem;
        EXPECT_EQ(read.Inputs[0].Data, c.Expected) << c.Raw;
    }
}

TEST(GdbPacket, HostileInputIsRefusedWithWhatAndWhere) {
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Problem; // a part of the message
        std::size_t MaxPayload = GdbMaxPayload;
    };
    const Case cases[] = {
        {"checksum not hex", "$OK#zz", "checksum digit 'z' is not hexadecimal"},
        {"second checksum digit not hex", "$OK#9\xff", "checksum digit '\\xff'"},
        {"run at the start", Framed("*!00"), "no byte before it, at the start"},
        {"run count below the printable", Framed("0*\x1f"), "is not a count"},
        {"run count past '~'", Framed("0*\x7f"), "is not a count"},
        {"run count '#'", "$0*#00", "is not a count"},
        {"run count '$'", "$0*$#00", "is not a count"},
        {"run expanding too far", Framed("0*~0*~0*~"), "expands past 200 bytes", 200},
        {"packet too long", "$" + std::string(300, '0') + "#00", "longer than 200 bytes", 200},
        {"escape at the end", "$ab}#00", "escape '}' with no byte after it"},
        {"start inside a packet", "$ab$cd#00", "a '$' at byte 3 inside a packet"},
        {"endless noise", std::string(GdbMaxNoise + 1, 'z'), "bytes outside any packet"},
    };
    for (const Case& c : cases) {
        const TRead read = ReadAll(c.Bytes, 1, c.MaxPayload);
        ASSERT_FALSE(read.Inputs.empty()) << c.Name;
        const TGdbInput& last = read.Inputs.back();
        EXPECT_EQ(last.Kind, TKind::Fault) << c.Name;
        EXPECT_NE(last.Problem.find(c.Problem), std::string::npos)
            << c.Name << ": " << last.Problem;
    }
}

TEST(GdbPacket, AClaimedGigabyteIsRefusedAtTheLimitNotRead) {
    // A packet that never ends: the reader stops taking bytes one past its limit.
    TGdbReplyReader reader(1000);
    const std::string zeros(4096, '0');
    std::size_t fed = reader.Feed("$");
    while (!reader.Ready() && fed < (std::size_t{1} << 30)) {
        const std::size_t used = reader.Feed(zeros);
        fed += used;
        if (used < zeros.size()) break;
    }
    ASSERT_TRUE(reader.Ready());
    EXPECT_LE(fed, 1000u + 4096u);
    const TGdbInput input = reader.Take();
    EXPECT_EQ(input.Kind, TKind::Fault);
    // The reader starts afresh after a fault.
    EXPECT_EQ(reader.Feed("$OK#9a"), 6u);
    ASSERT_TRUE(reader.Ready());
    EXPECT_EQ(reader.Take().Data, "OK");
}

TEST(GdbPacket, HowTheBytesAreSplitNeverChangesWhatIsRead) {
    // Each refusal takes the same bytes whole or in pieces, so what follows reads the same.
    const std::string streams[] = {
        "$" + std::string(80, 'a') + "+$OK#9a",       "$" + std::string(63, 'a') + "}]" + "$OK#9a",
        "$aa*~" + std::string(10, 'b') + "-",         "$ab$cd#00+",
        std::string(GdbMaxNoise + 3, 'z') + "$OK#9a",
    };
    for (const std::string& stream : streams) {
        const TRead whole = ReadAll(stream, 0, 64);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
            const TRead split = ReadAll(stream, piece, 64);
            ASSERT_EQ(split.Inputs.size(), whole.Inputs.size()) << stream << " in " << piece;
            for (std::size_t i = 0; i < whole.Inputs.size(); ++i) {
                EXPECT_EQ(split.Inputs[i].Kind, whole.Inputs[i].Kind) << stream << " #" << i;
                EXPECT_EQ(split.Inputs[i].Data, whole.Inputs[i].Data) << stream << " #" << i;
                EXPECT_EQ(split.Inputs[i].Problem, whole.Inputs[i].Problem) << stream << " #" << i;
            }
        }
        EXPECT_EQ(whole.Inputs.front().Kind, TKind::Fault) << stream;
    }
}

TEST(GdbPacket, QuotesBytesForMessages) {
    EXPECT_EQ(QuoteGdbData("m80000000,4"), "m80000000,4");
    EXPECT_EQ(QuoteGdbData(std::string("a\0\x7f", 3)), "a\\x00\\x7f");
    EXPECT_EQ(QuoteGdbData(std::string(50, 'x'), 10), "xxxxxxxxxx...");
}

} // namespace
} // namespace kelpo
