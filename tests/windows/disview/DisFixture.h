#pragma once
// A disassembly window over a PS-X EXE image whose words the test chooses, shown
// offscreen at its design size, with helpers to read the pixels it drew.

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <memory>

#include "gui/Color.h"
#include "image/kinds/AcFilePSE.h"
#include "support/TempFiles.h"
#include "windows/disview/FormDisAss.h"

namespace kelpo::testing {

using namespace kelpo::disview;

inline constexpr std::uint32_t ImageLow = 0x80000000;
inline constexpr std::uint32_t ImageSpan = 0x22000;
inline constexpr std::uint32_t ImageHigh = ImageLow + ImageSpan;

// The JAL word whose target is the address (within the same 256 MB segment).
inline std::uint32_t JalTo(std::uint32_t target) {
    return 0x0C000000u | ((target >> 2) & 0x03FFFFFFu);
}

struct TDisWindow {
    TTempDir Dir;
    std::string FileName;
    std::shared_ptr<TAccess> Image;
    std::unique_ptr<TFormDis> Form;

    // words: address -> word, little-endian in the text segment.
    explicit TDisWindow(const std::map<std::uint32_t, std::uint32_t>& words = {},
                        std::uint32_t low = ImageLow, std::uint32_t span = ImageSpan) {
        std::vector<std::uint8_t> text(span, 0);
        for (const auto& [address, word] : words)
            for (std::uint32_t k = 0; k < 4; ++k)
                if (address - low + k < span)
                    text[address - low + k] = static_cast<std::uint8_t>(word >> (8 * k));
        FileName = Dir.Write("game.exe", MakePsxExe(low, span, text, low));
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(FileName);
        Image = image;
        Form = std::make_unique<TFormDis>(nullptr);
        Form->Image = Image;
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }

    const QImage& View() const { return Form->ViewBitmap(); }
    TColor Pixel(int x, int y) const { return FromQColor(View().pixelColor(x, y)); }

    // Pixels of the colour inside left..right-1, top..bottom-1 of the view area.
    int Count(TColor color, int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Pixel(x, y) == color) ++count;
        return count;
    }

    // The point of the client area that lies at (x, y) of the view area.
    static QPoint InClient(int x, int y) { return {x + ViewLeft, y + ViewTop}; }
};

// Clicks a menu of the window's bar and then one of its items, as a user does.
inline void ChooseMenuItem(TFormDis& form, QMenu* menu, QAction* item) {
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    QMenuBar* bar = form.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace kelpo::testing
