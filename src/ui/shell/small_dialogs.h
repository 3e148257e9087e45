#pragma once

#include <QPointer>
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The device-type dialog: the captions of the device-model rows, refilled every time it is
// shown; OK, "Отменить", and a double click on a row closes it like OK.
class Tfrm_new : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_new(QWidget* parent = nullptr);
    // Refills the list, selects `preselectedRow` (-1: none) and shows the dialog modally.
    int Choose(int preselectedRow);
    // The selected row, or -1 when none is.
    int selectedRow() const;

    QListWidget* lst_Types;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
};

// The port dialog: "COM1" to "COM20", or a network port (host, port number, raw TCP or
// RFC 2217) with a button that tries it; the current port is selected every time it is shown.
class Tfrm_ComPort : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ComPort(QWidget* parent = nullptr);
    // Selects port `comPort` (1 to 20; another number selects nothing), or the network port
    // `portDevice` names, and shows the dialog.
    int Choose(int comPort, const QString& portDevice = QString());
    // The selected position (0 for COM1), or -1.
    int selectedIndex() const;
    // The network port chosen ("tcp://HOST:PORT", "rfc2217://HOST:PORT"); empty when a COM
    // port is.
    QString networkPort() const;

    void accept() override;

    QGroupBox* gb_ComPort;
    QComboBox* cb_Port;
    QGroupBox* gb_Network;
    QLineEdit* me_Host;
    QSpinBox* me_NetPort;
    QComboBox* cb_Protocol;
    QPushButton* bt_TestConnection;
    QLabel* lbl_TestResult;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;

private:
    void bt_TestConnectionClick();
    QString typedNetworkPort() const;
};

// The About box.
class Tfrm_about : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_about(QWidget* parent = nullptr);
    void Open();

    QLabel* lbl_Product;
    QLabel* lbl_Version;
    QLabel* lbl_Comment;
    QPushButton* btn_OK;
};

extern QPointer<Tfrm_new> frm_new;
extern QPointer<Tfrm_ComPort> frm_ComPort;
extern QPointer<Tfrm_about> frm_about;
