// The disassembly window's model on its own: keys with their shift state, the wheel, the
// scroll bar both ways with its echo, the pointer over links and a drag over lines, and the
// links a drawing records. The window tests drive the same rules through real widgets.

#include <gtest/gtest.h>

#include "windows/disview/model/DisView.h"

namespace kelpo::disview {
namespace {

constexpr std::uint32_t Low = 0x80000000;
constexpr std::uint32_t High = 0x80022000;

TDisView Shown(std::uint32_t at = Low) {
    TDisView view;
    view.Show(Low);
    view.LineCount = 25;
    view.CurrentAddress = at;
    return view;
}

TEST(DisView, KeysMoveWithTheirShiftStateAndStayInTheImage) {
    struct Case {
        int Key;
        TShiftState Shift;
        std::uint32_t From;
        bool Handled;
        std::uint32_t To;
    };
    const Case cases[] = {
        {VK_DOWN, 0, Low, true, Low + 4},
        {VK_DOWN, ssCtrl, Low, true, Low + 128},
        {VK_DOWN, ssAlt | ssShift, Low, true, Low + 512},
        {VK_NEXT, 0, Low, true, Low + 48},
        {VK_UP, 0, Low, true, Low},           // clamped
        {VK_END, 0, Low + 1, true, High - 3}, // the last line at the offset
        {VK_HOME, 0, Low + 0x100, true, Low},
        {VK_RIGHT, ssCtrl, Low, true, Low + 1},
        {VK_LEFT, ssAlt, Low + 8, false, Low + 8}, // Back, not a step
        {VK_RIGHT, ssAlt, Low + 8, false, Low + 8},
        {'A', 0, Low + 8, false, Low + 8},
    };
    for (const Case& c : cases) {
        TDisView view = Shown(c.From);
        EXPECT_EQ(view.KeyDown(c.Key, c.Shift, Low, High), c.Handled) << c.Key;
        EXPECT_EQ(view.CurrentAddress, c.To) << c.Key << " from " << std::hex << c.From;
    }
}

TEST(DisView, TheWheelStepsThreeWordsANotchWithTheKeysMultiplier) {
    TDisView view = Shown();
    view.Wheel(0, 1, Low, High);
    EXPECT_EQ(view.CurrentAddress, Low + 12);
    view.Wheel(ssCtrl, 2, Low, High);
    EXPECT_EQ(view.CurrentAddress, Low + 12 + 2 * 3 * 128);
    view.Wheel(0, -1'000'000, Low, High); // as far as one event goes, then the clamp
    EXPECT_EQ(view.CurrentAddress, Low);
    view.Wheel(0, 0, Low, High);
    EXPECT_EQ(view.CurrentAddress, Low);
}

// The bar's own notices: a step moves the view and the thumb, and the notice of the position
// the bar then takes is its echo; the next notice follows the thumb.
TEST(DisView, TheScrollBarMovesTheViewAndIgnoresItsEcho) {
    TDisView view = Shown(Low + 0x100);
    view.BarStep(TBarStep::LineDown, Low, High);
    EXPECT_EQ(view.CurrentAddress, Low + 0x104);
    view.BarStep(TBarStep::PageUp, Low, High);
    EXPECT_EQ(view.CurrentAddress, Low + 0x104 - 48);
    const int position = view.SyncBar(Low, High);
    EXPECT_EQ(position, ScrollPositionFor(view.CurrentAddress, Low, High));
    view.BarSet();
    EXPECT_FALSE(view.BarChanged(position + 1, Low, High)); // the echo
    EXPECT_EQ(view.CurrentAddress, Low + 0x104 - 48);
    EXPECT_TRUE(view.BarChanged(ScrollMax, Low, High)); // the user's drag
    EXPECT_EQ(view.CurrentAddress, High);
    view.BarStep(TBarStep::LineDown, Low, High);
    EXPECT_EQ(view.CurrentAddress, High); // clamped
}

// A drawing records its links, at most HotSpotCapacity; the pointer over one hovers it, a
// press follows the first that holds the point, and off any link a press and drag select
// lines.
TEST(DisView, LinksAndDragsUnderThePointer) {
    TDisView view = Shown(Low + 4 * 12);
    view.BeginDrawing(534);
    for (std::int32_t line = 0; line < 534; ++line)
        view.AddHotSpot({270, LineTop(line), 350, LineTop(line) + 14}, Low + 4u * line, Low + 0x40);
    EXPECT_EQ(view.LineCount, 534);
    EXPECT_EQ(view.HotSpotCount, HotSpotCapacity);
    EXPECT_EQ(view.HotSpots[500].LineAddress, Low + 4 * 500);

    view.BeginDrawing(25);
    view.AddHotSpot({270, 15, 350, 29}, Low + 4, Low + 0x40);
    EXPECT_TRUE(view.PointerMoved(300, 20, false, Low, High));
    ASSERT_TRUE(view.Hover);
    EXPECT_EQ(view.Hover->TargetAddress, Low + 0x40u);
    EXPECT_TRUE(view.PointerMoved(100, 20, false, Low, High)); // off it: drawn plain again
    EXPECT_FALSE(view.Hover);
    EXPECT_FALSE(view.PointerMoved(100, 25, false, Low, High));
    EXPECT_TRUE(view.PointerMoved(300, 20, false, Low, High));
    EXPECT_TRUE(view.PointerLeft());
    EXPECT_FALSE(view.PointerLeft());

    const TPress follow = view.Press(LeftButton, 350, 29, true, Low, High); // edges included
    EXPECT_EQ(follow.What, TPress::Follow);
    EXPECT_EQ(follow.Target, Low + 0x40u);
    EXPECT_EQ(view.Press(BackButton, 0, 0, true, Low, High).What, TPress::Back);
    EXPECT_EQ(view.Press(ForwardButton, 0, 0, true, Low, High).What, TPress::Forward);
    EXPECT_EQ(view.Press(LeftButton, 0, 0, false, Low, High).What, TPress::Nothing);

    const TPress drag = view.Press(LeftButton, 100, LineTop(12), true, Low, High);
    EXPECT_EQ(drag.What, TPress::Selecting);
    EXPECT_FALSE(drag.Redraw);
    EXPECT_TRUE(view.PointerMoved(100, LineTop(14), true, Low, High));
    ASSERT_TRUE(view.ShownSelection());
    EXPECT_EQ(view.ShownSelection()->First(), Low + 4 * 12);
    EXPECT_EQ(view.ShownSelection()->Count(), 3u);
    view.Release(LeftButton);
    EXPECT_FALSE(view.PointerMoved(100, LineTop(20), true, Low, High));      // no drag any more
    EXPECT_EQ(view.Press(LeftButton, 100, 0, true, Low, High).Redraw, true); // ends it
    EXPECT_FALSE(view.ShownSelection());

    // A selection at another alignment offset is not shown.
    view.Press(LeftButton, 100, LineTop(12), true, Low, High);
    view.PointerMoved(100, LineTop(13), true, Low, High);
    view.CurrentAddress += 1;
    EXPECT_FALSE(view.ShownSelection());
}

} // namespace
} // namespace kelpo::disview
