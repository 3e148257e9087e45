#pragma once

#include "link/link_result.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

class DeviceLink;
class LX_TABLE;

// What the transfers of a settings base show besides the link's own messages (status panel 1
// goes through the link's window side): the grid of tables, the counter and the question
// about a file on the device. Texts are cp1251; k counts the tables from 0.
class SettingsTransferUi {
public:
    enum class FileAnswer { Yes, No, YesToAll, NoToAll, Cancel };

    virtual ~SettingsTransferUi() = default;
    // Table k is being worked on: its grid row is selected and the counter shows k+1 of n.
    virtual void beginTable(int k, int n) = 0;
    // The status column of table k: "OK", "Ошибка" or "Пропущено".
    virtual void setTableStatus(int k, const QByteArray& status) = 0;
    // The box with "Да", "Нет", "Да - для всех", "Нет - для всех" and "Отмена".
    virtual FileAnswer askFile(const QByteArray& question) = 0;
    // The device information has been read again after a write.
    virtual void deviceInfoRead() { }
};

// A value the device sent that its record refused when the texts read were applied.
struct RefusedValue {
    int table = 0; // position in the list of tables
    QByteArray key;
    QByteArray description;
    QByteArray text; // what the device sent
    QByteArray reason; // the record's message
};

// Reading the marked tables of a settings base from the device and writing them to it, with
// the message files of the message tables and the greetings of the mailboxes. The console must
// be logged in (SettingsConnection::Connect) before either; both leave it logged in.
class SettingsTransfer {
public:
    SettingsTransfer(DeviceLink& link, SettingsTransferUi& ui);

    // The tables to read or write, in order; one grid row each.
    QList<LX_TABLE*> tables;
    // The value text read for each table, same order; empty when the table failed.
    QByteArrayList readTexts;
    // Also download the files of message tables and mailboxes while reading.
    bool loadMessages = true;
    // The message folder of the base (ending in "/"); a table's files live in the sub-folder
    // named after its object code and file field code ("2001/", "60010/").
    QString messageFolder;
    // The device information table, read again at the end of a write (may be null).
    LX_TABLE* deviceInfo = nullptr;
    // After a read: the tables (positions in `tables`) whose value text was read but whose
    // file was not loaded. Their grid row says "Ошибка"; their texts are kept and count as read.
    QList<int> filesNotLoaded;

    // Reads every table (and its file); the texts are kept in readTexts, not applied. Answers
    // the number of tables whose value text was read; a file that could not be loaded (the
    // user skipped it) leaves its table read and is counted in filesNotLoaded. Status panel 1
    // tells the outcome, with the files not loaded.
    int ReadSettings();
    // Writes every table (and replaces, deletes or keeps the files on the device, asking as
    // the question's answers say), then reads the device information again. Answers the
    // number of tables less the errors and less the tables a stop or "Отмена" left unwritten.
    int WriteSettings();

    // Applies every non-empty text read to its table. Values the records refuse are left as
    // they were and answered, table by table; the other values and tables are applied.
    QList<RefusedValue> ApplyReadTexts();

    // The local folder of a table's files, and the field code and key of its file field
    // (empty when the table carries no file).
    QString localFolder(const LX_TABLE& table) const;
    static QByteArray fileFieldCode(const LX_TABLE& table);
    static QByteArray fileFieldKey(const LX_TABLE& table);

private:
    enum class Mode { Ask, Never, Always };
    enum class FileStep { Next, Finish };
    FileStep writeFile(int k, LX_TABLE& table, int& errors, Mode& replaceMode, Mode& deleteMode);

    DeviceLink& m_link;
    SettingsTransferUi& m_ui;
};

// "Ошибок при чтении: n" style summaries, for the window and the command line alike. A read
// whose files were not all loaded never reads as complete: "Настройки прочитаны, не загружено
// файлов: 2", or after the errors ", не загружено файлов: 2".
QByteArray ReadSummary(int tables, int ok, int filesNotLoaded = 0);
QByteArray WriteSummary(int errors);
