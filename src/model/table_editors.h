#pragma once

#include "model/table_editor.h"

// The editor frames that tables refer to, one of each for the whole run. The windows create
// the frames and install them here; until then (and in the core-only programs) each is null and
// the tables built meanwhile have no editor. Install them before building a settings base.
// The shared empty editor `ed_empty` lives beside the frame interface in table_editor.h.
extern TableEditor* ed_base; // the settings base and the list tables
extern TableEditor* ed_sysparam; // system parameters
extern TableEditor* ed_exttable; // number groups
extern TableEditor* ed_msgtable; // one message file
extern TableEditor* ed_timetable; // one timetable
extern TableEditor* ed_profile; // one profile
extern TableEditor* ed_menu; // one voice menu
extern TableEditor* ed_mailbox; // one mailbox of the settings base
extern TableEditor* ed_deviceinfo; // device information
extern TableEditor* ed_clock; // device clock
extern TableEditor* ed_mailaccess; // one mailbox of the mailbox base
