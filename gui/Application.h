#pragma once
// The application object. Handlers run their work through RunHandler; this is the
// backstop for an exception that still escapes an event, so the program goes on.

#include <QApplication>

namespace kelpo {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kelpo
