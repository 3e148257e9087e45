/*
 * Builds demonstration content for a device state and provides two helpers that turn a WAV file
 * into ADPCM bytes. FillDemoState gives the first mailboxes owners and passwords, adds spoken
 * messages and stores two files. Each audio goes from text through a speech program to a WAV file
 * and then to ADPCM, or, when that fails, from a generated tone tune through wavOf to ADPCM.
 * HasAnyContent reports whether the state already holds a mailbox in use or a file.
 */
#include "demo_state.h"

#include "device_state.h"

#include "link/audio_codec.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

namespace {

// A WAV file of 16-bit mono samples at 8000 per second.
QByteArray wavOf(const QList<qint16>& samples)
{
    // Builds the 44-byte RIFF header of a PCM WAV: the RIFF size is the data plus 36 for the rest
    // of the header, then an fmt chunk of 16 bytes with format 1 (PCM), one channel, 8000 samples
    // per second, 16000 bytes per second, 2 bytes per frame and 16 bits per sample; samples follow
    // little-endian.
    QByteArray wav;
    auto put32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto put16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    const quint32 dataSize = static_cast<quint32>(samples.size() * 2);
    wav += "RIFF";
    put32(dataSize + 36);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataSize);
    for (qint16 s : samples)
        put16(static_cast<quint16>(s));
    return wav;
}

// A short tune of tones, for machines without a speech synthesizer.
QByteArray toneAudio(int seed, double seconds)
{
    QList<qint16> samples;
    // 4.0 seconds gives 32000 samples. Each note lasts 2000 samples (a quarter second), four notes
    // repeat, each a sixth of an octave above the one before, and the base is 330 Hz plus 55 Hz
    // per step of seed modulo 5, so seed 7 starts at 440 Hz.
    const int count = static_cast<int>(seconds * 8000);
    const double base = 330.0 + 55.0 * (seed % 5);
    for (int i = 0; i < count; ++i) {
        const int note = (i / 2000) % 4;
        const double f = base * std::pow(2.0, note / 6.0);
        // Each note fades in and out over 200 samples (25 ms), and the peak of 9000 stays well
        // inside the 16-bit range.
        const double envelope = std::min(1.0, (i % 2000) / 200.0) * std::min(1.0, (2000 - i % 2000) / 200.0);
        samples += static_cast<qint16>(9000.0 * envelope * std::sin(2.0 * M_PI * f * i / 8000.0));
    }
    QByteArray adpcm;
    wavToAdpcmData(wavOf(samples), adpcm);
    return adpcm;
}

// Speech through espeak-ng when it is there, else tones.
QByteArray spokenAudio(const QString& text, int seed)
{
    // No executable, no temporary folder, a run longer than 30 seconds, an abnormal or nonzero
    // exit, or a WAV that does not convert all fall back to four seconds of tones for this seed.
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    QTemporaryDir dir;
    if (!espeak.isEmpty() && dir.isValid()) {
        const QString wavPath = dir.filePath(QStringLiteral("speech.wav"));
        QProcess process;
        // Russian voice at 150 words a minute, writing the speech into the temporary folder, which
        // is removed when dir goes out of scope.
        process.start(espeak, { QStringLiteral("-v"), QStringLiteral("ru"), QStringLiteral("-s"), QStringLiteral("150"),
                                  QStringLiteral("-w"), wavPath, text });
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            QByteArray adpcm;
            if (AdpcmResultOk(WavToAdpcmBytes(wavPath, adpcm)))
                return adpcm;
        }
    }
    return toneAudio(seed, 4.0);
}

// Sets the record with that key, doing nothing when the table has no such record.
void setValue(LX_TABLE* table, const char* key, const QByteArray& value)
{
    if (LX_RECORD* record = table->FindRecord(key))
        record->SetValue(value);
}

} // namespace

bool AdpcmResultOk(AudioResult r)
{
    return r == AudioResult::Ok;
}

// An unopenable file gives Unreadable without calling the converter; otherwise the whole file is
// converted.
AudioResult WavToAdpcmBytes(const QString& wavPath, QByteArray& adpcm)
{
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly))
        return AudioResult::Unreadable;
    return wavToAdpcmData(file.readAll(), adpcm);
}

// A mailbox is in use when its owner number is neither empty nor -; with none in use, any stored
// file still counts as content.
bool HasAnyContent(const DeviceState& state)
{
    for (int m = 0; m < state.mailboxCount(); ++m) {
        const QByteArray owner = state.mailbox(m)->FindRecord("OwnerNum")->GetValue();
        if (owner != "-" && !owner.isEmpty())
            return true;
    }
    return !state.files.isEmpty();
}

void FillDemoState(DeviceState& state)
{
    struct Box {
        const char* owner;
        const char* password;
    };
    static const Box kBoxes[] = { { "101", "1111" }, { "102", "2222" }, { "215", "2150" } };
    // Only as many of the three demo boxes as the state has mailboxes are filled, each with
    // MaxSizeMin set to 20.
    for (int m = 0; m < 3 && m < state.mailboxCount(); ++m) {
        setValue(state.mailbox(m), "OwnerNum", kBoxes[m].owner);
        setValue(state.mailbox(m), "Pwd", kBoxes[m].password);
        setValue(state.mailbox(m), "MaxSizeMin", "20");
    }

    struct Demo {
        int mailbox;
        const char* text; // utf-8
        const char* caller;
        bool isNew;
        int daysAgo;
    };
    static const Demo kMessages[] = {
        { 0, "Здравствуйте, это Иван из бухгалтерии. Перезвоните мне, пожалуйста.", "4951234567", true, 0 },
        { 0, "Добрый день. Напоминаю о встрече в пятницу в десять часов.", "4957654321", true, 1 },
        { 0, "Ваш заказ готов, можно забирать.", "", false, 3 },
        { 1, "Это Мария. Документы отправила по почте.", "4991112233", true, 0 },
        { 1, "Пожалуйста, подтвердите доставку.", "", false, 7 },
    };
    int seed = 0;
    // seed++ gives each message its own tone fallback, and because it is already incremented when
    // the time is computed, message n (from 1) lies n hours before its day: the first is one hour
    // before the device time.
    for (const Demo& demo : kMessages) {
        const QByteArray audio = spokenAudio(QString::fromUtf8(demo.text), seed++);
        const QDateTime when = state.deviceTime().addDays(-demo.daysAgo).addSecs(-3600 * seed);
        DeviceMessage& message = state.addMessage(demo.mailbox, audio, demo.caller, when);
        message.isNew = demo.isNew;
    }
    // A greeting for the first mailbox and one message file of the settings.
    state.files.insert(state.mailbox(0)->GetValue() + "10",
        StoredFile { "GREET101.lxm", spokenAudio(QStringLiteral("Вы позвонили Ивану. Оставьте сообщение."), 7) });
    // Files are keyed by field address; the greeting above uses the first mailbox's code followed
    // by 10, the way fileAddress joins a table code and a record code.
    state.files.insert("2001",
        StoredFile { "WELCOME.lxm", spokenAudio(QStringLiteral("Добро пожаловать. Наберите номер абонента."), 8) });
}
