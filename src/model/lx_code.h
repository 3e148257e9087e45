#pragma once

#include "model/lx_type.h"

// A digit string: passwords, access codes, dial strings, action parameters. With special
// combinations selected (see LX_SPEC) it may also hold "*"; "-" alone means "not set".
class LX_CODE : public LX_TYPE {
public:
    // An empty code with an empty Spec; the target of Assign.
    LX_CODE();
    // group0..group4 select the special combinations: star and pound, dialling control,
    // insert number, insert last numbers, digit classes. Raises LX_ERROR when `defaultText`
    // is refused.
    LX_CODE(const QByteArray& defaultText, qint32 minLength, qint32 maxLength, bool group0, bool group1,
        bool group2, bool group3, bool group4);

    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    bool Validate(const QByteArray& text) override;
    // As the base, but the dialog is shown modally once loaded; returns when it closes.
    void ShowEditor(QObject* parent, QObject* target) override;

    // Takes the parameters of `source` (its Spec entries and mark, lengths, allowed characters,
    // description, default and dialog) and starts at its default; its current value is not taken.
    virtual void Assign(const LX_CODE& source);

    const char* ClassName() const override { return "LX_CODE"; }
};
