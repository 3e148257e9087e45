#pragma once

#include <QDialog>
#include <functional>

class BootLoaderPanel;
class DeviceLink;
class DiagnosticsPanel;
class LX_TABLE;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class SettingsTransferPanel;

// The operations window: every long device operation is shown through it, each with its own
// panel; the window shows only the panel of its current mode and takes that panel's size.
// Mode 5 shows the progress of a message download (not modal) with the button "Отмена", which
// stops the download at its next wait. The link's window side (ShellLinkUi) drives it.
class Tfrm_read : public QDialog {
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

    // Switches to mode 5 and shows the window without modality; "Отмена" calls `stop` until
    // the download ends.
    void beginMailDownload(std::function<void()> stop);
    // "Загрузка файла: " + percent + "%" as the last progress line.
    void showDownloadPercent(int percent);
    // Replaces the memo's last line with `line` (or makes it the first line of an empty memo).
    void replaceLastDownloadLine(const QString& line);
    void endMailDownload();

    // The maintenance modes (tfrm_read_maintenance.cpp): each asks what it needs, sets its mode
    // and shows the window modally. The link they run on is set with setMaintenanceLink.
    void OpenFirmwareUpdate();
    void OpenFullReset();
    void OpenDiagnostics();
    void setMaintenanceLink(DeviceLink* link);
    // The firmware image of mode 2.
    QString FirmwarePath;
    // Modes 2 and 4, and mode 3.
    BootLoaderPanel* pn_ULProgram = nullptr;
    DiagnosticsPanel* pn_Log = nullptr;
    // Modes 0 and 1: the marked tables read from the device or written to it. Shows the
    // window modally (it connects by itself once shown) and answers its result.
    int OpenReadSettings(const QList<LX_TABLE*>& tables);
    int OpenWriteSettings(const QList<LX_TABLE*>& tables);
    // The link the operations run on (not owned), and status panel 1 of the read/write panel.
    void setDeviceLink(DeviceLink* link);
    void setStatusText(const QString& text);

    // Modes 0 and 1 panel.
    SettingsTransferPanel* pn_Read = nullptr;

    // Mode 5 panel.
    QWidget* pn_DLMail = nullptr;
    QPlainTextEdit* mem_DLMail = nullptr;
    QPushButton* bt_DLMailCancel = nullptr;

    // Escape and the window's close button: exactly what the shown panel's buttons allow at
    // the moment (nothing while a transfer runs, "Стоп"-like "Отмена" where that is offered,
    // "Закрыть" or "Готово" where they are shown).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bt_DLMailCancelClick();
    void showPanelOfMode();
    void createMaintenancePanels(class QVBoxLayout* layout);
    // Shows the panel of modes 2, 3 and 4 with its caption; false for the other modes.
    bool showMaintenancePanel();
    // Escape or the close button in modes 2, 3 and 4: what the panel's buttons would do; true
    // when the window may close at once.
    bool maintenanceMayClose();
    int openSettingsTransfer();

    std::function<void()> m_stop;
};
