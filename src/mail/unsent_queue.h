#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The Unsent folder: messages whose forwarding failed wait there until a later check sends
// them. A parked message is named after the message's file name without ".wav", "!", the
// mailbox's owner number, "!", the recipient address and ".wav"
// (070315143005-1m00s-ABC!25!name@example.com.wav); the mask "*!*!*.wav" finds them, and the
// address is everything after the second "!", so an address may itself contain "!". A message
// whose attachment was compressed waits in that form, under the attachment's extension
// (".mp3", ".opus") instead of ".wav", so that sending it later needs no encoder.
//
// Names are checked before anything is written: an owner number or address holding "/", NUL or
// another control character, an owner number holding "!" (it would move the address), an empty
// one, or a name too long for the file system is refused. A "!" in the message's own name would
// cut the name short when read back; it becomes "_".
class UnsentQueue {
public:
    enum class ParkResult {
        Parked, // written under the parked name
        AlreadyParked, // a file of that name was there already: the message is not parked twice
        Refused, // the name would be unsafe; nothing written
        Failed, // the file could not be written; nothing left behind
    };

    // One parked message read back from its file name (texts cp1251).
    struct Entry {
        QString fileName; // the parked file's name
        QByteArray stem; // the message's file name without ".wav"
        QByteArray owner;
        QByteArray address;
        QString extension; // ".wav", ".mp3" or ".opus"
    };

    // The parked name for a message (file name, owner number and address in cp1251); nothing
    // when it would be unsafe or could not be read back. The name keeps the extension of
    // `messageFileName` when it is an attachment's (".wav", ".mp3", ".opus"), else ".wav".
    static std::optional<QString> parkedName(
        const QByteArray& messageFileName, const QByteArray& owner, const QByteArray& address);

    // Copies `wavPath` into `unsentFolder` (created when missing) under `name`, through a
    // temporary file that only gets the name once it is complete. A file already parked under
    // that name is left as it is.
    static ParkResult park(const QString& wavPath, const QString& unsentFolder, const QString& name);
    // parkedName and park together.
    static ParkResult park(const QString& wavPath, const QString& unsentFolder,
        const QByteArray& messageFileName, const QByteArray& owner, const QByteArray& address);

    // The parked messages of the folder: ordinary files matching "*!*!*.wav" (or ".mp3",
    // ".opus"), by name.
    static QStringList list(const QString& unsentFolder);
    // Splits a parked name; nothing when it has fewer than two "!".
    static std::optional<Entry> parse(const QString& fileName);

    // The date text of a parked message: its stem's first twelve characters read as
    // YYMMDDhhmmss (year 2000 + YY), "dd.mm.yyyy h:nn"; "<Неизвестная дата>" when they are not
    // digits or name no valid date or time. cp1251.
    static QByteArray dateText(const QByteArray& stem);
};
