// Find All: every hit of the pattern listed in a window of its own, each line leading to
// its hit as Find Next would show it.

#include <QApplication>

#include "analysis/search/FindAll.h"
#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/Controls.h"
#include "gui/GoMenu.h"
#include "windows/shell/FormPlaces.h"
#include "windows/shell/ImageWindow.h"

namespace kelpo {

namespace {

// Bytes shown on each of Find All's rows.
constexpr std::uint32_t RowBytes = 16;

} // namespace

void TImageWindow::FindAll(const TSearchPattern& pattern) {
    if (!Image) return;
    const TAllHits all =
        FindAllInImage(*Image, pattern, SearchRequest(CursorAddress(), TSearchDirection::Next));
    // Find Next and Find Previous go on from the hit chosen.
    Finding.Start(TSearchPattern(pattern));
    if (all.Hits.empty()) {
        ShowMessage(NotFoundMessage);
        return;
    }
    if (!FoundAll) {
        FoundAll = new TFormPlaces(this);
    }
    // The hits are copied into one shared vector held by both callbacks, so rows stay readable
    // after this returns and until a later Find All replaces them.
    const auto hits = std::make_shared<const std::vector<std::uint32_t>>(all.Hits);
    FoundAll->OnChoose = [this, hits](std::size_t row) { FollowHit((*hits)[row]); };
    const std::string count = GroupedCount(all.Hits.size());
    // More means the hits were cut at FindAllLimit, which the note says.
    const std::string note = all.More
                                 ? "More than " + GroupedCount(FindAllLimit) + " hits: the first " +
                                       GroupedCount(FindAllLimit) + " are listed."
                                 : std::string();
    FoundAll->Fill(
        CaptionNaming("Find All: " + count + (all.Hits.size() == 1 ? " hit" : " hits"), FileName),
        note, all.Hits.size(), [this, hits](std::size_t row) { return HitRowText((*hits)[row]); });
    FoundAll->show();
    FoundAll->raise();
    FoundAll->activateWindow();
}

void TImageWindow::FollowHit(std::uint32_t hit) {
    if (!Image) return;
    const std::uint32_t place = HitPlace(hit);
    // Recorded as a search hit, so Find Next and Find Previous go on from it.
    Finding.Found(hit, place);
    GoTo(place);
}

std::string TImageWindow::HitRowText(std::uint32_t hit) const {
    // The address as eight hex digits, then up to 16 bytes in hex and the same bytes as
    // characters, with those outside 32 to 126 shown as dots.
    std::string text(THexDigits(hit, 8).View());
    text += " ";
    std::string characters;
    for (std::uint32_t k = 0; k < RowBytes; ++k) {
        const std::uint32_t address = hit + k;
        // A hit near the image's end gives a shorter row.
        if (Image->OutOfRange(address)) break;
        const std::uint8_t byte = Image->ReadByte(address);
        text += ' ';
        text += THexDigits(byte, 2).View();
        characters += byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
    }
    text += "  ";
    text += characters;
    return text;
}

} // namespace kelpo
