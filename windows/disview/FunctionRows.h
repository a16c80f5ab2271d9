#pragma once
// The rows of the functions window: one per function of the program structure, in address
// order, with its name (the one shown there, found names included), address, size in bytes
// and how many functions call it and it calls. A filter narrows the rows to names that
// contain a text.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/structure/Structure.h"
#include "image/kinds/Access.h"

namespace kelpo {

class TFunctionRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NameColumn, AddressColumn, SizeColumn, CallersColumn, CallsColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Makes the rows from the structure (nullptr: none) and the image's names as they are.
    void Make(const TAccess* image, const TProgramStructure* structure);
    // Shows only the rows whose name contains the text, case aside; "" shows all.
    void SetFilter(const QString& text);

    // The function (an index into the structure's functions) of a shown row, or none.
    std::optional<std::uint32_t> FunctionOf(int row) const;
    // The shown row of the function, or -1.
    int RowOf(std::uint32_t function) const;
    // The name of a function as the rows show it.
    QString NameOf(std::uint32_t function) const;
    // Its start.
    std::uint32_t StartOf(std::uint32_t function) const;

private:
    struct TRow {
        std::uint32_t Start;
        std::uint32_t Size;
        std::uint32_t Callers;
        std::uint32_t Calls;
        QString Name;
    };
    void Narrow();

    std::vector<TRow> Rows; // one per function, in the structure's order
    std::vector<std::uint32_t> Shown;
    QString FilterText;
};

} // namespace kelpo
