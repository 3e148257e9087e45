/*
 * Registers two commands, adpcm-to-wav and wav-to-adpcm, which both hand their two file arguments
 * to a converter function through the shared convert helper. That helper turns the converter's
 * AudioResult into an exit status and an error line.
 */
#include "ctl/commands.h"
#include "link/audio_codec.h"
#include "model/cp1251.h"

// Conversions between device audio files (.lxm) and WAV files.

namespace {

using Converter = AudioResult (*)(const QString&, const QString&);

// Both commands share this path. It needs exactly two arguments, input then output, and any other
// count is a usage error before the converter runs.
int convert(const QStringList& args, const char* name, Converter converter)
{
    if (args.size() != 2)
        return lirexctl::usageError(
            QStringLiteral("%1 needs an input and an output file").arg(QLatin1String(name)));
    const AudioResult result = converter(args.at(0), args.at(1));
    if (result == AudioResult::Ok)
        return lirexctl::Ok;
    // A write failure is reported against the output path and every other failure against the
    // input path. For example, WriteFailed names args.at(1), while the status number and its text
    // both come from the same result.
    const QString& path = result == AudioResult::WriteFailed ? args.at(1) : args.at(0);
    return lirexctl::failure(QStringLiteral("%1 %2: %3: %4")
                                 .arg(Cp1251::toUnicode(CP("Ошибка")))
                                 .arg(static_cast<int>(result))
                                 .arg(path, Cp1251::toUnicode(audioResultText(result))));
}

int runAdpcmToWav(const QStringList& args)
{
    return convert(args, "adpcm-to-wav", &AdpcmToWav);
}
int runWavToAdpcm(const QStringList& args)
{
    return convert(args, "wav-to-adpcm", &WavToAdpcm);
}

const lirexctl::CommandRegistration regAdpcmToWav { "adpcm-to-wav", "adpcm-to-wav IN.lxm OUT.wav",
    &runAdpcmToWav };
const lirexctl::CommandRegistration regWavToAdpcm { "wav-to-adpcm", "wav-to-adpcm IN.wav OUT.lxm",
    &runWavToAdpcm };

} // namespace
