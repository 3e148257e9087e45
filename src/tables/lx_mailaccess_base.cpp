/*
 * Implements the mailbox base. Loading rebuilds its mailbox tables from the sections of a settings
 * file: each table is filled from that file and then filed at the end through AddChildTable.
 * Mailbox looks a table up by position, and UpdateNode asks the current window to switch to
 * Unsaved once the base is changed while editing.
 */
#include "tables/lx_mailaccess_base.h"

#include "tables/lx_table_mailaccess.h"
#include "model/cp1251_case.h"
#include "model/ini_file.h"
#include "model/table_editors.h"
#include "model/window_mode.h"
#include "tables/child_table.h"

#include <algorithm>

LX_MAILACCESS_BASE::LX_MAILACCESS_BASE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = 0;
}

void LX_MAILACCESS_BASE::UpdateNode()
{
    LX_TABLE_LIST::UpdateNode();
    WindowModeHook* window = WindowModeHook::current();
    // The window hook may be absent, so it is checked before its mode is read.
    if (State >= 3 && window && window->currentMode() == WindowMode::Editing)
        window->requestUnsaved();
}

void LX_MAILACCESS_BASE::LoadFromIni(IniFile& file)
{
    QByteArrayList sections = file.sections();
    // The stable sort keeps sections that compare equal without regard to case in the order the
    // file gave them.
    std::stable_sort(sections.begin(), sections.end(),
        [](const QByteArray& a, const QByteArray& b) { return Cp1251::compareNoCase(a, b) < 0; });
    // Existing mailboxes are dropped first, so a load replaces the base rather than appending to
    // it.
    Records.clear();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        auto mailbox = std::make_unique<LX_TABLE_MAILACCESS>(
            sections[i], sections[i], QByteArray::number(i), ed_mailaccess, static_cast<int>(i));
        mailbox->LoadFromIni(file);
        AddMailbox(std::move(mailbox));
    }
}

LX_TABLE_MAILACCESS* LX_MAILACCESS_BASE::Mailbox(int index) const
{
    const LX_RECORD* record = GetRecord(index);
    // Both an index that GetRecord rejects and a record whose value is not a mailbox table give
    // null.
    return record ? dynamic_cast<LX_TABLE_MAILACCESS*>(record->Type.get()) : nullptr;
}

LX_TABLE_MAILACCESS* LX_MAILACCESS_BASE::AddMailbox(std::unique_ptr<LX_TABLE_MAILACCESS> mailbox)
{
    return AddChildTable(*this, std::move(mailbox));
}
