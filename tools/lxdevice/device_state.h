#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <vector>

class LX_TABLE;
class LX_RECORD;

// A file the device keeps for a file field: its name as it arrived with the upload (".lxm")
// and its bytes (device audio).
struct StoredFile {
    QByteArray name;
    QByteArray data;
};

// One recorded message of a mailbox.
struct DeviceMessage {
    int serial = 0; // the device's running number of recordings
    QByteArray name; // field 2 of the descriptor; the file travels as name + ".lxm"
    QByteArray stamp; // yymmddhhmmss of the recording
    QByteArray caller; // the caller's number, when known; added as a fifth descriptor field
    bool isNew = true;
    QByteArray audio; // device audio (IMA ADPCM)
    bool deleted = false; // deleted in this session; the slot closes up at log-out
};

// Everything the device remembers: its settings objects (held in the data model's own tables,
// which know each object's fields, device text and limits), the files of file fields, the
// messages of every mailbox, and a few facts about the device itself. It lives in a state
// folder in readable form and is written back after every change.
class DeviceState {
public:
    DeviceState();
    ~DeviceState();

    // Builds the objects of `model` (29, 28 or 58) at their defaults, then loads what `dir`
    // holds. False with `error` for an unknown model or an unreadable folder.
    bool init(int model, const QString& dir, QString* error);

    int model() const { return m_model; }
    bool isUsbModel() const { return m_model % 10 == 8; }
    const QString& dir() const { return m_dir; }
    int portCount() const;

    // The settings object with the object code `code` (every leaf table of the settings base,
    // the device information "90" and the clock "91"); null when there is none.
    LX_TABLE* object(const QByteArray& code) const;
    const std::vector<LX_TABLE*>& objects() const { return m_objects; }

    // Splits a field address (object code followed by a field code) into its table and record;
    // the longest object code that leaves a field code of that table wins.
    bool findField(const QByteArray& address, LX_TABLE*& table, LX_RECORD*& record) const;

    int mailboxCount() const { return static_cast<int>(m_mailboxes.size()); }
    LX_TABLE* mailbox(int m) const { return m_mailboxes.at(static_cast<size_t>(m)); }
    // The mailbox in use whose owner number and password are these; -1 for none.
    int findMailbox(const QByteArray& owner, const QByteArray& password) const;
    // The mailbox in use with this owner number; -1 for none.
    int findMailboxByOwner(const QByteArray& owner) const;
    // Password[1] of the system parameters.
    QByteArray settingsPassword() const;

    // Files of file fields, by file address: a message table's own code ("2001"), a mailbox's
    // code followed by the code of its greeting field ("60310").
    QMap<QByteArray, StoredFile> files;
    // The file address of `record` of `table`.
    static QByteArray fileAddress(const LX_TABLE* table, const LX_RECORD& record);
    // The file field a code names in the settings console: a message table's code, or an
    // object code followed by the code of a file field. False for anything else.
    bool findFileField(const QByteArray& code, QByteArray& address) const;
    // The messages of mailbox m, in slot order.
    std::vector<QList<DeviceMessage>> messages;
    int nextSerial = 1;
    // Deleted messages leave their slot empty until the session ends; then the list closes up.
    void closeUpMessages();
    // Total bytes of the mailbox's messages.
    qint64 messageBytes(int m) const;
    // A message recorded now (or at `stamp`): appended to the mailbox's list.
    DeviceMessage& addMessage(int m, const QByteArray& audio, const QByteArray& caller, const QDateTime& when);

    // Facts the device reports about itself (object 90).
    quint32 serialNumber = 3100417;
    QByteArray softVersion = "1.04.12";
    qint64 memoryBytes = 64LL * 240000; // room for sixty-four minutes of audio
    qint64 freeBytes() const;
    void refreshDeviceInfo();

    // The device clock runs from the value last set: device time = computer time + offset.
    qint64 clockOffsetMs = 0;
    QDateTime deviceTime() const;
    void setDeviceTime(const QDateTime& t);

    // Back to the factory state: settings objects at their defaults, no files, no messages.
    void factoryReset();

    // Writes the whole state into the folder.
    void save();
    // The text of a file field in a device answer: "{}" or "{1:NAME:size}".
    QByteArray fileText(const QByteArray& address) const;
    // The answer text of a whole settings object: every device field in record order, file
    // fields in braces, texts in quotes.
    QByteArray objectText(LX_TABLE* table) const;
    // How many values " seto " takes for the table: its device fields less the file fields.
    static int valueCount(const LX_TABLE* table);
    static bool isFileRecord(const LX_RECORD& record);

private:
    void build();
    void load();
    void collectObjects(LX_TABLE* table);

    int m_model = 29;
    QString m_dir;
    std::vector<LX_TABLE*> m_objects;
    std::vector<LX_TABLE*> m_mailboxes;
};

// A file name that arrived from the other side, made safe to be one file inside a folder: the
// part after the last "/" or "\", control characters made "_", at most 64 bytes, never "." or
// ".."; "FILE" when nothing is left.
QByteArray SafeFileName(const QByteArray& name);
