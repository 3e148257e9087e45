#include "ui/shell/main_window.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/operation_status.h"
#include "ui/shell/device_connection.h"

#include <QAction>
#include <QLabel>

// The main window's connection: "Подключиться" and "Отключиться" (menu and tool bar), the tool
// bar's read and write arrows, and the device information group below the tree.

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

void Tfrm_main::Connect()
{
    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    LinkResult result = Link::kNotConnected;
    if (m_connection) {
        const OperationStatus status(CP("Подключение к ящику..."));
        result = m_connection->CheckConnection();
    } else
        ShowErrorBox(CP("Ошибка"), CP("Устройство не найдено"));
    ApplyWindowMode(found, result == Link::kOk);
    if (m_connected && m_options.serviceMode && m_deviceInfoReader)
        m_deviceInfoReader();
    ShowSelectedEditor();
}

void Tfrm_main::Disconnect()
{
    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    if (m_connection)
        m_connection->ClosePort();
    ApplyWindowMode(found, false);
    UpdateDeviceInfo(nullptr);
    ShowSelectedEditor();
}

void Tfrm_main::bt_ReadClick()
{
    runConnected(mn_Read);
}

void Tfrm_main::bt_WriteClick()
{
    runConnected(mn_Write);
}

void Tfrm_main::runConnected(QAction* command)
{
    if (!m_connected)
        Connect();
    // A command its mode or service mode keeps disabled does nothing, as from the menu.
    if (m_connected)
        command->trigger();
}

void Tfrm_main::UpdateDeviceInfo(const LX_TABLE* deviceInfo)
{
    const bool shown = m_connected && deviceInfo;
    for (QLabel* label : { lbl_Type, lbl_vType, lbl_SoftVer, lbl_vSoftVer, lbl_FreeSpace, lbl_vFreeSpace })
        label->setVisible(shown);
    lbl_nDisc->setVisible(!shown);
    if (!shown)
        return;
    lbl_vType->setText(Cp1251::toUnicode(currentModel().Caption()));
    const LX_RECORD* version = deviceInfo->FindRecord("SoftVer");
    lbl_vSoftVer->setText(version ? Cp1251::toUnicode(version->GetText()) : QString());
    // 240000 bytes are one minute of device audio.
    const LX_RECORD* space = deviceInfo->FindRecord("FreeSpaceBytes");
    bool ok = false;
    qint64 bytes = space ? space->GetText().trimmed().toLongLong(&ok) : 0;
    if (!ok)
        bytes = 0;
    lbl_vFreeSpace->setText(QString::number(bytes / 240000) + U(" мин."));
}
