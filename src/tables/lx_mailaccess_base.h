#pragma once

#include "model/lx_table_list.h"

class LX_TABLE_MAILACCESS;

// The mailbox base: the device's mailboxes served from this computer, one LX_TABLE_MAILACCESS
// per mailbox in base order, each filed under its Name. Stored as a ".lmb" settings file
// with one section per mailbox.
class LX_MAILACCESS_BASE : public LX_TABLE_LIST {
public:
    LX_MAILACCESS_BASE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_MAILACCESS_BASE"; }

    // State and image; then, once the base is partly marked or changed (State 3 or more) while
    // the window is in Editing, the window switches to Unsaved.
    void UpdateNode() override;
    // Replaces the mailboxes by the sections of `file`: every section becomes a mailbox, the
    // sections taken in text order without regard to letter case; mailbox i is named after its
    // section and gets the code i. A value the file holds that its record refuses raises its
    // error out of here; the mailboxes loaded before it stay in the base.
    void LoadFromIni(IniFile& file) override;

    int MailboxCount() const { return RecordCount(); }
    // The mailbox at `index` in base order, or null.
    LX_TABLE_MAILACCESS* Mailbox(int index) const;
    // Files `mailbox` at the end of the base (key = its Name, code = its Value, caption = its
    // GetHint()) and answers it.
    LX_TABLE_MAILACCESS* AddMailbox(std::unique_ptr<LX_TABLE_MAILACCESS> mailbox);
};
