#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// What the user sees while a device operation runs: the wait cursor over the program's
// windows and, in status panel 0 of the main window, what is under way ("Подключение к
// ящику...", "Загрузка сообщения..."), both until the operation ends. Operations may nest;
// the innermost one's text is shown. The main window installs where the text goes; without it
// only the cursor changes.
class OperationStatus {
public:
    // Shows `text` (code page 1251) and the wait cursor while alive.
    explicit OperationStatus(const QByteArray& text);
    ~OperationStatus();
    OperationStatus(const OperationStatus&) = delete;
    OperationStatus& operator=(const OperationStatus&) = delete;

    // Receives the text to show, empty when no operation runs any more.
    using Display = std::function<void(const QString& text)>;
    // Installs `display` and answers the one it replaces.
    static Display install(Display display);
    // The text of the innermost running operation; empty when none runs.
    static QString current();
};
