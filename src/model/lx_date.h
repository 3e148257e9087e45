#pragma once

#include "model/lx_type.h"

// A date of this century: stored ddmmyy (010203), shown dd.mm.20yy (01.02.2003). A refused text
// is reported in a message box and answered with false; nothing is raised. No typing filter.
class LX_DATE : public LX_TYPE {
public:
    LX_DATE();

    // Takes ddmmyy or dd.mm.20yy.
    bool SetValue(const QByteArray& text) override;
    QByteArray GetText() const override;
    // Takes dd.mm.yy or dd.mm.yyyy; a two-digit year is of the current century.
    bool Validate(const QByteArray& text) override;

    const char* ClassName() const override { return "LX_DATE"; }
};
