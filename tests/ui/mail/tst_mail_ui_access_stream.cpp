// The mailbox access window playing a message while it downloads, over a paced line on the
// test's clock and a sound output that hears on that clock.

#include "link/audio_codec.h"
#include "model/cp1251.h"
#include "model/lx_message.h"
#include "scripted_mailbox.h"
#include "support/fake_pcm_output.h"
#include "support/scripted_wav_player.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/progressive_player.h"
#include "ui/mail/ted_mailaccess.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

QDate fixedToday()
{
    return QDate(2007, 8, 16);
}

QByteArray audioOf(int seconds)
{
    QByteArray audio(seconds * 4000, Qt::Uninitialized);
    QRandomGenerator random { quint32(seconds) };
    for (char& byte : audio)
        byte = char(random.bounded(256));
    return audio;
}

QByteArray wavOf(const QByteArray& audio)
{
    QByteArray wav;
    adpcmToWavData(audio, wav);
    return wav;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_mail_ui_access_stream : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_temp;
    ScriptedMailbox m_device;
    std::unique_ptr<LX_TABLE_MAILACCESS> m_table;
    std::unique_ptr<Ted_mailaccess> m_window;
    ScriptedWavPlayer* m_player = nullptr;
    ProgressivePlayer* m_stream = nullptr;
    FakePcmOutput* m_output = nullptr;
    qint64 m_clock = 0;
    // What the test does at a time of its clock while the line runs.
    QMap<qint64, std::function<void()>> m_at;
    LX_MESSAGE::TodaySource m_previousToday = nullptr;

    // One message of `audio` on the paced line.
    void offer(const QByteArray& audio, double bytesPerSecond)
    {
        m_device.messages = { { "1:77:" + QByteArray::number(audio.size()) + ":070815103000", true } };
        m_device.lineAudio = { { 0, audio } };
        m_device.lineBytesPerSecond = bytesPerSecond;
        m_window->LoadTable(m_table.get());
        m_window->selectMessage(0);
    }

    // 10 ms of the test's clock: the sound output hears, the player feeds it, and every 200 ms
    // the window's timer runs.
    void tick()
    {
        m_clock += 10;
        m_stream->pump();
        if (m_clock % 200 == 0)
            m_window->tmr_MailTimer();
        if (auto action = m_at.take(m_clock))
            action();
    }

    // Lets the message play on after its download until it stops (at most a minute).
    void playOut()
    {
        for (int i = 0; i < 6000 && m_stream->state() == WavPlayer::State::Playing; ++i)
            tick();
    }

    QString tempFile() const
    {
        QByteArray name;
        LX_MESSAGE message;
        message.Value = m_device.messages[0].descriptor;
        message.MessageFileName(name);
        return QDir(m_temp.path()).filePath(Cp1251::toUnicode(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_previousToday = LX_MESSAGE::installTodaySource(&fixedToday);
    }
    void cleanupTestCase() { LX_MESSAGE::installTodaySource(m_previousToday); }

    void init()
    {
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
        m_device = ScriptedMailbox();
        m_device.lineTick = [this] { tick(); };
        m_clock = 0;
        m_at.clear();
        m_table = std::make_unique<LX_TABLE_MAILACCESS>("25", "25", "0", nullptr);
        m_table->FindRecord("OwnerNum")->SetValue("25");
        m_table->FindRecord("Pwd")->SetValue("1234");
        m_window = std::make_unique<Ted_mailaccess>();
        m_window->setDevice(&m_device);
        m_window->setConnectedSource([] { return true; });
        m_window->setTempFolder(m_temp.path());
        auto player = std::make_unique<ScriptedWavPlayer>();
        m_player = player.get();
        m_window->setPlayer(std::move(player));
        auto output = std::make_unique<FakePcmOutput>(&m_clock);
        m_output = output.get();
        auto stream = std::make_unique<ProgressivePlayer>(std::move(output), [this] { return m_clock; });
        m_stream = stream.get();
        m_window->setStreamPlayer(std::move(stream));
    }
    void cleanup()
    {
        m_window.reset();
        m_table.reset();
    }

    // The message starts to sound before its transfer ends, as soon as the rest will arrive
    // before it is needed, and plays to its end without a gap; the temp folder then holds the
    // message's WAV, which the next play opens.
    void startsEarlyAndNeverRunsDry_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("rate");
        QTest::newRow("30 s at the line rate") << 30 << 3471.0;
        QTest::newRow("5 s at the line rate") << 5 << 3471.0;
        QTest::newRow("30 s on a slow line") << 30 << 2000.0;
        QTest::newRow("10 s on a line faster than playing") << 10 << 8000.0;
    }
    void startsEarlyAndNeverRunsDry()
    {
        QFETCH(int, seconds);
        QFETCH(double, rate);
        const QByteArray audio = audioOf(seconds);
        const QByteArray wav = wavOf(audio);
        offer(audio, rate);

        m_window->mp_MailPlay->click();
        const qint64 transferEndMs = m_clock;
        QCOMPARE(m_device.calls.count(QStringLiteral("dl 5000")), 1);
        QVERIFY(m_output->firstSoundMs >= 0);
        QVERIFY2(m_output->firstSoundMs < transferEndMs || seconds * 4000 <= 2048,
            qPrintable(QStringLiteral("sound at %1 ms, transfer ended at %2 ms")
                           .arg(m_output->firstSoundMs)
                           .arg(transferEndMs)));
        // No later than the rest needs, give or take two blocks and a tick.
        const double needed = qMax(0.0, audio.size() * (1.0 - rate / 4000.0)) + 2 * 1024;
        QVERIFY2(m_output->firstSoundMs <= needed * 1000.0 / rate + 20,
            qPrintable(QStringLiteral("sound at %1 ms").arg(m_output->firstSoundMs)));
        QCOMPARE(readFile(tempFile()), wav);

        playOut();
        QCOMPARE(m_stream->state(), WavPlayer::State::Stopped);
        QCOMPARE(m_stream->dryRuns(), 0);
        QVERIFY(m_output->heard == wav.mid(44));
        for (const qint64 at : m_output->dryAt)
            QCOMPARE(at, qint64(wav.size() - 44));
        m_window->tmr_MailTimer();
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailStop->isEnabled());

        // Played again: the file in the temp folder, no second download.
        m_window->mp_MailPlay->click();
        QCOMPARE(m_player->opened, QStringList { tempFile() });
        QCOMPARE(m_device.calls.count(QStringLiteral("dl 5000")), 1);
    }

    // The line breaks half-way: what arrived plays to its end and stops there, nothing is kept,
    // and the next play downloads the message afresh.
    void droppedLineStopsWhereTheAudioEnds()
    {
        const QByteArray audio = audioOf(30);
        const QByteArray wav = wavOf(audio);
        m_device.lineDropAfter = 60000;
        offer(audio, 3471);

        m_window->mp_MailPlay->click();
        QVERIFY(m_stream->audio().ended());
        QVERIFY(!m_stream->audio().complete());
        const qint64 arrived = m_stream->audio().received();
        QVERIFY(arrived >= 60000 && arrived < audio.size());
        QCOMPARE(QDir(m_temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(m_window->grd_Messages->item(0, 0)->text(), QStringLiteral("Н"));

        playOut();
        QCOMPARE(m_stream->state(), WavPlayer::State::Stopped);
        QVERIFY(m_output->heard == wav.mid(44, arrived * 4));
        m_window->tmr_MailTimer();
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailPause->isEnabled());
        QCOMPARE(m_player->opened, QStringList());

        m_device.lineDropAfter = -1;
        m_window->mp_MailPlay->click();
        QCOMPARE(m_device.calls.count(QStringLiteral("dl 5000")), 2);
        QCOMPARE(readFile(tempFile()), wav);
        QCOMPARE(m_stream->audio().received(), qint64(audio.size()));
    }

    // Pause, stop and moves of the track bar act while the message downloads; a move beyond
    // what has arrived waits there for the audio.
    void pauseStopAndMovesDuringTheDownload()
    {
        const QByteArray audio = audioOf(30);
        const QByteArray wav = wavOf(audio);
        offer(audio, 3471);
        qint64 heardAtPause = -1;
        m_at[6000] = [&] {
            QCOMPARE(m_stream->state(), WavPlayer::State::Playing);
            m_window->mp_MailPause->click();
            QCOMPARE(m_stream->state(), WavPlayer::State::Paused);
            QVERIFY(m_window->mp_MailPlay->isEnabled());
            heardAtPause = m_output->heard.size();
        };
        m_at[7000] = [&] {
            QCOMPARE(m_output->heard.size(), heardAtPause);
            m_window->mp_MailPlay->click();
            QCOMPARE(m_stream->state(), WavPlayer::State::Playing);
        };
        m_at[8000] = [&] {
            QVERIFY(m_output->heard.size() > heardAtPause);
            // Near the end: far beyond what has arrived.
            m_window->tb_Mail->setValue(900);
            QVERIFY(m_stream->holding());
        };
        qint64 heardBeforeMove = -1;
        m_at[8500] = [&] {
            heardBeforeMove = m_output->heard.size();
            QVERIFY(m_stream->holding());
            QVERIFY(m_window->tb_Mail->arrived() < 900);
        };
        m_at[9000] = [&] {
            QCOMPARE(m_output->heard.size(), heardBeforeMove);
            m_window->mp_MailStop->click();
            QCOMPARE(m_stream->state(), WavPlayer::State::Stopped);
            QVERIFY(m_window->mp_MailPlay->isEnabled());
            QVERIFY(!m_window->mp_MailStop->isEnabled());
        };
        m_at[10000] = [&] {
            // Again from the start: that has arrived long since.
            m_window->tb_Mail->setValue(0);
            m_window->mp_MailPlay->click();
            QCOMPARE(m_stream->state(), WavPlayer::State::Playing);
            QVERIFY(!m_stream->holding());
        };
        m_window->mp_MailPlay->click();
        QVERIFY(m_at.isEmpty());
        QCOMPARE(readFile(tempFile()), wav);
        QCOMPARE(m_window->tb_Mail->arrived(), m_window->tb_Mail->maximum());
        playOut();
        QCOMPARE(m_stream->state(), WavPlayer::State::Stopped);
        // The last play went from the start to the end.
        QVERIFY(m_output->heard.endsWith(wav.mid(44)));
    }

    // Without a sound output the message downloads and the file player opens it, as it always did.
    void withoutSoundTheFilePlays()
    {
        m_output->available = false;
        const QByteArray audio = audioOf(5);
        offer(audio, 3471);
        m_window->mp_MailPlay->click();
        QCOMPARE(m_player->opened, QStringList { tempFile() });
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        QCOMPARE(m_stream->state(), WavPlayer::State::Closed);
    }

    // A double click on a row plays that message.
    void doubleClickPlays()
    {
        offer(audioOf(5), 100000);
        m_device.messages.append({ "2:78:8000:070816110500", true });
        m_window->LoadTable(m_table.get());
        emit m_window->grd_Messages->cellDoubleClicked(1, 1);
        QCOMPARE(m_window->selectedIndex(), 1);
        QCOMPARE(m_device.calls.count(QStringLiteral("dl 5001")), 1);
    }
};

QTEST_MAIN(tst_mail_ui_access_stream)
#include "tst_mail_ui_access_stream.moc"
