#pragma once

#include "model/table_editor.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>

class LX_RECORD;
class LX_TABLE;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// How a text box takes what the user types.
struct EditorTextOptions {
    // Judge a typed key against the text with the selected part removed (typing over a
    // selection of a full box works); otherwise against the whole text.
    bool judgeWithoutSelection = false;
    // Set the record at every change of the text as well, without showing refusals (the
    // commit on leaving shows them).
    bool commitWhileTyping = false;
    // Rewrite the header caption after each commit on leaving.
    bool refreshCaption = false;
    // Empty the box when it gets the focus while it shows "-".
    bool clearDashOnEntry = false;
};
struct EditorChoiceOptions {
    // Commit as soon as the choice changes (besides on leaving).
    bool commitOnChange = false;
    // Commit the position as decimal text with SetText and keep the focus on a refusal;
    // otherwise SetInt and show the stored position again on a refusal.
    bool asText = false;
};
struct EditorCheckOptions {
    // Commit at every click (besides on leaving).
    bool commitOnClick = false;
};

// The base frame of every table editor: a header (icon and the caption of the edited table) over
// a client area `pnl_middle` that holds the editor's own controls, and a thin footer. One frame
// serves every table of its kind; the main window places it in its editor panel while a table of
// that kind is selected.
//
// Controls that edit a record are bound to it (the record is kept in the control's "record"
// property). A bound control shows the record's text, has the value's description as its hint,
// filters typing through the value and commits what the user made of it when the focus moves to
// another control of the same window; a refused value is reported by the record itself and the
// control shows the stored value again or gets the focus back. Focus that moves to another
// window (a message box, a dialog) or is lost with the window's activation commits nothing.
class TLX_EDITOR : public QFrame, public TableEditor {
    Q_OBJECT
public:
    explicit TLX_EDITOR(QWidget* parent = nullptr);
    ~TLX_EDITOR() override;

    // TableEditor. The parent window is the main window's editor panel: the frame becomes its
    // child and joins its layout when it has one; detached, it stays the panel's child, hidden
    // and out of the layout.
    void setParentWindow(QObject* parent) override;
    void detachFromParent() override;
    void bringToFront() override;
    void showFrame() override;
    void hideFrame() override;
    void setTarget(QObject* target) override;
    // Remembers `table` and writes its display name into the header. Editors that override it
    // call it first.
    void LoadTable(LX_TABLE* table) override;
    // Nothing here.
    void LeaveTable() override;

    // The header caption: the edited table's display name again.
    void refreshCaption();
    void setHeaderImage(const QPixmap& picture);

    using TextOptions = EditorTextOptions;
    using ChoiceOptions = EditorChoiceOptions;
    using CheckOptions = EditorCheckOptions;

    // Binds a control to `record` and shows the record's value in it. Binding again rebinds.
    void bindText(QLineEdit* box, LX_RECORD* record, TextOptions options = {});
    void bindChoice(QComboBox* list, LX_RECORD* record, ChoiceOptions options = {});
    // `group` holds the buttons (ids 0, 1, ... are the values); `area` is the widget around them
    // that counts as the control when the focus leaves.
    void bindRadioGroup(QWidget* area, QButtonGroup* group, LX_RECORD* record);
    void bindCheck(QCheckBox* box, LX_RECORD* record, CheckOptions options = {});
    // The special-combination button of a text box: caption "*#", hint "Редактор спец.
    // комбинаций"; pressing it opens the value dialog of the record bound to `box` at that
    // time, which writes the composed text into the box (stored when the box is left).
    void bindSpecialButton(QAbstractButton* button, QLineEdit* box);
    // A control of another kind (a time or date picker, a list with a mapping of its own):
    // `show` puts the record's value into it; `commit` gives the record what the user made of
    // it and answers false when the control is to get the focus back. The control is shown
    // again after every commit. Typed keys never change a list bound so.
    struct CustomHandlers {
        std::function<void(LX_RECORD*)> show;
        std::function<bool(LX_RECORD*)> commit;
    };
    void bindCustom(QWidget* control, LX_RECORD* record, CustomHandlers handlers);
    void unbind(QWidget* control);
    // The record bound to `control`, or null.
    static LX_RECORD* boundRecord(const QWidget* control);
    // Gives `control` the reference to `record` without binding it (a control that shows a
    // record but commits nothing itself); null clears it.
    static void setRecordReference(QWidget* control, LX_RECORD* record);
    // Commits `control` as on leaving it; false when the record refused the value.
    bool commitControl(QWidget* control);
    // Shows the bound record's current value in `control` again, committing nothing.
    void showRecordValue(QWidget* control);
    // True while the frame itself writes into its controls (loading, showing a stored value):
    // changes seen meanwhile are not the user's and commit nothing.
    bool isShowing() const { return m_showing > 0; }

    // Marks the frame as writing into its controls for its lifetime (see isShowing).
    class ShowingScope {
    public:
        explicit ShowingScope(TLX_EDITOR* editor)
            : m_editor(editor)
        {
            ++m_editor->m_showing;
        }
        ~ShowingScope() { --m_editor->m_showing; }
        ShowingScope(const ShowingScope&) = delete;
        ShowingScope& operator=(const ShowingScope&) = delete;

    private:
        TLX_EDITOR* m_editor;
    };

    LX_TABLE* EditedTable = nullptr; // not owned
    QObject* MainForm = nullptr; // the main window that shows the editor

    QFrame* pnl_top = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* stCaption = nullptr;
    QWidget* pnl_middle = nullptr;
    QFrame* pnl_bottom = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Text, Choice, Radio, Check, Custom };
    struct Binding {
        Kind kind = Kind::Text;
        LX_RECORD* record = nullptr;
        TextOptions text;
        ChoiceOptions choice;
        CheckOptions check;
        QButtonGroup* group = nullptr;
        CustomHandlers custom;
    };

    Binding* bindingOf(QWidget* control);
    void addBinding(QWidget* control, const Binding& binding);
    void onFocusChanged(QWidget* old, QWidget* now);
    void onTextChanged(QLineEdit* box);
    void giveFocusBack(QWidget* control);

    QHash<QWidget*, Binding> m_bindings;
    // Controls whose signals and filters are connected once for good (binding again or after
    // an unbind connects nothing more).
    QSet<QWidget*> m_hooked;
    int m_showing = 0; // > 0 while the frame itself writes into bound controls
    bool m_committing = false;
};
