/*
 * Holds one action: a position in an action catalogue, the kind's Name and Description, and an
 * owned parameter copied from the kind's prototype. Every change of kind goes through adopt, which
 * sets those four together, and newParameter builds the parameter with Assign, so it starts at the
 * prototype's default. SetName and SetInt select a kind by name or by position, and SetValue
 * parses the stored form, the code followed by the parameter. Text, key filtering and the editor
 * are forwarded to the parameter.
 */
#include "model/lx_action.h"

#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/decimal_text.h"
#include "model/lx_actions.h"
#include "model/lx_error.h"
#include "model/value_dialog.h"

#include <cstring>
#include <limits>

LX_ACTION::LX_ACTION(bool noDefault, bool noUserNumber)
    : Catalogue(ActionCatalogue(noDefault, noUserNumber))
{
    // Set before SetName, so a failing default kind raises with this RangeMessage; adopt then
    // replaces Description with the kind's caption.
    Description = CP("действие");
    RangeMessage = CP("Недопустимый тип действия");
    SetName(Catalogue->DefaultAction);
}

LX_ACTION::~LX_ACTION() = default;

std::unique_ptr<LX_CODE> LX_ACTION::newParameter(int index) const
{
    const LX_RECORD* kind = Catalogue->GetRecord(index);
    const auto* prototype = dynamic_cast<const LX_CODE*>(kind->Type.get());
    // Kinds whose prototype is a plain LX_TYPE get no parameter, which every forwarding method
    // below treats as "no parameter".
    if (!prototype)
        return nullptr;
    auto parameter = std::make_unique<LX_CODE>();
    parameter->Assign(*prototype);
    return parameter;
}

void LX_ACTION::adopt(int index, std::unique_ptr<LX_CODE> parameter)
{
    const LX_RECORD* kind = Catalogue->GetRecord(index);
    Name = kind->Key;
    Description = kind->Description;
    Parameter = std::move(parameter);
    m_index = index;
}

bool LX_ACTION::SetName(const QByteArray& name)
{
    if (name == Name)
        return false;
    const int index = Catalogue->IndexOfKey(name);
    if (index < 0)
        throw LX_ERROR(RangeMessage);
    adopt(index, newParameter(index));
    return true;
}

bool LX_ACTION::SetInt(qint64 n)
{
    // Values outside int are passed to KeyAt as -1, never truncated into an unrelated position.
    const bool fits = n >= 0 && n <= std::numeric_limits<int>::max();
    return SetName(Catalogue->KeyAt(fits ? int(n) : -1));
}

qint32 LX_ACTION::GetInt() const
{
    return m_index;
}

bool LX_ACTION::SetText(const QByteArray& text)
{
    return Parameter ? Parameter->SetText(text) : false;
}

QByteArray LX_ACTION::GetText() const
{
    return Parameter ? Parameter->GetText() : QByteArrayLiteral("NULL");
}

bool LX_ACTION::SetValue(const QByteArray& text)
{
    // "100000001" gives code "10" and rest "0000001"; text shorter than two bytes, or an unknown
    // code such as "42", raises RangeMessage.
    const int index = Catalogue->IndexOfCode(text.left(2));
    if (index < 0)
        throw LX_ERROR(RangeMessage);
    const QByteArray rest = text.mid(2);
    if (index != m_index) {
        // A new kind: its parameter takes the text before the action changes, so a refused
        // parameter leaves the action as it was.
        std::unique_ptr<LX_CODE> parameter = newParameter(index);
        if (parameter && !parameter->SetText(rest))
            return false;
        adopt(index, std::move(parameter));
        return true;
    }
    // For the same kind only the parameter changes, and a kind without a parameter ignores the
    // rest and reports success.
    return Parameter ? Parameter->SetText(rest) : true;
}

QByteArray LX_ACTION::GetValue() const
{
    const LX_RECORD* kind = Catalogue->GetRecord(m_index);
    // Kind 21 with parameter "123" gives "21123", the inverse of SetValue.
    QByteArray value = kind ? kind->Code : QByteArray();
    if (Parameter)
        value += Parameter->GetText();
    return value;
}

bool LX_ACTION::IsKeyAllowed(char key, const QByteArray& currentText)
{
    return Parameter ? Parameter->IsKeyAllowed(key, currentText) : false;
}

void LX_ACTION::ShowEditor(QObject* parent, QObject* target)
{
    if (!Parameter || !Parameter->Dialog)
        return;
    ValueDialog* dialog = Parameter->Dialog;
    if (parent)
        dialog->setParentWindow(parent);
    dialog->bringToFront();
    dialog->setTarget(target);
    dialog->load(this);
    dialog->showDialog(true);
}

QByteArray LX_ACTION::GetParameterHint() const
{
    const LX_RECORD* kind = Catalogue->GetRecord(m_index);
    return kind ? kind->GetHint() : QByteArray();
}

QByteArray LX_ACTION::GetParameterText() const
{
    if (!Parameter || Name != "ACTION_TO_MENU")
        return GetText();
    const QByteArray parameter = Parameter->GetText();
    QByteArray text;
    qint64 menu = -1;
    const LX_TABLE* menus = ActionMenuList();
    // The upper bound keeps the int cast exact; an unreadable menu number or an absent menu table
    // leaves the caption empty, but the flags are still shown.
    if (menus && DecimalText::toInt64(parameter.left(2), &menu) && menu <= std::numeric_limits<int>::max()) {
        if (const LX_RECORD* record = menus->GetRecord(int(menu)))
            text = record->GetHint();
    }
    // For "0312013": menu "03" gives menu 3's hint, the '1' at index 2 adds profile "20", and the
    // '1' at index 5 adds language "3".
    if (parameter.size() > 2 && parameter.at(2) == '1')
        text += CP(" профиль ") + parameter.mid(3, 2);
    if (parameter.size() > 5 && parameter.at(5) == '1')
        text += CP(", язык ") + parameter.mid(6, 1);
    return text;
}
