#pragma once
// The disassembly window's state and rules, apart from any widget: where it stands, the
// links of the last drawing and the one under the pointer, the lines dragged over, and the
// scroll bar's position both ways. A key (with its shift state), a wheel step, a scroll-bar
// step or drag and a click each come in as what the user did and leave the new state; the
// window only draws it and dispatches to it.

#include <cstdint>
#include <optional>

#include "base/keys/KeyCodes.h"
#include "windows/disview/model/DisLayout.h"
#include "windows/disview/model/DisNavigation.h"
#include "windows/disview/model/DisSelection.h"

namespace kelpo::disview {

// A click of the scroll bar's arrows or trough.
enum class TBarStep : std::uint8_t { LineUp, LineDown, PageUp, PageDown };

// What a press of a mouse button on the view asks the window to do.
struct TPress {
    enum TWhat : std::uint8_t {
        Nothing, // another button, or no image
        Follow,  // a link: go to Target as a jump (a target outside the image beeps)
        Back,    // the mouse's side buttons
        Forward,
        Selecting // off any link: a drag selects lines from here
    };
    TWhat What = Nothing;
    std::uint32_t Target = 0;
    // The press ended a selection, which must no longer be drawn.
    bool Redraw = false;
};

class TDisView {
public:
    // Address of the current (middle) line; need not be a multiple of 4.
    std::uint32_t CurrentAddress = 0;
    // Lines in the view, set by every drawing.
    std::int32_t LineCount = 0;
    // The link under the pointer: its line is drawn bold, its target's address and word red.
    std::optional<THotSpot> Hover;
    // The links of the last drawing, top line first.
    THotSpots HotSpots{};
    std::int32_t HotSpotCount = 0;
    // The lines a drag selected; drawn, and copied, only while they lie at the view's
    // alignment offset.
    std::optional<TLineSelection> Selection;
    // A drag that began off any link is selecting lines from SelectionStart on until the
    // button comes up.
    bool Selecting = false;
    std::uint32_t SelectionStart = 0;
    // The scroll bar's next change notice comes from the program's own move of the thumb
    // (or the bar taking the position it proposed for an arrow or trough click) and must not
    // move the view again. Set by every move of the thumb to the view, cleared by the next
    // notice: one that finds it set is ignored.
    bool IgnoreScrollChange = false;

    // A new window over an image whose range starts at low.
    void Show(std::uint32_t low);
    // Back into low..high in steps of 4, keeping the alignment offset.
    void Clamp(std::uint32_t low, std::uint32_t high);

    // A key going down: the navigation keys move the view (clamped); false for any other
    // key, and for Alt+Left and Alt+Right, which are Back and Forward.
    bool KeyDown(int virtualKey, TShiftState shift, std::uint32_t low, std::uint32_t high);
    // Whole notches of the wheel, counted down the view: Down or Up with the keys'
    // multiplier, three times a notch.
    void Wheel(TShiftState shift, int notchesDown, std::uint32_t low, std::uint32_t high);
    // An arrow or trough click of the scroll bar: a word, or half a view.
    void BarStep(TBarStep step, std::uint32_t low, std::uint32_t high);
    // The thumb's position for the view, and a move of the thumb to the view (what the
    // window's scroll bar is set to): the bar's next change notice is its echo.
    int BarPosition(std::uint32_t low, std::uint32_t high) const;
    int SyncBar(std::uint32_t low, std::uint32_t high);
    // The program has set the bar: a notice still to come from it is ignored. Deliberately
    // left so after the move: after a line or page click the bar takes the position it
    // proposed itself, and that change notice must not move the view again (the thumb then
    // ends one step from the view's place, as the program has always done).
    void BarSet() { IgnoreScrollChange = true; }
    // The bar's change notice with its new position; true when the view followed the thumb.
    bool BarChanged(int position, std::uint32_t low, std::uint32_t high);

    // A drawing begins: no links recorded yet.
    void BeginDrawing(std::int32_t lineCount);
    // A link drawn on the line, to target; a view taller than the table holds draws its
    // further links without recording them.
    void AddHotSpot(const TBounds& bounds, std::uint32_t line, std::uint32_t target);

    // The pointer moved to (x, y) of the view area, the left button held or not: a drag
    // selects up to the line under it (brought into the image), and the link under it is
    // hovered. True when the view must be drawn again.
    bool PointerMoved(int x, int y, bool leftHeld, std::uint32_t low, std::uint32_t high);
    // The pointer left the view; true when a hovered link must be drawn plain again.
    bool PointerLeft();
    // A press of the button at (x, y) of the view area.
    TPress Press(int button, int x, int y, bool hasImage, std::uint32_t low, std::uint32_t high);
    // The button came up: a drag ends.
    void Release(int button);

    // The selection where it lies at the view's alignment offset, else none.
    std::optional<TLineSelection> ShownSelection() const;
    // The line under y of the view area, brought into the image.
    std::uint32_t LineInImageAt(int y, std::uint32_t low, std::uint32_t high) const;
};

// The mouse buttons as the model knows them.
inline constexpr int LeftButton = 1;
inline constexpr int BackButton = 8;
inline constexpr int ForwardButton = 16;

} // namespace kelpo::disview
