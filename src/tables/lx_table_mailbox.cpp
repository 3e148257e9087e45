/*
 * Builds a device mailbox from the shared mailbox device records and derives its display name from
 * the owner number, counting the mailbox as free when that number is empty or "-".
 */
#include "tables/lx_table_mailbox.h"

#include "model/cp1251.h"
#include "tables/described_node.h"
#include "tables/mailbox_device_records.h"

LX_TABLE_MAILBOX::LX_TABLE_MAILBOX(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -7;
    AddMailboxDeviceRecords(*this, CP("Номер для оповещения (если отличается от номера ящика)"));
}

bool LX_TABLE_MAILBOX::IsInUse() const
{
    const LX_RECORD* owner = FindRecord("OwnerNum");
    const QByteArray number = owner ? owner->GetText() : QByteArray();
    return !number.isEmpty() && number != "-";
}

QByteArray LX_TABLE_MAILBOX::GetHint() const
{
    // IsInUse has just found "OwnerNum", so this second lookup is not null.
    if (IsInUse())
        return Description + ": " + FindRecord("OwnerNum")->GetText();
    return Description + ": " + CP("свободен");
}

void LX_TABLE_MAILBOX::UpdateNode()
{
    LX_TABLE_OBJECT::UpdateNode();
    // Runs after the inherited update, so the display name is the caption the node ends up
    // showing.
    ShowDisplayNameInNode(*this);
}
