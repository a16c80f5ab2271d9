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
#include <span>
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
#include "windows/shell/ImageWindow.h"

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

class TDataInspectorPanel;
class TPaintSurface;

class TFormHexEdit : public TImageWindow {
    Q_OBJECT
public:
    // A window of its own, owned by (and destroyed with) the owner.
    explicit TFormHexEdit(QWidget* owner = nullptr);

    // Set once the image reports Failed; the window then closes at the next tick.
    bool ReadFailed = false;
    // CurrentAddress, TopAddress, PendingDigit and HexColumn.
    hexgrid::THexCursor Cursor;
    // Where a range of bytes begun by Shift+click starts; the range runs to RangeEnd, where
    // the last Shift+click put the cursor, and holds only while the cursor stays there.
    std::optional<std::uint32_t> RangeAnchor;
    std::uint32_t RangeEnd = 0;

    // The client area below the menu bar: the grid's pixels are counted from its corner.
    QWidget* Client;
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
    // View -> Data Inspector and its panel beside the grid, made when first shown
    // (FormHEdInspect.cpp).
    QMenu* View1 = nullptr;
    QAction* DataInspector1 = nullptr;
    TDataInspectorPanel* Inspector = nullptr;

    // Draws the whole view at once; every handler that changes the view ends with it.
    void FormPaint() override;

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
    void DataInspector1Click();
    // A window closing because its image failed to read goes whatever the answer.
    void FormCloseQuery(bool& canClose) override;
    void RememberPlace() const override;

    // The bytes of the range, or the byte under the cursor where there is none, as
    // hexadecimal digits with a space between bytes: what Copy puts on the clipboard.
    std::string CopiedText() const override;
    // Whether the address lies in the range of bytes Shift+click made.
    bool InRange(std::uint32_t address) const;

protected:
    bool focusNextPrevChild(bool next) override;
    // Drawn again at once, without taking the focus as a handler's drawing does.
    void ImageChanged() override;
    // The cursor, for the shared menus: the byte it stands on; an instruction search reads
    // the words from LowAddress on, without options.
    std::uint32_t CursorAddress() const override { return Cursor.CurrentAddress; }
    void TakeFocus() override;
    void PlaceCursor(std::uint32_t address) override;
    TSearchRequest SearchRequest(std::uint32_t from, TSearchDirection direction) const override;

private:
    void CreateControls();
    // The one menu bar: File, Edit, View and Go.
    void CreateMenuBar();
    void CreateViewMenu();
    // The inspector's value entered: its bytes written as one action; its link followed:
    // a disassembly window over the image moved there, one opened when there is none.
    void InspectorWrite(std::uint32_t address, std::span<const std::uint8_t> bytes);
    void InspectorFollow(std::uint32_t address);
    void InspectorClose(QCloseEvent& event);
    // The bytes at the cursor into the panel.
    void ShowInspector();
    // The window's own events and its client area's clicks, as the handlers take them.
    bool WindowKeyPress(QKeyEvent& event);
    void WindowShow(QShowEvent& event);
    bool ClientMousePress(QMouseEvent& event);
    bool ClientMouseRelease(QMouseEvent& event);
    bool ClientMouseDoubleClick(QMouseEvent& event);
    bool WindowWheel(QWheelEvent& event);
    // Where the cursor was drawn; -1 until found.
    struct TCursorCell {
        int Row = -1;
        int Column = -1;
    };

    void DrawView();
    void UpdateScrollBar();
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
