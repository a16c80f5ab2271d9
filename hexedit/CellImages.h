#pragma once
// Cells of the hex view drawn once and copied after: shaping text is by far the dearest
// part of a drawing, and a view of 384 bytes only ever shows a few hundred distinct
// cells. Each cell is drawn through the canvas exactly as it would be on the view.

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gui/Color.h"

namespace kelpo {

class TCellImages {
public:
    // The view font's face and size in points.
    TCellImages(std::string_view face, int points);

    // Up to two characters in the given style and colours, on a background that covers
    // a full character cell for each of them.
    const QImage& Cell(std::string_view text, unsigned style, TColor textColor, TColor background);

private:
    struct TKey {
        std::uint16_t Text;
        std::uint8_t Length;
        std::uint8_t Style;
        TColor TextColor;
        TColor Background;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& key) const;
    };

    QImage Draw(std::string_view text, unsigned style, TColor textColor, TColor background) const;

    std::string Face;
    int Points;
    std::unordered_map<TKey, QImage, THash> Images;
};

} // namespace kelpo
