/*
 * Builds a list window of places whose model holds only a row count and a text function, so a
 * line's text is made only when the view draws it. Fill resets the model and selects the first
 * row. Activating a line by Enter or a double click passes its row to OnChoose.
 */
#include "windows/shell/FormPlaces.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "gui/Canvas.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

// Beside the image windows' usual place, wide enough for a listing line.
constexpr QRect FormBounds(420, 160, 640, 300);
const char* const LineFace = "Courier New";
constexpr int LinePixels = 13;

} // namespace

// Inserts a comma every three digits from the right. For example, "1234567" gets one at 4, giving
// "1234,567", then one at 1, giving "1,234,567".
std::string GroupedCount(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

int TPlaceRows::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent index has no children.
    return parent.isValid() ? 0 : static_cast<int>(Count);
}

QVariant TPlaceRows::data(const QModelIndex& index, int role) const {
    // Only the display text is given, and an out-of-range row returns an empty variant.
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= Count)
        return {};
    const std::string text = RowText(static_cast<std::size_t>(index.row()));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Swapping the count and the function between begin and end makes the view drop its old rows
// before it asks for new ones.
void TPlaceRows::Reset(std::size_t count, std::function<std::string(std::size_t row)> rowText) {
    beginResetModel();
    Count = count;
    RowText = std::move(rowText);
    endResetModel();
}

TFormPlaces::TFormPlaces(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    AddCloseOnEscape(*this);
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));
    PlaceOverOwner(*this);
    Note = new QLabel(this);
    Note->setContentsMargins(4, 2, 4, 2);
    // Stays hidden until Fill gives it a non-empty note.
    Note->hide();
    Rows = new TPlaceRows(this);
    Lines = new QListView(this);
    Lines->setFont(MakeFontPixels(LineFace, LinePixels, fsRegular));
    // Every line is as high as the first: the view never asks for lines out of sight.
    Lines->setUniformItemSizes(true);
    Lines->setSelectionMode(QAbstractItemView::SingleSelection);
    Lines->setModel(Rows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Note);
    layout->addWidget(Lines);
    // Enter and a double click both activate a line.
    WireSignal(Lines, &QListView::activated, this, &TFormPlaces::LinesActivated);
}

void TFormPlaces::Fill(const QString& caption, const std::string& note, std::size_t count,
                       std::function<std::string(std::size_t row)> rowText) {
    setWindowTitle(caption);
    Note->setText(QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size())));
    Note->setVisible(!note.empty());
    Rows->Reset(count, std::move(rowText));
    // An empty list gets no current line.
    if (count != 0) Lines->setCurrentIndex(Rows->index(0));
    Lines->setFocus();
}

void TFormPlaces::LinesActivated(const QModelIndex& index) {
    // An activation does nothing while no OnChoose is set.
    if (!index.isValid() || !OnChoose) return;
    OnChoose(static_cast<std::size_t>(index.row()));
}

} // namespace kelpo
