/*
 * Builds the four table editor frames (timetable, profile, menu, mailbox) as children of the host
 * widget and stores them in their ed_ pointers.
 */
#include "editors/settings_editors.h"

#include "editors/ted_mailbox.h"
#include "editors/ted_menu.h"
#include "editors/ted_profile.h"
#include "editors/ted_timetable.h"
#include "model/table_editors.h"

#include <QWidget>

namespace {

// A frame stays hidden until a table shows it.
template <class Editor> Editor* createHidden(QWidget* host)
{
    auto* editor = new Editor(host);
    editor->hide();
    return editor;
}

} // namespace

// Each call creates new frames and overwrites the ed_ pointers. The earlier frames stay owned by
// the host.
void CreateSettingsEditors(QWidget* host)
{
    ed_timetable = createHidden<Ted_timetable>(host);
    ed_profile = createHidden<Ted_profile>(host);
    ed_menu = createHidden<Ted_menu>(host);
    ed_mailbox = createHidden<Ted_mailbox>(host);
}
