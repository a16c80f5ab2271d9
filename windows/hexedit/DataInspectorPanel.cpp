/*
 * Builds a dock with one line edit per InspectFields entry. The Color15 row carries a swatch, and
 * an address link and a problem label follow. ShowAt stores Address and LinkTarget and refills the
 * fields from the image. FieldReturn and AddressLinkActivated read those two values, so both act
 * on what the last ShowAt showed. Each reports out through OnWrite or OnFollow, and each checks
 * that the callback is set before calling it.
 */
#include "windows/hexedit/DataInspectorPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "base/hextext/HexText.h"
#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"
#include "image/kinds/Access.h"
#include "image/kinds/EffectiveNames.h"

namespace kelpo {

namespace {

constexpr int FieldWidth = 150;
constexpr int SwatchSize = 16;
constexpr TColor ProblemColor = clRed;
const char* const ValueFace = "Courier New";
constexpr int ValuePixels = 13;

// Passes the length explicitly, so the conversion takes exactly the string's bytes.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TDataInspectorPanel::TDataInspectorPanel(QWidget* owner) : QDockWidget(owner) {
    setWindowTitle(QStringLiteral("Data Inspector"));
    setObjectName(QStringLiteral("DataInspector"));
    // Closable only: the dock cannot be floated or moved.
    setFeatures(QDockWidget::DockWidgetClosable);
    auto* body = new QWidget(this);
    auto* outer = new QVBoxLayout(body);
    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight);
    const QFont valueFont = MakeFontPixels(ValueFace, ValuePixels, fsRegular);
    for (std::size_t i = 0; i < InspectFields.size(); ++i) {
        const TInspectField field = InspectFields[i];
        auto* edit = new QLineEdit(body);
        edit->setFont(valueFont);
        edit->setFixedWidth(FieldWidth);
        const std::string_view name = InspectFieldName(field);
        // The same name is the accessible name and, with a colon, the form's label.
        edit->setAccessibleName(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        // Every field shares one slot; FieldReturn tells them apart by focus.
        WireSignal(edit, &QLineEdit::returnPressed, this, &TDataInspectorPanel::FieldReturn);
        Fields[i] = edit;
        QWidget* row = edit;
        if (field == TInspectField::Color15) {
            // The swatch beside the colour's numbers.
            row = new QWidget(body);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            // The edit moves into the row widget so it sits beside the swatch; Fields[i] still
            // points to the edit.
            edit->setParent(row);
            line->addWidget(edit);
            Swatch = new QLabel(row);
            Swatch->setFixedSize(SwatchSize, SwatchSize);
            Swatch->setAutoFillBackground(true);
            Swatch->setFrameShape(QFrame::Box);
            line->addWidget(Swatch);
            line->addStretch();
        }
        form->addRow(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
                         QLatin1Char(':'),
                     row);
    }
    AddressLink = new QLabel(body);
    AddressLink->setFont(valueFont);
    // The link can be followed by mouse or keyboard, but its text cannot be selected.
    AddressLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    WireSignal(AddressLink, &QLabel::linkActivated, this,
               &TDataInspectorPanel::AddressLinkActivated);
    form->addRow(QStringLiteral("Address:"), AddressLink);
    outer->addLayout(form);
    Problem = new QLabel(body);
    Problem->setWordWrap(true);
    SetTextColor(Problem, ProblemColor);
    // Shown only after an entered value fails to parse.
    Problem->hide();
    outer->addWidget(Problem);
    outer->addStretch();
    setWidget(body);
}

void TDataInspectorPanel::ShowAt(const TAccess& image, std::uint32_t address, bool withFound) {
    // An error message stays while the cursor stays put and goes once it moves.
    if (address != Address) Problem->hide();
    Address = address;
    // As many of the four bytes from the address as the image holds.
    std::array<std::uint8_t, 4> bytes{};
    std::size_t count = 0;
    // Stops at the first byte outside the image. For example, two bytes before the image's end,
    // count is 2.
    while (count < bytes.size() && !image.OutOfRange(address + static_cast<std::uint32_t>(count))) {
        bytes[count] = image.ReadByte(address + static_cast<std::uint32_t>(count));
        ++count;
    }
    // Near the end, InspectText gets fewer than four bytes; a field with no value for that count
    // is blanked.
    const std::span<const std::uint8_t> held(bytes.data(), count);
    for (std::size_t i = 0; i < InspectFields.size(); ++i) {
        QLineEdit* edit = Fields[i];
        // A value being typed stays until it is entered or the cursor moves.
        if (edit->hasFocus() && edit->isModified()) continue;
        const std::optional<std::string> text = InspectText(InspectFields[i], held);
        edit->setText(text ? FromUtf8(*text) : QString());
        edit->setModified(false);
    }
    QPalette palette = Swatch->palette();
    if (count >= 2) {
        const std::uint32_t rgb =
            TColor15::Of(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8)).Rgb888();
        palette.setColor(QPalette::Window, QColor::fromRgb(rgb));
    } else {
        // With fewer than two bytes the swatch takes the base colour and looks empty.
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    }
    Swatch->setPalette(palette);

    if (count < 4) {
        AddressLink->clear();
        // With fewer than four bytes there is no word, so there is no link text either.
        return;
    }
    const std::uint32_t word = static_cast<std::uint32_t>(bytes[0]) | bytes[1] << 8 |
                               bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    std::string text = "0x" + HexText8(word);
    // A word outside the image is shown as plain text, and LinkTarget keeps its earlier value.
    if (image.OutOfRange(word)) {
        AddressLink->setText(QString::fromLatin1(text.c_str()));
        return;
    }
    LinkTarget = word;
    const std::string_view name = EffectiveName(image, word, withFound);
    // The name in angle brackets is added only when the image has one for the word.
    if (!name.empty()) text += " <" + std::string(name) + ">";
    // Escaping keeps the angle brackets as text rather than markup. The href's value is never
    // read.
    AddressLink->setText(QStringLiteral("<a href=\"go\">") +
                         QString::fromLatin1(text.c_str()).toHtmlEscaped() +
                         QStringLiteral("</a>"));
}

void TDataInspectorPanel::FieldReturn() {
    // Enter goes to the field that has the focus.
    std::size_t index = 0;
    // returnPressed came from the field that holds the focus.
    while (index < Fields.size() && !Fields[index]->hasFocus())
        ++index;
    // With no field focused, Enter does nothing.
    if (index == Fields.size()) return;
    QLineEdit* edit = Fields[index];
    const QByteArray typed = edit->text().toUtf8();
    const TInspectEdit parsed =
        ParseInspectText(InspectFields[index], std::string_view(typed.constData(), typed.size()));
    // On a parse error the typed text stays and remains modified, so ShowAt keeps it until it is
    // corrected.
    if (!parsed.Error.empty()) {
        Problem->setText(FromUtf8(parsed.Error));
        Problem->show();
        return;
    }
    Problem->hide();
    // Cleared so the next ShowAt shows the value as read back after the write.
    edit->setModified(false);
    // The bytes go to the address ShowAt last stored, not to one re-read here.
    if (OnWrite) OnWrite(Address, parsed.Bytes);
}

void TDataInspectorPanel::AddressLinkActivated(const QString& /*link*/) {
    // The link's text is ignored; the target is the word that ShowAt stored.
    if (OnFollow) OnFollow(LinkTarget);
}

} // namespace kelpo
