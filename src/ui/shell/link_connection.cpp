/*
 * Adapts the device link to the main window. LinkConnection passes connect checks and port and
 * link closing on to the DeviceLink, and loads the stored port into it before each check.
 * ShellLinkUi shows the link's CP1251 messages as message boxes. When an operations window is set,
 * it also passes status text and message-download progress to that window.
 */
#include "ui/shell/link_connection.h"

#include "core/stored_settings.h"
#include "link/device_link.h"
#include "ui/link/tfrm_read.h"
#include "model/cp1251.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/message_boxes.h"

LinkConnection::LinkConnection(DeviceLink& link, const StoredSettings& settings)
    : m_link(link)
    , m_settings(settings)
{
}

LinkResult LinkConnection::CheckConnection()
{
    // The port is read again here, so a port chosen since the last connect is the one checked.
    m_link.setPortSettings(m_settings.comPort(), m_settings.portDevice());
    return m_link.CheckConnection();
}

void LinkConnection::ClosePort()
{
    m_link.ClosePort();
}

void LinkConnection::CloseLink()
{
    m_link.CloseLink();
}

void LinkConnection::setQuiet(bool on)
{
    // Automatic mode starts and ends here: its checks use the port chosen last (a COM port or
    // a network port picked in the port dialog), not the one of the last connect.
    m_link.setPortSettings(m_settings.comPort(), m_settings.portDevice());
    m_link.setQuiet(on);
}

void ShellLinkUi::showError(const QByteArray& text)
{
    ShowErrorBox(CP("Ошибка"), text);
}

void ShellLinkUi::showInfo(const QByteArray& text)
{
    ShowInfoBox(CP("Информация"), text);
}

StepResult ShellLinkUi::errorDialogue(const QByteArray& text, bool skipEnabled)
{
    // The box's Abort, Retry and Ignore become Stop, Retry and Skip for the link's current step.
    switch (MsgErrAri(text, skipEnabled)) {
    case ModalResult::Abort:
        return StepResult::Stop;
    case ModalResult::Retry:
        return StepResult::Retry;
    case ModalResult::Ignore:
        return StepResult::Skip;
    default:
        // Closed by the window's button.
        return skipEnabled ? StepResult::Skip : StepResult::Retry;
    }
}

void ShellLinkUi::setStatusText(const QByteArray& text)
{
    // With no progress window set, the text is dropped; the three download methods below do the
    // same.
    if (m_progress)
        m_progress->setStatusText(Cp1251::toUnicode(text));
}

void ShellLinkUi::beginMailDownload()
{
    if (m_progress)
        m_progress->beginMailDownload(m_stop);
}

void ShellLinkUi::setMailProgressLine(const QByteArray& line)
{
    if (m_progress)
        m_progress->replaceLastDownloadLine(Cp1251::toUnicode(line));
}

void ShellLinkUi::endMailDownload()
{
    if (m_progress)
        m_progress->endMailDownload();
}
