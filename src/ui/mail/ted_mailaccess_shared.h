#pragma once

#include "model/cp1251.h"
#include "model/lx_error.h"
#include "model/lx_message.h"
#include "ui/mail/ted_mailaccess.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

// What the files of the mailbox access window share: the keys of the mailbox's message records,
// the texts it shows of a message, and the mark of an operation under way.
namespace MailAccessText {

inline QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

inline QByteArray messageKey(int index)
{
    return "RTMessages[" + QByteArray::number(index) + ']';
}

inline QByteArray flagKey(int index)
{
    return "RTIsNew[" + QByteArray::number(index) + ']';
}

// The date text of a message; a time stamp the device garbled shows as "<BAD DATE>" instead
// of ending the action.
inline QByteArray dateText(const LX_MESSAGE* message)
{
    if (!message)
        return {};
    try {
        return message->MessageDateTimeText();
    } catch (const LX_ERROR&) {
        return "<BAD DATE>";
    }
}

inline QString minutesSeconds(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QString::asprintf("%i:%02i", int(seconds / 60), int(seconds % 60));
}

// What status panel 0 says while the window's device operations run.
inline constexpr const char* kConnecting = "Подключение к ящику...";
inline constexpr const char* kDownloading = "Загрузка сообщения...";

} // namespace MailAccessText

// Marks an operation under way (a device operation or a send). A load asked for from outside
// meanwhile (the main window selecting another node while a wait lets events through) stops a
// device operation and runs once the outermost operation has ended.
class Ted_mailaccess::BusyScope {
public:
    BusyScope(Ted_mailaccess* window, bool deviceOperation)
        : m_window(window)
        , m_device(deviceOperation)
    {
        ++m_window->m_busy;
        if (m_device)
            ++m_window->m_deviceBusy;
    }
    ~BusyScope()
    {
        if (!m_window)
            return;
        if (m_device)
            --m_window->m_deviceBusy;
        if (--m_window->m_busy == 0 && m_window->m_reloadPending) {
            m_window->m_reloadPending = false;
            LX_TABLE* table = m_window->m_pendingTable;
            m_window->m_pendingTable = nullptr;
            QTimer::singleShot(0, m_window, [window = m_window, table] { window->LoadTable(table); });
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<Ted_mailaccess> m_window;
    bool m_device;
};
