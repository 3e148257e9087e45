#include "ui/editors/settings_editors.h"

#include "ui/editors/ted_base.h"
#include "ui/editors/ted_clock.h"
#include "ui/editors/ted_deviceinfo.h"
#include "ui/editors/ted_exttable.h"
#include "ui/editors/ted_mailbox.h"
#include "ui/editors/ted_menu.h"
#include "ui/editors/ted_msgtable.h"
#include "ui/editors/ted_profile.h"
#include "ui/editors/ted_sysparam.h"
#include "ui/editors/ted_timetable.h"
#include "ui/editors/tfrm_gotomenu.h"
#include "ui/editors/tfrm_spec.h"
#include "ui/editors/tfrm_spec1.h"
#include "model/table_editors.h"
#include "model/value_dialogs.h"

#include <QWidget>

namespace {

// The editor pointers of the settings-base tables.
TableEditor** const kSettingsEditors[] = { &ed_base, &ed_sysparam, &ed_exttable, &ed_msgtable, &ed_timetable,
    &ed_profile, &ed_menu, &ed_mailbox, &ed_deviceinfo, &ed_clock };

// Hidden until a table shows it. The pointer forgets the frame when the frame goes.
template <class Editor> void createEditor(QWidget* host, TableEditor*& slot)
{
    auto* editor = new Editor(host);
    editor->hide();
    slot = editor;
    QObject::connect(editor, &QObject::destroyed, [&slot, editor = static_cast<TableEditor*>(editor)] {
        if (slot == editor)
            slot = nullptr;
    });
}

// The registry and the global pointer forget the dialog when it goes.
template <class Dialog>
void createDialog(
    QWidget* window, Dialog*& global, ValueDialog* (*install)(ValueDialog*), ValueDialog* (*installed)())
{
    auto* dialog = new Dialog(window);
    global = dialog;
    install(dialog);
    QObject::connect(dialog, &QObject::destroyed,
        [&global, dialog, value = static_cast<ValueDialog*>(dialog), install, installed] {
            if (global == dialog)
                global = nullptr;
            if (installed() == value)
                install(nullptr);
        });
}

} // namespace

void CreateSettingsEditors(QWidget* host)
{
    // Frames of an earlier window (tests make several) are not this window's.
    for (TableEditor** editor : kSettingsEditors)
        *editor = nullptr;

    // The value dialogs that dial-string values open, owned by the window around the panel.
    QWidget* window = host ? host->window() : nullptr;
    createDialog(window, frm_spec, &ValueDialogs::installSpec, &ValueDialogs::spec);
    frm_spec1 = new Tfrm_spec1(window);
    QObject::connect(frm_spec1, &QObject::destroyed, [dialog = frm_spec1] {
        if (frm_spec1 == dialog)
            frm_spec1 = nullptr;
    });
    createDialog(window, frm_gotomenu, &ValueDialogs::installGotoMenu, &ValueDialogs::gotoMenu);

    createEditor<Ted_base>(host, ed_base);
    createEditor<Ted_sysparam>(host, ed_sysparam);
    createEditor<Ted_exttable>(host, ed_exttable);
    createEditor<Ted_msgtable>(host, ed_msgtable);
    createEditor<Ted_timetable>(host, ed_timetable);
    createEditor<Ted_profile>(host, ed_profile);
    createEditor<Ted_menu>(host, ed_menu);
    createEditor<Ted_mailbox>(host, ed_mailbox);
    createEditor<Ted_deviceinfo>(host, ed_deviceinfo);
    createEditor<Ted_clock>(host, ed_clock);

    // A kind of table without a frame of its own shows the empty editor.
    for (TableEditor** editor : kSettingsEditors)
        if (!*editor)
            *editor = ed_empty;
}
