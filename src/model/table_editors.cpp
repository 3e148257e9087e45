/*
 * Defines one editor pointer per table kind, each null at start until the windows assign them.
 */
#include "model/table_editors.h"

TableEditor* ed_base = nullptr;
TableEditor* ed_sysparam = nullptr;
TableEditor* ed_exttable = nullptr;
TableEditor* ed_msgtable = nullptr;
TableEditor* ed_timetable = nullptr;
TableEditor* ed_profile = nullptr;
TableEditor* ed_menu = nullptr;
TableEditor* ed_mailbox = nullptr;
TableEditor* ed_deviceinfo = nullptr;
TableEditor* ed_clock = nullptr;
TableEditor* ed_mailaccess = nullptr;
