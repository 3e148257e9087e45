/*
 * A table is a value made of named records and also a node of the editor tree. Records keep their
 * insertion order and are found by key regardless of cp1251 case. Tables held as record values
 * form the hierarchy. BuildTree mirrors visible sub-tables as TreeNode children, and SetStateDown
 * and PropagateStateUp keep the marks consistent; these need Node set first. SaveToIni and
 * LoadFromIni walk the same hierarchy recursively, and SetDeviceText and GetDeviceText convert
 * records to and from the device's space-separated text.
 */
#include "model/lx_table.h"

#include "model/cp1251_case.h"
#include "model/device_text_reader.h"
#include "model/ini_file.h"
#include "model/lx_table_list.h"
#include "model/lx_table_object.h"
#include "model/pending_events.h"
#include "model/table_editor.h"
#include "model/tree_node.h"

#include <cstring>

namespace {

// The key, inside each sub-table's own section, that records whether the sub-table is shown.
const QByteArray kVisibleKey = QByteArrayLiteral("isVisible");

// Compares the ClassName text, so a subclass that does not override ClassName is treated as its
// base class.
bool isClass(const LX_TYPE& value, const char* className)
{
    return std::strcmp(value.ClassName(), className) == 0;
}

// Leaf and list tables are the ones shown in the tree.
LX_TABLE* asTreeTable(LX_TYPE* value)
{
    // Only these two kinds get tree nodes. Other table kinds are still saved, loaded and listed by
    // FillList, which accepts any table.
    if (auto* object = dynamic_cast<LX_TABLE_OBJECT*>(value))
        return object;
    return dynamic_cast<LX_TABLE_LIST*>(value);
}

} // namespace

LX_TABLE* asTable(LX_TYPE* value)
{
    return dynamic_cast<LX_TABLE*>(value);
}

LX_TABLE::LX_TABLE()
    : Editor(ed_empty)
{
    Name = QByteArrayLiteral("table name");
    Description = QByteArrayLiteral("table description");
    Value = QByteArrayLiteral("table value");
}

LX_TABLE::LX_TABLE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE()
{
    Name = name;
    Description = description;
    Value = code;
    Editor = editor;
}

// Clears the node's pointer back to this table. SetStateDown and PropagateStateUp skip nodes whose
// data is null, so they do not reach a destroyed table.
LX_TABLE::~LX_TABLE()
{
    if (Node)
        Node->clearData();
}

void LX_TABLE::HideEditor()
{
    if (!Editor)
        return;
    Editor->LeaveTable();
    Editor->hideFrame();
    Editor->detachFromParent();
}

void LX_TABLE::ShowEditor(QObject* parent, QObject* target)
{
    if (!Editor)
        return;
    if (parent)
        Editor->setParentWindow(parent);
    Editor->bringToFront();
    Editor->showFrame();
    Editor->setTarget(target);
    Editor->LoadTable(this);
}

QByteArray LX_TABLE::GetHint() const
{
    // For example, Description "Menu 3" with a Desc text of "Main" gives "Menu 3 : Main". An empty
    // or absent Desc gives "Menu 3".
    if (const LX_RECORD* desc = FindRecord("Desc")) {
        const QByteArray text = desc->GetText();
        if (!text.isEmpty())
            return Description + " : " + text;
    }
    return Description;
}

void LX_TABLE::UpdateNode()
{
    if (!Node)
        return;
    Node->setStateIndex(State);
    Node->setImageIndex(ImageIndex);
}

void LX_TABLE::FillList(RecordItemList& list)
{
    list.clear();
    // Lists only records whose value is a visible table, captioned with the record's hint; plain
    // values are left out.
    for (const RecordEntry& entry : Records) {
        const LX_TABLE* sub = asTable(entry.second->Type.get());
        if (sub && sub->Visible)
            list.append(RecordItem { entry.second->GetHint(), entry.second.get() });
    }
}

QList<LX_TABLE::DeviceField> LX_TABLE::DeviceFields(const QByteArray& text) const
{
    QList<DeviceField> fields;
    // One reader consumes the text from left to right, so fields are taken in record order. Each
    // value kind chooses how its field is cut: file, message, quoted string, or otherwise a plain
    // token.
    DeviceTextReader reader(text);
    for (const RecordEntry& entry : Records) {
        LX_RECORD& record = *entry.second;
        if (!IsDeviceRecord(record))
            continue;
        const LX_TYPE& value = *record.Type;
        QByteArray field;
        if (isClass(value, "LX_FILE"))
            field = reader.nextFile();
        else if (isClass(value, "LX_MESSAGE"))
            field = reader.nextMessage();
        else if (isClass(value, "LX_STR"))
            field = reader.nextQuoted();
        else
            field = reader.nextToken();
        fields.append(DeviceField { &record, field });
    }
    return fields;
}

void LX_TABLE::SetDeviceText(const QByteArray& text)
{
    // Each field goes through the guarded record setter. A refused field is reported and the
    // remaining fields are still set.
    for (const DeviceField& field : DeviceFields(text))
        field.record->SetValue(field.text);
}

QByteArray LX_TABLE::GetDeviceText() const
{
    QByteArray text;
    for (const RecordEntry& entry : Records) {
        const LX_RECORD& record = *entry.second;
        // File and message values are only ever received, so they are not sent. Each field is
        // followed by a space, so the text ends with one, and it is empty when no record is sent.
        if (!IsDeviceRecord(record) || isClass(*record.Type, "LX_FILE")
            || isClass(*record.Type, "LX_MESSAGE"))
            continue;
        text += record.GetValue();
        text += ' ';
    }
    return text;
}

void LX_TABLE::SaveToIni(IniFile& file)
{
    const QByteArray section = GetName();
    for (const RecordEntry& entry : Records) {
        // Lets waiting UI events run between records during a long save or load.
        PendingEvents::process();
        LX_RECORD& record = *entry.second;
        if (!IsStoredRecord(record))
            continue;
        // A sub-table writes its Visible flag and then its own records under its own section. A
        // plain value goes under this table's section with the record's key.
        if (LX_TABLE* sub = asTable(record.Type.get())) {
            file.writeBool(sub->GetName(), kVisibleKey, sub->Visible);
            sub->SaveToIni(file);
        } else {
            file.writeString(section, record.Key, record.Type->GetValue());
        }
    }
}

void LX_TABLE::LoadFromIni(IniFile& file)
{
    const QByteArray section = GetName();
    for (const RecordEntry& entry : Records) {
        PendingEvents::process();
        LX_RECORD& record = *entry.second;
        if (!IsStoredRecord(record))
            continue;
        if (LX_TABLE* sub = asTable(record.Type.get())) {
            // A sub-table missing from the file loads as hidden.
            sub->Visible = file.readBool(sub->GetName(), kVisibleKey, false);
            sub->LoadFromIni(file);
        } else {
            // The current value serves as the default, so a missing key keeps it. The value's own
            // SetValue is called, which bypasses the record's guarded setter: Modified and the
            // table mark are not touched.
            record.Type->SetValue(file.readString(section, record.Key, record.Type->GetValue()));
        }
    }
}

LX_RECORD* LX_TABLE::AddRecord(const QByteArray& key, std::unique_ptr<LX_RECORD> record)
{
    LX_RECORD* added = record.get();
    // guardedSet relies on this link to mark and refresh the table. Keys are not checked for
    // duplicates; FindRecord returns the first match.
    added->Table = this;
    Records.emplace_back(key, std::move(record));
    return added;
}

LX_RECORD* LX_TABLE::AddRecord(std::unique_ptr<LX_TYPE> value, const QByteArray& key, const QByteArray& code,
    const QByteArray& description)
{
    return AddRecord(key, std::make_unique<LX_RECORD>(std::move(value), key, code, description));
}

LX_RECORD* LX_TABLE::FindRecord(QByteArrayView key) const
{
    return GetRecord(IndexOfKey(key));
}

int LX_TABLE::IndexOfKey(QByteArrayView key) const
{
    for (size_t i = 0; i < Records.size(); ++i) {
        // The first match wins and cp1251 case is ignored, so "desc" finds "Desc".
        if (Cp1251::equalsNoCase(Records[i].first, key))
            return static_cast<int>(i);
    }
    return -1;
}

LX_RECORD* LX_TABLE::GetRecord(int index) const
{
    if (index < 0 || index >= RecordCount())
        return nullptr;
    return Records[static_cast<size_t>(index)].second.get();
}

QByteArray LX_TABLE::KeyAt(int index) const
{
    // An index out of range gives the key "0", not an empty key.
    if (index < 0 || index >= RecordCount())
        return QByteArrayLiteral("0");
    return Records[static_cast<size_t>(index)].first;
}

void LX_TABLE::DeleteRecord(int index)
{
    // TakeRecord hands back ownership and reset destroys the record; an index out of range does
    // nothing.
    TakeRecord(index).reset();
}

std::unique_ptr<LX_RECORD> LX_TABLE::TakeRecord(int index)
{
    if (index < 0 || index >= RecordCount())
        return nullptr;
    auto it = Records.begin() + index;
    std::unique_ptr<LX_RECORD> record = std::move(it->second);
    Records.erase(it);
    // A taken record no longer refers to this table, so its setters stop marking and refreshing
    // it.
    record->Table = nullptr;
    return record;
}

void LX_TABLE::BuildTree()
{
    if (!Node)
        return;
    // Rebuilds from scratch: the old child nodes go first. Then each visible tree table gets a
    // node captioned with its hint, shows its state, and builds its own subtree.
    Node->deleteChildren();
    for (const RecordEntry& entry : Records) {
        LX_TABLE* sub = asTreeTable(entry.second->Type.get());
        if (!sub || !sub->Visible)
            continue;
        sub->Node = Node->addChild(sub->GetHint(), sub);
        sub->UpdateNode();
        sub->BuildTree();
    }
}

void LX_TABLE::SetStateDown(int state)
{
    if (!Node)
        return;
    for (int i = 0; i < Node->childCount(); ++i) {
        LX_TABLE* table = Node->child(i)->data();
        if (!table)
            continue;
        // Gives every table below this node the same mark, level by level through the node
        // children.
        table->State = static_cast<qint8>(state);
        table->UpdateNode();
        table->SetStateDown(state);
    }
}

void LX_TABLE::PropagateStateUp(int state)
{
    if (!Node)
        return;
    // Each ancestor takes the given mark if all of its direct children show it, and 3 (mixed)
    // otherwise. Every level is compared with this table's state, not with the mark just computed
    // for the level below. An ancestor without a table is skipped, but the ones above it are still
    // processed. For example, one child toggled to 2 while its siblings stay at 1 gives the parent
    // 3.
    for (TreeNode* ancestor = Node->parent(); ancestor; ancestor = ancestor->parent()) {
        bool allEqual = true;
        for (int i = 0; i < ancestor->childCount() && allEqual; ++i)
            allEqual = ancestor->child(i)->stateIndex() == state;
        LX_TABLE* table = ancestor->data();
        if (!table)
            continue;
        table->State = static_cast<qint8>(allEqual ? state : 3);
        table->UpdateNode();
    }
}

void LX_TABLE::ToggleMark()
{
    // Any state other than 1, including 3 and 4, becomes 1.
    State = State == 1 ? 2 : 1;
    UpdateNode();
    SetStateDown(State);
    PropagateStateUp(State);
}

// Both return true for every record here, so every record goes into the device text and the ini
// file.
bool LX_TABLE::IsDeviceRecord(const LX_RECORD&) const
{
    return true;
}

bool LX_TABLE::IsStoredRecord(const LX_RECORD&) const
{
    return true;
}
