#pragma once

#include "link/audio_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Conversion between device audio (headerless 4-bit IMA ADPCM, 8000 samples per second, first
// sample in the high nibble, two samples per byte) and WAV files.

// Device audio to a WAV file of 16-bit mono samples at 8000 per second: 2n samples for n
// bytes. Fails only when the result would not fit a WAV file (Unreadable).
AudioResult adpcmToWavData(QByteArrayView adpcm, QByteArray& wav);

// A WAV file (8- or 16-bit PCM, one or two channels, any rate) to device audio: the channels
// are added, the sound is brought to 8000 samples per second and coded two codes to a byte;
// a last odd code is dropped.
AudioResult wavToAdpcmData(QByteArrayView wav, QByteArray& adpcm);

// The same conversions between files. The output file appears under its name only when the
// whole conversion succeeded; a failure leaves an existing file of that name as it was.
AudioResult AdpcmToWav(const QString& adpcmPath, const QString& wavPath);
AudioResult WavToAdpcm(const QString& wavPath, const QString& adpcmPath);
