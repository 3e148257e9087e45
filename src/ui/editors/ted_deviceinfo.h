#pragma once

#include "ui/editors/tlx_editor.h"

class QLineEdit;

// The editor panel of the device information: the model code, the software version, the
// configuration code and the free memory in whole minutes of recording, all read-only.
class Ted_deviceinfo : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_deviceinfo(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    // Named after the codes of their records.
    QLineEdit* me_0 = nullptr; // ModelCode
    QLineEdit* me_2 = nullptr; // SoftVer
    QLineEdit* me_3 = nullptr; // ConfigID
    QLineEdit* me_9 = nullptr; // FreeSpaceBytes, in minutes
};

// Whole minutes of recording in `bytesText` bytes of device memory; 0 for a text that is not a
// number.
qint64 FreeMinutes(const QByteArray& bytesText);
