/*
 * Digit-string value type. The constructor derives the allowed characters, a description with the
 * length limits and the editor dialog from the lengths and the LX_SPEC groups, then sets the
 * default through SetValue, which raises LX_ERROR for a refused default. Validate and IsKeyAllowed
 * enforce the lengths and characters. Assign copies a prototype's setup, so parameters created by
 * LX_ACTION start at the prototype's default.
 */
#include "model/lx_code.h"

#include "model/cp1251.h"
#include "model/lx_error.h"
#include "model/lx_spec.h"
#include "model/value_dialog.h"
#include "model/value_dialogs.h"

LX_CODE::LX_CODE()
{
    Spec = std::make_unique<LX_SPEC>();
}

LX_CODE::LX_CODE(const QByteArray& defaultText, qint32 minLength, qint32 maxLength, bool group0, bool group1,
    bool group2, bool group3, bool group4)
{
    Spec = std::make_unique<LX_SPEC>(group0, group1, group2, group3, group4);
    MinLength = minLength;
    MaxLength = maxLength;
    const QByteArray lengths = CP(" до ");
    if (Spec->NonEmpty) {
        // With combinations "*" is also allowed; the backspace character lets the editor delete.
        AllowedChars = QByteArray("0123456789*") + kBackspace;
        Description = CP("Строка из цифр и специальных комбинаций. Длина строки -  от ")
            + QByteArray::number(minLength) + lengths + QByteArray::number(maxLength) + CP(" символов.");
    } else {
        AllowedChars = QByteArray("0123456789") + kBackspace;
        Description = CP("Строка из цифр. Длина строки -  от ") + QByteArray::number(minLength) + lengths
            + QByteArray::number(maxLength) + CP(" символов.");
    }
    Default = defaultText;
    SetValue(Default);
    // Seven-digit codes with combinations are menu jumps; every other code uses the
    // dial-sequence editor.
    Dialog = (minLength == 7 && maxLength == 7 && Spec->NonEmpty) ? ValueDialogs::gotoMenu()
                                                                  : ValueDialogs::spec();
}

bool LX_CODE::Validate(const QByteArray& text)
{
    // "-" is accepted only on its own: "1-2" raises CharMessage before any length check.
    if (text.contains('-') && text.size() > 1)
        throw LX_ERROR(CharMessage);
    // Length is checked before "-" is accepted, so with MinLength 7 "-" is refused with
    // LengthMessage.
    if (text.size() > MaxLength || text.size() < MinLength)
        throw LX_ERROR(LengthMessage);
    if (text == "-")
        return true; // the stored form of "not set"
    for (const char c : text) {
        if (!IsCharAllowed(c))
            throw LX_ERROR(CharMessage);
    }
    return true;
}

bool LX_CODE::IsKeyAllowed(char key, const QByteArray& currentText)
{
    // At full length only backspace is accepted.
    if (currentText.size() == MaxLength)
        return key == kBackspace;
    return IsCharAllowed(key);
}

void LX_CODE::ShowEditor(QObject* parent, QObject* target)
{
    if (!Dialog)
        return;
    if (parent)
        Dialog->setParentWindow(parent);
    Dialog->bringToFront();
    Dialog->setTarget(target);
    Dialog->load(this);
    Dialog->showDialog(true);
}

void LX_CODE::Assign(const LX_CODE& source)
{
    // A default-constructed target already has a Spec, but one is created here if missing so
    // Assign also works when it is absent.
    if (!Spec)
        Spec = std::make_unique<LX_SPEC>();
    if (source.Spec)
        Spec->Assign(*source.Spec);
    else
        *Spec = LX_SPEC();
    MinLength = source.MinLength;
    MaxLength = source.MaxLength;
    AllowedChars = source.AllowedChars;
    Description = source.Description;
    Default = source.Default;
    SetValue(source.Default);
    // Both codes now use the same dialog.
    Dialog = source.Dialog;
}
