#pragma once

#include "model/lx_table.h"
#include "model/lx_table_list.h"
#include "model/lx_table_object.h"

#include <memory>

// A small tree of tables shaped like a settings base, for tests of the generic mechanics:
//
//   ROOT (list, "корень")
//   ├── SYS (object, "системные параметры", image -1): Password[1] (at most 4 characters,
//   │        "1234"), Delay ("80")
//   ├── LIST (list, "список")
//   │   ├── ITEM(0) (object, "элемент 0", image -7): Desc ("-"), Number ("0")
//   │   ├── ITEM(1) (object, "элемент 1", image -7): Desc ("-"), Number ("0")
//   │   └── ITEM(2) (object, "элемент 2", image -7): Desc ("-"), Number ("0")
//   └── ACTIONS (a plain LX_TABLE, never in the tree): Action ("00")
//
// Every sub-table is the value of a record of its parent filed under the sub-table's Name.
struct SampleTables {
    SampleTables();

    std::unique_ptr<LX_TABLE_LIST> root;
    LX_TABLE_OBJECT* sys = nullptr;
    LX_TABLE_LIST* list = nullptr;
    LX_TABLE_OBJECT* items[3] = {};
    LX_TABLE* actions = nullptr;
};

// Adds `table` to `parent` as the value of a record keyed by the table's Name.
template <class T> T* addSubTable(LX_TABLE& parent, std::unique_ptr<T> table)
{
    T* raw = table.get();
    const QByteArray name = raw->Name;
    const QByteArray code = raw->Value;
    const QByteArray hint = raw->GetHint();
    parent.AddRecord(std::move(table), name, code, hint);
    return raw;
}
