#pragma once

#include "model/lx_table.h"

#include <QByteArray>

// A catalogue of action kinds. Each record is one kind: Key = the action name
// ("ACTION_DISC"), Code = the two-digit action code ("01"), Description = its caption, value =
// the parameter prototype (an LX_CODE for kinds that take a parameter, a plain LX_TYPE for the
// others). Derived from LX_TABLE directly, so it is never shown in the tree.
//
// The catalogue leaves out "ACTION_DEFAULT" when built with `noDefault`, and the three kinds
// that take a number from the caller ("ACTION_XFER_USER", "ACTION_LVMSG_USER",
// "ACTION_GETMSG_USER") when built with `noUserNumber`. It never changes after construction.
class LX_ACTIONS : public LX_TABLE {
public:
    LX_ACTIONS(const QByteArray& defaultAction, bool noDefault, bool noUserNumber);

    const char* ClassName() const override { return "LX_ACTIONS"; }

    // Every kind, in catalogue order: caption = the kind's Description, item = its record.
    void FillList(RecordItemList& list) override;

    // The position of the first kind whose Code is `code`; -1 if none.
    int IndexOfCode(QByteArrayView code) const;

    // The name of the kind a new action starts with.
    QByteArray DefaultAction;
};
