#pragma once

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal windows a test provokes, in order: each handler gets the next modal window
// that shows and must close it. Handlers run from a timer of their own, so a handler may itself
// provoke the next modal window (a question asked before a dialog closes). A modal window that appears with
// no handler left is closed (rejected) and its title and text noted in `unexpected`, so a test never hangs on
// it.
class ModalDriver {
public:
    using Handler = std::function<void(QWidget*)>;

    ModalDriver()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    void expect(Handler handler) { m_handlers.append(std::move(handler)); }
    bool done() const { return m_handlers.isEmpty(); }

    // The text of a message box, or the title of another window.
    static QString textOf(QWidget* window)
    {
        if (auto* box = qobject_cast<QMessageBox*>(window))
            return box->text();
        return window->windowTitle();
    }

    QStringList seen; // the text of every modal window handled, in order
    QStringList unexpected;

private:
    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (m_pending || !window || !window->isVisible())
            return;
        seen.append(textOf(window));
        if (m_handlers.isEmpty()) {
            unexpected.append(window->windowTitle() + QStringLiteral(": ") + textOf(window));
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
            return;
        }
        m_pending = true;
        QTimer::singleShot(
            0, &m_timer, [this, window = QPointer<QWidget>(window), handler = m_handlers.takeFirst()] {
                m_pending = false;
                if (window)
                    handler(window);
            });
    }

    QTimer m_timer;
    QList<Handler> m_handlers;
    bool m_pending = false;
};
