#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class LX_BASE;
class LX_TABLE_CLOCK;
class LX_TABLE_DEVICEINFO;
class LX_TABLE_EXTTABLE;
class LX_TABLE_MAILBOXES;
class LX_TABLE_MENUS;
class LX_TABLE_MSGTABLES;
class LX_TABLE_PROFILES;
class LX_TABLE_SYSPARAM;
class LX_TABLE_TIMETABLES;

// The settings base: the complete configuration of one device as a tree of tables under an
// LX_BASE, stored as one settings file (".lxc", ".lyc") with a folder of message files beside
// it. One base is open at a time; these are the program-wide references to it, replaced each
// time a base is built. The seven top-level tables are owned by the root; the device
// information and the clock are not in the tree and are owned here.
struct SettingsBase {
    std::unique_ptr<LX_BASE> base;
    QString baseFile; // full path of the settings file
    QString messageFolder; // full path of the message folder, ending in "/"; empty before a save or open
    LX_TABLE_SYSPARAM* sysParam = nullptr;
    LX_TABLE_EXTTABLE* extTable = nullptr;
    LX_TABLE_MSGTABLES* msgTables = nullptr;
    LX_TABLE_TIMETABLES* timeTables = nullptr;
    LX_TABLE_PROFILES* profiles = nullptr;
    LX_TABLE_MENUS* menus = nullptr;
    LX_TABLE_MAILBOXES* mailboxes = nullptr;
    std::unique_ptr<LX_TABLE_DEVICEINFO> deviceInfo;
    std::unique_ptr<LX_TABLE_CLOCK> clock;

    // The one program-wide instance.
    static SettingsBase& current();
};

// "База настроек: " + the name of `fileName` without its folder.
QByteArray BaseDescription(const QString& fileName);

// Builds a new base in memory for the current device model and makes it current, destroying
// the previous one and rebuilding the action catalogues first. The message folder reference is
// left as it is.
void BuildBase(const QString& fileName);

// Destroys the current base, if any, with the device information and the clock, and clears the
// table references. The file and message folder references stay.
void DestroyBase();

// Writes the current base (the tree, then "DEVICEINFO") into the settings file, keeping what
// else the file holds, and gives the base the message folder that belongs to `fileName`: when
// that differs from the current one, it gets a copy of the current folder's files (see
// CarryMessageFolder). Raises LX_ERROR when the file cannot be written ("Невозможно записать
// файл: " + the file; nothing else changes then) or the new message folder cannot be created.
bool SaveBase(const QString& fileName);

// A new base saved at once under `fileName`, as the command "Создать..." makes it: BuildBase,
// then SaveBase; the message folder beside the file becomes the base's own, created when
// missing and otherwise kept as it is (nothing in it is deleted; the new base names none of its
// files). Raises as SaveBase does.
bool CreateBase(const QString& fileName);

// Opens the settings file: its "ConfigID" in "DEVICEINFO" must name a device model, which
// becomes current; then the base is built and loaded from the file, and the message folder is
// the one beside the file. A file without a known model is refused with the message
// "Неизвестная конфигурация базы данных. Загрузка невозможна" and false, the current base left
// as it was. A stored value that its type refuses raises LX_ERROR and stops the load; the base
// is then destroyed, so that no half-loaded base can be saved over the file.
// "DEVICEINFO" itself is not loaded: it holds its defaults until the device is read.
bool OpenBase(const QString& fileName);
