// The file conversions: results for unreadable input and unwritable output, and that a failed
// conversion never leaves a partial or replaced file under the output name.
#include "link/audio_codec.h"
#include "support/wav_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing output compares equal to
// empty data rather than failing here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper: a failed open or short write marks the test
// failed, but the caller keeps running.
void write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// The rows store these values as int because the "direction" column is declared as int.
enum Direction { ToWav, ToAdpcm };

} // namespace

class TestLinkAudioFiles : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    // Removing and recreating the folder gives each test and each data row an empty folder;
    // without it, failures() could not create "sub" again, because QDir::mkdir fails on an
    // existing folder.
    void cleanup()
    {
        QDir dir(m_dir.path());
        dir.removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Converts a WAV file to the device format and back, checking each file against the in-memory
    // conversion of the same data.
    void bothDirections()
    {
        const QString wav = m_dir.filePath("in.wav");
        const QString lxm = m_dir.filePath("msg.lxm");
        const QString back = m_dir.filePath("back.wav");
        QList<int> values;
        // 801 frames of a sawtooth from -10000 up to 9500 in steps of 500; the odd count yields
        // (801 - 1) / 2 = 400 codes, checked below.
        for (int i = 0; i < 801; ++i)
            values.append((i % 40) * 500 - 10000);
        write(wav, WavBuilder::pcm16(values));
        // A file already under the output name must be replaced by a successful conversion.
        write(back, "an older file of that name");

        QCOMPARE(WavToAdpcm(wav, lxm), AudioResult::Ok);
        QByteArray expected;
        QCOMPARE(wavToAdpcmData(WavBuilder::pcm16(values), expected), AudioResult::Ok);
        QCOMPARE(readAll(lxm), expected);
        QCOMPARE(expected.size(), 400);

        QCOMPARE(AdpcmToWav(lxm, back), AudioResult::Ok);
        QByteArray wavBack;
        QCOMPARE(adpcmToWavData(expected, wavBack), AudioResult::Ok);
        QCOMPARE(readAll(back), wavBack);
        // in.wav, msg.lxm and back.wav, and nothing else, such as a leftover temporary file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
    }

    void failures_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("input"); // relative to the test folder; "" for none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("result");
        const QByteArray wav = WavBuilder::pcm16({ 1, 2, 3, 4, 5 });
        const int bad = int(AudioResult::Unreadable);
        const int unwritable = int(AudioResult::WriteFailed);
        // An empty input makes failures() use the path "absent", which is never created.
        QTest::newRow("missing device file") << int(ToWav) << "" << QByteArray() << "out.wav" << bad;
        QTest::newRow("missing WAV file") << int(ToAdpcm) << "" << QByteArray() << "out.lxm" << bad;
        // "sub" is the folder that failures() creates before every row, so nothing is written for
        // it.
        QTest::newRow("device file is a folder") << int(ToWav) << "sub" << QByteArray() << "out.wav" << bad;
        QTest::newRow("WAV file is a folder") << int(ToAdpcm) << "sub" << QByteArray() << "out.lxm" << bad;
        QTest::newRow("not a WAV file") << int(ToAdpcm) << "in.wav" << QByteArray("hello, world") << "out.lxm"
                                        << int(AudioResult::NotRiffWave);
        QTest::newRow("not PCM") << int(ToAdpcm) << "in.wav"
                                 << WavBuilder::riff(
                                        WavBuilder::fmt(6, 1, 8000, 1, 8) + WavBuilder::chunk("data", "ab"))
                                 << "out.lxm" << int(AudioResult::NotPcm);
        // A RIFF file with a format chunk but no data chunk.
        QTest::newRow("WAV without sound")
            << int(ToAdpcm) << "in.wav" << WavBuilder::riff(WavBuilder::fmt(1, 1, 8000, 2, 16)) << "out.lxm"
            << bad;
        // The folder "none" is never created, so the output cannot be opened.
        QTest::newRow("WAV into a missing folder")
            << int(ToWav) << "in.lxm" << QByteArray("\x12\x34") << "none/out.wav" << unwritable;
        QTest::newRow("device file into a missing folder")
            << int(ToAdpcm) << "in.wav" << wav << "none/out.lxm" << unwritable;
        QTest::newRow("WAV onto a folder")
            << int(ToWav) << "in.lxm" << QByteArray("\x12\x34") << "sub" << unwritable;
    }
    void failures()
    {
        QFETCH(int, direction);
        QFETCH(QString, input);
        QFETCH(QByteArray, content);
        QFETCH(QString, output);
        QDir dir(m_dir.path());
        // Depends on cleanup() having removed the previous row's "sub".
        QVERIFY(dir.mkdir("sub"));
        if (!input.isEmpty() && input != "sub")
            write(dir.filePath(input), content);
        const QString inPath = dir.filePath(input.isEmpty() ? "absent" : input);
        const QString outPath = dir.filePath(output);
        // An earlier output of the same name must survive a failed conversion.
        const bool earlier = QFileInfo(outPath).dir().exists() && !QFileInfo(outPath).isDir();
        if (earlier)
            write(outPath, "earlier");
        // Hidden entries are listed too, so a stray temporary file left by the conversion would
        // change the listing.
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const AudioResult result
            = direction == ToWav ? AdpcmToWav(inPath, outPath) : WavToAdpcm(inPath, outPath);
        QTEST(int(result), "result");
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        if (earlier)
            QCOMPARE(readAll(outPath), QByteArray("earlier"));
        QVERIFY(QDir(dir.filePath("sub")).isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLinkAudioFiles)
#include "tst_link_audio_files.moc"
