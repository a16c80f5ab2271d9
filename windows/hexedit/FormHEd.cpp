#include "windows/hexedit/FormHEd.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <string>

#include "base/hextext/HexText.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/ErrorReport.h"
#include "gui/Keys.h"
#include "gui/PaintSurface.h"
#include "gui/ScrollBar.h"
#include "gui/WindowPlaces.h"
#include "gui/Wiring.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/keep/EditMenus.h"
#include "windows/keep/ImageFiles.h"

namespace kelpo {

using namespace hexgrid;

namespace {

// The window as designed: its place on the screen and its outer size, less the sizing
// frame and caption the window system adds around the client area.
constexpr int DesignLeft = 409;
constexpr int DesignTop = 224;
constexpr int DesignOuterWidth = 587;
constexpr int DesignOuterHeight = 516;
constexpr int FrameWidthAllowance = 8;
constexpr int FrameHeightAllowance = 26;
constexpr int ClientWidth = DesignOuterWidth - FrameWidthAllowance;
constexpr int ClientHeight = DesignOuterHeight - FrameHeightAllowance;

constexpr int ScrollBarLeft = 400;
constexpr int ScrollBarTop = 72;
constexpr int ScrollBarWidth = 17;
constexpr int ScrollBarHeight = 409;

constexpr std::string_view FormCaption = "Hex Edit";
// The settings' name for the place of these windows.
const char* const PlaceName = "HexEditor";

constexpr int TimerInterval = 1000;

constexpr std::string_view LabelFontFace = "courier new";
constexpr int LabelFontPixels = 15;
constexpr std::string_view ViewFontFace = "Courier New";
constexpr int ViewFontPoints = 10;

constexpr TColor CaptionColor = clRed;
constexpr TColor TextColor = clBlack;
constexpr TColor CursorTextColor = clWhite;
constexpr TColor CursorColor = clBlue;
constexpr TColor PendingColor = clRed;
constexpr TColor HighlightColor = clGray;
constexpr TColor ModifiedColor = clYellow;
constexpr TColor RangeColor = clSkyBlue;
// The bytes the last search found, while the cursor stays on them.
constexpr TColor HitColor = clLime;
// The bytes that differ in the comparison open.
constexpr TColor ComparedColor = clCompared;
constexpr TColor PrintableColor = clRed;
constexpr TColor FrameColor = clWhite;

// Characters 32 to 128 are drawn red; 128, not 127, is the last.
constexpr int FirstPrintable = 32;
constexpr int LastPrintable = 128;

QLabel* MakeValueLabel(QWidget* parent, const QRect& bounds, const char* text) {
    QLabel* label = MakeLabel(parent, bounds, text, Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(MakeFontPixels(LabelFontFace, LabelFontPixels, fsItalic));
    SetTextColor(label, WindowTextColor());
    return label;
}

QLabel* MakeCaptionLabel(QWidget* parent, const QRect& bounds, const char* text,
                         Qt::Alignment alignment) {
    QLabel* label = MakeLabel(parent, bounds, text, alignment);
    SetTextColor(label, CaptionColor);
    FitCaption(label);
    return label;
}

} // namespace

TFormHexEdit::TFormHexEdit(QWidget* owner)
    : TImageWindow(owner), Glyphs(std::string(ViewFontFace), ViewFontPoints, TGlyphBox::Pitch) {
    setWindowTitle(Latin1(FormCaption));
    setFont(WindowFont());
    setFocusPolicy(Qt::StrongFocus);
    CreateMenuBar();
    CreateControls();
    // The designed client area below the menu bar: the window grows by the bar's height,
    // so the whole grid stays in view.
    move(DesignLeft, DesignTop);
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    // Where the last hex editor was, when the settings remember it.
    RestoreWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceAndSize);
}

void TFormHexEdit::RememberPlace() const {
    RememberWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceAndSize);
}

void TFormHexEdit::CreateMenuBar() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    AddFileItems(File1);
    AddEditItems(menuBar()->addMenu(QStringLiteral("&Edit")));
    CreateGoMenu();
    CreateViewMenu();
}

void TFormHexEdit::CreateControls() {
    Client = new QWidget(this);
    setCentralWidget(Client);

    // Below every control: the view is drawn here and the controls sit on top of it.
    Surface = new TPaintSurface(Client);
    Surface->setGeometry(0, 0, ClientWidth, ClientHeight);
    Surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    WireSignal(Surface, &TPaintSurface::PaintRequested, this, &TFormHexEdit::FormPaint);

    GroupBox1 = MakeGroupBox(Client, {6, 4, 355, 61});
    ButtonGoto = MakeButton(GroupBox1, {8, 16, 97, 33}, "Enter Address");
    ButtonSave = MakeButton(GroupBox1, {128, 16, 97, 33}, "Save Changes");
    ButtonSave->setVisible(false);
    ButtonReRead = MakeButton(GroupBox1, {248, 16, 89, 33}, "Read Again");
    WireSignal(ButtonGoto, &QPushButton::clicked, this, &TFormHexEdit::ButtonGotoClick);
    WireSignal(ButtonSave, &QPushButton::clicked, this, &TFormHexEdit::ButtonSaveClick);
    WireSignal(ButtonReRead, &QPushButton::clicked, this, &TFormHexEdit::ButtonReReadClick);

    GroupBox2 = MakeGroupBox(Client, {358, 4, 99, 61});
    Label1 = MakeCaptionLabel(GroupBox2, {8, 16, 78, 13},
                              "Current Address:", Qt::AlignLeft | Qt::AlignTop);
    LabelCurrent = MakeValueLabel(GroupBox2, {8, 32, 72, 18}, "00000000");

    GroupBox3 = MakeGroupBox(Client, {454, 4, 112, 61});
    Label2 = MakeCaptionLabel(GroupBox3, {8, 16, 97, 13},
                              "Current Value:", Qt::AlignHCenter | Qt::AlignTop);
    LabelCurrentHex = MakeValueLabel(GroupBox3, {8, 32, 27, 18}, "$00");
    LabelCurrentDec = MakeValueLabel(GroupBox3, {48, 32, 27, 18}, "000");
    LabelCurrentAsc = MakeValueLabel(GroupBox3, {88, 32, 9, 18}, "A");

    ScrollBar1 = new TScrollBar(Client);
    ScrollBar1->setGeometry(ScrollBarLeft, ScrollBarTop, ScrollBarWidth, ScrollBarHeight);
    ScrollBar1->setRange(0, ScrollMax);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    WireNotice(ScrollBar1->OnScroll, this, &TFormHexEdit::ScrollBar1Scroll);
    // No change notice: the view follows the bar only through its scroll notices, and the
    // drawing's own moves of the thumb (UpdateScrollBar) must not move the cursor again.

    Timer1 = new QTimer(this);
    Timer1->setInterval(TimerInterval);
    WireSignal(Timer1, &QTimer::timeout, this, &TFormHexEdit::Timer1Timer);

    WireEvent(this, QEvent::Show, this, &TFormHexEdit::WindowShow);
    WireEvent(this, QEvent::KeyPress, this, &TFormHexEdit::WindowKeyPress);
    // The wheel anywhere over the window, the client area's included, which passes it on.
    WireEvent(this, QEvent::Wheel, this, &TFormHexEdit::WindowWheel);
    // Clicks in client pixels, as the grid counts them.
    WireEvent(Client, QEvent::MouseButtonPress, this, &TFormHexEdit::ClientMousePress);
    WireEvent(Client, QEvent::MouseButtonRelease, this, &TFormHexEdit::ClientMouseRelease);
    WireEvent(Client, QEvent::MouseButtonDblClick, this, &TFormHexEdit::ClientMouseDoubleClick);
    Timer1->start();
}

// Drawing

void TFormHexEdit::FormPaint() {
    UpdateEditItems();
    if (!Image) return;
    setFocus();
    DrawView();
}

void TFormHexEdit::ImageChanged() {
    UpdateEditItems();
    if (Image && isVisible()) DrawView();
}

void TFormHexEdit::PlaceCursor(std::uint32_t address) {
    // The drawing brings a place outside the image, after a Read Again, back into it.
    Cursor.CurrentAddress = address;
    FormPaint();
}

TSearchRequest TFormHexEdit::SearchRequest(std::uint32_t from, TSearchDirection direction) const {
    // Instructions are the words from LowAddress on, decoded without options.
    return {from, direction, Image ? Image->LowAddress : 0, {}};
}

void TFormHexEdit::TakeFocus() {
    setFocus();
}

void TFormHexEdit::DrawView() {
    UpdateScrollBar();
    TCursorCell cursorCell;
    Cursor.Place(Image->LowAddress, Image->HighAddress);
    Finding.Follow(Cursor.CurrentAddress);
    {
        TCanvas canvas(Surface->Image());
        canvas.SetFontName(ViewFontFace);
        canvas.SetFontSize(ViewFontPoints);
        const TColor face = ButtonFaceColor();
        DrawLabels();
        DrawCells(canvas, face, cursorCell);
        canvas.SetFontStyle(fsBold);
        DrawRowAddresses(canvas, face, cursorCell.Row);
        DrawHeaders(canvas, face, cursorCell.Column);
        canvas.SetFontStyle(fsRegular);
        DrawFrames(canvas, face);
    }
    Surface->Flush();
}

void TFormHexEdit::UpdateScrollBar() {
    ScrollBar1->SetPosition(Cursor.ScrollBarPosition(Image->LowAddress, Image->HighAddress));
}

void TFormHexEdit::DrawLabels() {
    const std::uint8_t value = Image->ReadByte(Cursor.CurrentAddress);
    LabelCurrent->setText(Latin1(THexDigits(Cursor.CurrentAddress, 8)));
    LabelCurrentHex->setText(QStringLiteral("$") + Latin1(THexDigits(value, 2)));
    LabelCurrentDec->setText(QString::number(value));
    LabelCurrentAsc->setText(QString(QChar(value)));
    if (DataInspector1 && DataInspector1->isChecked()) ShowInspector();
}

void TFormHexEdit::DrawCells(TCanvas& canvas, TColor face, TCursorCell& cursorCell) {
    for (int row = 0; row < GridRows; ++row) {
        const int y = RowY(row);
        const std::uint32_t rowAddress = RowAddress(row);
        for (int column = 0; column < GridColumns; ++column) {
            const std::uint32_t address = rowAddress + static_cast<std::uint32_t>(column);
            if (Image->OutOfRange(address)) {
                Glyphs.Draw(canvas, HexCellX(column), y, "--", fsRegular, TextColor, face);
                Glyphs.Draw(canvas, CharCellX(column), y, " ", fsRegular, TextColor, face);
                continue;
            }
            const bool cursor = address == Cursor.CurrentAddress;
            if (cursor) cursorCell = {row, column};
            DrawByte(canvas, face, address, column, y, cursor);
        }
    }
}

void TFormHexEdit::DrawByte(TCanvas& canvas, TColor face, std::uint32_t address, int column, int y,
                            bool cursor) {
    const std::uint8_t value = Image->ReadByte(address);
    if (Image->Failed) ReadFailed = true;
    // Yellow marks a modified byte only where the background would be button face; the
    // bytes of the last search's hit show over it, and a range Shift+click made over both.
    const std::optional<TFindState::THitMark> hit = Finding.Mark(Cursor.CurrentAddress);
    const TColor plain = InRange(address)                 ? RangeColor
                         : hit && hit->Holds(address)     ? HitColor
                         : ComparisonMarksAny(address, 1) ? ComparedColor
                         : Image->IsModified(address)     ? ModifiedColor
                                                          : face;
    const THexDigits hex(value, 2);
    const char pending[2] = {Cursor.PendingDigit, '?'};
    const char character = static_cast<char>(value);

    const int hexX = HexCellX(column);
    if (!cursor)
        Glyphs.Draw(canvas, hexX, y, hex, fsRegular, TextColor, plain);
    else if (!Cursor.HexColumn)
        Glyphs.Draw(canvas, hexX, y, hex, fsRegular, TextColor, HighlightColor);
    else if (Cursor.PendingDigit == NoPendingDigit)
        Glyphs.Draw(canvas, hexX, y, hex, fsRegular, CursorTextColor, CursorColor);
    else
        Glyphs.Draw(canvas, hexX, y, {pending, 2}, fsRegular, CursorTextColor, PendingColor);

    const int characterX = CharCellX(column);
    if (!cursor) {
        const bool printable = value >= FirstPrintable && value <= LastPrintable;
        Glyphs.Draw(canvas, characterX, y, {&character, 1}, fsRegular,
                    printable ? PrintableColor : TextColor, plain);
    } else {
        Glyphs.Draw(canvas, characterX, y, {&character, 1}, fsRegular, CursorTextColor,
                    Cursor.HexColumn ? HighlightColor : CursorColor);
    }
}

void TFormHexEdit::DrawRowAddresses(TCanvas& canvas, TColor face, int cursorRow) {
    canvas.SetFontColor(TextColor);
    for (int row = 0; row < GridRows; ++row) {
        canvas.SetBrushColor(row == cursorRow ? HighlightColor : face);
        canvas.TextOut(AddressLeft, RowY(row), THexDigits(RowAddress(row), 8));
    }
}

void TFormHexEdit::DrawHeaders(TCanvas& canvas, TColor face, int cursorColumn) {
    canvas.SetFontColor(TextColor);
    for (int column = 0; column < GridColumns; ++column) {
        canvas.SetBrushColor(column == cursorColumn ? HighlightColor : face);
        const THexDigits digit(static_cast<std::uint32_t>(column), 1);
        canvas.TextOut(HexCellX(column), HeaderTop, digit);
        canvas.TextOut(CharCellX(column), HeaderTop, digit);
    }
}

void TFormHexEdit::DrawFrames(TCanvas& canvas, TColor face) {
    const int gridHeight = GridRows * RowPitch;
    const int hexWidth = canvas.TextWidth("00") + (GridColumns - 1) * HexCellPitch;
    const int charWidth = canvas.TextWidth("0") + (GridColumns - 1) * CharCellPitch;
    DrawFrame(canvas, face, AddressLeft, RowTop, canvas.TextWidth("00000000"), gridHeight);
    DrawFrame(canvas, face, HexCellLeft, RowTop, hexWidth, gridHeight);
    DrawFrame(canvas, face, CharCellLeft, RowTop, charWidth, gridHeight);
    DrawFrame(canvas, face, HexCellLeft, HeaderTop, hexWidth, canvas.TextHeight("00"));
    DrawFrame(canvas, face, CharCellLeft, HeaderTop, charWidth, canvas.TextHeight("0"));
}

std::uint32_t TFormHexEdit::RowAddress(int row) const {
    return Cursor.TopAddress + RowBytes * static_cast<std::uint32_t>(row);
}

void TFormHexEdit::DrawFrame(TCanvas& canvas, TColor face, int X, int Y, int Width, int Height) {
    canvas.SetPenColor(face);
    canvas.FrameRectangle(X - 4, Y - 4, X + Width + 1, Y + Height + 1);
    canvas.SetPenColor(FrameColor);
    canvas.FrameRectangle(X - 3, Y - 3, X + Width + 3, Y + Height + 3);
}

// Handlers

void TFormHexEdit::FormShow() {
    setWindowTitle(CaptionNaming(FormCaption, FileName));
    if (!Image) return;
    Cursor.Home(Image->LowAddress);
    ListenToImage();
}

void TFormHexEdit::FormKeyDown(int key) {
    if (!Image) return;
    if (Cursor.KeyDown(key, Image->LowAddress, Image->HighAddress)) FormPaint();
}

void TFormHexEdit::FormKeyPress(char& key) {
    if (!Image) return;
    const TTyping typing = Cursor.KeyPress(key, *Image);
    if (typing == TTyping::Ignored) return;
    if (typing == TTyping::Written && Image->Failed) ReadFailed = true;
    FormPaint();
}

void TFormHexEdit::FormMouseDown(Qt::MouseButton button) {
    // The mouse's side buttons only go back and forward.
    if (button == Qt::BackButton) Back1Click();
    if (button == Qt::ForwardButton) Forward1Click();
}

void TFormHexEdit::FormMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
    if (button == Qt::BackButton || button == Qt::ForwardButton) return;
    const std::uint32_t before = Cursor.CurrentAddress;
    // The range runs from where the cursor stood before the first Shift+click: the anchor
    // of a range still shown, else here. (A plain value rather than an optional copy, which
    // GCC's optimiser takes for uninitialized.)
    const std::uint32_t anchor = RangeAnchor && before == RangeEnd ? *RangeAnchor : before;
    if (!Cursor.MouseUp(x, y)) return;
    RangeAnchor.reset();
    if ((shift & ssShift) != 0 && Image) {
        Cursor.Place(Image->LowAddress, Image->HighAddress);
        RangeAnchor = anchor;
        RangeEnd = Cursor.CurrentAddress;
    }
    FormPaint();
}

void TFormHexEdit::FormMouseWheel(int notchesDown) {
    if (notchesDown == 0 || !Image) return;
    Cursor.Wheel(notchesDown, Image->LowAddress, Image->HighAddress);
    FormPaint();
}

void TFormHexEdit::FormDblClick() {
    ButtonGotoClick();
}

void TFormHexEdit::ButtonGotoClick() {
    setFocus();
    if (!Image) return;
    const TAddressEntry entry = EnterAddress(this, Cursor.CurrentAddress, *Image);
    if (entry.Result != TAddressEntry::Entered) return;
    GoTo(entry.Address);
}

void TFormHexEdit::ButtonSaveClick() {
    setFocus();
    if (!Image) return;
    Image->Save();
    if (Image->Failed) ReadFailed = true;
}

void TFormHexEdit::ButtonReReadClick() {
    if (!Image) return;
    ReadImageAgain(*Image, FileName);
    FormPaint();
}

void TFormHexEdit::ScrollBar1Scroll(TScrollCode /*code*/, int& position) {
    if (!Image) return;
    Cursor.Scroll(position, Image->LowAddress, Image->HighAddress);
    // The drawing moves the thumb to the cursor; the bar then keeps the position given.
    FormPaint();
}

void TFormHexEdit::Timer1Timer() {
    if (ReadFailed) close();
}

void TFormHexEdit::FormCloseQuery(bool& canClose) {
    // A window closing because its image failed to read goes whatever the answer: asked
    // again at every tick, the question would never end.
    if (!ReadFailed) TImageWindow::FormCloseQuery(canClose);
}

// Events of the window system, passed to the handlers

void TFormHexEdit::WindowShow(QShowEvent& /*event*/) {
    // The window's background is erased once; from then on the view paints over it.
    Surface->Image().fill(ToQColor(ButtonFaceColor()));
    FormShow();
    // Drawn at once, so a failed read is known as soon as the window shows.
    FormPaint();
}

bool TFormHexEdit::WindowKeyPress(QKeyEvent& event) {
    const int virtualKey = VirtualKeyCode(event);
    // Alt+Left and Alt+Right are Back and Forward; they move no cursor.
    const bool alt = (event.modifiers() & Qt::AltModifier) != 0;
    if (!alt || (virtualKey != VK_LEFT && virtualKey != VK_RIGHT)) FormKeyDown(virtualKey);
    // With Alt or Ctrl held a key is a shortcut, not a character typed: Ctrl+F would
    // otherwise write 06.
    if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return true;
    char key = KeyPressCharacter(event);
    if (key != 0) FormKeyPress(key);
    return true;
}

bool TFormHexEdit::ClientMousePress(QMouseEvent& event) {
    FormMouseDown(event.button());
    return event.button() == Qt::BackButton || event.button() == Qt::ForwardButton;
}

bool TFormHexEdit::ClientMouseRelease(QMouseEvent& event) {
    const QPoint point = event.position().toPoint();
    FormMouseUp(event.button(), ShiftStateOf(event.modifiers()), point.x(), point.y());
    return true;
}

bool TFormHexEdit::ClientMouseDoubleClick(QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) FormDblClick();
    // A side button pressed twice quickly goes back or forward twice.
    FormMouseDown(event.button());
    return true;
}

bool TFormHexEdit::WindowWheel(QWheelEvent& event) {
    FormMouseWheel(Wheel.NotchesDown(event));
    return true;
}

bool TFormHexEdit::focusNextPrevChild(bool /*next*/) {
    // Tab is typed like any other character.
    return false;
}

} // namespace kelpo
