#pragma once

#include "model/lx_record.h"
#include "model/lx_type.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <utility>
#include <vector>

class IniFile;
class TableEditor;
class TreeNode;

// One line of a list filled by FillList: a caption and the record it stands for.
struct RecordItem {
    QByteArray caption;
    LX_RECORD* record = nullptr;
};
using RecordItemList = QList<RecordItem>;

// A table of records. Name is its settings-file section (and the tree's internal name),
// Description its caption and Value its object code for the device. A record's value may
// itself be a table, which is how tables nest; a table owns its records and so the whole tree
// below it.
//
// State is the mark of the table in the tree: 1 not marked, 2 marked for a device transfer,
// 3 partly marked (its children's states differ), 4 changed (a record got a new value).
class LX_TABLE : public LX_TYPE {
public:
    using RecordEntry = std::pair<QByteArray, std::unique_ptr<LX_RECORD>>;

    LX_TABLE();
    LX_TABLE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    ~LX_TABLE() override;

    const char* ClassName() const override { return "LX_TABLE"; }
    bool IsTable() const override { return true; }

    // Leaves the editor, hides it and detaches it from its parent.
    void HideEditor() override;
    // Places the editor under `parent` (when given), brings it to the front, shows it, gives it
    // `target` and loads this table into it.
    void ShowEditor(QObject* parent, QObject* target) override;
    // The tree caption: Description, followed by " : " and the text of the record "Desc" when
    // the table has one and its text is not empty.
    QByteArray GetHint() const override;

    // Gives the tree node the table's State and ImageIndex.
    virtual void UpdateNode();
    // Fills `list` with the visible sub-tables: the record's GetHint and the record.
    virtual void FillList(RecordItemList& list);
    // Distributes a device answer over the records, in order, through their guarded SetValue.
    virtual void SetDeviceText(const QByteArray& text);
    // How SetDeviceText splits a device answer: each device record with its part of the text.
    struct DeviceField {
        LX_RECORD* record;
        QByteArray text;
    };
    QList<DeviceField> DeviceFields(const QByteArray& text) const;
    // The device text: the stored form of every record followed by one blank, leaving out
    // file and message records.
    virtual QByteArray GetDeviceText() const;
    // Writes the records to this table's section, and every sub-table's "isVisible" line and
    // records to the sub-table's section.
    virtual void SaveToIni(IniFile& file);
    // Reads what SaveToIni writes. A sub-table whose section or "isVisible" line is missing
    // becomes invisible; a missing key keeps the value it has. A value the file holds that the
    // value type refuses raises its error out of here (the load stops at that record).
    virtual void LoadFromIni(IniFile& file);

    // Files `record` under `key` (usually its Key) at the end of the list; takes ownership.
    LX_RECORD* AddRecord(const QByteArray& key, std::unique_ptr<LX_RECORD> record);
    // Creates a record of `value` and files it under `key`.
    LX_RECORD* AddRecord(std::unique_ptr<LX_TYPE> value, const QByteArray& key, const QByteArray& code,
        const QByteArray& description);
    // The first record filed under `key`, compared without regard to letter case; null if none.
    LX_RECORD* FindRecord(QByteArrayView key) const;
    // The position of the first record filed under `key` (same comparison); -1 if none.
    int IndexOfKey(QByteArrayView key) const;
    // The record at `index`; null for -1 or any other position outside the list.
    LX_RECORD* GetRecord(int index) const;
    int RecordCount() const { return static_cast<int>(Records.size()); }
    // The key at `index`; "0" for -1 (and any other position outside the list).
    QByteArray KeyAt(int index) const;
    // Removes the record at `index` from the list and destroys it (with a sub-table, the
    // sub-table and its tree node's data reference).
    void DeleteRecord(int index);
    // Removes the record at `index` from the list and hands it to the caller.
    std::unique_ptr<LX_RECORD> TakeRecord(int index);

    // Rebuilds the tree below Node: one child node for every visible leaf or list table among
    // the records, in record order, each with its own sub-tree. Nothing happens without Node.
    void BuildTree();
    // Gives `state` to every table below Node.
    void SetStateDown(int state);
    // Recomputes the state of every ancestor of Node: `state` where all of its children's
    // nodes show `state`, otherwise 3 (partly marked).
    void PropagateStateUp(int state);
    // The user's mark toggle: State 2 if it was 1, otherwise 1, spread over the sub-tree and
    // up to the root.
    void ToggleMark();

    TableEditor* Editor = nullptr;
    std::vector<RecordEntry> Records;
    qint8 ImageIndex = 0;
    qint8 State = 1;
    bool Visible = true;
    TreeNode* Node = nullptr;

protected:
    // Whether `record` takes part in the device text (SetDeviceText and GetDeviceText); all
    // records do here.
    virtual bool IsDeviceRecord(const LX_RECORD& record) const;
    // Whether `record` is written to and read from the settings file; all records are here.
    virtual bool IsStoredRecord(const LX_RECORD& record) const;
};

// The table held by `value`, or null when the value is not a table.
LX_TABLE* asTable(LX_TYPE* value);
