#pragma once
// The hex editor window: 384 bytes of an image at a time, as hexadecimal and as
// characters, typed over in either column. Edits go to the image in memory; the File menu
// saves or exports them, the Edit menu takes them back and copies bytes. The Go menu
// (FormHEdGo.cpp) goes back and forward over the places jumped to and finds bytes, text
// and instructions.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/navigation/History.h"
#include "analysis/search/FindState.h"
#include "analysis/search/Search.h"
#include "base/keys/KeyCodes.h"
#include "gui/Canvas.h"
#include "gui/GlyphCells.h"
#include "gui/ScrollBar.h"
#include "gui/Wheel.h"
#include "image/kinds/Access.h"
#include "windows/hexedit/model/HexGrid.h"

class QAction;
class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QShowEvent;
class QLabel;
class QPushButton;
class QTimer;
class QWheelEvent;

namespace kelpo {

class TPaintSurface;

class TFormHexEdit : public QMainWindow {
    Q_OBJECT
public:
    // A window of its own, owned by (and destroyed with) the owner.
    explicit TFormHexEdit(QWidget* owner = nullptr);

    // The image shown; the creator sets it before showing the window. Shared, so an
    // image the main window has replaced stays alive while this window shows it.
    std::shared_ptr<TAccess> Image;
    // The file the image was loaded from, set with Image; its name follows the caption.
    std::string FileName;
    // Asked before the window closes; clearing canClose keeps it open. The creator sets it
    // to ask about unsaved work when this is the last window over a replaced image.
    std::function<void(QWidget* sender, bool& canClose)> OnCloseQuery;
    // Set once the image reports Failed; the window then closes at the next tick.
    bool ReadFailed = false;
    // CurrentAddress, TopAddress, PendingDigit and HexColumn.
    hexgrid::THexCursor Cursor;
    // The places jumped from, for Back and Forward.
    THistory History;
    // The pattern last searched for and where the next search starts.
    TFindState Finding;
    // Where a range of bytes begun by Shift+click starts; the range runs to RangeEnd, where
    // the last Shift+click put the cursor, and holds only while the cursor stays there.
    std::optional<std::uint32_t> RangeAnchor;
    std::uint32_t RangeEnd = 0;

    // The client area below the menu bar: the grid's pixels are counted from its corner.
    QWidget* Client;
    QMenu* File1;
    QAction* SaveImageAs1;
    QAction* ExportEdits1;
    QMenu* Edit1;
    QAction* Undo1;
    QAction* Redo1;
    QAction* Copy1;
    QMenu* Go1;
    QAction* Back1;
    QAction* Forward1;
    QAction* Find1;
    QAction* FindNext1;
    QAction* FindPrevious1;
    QGroupBox* GroupBox1;
    QPushButton* ButtonGoto;
    QPushButton* ButtonSave;
    QPushButton* ButtonReRead;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* LabelCurrent;
    QGroupBox* GroupBox3;
    QLabel* Label2;
    QLabel* LabelCurrentHex;
    QLabel* LabelCurrentDec;
    QLabel* LabelCurrentAsc;
    TScrollBar* ScrollBar1;
    QTimer* Timer1;

    // Draws the whole view at once; every handler that changes the view ends with it.
    void FormPaint();

    void FormShow();
    void FormKeyDown(int key);
    void FormKeyPress(char& key);
    void FormMouseDown(Qt::MouseButton button);
    void FormMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
    // Whole notches of the wheel, counted down the view.
    void FormMouseWheel(int notchesDown);
    void FormDblClick();
    void ButtonGotoClick();
    void ButtonSaveClick();
    void ButtonReReadClick();
    void ScrollBar1Scroll(TScrollCode code, int& position);
    void Timer1Timer();
    void SaveImageAs1Click();
    void ExportEdits1Click();
    // The Edit menu is about to show.
    void Edit1Popup();
    void Undo1Click();
    void Redo1Click();
    void Copy1Click();
    void Back1Click();
    void Forward1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    // Keeps the window's place and size in the settings for the next new window.
    void RememberPlace() const;

    // Moves the cursor to the address as a jump, the place it leaves recorded for Back.
    void GoTo(std::uint32_t address);
    // The bytes of the range, or the byte under the cursor where there is none, as
    // hexadecimal digits with a space between bytes: what Copy puts on the clipboard.
    std::string CopiedText() const;
    // Whether the address lies in the range of bytes Shift+click made.
    bool InRange(std::uint32_t address) const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    // The one menu bar: File, Edit and Go.
    void CreateMenuBar();
    void CreateGoMenu();
    void UpdateGoMenu();
    // Searches for the pattern last asked for; "Not found." when nothing matches.
    void FindFrom(TSearchDirection direction);
    void ShowPlace(std::uint32_t address);
    void CreateControls();
    // The toolkit's events, turned into the handlers' arguments.
    void WindowShow(QShowEvent& event);
    void WindowActivate(QEvent& event);
    bool WindowClose(QCloseEvent& event);
    bool WindowKeyPress(QKeyEvent& event);
    bool ClientMousePress(QMouseEvent& event);
    bool ClientMouseRelease(QMouseEvent& event);
    bool ClientMouseDoubleClick(QMouseEvent& event);
    bool WindowWheel(QWheelEvent& event);
    // Where the cursor was drawn; -1 until found.
    struct TCursorCell {
        int Row = -1;
        int Column = -1;
    };

    // The image's bytes changed, here or in another window over it: drawn again at once,
    // without taking the focus as a handler's drawing does.
    void ImageChanged();
    void DrawView();
    TChangeListening<TAccess> ImageListening;

    void UpdateScrollBar();
    // Undo and Redo greyed by the image's history, which windows share.
    void UpdateEditItems();
    void DrawLabels();
    void DrawCells(TCanvas& canvas, TColor face, TCursorCell& cursorCell);
    void DrawByte(TCanvas& canvas, TColor face, std::uint32_t address, int column, int y,
                  bool cursor);
    void DrawRowAddresses(TCanvas& canvas, TColor face, int cursorRow);
    void DrawHeaders(TCanvas& canvas, TColor face, int cursorColumn);
    void DrawFrames(TCanvas& canvas, TColor face);
    void DrawFrame(TCanvas& canvas, TColor face, int X, int Y, int Width, int Height);
    std::uint32_t RowAddress(int row) const;

    TPaintSurface* Surface;
    TGlyphCells Glyphs;
    // A touchpad's pixels make a notch per WheelRows rows' height.
    TWheelNotches Wheel{static_cast<int>(hexgrid::WheelRows) * hexgrid::RowPitch};
};

} // namespace kelpo
