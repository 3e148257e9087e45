#pragma once

class Tfrm_main;
class Tfrm_read;

// The main window's "Чтение..." and "Запись...": the marked tables of the settings base read
// from the device or written to it through the operations window.
namespace SettingsTransferCommands {

// Connects the two menu items of `main` to the commands below, run through `window`.
void install(Tfrm_main& main, Tfrm_read& window);

// Collects the marked tables and shows the operations window in read mode; "Выберите объекты
// для чтения в панели слева." when none is marked. After the window the tree is built again
// from the base and the device information is shown.
void ReadMarkedTables(Tfrm_main& main, Tfrm_read& window);
// The same in write mode ("Выберите объекты для записи в панели слева.").
void WriteMarkedTables(Tfrm_main& main, Tfrm_read& window);

} // namespace SettingsTransferCommands
