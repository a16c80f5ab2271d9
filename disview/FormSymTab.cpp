#include "disview/FormSymTab.h"

#include <QResizeEvent>

#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/PaintSurface.h"
#include "gui/Wiring.h"
#include "hextext/HexText.h"

namespace kelpo {

namespace {

constexpr QRect FormBounds(298, 100, 379, 300);

constexpr int RowHeight = 20;
constexpr int NameRight = 80;
constexpr int AddressLeft = 95;
constexpr int DescriptionLeft = 165;
constexpr int FontPoints = 10;

constexpr TColor NameColor = clGreen;
constexpr TColor AddressColor = clBlack;
constexpr TColor DescriptionColor = clBlue;

} // namespace

TFormSymbolTable::TFormSymbolTable(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Symbol Table"));
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));

    Surface = new TPaintSurface(this);
    Surface->setGeometry({{0, 0}, ClientBounds(FormBounds).size()});
    WireSignal(Surface, &TPaintSurface::PaintRequested, this, &TFormSymbolTable::FormPaint);
    WireEvent(this, QEvent::Resize, this, &TFormSymbolTable::FormResize);
}

void TFormSymbolTable::FormPaint() {
    QImage& bitmap = Surface->Image();
    {
        TCanvas canvas(bitmap);
        // The window's own background, which the rows are drawn over.
        canvas.SetBrushColor(ButtonFaceColor());
        canvas.FillRect(0, 0, bitmap.width(), bitmap.height());
        if (Image) {
            canvas.SetFontSize(FontPoints);
            const TSymbolTable& symbols = Image->Symbols;
            const std::int32_t count = symbols.Count();
            // Rows below the bottom edge cannot be seen; the window does not scroll.
            for (std::int32_t i = 0; i < count && RowHeight * i < bitmap.height(); ++i) {
                const TSymbolRec& symbol = symbols.Items(i);
                const int y = RowHeight * i;

                canvas.SetFontName("Ariel");
                canvas.SetFontStyle(fsItalic);
                canvas.SetFontColor(NameColor);
                canvas.TextOut(NameRight - canvas.TextWidth(symbol.Name), y, symbol.Name);

                canvas.SetFontName("Courier New");
                canvas.SetFontStyle(fsBold);
                canvas.SetFontColor(AddressColor);
                canvas.TextOut(AddressLeft, y, HexText8(symbol.Address));

                canvas.SetFontStyle(fsRegular);
                canvas.SetFontColor(DescriptionColor);
                canvas.TextOut(DescriptionLeft, y, symbol.Description);
            }
        }
    }
    Surface->Flush();
}

void TFormSymbolTable::FormResize(QResizeEvent& /*event*/) {
    Surface->setGeometry(0, 0, width(), height());
}

} // namespace kelpo
