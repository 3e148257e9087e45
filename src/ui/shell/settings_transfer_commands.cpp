/*
 * Read and write commands for the marked settings tables. Both go through transfer(), which hides
 * the selected table's editor, collects the marked tables and runs the operations window in the
 * requested mode. It then refreshes the tree or the editor, and the device information. install()
 * enables the two menu items and connects them. The lambdas capture main and window by reference,
 * with window as the connection context, so main must outlive window.
 */
#include "ui/shell/settings_transfer_commands.h"

#include "link/settings_tables.h"
#include "ui/link/settings_transfer_panel.h"
#include "ui/link/tfrm_read.h"
#include "model/cp1251.h"
#include "model/lx_base.h"
#include "model/notifier.h"
#include "tables/settings_base.h"
#include "core/stored_settings.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "tables/lx_table_deviceinfo.h"

#include <QAction>

namespace SettingsTransferCommands {

namespace {

LX_TABLE* selectedTable(Tfrm_main& main)
{
    // Null when no node is selected.
    ShellTreeNode* node = main.lx_treeview->selectedNode();
    return node ? node->data() : nullptr;
}

void transfer(Tfrm_main& main, Tfrm_read& window, bool write)
{
    LX_BASE* base = main.settingsBase();
    // Nothing happens, not even hiding the editor, when there is no base or it is not on screen.
    if (!base || !main.settingsBaseShown())
        return;
    LX_TABLE* selected = selectedTable(main);
    // The editor stays hidden while the tables are transferred. It is shown again in the empty
    // case below, and after a write, but not after a read, where the tree is rebuilt instead.
    if (selected)
        selected->HideEditor();
    const QList<LX_TABLE*> tables = MarkedTables(*base);
    if (tables.isEmpty()) {
        Notifier::current().showMessage(write ? CP("Выберите объекты для записи в панели слева.")
                                              : CP("Выберите объекты для чтения в панели слева."));
        if (selected)
            selected->ShowEditor(main.pnl_editor, &main);
        return;
    }
    window.pn_Read->setComPort(main.settings().comPort());
    // The device-information callback is set only while the window runs and is cleared right after
    // it, so later use of pn_Read does not call back into main.
    window.pn_Read->onDeviceInfoRead = [&main] { main.UpdateDeviceInfo(SettingsBase::current().deviceInfo.get()); };
    if (write)
        window.OpenWriteSettings(tables);
    else
        window.OpenReadSettings(tables);
    window.pn_Read->onDeviceInfoRead = nullptr;

    // After a read the tree is rebuilt from the base. After a write the editor is shown for
    // whatever node is selected now, looked up again rather than reusing `selected`.
    if (!write)
        main.RebuildSettingsTree();
    else if (LX_TABLE* table = selectedTable(main))
        table->ShowEditor(main.pnl_editor, &main);
    main.UpdateDeviceInfo(SettingsBase::current().deviceInfo.get());
}

} // namespace

void ReadMarkedTables(Tfrm_main& main, Tfrm_read& window)
{
    transfer(main, window, false);
}

void WriteMarkedTables(Tfrm_main& main, Tfrm_read& window)
{
    transfer(main, window, true);
}

void install(Tfrm_main& main, Tfrm_read& window)
{
    main.setCommandAvailable(main.mn_Read, true);
    main.setCommandAvailable(main.mn_Write, true);
    // With window as the context object, both connections are dropped when the window is
    // destroyed.
    QObject::connect(main.mn_Read, &QAction::triggered, &window, [&main, &window] { ReadMarkedTables(main, window); });
    QObject::connect(main.mn_Write, &QAction::triggered, &window, [&main, &window] { WriteMarkedTables(main, window); });
}

} // namespace SettingsTransferCommands
