#pragma once

#include "ui/editors/tlx_editor.h"

class CopyFromList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTimeEdit;
class TableChoices;

// The editor of one timetable: its description and the three profiles, the working hours of
// each day of the week, and the ten holidays with their dates and start menus. Times and dates
// are shown and stored in the same forms whatever the user's regional settings; a date is a
// day of the leap year 2000, so 29 February can be set.
class Ted_timetable : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_timetable(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    CopyFromList* copyList = nullptr;
    QComboBox* cb_Copy = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Основные"
    QLineEdit* ed_00 = nullptr;
    QComboBox* cb_01 = nullptr;
    QComboBox* cb_02 = nullptr;
    QComboBox* cb_03 = nullptr;
    // "Режим работы": the i-th picker of a panel edits day i + 1.
    QWidget* pl_DayStart = nullptr;
    QWidget* pl_DayEnd = nullptr;
    QTimeEdit* me_2x[7] = {}; // me_21 … me_27
    QTimeEdit* me_3x[7] = {}; // me_31 … me_37
    // "Праздники": the i-th control of a panel edits holiday i.
    QWidget* pl_UseHoliday = nullptr;
    QWidget* pl_HolidayStart = nullptr;
    QWidget* pl_HolidayEnd = nullptr;
    QWidget* pl_HolidayProfile = nullptr;
    QCheckBox* ch_4x[10] = {}; // ch_40 … ch_49
    QDateEdit* me_5x[10] = {}; // me_50 … me_59
    QDateEdit* me_6x[10] = {}; // me_60 … me_69
    QComboBox* cb_7x[10] = {}; // cb_70 … cb_79

private:
    void buildMainPage();
    void buildHoursPage();
    void buildHolidaysPage();
    void bindTime(QTimeEdit* picker, LX_RECORD* record);
    void bindDate(QDateEdit* picker, LX_RECORD* record);

    TableChoices* m_profiles;
    TableChoices* m_menus;
};
