#pragma once

#include "model/lx_base.h"

#include <QByteArray>
#include <QList>

// Which tables of a settings base a transfer works on. The tree shows every visible leaf or
// list table below the root; the device objects are the tree's nodes without children.

// Every node without children below `root`, in tree order.
QList<LX_TABLE*> TreeLeafTables(LX_TABLE& root);

// The marked ones among them: those whose State is above 1 (marked, partly marked or changed).
QList<LX_TABLE*> MarkedTables(LX_TABLE& root);

// The tables a list of section names names, in tree order, each once. Items are separated by
// commas; an item is a section name ("SYSPARAM", "MAILBOX(3)"), a range of indexes
// ("MENU(0-9)") or the name of a list table, which stands for every table below it ("MENUS").
// Names are compared without regard to letter case. False with `error` (cp1251) for an item
// that names nothing or is malformed.
bool TablesNamed(LX_TABLE& root, const QByteArray& list, QList<LX_TABLE*>& tables, QByteArray* error);
