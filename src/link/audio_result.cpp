/*
 * Maps each AudioResult to its cp1251 Russian message. The last return covers any value outside
 * the enumerators, such as a number cast to the enum.
 */
#include "link/audio_result.h"

#include "model/cp1251.h"

QByteArray audioResultText(AudioResult result)
{
    switch (result) {
    case AudioResult::Ok:
        return CP("преобразование выполнено");
    case AudioResult::NotRiffWave:
        return CP("файл не является звуковым файлом WAV (RIFF/WAVE)");
    case AudioResult::NotPcm:
        return CP("формат звука в файле WAV не поддерживается (нужен PCM, 8 или 16 бит)");
    case AudioResult::Unreadable:
        return CP("файл не читается, повреждён или не содержит звука");
    case AudioResult::WriteFailed:
        return CP("не удалось записать файл");
    }
    return CP("ошибка преобразования звука");
}
