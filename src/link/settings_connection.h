#pragma once

#include "link/link_result.h"

#include <QByteArray>
#include <optional>

class DeviceLink;
class LX_TABLE;
struct SettingsBase;

// What a settings connection needs from the windows beyond the link's own messages: the
// wrong-password dialogue and the busy state of the window that connects. Texts are cp1251.
class SettingsConnectionUi {
public:
    virtual ~SettingsConnectionUi() = default;
    // The one-line entry dialog captioned "Неверный пароль" with the label "Введите пароль:"
    // and `password` as its text. True with the edited text (blanks trimmed) on OK; false for
    // any other close, `password` untouched.
    virtual bool askPassword(QByteArray& password) = 0;
    // The port is open and the log-in starts: the window shows itself busy.
    virtual void enterBusy() { }
};

// A session on the device's command level with the settings password: the port opened, the
// console logged in and the device information read. The password typed in the wrong-password
// dialogue serves this connection only; the settings base keeps its own.
class SettingsConnection {
public:
    SettingsConnection(DeviceLink& link, SettingsConnectionUi& ui);

    // One log-in with the retries and dialogues of a settings connection:
    //   Done (0)          logged in;
    //   StoppedByUser (1) Stop pressed during a wait ("Передача прервана пользователем" shown),
    //                     or the password dialogue closed without OK;
    //   Stop (2)          "Остановить" in the no-answer or busy dialogue;
    //   Retry (3)         "Повторить" there, or a new password typed.
    // A silent device is tried three times (each try waits the limit for the prompt and again
    // after its CR) before the no-answer dialogue.
    StepResult LoginWithRetry();

    // Opens the port (its failures shown as the connect command shows them), takes the
    // settings password from Password[1] of the base's system parameters (its default when
    // the base has none, as the stand-in base of a window without a settings base), logs in (repeating
    // LoginWithRetry until it logs in or is stopped) and reads the device information into the
    // base's table of it, repeating the read until it succeeds or is stopped. False when any
    // of this fails or is stopped; the port then stays open as it is.
    bool Connect(SettingsBase& base);

    // The password of this connection: the base's (or givenPassword) at each Connect, or what
    // the user typed.
    QByteArray password;
    // A password chosen before connecting, from a source other than the base (the command
    // line's option or environment); Connect logs in with it instead of the base's when set.
    std::optional<QByteArray> givenPassword;

private:
    DeviceLink& m_link;
    SettingsConnectionUi& m_ui;
};

// Reads the device information (object "90") into `table` with the table-level read step,
// repeating on "Повторить" and "Пропустить"; false when stopped.
bool ReadDeviceInfo(DeviceLink& link, LX_TABLE& table);
