// The hex editor's range of bytes made by Shift+click, and what Edit's Copy copies: the byte
// under the cursor or that range.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/GoMenu.h"
#include "gui/Wiring.h"
#include "windows/dialogs/FormFind.h"
#include "windows/hexedit/FormHEd.h"

namespace kelpo {

bool TFormHexEdit::InRange(std::uint32_t address) const {
    if (!RangeAnchor || Cursor.CurrentAddress != RangeEnd || !Image) return false;
    // In the image's order, which may run on past FFFFFFFF.
    const std::uint32_t low = Image->LowAddress;
    const std::uint32_t a = *RangeAnchor - low;
    const std::uint32_t b = RangeEnd - low;
    const std::uint32_t offset = address - low;
    return std::min(a, b) <= offset && offset <= std::max(a, b);
}

std::string TFormHexEdit::CopiedText() const {
    if (!Image) return {};
    std::uint32_t first = Cursor.CurrentAddress;
    std::uint32_t count = 1;
    if (InRange(RangeEnd)) {
        const std::uint32_t low = Image->LowAddress;
        const std::uint32_t a = *RangeAnchor - low;
        const std::uint32_t b = RangeEnd - low;
        first = low + std::min(a, b);
        count = std::max(a, b) - std::min(a, b) + 1;
    }
    std::string text;
    text.reserve(3 * static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += THexDigits(Image->ReadByte(first + i), 2).View();
    }
    return text;
}

} // namespace kelpo
