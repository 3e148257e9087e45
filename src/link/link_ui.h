#pragma once

#include "link/link_result.h"

#include <QByteArray>

// What the device link needs from the windows: message boxes titled "Ошибка", the error
// dialogue of a failed step, status panel 1 of the operations window and its mail-download
// mode. The operations window implements it; tests script it. Every text is cp1251.
class LinkUi {
public:
    virtual ~LinkUi() = default;

    // A box titled "Ошибка" with one OK button.
    virtual void showError(const QByteArray& text) = 0;
    // An information box with one OK button (a transfer stopped by the user).
    virtual void showInfo(const QByteArray& text) = 0;
    // The error dialogue with "Остановить", "Повторить" and "Пропустить" ("Пропустить" shown
    // but disabled when `skipEnabled` is false). Answers Stop, Retry or Skip; a box closed by
    // its window button answers Skip when skipping is enabled, otherwise Retry.
    virtual StepResult errorDialogue(const QByteArray& text, bool skipEnabled) = 0;
    // Status panel 1 of the operations window.
    virtual void setStatusText(const QByteArray& text) = 0;

    // The mail-download mode of the operations window: shown without being modal while one
    // message is downloaded; its memo shows the progress lines.
    virtual void beginMailDownload() = 0;
    // Replaces the last line of the memo (or becomes its first line when it is empty).
    virtual void setMailProgressLine(const QByteArray& line) = 0;
    virtual void endMailDownload() = 0;
};

// What the link uses when no window is installed: errors go to the core's Notifier, the
// error dialogue answers Stop, status and progress go nowhere.
class SilentLinkUi : public LinkUi {
public:
    void showError(const QByteArray& text) override;
    void showInfo(const QByteArray& text) override;
    StepResult errorDialogue(const QByteArray&, bool) override { return StepResult::Stop; }
    void setStatusText(const QByteArray&) override { }
    void beginMailDownload() override { }
    void setMailProgressLine(const QByteArray&) override { }
    void endMailDownload() override { }
};
