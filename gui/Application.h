#pragma once
// The application object. Handlers run their work through RunHandler; this is the
// backstop for an exception that still escapes an event, so the program goes on.

#include <QApplication>
#include <QString>

namespace kelpo {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The application title, the caption of every message box. It is kept as the
// application's name rather than its display name, which the window system would append
// to every window's caption.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

} // namespace kelpo
