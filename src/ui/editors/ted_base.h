#pragma once

#include "ui/editors/tlx_editor.h"

#include <QList>

class QListWidget;
class QListWidgetItem;

// The list editor (`ed_base`): the settings base and its five list tables (message files,
// timetables, profiles, menus, mailboxes). The list box shows the display names of the visible
// tables below the edited one; a double click on a line selects that table in the tree, which
// shows its editor. The header shows the picture of the list's kind.
class Ted_base : public TLX_EDITOR {
    Q_OBJECT
public:
    // The kinds of list, in the order of the pictures.
    enum Kind { SettingsBase, Messages, Timetables, Profiles, Menus, Mailboxes, KindCount };

    explicit Ted_base(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    // The kind of list `table` is (SettingsBase for any other table).
    static Kind kindOf(const LX_TABLE* table);
    Kind shownKind() const { return m_kind; }

    QListWidget* lb = nullptr;
    // One hidden picture per kind of list; the header shows the one of the edited table.
    QList<QLabel*> pictures;

private:
    void lbDblClick(QListWidgetItem* item);

    Kind m_kind = SettingsBase;
};
