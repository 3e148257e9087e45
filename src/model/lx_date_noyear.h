#pragma once

#include "model/lx_type.h"

// A day of the year: stored ddmm (2902), shown and typed dd.mm (29.02). Checked against the leap
// year 2000, so 29.02 is a day. A refused text is reported in a message box and answered with
// false; nothing is raised.
class LX_DATE_NOYEAR : public LX_TYPE {
public:
    LX_DATE_NOYEAR();

    // Takes ddmm or dd.mm.
    bool SetValue(const QByteArray& text) override;
    QByteArray GetText() const override;
    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    // Takes dd.mm only.
    bool Validate(const QByteArray& text) override;

    const char* ClassName() const override { return "LX_DATE_NOYEAR"; }
};
