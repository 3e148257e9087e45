#pragma once

#include "link/settings_transfer.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class DeviceClaim;
class DeviceLink;
class LX_TABLE;
class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;

// The read/write panel of the operations window: the grid of the marked tables with their
// status, the buttons, and the status bar (port, current message, counter). It connects to the
// device when the window is shown ("Подключиться" tries again after a failure), reads or writes
// the tables, and in read mode applies what was read when "Готово" is pressed. From the connect
// until the window closes it holds the device's lock (DeviceClaim): a device that a check uses
// is waited for ("Стоп" ends the wait), and one that stays in use is said with its user.
class SettingsTransferPanel final : public QWidget, public SettingsTransferUi {
    Q_OBJECT
public:
    // `window` is the operations window: "Готово" accepts it, "Закрыть" rejects it.
    explicit SettingsTransferPanel(QDialog* window);
    ~SettingsTransferPanel() override;

    // The device link the operations run on (not owned).
    void setLink(DeviceLink* link) { m_link = link; }
    // The stored COM port number shown for a serial model.
    void setComPort(int port) { m_comPort = port; }
    // The marked tables, in the order the main window listed them.
    void setTables(const QList<LX_TABLE*>& tables);
    const QList<LX_TABLE*>& tables() const { return m_tables; }

    // Fills the panel for read mode or write mode and enters state 1; the window caption
    // follows the mode.
    void prepare(bool writeMode);
    bool writeMode() const { return m_writeMode; }
    // The window caption of the mode.
    QString caption() const;

    // The user-interface state, 0 to 5 (not connected, ready, busy, ready after an incomplete
    // read, every table read, every table written).
    void SetUiState(int state);
    int uiState() const { return m_state; }

    void bt_ConnectClick();
    void bt_ReadClick();
    void bt_WriteClick();
    void bt_ReadyClick();
    void bt_StopClick();
    void bt_CloseClick();
    // Escape or the window's close button: nothing while busy (state 2; "Стоп" ends the
    // transfer), "Закрыть" where it is shown, "Готово" after a write. After a complete read
    // (state 4) it asks first, since closing discards what was read.
    void closeByWindow();

    // Leaves the device console and closes the port, when it is open (the window has closed).
    void closeLink();

    // Status panel 1.
    void setStatusText(const QString& text);
    QString statusText(int panel) const;

    // SettingsTransferUi
    void beginTable(int k, int n) override;
    void setTableStatus(int k, const QByteArray& status) override;
    FileAnswer askFile(const QByteArray& question) override;
    void deviceInfoRead() override;

    // After a write, the device information was read again: the main window shows it.
    std::function<void()> onDeviceInfoRead;
    // What "Готово" could not apply, by table (shown in a box as well).
    QList<RefusedValue> refused;
    // How long the connect waits for a device in use.
    int deviceWaitMs;

    QTableWidget* grd = nullptr;
    QPushButton* bt_Connect = nullptr;
    QPushButton* bt_Read = nullptr;
    QPushButton* bt_Write = nullptr;
    QPushButton* bt_Stop = nullptr;
    QCheckBox* cb_isLoadMsg = nullptr;
    QPushButton* bt_Ready = nullptr;
    QPushButton* bt_Close = nullptr;
    QStatusBar* sb1 = nullptr;

private:
    void runTransfer(bool write);
    void setBusyCursor(bool on);

    QDialog* m_window;
    DeviceLink* m_link = nullptr;
    int m_comPort = 1;
    QList<LX_TABLE*> m_tables;
    std::unique_ptr<SettingsTransfer> m_transfer;
    std::unique_ptr<DeviceClaim> m_claim;
    bool m_writeMode = false;
    int m_state = 0;
    bool m_busyCursor = false;
    QLabel* m_panels[3] = {};
};
