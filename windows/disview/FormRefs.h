#pragma once
// The list of references to an address: one listing line per word that branches or jumps
// to it or builds it as a LUI pair. Enter or a double click on a line moves the
// disassembly window that opened the list there, as a jump it can go back from. The list
// stays open while the user moves on, and closes with its window.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "analysis/xrefs/XrefIndex.h"
#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {
class TProgramStructure;
}

class QListWidget;
class QListWidgetItem;

namespace kelpo {

class TFormDis;

class TFormReferences : public QWidget {
    Q_OBJECT
public:
    explicit TFormReferences(TFormDis* owner);

    QListWidget* Lines;
    // The referring words, one per line of the list.
    std::vector<TReference> Shown;

    // Shows the references to the address as the owner's image lists them with the options.
    void Fill(std::uint32_t address, const std::vector<TReference>& references,
              const TDecodingOptions& options, const TProgramStructure* structure = nullptr);
    void LinesItemActivated(QListWidgetItem* item);

private:
    TFormDis* Owner;
};

} // namespace kelpo
