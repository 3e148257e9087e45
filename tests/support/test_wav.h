#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

// A WAV-shaped file whose data holds every byte value (CR, LF, NUL, "." at line starts, ...),
// so that a transfer that alters a single byte shows.
inline QByteArray writeTestWav(const QString& path, int dataBytes = 64 * 1024, quint32 seed = 1)
{
    QByteArray data(dataBytes, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < dataBytes; ++i)
        data[i] = char(i < 256 ? i : int(random.bounded(256)));
    data.replace(300, 5, "\r\n.\r\n");
    auto le32 = [](quint32 v) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(v >> (8 * i));
        return bytes;
    };
    QByteArray wav = "RIFF" + le32(quint32(36 + dataBytes)) + "WAVEfmt " + le32(16);
    wav += QByteArray::fromHex("01000100401f0000803e000002001000"); // PCM, mono, 8000 Hz, 16 bit
    wav += "data" + le32(quint32(dataBytes)) + data;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        return {};
    return wav;
}
