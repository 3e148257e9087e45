#pragma once

// The catalogue of special dial-string combinations that an LX_CODE may hold.
// (Filled in with its entries and groups by the dial-sequence work.)
class LX_SPEC {
public:
    bool NonEmpty = false;
};
