#pragma once

#include "model/lx_type.h"

// A number or a range of numbers "AA..A-BB..B" whose parts have the same length (1 to 20
// digits each) and ascend; "-" alone means "not set".
class LX_CODE_RANGE : public LX_TYPE {
public:
    LX_CODE_RANGE();

    // Also moves MaxLength along with the text being typed: 20 before the dash, twice the
    // first part plus the dash after it.
    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    bool Validate(const QByteArray& text) override;

    const char* ClassName() const override { return "LX_CODE_RANGE"; }
};
