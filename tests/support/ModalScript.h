#pragma once
// Answers the modal widgets a step brings up, in order, from a timer that also runs inside
// their own loops: each answer takes the next modal widget that shows. A modal widget
// beyond the answers is recorded and closed, so that a question that must not come fails
// the test instead of hanging it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace kelpo::testing {

class TModalScript : public QObject {
    Q_OBJECT
public:
    using TAnswer = std::function<void(QWidget& modal)>;

    explicit TModalScript(std::vector<TAnswer> answers = {});
    ~TModalScript() override;

    // Adds an answer after those given.
    void Then(TAnswer answer);
    // Every answer has been given.
    bool Done() const { return Next == Answers.size(); }

    // Class names of the modal widgets that came beyond the answers.
    QStringList Unexpected;

private:
    void Tick();

    std::vector<TAnswer> Answers;
    std::size_t Next = 0;
    bool Answering = false;
    QTimer Timer;
};

// Answers for the toolkit's own file dialogs. ChooseFile goes to the path's folder, puts
// the file's name into the name field and presses Enter; the dialog's filters and the
// filter selected are noted where asked.
TModalScript::TAnswer ChooseFile(const QString& path, QStringList* filters = nullptr,
                                 QString* selectedFilter = nullptr);
TModalScript::TAnswer CancelFileDialog();
// Presses the button of a message box with this text; the box's text is noted where asked.
TModalScript::TAnswer PressButton(const QString& button, QString* text = nullptr);

} // namespace kelpo::testing
