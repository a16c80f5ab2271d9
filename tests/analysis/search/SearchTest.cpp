// Searching images: each kind of pattern with its edges (a hit at the last byte, across
// FFFFFFFF to 0 inside a range that wraps, a pattern longer than the image, an empty image),
// the order of a search round the image, and a comparison with a plain search over random
// images larger than the chunks the search reads.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/search/FindState.h"
#include "analysis/search/Search.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/decoder/R3000.h"
#include "support/ByteImage.h"
#include "support/MipsWords.h"

namespace kelpo {
namespace {

using testing::ByteImage;
using namespace testing::mips;

// Tests FindInImage over images made by ByteImage, with byte, text, word and instruction patterns
// searched Next or Previous from an address, coming round the image once. Find passes the start
// address as the line address too, which instruction searches use to place their lines. Two plain
// searches give the answers that random images are checked against: PlainFind over bytes, and
// PlainFindInstruction over lines decoded one at a time by TR3000 and AppendAnnotation.
// TFindState, tested last, keeps the latest hit, so the next search starts from it and the view
// can mark it while the window shows it.
constexpr auto Next = TSearchDirection::Next;
constexpr auto Previous = TSearchDirection::Previous;

// A pattern that cannot be read fails the test and yields an empty pattern, so the remaining rows
// still run.
TSearchPattern Bytes(const char* text) {
    const TPatternReading read = ReadBytePattern(text);
    EXPECT_TRUE(read.Pattern) << text << ": " << read.Problem;
    return read.Pattern.value_or(TSearchPattern{});
}

// This helper and the next take the pattern unchecked, so they are only given text that reads.
TSearchPattern Text(const char* text, bool ignoreCase) {
    return *ReadSearchPattern(TSearchKind::Text, text, ignoreCase).Pattern;
}

TSearchPattern Instruction(const char* text) {
    return *ReadSearchPattern(TSearchKind::Instruction, text, false).Pattern;
}

std::optional<std::uint32_t> Find(const TAccess& image, const TSearchPattern& pattern,
                                  std::uint32_t from, TSearchDirection direction,
                                  TDecodingOptions options = {}) {
    // The request is {from, direction, line address, options}; here the line address is the start
    // itself.
    return FindInImage(image, pattern, {from, direction, from, options});
}

TEST(ByteSearch, HitsRoundTheImageOnceInEitherDirection) {
    // Hits of "AB" at 0x1002, 0x1008 and 0x100E of 16 bytes from 0x1000.
    const auto image = ByteImage(0x1000, {0, 0, 0xAB, 0, 0, 0, 0, 0, 0xAB, 0, 0, 0, 0, 0, 0xAB, 0});
    const TSearchPattern ab = Bytes("AB");
    struct Case {
        std::uint32_t From;
        TSearchDirection Direction;
        std::optional<std::uint32_t> Hit;
    };
    // A search returns its start only when nothing else hits: from 0x100E, Next comes round the
    // end to 0x1002. A start outside the image searches the whole image, from its first byte going
    // up or from its last byte going down.
    const Case cases[] = {
        {0x1000, Next, 0x1002},     {0x1002, Next, 0x1008},     {0x1008, Next, 0x100E},
        {0x100E, Next, 0x1002}, // round the end, once
        {0x100F, Next, 0x1002},     {0x1001, Next, 0x1002},     {0x1000, Previous, 0x100E},
        {0x1002, Previous, 0x100E}, // round the start
        {0x1003, Previous, 0x1002}, {0x100E, Previous, 0x1008}, {0x100F, Previous, 0x100E},
        {0x0FFF, Next, 0x1002},     // from before the image: from its first byte on
        {0x0FFF, Previous, 0x100E}, // from before the image going down: from its end
        {0x2000, Next, 0x1002},     {0x2000, Previous, 0x100E},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(*image, ab, c.From, c.Direction), c.Hit)
            << std::hex << c.From << (c.Direction == Next ? " next" : " previous");
}

TEST(ByteSearch, TheOnlyHitIsFoundFromItselfLast) {
    const auto image = ByteImage(0, {1, 2, 3, 4, 5, 6});
    // The sole hit at 3 is found from 3 itself in either direction, because the search visits its
    // start last.
    EXPECT_EQ(Find(*image, Bytes("04 05"), 3, Next), 3u);
    EXPECT_EQ(Find(*image, Bytes("04 05"), 3, Previous), 3u);
    EXPECT_EQ(Find(*image, Bytes("04 06"), 3, Next), std::nullopt);
}

TEST(ByteSearch, Edges) {
    struct Case {
        const char* What;
        std::uint32_t Low;
        std::vector<std::uint8_t> Bytes;
        const char* Pattern;
        std::uint32_t From;
        TSearchDirection Direction;
        std::optional<std::uint32_t> Hit;
    };
    const Case cases[] = {
        {"the last byte", 0x80000000, {1, 2, 3, 4, 5}, "05", 0x80000000, Next, 0x80000004},
        {"a pattern that ends on the last byte",
         0x80000000,
         {1, 2, 3, 4, 5},
         "03 04 05",
         0x80000003,
         Previous,
         0x80000002},
        {"the whole image", 0x80000000, {1, 2, 3}, "01 02 03", 0x80000000, Next, 0x80000000},
        {"across FFFFFFFF to 0 inside a range that wraps",
         0xFFFFFFFC,
         {0, 0, 0xCA, 0xFE, 0xBA, 0xBE, 0, 0},
         "CA FE BA BE",
         0xFFFFFFFC,
         Next,
         0xFFFFFFFE},
        {"the same going down",
         0xFFFFFFFC,
         {0, 0, 0xCA, 0xFE, 0xBA, 0xBE, 0, 0},
         "CA FE BA BE",
         0x00000003,
         Previous,
         0xFFFFFFFE},
        {"never across the image's end to its start",
         0x100,
         {0xBA, 0xBE, 0, 0, 0xCA, 0xFE},
         "CA FE BA BE",
         0x100,
         Next,
         std::nullopt},
        {"nor going down",
         0x100,
         {0xBA, 0xBE, 0, 0, 0xCA, 0xFE},
         "CA FE BA BE",
         0x105,
         Previous,
         std::nullopt},
        {"longer than the image", 0, {1, 2, 3}, "01 02 03 04", 0, Next, std::nullopt},
        {"longer than the image, going down",
         0,
         {1, 2, 3},
         "01 02 03 04",
         0,
         Previous,
         std::nullopt},
        {"an empty image", 0x80000000, {}, "00", 0x80000000, Next, std::nullopt},
        {"an empty image, any byte", 0x80000000, {}, "??", 0x80000000, Previous, std::nullopt},
        {"any byte: the next one", 0, {7, 8, 9}, "??", 1, Next, 2},
        {"any byte round the end", 0, {7, 8, 9}, "?? ??", 1, Next, 0},
        {"?? in the middle", 0, {0x27, 0xBD, 0xFF, 0xE8, 0x27, 0x00, 0xFF}, "27 ?? FF", 0, Next, 4},
    };
    for (const Case& c : cases) {
        const auto image = ByteImage(c.Low, c.Bytes);
        EXPECT_EQ(Find(*image, Bytes(c.Pattern), c.From, c.Direction), c.Hit) << c.What;
    }
}

TEST(TextSearch, WithAndWithoutCase) {
    // Offsets: "Hello" at 3, "WORLD" at 0xA, "hello" at 0x13, "world" at 0x19, and its "d", the
    // last of the 30 bytes, at 0x1D.
    const std::string bytes = "...Hello, WORLD... hello world";
    const auto image = ByteImage(0x80010000, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    struct Case {
        const char* Text;
        bool IgnoreCase;
        std::uint32_t From;
        std::optional<std::uint32_t> Hit;
    };
    const Case cases[] = {
        {"hello", false, 0x80010000, 0x80010013},
        {"hello", true, 0x80010000, 0x80010003},
        {"HELLO", true, 0x80010004, 0x80010013},
        {"world", true, 0x80010000, 0x8001000A},
        {"World", false, 0x80010000, std::nullopt},
        {"d", false, 0x80010000, 0x8001001D}, // the last byte
        {"o, w", true, 0x80010000, 0x80010007},
        {"[", true, 0x80010000, std::nullopt}, // '[' is no letter: no other case
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(*image, Text(c.Text, c.IgnoreCase), c.From, Next), c.Hit)
            << c.Text << (c.IgnoreCase ? " ignoring case" : "");
}

// The search's answer as a plain loop over the positions in the order the search visits
// them.
std::optional<std::uint32_t> PlainFind(const std::vector<std::uint8_t>& bytes, std::uint32_t low,
                                       const TSearchPattern& pattern, std::uint32_t from,
                                       TSearchDirection direction) {
    const std::size_t count = bytes.size();
    const std::size_t length = pattern.Bytes.size();
    // A pattern longer than the image never matches.
    if (length > count) return std::nullopt;
    const auto matches = [&](std::size_t p) {
        // No match may run past the last byte, so none crosses from the image's end to its start.
        if (p + length > count) return false;
        for (std::size_t i = 0; i < length; ++i) {
            if (pattern.Any[i]) continue;
            std::uint8_t a = bytes[p + i], b = pattern.Bytes[i];
            if (pattern.IgnoreCase) {
                // Only A to Z are folded, so a byte such as '[' matches only itself.
                a = static_cast<std::uint8_t>(a >= 'A' && a <= 'Z' ? a + 32 : a);
                b = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            }
            if (a != b) return false;
        }
        return true;
    };
    // The offset is unsigned: a start below low wraps to a large offset and counts as outside the
    // image, like a start at or past the end.
    const std::uint32_t offset = from - low;
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t p = 0;
        // Outside the image, every position is visited, from the first going up or from the last
        // going down. Inside, the visit begins one past the start and ends on the start itself.
        if (offset >= count)
            p = direction == Next ? step - 1 : count - step;
        else
            p = direction == Next ? (offset + step) % count : (offset + count - step) % count;
        if (matches(p)) return low + static_cast<std::uint32_t>(p);
    }
    return std::nullopt;
}

TEST(ByteSearch, AgreesWithAPlainSearchOverRandomImages) {
    std::mt19937 random(20261214);
    // Sizes run from one byte up, two of them just around 64 KiB, and the largest is 200 000
    // bytes, so hits fall at both ends of each image.
    const std::size_t sizes[] = {1, 2, 7, 64 * 1024 - 1, 64 * 1024 + 3, 200'000};
    for (const std::size_t size : sizes) {
        // Few byte values, so that patterns match now and then, also across chunk borders.
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>("abAB\0"[random() % 5]);
        // With low at 0xFFFF0000, the two largest images run past 0xFFFFFFFF to 0.
        const std::uint32_t low = random() % 2 ? 0xFFFF0000u : 0x80000000u;
        const auto image = ByteImage(low, bytes);
        for (int round = 0; round < 40; ++round) {
            TSearchPattern pattern;
            // A third of the rounds search text, and half of those ignore case. Only byte patterns
            // get wildcards, at about one position in five.
            pattern.Kind = round % 3 == 0 ? TSearchKind::Text : TSearchKind::Bytes;
            pattern.IgnoreCase = pattern.Kind == TSearchKind::Text && round % 2 == 0;
            // Patterns are one to nine bytes over large images and one to three over small ones,
            // which lets them outgrow images of one or two bytes.
            const std::size_t length = 1 + random() % (size > 1000 ? 9 : 3);
            for (std::size_t i = 0; i < length; ++i) {
                pattern.Bytes.push_back(static_cast<std::uint8_t>("abAB\0"[random() % 5]));
                pattern.Any.push_back(pattern.Kind == TSearchKind::Bytes && random() % 5 == 0);
            }
            // random() % (size + 2) - 1 gives a start from low - 1 to low + size, one place
            // outside the image at each end.
            const std::uint32_t from = low + static_cast<std::uint32_t>(random() % (size + 2)) - 1;
            const TSearchDirection direction = round % 2 ? Next : Previous;
            EXPECT_EQ(Find(*image, pattern, from, direction),
                      PlainFind(bytes, low, pattern, from, direction))
                << "size " << size << ", round " << round;
        }
    }
}

// A small hand-assembled program from 0x80010000, with a name for printf.
class InstructionSearch : public ::testing::Test {
protected:
    static constexpr std::uint32_t Low = 0x80010000;
    InstructionSearch()
        : Image(ByteImage(Low, WordBytes({
                                   Addiu(sp, sp, 0xFFE8), // 80010000
                                   Sw(ra, 0x10, sp),      // 80010004
                                   Jal(0x80012340),       // 80010008
                                   Nop,                   // 8001000C
                                   Lui(a0, 0x8001),       // 80010010
                                   Addiu(a0, a0, 0x24),   // 80010014: pair 0x80010024
                                   Lw(ra, 0x10, sp),      // 80010018
                                   Jal(0x80012340),       // 8001001C
                               }))) {
        // Names for the JAL target and for the pair's address; lines show them only with the Names
        // and Pairs options on.
        Image->Symbols.Add(0x80012340, "printf", "");
        Image->Symbols.Add(0x80010024, "message", "");
    }
    std::unique_ptr<testing::TFakeImage> Image;
};

TEST_F(InstructionSearch, PiecesOfLinesAsShownInAnyCase) {
    const TDecodingOptions none;
    // psx turns every decoding option on; none gives bare lines, which show no names or pair
    // notes.
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    struct Case {
        const char* Text;
        std::uint32_t From;
        TSearchDirection Direction;
        TDecodingOptions Options;
        std::optional<std::uint32_t> Hit;
    };
    // Texts are matched case-free against whole lines, annotation included, so "; 0x80010024
    // <message>" is found on the ADDIU completing the pair, while "0x80010024" appears on no bare
    // line. From 0x80010009, inside the first JAL's word, Next starts at the following line.
    const Case cases[] = {
        {"jal 0x80012340", Low, Next, none, 0x80010008},
        {"JAL 0X80012340", 0x80010008, Next, none, 0x8001001C},
        {"jal 0x80012340", 0x8001001C, Next, none, 0x80010008},     // round the end
        {"jal 0x80012340", 0x80010008, Previous, none, 0x8001001C}, // round the start
        {"sw ra,", Low, Next, none, 0x80010004},
        {"ra, 0x0010(sp)", 0x80010004, Next, none, 0x80010018},
        {"<printf>", Low, Next, none, std::nullopt}, // names only with the option
        {"<printf>", Low, Next, psx, 0x80010008},
        {"; 0x80010024 <message>", Low, Next, psx, 0x80010014},
        {"0x80010024", Low, Next, none, std::nullopt},
        {"noop", Low, Previous, none, 0x8001000C},
        {"jal 0x80012340", 0x80010009, Next, none, 0x8001001C}, // from inside a word
    };
    for (const Case& c : cases) {
        // The line address Low puts the lines on the program's words.
        EXPECT_EQ(FindInImage(*Image, Instruction(c.Text), {c.From, c.Direction, Low, c.Options}),
                  c.Hit)
            << c.Text << " from " << std::hex << c.From;
    }
}

TEST_F(InstructionSearch, LinesAtTheViewsAlignmentOffset) {
    // A JAL two bytes into the image: a view at offset 2 shows it, one at offset 0 does not.
    std::vector<std::uint8_t> bytes{0, 0};
    // The JAL takes bytes 2 to 5, so lines at offset 2 start at Low + 2, + 6, + 0xA and + 0xE.
    const std::vector<std::uint8_t> jal = WordBytes({Jal(0x80012340)});
    bytes.insert(bytes.end(), jal.begin(), jal.end());
    bytes.resize(16);
    const auto image = ByteImage(Low, bytes);
    const std::uint32_t aligned2 = Low + 2;
    EXPECT_EQ(FindInImage(*image, Instruction("jal 0x80012340"), {Low, Next, aligned2, {}}),
              aligned2);
    // With lines on the words from Low, the JAL's bytes are split across two lines, and no line
    // shows a jal.
    EXPECT_EQ(FindInImage(*image, Instruction("jal"), {Low, Next, Low, {}}), std::nullopt);
    // Going down from the first line at offset 2 comes round to the last one, 0x8001000E,
    // which starts two bytes below HighAddress.
    TSearchPattern everyLine;
    // A pattern with empty text matches every line, so these searches just step to the
    // neighbouring line.
    everyLine.Kind = TSearchKind::Instruction;
    EXPECT_EQ(FindInImage(*image, everyLine, {aligned2, Previous, aligned2, {}}), Low + 0xEu);
    EXPECT_EQ(FindInImage(*image, everyLine, {Low + 0xE, Next, aligned2, {}}), aligned2);
}

TEST_F(InstructionSearch, EdgesOfTheImage) {
    // The last word; an image of no words; a range that wraps.
    EXPECT_EQ(FindInImage(*Image, Instruction("jal"), {0x80010018, Next, Low, {}}), 0x8001001Cu);
    const auto empty = ByteImage(0x80000000, {});
    EXPECT_EQ(FindInImage(*empty, Instruction("noop"), {0x80000000, Next, 0x80000000, {}}),
              std::nullopt);
    const auto three = ByteImage(0x80000000, {0, 0, 0});
    EXPECT_EQ(FindInImage(*three, Instruction("noop"), {0x80000000, Next, 0x80000000, {}}),
              0x80000000u); // a word that starts below HighAddress, its last byte past it
    // Four words from 0xFFFFFFF8 put lines at 0xFFFFFFF8, 0xFFFFFFFC, 0 and 4, with the JAL at 0.
    // Going down from 0xFFFFFFF8 comes round through 4 to it.
    const auto wrapped = ByteImage(0xFFFFFFF8, WordBytes({Nop, Nop, Jal(0x80000000), Nop}));
    EXPECT_EQ(FindInImage(*wrapped, Instruction("jal"), {0xFFFFFFF8, Next, 0xFFFFFFF8, {}}), 0u);
    EXPECT_EQ(FindInImage(*wrapped, Instruction("jal"), {0xFFFFFFF8, Previous, 0xFFFFFFF8, {}}),
              0u);
}

// Lines one at a time, as a fresh annotation of each sees them.
std::optional<std::uint32_t> PlainFindInstruction(const TAccess& image, const std::string& text,
                                                  std::uint32_t from, TSearchDirection direction,
                                                  const TDecodingOptions& options) {
    // The span is taken unsigned, so a range across 0xFFFFFFFF still has its true size.
    const std::uint32_t count = image.HighAddress - image.LowAddress;
    // Rounded up, so a partial last word is a line too.
    const std::uint32_t words = (count + 3) / 4;
    // The start's line comes from plain division from LowAddress; the random test starts only on
    // word boundaries.
    const std::uint32_t current = (from - image.LowAddress) / 4;
    TR3000 decoder;
    decoder.Options = options;
    for (std::uint32_t step = 1; step <= words; ++step) {
        // As in PlainFind, the visit starts one line past the start and ends on the start's own
        // line.
        const std::uint32_t index =
            direction == Next ? (current + step) % words : (current + words - step) % words;
        const std::uint32_t address = image.LowAddress + 4 * index;
        decoder.InstrAddress = address;
        decoder.InstrWord = 0;
        // Bytes are assembled into the word lowest first.
        for (std::uint32_t i = 0; i < 4; ++i)
            decoder.InstrWord |= static_cast<std::uint32_t>(image.ReadByte(address + i)) << (8 * i);
        decoder.Decode();
        std::string line = decoder.DecodedText;
        AppendAnnotation(line, image, decoder, options);
        // The whole line is lower-cased before the substring test, so the search text must be
        // lower case, as every text here is.
        for (char& c : line)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (line.find(text) != std::string::npos) return address;
    }
    return std::nullopt;
}

TEST(InstructionSearchRandom, AgreesWithLinesDecodedOneByOne) {
    std::mt19937 random(77);
    // Words from a few kinds, so that pairs, names and branches turn up.
    const std::uint32_t kinds[] = {
        Lui(a0, 0x8001),      Addiu(a0, a0, 0x10), Lw(v0, 0x20, a0), Jal(0x80010010), Nop,
        Beq(a0, zr, 0, 0x40), Sw(ra, 0x10, sp)};
    std::vector<std::uint32_t> words(10'000);
    for (auto& word : words)
        word = kinds[random() % std::size(kinds)];
    const auto image = ByteImage(0x80010000, WordBytes(words));
    image->Symbols.Add(0x80010010, "entry", "");
    // Texts range from plain mnemonics to pair notes and names that only the psx options show.
    const char* texts[] = {"lw v0, 0x0020(a0)  ; 0x80010030",
                           "<entry>",
                           "jal",
                           "0x8001",
                           "beq a0, zr",
                           "; 0x80010010 <entry>"};
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    for (int round = 0; round < 30; ++round) {
        const std::string text = texts[random() % std::size(texts)];
        // Starts fall on word boundaries, matching PlainFindInstruction's division.
        const std::uint32_t from =
            0x80010000 + 4 * static_cast<std::uint32_t>(random() % words.size());
        const TSearchDirection direction = round % 2 ? Next : Previous;
        // Two rounds in three decode with every option on, the rest with none.
        const TDecodingOptions options = round % 3 ? psx : TDecodingOptions{};
        EXPECT_EQ(
            FindInImage(*image, Instruction(text.c_str()), {from, direction, 0x80010000, options}),
            PlainFindInstruction(*image, text, from, direction, options))
            << text << " from " << std::hex << from;
    }
}

// A word is matched little-endian at every byte, its "?" digits matching any.
TEST(WordSearch, AtEveryByteWithWildDigits) {
    // The prologue word 27BDFFE8 at 0x1001 (odd), and 27BDFF18 at 0x1008.
    const auto image =
        ByteImage(0x1000, {0, 0xE8, 0xFF, 0xBD, 0x27, 0, 0, 0, 0x18, 0xFF, 0xBD, 0x27, 0});
    const auto word = [](const char* text) {
        return *ReadSearchPattern(TSearchKind::Word, text, false).Pattern;
    };
    // From before the image, the search starts at its first byte and finds the word at the odd
    // address 0x1001.
    EXPECT_EQ(Find(*image, word("27BDFFE8"), 0x0FFF, Next), 0x1001u);
    EXPECT_EQ(Find(*image, word("27BDFF??"), 0x1001, Next), 0x1008u);
    EXPECT_EQ(Find(*image, word("27BDFF?8"), 0x1001, Next), 0x1008u);
    // From 0x1008 the search comes round to 0x1001, whose E8 also ends in 8.
    EXPECT_EQ(Find(*image, word("27BDFF?8"), 0x1008, Next), 0x1001u);
    // Neither word's low byte begins with 2.
    EXPECT_EQ(Find(*image, word("27BDFF2?"), 0x1000, Next), std::nullopt);
    // The bytes in the word column's order are another pattern altogether.
    EXPECT_EQ(Find(*image, Bytes("27 BD FF E8"), 0x1000, Next), std::nullopt);
}

TEST(FindState, NextSearchesStartAtTheHitWhileTheWindowShowsIt) {
    TFindState state;
    // Before any pattern is started, From gives back the window's place.
    EXPECT_EQ(state.From(0x100), 0x100u);
    state.Start(*ReadBytePattern("00").Pattern);
    // Found takes the hit and the place where the window shows it.
    state.Found(0x102, 0x100); // a hit at 102 shown at the word from 100
    EXPECT_EQ(state.From(0x100), 0x102u);
    // Once the window stands elsewhere, the hit no longer counts and the search starts from the
    // window.
    EXPECT_EQ(state.From(0x104), 0x104u); // moved on since
    state.Start(*ReadBytePattern("01").Pattern);
    EXPECT_EQ(state.From(0x100), 0x100u); // a new pattern starts from the window's place
}

TEST(FindState, TheHitIsMarkedWhileTheWindowShowsIt) {
    TFindState state;
    EXPECT_EQ(state.Mark(0x100), std::nullopt);
    state.Start(*ReadBytePattern("00 ?? 01").Pattern);
    // A three-byte hit at 0xFFFFFFFE wraps, covering 0xFFFFFFFE, 0xFFFFFFFF and 0.
    state.Found(0xFFFFFFFE, 0xFFFFFFFC);
    const std::optional<TFindState::THitMark> mark = state.Mark(0xFFFFFFFC);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->Count, 3u);
    EXPECT_TRUE(mark->Holds(0xFFFFFFFE) && mark->Holds(0xFFFFFFFF) && mark->Holds(0));
    EXPECT_FALSE(mark->Holds(1) || mark->Holds(0xFFFFFFFD));
    EXPECT_EQ(state.Mark(0), std::nullopt); // elsewhere
    // Follow tells the state where the window went; staying at the shown place keeps the mark.
    state.Follow(0xFFFFFFFC);
    EXPECT_TRUE(state.Mark(0xFFFFFFFC));
    state.Follow(0); // moved on: the hit is forgotten, also when the window comes back
    EXPECT_EQ(state.Mark(0xFFFFFFFC), std::nullopt);
    EXPECT_EQ(state.From(0xFFFFFFFC), 0xFFFFFFFCu);
    state.Start(*ReadSearchPattern(TSearchKind::Instruction, "nop", false).Pattern);
    state.Found(0x200, 0x200);
    // An instruction hit is marked as a whole word of four bytes.
    EXPECT_EQ(state.Mark(0x200)->Count, 4u);
}

} // namespace
} // namespace kelpo
