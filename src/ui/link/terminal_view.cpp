/*
 * Renders a teletype stream into a read-only plain-text view and turns key presses into text
 * handed to `typed`. All output goes through the private cursor `m_out`, kept apart from the
 * user's own cursor, so writing never disturbs a selection. `write` interprets CR, LF, BS and tab
 * and writes characters over the line in place. Key handling lets navigation and copy keys reach
 * the base editor and sends the rest out.
 */
#include "ui/link/terminal_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TerminalView::TerminalView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("VaTerminal1"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Once the document holds kScrollBackLines blocks, the oldest lines drop off the top.
    setMaximumBlockCount(kScrollBackLines);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    // A read-only view still shows where the next character goes.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The cursor is one character cell wide, a block cursor as on a terminal.
    setCursorWidth(QFontMetrics(font).horizontalAdvance(QLatin1Char('M')));
    setFocusPolicy(Qt::StrongFocus);
    // m_out starts at the document's start; every write moves it, never the user's cursor.
    m_out = QTextCursor(document());
}

void TerminalView::writeReceived(const QString& text)
{
    write(text, Qt::white);
}

void TerminalView::writeEcho(const QString& text)
{
    write(text, Qt::yellow);
}

void TerminalView::write(const QString& text, const QColor& colour)
{
    QTextCursor& cursor = m_out;
    QTextCharFormat format;
    format.setForeground(colour);
    QString run;
    // Characters are written over what stands right of the cursor on its line.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        // left counts the characters between the cursor and the end of its line; a block's length
        // includes its separator, hence the minus 1. E.g. line "abcdef", cursor at 2: left = 7-1-2
        // = 4, and a run "XY" selects "cd" and replaces it, giving "abXYef". A run longer than
        // left replaces the rest and lengthens the line.
        const int left = cursor.block().length() - 1 - cursor.positionInBlock();
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, qMin<int>(left, static_cast<int>(run.size())));
        cursor.insertText(run, format);
        run.clear();
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\r':
            flush();
            cursor.movePosition(QTextCursor::StartOfBlock);
            break;
        case '\n':
            flush();
            // LF goes to the document's end before opening a line, so after a CR the rest of the
            // current line is kept.
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            break;
        case '\b':
            flush();
            if (cursor.positionInBlock() > 0)
                cursor.movePosition(QTextCursor::Left);
            break;
        case '\t':
            // Tab pads to the next multiple of 8 columns, counting the pending run: at column 5 it
            // adds 3 spaces, at column 8 a full 8.
            run += QString(8 - (cursor.positionInBlock() + run.size()) % 8, QLatin1Char(' '));
            break;
        default:
            // Other control characters and DEL are dropped.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                run += c;
            break;
        }
    }
    flush();
    // The view follows the output only while the user has nothing selected, so a selection being
    // copied stays in place.
    if (!textCursor().hasSelection()) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        // Navigation stays with the window.
        QPlainTextEdit::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is sent as a bare CR and nothing is inserted locally.
        if (typed)
            typed(QStringLiteral("\r"));
        return;
    case Qt::Key_Backspace:
        if (typed)
            typed(QStringLiteral("\b"));
        return;
    default:
        break;
    }
    // Copy and select-all keep their editor behaviour; they are checked before the text test
    // because such shortcuts can carry a control character as text.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Keys without text, and every key when `typed` is unset, fall to the base editor, which in
    // read-only mode does not edit.
    if (!event->text().isEmpty() && typed) {
        typed(event->text());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
