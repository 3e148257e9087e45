#pragma once

#include <memory>

class LX_TABLE_MAILBOXES;
class LX_TABLE_MSGTABLES;

// The list tables of a settings base whose children are built here, sized by the current
// device model: the message files (MsgTable(n), codes 2000 + n) and the mailboxes
// (MAILBOX(m), codes 600 + m). The mailbox import of the mailbox base builds its list the
// same way.
std::unique_ptr<LX_TABLE_MSGTABLES> BuildMessageList();
std::unique_ptr<LX_TABLE_MAILBOXES> BuildMailboxList();
