#pragma once
// The hex editor's data inspector: the bytes at the cursor read as each kind of value a
// programmer looks for (analysis/inspect), beside the grid. A value typed into a field and
// entered becomes the bytes that hold it; the word read as an address with its name is a
// link that moves a disassembly window there.

#include <QDockWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "analysis/inspect/DataInspector.h"

class QLabel;
class QLineEdit;

namespace kelpo {

class TAccess;

class TDataInspectorPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit TDataInspectorPanel(QWidget* owner);

    // In the order of InspectFields.
    std::array<QLineEdit*, InspectFields.size()> Fields{};
    // The colour of Color15's field.
    QLabel* Swatch;
    // The word as an address, "0x80012340 <main>", a link where it lies in the image.
    QLabel* AddressLink;
    // Why the last value entered was not written; hidden while nothing is wrong.
    QLabel* Problem;

    // The bytes a value entered stands for, to be written from the address shown.
    std::function<void(std::uint32_t address, std::span<const std::uint8_t> bytes)> OnWrite;
    // The address link followed.
    std::function<void(std::uint32_t address)> OnFollow;

    // Shows the bytes at the address; a field being typed into keeps its text.
    void ShowAt(const TAccess& image, std::uint32_t address, bool withFound);

private:
    // Enter in a field: its value written, or why not said.
    void FieldReturn();
    void AddressLinkActivated(const QString& link);

    std::uint32_t Address = 0;
    // The word at Address, for the link; none when it points outside the image.
    std::uint32_t LinkTarget = 0;
};

} // namespace kelpo
