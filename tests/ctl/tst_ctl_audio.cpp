// lirexctl adpcm-to-wav and wav-to-adpcm: exit statuses and the error line.
#include "support/wav_builder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestCtlAudio : public QObject {
    Q_OBJECT

private slots:
    // Reads the built tool's path from LIREX_LIREXCTL and writes two inputs that every row shares:
    // in.wav, a nine-sample 16-bit PCM file, and junk.wav, plain text with a .wav name.
    void initTestCase()
    {
        m_lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY2(QFile::exists(m_lirexctl), "LIREX_LIREXCTL does not name the built lirexctl");
        QVERIFY(m_dir.isValid());
        QFile wav(m_dir.filePath("in.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(WavBuilder::pcm16({ 0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000 }));
        QFile junk(m_dir.filePath("junk.wav"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a sound file");
    }

    void commands_data()
    {
        // Each row gives the arguments, the expected exit status (0 on success, 1 for a file
        // error, 2 for a wrong word count), text that stderr must contain, and a file that must
        // then exist with some content.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::addColumn<QString>("creates");
        QTest::newRow("wav to device audio") << QStringList { "wav-to-adpcm", "in.wav", "out.lxm" } << 0 << ""
                                             << "out.lxm";
        QTest::newRow("device audio to wav") << QStringList { "adpcm-to-wav", "in.wav", "out.wav" } << 0 << ""
                                             << "out.wav";
        QTest::newRow("not a WAV file") << QStringList { "wav-to-adpcm", "junk.wav", "bad.lxm" } << 1
                                        << "Ошибка 201: junk.wav: файл не является звуковым файлом WAV"
                                        << "";
        QTest::newRow("missing input")
            << QStringList { "adpcm-to-wav", "absent.lxm", "bad.wav" } << 1 << "Ошибка 203: absent.lxm"
            << "";
        QTest::newRow("unwritable output") << QStringList { "wav-to-adpcm", "in.wav", "none/bad.lxm" } << 1
                                           << "Ошибка 204: none/bad.lxm: не удалось записать файл"
                                           << "";
        QTest::newRow("missing output") << QStringList { "wav-to-adpcm", "in.wav" } << 2 << "wav-to-adpcm"
                                        << "";
        QTest::newRow("extra word") << QStringList { "adpcm-to-wav", "a", "b", "c" } << 2 << "adpcm-to-wav"
                                    << "";
    }
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, creates);
        QProcess process;
        // Relative names in the arguments resolve inside the temporary folder, so "none/bad.lxm"
        // points into a subfolder that does not exist.
        process.setWorkingDirectory(m_dir.path());
        process.start(m_lirexctl, args);
        QVERIFY(process.waitForFinished(60000));
        QTEST(process.exitCode(), "exitCode");
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QFETCH(QString, stderrHas);
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        // An expected error must be exactly one line, and a success must print nothing to stderr;
        // an empty stderrHas always passes the contains check.
        QCOMPARE(err.count('\n'), stderrHas.isEmpty() ? 0 : 1);
        if (!creates.isEmpty())
            QVERIFY(QFileInfo(m_dir.filePath(creates)).size() > 0);
        // No row may leave a bad* output behind, so a failed conversion must not leave a file,
        // even a partial one.
        QCOMPARE(QDir(m_dir.path()).entryList({ "bad*" }), QStringList());
    }

private:
    QString m_lirexctl;
    // Created once for the whole class, so the outputs of earlier rows remain while later rows
    // run.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestCtlAudio)
#include "tst_ctl_audio.moc"
