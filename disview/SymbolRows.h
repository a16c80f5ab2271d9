#pragma once
// The rows of the symbol table window: one per record of the image's symbol table, in the
// table's order, with its name, address and description as columns. It keeps no copy of
// the records; Refresh brings the rows up to a table that has grown since.

#include <QAbstractTableModel>
#include <QString>
#include <memory>

#include "image/Access.h"

namespace kelpo {

class TSymbolRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NameColumn, AddressColumn, DescriptionColumn, ColumnCount };

    // The image is the window's own field, read whenever a row is wanted.
    explicit TSymbolRows(const std::shared_ptr<TAccess>& image, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether the image's table holds other records than the rows show.
    bool Stale() const;
    // Shows the records the table holds now: added ones as new rows, and the others read
    // again.
    void Refresh();

    // A row as text: the name, the address in 8 hexadecimal digits and the description,
    // separated by tabs.
    QString RowText(int row) const;

private:
    int TableCount() const;

    const std::shared_ptr<TAccess>& Image;
    // The records shown, which the views know of.
    int Shown = 0;
};

} // namespace kelpo
