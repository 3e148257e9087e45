#include "ui/mail/ted_mailaccess.h"

#include "model/notifier.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/progressive_player.h"
#include "ui/kit/track_bar.h"
#include "ui/kit/wav_player.h"
#include "ui/mail/ted_mailaccess_shared.h"

#include <QLabel>
#include <QToolButton>

// The mailbox access window's player: play, pause and stop of the selected message, its track
// bar and the played time.

using namespace MailAccessText;

void Ted_mailaccess::setPlayerButtons(bool play, bool pause, bool stop)
{
    mp_MailPlay->setEnabled(play);
    mp_MailPause->setEnabled(pause);
    mp_MailStop->setEnabled(stop);
}

void Ted_mailaccess::setTrackBar(int position)
{
    const QSignalBlocker blocker(tb_Mail);
    tb_Mail->setValue(position);
}

QByteArray Ted_mailaccess::durationText() const
{
    const LX_MESSAGE* message = messageValue(m_selected);
    return message ? message->MessageDurationText() : QByteArray("0:00");
}

void Ted_mailaccess::showTrackTime(int seconds)
{
    lbl_TimeTrack->setText(minutesSeconds(seconds) + QLatin1Char('/') + u(durationText()));
}

void Ted_mailaccess::mp_MailPlayClick()
{
    if (m_streaming) {
        // The message downloading plays on from the track bar's position.
        if (m_active && m_active->state() != WavPlayer::State::Playing
            && m_active->state() != WavPlayer::State::Closed)
            continuePlaying();
        return;
    }
    if (m_busy > 0 || m_selected < 0)
        return;
    if (activePlayer()->state() == WavPlayer::State::Paused) {
        continuePlaying();
        return;
    }
    setPlayerButtons(false, false, false);
    if (playWhileDownloading())
        return;
    // The file plays: a message heard while it downloaded has done with the sound output.
    if (m_stream)
        m_stream->close();
    m_active = nullptr;
    const int index = m_selected;
    const QString path = makeFileReady();
    if (m_selected != index)
        return; // another message was selected while this one was downloaded
    playFile(path);
}

void Ted_mailaccess::playFile(const QString& path)
{
    WavPlayer* wav = player();
    if (!wav->open(path)) {
        mp_Mail->setEnabled(false);
        tmr_Mail->stop();
        Notifier::current().showMessage(CP("Ошибка ") + QByteArray::number(wav->errorNumber()) + ": "
            + Cp1251::fromUnicode(wav->errorText()));
        return;
    }
    continuePlaying();
}

void Ted_mailaccess::continuePlaying()
{
    WavPlayer* wav = activePlayer();
    setPlayerButtons(false, true, true);
    wav->setPositionMs(wav->lengthMs() * tb_Mail->value() / 1000);
    wav->play();
    tmr_Mail->start();
}

void Ted_mailaccess::mp_MailPauseClick()
{
    WavPlayer* wav = activePlayer();
    if (wav->state() != WavPlayer::State::Playing)
        return;
    wav->pause();
    setPlayerButtons(true, false, true);
    // While the message downloads the track bar goes on showing what arrives.
    if (!m_streaming)
        tmr_Mail->stop();
}

void Ted_mailaccess::mp_MailStopClick()
{
    if (m_streaming) {
        // The download goes on; the message plays again from the start when asked.
        if (m_active)
            m_active->stop();
        showStoppedPlayer();
        return;
    }
    if (m_busy > 0)
        return;
    selectMessage(m_selected);
}

void Ted_mailaccess::grd_MessagesDblClick(int row)
{
    if (m_busy > 0 || row < 0 || row >= m_total)
        return;
    if (row != m_selected)
        selectMessage(row);
    if (m_selected == row && activePlayer()->state() != WavPlayer::State::Playing)
        mp_MailPlayClick();
}

void Ted_mailaccess::showStoppedPlayer()
{
    if (!m_streaming)
        tmr_Mail->stop();
    setPlayerButtons(true, false, false);
    lbl_TimeTrack->setText(QStringLiteral("0:00/") + u(durationText()));
    setTrackBar(0);
}

void Ted_mailaccess::tmr_MailTimer()
{
    showArrived();
    WavPlayer* wav = activePlayer();
    if (wav->state() == WavPlayer::State::Stopped || wav->state() == WavPlayer::State::Closed) {
        // Shown once while the message downloads, so that the track bar may be moved.
        if (!m_streaming || mp_MailPause->isEnabled() || mp_MailStop->isEnabled())
            showStoppedPlayer();
        return;
    }
    if (wav->state() != WavPlayer::State::Playing)
        return;
    const qint64 length = wav->lengthMs();
    const qint64 position = wav->positionMs();
    if (length > 0)
        setTrackBar(int(qBound(qint64(0), position * 1000 / length, qint64(1000))));
    // The played time to the nearest second, so that the label keeps pace with the track bar
    // (whole seconds alone stood up to a second behind it and never reached the length), and
    // never past the duration the label shows beside it.
    qint64 seconds = (qMax(qint64(0), position) + 500) / 1000;
    int duration = 0;
    if (const LX_MESSAGE* message = messageValue(m_selected); message && message->MessageDurationSeconds(duration))
        seconds = qMin(seconds, qint64(duration));
    showTrackTime(int(seconds));
}

void Ted_mailaccess::tb_MailChange()
{
    if (activePlayer()->state() == WavPlayer::State::Playing) {
        continuePlaying();
        return;
    }
    if (m_selected < 0)
        return;
    int seconds = 0;
    if (const LX_MESSAGE* message = messageValue(m_selected))
        message->MessageDurationSeconds(seconds);
    showTrackTime(int(qint64(tb_Mail->value()) * seconds / 1000));
}
