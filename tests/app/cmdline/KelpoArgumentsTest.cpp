// kelpo's command line: every option, the toolkit's options let through in each of their
// forms, and the arguments refused with what is wrong.

#include <gtest/gtest.h>

#include "app/cmdline/KelpoArguments.h"

namespace kelpo {
namespace {

using TArgs = std::vector<std::string>;

// Each case gives the arguments and the parse expected from them. They show that a repeated kind
// such as --ram --ram is accepted, that the argument after --symbols is always its file even when
// it looks like an option ("--raw" there leaves the kind at Detect), that "--" makes "-odd name"
// the FILE, that a lone "-" is a name, and that --help needs no FILE even after --raw.
TEST(KelpoArguments, UsableArguments) {
    // Reset, Help and Version are checked against the parse's ResetSettings, Help and Version.
    const struct {
        TArgs Arguments;
        TImageKind Kind;
        TArgs SymbolFiles;
        std::string FileName;
        bool Reset, Help, Version;
    } cases[] = {
        {{}, TImageKind::Detect, {}, "", false, false, false},
        {{"game.exe"}, TImageKind::Detect, {}, "game.exe", false, false, false},
        {{"--raw", "a"}, TImageKind::Raw, {}, "a", false, false, false},
        {{"a", "--psx"}, TImageKind::Psx, {}, "a", false, false, false},
        {{"--ram", "--ram", "a"}, TImageKind::Ram, {}, "a", false, false, false},
        {{"--elf", "a"}, TImageKind::Elf, {}, "a", false, false, false},
        {{"--disc", "game.cue"}, TImageKind::Disc, {}, "game.cue", false, false, false},
        {{"--symbols", "x.sym", "a", "--symbols", "y.map"},
         TImageKind::Detect,
         {"x.sym", "y.map"},
         "a",
         false,
         false,
         false},
        {{"--symbols", "--raw", "a"}, TImageKind::Detect, {"--raw"}, "a", false, false, false},
        {{"--reset-settings"}, TImageKind::Detect, {}, "", true, false, false},
        {{"--reset-settings", "a"}, TImageKind::Detect, {}, "a", true, false, false},
        {{"-h"}, TImageKind::Detect, {}, "", false, true, false},
        {{"--version"}, TImageKind::Detect, {}, "", false, false, true},
        {{"--raw", "--help"}, TImageKind::Raw, {}, "", false, true, false},
        {{"--", "-odd name"}, TImageKind::Detect, {}, "-odd name", false, false, false},
        {{"-"}, TImageKind::Detect, {}, "-", false, false, false},
        // The toolkit's options, with their values, in every form it takes.
        {{"-platform", "offscreen", "a"}, TImageKind::Detect, {}, "a", false, false, false},
        {{"--platform", "xcb", "-style", "fusion", "a"},
         TImageKind::Detect,
         {},
         "a",
         false,
         false,
         false},
        {{"-style=fusion", "-reverse", "a"}, TImageKind::Detect, {}, "a", false, false, false},
        {{"-geometry", "640x480+10+10", "-display", ":1", "-stylesheet", "x.qss", "-widgetcount"},
         TImageKind::Detect,
         {},
         "",
         false,
         false,
         false},
        {{"-qwindowtitle", "game.exe", "--psx", "b"},
         TImageKind::Psx,
         {},
         "b",
         false,
         false,
         false},
    };
    // Every case is checked in turn, with one SCOPED_TRACE for each.
    for (const auto& c : cases) {
        // Each argument is put in brackets: {"--", "-odd name"} shows as "[--][-odd name]", so
        // spaces and empty arguments stay visible in a failure's trace.
        std::string shown;
        for (const std::string& a : c.Arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        TKelpoArguments parsed;
        // A usage error here fails the case with the parser's own text, and continue skips the
        // field checks, since parsed still holds its default.
        try {
            parsed = ParseKelpoArguments(c.Arguments);
        } catch (const TKelpoUsageError& error) {
            ADD_FAILURE() << error.Text;
            continue;
        }
        EXPECT_EQ(parsed.Kind, c.Kind);
        EXPECT_EQ(parsed.SymbolFiles, c.SymbolFiles);
        EXPECT_EQ(parsed.FileName, c.FileName);
        EXPECT_EQ(parsed.ResetSettings, c.Reset);
        EXPECT_EQ(parsed.Help, c.Help);
        EXPECT_EQ(parsed.Version, c.Version);
    }
}

// --base places a raw file, in hex with or without 0x, and implies --raw.
TEST(KelpoArguments, BaseAddressesImplyRaw) {
    // A case with no --base expects a Base of 0.
    const struct {
        TArgs Arguments;
        std::uint32_t Base;
    } cases[] = {
        {{"a"}, 0},
        {{"--base", "80100000", "a"}, 0x80100000},
        {{"--base", "0x1F800000", "a"}, 0x1F800000},
        {{"--raw", "--base", "ABC", "a"}, 0xABC},
        {{"a", "--base", "0X0"}, 0},
    };
    // The trace prints the arguments with gtest's own printer instead of the brackets used
    // elsewhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TKelpoArguments parsed = ParseKelpoArguments(c.Arguments);
        EXPECT_EQ(parsed.Base, c.Base);
        // Every case here with more than one argument has --base, so more than one argument means
        // Raw, even for "0X0" with its base of 0. Only {"a"} alone stays Detect.
        EXPECT_EQ(parsed.Kind, c.Arguments.size() > 1 ? TImageKind::Raw : TImageKind::Detect);
        EXPECT_EQ(parsed.FileName, "a");
    }
}

// The texts must match exactly. --help does not cut the check short: "--help --bogus" is still
// refused. A --base counts as --raw, so "--base 0 --disc a" names --raw, and "--base 80100000"
// with no FILE says that --raw needs one. "123456789" has nine digits, one more than allowed.
TEST(KelpoArguments, RefusedArgumentsSayWhatIsWrong) {
    const struct {
        TArgs Arguments;
        const char* Text;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "a"}, "unknown option '-x'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"-platform", "offscreen", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-reverse=yes"}, "unknown option '-reverse=yes'"},
        {{"-o", "out.txt", "a"}, "unknown option '-o'"},
        {{"--raw", "--psx", "a"}, "--raw and --psx cannot be given together"},
        {{"--elf", "a", "--ram"}, "--elf and --ram cannot be given together"},
        {{"a", "b"}, "only one FILE can be opened at a time"},
        {{""}, "FILE cannot be an empty name"},
        {{"--symbols"}, "--symbols needs a symbol file"},
        {{"a", "--symbols", ""}, "--symbols needs a symbol file"},
        {{"--symbols", "x.sym"}, "--symbols needs a FILE to import into"},
        {{"--psx"}, "--psx needs a FILE"},
        {{"--reset-settings", "--ram"}, "--ram needs a FILE"},
        {{"a", "-style"}, "-style needs a value"},
        {{"--disc", "--psx", "a"}, "--disc and --psx cannot be given together"},
        {{"--base"}, "--base needs an address"},
        {{"--base", "80zz", "a"},
         "--base takes an address of up to eight hexadecimal digits, "
         "not '80zz'"},
        {{"--base", "123456789", "a"},
         "--base takes an address of up to eight hexadecimal "
         "digits, not '123456789'"},
        {{"--elf", "--base", "0", "a"}, "--elf and --base cannot be given together"},
        {{"--base", "0", "--disc", "a"}, "--raw and --disc cannot be given together"},
        {{"--base", "80100000"}, "--raw needs a FILE"},
    };
    // Each case must throw TKelpoUsageError; a case that parses is a failure.
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.Arguments)
            shown += "[" + a + "]";
        // A parse that returns means a refused case was accepted. Its result is thrown away, and
        // the bracketed arguments name the case.
        try {
            (void)ParseKelpoArguments(c.Arguments);
            ADD_FAILURE() << shown << " was accepted";
        } catch (const TKelpoUsageError& error) {
            // The text is compared in full, and shown tells which case failed.
            EXPECT_EQ(error.Text, c.Text) << shown;
        }
    }
}

} // namespace
} // namespace kelpo
