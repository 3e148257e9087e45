#pragma once

#include "model/lx_table_list.h"

// The list of the device's mailboxes: one LX_TABLE_MAILBOX per mailbox of the current model,
// "MAILBOX(m)" with the object code 600 + m, created with the list. Section "MAILBOXES", code
// "6XX".
class LX_TABLE_MAILBOXES : public LX_TABLE_LIST {
public:
    LX_TABLE_MAILBOXES(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_MAILBOXES"; }
};
