#pragma once

#include "ui/editors/tlx_editor.h"

class QDateEdit;
class QLabel;
class QTimeEdit;

// The editor panel of the clock table: a date picker and a time picker (with seconds). A picked
// date or time is stored at once through the records; a refused one is shown as stored again and
// the picker keeps the focus. The panel changes only the settings base, never the device clock.
class Ted_clock : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_clock(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    void dtDateChange();
    void dtTimeChange();

    QLabel* lb_date = nullptr;
    QLabel* lb_time = nullptr;
    QDateEdit* dtDate = nullptr;
    QTimeEdit* dtTime = nullptr;

private:
    // The records' values in the pickers again, without storing anything.
    void showValues();

    LX_RECORD* m_date = nullptr;
    LX_RECORD* m_time = nullptr;
    LX_RECORD* m_seconds = nullptr;
    int m_showing = 0;
};
