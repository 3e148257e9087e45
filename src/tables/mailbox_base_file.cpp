/*
 * Creates, loads, saves and imports mailbox bases through IniFile. Loading and importing both
 * start from NewMailAccessBase, so a base's code is always the current model's config ID. An
 * import reads a settings file into a throwaway MAILBOXES table and copies two values from each
 * mailbox in use into a fresh base.
 */
#include "tables/mailbox_base_file.h"

#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/table_editors.h"
#include "tables/lx_table_mailbox.h"
#include "tables/lx_table_mailboxes.h"

#include <QFileInfo>

QByteArray MailAccessBaseDescription(const QString& path)
{
    return CP("База ящиков: ") + Cp1251::fromUnicode(QFileInfo(path).fileName());
}

std::unique_ptr<LX_MAILACCESS_BASE> NewMailAccessBase(const QByteArray& description)
{
    return std::make_unique<LX_MAILACCESS_BASE>(
        "LX_BASE_MAILACCESS", description, QByteArray::number(currentModel().ConfigID()), nullptr);
}

std::unique_ptr<LX_MAILACCESS_BASE> LoadMailAccessBase(const QString& path)
{
    std::unique_ptr<LX_MAILACCESS_BASE> base = NewMailAccessBase(MailAccessBaseDescription(path));
    IniFile file(path);
    base->LoadFromIni(file);
    return base;
}

bool SaveMailAccessBase(LX_MAILACCESS_BASE& base, const QString& path, QString* error)
{
    IniFile file(path);
    base.SaveToIni(file);
    // Only a failed write sets the reason, and only when the caller passed somewhere to put it.
    const bool written = file.updateFile();
    if (!written && error)
        *error = file.errorString();
    return written;
}

std::unique_ptr<LX_MAILACCESS_BASE> ImportMailAccessBase(const QString& settingsFile)
{
    IniFile file(settingsFile);
    auto mailboxes = std::make_unique<LX_TABLE_MAILBOXES>("MAILBOXES", CP("почтовые ящики"), "6XX", ed_base);
    mailboxes->LoadFromIni(file);

    std::unique_ptr<LX_MAILACCESS_BASE> base = NewMailAccessBase(MailAccessBaseDescription(settingsFile));
    // The ordinal is the base's count before adding, so skipped tables leave no gaps; if only
    // tables 0 and 2 are in use, they become mailboxes 0 and 1.
    for (int i = 0; i < mailboxes->RecordCount(); ++i) {
        // A record whose value is not a mailbox table, or whose mailbox is not in use, is skipped.
        const auto* source = dynamic_cast<const LX_TABLE_MAILBOX*>(mailboxes->GetRecord(i)->Type.get());
        if (!source || !source->IsInUse())
            continue;
        const QByteArray owner = source->FindRecord("OwnerNum")->GetText();
        const int ordinal = base->MailboxCount();
        auto mailbox = std::make_unique<LX_TABLE_MAILACCESS>(
            owner, owner, QByteArray::number(ordinal), ed_mailaccess, ordinal);
        // Only the owner number and the password are carried over; every other record of the new
        // mailbox keeps its default.
        for (const char* key : { "OwnerNum", "Pwd" })
            mailbox->FindRecord(key)->Type->SetValue(source->FindRecord(key)->GetValue());
        base->AddMailbox(std::move(mailbox));
    }
    return base;
}
