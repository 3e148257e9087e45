#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>

class LX_TABLE;
class QComboBox;
class QLabel;
class TLX_EDITOR;

// The list "Копировать из:" in an editor's header: the other tables of the edited table's
// list. Choosing one asks whether to copy its values into the edited table; on "Да" every
// record of the source is given to the record at the same position of the edited table
// (through the record's own setter, which reports what it refuses), and the editor is loaded
// again.
//
// The source is the table the chosen line stands for, whatever lines were left out or hidden.
class CopyFromList : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Records that are never copied (by key).
        QByteArrayList skippedKeys;
        // Leave out the free mailboxes and the edited table itself; the list and its label are
        // disabled when no line remains.
        bool onlyOthersInUse = false;
    };

    CopyFromList(TLX_EDITOR* editor, Options options);

    // Fills the list with the display names of `list`'s tables, nothing selected.
    void fill(LX_TABLE* list, LX_TABLE* edited);
    void setShown(bool shown);

    // "расписание", "профиль" and "ящик" at the start of `name` in the genitive; any other
    // name unchanged.
    static QByteArray genitiveName(const QByteArray& name);
    // The display name of `table` up to its first ":".
    static QByteArray targetName(const LX_TABLE& table);
    // Copies `source` into `target` record by record, leaving out `skippedKeys`.
    static void copyRecords(const LX_TABLE& source, LX_TABLE& target, const QByteArrayList& skippedKeys);

    QLabel* lb_Copy = nullptr;
    QComboBox* cb_Copy = nullptr;

private:
    void chosen(int index);

    TLX_EDITOR* m_editor;
    Options m_options;
    LX_TABLE* m_list = nullptr;
    LX_TABLE* m_edited = nullptr;
};
