#include "tables/settings_base.h"

#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/message_folder.h"
#include "model/notifier.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_exttable.h"
#include "tables/lx_table_mailboxes.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_msgtables.h"
#include "tables/lx_table_profiles.h"
#include "tables/lx_table_sysparam.h"
#include "tables/lx_table_timetables.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray kDeviceInfoSection = QByteArrayLiteral("DEVICEINFO");
const QByteArray kConfigIdKey = QByteArrayLiteral("ConfigID");

} // namespace

SettingsBase& SettingsBase::current()
{
    static SettingsBase instance;
    return instance;
}

QByteArray BaseDescription(const QString& fileName)
{
    return CP("База настроек: ") + Cp1251::fromUnicode(QFileInfo(fileName).fileName());
}

void DestroyBase()
{
    SettingsBase& s = SettingsBase::current();
    s.sysParam = nullptr;
    s.extTable = nullptr;
    s.msgTables = nullptr;
    s.timeTables = nullptr;
    s.profiles = nullptr;
    s.menus = nullptr;
    s.mailboxes = nullptr;
    s.base.reset();
    s.deviceInfo.reset();
    s.clock.reset();
}

void BuildBase(const QString& fileName)
{
    SettingsBase& s = SettingsBase::current();
    s.baseFile = fileName;
    DestroyBase();
    // Tables create actions, so the catalogues come first.
    RebuildActionCatalogues();

    auto root = std::make_unique<LX_BASE>(
        "LX_BASE", BaseDescription(fileName), QByteArray::number(currentModel().ConfigID()), ed_base);
    // Each list table creates its children, in index order, as it is built; the menu list
    // becomes the one menu jumps name their targets in.
    auto sysParam
        = std::make_unique<LX_TABLE_SYSPARAM>("SYSPARAM", CP("системные параметры"), "0", ed_sysparam);
    auto extTable
        = std::make_unique<LX_TABLE_EXTTABLE>("EXTTABLE", CP("группы разрешенных номеров"), "1", ed_exttable);
    auto msgTables = std::make_unique<LX_TABLE_MSGTABLES>("MSGTABLES", CP("файлы сообщений"), "2", ed_base);
    auto timeTables
        = std::make_unique<LX_TABLE_TIMETABLES>("TIMETABLES", CP("расписания работы"), "3XX", ed_base);
    auto profiles = std::make_unique<LX_TABLE_PROFILES>("PROFILES", CP("профили работы"), "4XX", ed_base);
    auto menus = std::make_unique<LX_TABLE_MENUS>("MENUS", CP("голосовые меню"), "5XX", ed_base);
    auto mailboxes = std::make_unique<LX_TABLE_MAILBOXES>("MAILBOXES", CP("почтовые ящики"), "6XX", ed_base);
    s.deviceInfo
        = std::make_unique<LX_TABLE_DEVICEINFO>("DEVICEINFO", CP("данные о системе"), "90", ed_deviceinfo);
    s.clock = std::make_unique<LX_TABLE_CLOCK>("CLOCK", CP("часы"), "91", ed_clock);

    s.sysParam = AddChildTable(*root, std::move(sysParam));
    s.extTable = AddChildTable(*root, std::move(extTable));
    s.msgTables = AddChildTable(*root, std::move(msgTables));
    s.timeTables = AddChildTable(*root, std::move(timeTables));
    s.profiles = AddChildTable(*root, std::move(profiles));
    s.menus = AddChildTable(*root, std::move(menus));
    s.mailboxes = AddChildTable(*root, std::move(mailboxes));
    s.base = std::move(root);
}

bool SaveBase(const QString& fileName)
{
    SettingsBase& s = SettingsBase::current();
    if (!s.base)
        return false;
    IniFile file(fileName);
    s.base->SaveToIni(file);
    if (s.deviceInfo)
        s.deviceInfo->SaveToIni(file);
    if (!file.updateFile())
        throw LX_ERROR(CP("Невозможно записать файл: ") + Cp1251::fromUnicode(fileName));

    const QString oldFolder = s.messageFolder;
    const QString newFolder = MessageFolderFor(fileName);
    s.messageFolder = newFolder;
    if (newFolder != oldFolder)
        CarryMessageFolder(oldFolder, newFolder);
    return true;
}

bool CreateBase(const QString& fileName)
{
    BuildBase(fileName);
    // The folder beside the file is taken as it is: files it holds belong to another base (one
    // of the other family beside it shares the folder's name, or the base whose file is being
    // replaced) and are not deleted. A new base names none of them.
    const QString folder = MessageFolderFor(fileName);
    SettingsBase::current().messageFolder = folder;
    const bool saved = SaveBase(fileName);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw LX_ERROR(CP("Невозможно создать папку: ") + Cp1251::fromUnicode(folder));
    return saved;
}

bool OpenBase(const QString& fileName)
{
    IniFile file(fileName);
    bool isNumber = false;
    const qint32 code = file.readString(kDeviceInfoSection, kConfigIdKey, "?").toInt(&isNumber, 10);
    if (!isNumber || !SelectModel(code)) {
        Notifier::current().showMessage(CP("Неизвестная конфигурация базы данных. Загрузка невозможна"));
        return false;
    }
    BuildBase(fileName);
    try {
        SettingsBase::current().base->LoadFromIni(file);
    } catch (...) {
        // A base loaded up to a refused value is no base: it must not be saved over the file.
        DestroyBase();
        throw;
    }
    SettingsBase::current().messageFolder = MessageFolderFor(fileName);
    return true;
}
