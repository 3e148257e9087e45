#pragma once

#include <QDialog>
#include <QPointer>

class LX_TABLE;
class QLineEdit;

// "Сведения об устройстве": the device model's caption, the software version and the free
// memory in minutes of recording, read-only, from the device-information table.
class Tfrm_deviceinfo final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_deviceinfo(QWidget* parent = nullptr);

    void LoadTable(const LX_TABLE* table);

    QLineEdit* ed_Type;
    QLineEdit* ed_SoftVer;
    QLineEdit* ed_FreeSpace;
};

extern QPointer<Tfrm_deviceinfo> frm_deviceinfo;
