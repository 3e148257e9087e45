#pragma once

#include "link/link_result.h"

#include <QByteArray>
#include <QString>

class DeviceLink;

// What the boot-loader dialogues show: the panel of the operations window, or a terminal.
// Every text is cp1251.
class BootLoaderUi {
public:
    virtual ~BootLoaderUi() = default;
    // The instruction line of the panel.
    virtual void setInstruction(const QByteArray& text) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setProgress(int percent) = 0;
    // "Далее" and "Отмена".
    virtual void setNextEnabled(bool enabled) = 0;
    virtual void setCancelEnabled(bool enabled) = 0;
    // The closing messages: modal, one OK button.
    virtual void showInfo(const QByteArray& text) = 0;
    virtual void showError(const QByteArray& text) = 0;
};

// The two operations that talk to the device's boot loader, which runs for a few seconds after
// the device is switched on: loading a firmware image by YMODEM and the full reset of all
// settings. Both wait for "Далее" (next()), guide the user through switching the device off and
// on, and follow the loader's lines. A USB model's adapter disappears while the device is off:
// the dialogue watches it go and come back, polling on a timer (never spinning).
//
// Every wait ends on "Отмена" (cancel(), which stops the link) and on a lost line, also the
// waits without a time limit. Text that arrives together with an awaited line is kept for the
// next wait, so two lines printed back to back are both seen.
class BootLoaderDialogue {
public:
    BootLoaderDialogue(DeviceLink& link, BootLoaderUi& ui);

    // NoPort: the device was not found or its port not opened (already said).
    enum class Outcome { Done, Cancelled, Failed, NoPort };

    // Why `path` cannot be a firmware image (missing, unreadable, empty), or an empty text when
    // it may be loaded. The device states no largest size: any image of one byte or more goes.
    static QByteArray CheckFirmwareFile(const QString& path);

    // Waits for next(), then loads `path`; reports the result by a message.
    Outcome UploadFirmware(const QString& path);
    // Waits for next(), then resets every setting of the device; reports by a message.
    Outcome FullReset();

    // "Далее" and "Отмена" of the panel.
    void next();
    void cancel();

    // Every time limit is divided by this (tests run the emulator's clock faster by as much).
    int timeScale = 1;
    // How often the system's ports are looked at while a USB adapter comes and goes.
    int pollMs = 200;

private:
    enum class Start { Ready, Cancelled, Failed };
    Start CommonStart(const QByteArray& powerCycleText);
    bool adapterPresent() const;
    // Waits until the adapter is (or is no longer) there; false when cancelled.
    bool waitForAdapter(bool present);
    // Waits for `text` in what the loader prints (0: no limit); 0, 100 or 101.
    LinkResult awaitText(const QByteArray& text, int limitMs);
    int scaled(int ms) const { return timeScale > 1 ? qMax(1, ms / timeScale) : ms; }

    DeviceLink& m_link;
    BootLoaderUi& m_ui;
    bool m_next = false;
    // What arrived after the last awaited text.
    QByteArray m_seen;
};
