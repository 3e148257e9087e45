#pragma once

#include "ui/editors/tfrm.h"

class LX_CODE;
class LX_RECORD_SPEC;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The dial-sequence editor: shows a dial string both as text (`me`) and as readable steps
// (`grd_dst`), and appends, inserts and deletes steps picked from the value's catalogue of special
// combinations (`grd_src`), asking for the digits a combination needs in the digits dialog. OK
// writes the string into the editor's text box; the table editor stores it when the box is left,
// so the value's own validation judges it there.
//
// "Вставить" and "Удалить" work on the selected step when the steps grid was the last of the two
// (text, steps) to hold the focus, otherwise at the text cursor.
class Tfrm_spec : public Tfrm {
    Q_OBJECT
public:
    explicit Tfrm_spec(QWidget* parent = nullptr);

    // Takes the code to edit (an action's parameter when `value` is an action), the text of the
    // target box, and the value's catalogue.
    void LoadValue(LX_TYPE* value) override;

    void bt_AddClick();
    void bt_InsClick();
    void bt_DelClick();
    void bt_OkClick();
    void bt_CancelClick();

    // The number range the digits dialog offers for `entry` (a menu among the model's menus, a
    // message among its messages, otherwise 1 up to all nines); empty (maximum below minimum)
    // when the model has none to offer.
    static void digitRange(const LX_RECORD_SPEC& entry, int* minimum, int* maximum);

    // Splits the text of `me` into the rows of `grd_dst` again.
    void rebuildSteps();

    QLineEdit* me = nullptr;
    QTableWidget* grd_dst = nullptr;
    QTableWidget* grd_src = nullptr;
    QPushButton* bt_Add = nullptr;
    QPushButton* bt_Ins = nullptr;
    QPushButton* bt_Del = nullptr;
    QPushButton* bt_Ok = nullptr;
    QPushButton* bt_Cancel = nullptr;

    // True after the steps grid lost the focus, false after `me` lost it.
    bool GridFocus = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const LX_RECORD_SPEC* selectedEntry() const;
    // Asks for the digits of `entry`; false when the user cancels.
    bool askDigits(const LX_RECORD_SPEC& entry, QByteArray* digits);
    void putText(const QString& text);
    void updateButtons();

    LX_CODE* m_code = nullptr;
};

extern Tfrm_spec* frm_spec;
