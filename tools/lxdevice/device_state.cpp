/*
 * Keeps the emulated device's settings tables, per-mailbox message lists and stored files, and
 * mirrors them in a state folder. init selects the model, then build creates the settings tables
 * and collects the leaf tables as addressable objects and the mailbox tables among them, and load
 * reads device.ini, settings.lxc, the files folder and each mailbox's messages.ini over them. The
 * lookups map object and field codes to tables and records, objectText renders an object's values,
 * and save writes everything back, skipping files that appear unchanged. messages holds one list
 * per mailbox, indexed like m_mailboxes.
 */
#include "device_state.h"

#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_sysparam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace {

// Compares the runtime class name of a type, which tells files, messages and table kinds apart.
bool isClassName(const LX_TYPE& value, const char* name)
{
    return std::strcmp(value.ClassName(), name) == 0;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// the old file in place; returns whether the commit succeeded.
bool writeFileAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

// Returns an empty array when the file cannot be opened, the same as for an empty file.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Index section of a slot, zero-padded to three digits: slot 7 gives Slot007, and slot 1234 gives
// Slot1234 because rightJustified does not cut.
QByteArray slotSection(int slot)
{
    return "Slot" + QByteArray::number(slot).rightJustified(3, '0');
}

} // namespace

// Keeps only the part after the last / or \, replaces control bytes with _, cuts to 64 bytes and
// turns an empty result, . or .. into FILE; for example ../x/a, newline, b.lxm becomes a_b.lxm.
QByteArray SafeFileName(const QByteArray& name)
{
    QByteArray text = name;
    const qsizetype cut = std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
    if (cut >= 0)
        text = text.mid(cut + 1);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    }
    text = text.left(64);
    if (text.isEmpty() || text == "." || text == "..")
        return "FILE";
    return text;
}

DeviceState::DeviceState() = default;
DeviceState::~DeviceState() = default;

bool DeviceState::isFileRecord(const LX_RECORD& record)
{
    return isClassName(*record.Type, "LX_FILE");
}

// Counts the plain value records of a table, leaving out file and message fields and subtables.
int DeviceState::valueCount(const LX_TABLE* table)
{
    int n = 0;
    for (const auto& entry : table->Records) {
        const LX_TYPE& type = *entry.second->Type;
        if (!isClassName(type, "LX_FILE") && !isClassName(type, "LX_MESSAGE") && !type.IsTable())
            ++n;
    }
    return n;
}

int DeviceState::portCount() const
{
    return currentModel().PortCount();
}

// Works in this order: model, folder, tables, then the saved state over them. A failure at any
// step fills error when given and returns false; an LX_ERROR thrown while loading is reported with
// the folder.
bool DeviceState::init(int model, const QString& dir, QString* error)
{
    if (!SelectModel(model)) {
        if (error)
            *error = QStringLiteral("unknown model %1 (29, 28 or 58)").arg(model);
        return false;
    }
    m_model = model;
    m_dir = dir;
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create the state folder %1").arg(dir);
        return false;
    }
    build();
    try {
        load();
    } catch (const LX_ERROR& e) {
        if (error)
            *error = QStringLiteral("state folder %1: %2").arg(dir, QString::fromLatin1(e.what()));
        return false;
    }
    return true;
}

// Rebuilds the settings base and gathers m_objects and m_mailboxes again from it; messages is
// reset to one empty list per mailbox, dropping every message held before.
void DeviceState::build()
{
    BuildBase(QString());
    SettingsBase& s = SettingsBase::current();
    m_objects.clear();
    m_mailboxes.clear();
    collectObjects(s.base.get());
    // The device information and clock tables are added after the leaf tables of the base.
    m_objects.push_back(s.deviceInfo.get());
    m_objects.push_back(s.clock.get());
    for (LX_TABLE* table : m_objects) {
        if (isClassName(*table, "LX_TABLE_MAILBOX"))
            m_mailboxes.push_back(table);
    }
    messages.assign(m_mailboxes.size(), {});
    refreshDeviceInfo();
}

// Walks the table tree depth first and keeps only tables without child tables; the root is never
// kept, even when it has no children.
void DeviceState::collectObjects(LX_TABLE* table)
{
    bool hasChildren = false;
    for (const auto& entry : table->Records) {
        if (LX_TABLE* child = asTable(entry.second->Type.get())) {
            hasChildren = true;
            collectObjects(child);
        }
    }
    if (!hasChildren && table != SettingsBase::current().base.get())
        m_objects.push_back(table);
}

// Linear search by object code; the first table with that code wins and an unknown code gives
// nullptr.
LX_TABLE* DeviceState::object(const QByteArray& code) const
{
    for (LX_TABLE* table : m_objects) {
        if (table->GetValue() == code)
            return table;
    }
    return nullptr;
}

// Splits address into an object code and a field code, preferring the longest object code that is
// a proper prefix and owns a non-table record whose code is the rest. With objects A and AB,
// address ABC tries field C of AB and field BC of A; if both exist AB wins in any order, and if AB
// has no C, A still can.
bool DeviceState::findField(const QByteArray& address, LX_TABLE*& table, LX_RECORD*& record) const
{
    table = nullptr;
    record = nullptr;
    qsizetype best = -1;
    for (LX_TABLE* candidate : m_objects) {
        const QByteArray code = candidate->GetValue();
        // Codes no longer than the best match so far are skipped, and a code as long as the
        // address leaves no field.
        if (code.size() <= best || code.size() >= address.size() || !address.startsWith(code))
            continue;
        const QByteArray field = address.mid(code.size());
        for (const auto& entry : candidate->Records) {
            if (entry.second->Code == field && !entry.second->Type->IsTable()) {
                table = candidate;
                record = entry.second.get();
                best = code.size();
                break;
            }
        }
    }
    return record != nullptr;
}

int DeviceState::findMailboxByOwner(const QByteArray& owner) const
{
    // Empty and - mark a mailbox not in use, so they never match, even where a mailbox holds that
    // value.
    if (owner.isEmpty() || owner == "-")
        return -1;
    for (int m = 0; m < mailboxCount(); ++m) {
        if (mailbox(m)->FindRecord("OwnerNum")->GetValue() == owner)
            return m;
    }
    return -1;
}

int DeviceState::findMailbox(const QByteArray& owner, const QByteArray& password) const
{
    const int m = findMailboxByOwner(owner);
    // The password must match exactly; a wrong password and an unknown owner give the same -1.
    if (m < 0 || mailbox(m)->FindRecord("Pwd")->GetValue() != password)
        return -1;
    return m;
}

QByteArray DeviceState::settingsPassword() const
{
    return SettingsBase::current().sysParam->FindRecord("Password[1]")->GetValue();
}

// Sums the audio bytes of mailbox m, counting only messages not marked deleted.
qint64 DeviceState::messageBytes(int m) const
{
    qint64 total = 0;
    for (const DeviceMessage& message : messages.at(static_cast<size_t>(m))) {
        if (!message.deleted)
            total += message.audio.size();
    }
    return total;
}

// memoryBytes less the audio of all mailboxes and the data of all files, never below 0: 1000 bytes
// of memory with 1200 used gives 0.
qint64 DeviceState::freeBytes() const
{
    qint64 used = 0;
    for (int m = 0; m < mailboxCount(); ++m)
        used += messageBytes(m);
    for (const StoredFile& file : files)
        used += file.data.size();
    return std::max<qint64>(0, memoryBytes - used);
}

// Writes the current values into the device information table, FreeSpaceBytes included, so it has
// to run before that table is read or saved; objectText and save call it for that. The model code
// written depends only on whether the model is 58.
void DeviceState::refreshDeviceInfo()
{
    LX_TABLE* info = SettingsBase::current().deviceInfo.get();
    if (!info)
        return;
    const bool ly = m_model == 58;
    info->FindRecord("ModelCode")->Type->SetValue(ly ? "55" : "31");
    info->FindRecord("SerialNum")->Type->SetValue(QByteArray::number(serialNumber));
    info->FindRecord("SoftVer")->Type->SetValue(softVersion);
    info->FindRecord("ConfigID")->Type->SetValue(QByteArray::number(m_model));
    info->FindRecord("ConfigKey")->Type->SetValue("0");
    info->FindRecord("FreeSpaceBytes")->Type->SetValue(QByteArray::number(freeBytes()));
}

// Device time is host time plus a stored offset, so the device clock keeps running after it is
// set; setting it one hour ahead stores 3600000 and later reads stay one hour ahead.
QDateTime DeviceState::deviceTime() const
{
    return QDateTime::currentDateTime().addMSecs(clockOffsetMs);
}

void DeviceState::setDeviceTime(const QDateTime& t)
{
    clockOffsetMs = QDateTime::currentDateTime().msecsTo(t);
}

// Takes the next serial for the name, so serial 42 gives M0042 and serial 12345 gives M12345; the
// stamp is when as yyMMddHHmmss. The returned reference points into the list and holds only until
// that list changes.
DeviceMessage& DeviceState::addMessage(
    int m, const QByteArray& audio, const QByteArray& caller, const QDateTime& when)
{
    DeviceMessage message;
    message.serial = nextSerial++;
    message.name = "M" + QByteArray::number(message.serial).rightJustified(4, '0');
    message.stamp = when.toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
    message.caller = caller;
    message.audio = audio;
    message.isNew = true;
    QList<DeviceMessage>& list = messages.at(static_cast<size_t>(m));
    list.append(message);
    return list.last();
}

// Drops every message marked deleted from all mailboxes, so later messages move to lower slots.
void DeviceState::closeUpMessages()
{
    for (QList<DeviceMessage>& list : messages)
        list.removeIf([](const DeviceMessage& message) { return message.deleted; });
}

// Rebuilds the tables and empties files, messages and the clock offset; nextSerial, serialNumber,
// softVersion and memoryBytes keep their values, and nothing is written until save.
void DeviceState::factoryReset()
{
    build();
    files.clear();
    for (QList<DeviceMessage>& list : messages)
        list.clear();
    clockOffsetMs = 0;
}

// Answers {} for a field without a file, else {1:NAME:SIZE}; a 300-byte file GREET.lxm gives
// {1:GREET.lxm:300}.
QByteArray DeviceState::fileText(const QByteArray& address) const
{
    const auto it = files.find(address);
    if (it == files.end())
        return "{}";
    return "{1:" + it->name + ':' + QByteArray::number(it->data.size()) + '}';
}

QByteArray DeviceState::fileAddress(const LX_TABLE* table, const LX_RECORD& record)
{
    // A message table is nothing but its file: the file goes by the table's own code.
    if (isClassName(*table, "LX_TABLE_MSGTABLE"))
        return table->GetValue();
    return table->GetValue() + record.Code;
}

// Accepts a code that names a message table as a whole, or a file field of any other table; on
// success address is the code itself, which matches what fileAddress builds in both cases.
bool DeviceState::findFileField(const QByteArray& code, QByteArray& address) const
{
    if (LX_TABLE* table = object(code)) {
        if (!isClassName(*table, "LX_TABLE_MSGTABLE"))
            return false;
        address = code;
        return true;
    }
    LX_TABLE* table = nullptr;
    LX_RECORD* record = nullptr;
    // A file record inside a message table is refused because such a file goes by the table's code
    // alone.
    if (!findField(code, table, record) || !isFileRecord(*record) || isClassName(*table, "LX_TABLE_MSGTABLE"))
        return false;
    address = code;
    return true;
}

QByteArray DeviceState::objectText(LX_TABLE* table) const
{
    if (table == SettingsBase::current().clock.get()) {
        // The clock answers the running time, two digits for every part.
        return deviceTime().toString(QStringLiteral("ddMMyy HHmm ss")).toLatin1();
    }
    // refreshDeviceInfo writes into the table, hence the const_cast; it keeps FreeSpaceBytes
    // current in the answer.
    if (table == SettingsBase::current().deviceInfo.get())
        const_cast<DeviceState*>(this)->refreshDeviceInfo();
    QByteArrayList parts;
    // Values follow the table's record order, joined by single blanks: files through fileText,
    // messages wrapped in braces, other records as their plain value; subtables are skipped.
    for (const auto& entry : table->Records) {
        const LX_RECORD& record = *entry.second;
        if (record.Type->IsTable())
            continue;
        if (isFileRecord(record))
            parts += fileText(fileAddress(table, record));
        else if (isClassName(*record.Type, "LX_MESSAGE"))
            parts += '{' + record.GetValue() + '}';
        else
            parts += record.GetValue();
    }
    return parts.join(' ');
}

// Each key of device.ini falls back to the member's current value, or to 0 for the clock offset.
void DeviceState::load()
{
    const QDir dir(m_dir);
    IniFile device(dir.filePath(QStringLiteral("device.ini")));
    serialNumber = static_cast<quint32>(device.readString("Device", "SerialNumber", QByteArray::number(serialNumber)).toULong());
    // The software version is cut to 8 bytes, and nextSerial is kept at least 1.
    softVersion = device.readString("Device", "SoftVersion", softVersion).left(8);
    memoryBytes = device.readString("Device", "MemoryBytes", QByteArray::number(memoryBytes)).toLongLong();
    clockOffsetMs = device.readString("Device", "ClockOffsetMs", "0").toLongLong();
    nextSerial = std::max(1, device.readInteger("Device", "NextSerial", 1));

    const QString settingsPath = dir.filePath(QStringLiteral("settings.lxc"));
    // settings.lxc is optional; without it the freshly built settings stay.
    if (QFile::exists(settingsPath)) {
        IniFile settings(settingsPath);
        SettingsBase::current().base->LoadFromIni(settings);
        // Every object of the device exists whatever the file says about its visibility.
        for (LX_TABLE* table : m_objects)
            table->Visible = true;
    }

    files.clear();
    const QDir filesDir(dir.filePath(QStringLiteral("files")));
    // Each subfolder of files is a field address holding one file; only the first listed file is
    // used and an empty folder is skipped.
    for (const QString& address : filesDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir fieldDir(filesDir.filePath(address));
        const QStringList names = fieldDir.entryList(QDir::Files);
        if (names.isEmpty())
            continue;
        StoredFile file;
        file.name = QFile::encodeName(names.first());
        file.data = readWholeFile(fieldDir.filePath(names.first()));
        files.insert(address.toLatin1(), file);
    }

    for (int m = 0; m < mailboxCount(); ++m) {
        QList<DeviceMessage>& list = messages.at(static_cast<size_t>(m));
        list.clear();
        const QDir boxDir(dir.filePath(QStringLiteral("mailboxes/%1").arg(m)));
        IniFile index(boxDir.filePath(QStringLiteral("messages.ini")));
        // Each section is one message in the order read. A section without Serial takes the
        // running nextSerial, and nextSerial ends above the highest serial loaded, so new messages
        // get names not yet taken.
        for (const QByteArray& section : index.sections()) {
            if (index.readBool(section, "Deleted", false))
                continue; // deleted before the session ended: gone for good
            DeviceMessage message;
            message.serial = index.readInteger(section, "Serial", nextSerial);
            nextSerial = std::max(nextSerial, message.serial + 1);
            message.name = index.readString(section, "Name", "M" + QByteArray::number(message.serial));
            message.stamp = index.readString(section, "Stamp", "010101000000");
            message.caller = index.readString(section, "Caller", {});
            message.isNew = index.readBool(section, "New", true);
            // The audio name from the index goes through SafeFileName, so the audio is looked up
            // inside the mailbox folder only.
            const QByteArray audioFile = SafeFileName(index.readString(section, "Audio", {}));
            message.audio = readWholeFile(boxDir.filePath(QFile::decodeName(audioFile)));
            list.append(message);
        }
    }
    refreshDeviceInfo();
}

// device.ini and settings.lxc are rewritten each time; files and audio are written only when they
// appear changed, and leftovers no longer held in memory are removed.
void DeviceState::save()
{
    const QDir dir(m_dir);
    // Refreshing first puts the current free space into the device information table written
    // below.
    refreshDeviceInfo();

    IniFile device;
    device.writeInteger("Device", "Model", m_model);
    device.writeString("Device", "SerialNumber", QByteArray::number(serialNumber));
    device.writeString("Device", "SoftVersion", softVersion);
    device.writeString("Device", "MemoryBytes", QByteArray::number(memoryBytes));
    device.writeString("Device", "ClockOffsetMs", QByteArray::number(clockOffsetMs));
    device.writeInteger("Device", "NextSerial", nextSerial);
    writeFileAtomically(dir.filePath(QStringLiteral("device.ini")), device.content());

    IniFile settings;
    SettingsBase::current().base->SaveToIni(settings);
    SettingsBase::current().deviceInfo->SaveToIni(settings);
    writeFileAtomically(dir.filePath(QStringLiteral("settings.lxc")), settings.content());

    // Files of file fields: one folder per field address holding the one file.
    QDir filesDir(dir.filePath(QStringLiteral("files")));
    filesDir.mkpath(QStringLiteral("."));
    // First pass: in each existing address folder, delete files other than the current one, and
    // remove the folder when its address has no file any more.
    for (const QString& address : filesDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto it = files.find(address.toLatin1());
        QDir fieldDir(filesDir.filePath(address));
        for (const QString& name : fieldDir.entryList(QDir::Files)) {
            if (it == files.end() || QFile::encodeName(name) != it->name)
                fieldDir.remove(name);
        }
        if (it == files.end())
            filesDir.rmdir(address);
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        filesDir.mkpath(QString::fromLatin1(it.key()));
        const QString path = filesDir.filePath(QString::fromLatin1(it.key()) + '/' + QFile::decodeName(it->name));
        // A file is rewritten only when its content on disk differs or it is missing.
        if (readWholeFile(path) != it->data || !QFile::exists(path))
            writeFileAtomically(path, it->data);
    }

    for (int m = 0; m < mailboxCount(); ++m) {
        const QList<DeviceMessage>& list = messages.at(static_cast<size_t>(m));
        const QString boxPath = dir.filePath(QStringLiteral("mailboxes/%1").arg(m));
        QDir boxDir(boxPath);
        // A mailbox with no messages and no folder is skipped, so unused boxes create no folders.
        if (list.isEmpty() && !boxDir.exists())
            continue;
        boxDir.mkpath(QStringLiteral("."));
        IniFile index;
        QStringList audioFiles;
        int slot = 0;
        for (const DeviceMessage& message : list) {
            // Sections are numbered by position, so the index keeps the current slot order;
            // messages marked deleted are written with Deleted set and dropped by the next load.
            const QByteArray section = slotSection(slot++);
            const QByteArray audioName = QByteArray::number(message.serial) + ".lxm";
            index.writeInteger(section, "Serial", message.serial);
            index.writeString(section, "Name", message.name);
            index.writeString(section, "Stamp", message.stamp);
            index.writeString(section, "Caller", message.caller);
            index.writeBool(section, "New", message.isNew);
            index.writeBool(section, "Deleted", message.deleted);
            index.writeString(section, "Audio", audioName);
            audioFiles += QString::fromLatin1(audioName);
            const QString path = boxDir.filePath(QString::fromLatin1(audioName));
            // Audio is rewritten only when the file is missing or its size differs; a file of the
            // same size is left as it is.
            if (QFileInfo(path).size() != message.audio.size() || !QFile::exists(path))
                writeFileAtomically(path, message.audio);
        }
        // Any .lxm file not named by the index is removed, such as the audio of messages closed up
        // or deleted by phone.
        for (const QString& name : boxDir.entryList({ QStringLiteral("*.lxm") }, QDir::Files)) {
            if (!audioFiles.contains(name))
                boxDir.remove(name);
        }
        // The index is written last, after the audio it names.
        writeFileAtomically(boxDir.filePath(QStringLiteral("messages.ini")), index.content());
    }
}
