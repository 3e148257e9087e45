// The compact attachment formats, checked by decoding them back with ffmpeg: codec and rate as
// set, the length of the original, and the same speech envelope.
#include "link/wav_format.h"
#include "mail/email_audio.h"
#include "mail/forwarding.h"
#include "mail/report_model.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "support/smtp_test_server.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {

// kStem is kName without ".wav". Compressed attachments and parked files are expected to keep the
// stem and change only the extension.
const char kName[] = "070315143005-0m05s-77.wav";
const char kStem[] = "070315143005-0m05s-77";

// Waits up to 120 s. A timeout, a crash or a non-zero exit returns false and logs stderr. stdout
// is copied only on success and only when out is given.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << args.join(' ') << process.readAllStandardError();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

// Returns an empty array when the file cannot be opened, so a later comparison with expected bytes
// fails rather than the test crashing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if every byte was written, not just if the file opened.
bool write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Energy of each 20-ms frame of 16-bit samples at 8000 Hz.
QList<double> frameEnergies(const QByteArray& pcm)
{
    // 160 samples at 8000 Hz is 20 ms.
    constexpr qsizetype kFrame = 160;
    QList<double> energies;
    // An odd trailing byte is ignored, and the last partial frame is dropped by the loop bound.
    const qsizetype samples = pcm.size() / 2;
    for (qsizetype start = 0; start + kFrame <= samples; start += kFrame) {
        double sum = 0;
        for (qsizetype i = start; i < start + kFrame; ++i) {
            const double s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
            sum += s * s;
        }
        // The log of 1 plus the mean square. The 1 keeps a silent frame at 0 instead of minus
        // infinity. Example: 160 samples of 100 give a mean square of 10000 and log10(10001) ≈
        // 4.0.
        energies.append(std::log10(1.0 + sum / kFrame));
    }
    return energies;
}

// Pearson correlation over the shorter length, between -1 and 1. If either series is constant, aa
// or bb is zero and the result is not a number, which fails both the >= check and the < check
// below.
double correlation(const QList<double>& a, const QList<double>& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    double ma = 0, mb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// A sender whose server is down.
SmtpConfig downConfig()
{
    SmtpConfig config;
    config.host = "127.0.0.1";
    // Nothing answers on this port, so ForwardMessage cannot send and parks the message instead.
    config.port = SmtpTestServer::closedPort();
    config.userID = "lirex-pc";
    config.fromAddress = "box@example.com";
    return config;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the AudioFormat enum as test data.
Q_DECLARE_METATYPE(AudioFormat)

class tst_mail_email_audio : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_ffmpeg;
    QString m_ffprobe;
    QString m_speechPath; // spoken Russian, 8000 Hz 16-bit mono
    // The whole WAV file, header included. It is what gets encoded, forwarded and compared byte
    // for byte.
    QByteArray m_speech;
    QByteArray m_pcm; // its samples

    // The stream's codec, sample rate and duration as ffprobe sees them.
    QJsonObject probe(const QString& path)
    {
        QByteArray out;
        if (!run(m_ffprobe,
                { "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels:format=duration",
                    "-of", "json", path },
                &out))
            return {};
        const QJsonObject all = QJsonDocument::fromJson(out).object();
        // Takes the first stream and copies the format's duration into it, so one object answers
        // every question. If ffprobe fails, an empty object is returned and every comparison on it
        // fails.
        QJsonObject stream = all["streams"].toArray().first().toObject();
        stream["duration"] = all["format"].toObject()["duration"];
        return stream;
    }

    QByteArray decode(const QString& path)
    {
        QByteArray pcm;
        // Whatever the codec's own rate, output is forced to raw 16-bit mono at 8000 Hz, the same
        // sample grid as m_pcm, so the frame energies line up. On failure the result is empty and
        // the length check fails.
        run(m_ffmpeg,
            { "-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-f", "s16le", "-ac", "1", "-ar",
                "8000", "-" },
            &pcm);
        return pcm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        m_ffprobe = QStandardPaths::findExecutable("ffprobe");
        const QString espeak = QStandardPaths::findExecutable("espeak-ng");
        const QString sox = QStandardPaths::findExecutable("sox");
        if (m_ffmpeg.isEmpty() || m_ffprobe.isEmpty() || espeak.isEmpty() || sox.isEmpty())
            QSKIP("ffmpeg, espeak-ng or sox is not installed (scripts/setup installs them)");
        const QString spoken = m_dir.filePath("spoken.wav");
        QVERIFY(run(espeak,
            { "-v", "ru", "-w", spoken,
                "Здравствуйте. Вам пришло новое голосовое сообщение. Перезвоните мне, пожалуйста, "
                "по номеру двести пятнадцать." }));
        m_speechPath = m_dir.filePath(kName);
        // Converts espeak's output to 8000 Hz, 16-bit, mono, the format frameEnergies and the
        // length arithmetic assume.
        QVERIFY(run(sox, { spoken, "-r", "8000", "-b", "16", "-c", "1", m_speechPath }));
        m_speech = readAll(m_speechPath);
        WavFormat format;
        QCOMPARE(WavFormat::read(m_speech, format), AudioResult::Ok);
        // With one 16-bit channel, each frame is 2 bytes.
        m_pcm = m_speech.mid(format.dataOffset, format.frames * 2);
        // More than 48000 bytes, that is over 3 s of samples.
        QVERIFY(m_pcm.size() > 8000 * 2 * 3); // a few seconds of speech
    }

    void decodesAsSet_data()
    {
        QTest::addColumn<AudioFormat>("format");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("rate"); // the stream's rate as ffprobe tells it
        QTest::addColumn<double>("minCorrelation");
        // Real decodes of this speech correlate 0.958 (mp3) and 0.970 (opus) with the original;
        // the same decodes shifted by one 20-ms frame 0.88 and 0.89.
        QTest::newRow("mp3") << AudioFormat::Mp3 << "mp3"
                             << "8000" << 0.93;
        // Opus always decodes at 48 kHz; the input rate is in its header (below).
        QTest::newRow("opus") << AudioFormat::Opus << "opus"
                              << "48000" << 0.93;
    }

    void decodesAsSet()
    {
        QFETCH(AudioFormat, format);
        QFETCH(QString, codec);
        QFETCH(QString, rate);
        QFETCH(double, minCorrelation);

        QByteArray error;
        const std::optional<QByteArray> encoded = EmailAudio::encode(m_speech, format, &error);
        QVERIFY2(encoded, error.constData());
        const QString path = m_dir.filePath(QStringLiteral("speech") + EmailAudio::extension(format));
        QVERIFY(write(path, *encoded));

        const QJsonObject stream = probe(path);
        QCOMPARE(stream["codec_name"].toString(), codec);
        QCOMPARE(stream["sample_rate"].toString(), rate);
        QCOMPARE(stream["channels"].toInt(), 1);
        if (format == AudioFormat::Opus) {
            const qsizetype head = encoded->indexOf("OpusHead");
            QVERIFY(head >= 0);
            // In an Ogg Opus identification header, the input sample rate is a little-endian
            // 32-bit field 12 bytes after the "OpusHead" magic. The header must keep the 8000 Hz
            // input even though the decoder runs at 48000.
            QCOMPARE(qFromLittleEndian<quint32>(encoded->constData() + head + 12), 8000u);
        }

        const QByteArray decoded = decode(path);
        // Bytes / 2 gives samples, and / 8 gives ms at 8 samples per ms. Example: 48000 bytes →
        // 24000 samples → 3000 ms.
        const double originalMs = m_pcm.size() / 2 / 8.0;
        const double decodedMs = decoded.size() / 2 / 8.0;
        // 50 ms is two and a half 20-ms frames, so padding or trimming by the encoder must stay
        // under that.
        QVERIFY2(std::abs(decodedMs - originalMs) <= 50,
            qPrintable(QStringLiteral("%1 ms decoded, %2 ms original").arg(decodedMs).arg(originalMs)));
        const double r = correlation(frameEnergies(m_pcm), frameEnergies(decoded));
        QVERIFY2(r >= minCorrelation, qPrintable(QStringLiteral("envelope correlation %1").arg(r)));
        // Dropping 320 bytes shifts the decode by 160 samples, one frame. The real shifted
        // correlations of 0.88 and 0.89 sit below 0.93, so passing here shows that the unshifted
        // match depends on alignment and not just on similar loudness.
        const double shifted = correlation(frameEnergies(m_pcm), frameEnergies(decoded.mid(320)));
        QVERIFY2(shifted < minCorrelation, qPrintable(QStringLiteral("shifted correlation %1").arg(shifted)));
        // Far smaller than the WAV.
        QVERIFY(encoded->size() * 5 < m_speech.size());
    }

    void settingWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<AudioFormat>("format");
        QTest::newRow("wav") << "wav" << AudioFormat::Wav;
        QTest::newRow("mp3") << "mp3" << AudioFormat::Mp3;
        // Padding and a capital letter still select Opus: the word is trimmed and matched
        // regardless of case.
        QTest::newRow("opus, any case") << " Opus " << AudioFormat::Opus;
        // An unknown word and an empty word both fall back to Wav.
        QTest::newRow("unknown") << "flac" << AudioFormat::Wav;
        QTest::newRow("empty") << "" << AudioFormat::Wav;
    }

    void settingWords()
    {
        QFETCH(QString, word);
        QFETCH(AudioFormat, format);
        QCOMPARE(EmailAudio::fromSetting(word), format);
    }

    // The check's forwarding: the compressed file is sent (or parked, and sent from the Unsent
    // folder as it is); the WAV in the temp folder stays as it was and no compressed file is left
    // behind.
    void forwardedCompressed_data()
    {
        QTest::addColumn<AudioFormat>("format");
        QTest::addColumn<QString>("type");
        QTest::newRow("mp3") << AudioFormat::Mp3 << "audio/mpeg";
        QTest::newRow("opus") << AudioFormat::Opus << "audio/ogg";
    }

    void forwardedCompressed()
    {
        QFETCH(AudioFormat, format);
        QFETCH(QString, type);
        // A separate temp folder and Unsent folder for each format, so one row's files never show
        // up in another row's listings.
        const QString temp = m_dir.filePath("temp-" + EmailAudio::settingWord(format) + '/');
        const QString unsent = m_dir.filePath("Unsent-" + EmailAudio::settingWord(format) + '/');
        QVERIFY(QDir().mkpath(temp));
        const QString wavPath = temp + kName;
        QVERIFY(QFile::copy(m_speechPath, wavPath));
        // The expected attachment name: the WAV's stem with the format's extension.
        const QString attachment = kStem + EmailAudio::extension(format);

        // The server is down: the compressed message is parked.
        {
            SmtpSender sender(downConfig());
            ReportModel report;
            QCOMPARE(ForwardMessage(
                         sender, report, unsent, wavPath, kName, "14:30", "owner@example.org", "25", format)
                         .result,
                ForwardResult::Parked);
            // Only the send line and the parked line: a successful compression adds no report
            // line, unlike fallsBackToWav.
            QCOMPARE(report.lines().size(), 2); // the send and the parked line, no encoder line
        }
        // The parked file name carries the mailbox and the address between the stem and the
        // compressed extension, so what is parked is the compressed file, not the WAV.
        const QString parked = QString(kStem) + "!25!owner@example.org" + EmailAudio::extension(format);
        QCOMPARE(QDir(unsent).entryList(QDir::Files), QStringList { parked });
        QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList { kName });
        // Encoding leaves the source WAV byte for byte as it was.
        QVERIFY(readAll(wavPath) == m_speech);
        const QByteArray parkedBytes = readAll(unsent + parked);
        QVERIFY(parkedBytes.size() * 5 < m_speech.size());

        // Up again: the forward sends it compressed, and so does the Unsent pass.
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        QCOMPARE(
            ForwardMessage(sender, report, unsent, wavPath, kName, "14:30", "owner@example.org", "25", format)
                .result,
            ForwardResult::Sent);
        // The parked file from the failed attempt is sent now. After that, the Unsent folder must
        // be empty.
        QCOMPARE(UnsentPass(sender, report, unsent).sent, 1);
        QVERIFY(QDir(unsent).entryList(QDir::Files).isEmpty());
        QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList { kName });
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 2);
        for (const SmtpTestServer::Mail& mail : mails) {
            // Part 1 of each message is the audio attachment checked here.
            const QJsonObject part = mail.summary["parts"].toArray()[1].toObject();
            QCOMPARE(part["filename"].toString(), attachment);
            QCOMPARE(part["content_type"].toString(), type);
            QCOMPARE(part["encoding"].toString(), QStringLiteral("base64"));
        }
        // The first mail is the one ForwardMessage sent with the server up; its attachment is
        // freshly compressed.
        QVERIFY(mails[0].parts.value(1).size() * 5 < m_speech.size());
        // The Unsent pass sends the parked file as it is.
        QVERIFY(mails[1].parts.value(1) == parkedBytes);
    }

    // A voice message sent by hand (the access window's usual subject) is compressed by the
    // sender; any other e-mail keeps its file as it is.
    void sentByHand_data()
    {
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("type");
        QTest::newRow("voice message")
            << CP("Голосовое сообщение на ящик 25 в 14:30") << QString(kStem) + ".opus"
            << "audio/ogg";
        QTest::newRow("test message") << CP("Проверка настроек e-mail") << QString(kName) << "audio/wav";
    }

    void sentByHand()
    {
        QFETCH(QByteArray, subject);
        QFETCH(QString, attachment);
        QFETCH(QString, type);
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        // Opus is set for every send, but the assertions below expect it only for the
        // voice-message subject.
        config.audioFormat = AudioFormat::Opus;
        SmtpSender sender(config);
        QVERIFY(sender.SendMessage("owner@example.org", subject, m_speechPath, false).ok);
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        const QJsonObject part = mails[0].summary["parts"].toArray()[1].toObject();
        QCOMPARE(part["filename"].toString(), attachment);
        QCOMPARE(part["content_type"].toString(), type);
        QCOMPARE(mails[0].summary["subject"].toString(), Cp1251::toUnicode(subject));
        // The attachment equals the original WAV bytes exactly when its type is audio/wav, that
        // is, only when it was not compressed.
        QCOMPARE(mails[0].parts.value(1) == m_speech, type == QLatin1String("audio/wav"));
    }

    // A message that cannot be compressed goes as WAV, with a line saying so.
    void fallsBackToWav()
    {
        const QString temp = m_dir.filePath("temp-broken/");
        QVERIFY(QDir().mkpath(temp));
        const QString wavPath = temp + kName;
        // RIFF and WAVE markers followed by plain text, so the file starts like a WAV but holds no
        // PCM sound for the encoder.
        const QByteArray broken = "RIFF\x10\0\0\0WAVEnot a sound at all";
        QVERIFY(write(wavPath, broken));
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        const ForwardOutcome outcome = ForwardMessage(sender, report, m_dir.filePath("Unsent-broken"),
            wavPath, kName, "14:30", "owner@example.org", "25", AudioFormat::Mp3);
        // A failed compression does not make the forward fail: the message is still sent, not
        // parked.
        QCOMPARE(outcome.result, ForwardResult::Sent);
        // The fallback line comes first and names the file and the reason, then the usual send
        // line follows.
        QCOMPARE(report.lines(),
            QByteArrayList({ CP("Не удалось сжать сообщение ") + kName
                    + CP(" (файл не является звуком WAV в формате PCM), отправляется файл WAV"),
                CP("Отправка сообщения на owner@example.org... OK") }));
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        const QJsonObject part = mails[0].summary["parts"].toArray()[1].toObject();
        QCOMPARE(part["filename"].toString(), QString(kName));
        QCOMPARE(part["content_type"].toString(), QStringLiteral("audio/wav"));
        // The broken bytes are sent unchanged, with the original .wav name and an audio/wav type.
        QVERIFY(mails[0].parts.value(1) == broken);
        QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList { kName });
    }
};

QTEST_GUILESS_MAIN(tst_mail_email_audio)
#include "tst_mail_email_audio.moc"
