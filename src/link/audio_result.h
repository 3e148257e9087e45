#pragma once

#include <QByteArray>

// Results of the conversions between device audio and WAV files. The device link reports any
// of the failures to its own callers as "audio conversion failed".
enum class AudioResult {
    Ok = 0,
    NotRiffWave = 201, // the file does not start as a RIFF/WAVE file
    NotPcm = 202, // the format chunk names a sample format other than 8- or 16-bit PCM
    Unreadable = 203, // the file cannot be read, is malformed, or holds no sound
    WriteFailed = 204, // the output file cannot be written
};

// The Russian description of a result (cp1251), without the number.
QByteArray audioResultText(AudioResult result);
