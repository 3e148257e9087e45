#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

// A plain teletype view: white fixed-pitch text on black, what the user types echoed in yellow,
// a scroll-back of the last lines. CR returns to the start of the line (what follows writes
// over it), LF starts a new line, BS steps back one character; other control characters are
// not shown. The navigation keys scroll the view; every other key goes to `typed` as the text
// to send (Enter as CR, Backspace as BS).
class TerminalView final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TerminalView(QWidget* parent = nullptr);

    // Shows received text, or echoed text in the echo colour.
    void writeReceived(const QString& text);
    void writeEcho(const QString& text);

    std::function<void(const QString& text)> typed;

    static constexpr int kScrollBackLines = 5000;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void write(const QString& text, const QColor& colour);

    // Where the next character goes; the user's own cursor (a selection) is left alone.
    QTextCursor m_out;
};
