// A real stub: QEMU's user-mode emulator for mipsel serving a small static program that the
// test builds with the cross compiler, started on a free port and ended by the test. The
// client reads the registers at the first stop and the program's text, runs to a
// breakpoint, steps, reads and writes a variable, and sees the program end; the live image
// and the lister's one look read its data as the ELF file holds it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "formats/elf/ElfReader.h"
#include "formats/live/AcLive.h"
#include "formats/live/ReadOnce.h"
#include "image/kinds/EditAction.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

constexpr const char* ProgramText = R"(
volatile unsigned counter = 0x1234;
void __attribute__((noinline)) bump(unsigned step) { counter += step; }
int main(void) {
    for (int i = 0; i < 3; ++i) bump(0x10);
    return counter == 0x1264 ? 0 : 1;
}
)";

// A port no one listens on now, from the system.
std::uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// The program under qemu-mipsel -g PORT, killed when the test ends.
class TQemu {
public:
    TQemu(const std::string& program, std::uint16_t port) {
        Pid = fork();
        if (Pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string portText = std::to_string(port);
            execlp("qemu-mipsel", "qemu-mipsel", "-g", portText.c_str(), program.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TQemu() {
        if (Pid > 0 && !Ended) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    // The exit status, waiting up to five seconds; -1 when it has not ended.
    int Wait() {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t Pid = -1;
    bool Ended = false;
};

class QemuStub : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string source = Folder.Write("counter.c", std::string(ProgramText));
        Program = (Folder.Path() / "counter").string();
        const std::string build =
            "mipsel-linux-gnu-gcc -static -O1 -o '" + Program + "' '" + source + "' 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0)
            << "the cross compiler (gcc-mipsel-linux-gnu) could not build the program";
        Bytes = testing::ReadBytes(Program);
        ASSERT_EQ(ReadElf(Bytes, Elf), "");
        for (const TElfSymbol& symbol : Elf.Symbols) {
            if (symbol.Name == "bump") Bump = symbol.Value;
            if (symbol.Name == "counter") Counter = symbol.Value;
        }
        ASSERT_NE(Bump, 0u);
        ASSERT_NE(Counter, 0u);
        for (const TElfSegment& segment : Elf.Segments)
            (segment.Flags & 1 ? Text : Data) = segment;
        Port = FreePort();
        Qemu = std::make_unique<TQemu>(Program, Port);
    }

    void Connect(TGdbClient& client) {
        AwaitListening();
        ASSERT_EQ(client.Connect(Endpoint()), "") << "qemu-mipsel (qemu-user) did not serve";
    }
    TGdbEndpoint Endpoint() const { return {"127.0.0.1", Port}; }
    // Waits until QEMU listens, seen in the system's socket tables: a probe connection
    // would take the one connection QEMU accepts.
    void AwaitListening() const {
        char port[8];
        std::snprintf(port, sizeof port, ":%04X ", Port);
        for (int attempt = 0; attempt < 200; ++attempt) {
            for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
                std::istringstream lines(testing::ReadFile(table));
                std::string line;
                while (std::getline(lines, line)) {
                    // local address, remote address, state (0A: listening)
                    std::istringstream fields(line);
                    std::string slot, local, remote, state;
                    fields >> slot >> local >> remote >> state;
                    if (state == "0A" && (local + " ").find(port) != std::string::npos) return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "qemu-mipsel (qemu-user) did not listen on port " << Port;
    }
    std::vector<std::uint8_t> FileBytes(const TElfSegment& segment, std::uint32_t count) const {
        return {Bytes.begin() + segment.FileOffset, Bytes.begin() + segment.FileOffset + count};
    }
    std::uint32_t Word(TGdbClient& client, std::uint32_t address) {
        std::vector<std::uint8_t> bytes(4);
        EXPECT_EQ(client.ReadMemory(address, bytes), "");
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
               static_cast<std::uint32_t>(bytes[3]) << 24;
    }
    TGdbStop AwaitStop(TGdbClient& client) {
        for (int wait = 0; wait < 100; ++wait) {
            pollfd ready{client.Descriptor(), POLLIN, 0};
            poll(&ready, 1, 50);
            std::optional<TGdbStop> stop;
            EXPECT_EQ(client.CollectStop(stop), "");
            if (stop) return *stop;
        }
        ADD_FAILURE() << "no stop";
        return {};
    }

    TTempDir Folder;
    std::string Program;
    std::vector<std::uint8_t> Bytes;
    TElfFile Elf;
    TElfSegment Text, Data;
    std::uint32_t Bump = 0;
    std::uint32_t Counter = 0;
    std::uint16_t Port = 0;
    std::unique_ptr<TQemu> Qemu;
};

TEST_F(QemuStub, RegistersTextBreakpointStepAndAChangedVariable) {
    TGdbClient client;
    Connect(client);
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(client.LastStop().Kind, TGdbStop::TKind::Signal);

    // The first stop: at the entry, a stack given.
    TGdbRegisters registers;
    ASSERT_EQ(client.ReadRegisters(registers), "");
    EXPECT_GE(registers.Values.size(), std::size_t{MipsStandardRegisters});
    EXPECT_EQ(registers.Pc(), Elf.Entry);
    EXPECT_NE(registers.Value(29).value_or(0), 0u);

    // The text as the file holds it, read in the stub's pieces.
    std::vector<std::uint8_t> text(Text.FileSize);
    ASSERT_EQ(client.ReadMemory(Text.Address, text), "");
    EXPECT_TRUE(text == FileBytes(Text, Text.FileSize));
    EXPECT_EQ(Word(client, Counter), 0x1234u);

    ASSERT_EQ(client.SetBreakpoint(Bump, true), "");
    ASSERT_EQ(client.Continue(), "");
    TGdbStop stop = AwaitStop(client);
    EXPECT_EQ(stop.Code, 5);
    ASSERT_EQ(client.ReadRegisters(registers), "");
    EXPECT_EQ(registers.Pc(), Bump);
    EXPECT_EQ(Word(client, Counter), 0x1234u);

    ASSERT_EQ(client.Step(stop), "");
    EXPECT_EQ(stop.Code, 5);
    ASSERT_EQ(client.ReadRegisters(registers), "");
    EXPECT_EQ(registers.Pc(), Bump + 4);

    // The second call: the first has changed the variable.
    ASSERT_EQ(client.Continue(), "");
    AwaitStop(client);
    ASSERT_EQ(client.ReadRegisters(registers), "");
    EXPECT_EQ(registers.Pc(), Bump);
    EXPECT_EQ(Word(client, Counter), 0x1244u);

    // A write the program sees: it ends with 1, not 0.
    ASSERT_EQ(client.WriteMemory(Counter, std::vector<std::uint8_t>{0, 0x10, 0, 0}), "");
    ASSERT_EQ(client.SetBreakpoint(Bump, false), "");
    ASSERT_EQ(client.Continue(), "");
    stop = AwaitStop(client);
    EXPECT_EQ(stop.Kind, TGdbStop::TKind::Exited);
    EXPECT_EQ(stop.Code, 1);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(Qemu->Wait(), 1);
}

TEST_F(QemuStub, TheLiveImageReadsTheDataAndWritesThroughIt) {
    AwaitListening();
    std::vector<std::string> problems;
    {
        TAcLive image(Endpoint(), Data.Address, Data.FileSize);
        image.Notices.Problem = [&](const std::string& text) { problems.push_back(text); };
        image.Load();
        ASSERT_TRUE(image.Settle(std::chrono::seconds(10)));
        ASSERT_TRUE(problems.empty()) << problems.front();
        std::vector<std::uint8_t> seen(Data.FileSize);
        for (std::uint32_t i = 0; i < Data.FileSize; ++i)
            seen[i] = image.ReadByte(Data.Address + i);
        EXPECT_TRUE(seen == FileBytes(Data, Data.FileSize));
        EXPECT_EQ(image.Registers().Pc(), Elf.Entry);

        EditBytes(image, Counter, std::vector<std::uint8_t>{0, 0x10, 0, 0});
        ASSERT_TRUE(image.Settle(std::chrono::seconds(10)));
        EXPECT_TRUE(problems.empty());
        EXPECT_TRUE(image.IsModified(Counter));
    }
    // The image detached as it went: the program ran on with the value written.
    EXPECT_EQ(Qemu->Wait(), 1);
}

TEST_F(QemuStub, TheListersOneLookLetsTheProgramRunOn) {
    AwaitListening();
    const TLiveSnapshot snapshot = ReadLiveOnce(Endpoint(), Text.Address, 0x10000);
    ASSERT_EQ(snapshot.Problem, "");
    EXPECT_TRUE(snapshot.Bytes == FileBytes(Text, 0x10000));
    EXPECT_EQ(Qemu->Wait(), 0);
}

} // namespace
} // namespace kelpo
