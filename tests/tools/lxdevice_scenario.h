#pragma once

// State folders for the device emulator's tests: written before the emulator starts, read
// after it has worked.

#include "link/audio_codec.h"
#include "support/lxdevice_process.h"
#include "support/wav_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace Scenario {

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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A WAV tone of `samples` 16-bit samples at 8000 per second.
inline QByteArray toneWav(int samples, double hz = 440.0)
{
    QList<int> values;
    for (int i = 0; i < samples; ++i)
        values += static_cast<int>(8000.0 * std::sin(2.0 * M_PI * hz * i / 8000.0));
    return WavBuilder::pcm16(values);
}

inline QByteArray deviceAudio(int samples, double hz = 440.0)
{
    QByteArray adpcm;
    wavToAdpcmData(toneWav(samples, hz), adpcm);
    return adpcm;
}

struct Message {
    QByteArray name;
    QByteArray stamp;
    bool isNew;
    QByteArray audio;
};

// Mailbox 0 owned by 101 (password 1111) and mailbox 1 by 102 (2222); mailbox 0 holds
// `messages`.
inline void writeMailboxes(const QString& dir, const QList<Message>& messages)
{
    writeFile(dir + "/settings.lxc",
        "[MAILBOX(0)]\r\nOwnerNum=101\r\nPwd=1111\r\nMaxSizeMin=25\r\n\r\n"
        "[MAILBOX(1)]\r\nOwnerNum=102\r\nPwd=2222\r\n\r\n");
    QByteArray index;
    int serial = 1;
    for (const Message& m : messages) {
        const QByteArray audioName = QByteArray::number(serial) + ".lxm";
        index += "[Slot" + QByteArray::number(serial - 1).rightJustified(3, '0') + "]\r\nSerial="
            + QByteArray::number(serial) + "\r\nName=" + m.name + "\r\nStamp=" + m.stamp
            + "\r\nNew=" + (m.isNew ? "1" : "0") + "\r\nAudio=" + audioName + "\r\n\r\n";
        writeFile(dir + "/mailboxes/0/" + QString::fromLatin1(audioName), m.audio);
        ++serial;
    }
    writeFile(dir + "/mailboxes/0/messages.ini", index);
}

// Three messages: new, old, new, of 1000, 2000 and 3000 bytes of audio.
inline QList<Message> threeMessages()
{
    return {
        { "M0001", "261201093000", true, deviceAudio(2000, 440) },
        { "M0002", "261202100000", false, deviceAudio(4000, 660) },
        { "M0003", "261203113015", true, deviceAudio(6000, 880) },
    };
}

} // namespace Scenario
