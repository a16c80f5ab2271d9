// The client against the fake stub over loopback: the protocol's paths with and without
// acknowledgements, and a table of hostile replies, each refused with a message naming the
// request, after which the client connects again.

#include <gtest/gtest.h>

#include <poll.h>

#include "formats/live/GdbClient.h"
#include "support/FakeGdbStub.h"

namespace kelpo {
namespace {

using testing::TFakeGdbStub;
using testing::TFakeStubBehaviour;

// The fake stub's memory window: 0x40000 bytes from 0x80000000, so Base + Size, 0x80040000, is the
// first address outside it.
constexpr std::uint32_t Base = 0x80000000;
constexpr std::uint32_t Size = 0x40000;

// Short limits, so that the waits the table provokes end soon.
constexpr TGdbTimeouts Quick{std::chrono::milliseconds(1000), std::chrono::milliseconds(300),
                             std::chrono::milliseconds(300)};

std::vector<std::uint8_t> Pattern(std::size_t size) {
    // Runs of equal bytes among counting ones, so that replies carry run-length codes.
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (i / 64) % 2 == 0 ? 0 : static_cast<std::uint8_t>(i * 7);
    return bytes;
}

// The raw text framed with its checksum, as a stub would send it.
std::string Framed(const std::string& raw) {
    // The checksum byte is written as two lower-case hex digits, high nibble first. Framed("OK")
    // gives "$OK#9a".
    const std::uint8_t sum = GdbChecksum(raw);
    const char digits[] = "0123456789abcdef";
    return "$" + raw + "#" + digits[sum >> 4] + digits[sum & 15];
}

// Counts the recorded requests that begin with the given letter, such as 'm' for memory reads.
// Empty requests never count.
std::size_t CountRequests(const TFakeGdbStub& stub, char first) {
    std::size_t count = 0;
    for (const std::string& request : stub.Requests())
        count += !request.empty() && request[0] == first;
    return count;
}

TEST(GdbClient, ConnectsReadsWritesStepsAndDetaches) {
    // The whole session runs twice: once with the stub offering no-acknowledgement mode and once
    // with acknowledgements kept on. Streaming noAck into a failure message tells the two passes
    // apart.
    for (const bool noAck : {true, false}) {
        TFakeStubBehaviour behaviour;
        behaviour.OfferNoAck = noAck;
        TFakeGdbStub stub(Base, Size, behaviour);
        stub.SetMemory(Base, Pattern(Size));
        TGdbClient client(Quick);
        ASSERT_EQ(client.Connect(stub.Endpoint()), "") << noAck;
        EXPECT_EQ(stub.NoAckMode(), noAck);
        // The packet size the stub states at connect time, which the client keeps in its features.
        EXPECT_EQ(client.Features().PacketSize, 0x4000u);
        EXPECT_FALSE(client.Running());
        // A halted target answers the connect-time stop query with code 5, which the client keeps
        // as its last stop.
        EXPECT_EQ(client.LastStop().Code, 5);

        TGdbRegisters registers;
        ASSERT_EQ(client.ReadRegisters(registers), "");
        ASSERT_EQ(registers.Values.size(), MipsStandardRegisters);
        EXPECT_EQ(registers.Value(29), stub.Register(29));
        // The stub starts with its pc 0x100 bytes into the window. The step below moves it one
        // four-byte instruction on, to Base + 0x104.
        EXPECT_EQ(registers.Pc(), Base + 0x100);

        // A read in pieces no larger than the stub allows, wrapping nothing, byte for byte.
        stub.ClearRequests();
        std::vector<std::uint8_t> bytes(0x10000);
        ASSERT_EQ(client.ReadMemory(Base + 0x1000, bytes), "");
        EXPECT_EQ(bytes, stub.Memory(Base + 0x1000, 0x10000));
        // The number of 'm' requests is the read length divided by the chunk size, rounded up. A
        // chunk of 4000 bytes would give (65536 + 3999) / 4000 = 17 requests.
        EXPECT_EQ(CountRequests(stub, 'm'),
                  (0x10000 + client.ChunkSize() - 1) / client.ChunkSize());

        const std::vector<std::uint8_t> nop{0, 0, 0, 0};
        ASSERT_EQ(client.WriteMemory(Base + 0x200, nop), "");
        EXPECT_EQ(stub.Memory(Base + 0x200, 4), nop);

        // True inserts the breakpoint and false removes it. The stub's set shows each change.
        ASSERT_EQ(client.SetBreakpoint(Base + 0x300, true), "");
        EXPECT_EQ(stub.Breakpoints(), std::set<std::uint32_t>{Base + 0x300});
        ASSERT_EQ(client.SetBreakpoint(Base + 0x300, false), "");
        EXPECT_TRUE(stub.Breakpoints().empty());

        TGdbStop stop;
        ASSERT_EQ(client.Step(stop), "");
        EXPECT_EQ(stop.Code, 5);
        EXPECT_EQ(stop.Thread, "p01.01");
        ASSERT_EQ(client.ReadRegisters(registers), "");
        EXPECT_EQ(registers.Pc(), Base + 0x104);

        ASSERT_EQ(client.Continue(), "");
        EXPECT_TRUE(client.Running());
        // Requests other than the interrupt wait for the stop.
        EXPECT_NE(client.ReadRegisters(registers), "");
        // The refused request leaves the connection open.
        EXPECT_TRUE(client.Connected());
        ASSERT_EQ(client.Interrupt(stop), "");
        // The interrupt's stop reports code 2, unlike the 5 of a step. Afterwards neither side
        // considers the target running.
        EXPECT_EQ(stop.Code, 2);
        EXPECT_FALSE(client.Running());
        EXPECT_FALSE(stub.Running());

        ASSERT_EQ(client.Detach(), "");
        EXPECT_FALSE(client.Connected());
        // Detach sends "D" as its last request and drops the connection.
        EXPECT_EQ(stub.Requests().back(), "D");
    }
}

TEST(GdbClient, WithoutAStatedPacketSizeReadsInTheHistoricPieces) {
    TFakeStubBehaviour behaviour;
    // A packet size of 0 makes the stub state none, so the client falls back to the chunk derived
    // from GdbDefaultPacketSize.
    behaviour.PacketSize = 0;
    behaviour.OfferNoAck = false;
    TFakeGdbStub stub(Base, Size, behaviour);
    stub.SetMemory(Base, Pattern(Size));
    TGdbClient client(Quick);
    ASSERT_EQ(client.Connect(stub.Endpoint()), "");
    EXPECT_EQ(client.ChunkSize(), GdbChunkSize(GdbDefaultPacketSize));
    std::vector<std::uint8_t> bytes(1000);
    ASSERT_EQ(client.ReadMemory(Base, bytes), "");
    EXPECT_EQ(bytes, stub.Memory(Base, 1000));
    // 1000 bytes in 176-byte pieces is five full pieces (880 bytes) and one of 120, so six
    // requests.
    EXPECT_EQ(CountRequests(stub, 'm'), 6u); // 176 bytes a piece
}

// Waits up to two seconds for the running target's stop.
std::optional<TGdbStop> AwaitStop(TGdbClient& client) {
    // Each pass polls the descriptor for at most 50 ms and then asks CollectStop whatever poll
    // returned. An empty result means no stop has arrived yet, so the loop goes round again until
    // the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        pollfd wait{client.Descriptor(), POLLIN, 0};
        poll(&wait, 1, 50);
        std::optional<TGdbStop> stop;
        // A failing collect marks the test failed but does not end the wait.
        EXPECT_EQ(client.CollectStop(stop), "");
        if (stop) return stop;
    }
    return std::nullopt;
}

TEST(GdbClient, RunsToABreakpointAndPassesConsoleOutputOn) {
    TFakeStubBehaviour behaviour;
    // With this delay the running stub reports reaching the breakpoint 30 ms after the continue.
    behaviour.RunToBreakpoint = std::chrono::milliseconds(30);
    TFakeGdbStub stub(Base, Size, behaviour);
    TGdbClient client(Quick);
    std::string console;
    // Console output from the stub is appended here. The step below checks what gathers.
    client.Console = [&](const std::string& text) { console += text; };
    ASSERT_EQ(client.Connect(stub.Endpoint()), "");
    ASSERT_EQ(client.SetBreakpoint(Base + 0x400, true), "");
    ASSERT_EQ(client.Continue(), "");
    const std::optional<TGdbStop> stop = AwaitStop(client);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->Code, 5);
    EXPECT_FALSE(client.Running());
    TGdbRegisters registers;
    ASSERT_EQ(client.ReadRegisters(registers), "");
    EXPECT_EQ(registers.Pc(), Base + 0x400);

    // Console output before a step's stop reply, in one write with it.
    stub.SetOverride([](const std::string& request) -> std::optional<std::string> {
        if (request != "s") return std::nullopt;
        // Two console packets carrying hex text, then the stop reply, all in one write. The client
        // must pass both texts to Console, in order, before it takes the stop.
        return Framed("O48690a") + Framed("O21") + Framed("T05thread:p01.01;");
    });
    TGdbStop stepped;
    ASSERT_EQ(client.Step(stepped), "");
    EXPECT_EQ(console, "Hi\n!");
    EXPECT_EQ(stepped.Code, 5);
}

TEST(GdbClient, ATargetFoundRunningIsStoppedWhenTheStubWaitsToAnswer) {
    TFakeStubBehaviour behaviour;
    // The stub stays silent on the stop query while running, so Connect has to interrupt the
    // target. Hence FoundRunning, a stopped target and a last stop of code 2.
    behaviour.AnswerStopQueryWhileRunning = false;
    TFakeGdbStub stub(Base, Size, behaviour);
    stub.SetRunning(true);
    TGdbClient client(Quick);
    ASSERT_EQ(client.Connect(stub.Endpoint()), "");
    EXPECT_TRUE(client.FoundRunning());
    EXPECT_FALSE(client.Running());
    EXPECT_FALSE(stub.Running());
    EXPECT_EQ(client.LastStop().Code, 2);
    std::vector<std::uint8_t> bytes(16);
    EXPECT_EQ(client.ReadMemory(Base, bytes), "");
}

TEST(GdbClient, RefusalsEndOnlyTheirRequest) {
    TFakeStubBehaviour behaviour;
    // Memory from Base + 0x100 to Base + 0x1FF is read-only in the stub.
    behaviour.ReadOnlyFirst = Base + 0x100;
    behaviour.ReadOnlyCount = 0x100;
    TFakeGdbStub stub(Base, Size, behaviour);
    stub.SetOverride([](const std::string& request) -> std::optional<std::string> {
        // An empty packet in answer to Z0 is how the stub says it lacks the request. The client
        // reports it as "does not offer" rather than as a refusal.
        if (request.rfind("Z0", 0) == 0) return "$#00";
        return std::nullopt;
    });
    TGdbClient client(Quick);
    ASSERT_EQ(client.Connect(stub.Endpoint()), "");
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4};
    const std::string where = stub.Endpoint().Name();
    // Four bytes at Base + 0xFE cover 0x800000FE to 0x80000101, so the last two fall in the
    // read-only region and the whole write is refused.
    EXPECT_EQ(client.WriteMemory(Base + 0xFE, bytes),
              where + " refused 'M800000fe,4:01020304' with E0E.");
    EXPECT_EQ(client.SetBreakpoint(Base, true), where + " does not offer 'Z0,80000000,4'.");
    std::vector<std::uint8_t> outside(4);
    // The first address past the window is refused with E03.
    EXPECT_EQ(client.ReadMemory(Base + Size, outside), where + " refused 'm80040000,4' with E03.");
    // Each refusal ends only its request. The connection stays open, and a write outside the
    // read-only region then succeeds.
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.WriteMemory(Base + 0x200, bytes), "");
}

TEST(GdbClient, NoStubNoConnection) {
    TGdbClient client(Quick);
    // A port the system gave the stub, free again once the stub is gone.
    std::uint16_t port = 0;
    {
        // The stub takes a port from the system and gives it up when it goes out of scope, so
        // nothing listens on that port at the Connect below.
        TFakeGdbStub stub(Base, 16);
        port = stub.Port();
    }
    const std::string problem = client.Connect({"127.0.0.1", port});
    EXPECT_NE(problem.find("could not connect to 127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << problem;
    EXPECT_FALSE(client.Connected());
    // Names under .invalid never resolve, so this Connect fails too.
    EXPECT_NE(client.Connect({"no-such-host.invalid", 1}), "");
    std::vector<std::uint8_t> bytes(4);
    // The message names the last endpoint tried, even though that attempt failed.
    EXPECT_EQ(client.ReadMemory(Base, bytes), "Kelpo is not connected to no-such-host.invalid:1.");
}

// The table of hostile replies: each is sent in place of the proper reply to one request;
// the client ends the connection with a message that names the request and the fault.
TEST(GdbClient, HostileRepliesAreRefusedAndTheClientConnectsAgain) {
    enum class TAsk { Registers, Memory, Step };
    struct Case {
        const char* Name;
        TAsk Ask;
        std::string Reply;   // raw bytes; empty: the proper reply
        const char* Problem; // a part of the message
        bool Acks = false;   // the stub keeps acknowledgements on
        // When non-zero, the stub sends its proper reply slowly, a piece at each interval.
        std::chrono::milliseconds Trickle{0};
        // The stub closes the connection on receiving the request.
        bool Close = false;
    };
    // 512 zero digits, the hex for the 0x100 bytes that the 'm80000000,100' request reads.
    const std::string twoHundredDigits(512, '0');
    // Worked checks: four '0' bytes sum to 4 * 48 = 192 = c0. The run-length case is 9001 raw
    // bytes but expands to 1 + 3000 * 98 = 294001 bytes. The register cases use 38 registers of
    // eight digits, the last one bad, and 301 digits, which is no multiple of eight.
    const Case cases[] = {
        {"bad checksum", TAsk::Registers, "$0000#00", "checksum 00 where the bytes sum to c0"},
        {"bad checksum again and again", TAsk::Registers,
         "$0000#00$0000#00$0000#00$0000#00$0000#00", "with checksum 00", true},
        {"gigabytes claimed", TAsk::Memory, "$" + std::string(300 * 1024, '0'),
         "a packet longer than 262144 bytes"},
        {"run-length codes too long", TAsk::Registers,
         [] {
             std::string raw = "0";
             for (int i = 0; i < 3000; ++i)
                 raw += "*~0";
             return Framed(raw);
         }(),
         "expands past 262144 bytes"},
        {"memory short", TAsk::Memory, Framed(twoHundredDigits.substr(2)),
         "510 digits where 512 were due"},
        {"memory long", TAsk::Memory, Framed(twoHundredDigits + "00"),
         "514 digits where 512 were due"},
        {"memory not hex", TAsk::Memory, Framed("zz" + twoHundredDigits.substr(2)),
         "'zz' at digit 0 is not a hexadecimal byte"},
        {"stop reply for memory", TAsk::Memory, Framed("S05"), "3 digits where 512 were due"},
        {"registers not hex", TAsk::Registers, Framed(std::string(8 * 38 - 8, '0') + "0000zz00"),
         "register 37 is '0000zz00'"},
        {"registers not whole", TAsk::Registers, Framed(std::string(8 * 38 - 3, '0')),
         "not a whole number of eight-digit registers"},
        {"junk", TAsk::Registers, std::string(5000, '\x01'), "4096 bytes outside any packet"},
        {"silence", TAsk::Registers, std::string(), "no reply came within 300 ms"},
        {"trickle", TAsk::Registers, "", "the reply was still incomplete after 300 ms", false,
         std::chrono::milliseconds(20)},
        {"closed", TAsk::Memory, "", "the stub closed the connection", false,
         std::chrono::milliseconds(0), true},
        {"naks", TAsk::Registers, "-", "asked for the packet again 4 times", true},
        {"not a stop reply", TAsk::Step, Framed("OK"), "'OK' is not a stop reply"},
        {"escape at the end", TAsk::Registers, "$00}#00", "escape '}' with no byte after it"},
        {"start inside", TAsk::Registers, "$00$00#00", "a '$' at byte 3 inside a packet"},
    };
    for (const Case& c : cases) {
        TFakeStubBehaviour behaviour;
        behaviour.OfferNoAck = !c.Acks;
        TFakeGdbStub stub(Base, Size, behaviour);
        // The request as the message quotes it. Its second character is the request letter: 'g',
        // 'm' or 's'.
        const std::string asked = c.Ask == TAsk::Registers ? "'g'"
                                  : c.Ask == TAsk::Memory  ? "'m80000000,100'"
                                                           : "'s'";
        const char first = asked[1];
        const std::string reply = c.Reply;
        // Silence is the one case whose empty reply is sent as written, so the stub sends nothing.
        const bool silent = std::string(c.Name) == "silence";
        TGdbClient client(Quick);
        ASSERT_EQ(client.Connect(stub.Endpoint()), "") << c.Name;
        if (c.Close) stub.CloseOn(std::string(1, first));
        if (c.Trickle.count() > 0) stub.SetTrickle(c.Trickle);
        // For the chosen request letter the override returns the hostile bytes. An empty Reply,
        // except under silence, lets the stub answer properly. Reply is taken by reference, and
        // the override is replaced before the next pass.
        stub.SetOverride([&, first](const std::string& request) -> std::optional<std::string> {
            if (request.empty() || request[0] != first || (reply.empty() && !silent))
                return std::nullopt;
            return reply;
        });
        const auto began = std::chrono::steady_clock::now();
        std::string problem;
        if (c.Ask == TAsk::Registers) {
            TGdbRegisters registers;
            problem = client.ReadRegisters(registers);
        } else if (c.Ask == TAsk::Memory) {
            std::vector<std::uint8_t> bytes(0x100);
            problem = client.ReadMemory(Base, bytes);
        } else {
            TGdbStop stop;
            problem = client.Step(stop);
        }
        // The time covers only the failing request, not the connect.
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_NE(problem.find(asked), std::string::npos) << c.Name << ": " << problem;
        EXPECT_NE(problem.find(c.Problem), std::string::npos) << c.Name << ": " << problem;
        EXPECT_NE(problem.find(stub.Endpoint().Name()), std::string::npos) << c.Name;
        EXPECT_FALSE(client.Connected()) << c.Name;
        // The client keeps the message that ended the connection, and it must equal the one
        // returned.
        EXPECT_EQ(client.LostBecause(), problem) << c.Name;
        // Every wait ends within its limit, whatever the stub does.
        EXPECT_LT(took, std::chrono::milliseconds(1500)) << c.Name;

        // With the override and the trickle removed, the same stub must accept a new connection
        // and answer normally.
        stub.SetOverride({});
        stub.SetTrickle(std::chrono::milliseconds(0));
        ASSERT_EQ(client.Connect(stub.Endpoint()), "") << c.Name;
        TGdbRegisters registers;
        EXPECT_EQ(client.ReadRegisters(registers), "") << c.Name;
    }
}

} // namespace
} // namespace kelpo
