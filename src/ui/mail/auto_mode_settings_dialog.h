#pragma once

#include <QPointer>
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class StoredSettings;

// The automatic-mode settings dialog "Настройки автоматического режима": start in automatic
// mode, the interval (1 to 1000 minutes) and the log file. OK stores; "Отмена" changes nothing.
class Tfrm_auto_mode_settings : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_auto_mode_settings(QWidget* parent = nullptr);

    // Fills the fields from `settings`, shows the dialog and stores on OK. Answers the result.
    int Edit(StoredSettings& settings);
    // The OK step: "AutoModeOn" and "AutoModeIntervalMin", then the log file rule.
    void storeFields(StoredSettings& settings);

    QCheckBox* cb_AutoModeOn;
    QSpinBox* ud_IntervalMin;
    QCheckBox* cb_AutoModeLogOn;
    QLineEdit* me_AutoModeLog;
    QPushButton* btn_Choose;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
};

extern QPointer<Tfrm_auto_mode_settings> frm_auto_mode_settings;
