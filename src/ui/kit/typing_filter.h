#pragma once

#include <QObject>
#include <QString>

class LX_TYPE;
class QKeyEvent;
class QLineEdit;

// The typing filter of text boxes that edit a value: a key that types a character (or
// backspace) is dropped unless the value's IsKeyAllowed accepts it for the box's current text.
// Keys that move, delete or form shortcuts are never judged here; whatever reaches the box
// otherwise (pasting) is judged when the value is set.
namespace TypingFilter {

// Whether `event` types a character or backspace.
bool isTypingKey(const QKeyEvent& event);
// Whether `value` accepts the key `typed` in `box`; judged against the whole text, or with
// `withoutSelection` against the text with its selected part removed. A character that code
// page 1251 cannot hold is never accepted.
bool keyAllowed(LX_TYPE& value, const QLineEdit& box, const QString& typed, bool withoutSelection = false);

} // namespace TypingFilter

// Filters the typing of one text box through `value` (not owned; must outlive the filter or
// be replaced with setValue). Lives as a child of the box.
class ValueTypingFilter final : public QObject {
    Q_OBJECT
public:
    ValueTypingFilter(QLineEdit* box, LX_TYPE* value);
    void setValue(LX_TYPE* value) { m_value = value; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LX_TYPE* m_value;
};
