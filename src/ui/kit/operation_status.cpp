/*
 * Keeps one process-wide stack of operation texts. Each OperationStatus pushes its text and the
 * wait cursor when constructed and pops both when destroyed. After every change the installed
 * display is told the innermost text, or empty text once the stack is empty.
 */
#include "ui/kit/operation_status.h"

#include "model/cp1251.h"

#include <QApplication>
#include <QStringList>

namespace {

struct Shown {
    QStringList texts;
    OperationStatus::Display display;
};

Shown& shown()
{
    // Function-local static, so the stack exists before any operation whatever the order of static
    // initialisation.
    static Shown state;
    return state;
}

void show(const QString& text)
{
    if (shown().display)
        shown().display(text);
}

} // namespace

OperationStatus::OperationStatus(const QByteArray& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown().texts.append(Cp1251::toUnicode(text));
    show(shown().texts.last());
}

OperationStatus::~OperationStatus()
{
    QStringList& texts = shown().texts;
    if (!texts.isEmpty())
        texts.removeLast();
    show(texts.isEmpty() ? QString() : texts.last());
    QApplication::restoreOverrideCursor();
}

OperationStatus::Display OperationStatus::install(Display display)
{
    Display previous = std::move(shown().display);
    shown().display = std::move(display);
    return previous;
}

QString OperationStatus::current()
{
    const QStringList& texts = shown().texts;
    return texts.isEmpty() ? QString() : texts.last();
}
