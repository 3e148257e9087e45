#pragma once

#include <QStringList>
#include <QWidget>

class LX_ACTION;
class LX_RECORD;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TLX_EDITOR;
class QGridLayout;

// The action records of a key press, a timeout and a fax tone, as the profile and menu editors
// show them: device code, caption of the group, record key.
struct ActionSlot {
    const char* code;
    const char* caption;
    const char* key;
};
extern const ActionSlot kKeyActionSlots[14];

// The four controls that edit one action record, in one panel, in this child order: the
// special-combination button `bt_<code>`, a label, the list of action kinds `cb_<code>` and the
// parameter box `me_<code>`.
//
// The list holds the captions of the record's action catalogue and changes the kind as soon as
// another is chosen (the parameter restarts at the kind's default). The box shows the
// parameter: hidden for a kind without one; for a menu jump the readable target, not typed into,
// opened in the menu-jump dialog by a double click or the button "..."; for every other kind the
// parameter itself, typed through the parameter's filter and stored when the box is left, with
// the button "*#" when the parameter takes special combinations.
//
// Every change goes through the record: a value the menu-jump dialog leaves in the action is
// handed to the record's own setter, so the table is marked changed like any other edit.
class ActionGroup : public QWidget {
    Q_OBJECT
public:
    ActionGroup(TLX_EDITOR* editor, const QByteArray& code, const QString& caption, QWidget* parent);

    // Binds the group to `record` (an action) and shows its value.
    void bind(LX_RECORD* record);
    // Shows the record's kind and parameter again.
    void refresh();
    LX_RECORD* record() const { return m_record; }

    // The group of `groups` whose record has the device code `code`, or null.
    static ActionGroup* find(const QList<ActionGroup*>& groups, const QByteArray& code);
    // One group per slot, one under the other in `grid` from `firstRow` on.
    static QList<ActionGroup*> addGroups(
        TLX_EDITOR* editor, QGridLayout* grid, int firstRow, const ActionSlot* entries, int count);

    QToolButton* button = nullptr;
    QLabel* label = nullptr;
    QComboBox* list = nullptr;
    QLineEdit* box = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LX_ACTION* action() const;
    bool isMenuJump() const;
    void listChosen();
    void buttonClicked();
    void openMenuJump();
    void paintBox(bool enabled);

    TLX_EDITOR* m_editor;
    LX_RECORD* m_record = nullptr;
    QStringList m_captions; // what the list holds now
};
