#pragma once

#include "link/link_ui.h"
#include "shell/device_connection.h"

class DeviceLink;
class StoredSettings;

// The main window's connect and disconnect over the device link: the port comes from the
// stored settings at every connect, so a port chosen in the COM port dialog is used at once.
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
// box with "Остановить", "Повторить" and "Пропустить". Status and download progress go nowhere
// (the operations window shows them, and uses these boxes for its messages).
class ShellLinkUi final : public LinkUi {
public:
    void showError(const QByteArray& text) override;
    void showInfo(const QByteArray& text) override;
    StepResult errorDialogue(const QByteArray& text, bool skipEnabled) override;
    void setStatusText(const QByteArray& text) override;
    void beginMailDownload() override;
    void setMailProgressLine(const QByteArray& line) override;
    void endMailDownload() override;
};
