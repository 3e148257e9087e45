#pragma once

#include <QByteArray>

// How the core tells a person about a refused value: the windows install an implementation
// that shows a message box titled with the application name and one OK button; tests install
// one that records the texts. Without one installed, texts go to standard error.
class Notifier {
public:
    virtual ~Notifier() = default;
    // An informational box with one OK button. `text` is cp1251.
    virtual void showMessage(const QByteArray& text) = 0;

    static Notifier& current();
    // Installs `notifier` (not owned); nullptr restores the default. Returns the previous one.
    static Notifier* install(Notifier* notifier);
};
