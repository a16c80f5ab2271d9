#pragma once
// The hex editor window: 384 bytes of an image at a time, as hexadecimal and as
// characters, typed over in either column. Edits go to the image in memory; the File menu
// saves or exports them, the Edit menu takes them back.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/Canvas.h"
#include "gui/GlyphCells.h"
#include "gui/ScrollBar.h"
#include "gui/Wheel.h"
#include "hexedit/model/HexGrid.h"
#include "image/Access.h"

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

    // The client area below the menu bar: the grid's pixels are counted from its corner.
    QWidget* Client;
    QMenu* File1;
    QAction* SaveImageAs1;
    QAction* ExportEdits1;
    QMenu* Edit1;
    QAction* Undo1;
    QAction* Redo1;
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
    void FormMouseUp(int x, int y);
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
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    // Keeps the window's place and size in the settings for the next new window.
    void RememberPlace() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void CreateMenuBar();
    void CreateControls();
    // The toolkit's events, turned into the handlers' arguments.
    void WindowShow(QShowEvent& event);
    void WindowActivate(QEvent& event);
    bool WindowClose(QCloseEvent& event);
    bool WindowKeyPress(QKeyEvent& event);
    bool ClientMouseRelease(QMouseEvent& event);
    bool ClientMouseDoubleClick(QMouseEvent& event);
    bool WindowWheel(QWheelEvent& event);
    // Where the cursor was drawn; -1 until found.
    struct TCursorCell {
        int Row = -1;
        int Column = -1;
    };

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
