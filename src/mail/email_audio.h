#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The sound format of a voice message's e-mail attachment ("EmailAudioFormat"): "wav" (the
// message's own file, the default), "mp3" (8 kHz mono, 16 kbit/s) or "opus" (Ogg Opus, 8 kHz
// mono voice, about 12 kbit/s). The local copy of a message is always WAV.
enum class AudioFormat { Wav, Mp3, Opus };

namespace EmailAudio {

// The setting's word for a format, and back; an unknown word is WAV.
QString settingWord(AudioFormat format);
AudioFormat fromSetting(const QString& word);

// ".wav", ".mp3", ".opus".
QString extension(AudioFormat format);
// The MIME type of an attachment by its file name: audio/mpeg for ".mp3", audio/ogg for
// ".opus" and ".ogg", otherwise audio/wav.
QByteArray mimeTypeOf(const QString& fileName);
// True for the names the mailbox check gives attachments: ".wav", ".mp3", ".opus".
bool isAttachmentName(const QString& fileName);
// `fileName` without its attachment extension (as it is when it has none).
QString stemOf(const QString& fileName);

// Encodes the sound of a WAV file held in memory (PCM of 8 or 16 bits, one or two channels,
// any rate) into `format`, entirely in memory. Nothing on failure, with `error` saying why
// (cp1251). WAV answers the bytes as they are.
std::optional<QByteArray> encode(const QByteArray& wav, AudioFormat format, QByteArray* error = nullptr);

} // namespace EmailAudio
