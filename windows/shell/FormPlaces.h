#pragma once
// A list of places in an image, one line each, that moves the window which opened it:
// Find All's hits and a comparison's differing ranges. Enter or a double click on a line
// goes there; the list stays open while the user moves on, and closes with its window.
// Lines are written only when they come into view, so that a list of thousands opens at
// once.

#include <QAbstractListModel>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QListView;

namespace kelpo {

// A count as the lists' captions write it: "10,000".
std::string GroupedCount(std::size_t count);

// The lines, each asked for when it is drawn.
class TPlaceRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    std::size_t Count = 0;
    std::function<std::string(std::size_t row)> RowText;

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Reset(std::size_t count, std::function<std::string(std::size_t row)> rowText);
};

class TFormPlaces : public QWidget {
    Q_OBJECT
public:
    // A window of its own over the owner, deleted when closed.
    explicit TFormPlaces(QWidget* owner);

    // What the list holds, above it; hidden when empty.
    QLabel* Note;
    QListView* Lines;
    TPlaceRows* Rows;
    // A line chosen: its row.
    std::function<void(std::size_t row)> OnChoose;

    // Shows count lines, the first current, with the caption and the note.
    void Fill(const QString& caption, const std::string& note, std::size_t count,
              std::function<std::string(std::size_t row)> rowText);
    void LinesActivated(const QModelIndex& index);
};

} // namespace kelpo
