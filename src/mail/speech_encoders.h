#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// The compact speech codecs of e-mail attachments, on 16-bit mono PCM at `sampleRate`. Each
// answers false with `error` (ASCII) when the codec library refuses.
namespace SpeechEncoders {

// MP3 at 8 kHz, mono, 16 kbit/s on average, with the LAME tag that tells decoders the
// encoder's delay and padding (so the decoded sound has the original's length).
bool mp3(const std::vector<std::int16_t>& pcm, int sampleRate, QByteArray& out, QByteArray& error);
// Ogg Opus for voice at about 12 kbit/s, the input rate noted as 8000 Hz.
bool opus(const std::vector<std::int16_t>& pcm, int sampleRate, QByteArray& out, QByteArray& error);

} // namespace SpeechEncoders
