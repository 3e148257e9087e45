#pragma once

#include "link/link_ui.h"
#include "ui/shell/device_connection.h"

#include <functional>

class DeviceLink;
class Tfrm_read;
class StoredSettings;

// The main window's connect and disconnect over the device link: the port comes from the
// stored settings at every connect and when automatic mode starts or ends, so a port chosen in
// the port dialog is used at once.
class LinkConnection final : public DeviceConnection {
public:
    LinkConnection(DeviceLink& link, const StoredSettings& settings);

    LinkResult CheckConnection() override;
    void ClosePort() override;
    void CloseLink() override;
    void setQuiet(bool on) override;

private:
    DeviceLink& m_link;
    const StoredSettings& m_settings;
};

// The link's messages as the program's boxes: errors titled "Ошибка", the error dialogue as the
// box with "Остановить", "Повторить" and "Пропустить". The progress of a message download goes
// to the operations window when one is set (its "Отмена" stops the link), else nowhere.
class ShellLinkUi final : public LinkUi {
public:
    void setProgress(Tfrm_read* window, std::function<void()> stop)
    {
        m_progress = window;
        m_stop = std::move(stop);
    }

    void showError(const QByteArray& text) override;
    void showInfo(const QByteArray& text) override;
    StepResult errorDialogue(const QByteArray& text, bool skipEnabled) override;
    void setStatusText(const QByteArray& text) override;
    void beginMailDownload() override;
    void setMailProgressLine(const QByteArray& line) override;
    void endMailDownload() override;

private:
    Tfrm_read* m_progress = nullptr;
    std::function<void()> m_stop;
};
