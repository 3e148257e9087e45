#pragma once

#include "model/lx_table.h"

#include <memory>

// Adds `child` to the list table `list` as the value of a new record: Key = the child's Name,
// Code = its Value (object code), Description = its display name now; filed under its Name.
template <class T> T* AddChildTable(LX_TABLE& list, std::unique_ptr<T> child)
{
    T* added = child.get();
    const QByteArray name = added->Name;
    const QByteArray code = added->Value;
    const QByteArray hint = added->GetHint();
    list.AddRecord(std::move(child), name, code, hint);
    return added;
}
