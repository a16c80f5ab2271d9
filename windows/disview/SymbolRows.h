#pragma once
// The rows of the symbol table window: one per address that has a name, in rising address
// order, with the name that wins there (the user's, else the last imported, else the last
// header value), its address and its description as columns. A filter narrows the rows
// to names that contain a text. The rows are made from the image's names and made again
// once those have changed.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "image/kinds/Access.h"

namespace kelpo {

class TSymbolRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NameColumn, AddressColumn, DescriptionColumn, ColumnCount };

    // The image is the window's own field, read whenever the names are looked at.
    explicit TSymbolRows(const std::shared_ptr<TAccess>& image, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The names the structure analysis found show too, below every other, described as
    // found and drawn apart; set by the window that opens the list, as its option says.
    bool WithFound = false;

    // Whether the image's names have changed since the rows were made (a load of symbols,
    // a name of the user's, a "Read Again", another image).
    bool Stale() const;
    // Makes the rows again from the image's names as they are now.
    void Refresh();

    // Shows only the rows whose name contains the text, letters compared without regard
    // to case; an empty text shows every row.
    void SetFilter(const QString& text);
    const QString& Filter() const { return FilterText; }

    // The address of a shown row; none outside the rows.
    std::optional<std::uint32_t> AddressOf(int row) const;
    // The shown row of the address, or -1 when none shows it.
    int RowOf(std::uint32_t address) const;

    // A row as text: the name, the address in 8 hexadecimal digits and the description,
    // separated by tabs.
    QString RowText(int row) const;

private:
    struct TRow {
        std::uint32_t Address;
        QString Name;
        QString Description;
        bool Found;
    };
    void MakeRows();
    void Narrow();

    const std::shared_ptr<TAccess>& Image;
    std::vector<TRow> Rows;
    // The rows that pass the filter, as indexes of Rows, in rising order.
    std::vector<std::int32_t> Shown;
    QString FilterText;
    // What the rows were made from.
    const TAccess* MadeFrom = nullptr;
    std::int32_t MadeFromRecords = 0;
    std::uint64_t MadeFromRevision = 0;
    std::uint64_t MadeFromFound = 0;
    bool MadeWithFound = false;
};

} // namespace kelpo
