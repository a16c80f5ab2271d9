// Naming a running target on both command lines: HOST:PORT and START,SIZE in their forms,
// what each program accepts around them, and the refusals with what is wrong.

#include <gtest/gtest.h>

#include "app/cmdline/KelpoArguments.h"
#include "app/cmdline/ListArguments.h"
#include "app/cmdline/LiveArguments.h"

namespace kelpo {
namespace {

using TArgs = std::vector<std::string>;

// Wraps each argument in brackets, so {"--gdb", "h:1"} shows as "[--gdb][h:1]" in a trace, and an
// empty argument still shows as "[]".
std::string Shown(const TArgs& arguments) {
    std::string shown;
    for (const std::string& a : arguments)
        shown += "[" + a + "]";
    return shown;
}

// Builds a C-style argv with "kelpo-list" first and a closing nullptr. The vector is taken by
// value so that the data() pointers point into this copy, which lives until ParseListArguments
// returns. argc counts the program name but not the null.
TListOptions ParseList(TArgs arguments) {
    arguments.insert(arguments.begin(), "kelpo-list");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ParseListArguments(static_cast<int>(arguments.size()), argv.data());
}

// Each row is either accepted, with the host and port it must give, or refused (Host is nullptr).
// The rows cover ports 1 to 65535 in plain decimal only, with no sign and no 0x, and an IPv6 host
// written in brackets that Host holds without them.
TEST(LiveArguments, Endpoints) {
    const struct {
        const char* Text;
        const char* Host; // nullptr: refused
        std::uint16_t Port;
    } cases[] = {
        {"127.0.0.1:2345", "127.0.0.1", 2345},
        {"localhost:3333", "localhost", 3333},
        {"emu.example:1", "emu.example", 1},
        {"h:65535", "h", 65535},
        {"[::1]:2345", "::1", 2345},
        {"a:b:2345", nullptr, 0}, // an IPv6 address needs its brackets
        {"127.0.0.1", nullptr, 0},
        {":2345", nullptr, 0},
        {"127.0.0.1:", nullptr, 0},
        {"127.0.0.1:0", nullptr, 0},
        {"127.0.0.1:65536", nullptr, 0},
        {"127.0.0.1:123456", nullptr, 0},
        {"127.0.0.1:+23", nullptr, 0},
        {"127.0.0.1:0x10", nullptr, 0},
        {"[::1]2345", nullptr, 0},
        {"[]:2345", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        std::string problem;
        // On success, problem is only printed to help explain a failed assertion; on refusal, its
        // exact text is checked.
        const std::optional<TGdbEndpoint> endpoint = ReadGdbEndpoint(c.Text, problem);
        if (!c.Host) {
            EXPECT_FALSE(endpoint) << c.Text;
            EXPECT_EQ(problem, std::string("--gdb takes HOST:PORT (such as 127.0.0.1:2345), not '") +
                                   c.Text + "'");
            continue;
        }
        ASSERT_TRUE(endpoint) << c.Text << ": " << problem;
        EXPECT_EQ(endpoint->Host, c.Host) << c.Text;
        EXPECT_EQ(endpoint->Port, c.Port) << c.Text;
    }
}

// START and SIZE are hex, with or without a 0x or 0X prefix. SIZE runs from 1 to 0x800000, START
// fits in 32 bits, and a START whose range runs past 0xFFFFFFFF is still accepted.
TEST(LiveArguments, Ranges) {
    const struct {
        const char* Text;
        bool Usable;
        std::uint32_t First, Size;
    } cases[] = {
        {"80000000,200000", true, 0x80000000, 0x200000},
        {"0x80010000,0X100", true, 0x80010000, 0x100},
        {"0,1", true, 0, 1},
        {"1f800000,400", true, 0x1F800000, 0x400},
        {"FFFFFFFF,800000", true, 0xFFFFFFFF, 0x800000}, // wraps past the top
        {"80000000,800001", false, 0, 0},
        {"80000000,0", false, 0, 0},
        {"80000000", false, 0, 0},
        {"80000000,", false, 0, 0},
        {",100", false, 0, 0},
        {"80000000,100,4", false, 0, 0},
        {"100000000,4", false, 0, 0},
        {"8000000g,4", false, 0, 0},
        {"80000000;4", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Seeded with 7 so that a refusal which wrote into first is caught; only first is checked
        // after a refusal.
        std::uint32_t first = 7, size = 7;
        std::string problem;
        EXPECT_EQ(ReadLiveRange(c.Text, first, size, problem), c.Usable) << c.Text;
        if (c.Usable) {
            EXPECT_EQ(first, c.First) << c.Text;
            EXPECT_EQ(size, c.Size) << c.Text;
        } else {
            EXPECT_EQ(first, 7u) << c.Text;
            EXPECT_NE(problem.find("--range"), std::string::npos) << c.Text;
        }
    }
    std::uint32_t first = 0, size = 0;
    std::string problem;
    // 0x900000 is past the 0x800000 cap, and the message quotes SIZE as it was typed.
    ReadLiveRange("80000000,900000", first, size, problem);
    EXPECT_EQ(problem, "--range's SIZE must be 1 to 0x800000 bytes (8 MiB), not '900000'");
}

// Both programs take the same words; what each does with them around its other options.
TEST(LiveArguments, BothCommandLines) {
    // Every case goes through both parsers. A refusal text must be the same from each, and an
    // accepted case must give the same endpoint and range from each.
    const struct {
        TArgs Arguments;
        const char* Refusal; // nullptr: accepted, with the target below
        const char* Host;
        std::uint16_t Port;
        std::uint32_t First, Size;
    } cases[] = {
        {{"--gdb", "127.0.0.1:2345"}, nullptr, "127.0.0.1", 2345, 0x80000000, 0x200000},
        {{"--range", "80010000,1000", "--gdb", "h:3333"}, nullptr, "h", 3333, 0x80010000, 0x1000},
        {{"--gdb", "a:1", "--gdb", "b:2"}, nullptr, "b", 2, 0x80000000, 0x200000},
        {{"--gdb", "h:1", "--symbols", "x.sym"}, nullptr, "h", 1, 0x80000000, 0x200000},
        {{"--range", "80000000,100"}, "--range needs --gdb", nullptr, 0, 0, 0},
        {{"--gdb", "h:1", "game.exe"}, "--gdb and FILE cannot be given together", nullptr, 0, 0,
         0},
        {{"--psx", "--gdb", "h:1"}, "--psx and --gdb cannot be given together", nullptr, 0, 0, 0},
        {{"--gdb", "h:1", "--range", "0,0"},
         "--range's SIZE must be 1 to 0x800000 bytes (8 MiB), not '0'", nullptr, 0, 0, 0},
        {{"--gdb", "nowhere"}, "--gdb takes HOST:PORT (such as 127.0.0.1:2345), not 'nowhere'",
         nullptr, 0, 0, 0},
        {{"--gdb"}, "--gdb needs a value", nullptr, 0, 0, 0},
        {{"--gdb", "h:1", "--range"}, "--range needs a value", nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.Arguments));
        std::optional<TLiveTarget> fromKelpo, fromList;
        std::string kelpoRefusal, listRefusal;
        // Each parser gets its own try, so a throw from one cannot skip the other; the Kelpo
        // parser takes the arguments without a program name.
        try {
            fromKelpo = ParseKelpoArguments(c.Arguments).Live;
        } catch (const TKelpoUsageError& error) {
            kelpoRefusal = error.Text;
        }
        try {
            fromList = ParseList(c.Arguments).Live;
        } catch (const TListUsageError& error) {
            listRefusal = error.Text;
        }
        // A case expected to be refused passes only if both programs refused with the same words;
        // an empty refusal string means that parser accepted.
        if (c.Refusal) {
            EXPECT_EQ(kelpoRefusal, c.Refusal);
            EXPECT_EQ(listRefusal, c.Refusal);
            continue;
        }
        ASSERT_EQ(kelpoRefusal, "");
        ASSERT_EQ(listRefusal, "");
        // Rows with no --range get the default 0x80000000,0x200000. A later --gdb replaces an
        // earlier one, and --range may come before --gdb.
        for (const std::optional<TLiveTarget>& target : {fromKelpo, fromList}) {
            ASSERT_TRUE(target.has_value());
            EXPECT_EQ(target->Endpoint.Host, c.Host);
            EXPECT_EQ(target->Endpoint.Port, c.Port);
            EXPECT_EQ(target->First, c.First);
            EXPECT_EQ(target->Size, c.Size);
        }
    }
    // Without --gdb neither program has a target, and kelpo-list still wants its FILE.
    EXPECT_FALSE(ParseKelpoArguments({"game.exe"}).Live);
    // With neither FILE nor --gdb, kelpo-list refuses, while a FILE alone leaves Live empty.
    EXPECT_FALSE(ParseList({"game.exe"}).Live);
    EXPECT_THROW(ParseList({"-Mpsx"}), TListUsageError);
    // kelpo-list's listing options apply to the target's memory as to a file's.
    const TListOptions listed = ParseList({"--gdb", "h:1", "-Mpsx", "--functions", "-o", "x"});
    // -Mpsx shows up as Decoding.Bios, the same as it would for a file.
    EXPECT_TRUE(listed.Functions);
    EXPECT_TRUE(listed.Decoding.Bios);
    EXPECT_EQ(listed.OutputName, "x");
}

TEST(LiveArguments, BothHelpTextsExplainThem) {
    // Each help text must hold every one of these phrases, including the default range and the 8
    // MiB cap.
    for (const char* help : {KelpoHelp, ListHelp})
        for (const char* words : {"--gdb HOST:PORT", "--range START,SIZE", "0x80000000,0x200000",
                                  "8 MiB", "127.0.0.1:2345", "3333"})
            EXPECT_NE(std::string_view(help).find(words), std::string_view::npos) << words;
    // Each program's usage line shows its own form of the --gdb invocation.
    EXPECT_NE(std::string_view(KelpoHelp).find("kelpo --gdb HOST:PORT"), std::string_view::npos);
    EXPECT_NE(std::string_view(ListHelp).find("kelpo-list [options] --gdb HOST:PORT"),
              std::string_view::npos);
}

} // namespace
} // namespace kelpo
