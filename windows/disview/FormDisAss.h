#pragma once
// The disassembly window: the image as one line per 32-bit word around CurrentAddress,
// with symbol, address, word, characters and the decoded instruction, branch and jump
// targets drawn as links. Moves by keys, scroll bar, links and a typed address; jumps go
// into a history to go back and forward over, searches and cross references move it too
// (FormDisAssGo.cpp), and lines dragged over are selected to be copied (FormDisAssCopy.cpp).

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/navigation/History.h"
#include "analysis/search/FindState.h"
#include "analysis/search/Search.h"
#include "analysis/xrefs/XrefIndex.h"
#include "gui/Color.h"
#include "gui/Keys.h"
#include "gui/ScrollBar.h"
#include "gui/Wheel.h"
#include "image/kinds/Access.h"
#include "r3000/decoder/DecodingOptions.h"
#include "windows/disview/model/DisLayout.h"
#include "windows/disview/model/DisNavigation.h"
#include "windows/disview/model/DisSelection.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QShowEvent;
class QWheelEvent;
class QFileDialog;
class QHelpEvent;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace kelpo {

class TCanvas;
class TGlyphCells;
class TLineFont;
struct TListingLine;
class TPaintSurface;
class TR3000;

class TFormDis : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormDis(QWidget* owner);
    ~TFormDis() override;

    // Set by the creator before showing; shared, so the window outlives a replaced image.
    std::shared_ptr<TAccess> Image;
    // The file the image was loaded from, set with Image; its name follows the caption.
    std::string FileName;
    // Asked before the window closes; clearing canClose keeps it open. The creator sets it
    // to ask about unsaved work when this is the last window over a replaced image.
    std::function<void(QWidget* sender, bool& canClose)> OnCloseQuery;

    // Controls. Client is the client area below the menu bar; the others lie in it.
    QWidget* Client;
    QGroupBox* GroupBox1;
    QPushButton* ButtonGoto;
    QPushButton* ButtonSymbolTable;
    QPushButton* ButtonReRead;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* LabelCurrent;
    QGroupBox* GroupBox3;
    QLabel* Label2;
    QLabel* LabelAlignmentOffset;
    TScrollBar* ScrollBar1;
    // The view area: its bounds are where the lines go, and it shows ViewBitmap.
    TPaintSurface* Shape1;
    QMenu* File1;
    QAction* SaveAssembly1;
    QAction* SaveImageAs1;
    QAction* ExportEdits1;
    QMenu* Edit1;
    QAction* Undo1;
    QAction* Redo1;
    QAction* ReplaceWithNop1;
    QAction* RestoreOriginal1;
    QAction* LoadSymbols1;
    QAction* SaveSymbols1;
    QFileDialog* SaveDialog1;
    // The decoding options, checkable, in the order of ViewOptionItems.
    QMenu* View1;
    std::array<QAction*, 4> ViewOptions1{};

    QMenu* Go1;
    QAction* Back1;
    QAction* Forward1;
    QAction* Find1;
    QAction* FindNext1;
    QAction* FindPrevious1;
    QAction* ReferencesToHere1;
    QAction* Copy1;

    // The places jumped from, for Back and Forward.
    THistory History;
    // The pattern last searched for and where the next search starts.
    TFindState Finding;
    // Who refers to what, built at the first question and again after the bytes change.
    TXrefIndex References;
    // The lines a drag selected; drawn, and copied, only while they lie at the view's
    // alignment offset.
    std::optional<disview::TLineSelection> Selection;
    // A drag that began off any link is selecting lines from SelectionStart on until the
    // button comes up.
    bool Selecting = false;
    std::uint32_t SelectionStart = 0;

    // The link under the pointer: its line is drawn bold, its target's address and word
    // red. None while the pointer rests on no link; no address stands for that.
    std::optional<disview::THotSpot> Hover;
    // The links of the last drawing, top line first.
    disview::THotSpots HotSpots{};
    std::int32_t HotSpotCount = 0;
    // Marks the scroll bar's next change notice as caused by the program.
    bool IgnoreScrollChange = false;
    // Address of the current (middle) line; need not be a multiple of 4.
    std::uint32_t CurrentAddress = 0;
    std::unique_ptr<TR3000> Decoder;
    // What every line is decoded and annotated with, and the listing export written with;
    // a new window starts with the options last chosen in any window.
    TDecodingOptions Options;
    // Lines in the view, set by every drawing.
    std::int32_t LineCount = 0;

    // The off-screen bitmap, always of the view area's size.
    QImage& ViewBitmap();

    // Draws the view and the labels at once; every handler that moves the view ends here.
    void FormPaint();

    void FormShow();
    void FormResize();
    // True when the key is one the window handles; it is then not passed on.
    bool FormKeyDown(int key, TShiftState shift);
    // A character typed without Ctrl or Alt that no key handled: "N" (or "n") names the
    // current line, ";" comments it, whichever keys the keyboard's layout types them with.
    // True when the window handled it.
    bool FormKeyPress(char key);
    void FormMouseMove(TShiftState shift, int x, int y);
    void FormMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    void FormMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
    // The pointer left the window.
    void FormMouseLeave();
    // Whole notches of the wheel, counted down the view.
    void FormMouseWheel(TShiftState shift, int notchesDown);
    void ScrollBar1Scroll(TScrollCode code, int& position);
    void ScrollBar1Change();
    void ButtonGotoClick();
    void ButtonSymbolTableClick();
    void ButtonReReadClick();
    void SaveAssembly1Click();
    void SaveImageAs1Click();
    void ExportEdits1Click();
    // The Edit menu is about to show.
    void Edit1Popup();
    void Undo1Click();
    void Redo1Click();
    // 00000000 over the current line's word, as one action.
    void ReplaceWithNop1Click();
    // The file's bytes back over the current line's word, their modified flags cleared.
    void RestoreOriginal1Click();
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void LoadSymbols1Click();
    void SaveSymbols1Click();
    // Files dragged over the window and dropped on it: symbol files, imported in order.
    // True: the window's own handling of the events does not follow.
    bool FormDragEnter(QDragEnterEvent& event);
    bool FormDragDrop(QDropEvent& event);
    // Any of the View menu's options checked or cleared.
    void ViewOptions1Click();
    // A row chosen (Enter or a double click) in a symbol table window this one opened.
    void SymbolTableChoose(std::uint32_t address);

    // Keeps the window's place and size in the settings for the next new window.
    void RememberPlace() const;

    // Moves the view to the address as a jump, the place it leaves recorded for Back; an
    // address outside the image beeps and moves nothing. What a followed link, an entered
    // address, a chosen symbol, a search hit and a followed reference all do.
    void GoTo(std::uint32_t address);
    // Ask for the user's name or comment of the current line.
    void NameCurrentLine();
    void CommentCurrentLine();
    void Back1Click();
    void Forward1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void ReferencesToHere1Click();
    void Copy1Click();

    // The listing lines of the selected lines, or of the current line where none are
    // selected, each ending in a line feed: what Copy puts on the clipboard.
    std::string CopiedText();

private:
    void CreateControls();
    void CreateMenus();
    void CreateGoMenu();
    void UpdateGoMenu();
    // Searches for the pattern last asked for; "Not found." when nothing matches.
    void FindFrom(TSearchDirection direction);
    // Moves to a place of the history, which need not lie in the image any more.
    void ShowPlace(std::uint32_t address);
    std::optional<disview::TLineSelection> ShownSelection() const;
    // The line under a point of the view area, brought into the image.
    std::uint32_t LineInImageAt(int viewY) const;
    void BeginSelection(int viewY);
    void SelectTo(int viewY);
    // The toolkit's events, turned into the handlers' arguments.
    void WindowShow(QShowEvent& event);
    void WindowActivate(QEvent& event);
    bool WindowClose(QCloseEvent& event);
    void ClientResize(QResizeEvent& event);
    bool ClientKeyPress(QKeyEvent& event);
    void ClientMouseMove(QMouseEvent& event);
    void ClientMousePress(QMouseEvent& event);
    void ClientMouseRelease(QMouseEvent& event);
    void ClientMouseDoubleClick(QMouseEvent& event);
    void ClientLeave(QEvent& event);
    bool ClientToolTip(QHelpEvent& event);
    bool ClientWheel(QWheelEvent& event);
    void Shape1Paint();

    void DrawView();
    void DrawLine(TCanvas& canvas, TLineFont& font, const TListingLine& line, int y, TColor face);
    // Both give where their text ends.
    int DrawDecodedText(TCanvas& canvas, TLineFont& font, const TListingLine& line, int x, int y,
                        TColor background);
    // What follows the decoded text, grey: the options' annotation, the user's comment.
    int DrawAfterDecodedText(TCanvas& canvas, TLineFont& font, int x, int y, std::string_view text,
                             bool current, TColor background);
    // Text of the view's fixed-pitch font, from glyph cells where they cover it; both
    // return what the canvas would measure.
    int DrawText(TCanvas& canvas, TLineFont& font, int x, int y, std::string_view text,
                 unsigned style, TColor color, TColor background);
    int TextHeightOf(TCanvas& canvas, TLineFont& font, std::string_view text, unsigned style);
    void AddHotSpot(const disview::TBounds& bounds, std::uint32_t line, std::uint32_t target);
    // Names and comments belong to the image: this window draws at once, every other
    // disassembly and symbol table window at its next paint, which is asked for.
    void RedrawNames();
    void UpdateLabels();
    // Undo and Redo greyed by the image's history, which windows share.
    void UpdateEditItems();
    void ClampAddress();
    void SyncScrollBar();
    void ScrollFromBar();

    // The image's bytes changed, here or in another window over it: drawn again at once.
    void ImageChanged();
    TChangeListening<TAccess> ImageListening;

    // Set while the window system's own paint request is answered: the labels are then
    // only marked for painting, as a paint cannot start another one.
    bool SystemPaint = false;
    std::unique_ptr<TGlyphCells> Glyphs;
    // A notch moves three lines; a touchpad's pixels make a notch per three lines' height.
    TWheelNotches Wheel{static_cast<int>(disview::WheelLines) * disview::LineHeight};
};

} // namespace kelpo
