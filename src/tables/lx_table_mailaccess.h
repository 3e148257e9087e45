#pragma once

#include "model/lx_table_object.h"

// One mailbox of the mailbox base. Its records fall into four groups, told apart by key:
//   identity, stored in the file: "OwnerNum" (the number the mailbox login expects), "Pwd";
//   the mailbox's device settings ("MaxSizeMin" to "CallFwdNum"): read from and written to
//     the device with the whole mailbox, never stored;
//   computer-side settings, every key beginning with "PC": stored, never sent to the device;
//   run-time state, keys beginning with "RT": message count and length, the message
//     descriptors and their new-message flags as last read from the device; never stored.
//
// Name and Description are the mailbox's identity (the owner number after an import, the
// section name after a load); Value is its position in the base as decimal text.
class LX_TABLE_MAILACCESS : public LX_TABLE_OBJECT {
public:
    // The ordinal is accepted for the caller's convenience and not kept.
    LX_TABLE_MAILACCESS(const QByteArray& name, const QByteArray& description, const QByteArray& code,
        TableEditor* editor, int ordinal = 0);
    const char* ClassName() const override { return "LX_TABLE_MAILACCESS"; }

    // The owner number's text, or "-" when the mailbox has none.
    QByteArray GetHint() const override;

    // Messages a mailbox can hold: the size of the message list and the flag list.
    static constexpr int kMessageSlots = 500;

    // Key, code and caption of one message or flag record.
    struct SlotRecordTexts {
        QByteArray key;
        QByteArray code;
        QByteArray caption;
    };

protected:
    void addSlotRecord(
        std::unique_ptr<LX_TYPE> value, const SlotRecordTexts& texts, const LX_TYPE& prototype);

    // The device text leaves out the computer-side ("PC") records.
    bool IsDeviceRecord(const LX_RECORD& record) const override;
    // The file holds "OwnerNum", "Pwd" and the computer-side records only.
    bool IsStoredRecord(const LX_RECORD& record) const override;
};
