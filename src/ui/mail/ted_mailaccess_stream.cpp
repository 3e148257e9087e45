#include "ui/mail/ted_mailaccess.h"

#include "link/mailbox_device.h"
#include "ui/kit/progressive_player.h"
#include "ui/kit/track_bar.h"
#include "ui/mail/ted_mailaccess_shared.h"

#include <QFileInfo>
#include <QToolButton>

// The mailbox access window playing a message while it downloads. The download is the one
// that saving and e-mailing use (found by its descriptor, checked, marked heard); the stream
// player only watches its transfer and plays what has arrived. A finished download leaves the
// same file in the temp folder as one that was not heard meanwhile; a broken one leaves
// nothing, and the message plays up to where its audio ended.

using namespace MailAccessText;

void Ted_mailaccess::showArrived()
{
    tb_Mail->setArrived(m_active && m_active == m_stream.get() && m_streaming ? m_stream->arrivedPermille()
                                                                              : tb_Mail->maximum());
}

bool Ted_mailaccess::playWhileDownloading()
{
    ProgressivePlayer* stream = streamPlayer();
    const QString path = messageFilePath();
    if (!stream || !m_device || path.isEmpty() || QFileInfo(path).isFile())
        return false;
    // Without a sound output the file player opens the file once downloaded and says why it
    // cannot play it, as for any file.
    if (!stream->open(path))
        return false;

    const int index = m_selected;
    m_active = stream;
    m_streaming = true;
    tb_Mail->setArrived(0);
    continuePlaying();
    m_device->setTransferObserver(stream);
    makeFileReady();
    m_device->setTransferObserver(nullptr);
    m_streaming = false;

    const bool kept = QFileInfo(path).isFile();
    const bool watched = stream->audio().size() >= 0 || stream->audio().received() > 0;
    // A device that showed the transfer's data but not its end: it has ended now.
    if (watched && !stream->audio().ended())
        stream->transferEnded(kept);
    if (m_selected != index || m_active != stream) {
        // Another message was selected meanwhile, or the window was emptied: it has closed
        // the stream player.
        return true;
    }
    if (!watched) {
        // The device showed nothing of the transfer: the file plays as it would have.
        stream->close();
        m_active = nullptr;
        playFile(path);
        return true;
    }
    showArrived();
    if (stream->state() == WavPlayer::State::Playing)
        tmr_Mail->start();
    else if (stream->state() == WavPlayer::State::Paused)
        tmr_Mail->stop();
    else
        showStoppedPlayer();
    return true;
}
