#include "editors/settings_editors.h"

#include "editors/ted_base.h"
#include "model/table_editors.h"

#include <QWidget>

namespace {

// The editor pointers of the settings-base tables.
TableEditor** const kSettingsEditors[] = { &ed_base, &ed_sysparam, &ed_exttable, &ed_msgtable, &ed_timetable,
    &ed_profile, &ed_menu, &ed_mailbox, &ed_deviceinfo, &ed_clock };

} // namespace

void CreateSettingsEditors(QWidget* host)
{
    // Frames of an earlier window (tests make several) are not this window's.
    for (TableEditor** editor : kSettingsEditors)
        *editor = nullptr;

    ed_base = new Ted_base(host); // (hidden until a table shows it, like Ted_mailaccess)

    // A kind of table without a frame of its own shows the empty editor.
    for (TableEditor** editor : kSettingsEditors)
        if (!*editor)
            *editor = ed_empty;
}
