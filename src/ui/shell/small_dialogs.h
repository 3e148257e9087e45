#pragma once

#include <QPointer>
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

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

// The COM port dialog: "COM1" to "COM20"; the current port is selected every time it is shown.
class Tfrm_ComPort : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ComPort(QWidget* parent = nullptr);
    // Selects port `comPort` (1 to 20; another number selects nothing) and shows the dialog.
    int Choose(int comPort);
    // The selected position (0 for COM1), or -1.
    int selectedIndex() const;

    QComboBox* cb_Port;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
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
