// Feeds arbitrary bytes to the WAV reader and the conversions in both directions: nothing may
// crash or read outside the input, and an accepted file must convert.
#include "link/audio_codec.h"
#include "link/wav_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    WavFormat format;
    const AudioResult result = WavFormat::read(input, format);
    if (result == AudioResult::Ok) {
        // What the reader promises about an accepted file.
        if (format.frames < 1 || format.channels < 1 || format.channels > 2 || format.sampleRate == 0
            || format.blockAlign != format.channels * format.bytesPerSample()
            || format.dataOffset + format.frames * format.blockAlign > input.size())
            std::abort();
        // Very low rates make a long file out of a few frames; keep each run short.
        if (double(format.frames) * 8000 / format.sampleRate < 1 << 20) {
            QByteArray adpcm;
            if (wavToAdpcmData(input, adpcm) != AudioResult::Ok)
                std::abort();
        }
    } else {
        QByteArray adpcm;
        if (wavToAdpcmData(input, adpcm) != result)
            std::abort();
    }
    QByteArray wav;
    if (adpcmToWavData(input, wav) != AudioResult::Ok || wav.size() != 44 + 4 * input.size())
        std::abort();
    return 0;
}
