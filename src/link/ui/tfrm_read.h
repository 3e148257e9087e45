#pragma once

#include "link/ui/mail_download_progress.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;

// The operations window: every long device operation is shown through it, each with its own
// panel; the window shows only the panel of its current mode and takes that panel's size.
// Mode 5 shows the progress of a message download (not modal) with the button "Отмена".
class Tfrm_read : public QDialog, public MailDownloadProgress {
    Q_OBJECT
public:
    enum Mode : quint8 {
        ReadSettings = 0,
        WriteSettings = 1,
        FirmwareUpdate = 2,
        Diagnostics = 3,
        FullReset = 4,
        MailDownload = 5,
    };

    explicit Tfrm_read(QWidget* parent = nullptr);

    quint8 OperationMode = ReadSettings;

    // MailDownloadProgress: switches to mode 5 and shows the window without modality.
    void beginMailDownload(std::function<void()> stop) override;
    void showDownloadPercent(int percent) override;
    void endMailDownload() override;

    // Replaces the memo's last line with `line` (or makes it the first line of an empty memo).
    void replaceLastDownloadLine(const QString& line);

    // Mode 5 panel.
    QWidget* pn_DLMail = nullptr;
    QPlainTextEdit* mem_DLMail = nullptr;
    QPushButton* bt_DLMailCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bt_DLMailCancelClick();
    void showPanelOfMode();

    std::function<void()> m_stop;
};
