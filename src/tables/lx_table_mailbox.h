#pragma once

#include "model/lx_table_object.h"

// One voice mailbox of the device: owner number and password, size limits, greeting, the way
// new messages are announced and call forwarding. A mailbox is in use exactly when it has an
// owner number ("OwnerNum" neither empty nor "-").
//
// Its greeting file lives in the base's message folder, in the sub-folder named by the
// mailbox's object code followed by the code of "Greet" (mailbox 3: "60310").
class LX_TABLE_MAILBOX : public LX_TABLE_OBJECT {
public:
    LX_TABLE_MAILBOX(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_MAILBOX"; }

    // Description + ": " + the owner number, or Description + ": свободен" for a free mailbox.
    QByteArray GetHint() const override;
    // State and image, then the node shows the display name.
    void UpdateNode() override;

    // True when the mailbox has an owner number.
    bool IsInUse() const;
};
