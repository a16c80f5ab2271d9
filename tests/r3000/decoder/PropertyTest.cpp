// Properties that hold for every word, checked over a broad sample of the 2^32 words.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "WordSample.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every number in the text: "0x" and upper-case digits, or "-" and four of them.
::testing::AssertionResult NumbersAreUpperHex(const std::string& text) {
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
        std::size_t end = at + 2;
        while (end < text.size() && text[end] != ',' && text[end] != '(' && text[end] != ' ') {
            if (!IsUpperHexDigit(text[end])) {
                return ::testing::AssertionFailure() << "bad digit in '" << text << "'";
            }
            ++end;
        }
        if (end == at + 2) return ::testing::AssertionFailure() << "no digits in '" << text << "'";
    }
    if (const std::size_t minus = text.find('-'); minus != std::string::npos) {
        if (minus + 5 > text.size() || text[minus + 5] != '(') {
            return ::testing::AssertionFailure() << "bad offset in '" << text << "'";
        }
        for (std::size_t digit = minus + 1; digit < minus + 5; ++digit) {
            if (!IsUpperHexDigit(text[digit])) {
                return ::testing::AssertionFailure() << "bad offset digit in '" << text << "'";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A mnemonic in capitals and digits, then nothing or one space and operands joined by ", ".
::testing::AssertionResult IsLaidOut(const std::string& text) {
    if (text == "System Call" || text == "Unknown Opcode") return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < text.size() && (IsUpper(text[at]) || (at > 0 && IsDigit(text[at]))))
        ++at;
    if (at == 0) return ::testing::AssertionFailure() << "no mnemonic in '" << text << "'";
    if (at == text.size()) return ::testing::AssertionSuccess();
    if (text[at] != ' ' || at + 1 == text.size()) {
        return ::testing::AssertionFailure() << "no operands after the space in '" << text << "'";
    }
    const std::string operands = text.substr(at + 1);
    for (std::size_t space = operands.find(' '); space != std::string::npos;
         space = operands.find(' ', space + 1)) {
        if (space == 0 || operands[space - 1] != ',' || space + 1 == operands.size() ||
            operands[space + 1] == ' ') {
            return ::testing::AssertionFailure() << "stray space in '" << text << "'";
        }
    }
    if (operands.find(",,") != std::string::npos || operands.back() == ',') {
        return ::testing::AssertionFailure() << "empty operand in '" << text << "'";
    }
    return ::testing::AssertionSuccess();
}

bool IsPaletteColor(std::uint32_t color) {
    for (std::uint32_t known : {TR3000::White, TR3000::Black, TR3000::Red, TR3000::Purple,
                                TR3000::Green, TR3000::Yellow, TR3000::Blue, TR3000::Navy}) {
        if (color == known) return true;
    }
    return false;
}

TEST(PropertyTest, EveryWordGivesAWellFormedLine) {
    std::vector<std::uint32_t> words = testing::CoverageWords(64, 7);
    std::mt19937 random(11);
    for (int count = 0; count < 200000; ++count)
        words.push_back(random());

    TR3000 reused;
    std::uint32_t address = 0xFFFF0000;
    unsigned failures = 0;
    for (std::uint32_t word : words) {
        // Addresses run across the wrap from 0xFFFFFFFC to 0.
        address += 4;
        const std::uint32_t marker = ~address;
        reused.Target = marker;
        reused.InstrAddress = address;
        reused.InstrWord = word;
        reused.Decode();

        TR3000 fresh;
        fresh.InstrAddress = address;
        fresh.InstrWord = word;
        fresh.Decode();

        const std::string& text = reused.DecodedText;
        SCOPED_TRACE(::testing::Message() << std::hex << "word 0x" << word << " at 0x" << address
                                          << ": '" << text << "'");
        bool ok = true;
        ok &= !text.empty() && text.back() != ' ' && text.front() != ' ';
        ok &= bool(NumbersAreUpperHex(text)) && bool(IsLaidOut(text));
        ok &= IsPaletteColor(reused.TextColor);
        ok &= (text == "Unknown Opcode") == (reused.TextColor == TR3000::White);
        // A reused instance reads each word as a new one does.
        ok &= fresh.DecodedText == text && fresh.TextColor == reused.TextColor &&
              fresh.HasTarget == reused.HasTarget;
        if (reused.HasTarget) {
            const std::size_t link = text.find("0x");
            ok &= link != std::string::npos &&
                  text.substr(link) == TR3000::FormatTarget(reused.Target) &&
                  fresh.Target == reused.Target;
        } else {
            ok &= reused.Target == marker;
        }
        if (!ok) {
            EXPECT_TRUE(NumbersAreUpperHex(text));
            EXPECT_TRUE(IsLaidOut(text));
            ADD_FAILURE() << "colour 0x" << std::hex << reused.TextColor << ", target "
                          << reused.HasTarget << " 0x" << reused.Target << ", fresh '"
                          << fresh.DecodedText << "'";
            if (++failures == 20) break;
        }
    }
}

// A listing has the text written straight into its output: the same text as Decode's, never
// a byte beyond the room it is given (the room is exactly that large, on the heap, so that
// the address sanitizer sees any write past it), with and without the gte option.
TEST(PropertyTest, TextWrittenInPlaceIsDecodedTextAndStaysInItsRoom) {
    std::vector<std::uint32_t> words = testing::CoverageWords(64, 7);
    std::mt19937 random(12);
    for (int count = 0; count < 100000; ++count)
        words.push_back(random());
    const auto room = std::make_unique<char[]>(TTextBuilder::Whole);
    for (const bool gte : {false, true}) {
        TR3000 inPlace;
        TR3000 whole;
        inPlace.Options.Gte = whole.Options.Gte = gte;
        std::uint32_t address = 0xFFFF0000;
        for (const std::uint32_t word : words) {
            address += 4;
            inPlace.InstrAddress = whole.InstrAddress = address;
            inPlace.InstrWord = whole.InstrWord = word;
            whole.Decode();
            inPlace.DecodeInto(room.get());
            ASSERT_EQ(inPlace.Text(), whole.DecodedText) << std::hex << word << " gte " << gte;
            ASSERT_EQ(inPlace.Text().data(), room.get());
            ASSERT_EQ(inPlace.TextColor, whole.TextColor);
            ASSERT_EQ(inPlace.HasTarget, whole.HasTarget);
            if (whole.HasTarget) {
                ASSERT_EQ(inPlace.Target, whole.Target);
                ASSERT_EQ(inPlace.TargetStart, whole.TargetStart);
            }
        }
        // A copy of a decoder holds its text in its own buffer.
        inPlace.DecodeInto(room.get());
        const TR3000 copy = inPlace;
        const std::string copied(inPlace.Text());
        std::memset(room.get(), '#', TTextBuilder::Whole);
        EXPECT_EQ(copy.Text(), copied);
        // Once it lets go of the room, the decoder never reads it again: the room may be
        // freed (the sanitizer sees any read of it), and the decoder copied and used on.
        auto freed = std::make_unique<char[]>(TTextBuilder::Whole);
        inPlace.DecodeInto(freed.get());
        inPlace.ReleaseText();
        freed.reset();
        EXPECT_TRUE(inPlace.Text().empty());
        const TR3000 later = inPlace;
        EXPECT_TRUE(later.Text().empty());
        inPlace.Decode();
        EXPECT_EQ(inPlace.Text(), inPlace.DecodedText);
    }
}

} // namespace
} // namespace kelpo
