#pragma once

#include "model/lx_type.h"

// A decimal integer between Min and Max inclusive, typed as digits only.
class LX_INT : public LX_TYPE {
public:
    // Raises LX_ERROR when `defaultValue` is refused.
    LX_INT(qint64 min, qint64 max, qint64 defaultValue);

    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    bool Validate(const QByteArray& text) override;

    const char* ClassName() const override { return "LX_INT"; }

    qint64 Min;
    qint64 Max;
};
