#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class DeviceLink;
class QLabel;
class QPushButton;
class TerminalView;

// The service terminal on the device's line: everything the device prints is shown, every key
// typed is sent and echoed, and "Принять файл (YMODEM)" receives one file from the device into
// a folder the user chooses (under its safe name, as every file the link receives). The port
// is opened when the window is shown and closed when it closes; while it is open the window
// waits for the device's bytes in the link's one wait loop, and the button only asks that
// loop to run the reception.
class Tfrm_terminal final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_terminal(QWidget* parent = nullptr);

    void setLink(DeviceLink* link) { m_link = link; }
    // Opens the port, shows the window modally and serves it until it is closed. False when
    // the port could not be opened (said in a box).
    bool Run();

    // The folder for a received file; empty when the user cancelled. Tests replace it.
    std::function<QString()> chooseFolder;

    TerminalView* VaTerminal1;
    QPushButton* BitBtn1;
    QPushButton* bt_Close;
    QLabel* lbl_Status;

    void BitBtn1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void typed(const QString& text);
    void receiveFile();

    DeviceLink* m_link = nullptr;
    bool m_running = false;
    bool m_closing = false;
    bool m_receiveRequested = false;
    bool m_receiving = false;
    QString m_folder;
};

extern QPointer<Tfrm_terminal> frm_terminal;
