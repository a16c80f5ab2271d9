#pragma once
// Answers the questions and save dialogs the windows show, as a user would and in the order
// queued: each modal widget that comes up takes the next answer, from a timer that also runs
// inside the widget's own loop. One that comes up with no answer left, or not of the kind
// the answer expects, is recorded and closed (which answers Cancel), so that an unexpected
// question fails the test instead of hanging it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace kelpo::testing {

class TAnswerQueue : public QObject {
    Q_OBJECT
public:
    TAnswerQueue();
    ~TAnswerQueue() override;

    // Clicks the button of this caption (without its '&') in the next message box.
    void Press(const QString& button);
    // Types the name into the next save dialog, in the folder given, with the file type of
    // that filter chosen first when one is given, and presses Return.
    void Save(const QString& folder, const QString& name, const QString& filter = {});
    // Escape in the next save dialog.
    void CancelSave();

    // Every answer queued has been given.
    bool Done() const { return Answers.empty(); }

    // The text of each message box answered, and the caption of each save dialog.
    QStringList Shown;
    // The name filters of each save dialog answered, one list per dialog.
    std::vector<QStringList> Filters;
    // What came up with no fitting answer.
    QStringList Unexpected;

private:
    void Tick();

    using TAnswer = std::function<bool(QWidget& modal)>;
    std::deque<TAnswer> Answers;
    QTimer Timer;
    bool Answering = false;
};

} // namespace kelpo::testing
