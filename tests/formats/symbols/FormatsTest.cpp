// Each format read from a fixture written by hand or made by the mipsel binutils, the
// formats told apart by content, and every kind of line that a reader skips, with the
// reason the user is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SymbolTestFiles.h"
#include "formats/symbols/SymbolFormats.h"

namespace kelpo {
namespace {

using testing::FixtureBytes;
using testing::NameLines;
using testing::ReadAs;
using testing::ReadText;

using TLines = std::vector<std::string>;

// Each fixture is read as its own format and must give no failure and no skipped line. The
// expected strings hold the address as eight uppercase hex digits, the name, "/size" where the
// file gives a size, and a type word where symbol_addrs.txt gives one. The order is each reader's
// own and must match exactly.
TEST(SymbolFormats, EachFixtureGivesItsNames) {
    const struct {
        const char* File;
        TSymbolFormat Format;
        TLines Names;
    } cases[] = {
        {"game.sym",
         TSymbolFormat::AddressList,
         {"80010000 main", "8001001C add_score/0000001C", "80010024 loop_top", "80010040 score",
          "80010044 title/00000008"}},
        // CR LF line ends; both lists name the same four, and _text_org sits at 0.
        {"game.map",
         TSymbolFormat::LinkerMap,
         {"8001001C add_score", "80010050 frame_buffer", "80010000 main", "80010040 score"}},
        {"symbol_addrs.txt",
         TSymbolFormat::SymbolAddrs,
         {"80010000 main/0000001C func", "8001001C add_score/0000001C func",
          "80010040 score/00000004 data", "80010050 frame_buffer/00000040"}},
        // Written by binutils' nm with 64-bit values, sign-extended.
        {"program.nm",
         TSymbolFormat::NmOutput,
         {"8001001C add_score", "80010050 frame_buffer", "80010024 loop_top", "80010000 main",
          "80010040 score", "80010044 title"}},
        {"program.elf",
         TSymbolFormat::Elf,
         {"80010024 loop_top", "80010044 title/00000008", "80010040 score/00000004",
          "80010000 main/0000001C", "8001001C add_score/0000001C",
          "80010050 frame_buffer/00000040"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const TParsedSymbols parsed = ReadAs(c.Format, FixtureBytes(c.File));
        EXPECT_EQ(parsed.Failure, "");
        // On failure this shows the first skipped line's reason, if there is one.
        EXPECT_EQ(parsed.SkippedCount, 0u) << (parsed.Skipped.empty() ? "" : parsed.Skipped[0]);
        EXPECT_EQ(NameLines(parsed), c.Names);
    }
}

TEST(SymbolFormats, TextNamesKnowTheirLines) {
    const TParsedSymbols list = ReadAs(TSymbolFormat::AddressList, FixtureBytes("game.sym"));
    ASSERT_EQ(list.Names.size(), 5u);
    EXPECT_EQ(list.Names[0].Line, 3u);
    EXPECT_EQ(list.Names[4].Line, 8u);
    const TParsedSymbols map = ReadAs(TSymbolFormat::LinkerMap, FixtureBytes("game.map"));
    ASSERT_EQ(map.Names.size(), 4u);
    EXPECT_EQ(map.Names[0].Line, 9u); // the first of its two lines
    const TParsedSymbols elf = ReadAs(TSymbolFormat::Elf, FixtureBytes("program.elf"));
    EXPECT_EQ(elf.Names[0].Line, 0u);
}

// Both lists are sorted because the two readers give names in different orders. Only addresses
// (written in decimal by to_string) and names are compared, so the sizes that only the ELF reader
// gives play no part.
TEST(SymbolFormats, TheElfFileAndItsNmOutputGiveTheSameNames) {
    auto sorted = [](const TParsedSymbols& parsed) {
        TLines lines;
        for (const TParsedName& name : parsed.Names)
            lines.push_back(std::to_string(name.Address) + " " + name.Name);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sorted(ReadAs(TSymbolFormat::Elf, FixtureBytes("program.elf"))),
              sorted(ReadAs(TSymbolFormat::NmOutput, FixtureBytes("program.nm"))));
}

// The expectations show that the content picks the format. A leading hex address means an address
// list, and a type letter after the value means nm output. "name = value;" means symbol_addrs, a
// known column header means a linker map, and leading magic bytes mean ELF or MND. One fitting
// line in two still counts as an address list, but one in four is Unknown. A file of only ";"
// comments is an address list, and one of only "//" comments is symbol_addrs. An empty or blank
// file is Unknown.
TEST(SymbolFormats, ContentDecidesTheFormat) {
    const struct {
        std::string Content;
        TSymbolFormat Format;
    } cases[] = {
        {"80010000 main\n", TSymbolFormat::AddressList},
        {"80010000 main", TSymbolFormat::AddressList}, // no line end
        {"; only comments\r\n", TSymbolFormat::AddressList},
        {"80010000 T main\n", TSymbolFormat::NmOutput},
        {"         U puts\nffffffff80010000 T main\n", TSymbolFormat::NmOutput},
        {"80010000 0000001c T main\n", TSymbolFormat::NmOutput},
        {"main = 0x80010000;\n", TSymbolFormat::SymbolAddrs},
        {"// only comments\n", TSymbolFormat::SymbolAddrs},
        {"  Address  Names alphabetically\n", TSymbolFormat::LinkerMap},
        {"junk\n    Start     Stop   Length      Obj Group  Section name\n",
         TSymbolFormat::LinkerMap},
        {std::string("\x7F"
                     "ELF\x01\x01",
                     6),
         TSymbolFormat::Elf},
        {std::string("MND\x01\0\0\0\0", 8), TSymbolFormat::Mnd},
        {"junk\n80010000 main\n", TSymbolFormat::AddressList}, // half the lines
        {"", TSymbolFormat::Unknown},
        {"\n \t\r\n\r", TSymbolFormat::Unknown},
        {"Dear reader,\nthis is a letter.\n", TSymbolFormat::Unknown},
        // A line that looks like a name among many that do not.
        {"junk\njunk\njunk\n80010000 main\n", TSymbolFormat::Unknown},
        {std::string("PS-X EXE\0\0\0\0\0\0\0\0\x10\0\x01\x80", 20), TSymbolFormat::Unknown},
        {std::string("\0\0\0\0", 4), TSymbolFormat::Unknown},
    };
    for (const auto& c : cases) {
        // The bytes come from the whole std::string, so the embedded NULs of the length-built
        // cases reach the detector.
        const std::vector<std::uint8_t> bytes(c.Content.begin(), c.Content.end());
        // Comparing FormatName strings makes a failure print readable format names, and the
        // content follows them.
        EXPECT_EQ(FormatName(DetectSymbolFormat(bytes)), FormatName(c.Format)) << c.Content;
    }
}

// Each line is read in its format behind lines that name something (so that the format is
// told from the file), with each kind of line end, and must be skipped with this reason.
struct TBadLine {
    // The bad line without its line end.
    std::string Line;
    // The reason as reported after the ":N: " line prefix.
    std::string Problem;
};

// The good text is read alone first for its name count. Then the bad line is appended with each of
// four endings, the last being none, so the line also ends the file. Each time, the name count
// must stay the same, exactly one line may be skipped, and the reason must carry the bad line's
// number.
void ExpectSkipped(TSymbolFormat format, const std::string& good, const TBadLine& c) {
    SCOPED_TRACE(c.Line.substr(0, 60));
    const std::size_t names = ReadText(format, good).Names.size();
    for (const char* end : {"\n", "\r\n", "\r", ""}) {
        const TParsedSymbols parsed = ReadText(format, good + "\n" + c.Line + end);
        ASSERT_EQ(parsed.Names.size(), names) << NameLines(parsed).back();
        EXPECT_EQ(parsed.SkippedCount, 1u);
        ASSERT_EQ(parsed.Skipped.size(), 1u);
        const auto line = std::count(good.begin(), good.end(), '\n') + 2;
        EXPECT_EQ(parsed.Skipped[0], ":" + std::to_string(line) + ": " + c.Problem);
    }
}

// At 65536 characters this is far past the 1024-character limit in the expected reasons.
const std::string LongName(65536, 'n');

TEST(SymbolFormats, AddressListLinesThatAreSkipped) {
    // A nine-digit address fails on length. A "," or ";" straight after the address ends the name
    // field, leaving no name. After the name, only ",size", a ".byt:", ".wrd:", ".dbl:" or ".asc:"
    // directive with a hex length, or nothing may follow. Lines starting ";@" are comments that
    // need a valid address and some text.
    const TBadLine cases[] = {
        {"800100000 main", "the address is not 1 to 8 hexadecimal digits"},
        {"8001000G main", "the address is not 1 to 8 hexadecimal digits"},
        {"main", "the address is not 1 to 8 hexadecimal digits"},
        {"80010000", "no name after the address"},
        {"80010000 \t ", "no name after the address"},
        {"80010000,main", "no name after the address"},
        {"80010000 ;main", "no name after the address"},
        {"80010000 main,XYZ", "the size after \",\" is not 1 to 8 hexadecimal digits"},
        {"80010000 main,", "the size after \",\" is not 1 to 8 hexadecimal digits"},
        {"80010000 main extra", "more than one name after the address"},
        {"80010000 .foo:0010",
         "a data directive other than .byt:, .wrd:, .dbl: or .asc: and a length"},
        {"80010000 .byt:00ZZ",
         "a data directive other than .byt:, .wrd:, .dbl: or .asc: and a length"},
        {"80010000 na\x01me", "name with a control character"},
        {std::string("80010000 ma\0in", 14), "name with a control character"},
        {"80010000 " + LongName, "name longer than 1024 characters"},
        {";@8001000X remark", "the address of the comment is not 1 to 8 hexadecimal digits"},
        {";@80010000", "a comment line without a comment"},
        {";@80010000 ", "a comment line without a comment"},
        {";@80010000 bad\x01remark", "comment with a control character"},
        {";@80010000 " + LongName, "comment longer than 1024 characters"},
    };
    for (const TBadLine& c : cases)
        ExpectSkipped(TSymbolFormat::AddressList, "80010000 main", c);
}

TEST(SymbolFormats, NmLinesThatAreSkipped) {
    // The value may be up to 16 hex digits, but it must fit 32 bits. The upper half may only be
    // the sign extension of the lower one: ffffffff80010000 is read elsewhere, but
    // ffffffff70010000 is not. Seventeen digits count as not hexadecimal. A second number after
    // the value is taken as a size and still needs a type letter.
    const TBadLine cases[] = {
        {"80010000 main", "no type letter after the value"},
        {"80010000 T", "no name after the type letter"},
        {"zz010000 T main", "the value is not hexadecimal"},
        {"0000000180010000 T main", "the value does not fit in 32 bits"},
        {"ffffffff70010000 T main", "the value does not fit in 32 bits"},
        {"00000000000000001 T main", "the value is not hexadecimal"},
        {"T main", "no value before the type letter"},
        {"80010000 1c main", "no type letter after the value and size"},
        {"80010000 T two words", "name with a space"},
        {"80010000 T ma\x7Fin", "name with a control character"},
        {"80010000 T " + LongName, "name longer than 1024 characters"},
    };
    for (const TBadLine& c : cases)
        ExpectSkipped(TSymbolFormat::NmOutput, "80010000 T main\n80010004 t loop\n80020000 B bss",
                      c);
}

TEST(SymbolFormats, SymbolAddrsLinesThatAreSkipped) {
    // The address takes 0x and hex digits, or decimal, and must fit 32 bits: 0x1FFFFFFFF and
    // 4294967296 are each just past it, and "-4" and a bare "0x" fail. Only one ";" may appear on
    // a line, even inside the comment. After it only a "//" comment may follow, whose "size:" and
    // "type:" items are checked too.
    const TBadLine cases[] = {
        {"main 0x80010000;", "no \"=\" after the name"},
        {"= 0x80010000;", "no name before \"=\""},
        {"main = 0x80010000", "no \";\" after the address"},
        {"main = 0x80010000;;", "more than one \";\""},
        {"main = 0x80010000; // a;b", "more than one \";\""},
        {"main = 0x1FFFFFFFF;",
         "the address is not a 32-bit number (0x and hexadecimal, or decimal)"},
        {"main = 4294967296;",
         "the address is not a 32-bit number (0x and hexadecimal, or decimal)"},
        {"main = 0x;", "the address is not a 32-bit number (0x and hexadecimal, or decimal)"},
        {"main = -4;", "the address is not a 32-bit number (0x and hexadecimal, or decimal)"},
        {"main = 0x80010000; junk", "text after \";\" that is not a // comment"},
        {"main = 0x80010000; // size:0xZZ", "the size is not a 32-bit number"},
        {"two words = 0x80010000;", "name with a space"},
        {"main = 0x80010000; // type:a,b", "a type that is a name with \",\""},
        {LongName + " = 1;", "name longer than 1024 characters"},
    };
    for (const TBadLine& c : cases)
        ExpectSkipped(TSymbolFormat::SymbolAddrs, "main = 0x80010000;", c);
}

TEST(SymbolFormats, LinkerMapLinesThatAreSkipped) {
    const std::string head = "    Start     Stop   Length      Obj Group            Section name\n"
                             " 80010000 8001003F 00000040 80010000 text             .text\n";
    const TBadLine cases[] = {
        {" 80010000 8001003F 00000040", "a section line needs four hexadecimal values, a group "
                                        "and a section name"},
        {" 80010000 8001003F 00000040 8001000X text .text", "a section line needs four hexadecimal "
                                                            "values, a group and a section name"},
    };
    for (const TBadLine& c : cases) {
        SCOPED_TRACE(c.Line);
        // Read whole rather than through ExpectSkipped, because the bad line sits between the
        // section table and a names list, not at the end.
        const TParsedSymbols parsed =
            ReadText(TSymbolFormat::LinkerMap, head + c.Line +
                                                   "\n  Address  Names alphabetically\n"
                                                   " 80010000 main\n");
        EXPECT_EQ(NameLines(parsed), TLines{"80010000 main"});
        ASSERT_EQ(parsed.Skipped.size(), 1u);
        EXPECT_EQ(parsed.Skipped[0], ":3: " + c.Problem);
    }
    const TBadLine names[] = {
        {" 80010000", "no name after the address"},
        {" 80010000 main extra", "more than one name after the address"},
        {" 80010000 ma\x01in", "name with a control character"},
        {" 80010000 " + LongName, "name longer than 1024 characters"},
    };
    for (const TBadLine& c : names)
        ExpectSkipped(TSymbolFormat::LinkerMap, "  Address  Names in address order\n 80010004 main",
                      {c.Line, c.Problem});
}

// Lines that the map file holds besides its lists are no errors, and end a list.
TEST(SymbolFormats, LinkerMapReadsOnlyItsListsAndTakesEachNameOnce) {
    // The "Program entry point" line is neither a name nor a skip, and it ends the first list, so
    // "not_in_a_list" after it is neither read nor counted. The second list repeats two name and
    // address pairs and adds main at a new address.
    const TParsedSymbols parsed =
        ReadText(TSymbolFormat::LinkerMap, "  Address  Names alphabetically\n"
                                           " 80010000 main\n"
                                           " 80010010 other\n"
                                           "Program entry point : 80010000\n"
                                           " 80010020 not_in_a_list\n"
                                           "  Address  Names in address order\n"
                                           " 80010000 main\n"
                                           " 80010010 other\n"
                                           " 80010020 main\n"
                                           " 00000000 _text_obj\n");
    EXPECT_EQ(parsed.SkippedCount, 0u);
    // A repeated name and address pair is taken once, but the same name at another address is
    // kept. The entry at address 0 is not among the names, and it does not count as skipped.
    EXPECT_EQ(NameLines(parsed), (TLines{"80010000 main", "80010010 other", "80010020 main"}));
}

TEST(SymbolFormats, AddressListsCarryTheUsersOwnNamesAndComments) {
    // Names after the ";@kelpo:" marker are the user's own (shown "+user") until ";@imported". A
    // ";@ADDR text" line keeps its text, with its inner ";" and inner and trailing spaces, but
    // loses the CR of a CR LF end. A ";@" that does not open the line is an ordinary comment.
    const TParsedSymbols parsed =
        ReadText(TSymbolFormat::AddressList, "80000000 before_any_marker\n"
                                             ";@kelpo: the user's own names and comments\n"
                                             "80010000 main\n"
                                             ";@80010000 Sets up the stack;  then calls main  \n"
                                             ";@8001FFFC ends here\r\n"
                                             ";@imported\n"
                                             "80020000 printf\n"
                                             "; ;@80030000 not a comment of ours\n");
    EXPECT_EQ(parsed.SkippedCount, 0u);
    EXPECT_EQ(NameLines(parsed),
              (TLines{"80000000 before_any_marker", "80010000 main +user", "80020000 printf"}));
    ASSERT_EQ(parsed.Comments.size(), 2u);
    EXPECT_EQ(parsed.Comments[0].Address, 0x80010000u);
    EXPECT_EQ(parsed.Comments[0].Text, "Sets up the stack;  then calls main  ");
    EXPECT_EQ(parsed.Comments[1].Text, "ends here");
}

} // namespace
} // namespace kelpo
