// The table of words GNU as gives back, asked of the real assembler: every row's words
// with random and extreme operands assemble to themselves from the text the table writes,
// and every bit a row's mask holds beyond its operands is one as would not give back.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "analysis/gas/GasTable.h"
#include "analysis/gas/GasWriter.h"
#include "image/kinds/AcMemory.h"
#include "support/GasRebuild.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

constexpr std::uint32_t Base = 0x80010000;

// The rebuild commands and directives of the writer, then one line per word.
std::string AssemblyOf(const std::vector<std::uint32_t>& words,
                       const std::vector<const gas::TRow*>& rows) {
    TAcMemory empty;
    empty.LowAddress = Base;
    empty.HighAddress = Base - 1;
    std::string text = GasAssemblyText(empty);
    char line[256];
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t length = gas::WriteInstruction(
            *rows[i], words[i], Base + 4 * static_cast<std::uint32_t>(i), {}, line);
        text += '\t';
        text.append(line, length);
        text += '\n';
    }
    return text;
}

std::vector<std::uint32_t> WordsOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                   static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    return words;
}

class GasTable : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::HaveMipselBinutils()) GTEST_SKIP() << "binutils-mipsel-linux-gnu missing";
    }
};

TEST_F(GasTable, EveryRowGivesItsWordsBack) {
    std::mt19937 random(24);
    std::vector<std::uint32_t> words;
    std::vector<const gas::TRow*> rows;
    for (std::size_t r = 0; r < gas::RowCount(); ++r) {
        const gas::TRow& row = gas::RowAt(r);
        const std::uint32_t free = ~row.Mask;
        std::vector<std::uint32_t> operands = {0, free, free & 0x55555555U, free & 0xAAAAAAAAU};
        for (int n = 0; n < 60; ++n)
            operands.push_back(random() & free);
        for (const std::uint32_t bits : operands) {
            const std::uint32_t word = row.Match | bits;
            if (gas::RowOf(word) == nullptr) continue; // refused; see below
            EXPECT_EQ(gas::RowOf(word), &row) << std::hex << word;
            words.push_back(word);
            rows.push_back(&row);
        }
    }
    // And words from anywhere that some row takes.
    for (int n = 0; n < 200000 && words.size() < 40000; ++n) {
        const std::uint32_t word = static_cast<std::uint32_t>(random());
        if (const gas::TRow* row = gas::RowOf(word)) {
            words.push_back(word);
            rows.push_back(row);
        }
    }
    const testing::TRebuild rebuild = testing::RunRebuild(AssemblyOf(words, rows));
    ASSERT_TRUE(rebuild.Built()) << rebuild.Error.substr(0, 2000);
    const std::vector<std::uint32_t> built = WordsOf(rebuild.Bytes);
    ASSERT_EQ(built.size(), words.size());
    int wrong = 0;
    for (std::size_t i = 0; i < words.size() && wrong < 20; ++i)
        if (built[i] != words[i]) {
            ++wrong;
            ADD_FAILURE() << rows[i]->Mnemonic << ": " << std::hex << words[i] << " came back as "
                          << built[i];
        }
}

// Words no row takes, written as objdump reads them and assembled again: none may come
// back whole, or the table would write as .word a word that as can give back. The words
// are each row's with one bit of its mask flipped, and random words.
TEST_F(GasTable, NoWordOutsideTheRowsComesBackFromItsDisassembly) {
    std::mt19937 random(13);
    std::vector<std::uint32_t> words;
    for (std::size_t r = 0; r < gas::RowCount(); ++r)
        for (int bit = 0; bit < 32; ++bit) {
            const gas::TRow& row = gas::RowAt(r);
            const std::uint32_t flipped = (row.Match | (random() & ~row.Mask)) ^ (1U << bit);
            if ((row.Mask >> bit & 1U) != 0 && gas::RowOf(flipped) == nullptr)
                words.push_back(flipped);
        }
    while (words.size() < 30000)
        if (const auto word = static_cast<std::uint32_t>(random()); gas::RowOf(word) == nullptr)
            words.push_back(word);
    // Words the rows take, through the same path, so that the check cannot pass for
    // lack of texts: each of them must come back. Not branches: objdump writes a target
    // below address 0 cut to 16 bits.
    const std::size_t rejected = words.size();
    while (words.size() < rejected + 3000) {
        const auto word = static_cast<std::uint32_t>(random());
        const gas::TRow* row = gas::RowOf(word);
        if (row != nullptr && row->Shape != gas::TShape::Branch) words.push_back(word);
    }

    testing::TTempDir dir;
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : words)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
    const std::string bin = dir.Write("words.bin", bytes);
    const std::string listing = (dir.Path() / "words.txt").string();
    std::string objdump = "mipsel-linux-gnu-objdump -D -b binary -m mips:3000 -EL -M "
                          "no-aliases,reg-names=numeric ";
    objdump += bin;
    objdump += " > ";
    objdump += listing;
    ASSERT_EQ(std::system(objdump.c_str()), 0);
    // "   1c:\t4d0a1234 \tmnemonic\toperands": the text after the second tab, by offset.
    std::vector<std::string> texts(words.size());
    std::istringstream lines(testing::ReadFile(listing));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(":\t");
        const std::size_t text = line.find('\t', colon + 2);
        if (colon == std::string::npos || text == std::string::npos) continue;
        const std::size_t offset = std::stoul(line.substr(0, colon), nullptr, 16);
        if (offset % 4 != 0 || offset / 4 >= words.size()) continue;
        const std::string instruction = line.substr(text + 1);
        if (!instruction.starts_with(".word") && !instruction.starts_with("0x"))
            texts[offset / 4] = instruction;
    }
    // Assembled at address 0, where objdump's targets are; a text as refuses is dropped
    // and the rest assembled again.
    TAcMemory empty;
    empty.LowAddress = 0;
    empty.HighAddress = 0xFFFFFFFFU;
    const std::string header = GasAssemblyText(empty);
    const std::size_t headerLines =
        static_cast<std::size_t>(std::count(header.begin(), header.end(), '\n'));
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!texts[i].empty()) kept.push_back(i);
    for (int round = 0; round < 4; ++round) {
        std::string text = header;
        for (const std::size_t i : kept) {
            text += '\t';
            text += texts[i];
            text += '\n';
        }
        const testing::TRebuild rebuild = testing::RunRebuild(text);
        if (!rebuild.Built()) {
            std::set<std::size_t> refused;
            std::istringstream errors(rebuild.Error);
            for (std::string line; std::getline(errors, line);)
                if (line.starts_with("out.s:") && line.find("Error") != std::string::npos)
                    refused.insert(std::stoul(line.substr(6)) - headerLines - 1);
            ASSERT_FALSE(refused.empty()) << rebuild.Error.substr(0, 2000);
            std::vector<std::size_t> left;
            for (std::size_t n = 0; n < kept.size(); ++n)
                if (refused.count(n) == 0) left.push_back(kept[n]);
            kept = std::move(left);
            continue;
        }
        const std::vector<std::uint32_t> built = WordsOf(rebuild.Bytes);
        ASSERT_EQ(built.size(), kept.size());
        std::size_t wrong = 0, taken = 0;
        for (std::size_t n = 0; n < kept.size() && wrong < 20; ++n) {
            const bool back = built[n] == words[kept[n]];
            if (kept[n] >= rejected) {
                ++taken;
                if (!back) ++wrong;
                EXPECT_TRUE(back) << std::hex << words[kept[n]] << " (" << texts[kept[n]] << ")";
            } else if (back) {
                ++wrong;
                ADD_FAILURE() << std::hex << words[kept[n]] << " (" << texts[kept[n]]
                              << ") comes back, yet no row takes it";
            }
        }
        EXPECT_EQ(taken, 3000u);
        return;
    }
    FAIL() << "as kept refusing lines";
}

// The words the table refuses although they match a row: as rejects their text.
TEST_F(GasTable, RefusedWordsAreRejectedByTheAssembler) {
    const struct {
        std::uint32_t Word;
        std::uint32_t Without; // the same row's word that it takes
    } cases[] = {
        {0x01000009U | 8U << 11, 0x01000009U | 31U << 11}, // jalr $t0, $t0
        {0x07F00000U, 0x04900000U},                        // bltzal $ra
        {0x07F10000U, 0x04910000U},                        // bgezal $ra
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.Word);
        EXPECT_EQ(gas::RowOf(c.Word), nullptr);
        const gas::TRow* row = gas::RowOf(c.Without);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(testing::RunRebuild(AssemblyOf({c.Word}, {row})).Built());
        EXPECT_TRUE(testing::RunRebuild(AssemblyOf({c.Without}, {row})).Built());
    }
}

} // namespace
} // namespace kelpo
