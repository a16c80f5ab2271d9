// The history rules: sequences of moves, each followed by the place the window stands at
// and whether Back and Forward have anywhere to go.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/navigation/History.h"

namespace kelpo {
namespace {

// Replays scripted moves against THistory and checks, after each one, the window's place and the
// answers of CanGoBack and CanGoForward. Jump tells the history where the window was and where it
// goes. Scroll changes only the test's own place, so the history learns of it only when Back or
// Forward is handed the current place; these two return where to go, or nothing. A second test
// jumps 300 times to show that only THistory::MaxPlaces places are kept, and that all of them can
// be walked back and forward.
enum class TMove { Jump, Scroll, Back, Forward };

struct TStep {
    TMove Move;
    std::uint32_t To; // Jump and Scroll: where to; Back and Forward: ignored
    // The place expected after the step. CanBack and CanForward are the history's expected answers
    // at that moment.
    std::uint32_t Expected;
    bool CanBack;
    bool CanForward;
};

struct TSequence {
    const char* Name;
    // Where the window stands before the first step.
    std::uint32_t Start;
    std::vector<TStep> Steps;
};

constexpr std::uint32_t A = 0x80010000, B = 0x80020000, C = 0x80030000, D = 0x80040000;

// Where the window is after each step: a jump goes through the history, a scroll does not,
// Back and Forward go where it says (or stay where there is nowhere to go).
void Replay(const TSequence& sequence) {
    THistory history;
    std::uint32_t place = sequence.Start;
    int index = 0;
    for (const TStep& step : sequence.Steps) {
        switch (step.Move) {
        case TMove::Jump:
            // The place jumped from goes to the history together with the target. A jump to where
            // the window already is records nothing, as one row shows.
            history.Jump(place, step.To);
            place = step.To;
            break;
        case TMove::Scroll:
            place = step.To;
            break;
        case TMove::Back:
            // The current place is handed over so that a later Forward can come back to it, even
            // after a scroll. With no destination the window stays where it is.
            if (const auto to = history.Back(place)) place = *to;
            break;
        case TMove::Forward:
            if (const auto to = history.Forward(place)) place = *to;
            break;
        }
        EXPECT_EQ(place, step.Expected)
            << sequence.Name << ", step " << index << std::hex << ": at " << place;
        EXPECT_EQ(history.CanGoBack(), step.CanBack) << sequence.Name << ", step " << index;
        EXPECT_EQ(history.CanGoForward(), step.CanForward) << sequence.Name << ", step " << index;
        ++index;
    }
}

TEST(History, MoveSequencesEndAtTheExpectedPlaces) {
    using enum TMove;
    // Some rows rest on places being kept exactly. A place equal to the last one kept is kept only
    // once, so after B, a scroll to A and a jump to C, two Backs both stop at A. A + 1 and B + 3
    // come back with their odd offsets.
    const TSequence sequences[] = {
        {"nothing to go to", A, {{Back, 0, A, false, false}, {Forward, 0, A, false, false}}},
        {"back and forward over one jump",
         A,
         {{Jump, B, B, true, false}, {Back, 0, A, false, true}, {Forward, 0, B, true, false}}},
        {"two jumps, back past the first and forward past the last",
         A,
         {{Jump, B, B, true, false},
          {Jump, C, C, true, false},
          {Back, 0, B, true, true},
          {Back, 0, A, false, true},
          {Back, 0, A, false, true},
          {Forward, 0, B, true, true},
          {Forward, 0, C, true, false},
          {Forward, 0, C, true, false}}},
        {"back from a place scrolled to since: forward returns to it, not to the jump's end",
         A,
         {{Jump, B, B, true, false},
          {Scroll, B + 0x40, B + 0x40, true, false},
          {Back, 0, A, false, true},
          {Forward, 0, B + 0x40, true, false}}},
        {"forward from a place scrolled to since: back returns to it",
         A,
         {{Jump, B, B, true, false},
          {Back, 0, A, false, true},
          {Scroll, A + 8, A + 8, false, true},
          {Forward, 0, B, true, false},
          {Back, 0, A + 8, false, true}}},
        {"a jump after a back drops the forward part",
         A,
         {{Jump, B, B, true, false},
          {Jump, C, C, true, false},
          {Back, 0, B, true, true},
          {Jump, D, D, true, false},
          {Forward, 0, D, true, false},
          {Back, 0, B, true, true},
          {Back, 0, A, false, true}}},
        {"a jump that stays where it is records nothing", A, {{Jump, A, A, false, false}}},
        {"a place kept once where it is the last one kept already",
         A,
         {{Jump, B, B, true, false},
          {Scroll, A, A, true, false},
          {Jump, C, C, true, false},
          {Back, 0, A, false, true},
          {Back, 0, A, false, true}}},
        {"scrolled back onto the place behind: back goes there all the same",
         A,
         {{Jump, B, B, true, false},
          {Scroll, A, A, true, false},
          {Back, 0, A, false, true},
          {Forward, 0, A, true, false}}},
        {"the alignment offset comes back with the address",
         A + 1,
         {{Jump, B + 3, B + 3, true, false},
          {Back, 0, A + 1, false, true},
          {Forward, 0, B + 3, true, false}}},
        {"addresses across the end of the address space",
         0xFFFFFFFC,
         {{Jump, 0x10, 0x10, true, false}, {Back, 0, 0xFFFFFFFC, false, true}}},
    };
    for (const TSequence& sequence : sequences)
        Replay(sequence);
}

TEST(History, KeepsTheLatest256Places) {
    THistory history;
    std::uint32_t place = 0;
    for (std::uint32_t i = 1; i <= 300; ++i) {
        // Each jump records the place it leaves, 0, 4, ..., 1196: 300 places, of which the oldest
        // are dropped once MaxPlaces are kept.
        history.Jump(place, i * 4);
        place = i * 4;
    }
    EXPECT_EQ(history.Count(), THistory::MaxPlaces);
    // Back 256 times: to the places jumped from, latest first; the oldest 44 are gone.
    for (std::uint32_t i = 299; i >= 44; --i) {
        const auto back = history.Back(place);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(*back, i * 4);
        place = *back;
    }
    EXPECT_FALSE(history.Back(place));
    // Going back moves within the kept places without dropping any, so the count is unchanged.
    EXPECT_EQ(history.Count(), THistory::MaxPlaces);
    // And forward all the way again.
    for (std::uint32_t i = 45; i <= 300; ++i) {
        // Forward from 45 to 300 retraces the 256 steps and ends at 1200, the last jump's target.
        const auto forward = history.Forward(place);
        ASSERT_TRUE(forward) << i;
        EXPECT_EQ(*forward, i * 4);
        place = *forward;
    }
    // At the latest place there is nothing ahead.
    EXPECT_FALSE(history.Forward(place));
}

} // namespace
} // namespace kelpo
