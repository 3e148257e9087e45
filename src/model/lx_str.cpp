/*
 * Free text stored in quotes. SetValue strips single quotes, passes the rest to the base SetValue
 * and wraps it on success; GetText strips the quotes again. For example, typing it's stores 'its'
 * and shows its.
 */
#include "model/lx_str.h"

#include "model/cp1251.h"
#include "model/lx_error.h"

namespace {

QByteArray withoutQuotes(QByteArray text)
{
    // Removes every single quote anywhere in the text, not only those at the ends.
    return text.replace('\'', QByteArray());
}

} // namespace

LX_STR::LX_STR(qint32 maxLength, const QByteArray& defaultText)
{
    MinLength = 0;
    MaxLength = maxLength;
    Default = defaultText;
    Description = CP("Строка длиной до ") + QByteArray::number(maxLength) + CP(" символов.");
    SetValue(Default);
}

bool LX_STR::SetValue(const QByteArray& text)
{
    const QByteArray plain = withoutQuotes(text);
    if (!LX_TYPE::SetValue(plain))
        return false;
    Value = '\'' + plain + '\'';
    return true;
}

QByteArray LX_STR::GetText() const
{
    return withoutQuotes(Value);
}

bool LX_STR::IsKeyAllowed(char key, const QByteArray& currentText)
{
    if (currentText.size() == MaxLength)
        return key == kBackspace;
    // Below full length every key except a quote is accepted, backspace included.
    return key != '\'';
}

bool LX_STR::Validate(const QByteArray& text)
{
    if (text.contains('\''))
        throw LX_ERROR(CharMessage);
    if (text.size() > MaxLength || text.size() < MinLength)
        throw LX_ERROR(LengthMessage);
    return true;
}
