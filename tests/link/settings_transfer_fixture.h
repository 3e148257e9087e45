#pragma once

// A settings base and a device emulator to read it from and write it to: the emulator runs in a
// state folder of the test's own, the base is the program's current one, and the transfer's
// window side records what it is shown.

#include "link/device_link.h"
#include "link/settings_connection.h"
#include "link/settings_tables.h"
#include "link/settings_transfer.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "support/capture_notifier.h"
#include "support/lxdevice_process.h"
#include "support/recording_link_ui.h"
#include "tables/lx_table_deviceinfo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>

class RecordingTransferUi final : public SettingsTransferUi {
public:
    void beginTable(int k, int n) override
    {
        counters.append(QByteArray::number(k + 1) + '/' + QByteArray::number(n));
        if (onBegin)
            onBegin(k);
    }
    std::function<void(int)> onBegin;
    void setTableStatus(int k, const QByteArray& status) override { this->status[k] = status; }
    FileAnswer askFile(const QByteArray& question) override
    {
        questions.append(question);
        return answers.isEmpty() ? FileAnswer::No : answers.takeFirst();
    }
    void deviceInfoRead() override { ++deviceInfoReads; }

    QByteArrayList counters;
    QMap<int, QByteArray> status;
    QByteArrayList questions;
    QList<FileAnswer> answers;
    int deviceInfoReads = 0;
};

// The link's messages recorded, with a hook on status panel 1 (file progress goes there).
class HookedLinkUi final : public LinkUi {
public:
    RecordingLinkUi recorded;
    std::function<void(const QByteArray&)> onStatus;
    void showError(const QByteArray& text) override { recorded.showError(text); }
    void showInfo(const QByteArray& text) override { recorded.showInfo(text); }
    StepResult errorDialogue(const QByteArray& text, bool skip) override { return recorded.errorDialogue(text, skip); }
    void setStatusText(const QByteArray& text) override
    {
        recorded.setStatusText(text);
        if (onStatus)
            onStatus(text);
    }
    void beginMailDownload() override { }
    void setMailProgressLine(const QByteArray&) override { }
    void endMailDownload() override { }
};

class NoPasswordUi final : public SettingsConnectionUi {
public:
    bool askPassword(QByteArray&) override { return false; }
};

class SettingsTransferFixture {
public:
    std::unique_ptr<QTemporaryDir> state;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<LxDeviceProcess> device;
    std::unique_ptr<DeviceLink> link;
    HookedLinkUi hooked;
    RecordingLinkUi& linkUi = hooked.recorded;
    NoPasswordUi passwordUi;
    RecordingTransferUi ui;

    // A fresh state folder (filled by `prepare` before the emulator starts) and a fresh base.
    bool start(int model, const std::function<void(const QString& stateDir)>& prepare = {})
    {
        stop();
        state = std::make_unique<QTemporaryDir>();
        work = std::make_unique<QTemporaryDir>();
        if (!SelectModel(model))
            return false;
        if (prepare)
            prepare(state->path());
        device = std::make_unique<LxDeviceProcess>();
        QString error;
        if (!device->start({ "--model", QString::number(model), "--state", state->path() }, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        link = std::make_unique<DeviceLink>();
        link->setUi(&hooked);
        link->setTempFolder(work->path());
        link->setPortSettings(0, QString::fromLocal8Bit(device->devicePath));
        linkUi = RecordingLinkUi();
        hooked.onStatus = nullptr;
        ui = RecordingTransferUi();
        BuildBase(work->filePath("base.lxc"));
        SettingsBase::current().messageFolder = work->filePath("base.messages/");
        return true;
    }
    void stop()
    {
        if (link)
            link->ClosePort();
        link.reset();
        device.reset();
    }

    bool connect()
    {
        SettingsConnection connection(*link, passwordUi);
        return connection.Connect(SettingsBase::current());
    }

    std::unique_ptr<SettingsTransfer> transfer(const QList<LX_TABLE*>& tables)
    {
        auto t = std::make_unique<SettingsTransfer>(*link, ui);
        t->tables = tables;
        t->messageFolder = SettingsBase::current().messageFolder;
        t->deviceInfo = SettingsBase::current().deviceInfo.get();
        return t;
    }

    QList<LX_TABLE*> allTables() { return TreeLeafTables(*SettingsBase::current().base); }
    LX_TABLE* table(const QByteArray& name)
    {
        QList<LX_TABLE*> found;
        TablesNamed(*SettingsBase::current().base, name, found, nullptr);
        return found.value(0);
    }

    // What the emulator keeps for a file address, after it has saved its state.
    QStringList deviceFiles(const QByteArray& address)
    {
        device->control("save");
        return QDir(state->filePath("files/" + QString::fromLatin1(address))).entryList(QDir::Files);
    }
    QByteArray deviceFile(const QByteArray& address, const QString& name)
    {
        device->control("save");
        QFile f(state->filePath("files/" + QString::fromLatin1(address) + '/' + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

namespace TransferData {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives every integer field of every table a value other than its default where the field
// takes one, so that a transfer that drops or shifts a field shows.
inline void varyIntegers(LX_TABLE& root)
{
    CaptureNotifier quiet;
    int i = 0;
    for (LX_TABLE* table : TreeLeafTables(root)) {
        for (const LX_TABLE::RecordEntry& entry : table->Records) {
            LX_RECORD& record = *entry.second;
            if (std::strcmp(record.Type->ClassName(), "LX_INT") != 0)
                continue;
            const qint64 now = record.GetInt();
            const qint64 step = 1 + (i++ % 3);
            if (!record.SetInt(now + step) && !record.SetInt(now - step) && !record.SetInt(now + 1))
                record.SetInt(now - 1);
        }
    }
}

// The settings file's values by section and key, without the device information.
inline QMap<QByteArray, QByteArray> settingsValues(const QString& path)
{
    IniFile file(path);
    QMap<QByteArray, QByteArray> values;
    for (const QByteArray& section : file.sections()) {
        if (section.compare("DEVICEINFO", Qt::CaseInsensitive) == 0)
            continue;
        for (const QByteArray& key : file.keys(section)) {
            QByteArray value = file.readString(section, key, {});
            // A file field never set shows "-"; read from an empty device slot it is empty.
            if ((key == "Desc" || key == "Greet") && value == "-")
                value.clear();
            values.insert(section.toUpper() + '/' + key, value);
        }
    }
    return values;
}

// Compares two settings files field by field; the first difference fails the test.
inline void compareSettings(const QString& actual, const QString& expected)
{
    const QMap<QByteArray, QByteArray> a = settingsValues(actual);
    const QMap<QByteArray, QByteArray> e = settingsValues(expected);
    QVERIFY(!e.isEmpty());
    for (auto it = e.cbegin(); it != e.cend(); ++it) {
        const QByteArray got = a.value(it.key(), "<missing>");
        QVERIFY2(got == it.value(), (it.key() + ": " + got + " != " + it.value()).constData());
    }
    QCOMPARE(a.size(), e.size());
}

} // namespace TransferData
