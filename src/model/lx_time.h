#pragma once

#include "model/lx_type.h"

// A time of day: stored hhmm (0930), shown and typed hh:mm (09:30). A refused text is reported
// in a message box and answered with false; nothing is raised.
class LX_TIME : public LX_TYPE {
public:
    LX_TIME();
    // `defaultText` becomes Default and Value as it is, without validation.
    explicit LX_TIME(const QByteArray& defaultText);

    // Takes hhmm or hh:mm.
    bool SetValue(const QByteArray& text) override;
    QByteArray GetText() const override;
    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    // Takes hh:mm only.
    bool Validate(const QByteArray& text) override;

    const char* ClassName() const override { return "LX_TIME"; }
};
