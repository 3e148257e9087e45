#pragma once

#include "model/lx_type.h"

// Free text. Stored wrapped in single quotes (the device expects quoted strings), shown and
// typed without them; the text itself can never hold a single quote.
class LX_STR : public LX_TYPE {
public:
    LX_STR(qint32 maxLength, const QByteArray& defaultText);

    // Drops every single quote, then stores the rest quoted.
    bool SetValue(const QByteArray& text) override;
    QByteArray GetText() const override;
    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    bool Validate(const QByteArray& text) override;

    const char* ClassName() const override { return "LX_STR"; }
};
