#include "windows/disview/FormDisAss.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "analysis/listing/ListingLine.h"
#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Beep.h"
#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/ErrorReport.h"
#include "gui/GlyphCells.h"
#include "gui/PaintSurface.h"
#include "gui/SaveDialog.h"
#include "gui/WindowPlaces.h"
#include "gui/Wiring.h"
#include "image/kinds/EditAction.h"
#include "image/kinds/EffectiveNames.h"
#include "r3000/decoder/R3000.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/disview/FormFunctions.h"
#include "windows/disview/FormSymTab.h"
#include "windows/disview/SymbolRows.h"
#include "windows/disview/ViewOptions.h"
#include "windows/disview/model/DisNavigation.h"
#include "windows/keep/EditMenus.h"
#include "windows/keep/ImageFiles.h"

namespace kelpo {

using namespace disview;

namespace {

constexpr std::string_view FormCaption = "Disassembler";
constexpr int FormLeft = 382;
constexpr int FormTop = 121;
// The settings' name for the place of these windows.
const char* const PlaceName = "Disassembly";

// Columns of a line, in view-area pixels.
constexpr int BarLeft = 5;
constexpr int BarRight = 500;
constexpr int SymbolRight = 70;
constexpr int AddressLeft = 75;
constexpr int WordLeft = 145;
constexpr int CharactersLeft = 220;
constexpr int DecodedLeft = 270;
constexpr int LineFontPoints = 10;
// "Ariel" stands in the layout; the font layer resolves it as Arial would be.
const char* const SymbolFace = "Ariel";
const char* const CourierFace = "Courier New";
// Bytes from this value up are drawn red in the character column, those below black.
constexpr std::uint8_t CharacterRedFrom = 31;

constexpr TColor CurrentBarColor = clGray;
constexpr TColor SelectionColor = clSkyBlue;
// The lines holding a byte that differs in the comparison open.
constexpr TColor ComparedColor = clCompared;
// The frame of the lines that hold the last search's hit.
constexpr TColor HitFrameColor = clLime;
constexpr TColor CurrentTextColor = clWhite;
constexpr TColor TextColor = clBlack;
constexpr TColor HoverTargetColor = clRed;
constexpr TColor SymbolColor = clBlue;
constexpr TColor LinkColor = clNavy;
constexpr TColor CharacterColor = clRed;
constexpr TColor ControlCharacterColor = clBlack;
constexpr TColor CaptionColor = clRed;
// The options' annotations and the user's comments, after the decoded text; lighter on the
// current line's grey bar.
constexpr TColor AfterTextColor = clGray;
constexpr TColor CurrentAfterTextColor = clSilver;
// A running target's program counter: its line's bar (unless current) and its arrow; a
// breakpoint's block.
constexpr TColor PcBarColor = 0x99FFFF;
constexpr TColor PcArrowColor = clGreen;
constexpr TColor BreakpointColor = clRed;
// The rule drawn above the first line of each function, with the Structure option.
constexpr TColor FunctionRuleColor = clNavy;

} // namespace

// Face and style of the line being drawn, handed to the canvas only when they change:
// each change makes the canvas build its font again.
class TLineFont {
public:
    explicit TLineFont(TCanvas& canvas) : Canvas(canvas) {}
    void Set(const char* face, unsigned style) {
        if (face != Face) Canvas.SetFontName(face);
        if (style != Style) Canvas.SetFontStyle(style);
        Face = face;
        Style = style;
    }

private:
    TCanvas& Canvas;
    const char* Face = nullptr;
    unsigned Style = ~0u;
};

TFormDis::TFormDis(QWidget* owner)
    : TImageWindow(owner), Options(RememberedDecodingOptions()), Structure(new TStructureJob(this)),
      Glyphs(std::make_unique<TGlyphCells>(CourierFace, LineFontPoints)) {
    setWindowTitle(Latin1(FormCaption));
    WireSignal(Structure, &TStructureJob::Finished, this, &TFormDis::StructureFinished);
    setFont(WindowFont());
    CreateControls();
    CreateDisGoMenu();

    // The client area of the design: the outer size less frame, caption and menu bar.
    move(FormLeft, FormTop);
    resize(DesignOuterWidth - FrameWidthAllowance,
           DesignOuterHeight - FrameHeightAllowance + menuBar()->sizeHint().height());
    // Where the last disassembly window was, when the settings remember it.
    RestoreWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceAndSize);
}

void TFormDis::RememberPlace() const {
    RememberWindowPlace(*this, QLatin1String(PlaceName), TPlaceParts::PlaceAndSize);
}

TFormDis::~TFormDis() = default;

void TFormDis::CreateControls() {
    CreateMenus();

    Client = new QWidget(this);
    Client->setFocusPolicy(Qt::StrongFocus);
    Client->setMouseTracking(true);
    setCentralWidget(Client);
    WireEvent(Client, QEvent::Resize, this, &TFormDis::ClientResize);
    WireEvent(Client, QEvent::KeyPress, this, &TFormDis::ClientKeyPress);
    WireEvent(Client, QEvent::MouseMove, this, &TFormDis::ClientMouseMove);
    WireEvent(Client, QEvent::MouseButtonPress, this, &TFormDis::ClientMousePress);
    WireEvent(Client, QEvent::MouseButtonRelease, this, &TFormDis::ClientMouseRelease);
    WireEvent(Client, QEvent::MouseButtonDblClick, this, &TFormDis::ClientMouseDoubleClick);
    WireEvent(Client, QEvent::Wheel, this, &TFormDis::ClientWheel);
    WireEvent(Client, QEvent::Leave, this, &TFormDis::ClientLeave);
    WireEvent(Client, QEvent::ToolTip, this, &TFormDis::ClientToolTip);
    WireEvent(this, QEvent::Show, this, &TFormDis::WindowShow);

    GroupBox1 = MakeGroupBox(Client, {0, -4, 353, 61});
    ButtonGoto = MakeButton(GroupBox1, {8, 16, 97, 33}, "Enter Address");
    ButtonSymbolTable = MakeButton(GroupBox1, {128, 16, 97, 33}, "Symbol Table...");
    ButtonReRead = MakeButton(GroupBox1, {248, 16, 89, 33}, "Read Again");
    WireSignal(ButtonGoto, &QPushButton::clicked, this, &TFormDis::ButtonGotoClick);
    WireSignal(ButtonSymbolTable, &QPushButton::clicked, this, &TFormDis::ButtonSymbolTableClick);
    WireSignal(ButtonReRead, &QPushButton::clicked, this, &TFormDis::ButtonReReadClick);

    const QFont captionFont = WindowFont();
    const QFont valueFont = MakeFontPixels("courier new", 15, fsItalic);
    constexpr Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;

    GroupBox2 = MakeGroupBox(Client, {350, -4, 99, 61});
    Label1 = MakeLabel(GroupBox2, {8, 16, 78, 13}, "Current Address:");
    Label1->setFont(captionFont);
    SetTextColor(Label1, CaptionColor);
    FitCaption(Label1);
    LabelCurrent = MakeLabel(GroupBox2, {8, 32, 72, 18}, "00000000", centred);
    LabelCurrent->setFont(valueFont);
    SetTextColor(LabelCurrent, WindowTextColor());

    GroupBox3 = MakeGroupBox(Client, {446, -4, 107, 61});
    Label2 = MakeLabel(GroupBox3, {8, 16, 77, 13}, "Alignment Offset", centred);
    Label2->setFont(captionFont);
    SetTextColor(Label2, CaptionColor);
    FitCaption(Label2);
    LabelAlignmentOffset = MakeLabel(GroupBox3, {16, 32, 9, 18}, "0", centred);
    LabelAlignmentOffset->setFont(valueFont);
    SetTextColor(LabelAlignmentOffset, WindowTextColor());

    ScrollBar1 = new TScrollBar(Client);
    ScrollBar1->setGeometry(536, ViewTop, ScrollBarWidth, 353);
    ScrollBar1->setRange(0, ScrollMax);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    WireNotice(ScrollBar1->OnScroll, this, &TFormDis::ScrollBar1Scroll);
    WireNotice(ScrollBar1->OnChange, this, &TFormDis::ScrollBar1Change);

    Shape1 = new TPaintSurface(Client);
    Shape1->setGeometry(ViewLeft, ViewTop, 113, 113);
    // The pointer over the view belongs to the window, in client coordinates.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    WireSignal(Shape1, &TPaintSurface::PaintRequested, this, &TFormDis::Shape1Paint);
}

void TFormDis::CreateMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    SaveAssembly1 = File1->addAction(QStringLiteral("Save Assem&bly"));
    WireSignal(SaveAssembly1, &QAction::triggered, this, &TFormDis::SaveAssembly1Click);
    ExportGasAssembly1 = File1->addAction(QStringLiteral("Export Assembly for &GNU as..."));
    WireSignal(ExportGasAssembly1, &QAction::triggered, this, &TFormDis::ExportGasAssembly1Click);
    AddFileItems(File1);
    File1->addSeparator();
    LoadSymbols1 = File1->addAction(QStringLiteral("&Load Symbols..."));
    WireSignal(LoadSymbols1, &QAction::triggered, this, &TFormDis::LoadSymbols1Click);
    SaveSymbols1 = File1->addAction(QStringLiteral("Sa&ve Symbols..."));
    WireSignal(SaveSymbols1, &QAction::triggered, this, &TFormDis::SaveSymbols1Click);

    AddEditItems(menuBar()->addMenu(QStringLiteral("&Edit")));
    Edit1->addSeparator();
    ReplaceWithNop1 = Edit1->addAction(QStringLiteral("Replace with &NOP"));
    RestoreOriginal1 = Edit1->addAction(QStringLiteral("Restore &Original"));
    WireSignal(ReplaceWithNop1, &QAction::triggered, this, &TFormDis::ReplaceWithNop1Click);
    WireSignal(RestoreOriginal1, &QAction::triggered, this, &TFormDis::RestoreOriginal1Click);
    Assemble1 = Edit1->addAction(QStringLiteral("&Assemble...\tA"));
    WireSignal(Assemble1, &QAction::triggered, this, &TFormDis::Assemble1Click);
    setAcceptDrops(true);
    WireEvent(this, QEvent::DragEnter, this, &TFormDis::FormDragEnter);
    WireEvent(this, QEvent::Drop, this, &TFormDis::FormDragDrop);

    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    for (std::size_t i = 0; i < ViewOptionItems.size(); ++i) {
        const TViewOptionItem& item = ViewOptionItems[i];
        QAction* option = View1->addAction(Latin1(item.Caption));
        option->setCheckable(true);
        option->setChecked(Options.*item.Flag);
        option->setShortcut(QKeySequence(Qt::CTRL | item.Key));
        WireSignal(option, &QAction::triggered, this, &TFormDis::ViewOptions1Click);
        ViewOptions1[i] = option;
    }
    View1->addSeparator();
    Functions1 = View1->addAction(QStringLiteral("&Functions..."));
    Functions1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F));
    WireSignal(Functions1, &QAction::triggered, this, &TFormDis::Functions1Click);

    SaveDialog1 = MakeSaveDialog(
        this, {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    // An existing file is overwritten without a question; the folder must exist, which
    // SaveAssembly1Click checks, showing the dialog again for a folder that is not there.
}

QImage& TFormDis::ViewBitmap() {
    return Shape1->Image();
}

// Drawing

void TFormDis::FormPaint() {
    DrawView();
    UpdateLabels();
    UpdateEditItems();
}

void TFormDis::DrawView() {
    Finding.Follow(View.CurrentAddress);
    RequestStructure();
    QImage& bitmap = ViewBitmap();
    View.BeginDrawing(LineCountFor(bitmap.height()));
    // The bitmap takes the screen's resolution, so the canvas uses the screen's fonts as
    // they are rather than resolving them again for every text.
    const int dotsPerMeter = qRound(Shape1->logicalDpiY() / 0.0254);
    bitmap.setDotsPerMeterX(dotsPerMeter);
    bitmap.setDotsPerMeterY(dotsPerMeter);
    {
        TCanvas canvas(bitmap);
        const TColor face = ButtonFaceColor();
        canvas.SetBrushColor(face);
        canvas.FillRect(0, 0, bitmap.width(), bitmap.height());
        TLineFont font(canvas);
        font.Set(CourierFace, fsRegular);
        canvas.SetFontSize(LineFontPoints);
        if (Image && Decoder) {
            const std::uint32_t top = TopAddress(View.CurrentAddress, View.LineCount);
            // Lines composed as the listing composes them; consecutive ones read each word
            // once.
            TLineComposer composer(*Image, *Decoder, Options, ShownStructure());
            for (std::int32_t i = 0; i < View.LineCount; ++i) {
                const std::uint32_t a = LineAddress(top, i);
                if (!Image->OutOfRange(a))
                    DrawLine(canvas, font, composer.Compose(a), LineTop(i), face);
            }
        }
    }
    Shape1->Flush();
}

void TFormDis::DrawLine(TCanvas& canvas, TLineFont& font, const TListingLine& line, int y,
                        TColor face) {
    const std::uint32_t a = line.Address;
    const bool current = a == View.CurrentAddress;
    const std::optional<TLineSelection> selection = View.ShownSelection();
    const live::TLineMark mark = LineMarks ? LineMarks(a) : live::TLineMark{};
    const TColor background = current                            ? CurrentBarColor
                              : selection && selection->Holds(a) ? SelectionColor
                              : mark.Pc                          ? PcBarColor
                              : ComparisonMarksAny(a, 4)         ? ComparedColor
                                                                 : face;
    canvas.SetBrushColor(background);
    canvas.FillRect(BarLeft, y, BarRight, y + LineHeight);

    if (!line.Name.empty()) {
        font.Set(SymbolFace, fsItalic);
        canvas.SetFontColor(SymbolColor);
        canvas.TextOut(SymbolRight - canvas.TextWidth(line.Name), y, line.Name);
    }

    const bool hoverTarget = View.Hover && a == View.Hover->TargetAddress;
    const TColor numberColor =
        hoverTarget ? HoverTargetColor : (current ? CurrentTextColor : TextColor);
    DrawText(canvas, font, AddressLeft, y, HexText8(a) + " ", fsBold, numberColor, background);
    DrawText(canvas, font, WordLeft, y, HexText8(line.Word) + "  ", fsRegular, numberColor,
             background);

    // Most significant byte first, as in the word column; every byte, control codes
    // included, as whatever glyph the font has for it.
    int x = CharactersLeft;
    for (int k = 3; k >= 0; --k) {
        const std::uint8_t byte = line.Byte(k);
        const char character = static_cast<char>(byte);
        const TColor color = byte < CharacterRedFrom ? ControlCharacterColor : CharacterColor;
        x += DrawText(canvas, font, x, y, std::string_view(&character, 1), fsRegular, color,
                      background);
    }

    const int decodedRight = DrawDecodedText(canvas, font, line, DecodedLeft, y, background);
    // As the listing's line goes on: the options' annotation, then the user's comment.
    if (!line.After.empty())
        DrawAfterDecodedText(canvas, font, decodedRight, y, line.After, current, background);
    // A function starts: a thin rule over its first line, which stays one line of its own;
    // drawn over the texts, whose cells fill their background.
    if (const TProgramStructure* structure = ShownStructure();
        structure && structure->IsFunctionStart(a)) {
        canvas.SetPenColor(FunctionRuleColor);
        canvas.MoveTo(BarLeft, y);
        canvas.LineTo(BarRight, y);
    }
    // Last, over the texts: every line that holds a byte of the last search's hit is framed
    // while the view stays where the search put it; a hit across two words frames both.
    if (const std::optional<TFindState::THitMark> hit = Finding.Mark(View.CurrentAddress);
        hit && (a - hit->First < hit->Count || hit->First - a < 4)) {
        canvas.SetPenColor(HitFrameColor);
        // Both ends included: the frame stays on the line's own bar.
        canvas.FrameRectangle(BarLeft, y, BarRight - 1, y + LineHeight - 1);
        canvas.FrameRectangle(BarLeft + 1, y + 1, BarRight - 2, y + LineHeight - 2);
    }
    if (mark.Pc || mark.Breakpoint) DrawLineMark(canvas, mark, y);
}

void TFormDis::DrawLineMark(TCanvas& canvas, const live::TLineMark& mark, int y) {
    // In the symbol column's first pixels, where a long name's start is cut anyway: the
    // breakpoint's block, then the arrow pointing at the line.
    if (mark.Breakpoint) {
        canvas.SetBrushColor(BreakpointColor);
        canvas.FillRect(BarLeft + 1, y + 2, BarLeft + 12, y + LineHeight - 2);
    }
    if (mark.Pc) {
        canvas.SetPenColor(PcArrowColor);
        const int middle = y + LineHeight / 2;
        const int left = BarLeft + 14;
        canvas.SetBrushColor(PcArrowColor);
        canvas.FillRect(left, middle - 2, left + 7, middle + 2);
        for (int i = 0; i < 6; ++i) {
            canvas.MoveTo(left + 7 + i, middle - (6 - i));
            canvas.LineTo(left + 7 + i, middle + (6 - i) + 1);
        }
    }
}

int TFormDis::DrawDecodedText(TCanvas& canvas, TLineFont& font, const TListingLine& line, int x,
                              int y, TColor background) {
    const std::string_view decoded = line.Decoded;
    if (!line.HasTarget)
        return x + DrawText(canvas, font, x, y, decoded, fsRegular, line.TextColor, background);
    // The decoder says where its target stands; the target ends the text.
    const std::string_view head = decoded.substr(0, line.TargetStart);
    const std::string_view link = line.Link();
    const int x2 = x + DrawText(canvas, font, x, y, head, fsRegular, line.TextColor, background);

    const bool hovered = View.Hover && View.Hover->LineAddress == line.Address;
    const unsigned style = hovered ? fsBold : fsRegular;
    const int width = DrawText(canvas, font, x2, y, link, style, LinkColor, background);
    const TBounds bounds{x2, y, x2 + width, y + TextHeightOf(canvas, font, link, style)};
    canvas.SetPenColor(LinkColor);
    canvas.MoveTo(bounds.Left, bounds.Bottom - 2);
    canvas.LineTo(bounds.Right, bounds.Bottom - 2);
    View.AddHotSpot(bounds, line.Address, line.Target);
    return bounds.Right;
}

int TFormDis::DrawAfterDecodedText(TCanvas& canvas, TLineFont& font, int x, int y,
                                   std::string_view text, bool current, TColor background) {
    // A name after a link stands outside it: the link stays on the hexadecimal target.
    return x + DrawText(canvas, font, x, y, text, fsRegular,
                        current ? CurrentAfterTextColor : AfterTextColor, background);
}

int TFormDis::DrawText(TCanvas& canvas, TLineFont& font, int x, int y, std::string_view text,
                       unsigned style, TColor color, TColor background) {
    if (TGlyphCells::Covers(text))
        return Glyphs->Draw(canvas, x, y, text, style, color, background);
    font.Set(CourierFace, style);
    canvas.SetFontColor(color);
    canvas.SetBrushColor(background);
    canvas.TextOut(x, y, text);
    return canvas.TextWidth(text);
}

int TFormDis::TextHeightOf(TCanvas& canvas, TLineFont& font, std::string_view text,
                           unsigned style) {
    if (TGlyphCells::Covers(text)) return Glyphs->Height(style);
    font.Set(CourierFace, style);
    return canvas.TextHeight(text);
}

void TFormDis::UpdateLabels() {
    LabelCurrent->setText(Latin1(HexText8(View.CurrentAddress)));
    LabelAlignmentOffset->setText(QString::number(View.CurrentAddress % 4));
    if (SystemPaint) {
        LabelCurrent->update();
        LabelAlignmentOffset->update();
    } else {
        LabelCurrent->repaint();
        LabelAlignmentOffset->repaint();
    }
}

// Moving the view

void TFormDis::ClampAddress() {
    if (Image) View.Clamp(Image->LowAddress, Image->HighAddress);
}

void TFormDis::SyncScrollBar() {
    if (Image) ScrollBar1->SetPosition(View.SyncBar(Image->LowAddress, Image->HighAddress));
    View.BarSet();
}

void TFormDis::PlaceCursor(std::uint32_t address) {
    // A place of the history need not lie in the image any more after a Read Again.
    View.CurrentAddress = address;
    ClampAddress();
    SyncScrollBar();
    FormPaint();
}

TSearchRequest TFormDis::SearchRequest(std::uint32_t from, TSearchDirection direction) const {
    return {from, direction, View.CurrentAddress, Options};
}

std::uint32_t TFormDis::HitPlace(std::uint32_t hit) const {
    // A hit in the first bytes of the image may lie before the first line at the view's
    // offset; the view then shows the first line.
    const std::uint32_t line = hit - ((hit - View.CurrentAddress) & 3u);
    return Image ? disview::ClampAddress(line, Image->LowAddress, Image->HighAddress) : line;
}

void TFormDis::TakeFocus() {
    Client->setFocus();
}

void TFormDis::ImageChanged() {
    if (isVisible()) FormPaint();
}

void TFormDis::RequestStructure() {
    if ((Options.Structure || Functions) && isVisible()) Structure->Request(Image);
}

void TFormDis::StructureFinished() {
    if (Functions) Functions->FormRefresh();
    // Its names show in every window that shows the structure, and in their lists.
    if (isVisible()) RedrawNames();
}

void TFormDis::Functions1Click() {
    if (!Functions) {
        Functions = new TFormFunctions(this);
        Functions->setAttribute(Qt::WA_DeleteOnClose);
    }
    RequestStructure();
    Functions->show();
    Functions->raise();
    Functions->activateWindow();
}

// Events of the toolkit, passed on to the handlers

void TFormDis::WindowShow(QShowEvent& event) {
    if (!event.spontaneous()) FormShow();
}

void TFormDis::ClientResize(QResizeEvent& /*event*/) {
    FormResize();
}

bool TFormDis::ClientKeyPress(QKeyEvent& event) {
    if (FormKeyDown(VirtualKeyCode(event), ShiftStateOf(event.modifiers()))) return true;
    const QString typed = event.text();
    if (typed.size() != 1 || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    return FormKeyPress(typed.front().toLatin1());
}

void TFormDis::ClientMouseMove(QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    const TShiftState held = (event.buttons() & Qt::LeftButton) != 0 ? TShiftState{ssLeft} : 0;
    FormMouseMove(ShiftStateOf(event.modifiers()) | held, at.x(), at.y());
}

void TFormDis::ClientMousePress(QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    FormMouseDown(event.button(), ShiftStateOf(event.modifiers()), at.x(), at.y());
}

void TFormDis::ClientMouseDoubleClick(QMouseEvent& event) {
    // A side button pressed twice quickly goes back or forward twice.
    if (event.button() != Qt::BackButton && event.button() != Qt::ForwardButton) return;
    const QPoint at = event.position().toPoint();
    FormMouseDown(event.button(), ShiftStateOf(event.modifiers()), at.x(), at.y());
}

void TFormDis::ClientMouseRelease(QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    FormMouseUp(event.button(), ShiftStateOf(event.modifiers()), at.x(), at.y());
}

void TFormDis::ClientLeave(QEvent& /*event*/) {
    FormMouseLeave();
}

bool TFormDis::ClientToolTip(QHelpEvent& event) {
    // The symbol column shows a long name's end only: the whole name shows as its tip.
    const QPoint at = event.pos();
    std::string_view name;
    if (Image && at.x() - ViewLeft < SymbolRight && at.y() >= ViewTop) {
        const std::uint32_t a = LineAddress(TopAddress(View.CurrentAddress, View.LineCount),
                                            (at.y() - ViewTop) / LineHeight);
        if (!Image->OutOfRange(a)) name = EffectiveName(*Image, a, Options.Structure);
    }
    if (name.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), Latin1(name), Client);
    return true;
}

bool TFormDis::ClientWheel(QWheelEvent& event) {
    FormMouseWheel(ShiftStateOf(event.modifiers()), Wheel.NotchesDown(event));
    return true;
}

void TFormDis::Shape1Paint() {
    // A paint cannot start another one: the labels are only marked for painting meanwhile.
    SystemPaint = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{SystemPaint};
    FormPaint();
}

void TFormDis::FormShow() {
    setWindowTitle(CaptionNaming(FormCaption, FileName));
    Decoder = std::make_unique<TR3000>();
    Decoder->Options = Options;
    // ViewBitmap follows the view area's size by itself.
    View.Show(Image ? Image->LowAddress : 0);
    Client->setFocus();
    ListenToImage();
}

void TFormDis::FormResize() {
    // The outer size the layout is designed around: client area plus frame and menu bar.
    const int outerWidth = Client->width() + FrameWidthAllowance;
    const int outerHeight = Client->height() + FrameHeightAllowance;
    const TDisLayout layout =
        LayoutForSize(outerWidth, outerHeight, GroupBox3->x(), GroupBox3->width());
    GroupBox3->resize(layout.GroupBox3Width, GroupBox3->height());
    Shape1->setGeometry(ViewLeft, ViewTop, layout.ViewWidth, layout.ViewHeight);
    ScrollBar1->setGeometry(layout.ScrollBarLeft, layout.ScrollBarTop, ScrollBarWidth,
                            layout.ScrollBarHeight);
}

bool TFormDis::FormKeyDown(int key, TShiftState shift) {
    if (!Image || !View.KeyDown(key, shift, Image->LowAddress, Image->HighAddress)) return false;
    SyncScrollBar();
    FormPaint();
    return true;
}

void TFormDis::FormMouseMove(TShiftState shift, int x, int y) {
    const std::uint32_t low = Image ? Image->LowAddress : 0;
    const std::uint32_t high = Image ? Image->HighAddress : 0;
    if (View.PointerMoved(x - ViewLeft, y - ViewTop, (shift & ssLeft) != 0, low, high)) FormPaint();
}

void TFormDis::FormMouseDown(Qt::MouseButton button, TShiftState /*shift*/, int x, int y) {
    const int pressed = button == Qt::LeftButton      ? disview::LeftButton
                        : button == Qt::BackButton    ? disview::BackButton
                        : button == Qt::ForwardButton ? disview::ForwardButton
                                                      : 0;
    const TPress press = View.Press(pressed, x - ViewLeft, y - ViewTop, Image != nullptr,
                                    Image ? Image->LowAddress : 0, Image ? Image->HighAddress : 0);
    switch (press.What) {
    case TPress::Back:
        return Back1Click();
    case TPress::Forward:
        return Forward1Click();
    case TPress::Follow:
        return GoTo(press.Target);
    case TPress::Selecting:
        if (press.Redraw) FormPaint();
        return;
    case TPress::Nothing:
        return;
    }
}

void TFormDis::FormMouseUp(Qt::MouseButton button, TShiftState /*shift*/, int /*x*/, int /*y*/) {
    if (button == Qt::LeftButton) View.Release(disview::LeftButton);
}

void TFormDis::FormMouseLeave() {
    if (View.PointerLeft()) FormPaint();
}

void TFormDis::FormMouseWheel(TShiftState shift, int notchesDown) {
    if (notchesDown == 0 || !Image) return;
    View.Wheel(shift, notchesDown, Image->LowAddress, Image->HighAddress);
    SyncScrollBar();
    FormPaint();
}

void TFormDis::ScrollBar1Scroll(TScrollCode code, int& /*position*/) {
    std::optional<TBarStep> step;
    switch (code) {
    case TScrollCode::LineUp:
        step = TBarStep::LineUp;
        break;
    case TScrollCode::LineDown:
        step = TBarStep::LineDown;
        break;
    case TScrollCode::PageUp:
        step = TBarStep::PageUp;
        break;
    case TScrollCode::PageDown:
        step = TBarStep::PageDown;
        break;
    default:
        return; // the thumb moves the view through the change notice
    }
    if (!Image) return;
    View.BarStep(*step, Image->LowAddress, Image->HighAddress);
    SyncScrollBar();
    FormPaint();
}

void TFormDis::ScrollBar1Change() {
    if (!Image) {
        View.IgnoreScrollChange = false;
        return;
    }
    if (View.BarChanged(ScrollBar1->Position(), Image->LowAddress, Image->HighAddress)) FormPaint();
}

void TFormDis::ButtonGotoClick() {
    Client->setFocus();
    if (!Image) return;
    const TAddressEntry entry = EnterAddress(this, View.CurrentAddress, *Image, Options.Structure);
    if (entry.Result == TAddressEntry::OutOfRange) return;
    if (entry.Result == TAddressEntry::Entered) return GoTo(entry.Address);
    SyncScrollBar();
}

void TFormDis::ButtonSymbolTableClick() {
    Client->setFocus();
    auto* table = new TFormSymbolTable(this);
    table->Image = Image;
    table->FileName = FileName;
    table->RowModel->WithFound = Options.Structure;
    WireNotice(table->OnChoose, this, &TFormDis::SymbolTableChoose);
    table->show();
}

void TFormDis::SymbolTableChoose(std::uint32_t address) {
    // A name may stand for an address outside the image (a header value, an imported
    // one): said in words, as Enter Address says it.
    if (Image && Image->OutOfRange(address)) return ShowMessage("Out Of Range.");
    GoTo(address);
}

void TFormDis::ViewOptions1Click() {
    for (std::size_t i = 0; i < ViewOptionItems.size(); ++i)
        Options.*ViewOptionItems[i].Flag = ViewOptions1[i]->isChecked();
    RememberDecodingOptions(Options);
    if (Decoder) Decoder->Options = Options;
    // Found again when the option comes back: the bytes may have changed meanwhile.
    if (!Options.Structure && !Functions) Structure->Drop();
    FormPaint();
}

void TFormDis::ButtonReReadClick() {
    Client->setFocus();
    if (Image) ReadImageAgain(*Image, FileName);
    FormPaint();
}

// Edits of the current word

void TFormDis::ReplaceWithNop1Click() {
    if (!Image) return;
    constexpr std::uint8_t Nop[] = {0, 0, 0, 0};
    EditBytes(*Image, View.CurrentAddress, Nop);
    FormPaint();
}

void TFormDis::RestoreOriginal1Click() {
    if (!Image) return;
    RestoreOriginal(*Image, View.CurrentAddress, 4);
    FormPaint();
}

} // namespace kelpo
