/*
 * Logs in to the device's command level for a settings session. Connect opens the port, chooses a
 * password, and repeats LoginWithRetry until it succeeds or is stopped. It then reads the device
 * information. LoginWithRetry turns each link result into a step result, showing the link's
 * dialogues and asking for a new password when the device refuses one.
 */
#include "link/settings_connection.h"

#include "link/device_link.h"
#include "model/cp1251.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_sysparam.h"

namespace {

constexpr int kLoginLimitMs = 1000;
constexpr int kLoginTries = 3;

} // namespace

SettingsConnection::SettingsConnection(DeviceLink& link, SettingsConnectionUi& ui)
    : m_link(link)
    , m_ui(ui)
{
}

StepResult SettingsConnection::LoginWithRetry()
{
    // The limit and the purge are set once per call, before the tries. The three tries share them,
    // and input left from before is dropped only at the start.
    m_link.SetTimeout(kLoginLimitMs);
    m_link.PurgeRead();
    LinkResult r = Link::kNoAnswer;
    // Only a missing answer is tried again here. Any other result ends the loop at once, so a
    // wrong password is never sent three times.
    for (int i = 0; i < kLoginTries && r == Link::kNoAnswer; ++i)
        r = m_link.Login(password);

    switch (r) {
    case Link::kOk:
        return StepResult::Done;
    case Link::kNoAnswer:
        return m_link.ui().errorDialogue(CP("Нет ответа от устройства"), false) == StepResult::Stop
            ? StepResult::Stop
            : StepResult::Retry;
    case Link::kStopped:
        m_link.ui().showInfo(CP("Передача прервана пользователем"));
        return StepResult::StoppedByUser;
    case Link::kWrongPassword: {
        QByteArray typed = password;
        if (!m_ui.askPassword(typed))
            return StepResult::StoppedByUser;
        password = typed.trimmed();
        return StepResult::Retry;
    }
    case Link::kBusy:
        return m_link.ui().errorDialogue(CP("Устройство занято. Дождитесь освобождения всех линий."), false)
                == StepResult::Stop
            ? StepResult::Stop
            : StepResult::Retry;
    default:
        return StepResult::Done;
    }
}

bool ReadDeviceInfo(DeviceLink& link, LX_TABLE& table)
{
    // Retry and Skip both loop, so a skipped read is tried again. Only Done, Stop or StoppedByUser
    // leave.
    for (;;) {
        QByteArray value;
        const StepResult r = link.ReadTable(table, value);
        if (r == StepResult::Done) {
            table.SetDeviceText(value);
            return true;
        }
        if (r == StepResult::StoppedByUser || r == StepResult::Stop)
            return false;
    }
}

bool SettingsConnection::Connect(SettingsBase& base)
{
    if (m_link.OpenPort(DeviceLink::Opener::Connect) != DeviceLink::OpenResult::Opened)
        return false;
    // Without system parameters (no settings base open) the password is the one a device
    // keeps until it is changed.
    LX_RECORD* stored = base.sysParam ? base.sysParam->FindRecord("Password[1]") : nullptr;
    password = givenPassword ? *givenPassword
             : stored       ? stored->GetValue()
                            : QByteArray(LX_TABLE_SYSPARAM::kDefaultPassword);
    m_ui.enterBusy();
    for (;;) {
        const StepResult r = LoginWithRetry();
        if (r == StepResult::Done)
            break;
        if (r == StepResult::StoppedByUser || r == StepResult::Stop)
            return false;
    }
    return base.deviceInfo && ReadDeviceInfo(m_link, *base.deviceInfo);
}
