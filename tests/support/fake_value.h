#pragma once

#include "model/lx_error.h"
#include "model/lx_type.h"

#include <QByteArray>

// A value type for tests of the record and table mechanics, standing in for the real value
// types: it reports the class name it is given (so it can pose as "LX_FILE", "LX_STR", ...),
// keeps any text, and refuses like the real types do:
// - a text longer than MaxLength raises LX_ERROR(LengthMessage);
// - a text containing "!" raises LX_ERROR(CharMessage);
// - the text "?" is refused quietly (false, no error), like the time and date types.
class FakeValue : public LX_TYPE {
public:
    explicit FakeValue(
        const QByteArray& className = "LX_FAKE", const QByteArray& defaultText = "-", int maxLength = 32)
        : m_className(className)
    {
        MaxLength = maxLength;
        Default = defaultText;
        Value = defaultText;
    }

    const char* ClassName() const override { return m_className.constData(); }

    bool Validate(const QByteArray& text) override
    {
        if (text.size() > MaxLength)
            throw LX_ERROR(LengthMessage);
        if (text.contains('!'))
            throw LX_ERROR(CharMessage);
        return text != "?";
    }

private:
    QByteArray m_className;
};
