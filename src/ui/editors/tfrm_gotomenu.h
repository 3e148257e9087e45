#pragma once

#include "ui/editors/tfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The menu-jump dialog: builds the seven-digit parameter of a jump to another voice menu (menu
// number, whether and to which profile to switch, whether and to which language to switch) from
// the menus and profiles of the settings base, listed by their captions.
//
// What cannot be chosen is disabled: the profile switch on a model without profiles, OK while no
// menu (or, with the profile switch ticked, no profile) is chosen, as happens when the stored
// numbers lie beyond the model's counts. So OK never builds a code outside the ranges, and
// "Отмена" keeps the stored code.
class Tfrm_gotomenu : public Tfrm {
    Q_OBJECT
public:
    explicit Tfrm_gotomenu(QWidget* parent = nullptr);

    // Takes the action (or code) to edit, refills the lists and presets the controls from its
    // code.
    void LoadValue(LX_TYPE* value) override;

    void bt_OkClick();
    void bt_CancelClick();
    void ch_profileClick();
    void ch_langClick();

    // The code the controls stand for; empty while it cannot be built.
    QByteArray composedCode() const;

    QLabel* lb_menu = nullptr;
    QComboBox* cb_menu = nullptr;
    QCheckBox* ch_profile = nullptr;
    QComboBox* cb_profile = nullptr;
    QCheckBox* ch_lang = nullptr;
    QComboBox* cb_lang = nullptr;
    QPushButton* bt_Ok = nullptr;
    QPushButton* bt_Cancel = nullptr;

private:
    void updateControls();
};

extern Tfrm_gotomenu* frm_gotomenu;
