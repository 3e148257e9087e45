#pragma once

#include "model/value_dialog.h"

#include <QDialog>
#include <QPointer>

class LX_TYPE;

// The base of the value dialogs (the dial-sequence editor, the menu-jump dialog): a dialog that
// a value opens to help the user build its text. `Target` is the edit control of the table
// editor that shows the value and receives the result; `EditedValue` is the value the dialog
// works on. Each dialog exists once for the whole run and is loaded anew at every use; a modal
// show goes through the modal seam.
class Tfrm : public QDialog, public ValueDialog {
    Q_OBJECT
public:
    explicit Tfrm(QWidget* parent = nullptr);

    // Takes the value to work on; the base does nothing.
    virtual void LoadValue(LX_TYPE* value);

    // ValueDialog.
    void setParentWindow(QObject* parent) override;
    void detachFromParent() override;
    void bringToFront() override;
    void showDialog(bool modal) override;
    void hideDialog() override;
    void setTarget(QObject* target) override;
    void load(LX_TYPE* value) override;

    // The text of `Target` (a text box), empty without one.
    QString targetText() const;
    // Writes `text` into `Target` and gives it the focus; the table editor stores it when the
    // box is left.
    void deliverToTarget(const QString& text);

    LX_TYPE* EditedValue = nullptr; // not owned
    QPointer<QObject> Target; // not owned
};
