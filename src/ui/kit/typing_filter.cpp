/*
 * Decides for each key press whether a line edit may take the typed character. The filter object
 * sits on the box and only judges single printable characters and backspace. Each one is converted
 * to code page 1251 and handed to the value together with the box's current text.
 */
#include "ui/kit/typing_filter.h"

#include "model/cp1251.h"
#include "model/lx_type.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace TypingFilter {

bool isTypingKey(const QKeyEvent& event)
{
    const QString typed = event.text();
    if (typed.size() != 1 || event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    return typed[0] == QChar('\b') || typed[0].isPrint();
}

bool keyAllowed(LX_TYPE& value, const QLineEdit& box, const QString& typed, bool withoutSelection)
{
    if (typed.size() != 1)
        return false;
    const QByteArray bytes = Cp1251::fromUnicode(typed);
    // The round trip drops any character that does not survive conversion to 1251 and back, so the
    // value only sees bytes that stand for exactly what was typed.
    if (bytes.size() != 1 || Cp1251::toUnicode(bytes) != typed)
        return false;
    QString current = box.text();
    if (withoutSelection && box.hasSelectedText())
        current.remove(box.selectionStart(), box.selectedText().size());
    return value.IsKeyAllowed(bytes[0], Cp1251::fromUnicode(current));
}

} // namespace TypingFilter

ValueTypingFilter::ValueTypingFilter(QLineEdit* box, LX_TYPE* value)
    : QObject(box)
    , m_value(value)
{
    box->installEventFilter(this);
}

bool ValueTypingFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_value) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key; keys that type nothing, and all other events, pass on
        // to the base filter.
        if (TypingFilter::isTypingKey(*key))
            return !TypingFilter::keyAllowed(*m_value, *static_cast<QLineEdit*>(watched), key->text());
    }
    return QObject::eventFilter(watched, event);
}
