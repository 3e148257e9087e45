#include "ui/mail/ted_mailaccess.h"

#include "model/notifier.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/wav_player.h"
#include "ui/mail/ted_mailaccess_shared.h"

#include <QLabel>
#include <QSlider>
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
    if (m_busy > 0 || m_selected < 0)
        return;
    WavPlayer* wav = player();
    if (wav->state() == WavPlayer::State::Paused) {
        continuePlaying();
        return;
    }
    setPlayerButtons(false, false, false);
    const int index = m_selected;
    const QString path = makeFileReady();
    if (m_selected != index)
        return; // another message was selected while this one was downloaded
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
    WavPlayer* wav = player();
    setPlayerButtons(false, true, true);
    wav->setPositionMs(wav->lengthMs() * tb_Mail->value() / 1000);
    wav->play();
    tmr_Mail->start();
}

void Ted_mailaccess::mp_MailPauseClick()
{
    if (!m_player || m_player->state() != WavPlayer::State::Playing)
        return;
    m_player->pause();
    setPlayerButtons(true, false, true);
    tmr_Mail->stop();
}

void Ted_mailaccess::mp_MailStopClick()
{
    if (m_busy > 0)
        return;
    selectMessage(m_selected);
}

void Ted_mailaccess::showStoppedPlayer()
{
    tmr_Mail->stop();
    setPlayerButtons(true, false, false);
    lbl_TimeTrack->setText(QStringLiteral("0:00/") + u(durationText()));
    setTrackBar(0);
}

void Ted_mailaccess::tmr_MailTimer()
{
    if (!m_player || m_player->state() == WavPlayer::State::Stopped
        || m_player->state() == WavPlayer::State::Closed) {
        showStoppedPlayer();
        return;
    }
    if (m_player->state() != WavPlayer::State::Playing)
        return;
    const qint64 length = m_player->lengthMs();
    const qint64 position = m_player->positionMs();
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
    if (m_player && m_player->state() == WavPlayer::State::Playing) {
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
