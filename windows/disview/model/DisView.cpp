/*
 * Each handler works out a new CurrentAddress with the navigation functions, then calls Clamp. A
 * drawing must call BeginDrawing first, which records LineCount and empties the link table, and
 * then AddHotSpot for each link. The pointer and press handlers then hit-test against that table,
 * and the page sizes use that line count. SyncBar and BarSet raise IgnoreScrollChange, and
 * BarChanged consumes it. Press starts a selection, PointerMoved extends it while the left button
 * is held, and Release stops extending it.
 */
#include "windows/disview/model/DisView.h"

#include <algorithm>

namespace kelpo::disview {

namespace {

// Windows virtual-key codes; VK_PRIOR and VK_NEXT are Page Up and Page Down. Any other code gives
// no key, and KeyDown then reports the key as not handled.
std::optional<TNavigationKey> NavigationKeyOf(int key) {
    switch (key) {
    case VK_END:
        return TNavigationKey::End;
    case VK_HOME:
        return TNavigationKey::Home;
    case VK_UP:
        return TNavigationKey::Up;
    case VK_DOWN:
        return TNavigationKey::Down;
    case VK_LEFT:
        return TNavigationKey::Left;
    case VK_RIGHT:
        return TNavigationKey::Right;
    case VK_PRIOR:
        return TNavigationKey::PageUp;
    case VK_NEXT:
        return TNavigationKey::PageDown;
    default:
        return std::nullopt;
    }
}

std::uint32_t MultiplierOf(TShiftState shift) {
    return KeyMultiplier((shift & ssShift) != 0, (shift & ssCtrl) != 0, (shift & ssAlt) != 0);
}

} // namespace

void TDisView::Show(std::uint32_t low) {
    // The new image opens at its first address. A pending echo flag and a hover left from before
    // are dropped.
    CurrentAddress = low;
    IgnoreScrollChange = false;
    Hover.reset();
}

void TDisView::Clamp(std::uint32_t low, std::uint32_t high) {
    CurrentAddress = ClampAddress(CurrentAddress, low, high);
}

bool TDisView::KeyDown(int virtualKey, TShiftState shift, std::uint32_t low, std::uint32_t high) {
    const std::optional<TNavigationKey> key = NavigationKeyOf(virtualKey);
    if (!key) return false;
    // Alt+Left and Alt+Right are Back and Forward; they step no byte.
    const bool sideways = *key == TNavigationKey::Left || *key == TNavigationKey::Right;
    if (sideways && (shift & ssAlt) != 0) return false;
    // For example, Ctrl+Down gives multiplier 32, which moves 128 bytes down before the clamp.
    CurrentAddress = KeyAddress(*key, MultiplierOf(shift), CurrentAddress, low, high, LineCount);
    Clamp(low, high);
    return true;
}

void TDisView::Wheel(TShiftState shift, int notchesDown, std::uint32_t low, std::uint32_t high) {
    if (notchesDown == 0) return;
    // The wheel gives at most MaxNotches, so the distance stays far below 2^31, where the
    // clamp's signed differences would turn round.
    const int notches = std::clamp(notchesDown, -MaxWheelNotches, MaxWheelNotches);
    // For example, Shift with 2 notches down gives 4 * 3 * 2 = 24 words, which is 96 bytes.
    const std::uint32_t multiplier = MultiplierOf(shift) * WheelLines *
                                     static_cast<std::uint32_t>(notches < 0 ? -notches : notches);
    CurrentAddress = KeyAddress(notches > 0 ? TNavigationKey::Down : TNavigationKey::Up, multiplier,
                                CurrentAddress, low, high, LineCount);
    Clamp(low, high);
}

void TDisView::BarStep(TBarStep step, std::uint32_t low, std::uint32_t high) {
    // The same half view as Page Up and Page Down, with no multiplier. It uses the line count of
    // the last drawing.
    const std::uint32_t page = 4u * static_cast<std::uint32_t>(std::max(LineCount, 0) / 2);
    switch (step) {
    case TBarStep::LineUp:
        // Wraps modulo 2^32 like the key moves; the clamp below brings it back.
        CurrentAddress -= 4;
        break;
    case TBarStep::LineDown:
        CurrentAddress += 4;
        break;
    case TBarStep::PageUp:
        CurrentAddress -= page;
        break;
    case TBarStep::PageDown:
        CurrentAddress += page;
        break;
    }
    Clamp(low, high);
}

int TDisView::BarPosition(std::uint32_t low, std::uint32_t high) const {
    return ScrollPositionFor(CurrentAddress, low, high);
}

int TDisView::SyncBar(std::uint32_t low, std::uint32_t high) {
    IgnoreScrollChange = true;
    // The flag is raised before the window sets the bar, so the notice that the set produces finds
    // it.
    return BarPosition(low, high);
}

bool TDisView::BarChanged(int position, std::uint32_t low, std::uint32_t high) {
    // The flag is read and cleared together, so only one notice is swallowed.
    const bool echo = IgnoreScrollChange;
    IgnoreScrollChange = false;
    if (echo) return false;
    // The current address's low two bits are kept, so dragging the thumb never changes the
    // alignment offset.
    CurrentAddress = ScrollAddressFor(position, CurrentAddress, low, high);
    Clamp(low, high);
    return true;
}

void TDisView::BeginDrawing(std::int32_t lineCount) {
    LineCount = lineCount;
    // Links recorded by the previous drawing stop counting, so hit tests before the first
    // AddHotSpot find nothing.
    HotSpotCount = 0;
}

void TDisView::AddHotSpot(const TBounds& bounds, std::uint32_t line, std::uint32_t target) {
    // Links past the table's 501 entries are dropped.
    if (HotSpotCount >= HotSpotCapacity) return;
    HotSpots[static_cast<std::size_t>(HotSpotCount)] = {bounds, line, target};
    ++HotSpotCount;
}

bool TDisView::PointerMoved(int x, int y, bool leftHeld, std::uint32_t low, std::uint32_t high) {
    bool changed = false;
    if (Selecting && leftHeld) {
        const TLineSelection selection{SelectionStart, LineInImageAt(y, low, high)};
        // A redraw is asked for only when either end of the selection differs.
        if (!Selection || Selection->Anchor != selection.Anchor ||
            Selection->End != selection.End) {
            Selection = selection;
            changed = true;
        }
    }
    // Leaving a link counts as a change as much as reaching one.
    changed |= Hover.has_value();
    Hover.reset();
    // The hover takes the last matching link; Press follows the first.
    const std::int32_t index = LastHotSpotAt(HotSpots, HotSpotCount, x, y);
    if (index >= 0) {
        Hover = HotSpots[static_cast<std::size_t>(index)];
        changed = true;
    }
    return changed;
}

bool TDisView::PointerLeft() {
    // Nothing else tells a pointer that left straight from a link: no move comes after.
    if (!Hover) return false;
    Hover.reset();
    return true;
}

TPress TDisView::Press(int button, int x, int y, bool hasImage, std::uint32_t low,
                       std::uint32_t high) {
    // Any press ends the hover, whatever the button.
    Hover.reset();
    // The mouse's side buttons only go back and forward.
    if (button == BackButton) return {TPress::Back};
    if (button == ForwardButton) return {TPress::Forward};
    if (button != LeftButton || !hasImage) return {};
    const std::int32_t index = FirstHotSpotAt(HotSpots, HotSpotCount, x, y);
    if (index >= 0)
        return {TPress::Follow, HotSpots[static_cast<std::size_t>(index)].TargetAddress};
    // Off any link the press begins a selection, and ends the one before.
    Selecting = true;
    // The start line is clamped into the image, so a selection never begins outside it.
    SelectionStart = LineInImageAt(y, low, high);
    const bool ended = Selection.has_value();
    Selection.reset();
    return {TPress::Selecting, 0, ended};
}

void TDisView::Release(int button) {
    // Only the dragging stops; the selection stays drawn until the next press.
    if (button == LeftButton) Selecting = false;
}

std::optional<TLineSelection> TDisView::ShownSelection() const {
    // Lines selected at another alignment offset are not the lines the view shows.
    if (!Selection || (Selection->Anchor - CurrentAddress) % 4 != 0) return std::nullopt;
    return Selection;
}

std::uint32_t TDisView::LineInImageAt(int y, std::uint32_t low, std::uint32_t high) const {
    // The line is found around CurrentAddress, then clamped into the image.
    return ClampAddress(LineAtY(y, CurrentAddress, LineCount), low, high);
}

} // namespace kelpo::disview
