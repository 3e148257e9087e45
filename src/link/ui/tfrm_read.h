#pragma once

#include "link/link_ui.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;

// The operations window: every long device operation is shown through it, each with its own
// panel; the window shows only the panel of its current mode and takes that panel's size.
// Mode 5 shows the progress of a message download (not modal) with the button "Отмена", which
// stops the download at its next wait.
//
// As the link's window side it takes the status text and the download progress; its message
// boxes and the error dialogue are the program's own boxes.
class Tfrm_read : public QDialog, public LinkUi {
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

    // What "Отмена" (and "Стоп") do: stop the device link's current wait.
    void setStopHandler(std::function<void()> stop) { m_stop = std::move(stop); }

    quint8 OperationMode = ReadSettings;

    // LinkUi.
    void showError(const QByteArray& text) override;
    void showInfo(const QByteArray& text) override;
    StepResult errorDialogue(const QByteArray& text, bool skipEnabled) override;
    // Status panel 1 (shown on the read/write panel).
    void setStatusText(const QByteArray& text) override;
    // Switches to mode 5 and shows the window without modality.
    void beginMailDownload() override;
    // Replaces the memo's last line with `line` (or makes it the first line of an empty memo).
    void setMailProgressLine(const QByteArray& line) override;
    void endMailDownload() override;

    QString statusText() const { return m_statusText; }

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
    QString m_statusText;
};

// The one operations window, created at start (null before).
extern Tfrm_read* frm_read;
