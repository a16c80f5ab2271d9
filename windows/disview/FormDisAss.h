#pragma once
// The disassembly window: the image as one line per 32-bit word around CurrentAddress,
// with symbol, address, word, characters and the decoded instruction, branch and jump
// targets drawn as links. Moves by keys, scroll bar, links and a typed address; jumps go
// into a history to go back and forward over, searches and cross references move it too
// (FormDisAssGo.cpp), and lines dragged over are selected to be copied (FormDisAssCopy.cpp).

#include <QMainWindow>
#include <QPointer>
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
#include "windows/disview/StructureJob.h"
#include "windows/disview/ViewOptions.h"
#include "windows/disview/model/DisLayout.h"
#include "windows/disview/model/DisNavigation.h"
#include "windows/disview/model/DisSelection.h"
#include "windows/disview/model/DisView.h"
#include "windows/live/model/LiveDebug.h"
#include "windows/shell/ImageWindow.h"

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

class TAssembleField;
class TCanvas;
class TFormFunctions;
class TGlyphCells;
class TLineFont;
struct TListingLine;
class TPaintSurface;
class TR3000;

class TFormDis : public TImageWindow {
    Q_OBJECT
public:
    explicit TFormDis(QWidget* owner);
    ~TFormDis() override;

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
    QAction* SaveAssembly1;
    QAction* ExportGasAssembly1 = nullptr;
    QAction* ReplaceWithNop1;
    QAction* RestoreOriginal1;
    QAction* Assemble1 = nullptr;
    // The field A opens over the current line (FormDisAssAssemble.cpp); made at its first use.
    TAssembleField* AssembleField = nullptr;
    QAction* LoadSymbols1;
    QAction* SaveSymbols1;
    QFileDialog* SaveDialog1;
    // The decoding options, checkable, in the order of ViewOptionItems.
    QMenu* View1;
    std::array<QAction*, ViewOptionItems.size()> ViewOptions1{};
    QAction* ReferencesToHere1;
    QAction* Functions1;

    // Where the view stands, its links, the lines dragged over, and the rules that move
    // them; the window draws it and passes it what the user does.
    disview::TDisView View;
    // Who refers to what, built at the first question and again after the bytes change.
    TXrefIndex References;
    std::unique_ptr<TR3000> Decoder;
    // What every line is decoded and annotated with, and the listing export written with;
    // a new window starts with the options last chosen in any window.
    TDecodingOptions Options;
    // The program structure of the image, found on a worker thread while the Structure
    // option is on.
    TStructureJob* Structure;
    // The structure the lines show: with the option on, the last one found; else none.
    const TProgramStructure* ShownStructure() const {
        return Options.Structure ? Structure->Current() : nullptr;
    }

    // The marks of a line over a running target (its program counter, its breakpoint), set
    // by the Debug menu's face; without it no line is marked.
    std::function<live::TLineMark(std::uint32_t lineAddress)> LineMarks;

    // The off-screen bitmap, always of the view area's size.
    QImage& ViewBitmap();

    // Draws the view and the labels at once; every handler that moves the view ends here.
    void FormPaint() override;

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
    void ExportGasAssembly1Click();
    // 00000000 over the current line's word, as one action.
    void ReplaceWithNop1Click();
    // The file's bytes back over the current line's word, their modified flags cleared.
    void RestoreOriginal1Click();
    // A (or Edit -> Assemble...): the current line's instruction, as decoded, in a field to
    // change; what assembles is written over the word as one action.
    void Assemble1Click();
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
    // Ask for the user's name or comment of the current line.
    void NameCurrentLine();
    void CommentCurrentLine();
    void ReferencesToHere1Click();
    // The functions window of this window's image (Shift+F).
    void Functions1Click();
    // The structure analysis ended: its names and texts are drawn.
    void StructureFinished();

    void RememberPlace() const override;
    // The listing lines of the selected lines, or of the current line where none are
    // selected, each ending in a line feed: what Copy puts on the clipboard.
    std::string CopiedText() const override;

protected:
    // The cursor, for the shared menus: the current line.
    std::uint32_t CursorAddress() const override { return View.CurrentAddress; }
    void PlaceCursor(std::uint32_t address) override;
    TSearchRequest SearchRequest(std::uint32_t from, TSearchDirection direction) const override;
    // The line that holds the hit, at the view's alignment offset.
    std::uint32_t HitPlace(std::uint32_t hit) const override;
    // The listing line of the hit's line, as the window shows it (FormDisAssFound.cpp).
    std::string HitRowText(std::uint32_t hit) const override;
    void TakeFocus() override;
    // Drawn again at once.
    void ImageChanged() override;
    // Starts the structure analysis where the option is on and the image has changed.
    void RequestStructure();

private:
    void CreateControls();
    void CreateMenus();
    // The shared Go menu, with the references to the current line.
    void CreateDisGoMenu();
    // The toolkit's events, turned into the handlers' arguments: the client area's input
    // and size, the view area's paint requests, the window's showing.
    void ClientResize(QResizeEvent& event);
    bool ClientKeyPress(QKeyEvent& event);
    void ClientMouseMove(QMouseEvent& event);
    void ClientLeave(QEvent& event);
    bool ClientToolTip(QHelpEvent& event);
    void ClientMousePress(QMouseEvent& event);
    void ClientMouseRelease(QMouseEvent& event);
    void ClientMouseDoubleClick(QMouseEvent& event);
    bool ClientWheel(QWheelEvent& event);
    void Shape1Paint();
    void WindowShow(QShowEvent& event);

    void DrawView();
    void DrawLine(TCanvas& canvas, TLineFont& font, const TListingLine& line, int y, TColor face);
    // The program counter's arrow and a breakpoint's block at the line's start.
    void DrawLineMark(TCanvas& canvas, const live::TLineMark& mark, int y);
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
    // Names and comments belong to the image: this window draws at once, every other
    // disassembly and symbol table window at its next paint, which is asked for.
    void RedrawNames();
    void UpdateLabels();
    // The view back into the image after a move, the thumb moved to it.
    void ClampAddress();
    void SyncScrollBar();

    // Set while the window system's own paint request is answered: the labels are then
    // only marked for painting, as a paint cannot start another one.
    bool SystemPaint = false;
    // The functions window this one opened, while it is open.
    QPointer<TFormFunctions> Functions;
    std::unique_ptr<TGlyphCells> Glyphs;
    // A notch moves three lines; a touchpad's pixels make a notch per three lines' height.
    TWheelNotches Wheel{static_cast<int>(disview::WheelLines) * disview::LineHeight};
};

} // namespace kelpo
