#pragma once

#include <QApplication>

// The program's application object: an exception that escapes an event handler is shown in an
// error box and the event loop goes on.
class LirexApplication : public QApplication {
    Q_OBJECT
public:
    LirexApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
